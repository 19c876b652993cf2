#include "IslandLog.h"

Q_LOGGING_CATEGORY(lcIsland, "app.fenwold.brimlet.island")
