#include "AudioControlStore.h"
#include "AudioPanelModel.h"
#include "FakeAudioHardware.h"
#include "ManualClock.h"
#include "Scheduler.h"
#include "TestWait.h"

#include <QFile>
#include <QTemporaryDir>

#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQmlProperty>
#include <QQuickItem>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

using Device = FakeAudioHardware::Device;
using Control = FakeAudioHardware::Control;

Device output(const QString &name, float level, bool settable = true)
{
    Device device;
    device.name = name;
    device.volumes = {{0, Control{level, true, settable}}};
    return device;
}

struct PanelFixture {
    ManualClock clock;
    Scheduler scheduler{clock};
    FakeAudioHardware hardware;
    std::unique_ptr<AudioControlStore> store;
    QQmlEngine engine;

    PanelFixture()
    {
        engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
    }
    AudioControlStore &make()
    {
        store = std::make_unique<AudioControlStore>(hardware, scheduler);
        return *store;
    }
    std::unique_ptr<QQuickItem> load(const char *view)
    {
        QQmlComponent component(&engine, QUrl(QStringLiteral("qrc:/qt/qml/Brimlet/Utilities/Audio/") + QLatin1String(view)));
        std::unique_ptr<QObject> object(component.createWithInitialProperties(
            {{QStringLiteral("audio"), QVariant::fromValue(store.get())}, {QStringLiteral("width"), 420}}));
        EXPECT_TRUE(object) << component.errorString().toStdString();
        return std::unique_ptr<QQuickItem>(qobject_cast<QQuickItem *>(object.release()));
    }
};

QQuickItem *findItem(QQuickItem *item, const QString &name)
{
    if (item->objectName() == name)
        return item;
    for (QQuickItem *child : item->childItems())
        if (QQuickItem *found = findItem(child, name))
            return found;
    return nullptr;
}

} // namespace

TEST(AudioPanelModel, volumeIsAWholePercentageTruncated)
{
    struct Row {
        const char *tag;
        double level;
        const char *expected;
    };
    const Row rows[] = {
        {"silent", 0, "0%"},
        {"0.456 reads 45", 0.456, "45%"},
        {"0.999 reads 99", 0.999, "99%"},
        {"full", 1, "100%"},
        {"not a number", std::nan(""), "0%"},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.tag);
        EXPECT_EQ(AudioPanelModel::percentText(row.level), QString::fromUtf8(row.expected));
    }
}

TEST(AudioPanels, devicesPanelListsOutputsAndSelectsTheClickedOne)
{
    PanelFixture f;
    f.hardware.add(3, output(QStringLiteral("Built-in Speakers"), 0.5f));
    f.hardware.add(7, output(QStringLiteral("USB <DAC>"), 0.3f));
    f.hardware.defaultDevice = 3;
    f.make();
    auto root = f.load("IslandDevicesView.qml");
    ASSERT_TRUE(root);
    // Showing the panel re-reads the outputs.
    EXPECT_EQ(f.store->outputs().size(), 2);
    EXPECT_FALSE(findItem(root.get(), "noOutputs")->isVisible());
    QQuickItem *speakers = findItem(root.get(), "output-3");
    QQuickItem *dac = findItem(root.get(), "output-7");
    ASSERT_TRUE(speakers && dac);
    EXPECT_TRUE(findItem(speakers, "checkmark")->isVisible());
    EXPECT_FALSE(findItem(dac, "checkmark")->isVisible());

    QMetaObject::invokeMethod(dac, "clicked");
    EXPECT_EQ(f.hardware.defaultDevice, 7u);
    EXPECT_FALSE(findItem(speakers, "checkmark")->isVisible());
    EXPECT_TRUE(findItem(dac, "checkmark")->isVisible());
}

// The desktop's own Bluetooth settings, found on PATH and started; no button without any.
TEST(AudioPanels, devicesPanelOpensTheDesktopsBluetoothSettingsOrHidesTheButton)
{
    struct Row {
        const char *tag;
        QStringList installed;
        const char *desktop;
        QStringList expected;  // program name, then arguments; empty: hidden
    } rows[] = {
        {"GNOME", {u"gnome-control-center"_s}, "GNOME", {u"gnome-control-center"_s, u"bluetooth"_s}},
        {"KDE first on KDE", {u"gnome-control-center"_s, u"systemsettings"_s}, "KDE", {u"systemsettings"_s, u"kcm_bluetooth"_s}},
        {"blueman elsewhere", {u"blueman-manager"_s}, "XFCE", {u"blueman-manager"_s}},
        {"none installed", {}, "GNOME", {}},
    };
    const QByteArray path = qgetenv("PATH");
    const QByteArray desktop = qgetenv("XDG_CURRENT_DESKTOP");
    for (const Row &row : rows) {
        SCOPED_TRACE(row.tag);
        QTemporaryDir bin;
        // Each program writes its arguments where the test finds them.
        for (const QString &program : row.installed) {
            QFile script(bin.filePath(program));
            ASSERT_TRUE(script.open(QIODevice::WriteOnly));
            script.write("#!/bin/sh\necho \"${0##*/} $*\" > \"${0%/*}/started\"\n");
            script.close();
            script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        }
        qputenv("PATH", bin.path().toUtf8());
        qputenv("XDG_CURRENT_DESKTOP", row.desktop);
        PanelFixture f;
        f.make();
        auto root = f.load("IslandDevicesView.qml");
        ASSERT_TRUE(root);
        QQuickItem *button = findItem(root.get(), "bluetoothButton");
        EXPECT_EQ(button->isVisible(), !row.expected.isEmpty());
        const bool started = root->property("model").value<AudioPanelModel *>()->openBluetoothSettings();
        EXPECT_EQ(started, !row.expected.isEmpty());
        if (started) {
            QFile log(bin.filePath(u"started"_s));
            EXPECT_TRUE(waitUntil([&] { return log.exists() && log.size() > 0; }));
            ASSERT_TRUE(log.open(QIODevice::ReadOnly));
            EXPECT_EQ(QString::fromUtf8(log.readAll()).trimmed(), row.expected.join(u' '));
        }
    }
    qputenv("PATH", path);
    qputenv("XDG_CURRENT_DESKTOP", desktop);
}

TEST(AudioPanels, volumePanelShowsThePercentageAndWritesTheSlider)
{
    PanelFixture f;
    f.hardware.add(3, output(QStringLiteral("Speakers"), 0.456f));
    f.hardware.defaultDevice = 3;
    f.make().refresh();
    auto root = f.load("IslandAudioControlView.qml");
    ASSERT_TRUE(root);
    EXPECT_EQ(findItem(root.get(), "volumeText")->property("text").toString(), QStringLiteral("45%"));
    QQuickItem *slider = findItem(root.get(), "volumeSlider");
    EXPECT_TRUE(slider->isEnabled());

    slider->setProperty("value", 0.8);
    QMetaObject::invokeMethod(slider, "moved");
    EXPECT_NEAR(f.store->volume(), 0.8, 0.001);
    EXPECT_EQ(findItem(root.get(), "volumeText")->property("text").toString(), QStringLiteral("80%"));
    // The slider keeps following the store after a drag.
    EXPECT_NEAR(slider->property("value").toDouble(), f.store->volume(), 1e-9);
}

TEST(AudioPanels, volumePanelDisablesTheSliderWhenTheOutputRefusesChanges)
{
    PanelFixture f;
    f.hardware.add(3, output(QStringLiteral("HDMI"), 0.6f, false));
    f.hardware.defaultDevice = 3;
    f.make().refresh();
    ASSERT_FALSE(f.store->canSetVolume());
    auto root = f.load("IslandAudioControlView.qml");
    ASSERT_TRUE(root);
    QQuickItem *slider = findItem(root.get(), "volumeSlider");
    EXPECT_FALSE(slider->isEnabled());
    EXPECT_EQ(QQmlProperty::read(slider, QStringLiteral("ToolTip.text"), qmlContext(slider)).toString(), f.store->message());
    EXPECT_EQ(findItem(root.get(), "message")->property("text").toString(), f.store->message());
}
