#include "IslandSectionDefinition.h"
#include "IslandSectionPanels.h"

#include <QQmlComponent>
#include <QQmlEngine>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

// Every panel the island names is compiled into the application: a wrong address or a utility
// module left out of the program shows as an empty panel only when a user opens that section.
TEST(IslandPanels, everyNamedPanelCompilesInTheApplication)
{
    QQmlEngine engine;
    engine.addImportPath(u"qrc:/qt/qml"_s);
    QStringList withPanel;
    for (const IslandSectionDefinition &section : IslandSectionDefinition::catalogue()) {
        const QUrl url = IslandSectionPanels::panelUrl(section.id);
        if (url.isEmpty())
            continue;
        SCOPED_TRACE(section.id.toStdString());
        withPanel << section.id;
        QQmlComponent component(&engine, url);
        EXPECT_TRUE(component.isReady()) << qPrintable(component.errorString());
    }
    // The sections whose stores the application runs; the rest keep their description until
    // their panels land.
    for (const char *id : {"daily-tools", "developer-tools", "devices", "system-monitor", "battery-details",
                           "fan-monitor", "media-controls", "clipboard-shelf", "calendar", "weather",
                           "network-monitor", "screenshot", "screen-recorder", "audio-control", "color-picker",
                           "salah-reminder", "brightness-control", "ai-token-tracker"}) {
        EXPECT_TRUE(withPanel.contains(QLatin1String(id))) << id;
    }
}
