#include "IslandRig.h"
#include "IslandToolList.h"

#include <QQmlComponent>
#include <QQmlEngine>

#include <gtest/gtest.h>

using namespace std::chrono_literals;
using namespace Qt::StringLiterals;

namespace {

// The island's state as the views will bind it: the singletons are the instances the
// application registered, and a tool list made in QML reads the registered runtime.
struct IslandQml : testing::Test, IslandRig {
    SharedIslandInstances shared{*this};
    QQmlEngine engine;

    IslandQml() { engine.addImportPath(u"qrc:/qt/qml"_s); }

    std::unique_ptr<QObject> load(const QByteArray &body)
    {
        QQmlComponent component(&engine);
        component.setData("import QtQuick\nimport Brimlet.Island\n" + body, QUrl(u"qrc:/tests/IslandSnippet.qml"_s));
        std::unique_ptr<QObject> root(component.create());
        EXPECT_TRUE(root) << qPrintable(component.errorString());
        return root;
    }
};

} // namespace

TEST_F(IslandQml, viewsBindTheRegisteredStores)
{
    auto root = load(R"(
        QtObject {
            property var tools: IslandToolList {}
            property string timer: FocusAwakeStore.timerText
            property bool running: FocusAwakeStore.isTimerRunning
            property string selected: IslandRuntime.selectedSection
            property bool visible: IslandRuntime.isVisible
            property int sectionCount: IslandSectionPreferences.sections.length
            property string firstOrdered: IslandSectionPreferences.sectionRows.value(0, "title")
            property int homeTools: IslandSectionPreferences.homeToolIDs.length
            property int tileCount: tools.count
            property string selectedTitle: tools.selectedWidget ? tools.selectedWidget.title : "none"
            property string hex: tools.pickedColorHex
            function openWeather() { IslandRuntime.selectedSection = "weather" }
            function showIsland() { IslandRuntime.setVisible(true, "island") }
            function startFocus() { FocusAwakeStore.startFocusTimer(25) }
            function switchOff(id) { IslandSectionPreferences.setEnabled(false, id) }
        }
    )");
    ASSERT_TRUE(root);
    EXPECT_EQ(root->property("timer").toString(), u"00:00"_s);
    EXPECT_EQ(root->property("sectionCount").toInt(), 24);
    EXPECT_EQ(root->property("firstOrdered").toString(), u"Daily Work"_s);
    EXPECT_EQ(root->property("homeTools").toInt(), 4);
    EXPECT_EQ(root->property("tileCount").toInt(), 24);
    EXPECT_EQ(root->property("selectedTitle").toString(), u"none"_s);
    EXPECT_EQ(root->property("hex").toString(), u"#007AFF"_s);

    QMetaObject::invokeMethod(root.get(), "openWeather");
    EXPECT_EQ(runtime.selectedSection(), u"weather"_s);
    EXPECT_EQ(root->property("selectedTitle").toString(), u"Weather"_s);

    QMetaObject::invokeMethod(root.get(), "showIsland");
    EXPECT_TRUE(root->property("visible").toBool());
    EXPECT_TRUE(all.log->contains(u"systemMonitor.start"_s));

    QMetaObject::invokeMethod(root.get(), "startFocus");
    clock.advance(1s);
    EXPECT_TRUE(root->property("running").toBool());
    EXPECT_EQ(root->property("timer").toString(), u"24:59"_s);

    QMetaObject::invokeMethod(root.get(), "switchOff", Q_ARG(QVariant, u"weather"_s));
    EXPECT_EQ(root->property("tileCount").toInt(), 23);
    EXPECT_EQ(root->property("selected").toString(), QString());
    EXPECT_EQ(root->property("selectedTitle").toString(), u"none"_s);
}
