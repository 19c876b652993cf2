#include "FakeNotchWindowBackend.h"
#include "NotchOverlayController.h"
#include "NotchWindowController.h"
#include "TestScreens.h"

#include "BrimletSettings.h"
#include "DefaultsStore.h"
#include "FakeLockStateSource.h"
#include "FakeScreenCatalog.h"
#include "ManualClock.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>

#include <gtest/gtest.h>

TEST(NotchOverlayView, reportsTheClosedNotchAsItsInteractiveArea)
{
    ManualClock clock;
    Scheduler scheduler(clock);
    DefaultsStore defaults;
    BrimletSettings settings(defaults);
    FakeScreenCatalog screens;
    screens.setScreens({notchedScreen()});
    FakeLockStateSource lockState;
    FakeNotchWindowBackend backend;
    NotchWindowController window(backend, screens, lockState, settings, scheduler);
    NotchOverlayController overlay(window, scheduler, settings, screens, lockState);

    QQmlEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
    QQmlComponent component(&engine, QUrl(QStringLiteral("qrc:/qt/qml/Brimlet/NotchOverlay/NotchOverlayView.qml")));
    std::unique_ptr<QObject> root(component.createWithInitialProperties(
        {{QStringLiteral("controller"), QVariant::fromValue<QObject *>(&overlay)}, {QStringLiteral("width"), 614}}));
    ASSERT_TRUE(root) << component.errorString().toStdString();
    EXPECT_EQ(window.interactiveContentRect(), QRectF(211, 0, 192, 32));

    screens.setScreens({plainScreen()});
    overlay.ensureWindowVisibleForGlow();  // refreshes the geometry
    EXPECT_EQ(window.interactiveContentRect(), QRectF(267, 0, 80, 24));
}
