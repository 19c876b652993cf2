#include "SecureStorageLog.h"

Q_LOGGING_CATEGORY(lcSecureStorage, "app.fenwold.brimlet.securestorage")
