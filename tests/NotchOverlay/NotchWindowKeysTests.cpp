#include "NotchKeyboardNotice.h"
#include "NotchWindowKeys.h"

#include "FakeKeyboardFocus.h"
#include "TestWait.h"

#include <QMouseEvent>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>

#include <gtest/gtest.h>

#include <memory>

namespace {

// The island's keys where the desktop focuses only windows it manages (Mutter, KWin under
// Xwayland), with a text field and the notice's view-model over it.
struct KeysRig {
    FakeKeyboardFocus focus;
    ManagedKeysOnlyX11 x11;
    QQuickWindow island;
    NotchWindowKeys *keys = new NotchWindowKeys(island, focus, x11);
    QQmlEngine engine;
    std::unique_ptr<QQuickItem> body;
    QQuickItem *field = nullptr;
    NotchKeyboardNotice *notice = nullptr;

    KeysRig()
    {
        engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
        QQmlComponent component(&engine);
        component.setData(R"(
import QtQuick
import QtQuick.Controls
import Brimlet.NotchOverlay
Item {
    id: body
    width: 600; height: 300
    TextField { objectName: "field"; x: 40; y: 60; width: 400; height: 32 }
    NotchKeyboardNotice { objectName: "notice"; view: body; noticeHeight: 40 }
}
)", QUrl());
        body.reset(qobject_cast<QQuickItem *>(component.create()));
        EXPECT_TRUE(body) << component.errorString().toStdString();
        body->setParentItem(island.contentItem());
        field = body->findChild<QQuickItem *>(QStringLiteral("field"));
        notice = body->findChild<NotchKeyboardNotice *>(QStringLiteral("notice"));
        island.resize(600, 300);
        island.show();
        waitUntil([&] { return island.isExposed(); });
        keys->setAcceptsKey(true);
    }

    // The island opens: its key window comes up and asks for the focus.
    void open()
    {
        keys->activate();
        waitUntil([&] { return !focus.asked.isEmpty(); });
    }

    // The user clicks into the island's text field, which takes the focus as the click ends.
    void clickField()
    {
        QMouseEvent press(QEvent::MouseButtonPress, QPointF(50, 70), QPointF(50, 70), Qt::LeftButton, Qt::LeftButton,
                          Qt::NoModifier);
        keys->windowEvent(&press);
        field->forceActiveFocus();
        QMouseEvent release(QEvent::MouseButtonRelease, QPointF(50, 70), QPointF(50, 70), Qt::LeftButton, Qt::NoButton,
                            Qt::NoModifier);
        keys->windowEvent(&release);
    }
};

} // namespace

// A desktop that refuses the key window the focus, saying so or leaving the request unanswered
// until the user clicks into the island, gets the line by the field the keys were for, and a new
// request at that click; the line goes once the desktop names the key window active. Qt's own
// focus window does not count (under Xwayland it may be the key window KWin refused), nor does a
// refusal the desktop does not mark again.
TEST(NotchWindowKeys, aDesktopThatKeepsTheKeyboardFromTheIslandIsNamedByTheFieldUntilTheFocusComes)
{
    enum class Answer { focus, refuse, none, qtAlone };
    struct Row {
        const char *tag;
        Answer answer;
        bool refused;
    };
    const Row rows[] = {
        {"focused at once", Answer::focus, false},
        {"refused, as KWin and Mutter mark it", Answer::refuse, true},
        {"left unanswered until the click", Answer::none, true},
        {"refused, and Qt counts the key window focused", Answer::qtAlone, true},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.tag);
        KeysRig rig;
        rig.open();
        ASSERT_NE(rig.keys->keyboardWindow(), nullptr);
        if (row.answer == Answer::focus) {
            rig.focus.grant();
            ASSERT_TRUE(waitUntil([&] { return rig.keys->keyboardWindow()->isActive(); }));
        } else if (row.answer == Answer::qtAlone) {
            rig.focus.refuse();
            rig.focus.focusInQtAlone();
            ASSERT_TRUE(waitUntil([&] { return rig.keys->keyboardWindow()->isActive(); }));
        } else {
            FakeKeyboardFocus::focusAnotherProgram();
            if (row.answer == Answer::refuse)
                rig.focus.refuse();
        }
        // Nothing is typed into yet: no line.
        EXPECT_EQ(rig.keys->refusedField(), nullptr);
        EXPECT_FALSE(rig.notice->shows());

        rig.clickField();
        EXPECT_EQ(rig.keys->refusedField(), row.refused ? rig.field : nullptr);
        EXPECT_EQ(rig.notice->shows(), row.refused);
        // The click asks again where the keyboard is elsewhere.
        EXPECT_EQ(rig.focus.asked.size(), row.refused ? 2 : 1);
        if (!row.refused)
            continue;
        EXPECT_EQ(rig.notice->text(),
                  QStringLiteral("This desktop did not give Brimlet the keyboard, so typing here is lost. "
                                 "Click the island to ask again."));
        // Over the field, as wide as it and centred on it.
        EXPECT_EQ(QRectF(rig.notice->noticeX(), rig.notice->noticeY(), rig.notice->noticeWidth(), 40),
                  QRectF(40, 56, 400, 40));

        rig.focus.grant();
        EXPECT_TRUE(waitUntil([&] { return !rig.notice->shows(); }));
        EXPECT_EQ(rig.keys->refusedField(), nullptr);
    }
}

// Where the body ends close below the field the line ends with the body; closing the island drops
// it.
TEST(NotchWindowKeys, theLineStaysInTheBodyAndGoesWithTheIsland)
{
    KeysRig rig;
    rig.field->setY(280);
    rig.open();
    FakeKeyboardFocus::focusAnotherProgram();
    rig.focus.refuse();
    rig.clickField();
    ASSERT_TRUE(rig.notice->shows());
    EXPECT_EQ(rig.notice->noticeY(), 300 - 40);

    rig.keys->setAcceptsKey(false);
    EXPECT_FALSE(rig.notice->shows());
    EXPECT_EQ(rig.keys->keyboardWindow(), nullptr);
}
