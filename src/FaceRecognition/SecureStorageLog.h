#pragma once

#include <QLoggingCategory>

// Session, keychain and face-profile events. Only outcomes and error descriptions are logged, never
// keys, passwords or sealed bytes.
Q_DECLARE_LOGGING_CATEGORY(lcSecureStorage)
