#include "Log.h"

Q_LOGGING_CATEGORY(lcFoundation, "app.fenwold.brimlet.foundation")
Q_LOGGING_CATEGORY(lcInputDeviceAccess, "app.fenwold.brimlet.inputdevices")
