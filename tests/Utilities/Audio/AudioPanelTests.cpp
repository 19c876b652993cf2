#include "AudioControlStore.h"
#include "AudioPanelModel.h"
#include "FakeAudioHardware.h"
#include "FakeUrlOpener.h"
#include "ManualClock.h"
#include "Scheduler.h"

#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQmlProperty>
#include <QQuickItem>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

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

TEST(AudioPanels, devicesPanelWithoutOutputsOpensBluetoothSettingsThroughTheDesktop)
{
    PanelFixture f;
    f.make();
    auto root = f.load("IslandDevicesView.qml");
    ASSERT_TRUE(root);
    EXPECT_TRUE(findItem(root.get(), "noOutputs")->isVisible());
    EXPECT_EQ(findItem(root.get(), "message")->property("text").toString(), AudioControlStore::noOutputMessage());
    EXPECT_TRUE(findItem(root.get(), "bluetoothButton")->isVisible());

    FakeUrlOpener opener;
    root->property("model").value<AudioPanelModel *>()->setUrlOpener(opener);
    QMetaObject::invokeMethod(findItem(root.get(), "bluetoothButton"), "clicked");
    ASSERT_EQ(opener.opened().size(), 1);
    EXPECT_EQ(opener.opened().front(), AudioPanelModel::bluetoothSettingsAddress());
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
