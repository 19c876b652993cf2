#include "ControlsLog.h"

Q_LOGGING_CATEGORY(lcControls, "app.fenwold.brimlet.controls")
