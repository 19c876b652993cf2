#include "AutomationListing.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickWindow>

#include <gtest/gtest.h>

#include <memory>

namespace {

// The listed text of the first item of that name.
QString listedText(const QByteArray &listing, const QString &objectName)
{
    for (const QByteArray &line : listing.split('\n')) {
        const QList<QByteArray> fields = line.split('\t');
        if (fields.size() == 7 && fields[0] == "item" && QString::fromUtf8(fields[2]) == objectName)
            return QString::fromUtf8(fields[6]);
    }
    return QStringLiteral("(not listed)");
}

} // namespace

// Password fields (the setup flow's own wrapper too, whose text is an alias of its field's, and a
// bare clickable area named by the field it covers) show one dot a character; other fields show
// what they hold.
TEST(AutomationListing, listsPasswordFieldsMaskedAndOtherFieldsInTheClear)
{
    QQmlEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
    QQmlComponent component(&engine);
    component.setData(R"(
import QtQuick
import QtQuick.Controls
import Brimlet.Onboarding
Window {
    width: 400; height: 400; visible: true; title: "Listed"
    Column {
        TextField { objectName: "password"; width: 200; echoMode: TextInput.Password; text: "Plasma-pass7" }
        TextField { objectName: "echoOnEdit"; width: 200; echoMode: TextInput.PasswordEchoOnEdit; text: "edit-pass" }
        PillSecureField { objectName: "pill"; width: 200; text: "pill-pass" }
        Item {
            width: 200; height: 30
            TextField { width: 200; echoMode: TextInput.Password; text: "covered-pass" }
            MouseArea { objectName: "cover"; anchors.fill: parent }
        }
        TextField { objectName: "plain"; width: 200; text: "calc" }
    }
}
)", QUrl());
    std::unique_ptr<QObject> root(component.create());
    ASSERT_TRUE(root) << component.errorString().toStdString();
    auto *window = qobject_cast<QQuickWindow *>(root.get());
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(window->isVisible());

    const QByteArray listing = AutomationListing::describeVisibleWindows();
    struct Row {
        const char *objectName;
        QString listed;
    };
    const auto dots = [](int count) { return QString(count, QChar(0x2022)); };
    const Row rows[] = {
        {"password", dots(12)}, {"echoOnEdit", dots(9)}, {"pill", dots(9)}, {"field", dots(9)},
        {"cover", dots(12)},    {"plain", QStringLiteral("calc")},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.objectName);
        EXPECT_EQ(listedText(listing, QString::fromLatin1(row.objectName)), row.listed);
    }
    for (const char *secret : {"Plasma-pass7", "edit-pass", "pill-pass", "covered-pass"})
        EXPECT_FALSE(listing.contains(secret)) << secret;
}
