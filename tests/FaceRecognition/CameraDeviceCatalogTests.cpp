#include "CameraTestSupport.h"

#include <gtest/gtest.h>

namespace {

const CameraSourceDevice builtIn{QStringLiteral("builtin"), QStringLiteral("Integrated Camera"), true};
const CameraSourceDevice usb{QStringLiteral("usb"), QStringLiteral("USB Camera"), false};
const CameraSourceDevice desk{QStringLiteral("desk"), QStringLiteral("Desk Camera"), false};

enum class MainScreen { builtIn, external, none };

} // namespace

TEST(CameraDeviceCatalog, resolvesTheCameraForTheMainScreen)
{
    struct Row {
        const char *tag;
        MainScreen screen;
        QList<CameraSourceDevice> devices;
        QString builtInSetting, externalSetting, defaultSetting;
        QString defaultDevice;
        QString expected;  // empty: none
    };
    const QList<CameraSourceDevice> all{usb, builtIn, desk};
    const QString none;
    const Row rows[] = {
        {"no settings: built-in camera", MainScreen::builtIn, all, none, none, none, "desk", "builtin"},
        {"no settings on an external screen: built-in camera", MainScreen::external, all, none, none, none, "desk", "builtin"},
        {"built-in display setting", MainScreen::builtIn, all, "usb", "desk", none, none, "usb"},
        {"external display setting", MainScreen::external, all, "usb", "desk", none, none, "desk"},
        {"no main screen counts as built in", MainScreen::none, all, "usb", "desk", none, none, "usb"},
        {"per-display absent: default camera", MainScreen::external, all, "usb", none, "desk", none, "desk"},
        {"empty per-display text counts as absent", MainScreen::builtIn, all, "", none, "desk", none, "desk"},
        {"disconnected per-display camera skips the default", MainScreen::builtIn, all, "gone", none, "desk", none, "builtin"},
        {"disconnected default camera", MainScreen::builtIn, all, none, none, "gone", none, "builtin"},
        {"no built-in camera: system default", MainScreen::builtIn, {usb, desk}, "gone", none, none, "desk", "desk"},
        {"no camera at all", MainScreen::builtIn, {}, "usb", none, "usb", none, ""},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.tag);
        CameraRig rig;
        if (row.screen == MainScreen::none)
            rig.screens.setScreens({});
        if (row.screen == MainScreen::external)
            rig.screens.setScreens({ScreenInfo{QStringLiteral("7"), QStringLiteral("Monitor"), QRectF(0, 0, 2560, 1440), false},
                                    ScreenInfo{QStringLiteral("1"), QStringLiteral("Built-in"), QRectF(2560, 0, 1512, 982), true}});
        rig.source->setDevices(row.devices);
        rig.source->setDefaultDeviceID(row.defaultDevice);
        rig.settings.setBuiltInDisplayCameraID(row.builtInSetting);
        rig.settings.setExternalDisplayCameraID(row.externalSetting);
        rig.settings.setDefaultCameraID(row.defaultSetting);
        const auto resolved = rig.manager->deviceCatalog().resolvedDevice();
        EXPECT_EQ(resolved ? resolved->uniqueID : QString(), row.expected);
    }
}

TEST(CameraDeviceCatalog, listsCamerasInDiscoveryOrder)
{
    CameraRig rig;
    rig.source->setDevices({usb, builtIn, usb});
    const QList<CameraDevice> expected{{QStringLiteral("usb"), QStringLiteral("USB Camera")},
                                       {QStringLiteral("builtin"), QStringLiteral("Integrated Camera")},
                                       {QStringLiteral("usb"), QStringLiteral("USB Camera")}};
    EXPECT_EQ(rig.manager->deviceCatalog().availableDevices(), expected);
    rig.source->setDevices({});
    EXPECT_TRUE(rig.manager->deviceCatalog().availableDevices().isEmpty());
}
