#include "IslandViewComponents.h"

const QUrl IslandViewComponents::expandedViewUrl(QStringLiteral("qrc:/qt/qml/Brimlet/Island/UtilityIslandView.qml"));
const QUrl IslandViewComponents::restingViewUrl(QStringLiteral("qrc:/qt/qml/Brimlet/Island/UtilityIslandRestingView.qml"));
