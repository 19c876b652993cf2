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
    // Every section of the catalogue has its panel.
    for (const IslandSectionDefinition &section : IslandSectionDefinition::catalogue())
        EXPECT_TRUE(withPanel.contains(section.id)) << qPrintable(section.id);
}
