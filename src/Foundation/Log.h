#pragma once

#include <QLoggingCategory>

// Categories follow "app.fenwold.brimlet.<area>". Secrets never reach a log line.
Q_DECLARE_LOGGING_CATEGORY(lcFoundation)
Q_DECLARE_LOGGING_CATEGORY(lcInputDeviceAccess)
