#include "DailyWorkToolsModel.h"
#include "DeveloperToolsModel.h"
#include "FakeDesktopClipboard.h"
#include "ToolResultModel.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>

#include <gtest/gtest.h>

#include <memory>

namespace {

std::unique_ptr<QObject> load(QQmlEngine &engine, const char *file)
{
    QQmlComponent component(&engine, QUrl(QStringLiteral("qrc:/qt/qml/Brimlet/Utilities/Tools/") + QLatin1String(file)));
    std::unique_ptr<QObject> object(component.create());
    EXPECT_TRUE(object) << component.errorString().toStdString();
    return object;
}

QObject *child(QObject *root, const char *name)
{
    return root->findChild<QObject *>(QLatin1String(name));
}

} // namespace

TEST(ToolResultModel, placeholderAndCopy)
{
    FakeDesktopClipboard desktopClipboard;
    ToolResultModel model;
    model.setDesktopClipboard(desktopClipboard);
    EXPECT_EQ(model.shownText(), QStringLiteral("Your result appears here"));
    EXPECT_FALSE(model.copyEnabled());
    model.copy();
    EXPECT_TRUE(desktopClipboard.writes.isEmpty());
    model.setValue(QStringLiteral("60"));
    EXPECT_TRUE(model.copyEnabled());
    model.copy();
    EXPECT_EQ(desktopClipboard.writes, QStringList{QStringLiteral("60")});
}

TEST(ToolViews, developerToolsPanelBindsItsModel)
{
    QQmlEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
    auto root = load(engine, "DeveloperToolsView.qml");
    ASSERT_TRUE(root);
    auto *model = root->property("model").value<DeveloperToolsModel *>();
    ASSERT_TRUE(model);
    EXPECT_EQ(child(root.get(), "caption")->property("text").toString(), QStringLiteral("Input stays on this computer"));
    EXPECT_EQ(child(root.get(), "resultText")->property("text").toString(), QStringLiteral("Your result appears here"));
    EXPECT_FALSE(child(root.get(), "copyButton")->property("enabled").toBool());
    EXPECT_TRUE(child(root.get(), "clearButton")->property("visible").toBool());

    child(root.get(), "input")->setProperty("text", QStringLiteral("{\"b\":1,\"a\":2}"));
    model->trigger(1);
    EXPECT_EQ(child(root.get(), "resultText")->property("text").toString(), QStringLiteral(R"({"a":2,"b":1})"));
    EXPECT_TRUE(child(root.get(), "copyButton")->property("enabled").toBool());

    model->setMode(QStringLiteral("UUID"));
    EXPECT_FALSE(child(root.get(), "clearButton")->property("visible").toBool());
    EXPECT_FALSE(child(root.get(), "caption")->property("visible").toBool());
}

TEST(ToolViews, everydayToolsPanelBindsItsModel)
{
    QQmlEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
    auto root = load(engine, "DailyWorkToolsView.qml");
    ASSERT_TRUE(root);
    auto *model = root->property("model").value<DailyWorkToolsModel *>();
    ASSERT_TRUE(model);
    EXPECT_EQ(child(root.get(), "lineInput")->property("placeholderText").toString(), QStringLiteral("Example: (12 + 8) * 3"));
    EXPECT_EQ(child(root.get(), "actionButton")->property("text").toString(), QStringLiteral("Calculate"));
    model->setInput(QStringLiteral("2+3*4"));
    QMetaObject::invokeMethod(child(root.get(), "actionButton"), "clicked");
    EXPECT_EQ(child(root.get(), "resultText")->property("text").toString(), QStringLiteral("14"));

    model->setMode(QStringLiteral("Units"));
    EXPECT_EQ(child(root.get(), "actionButton")->property("text").toString(), QStringLiteral("Convert"));
    EXPECT_EQ(child(root.get(), "sourcePicker")->property("currentIndex").toInt(), 2);  // m
    EXPECT_EQ(child(root.get(), "targetPicker")->property("currentIndex").toInt(), 5);  // ft
}
