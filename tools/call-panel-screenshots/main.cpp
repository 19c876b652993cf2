// call-panel-screenshots <output folder>: shows the island's call panel on the island's dark
// background (idle, during a call, muted, a call "End" could not end) and inside the expanded island over a made-up call, and
// saves each state as a PNG. Needs a real X server (see take-screenshots.sh).
#include "CallDetectionStore.h"
#include "BrimletSettings.h"
#include "FakeLockStateSource.h"
#include "FakeNotchWindowBackend.h"
#include "FakeScreenCatalog.h"
#include "NotchOverlayController.h"
#include "NotchWindowController.h"
#include "TestScreens.h"
#include "DefaultsStore.h"
#include "IslandRuntime.h"
#include "IslandSectionPreferences.h"
#include "FocusAwakeStore.h"
#include "ManualClock.h"
#include "Scheduler.h"

#include "QuietDevices.h"
#include "ScreenshotSupport.h"

#include <QApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>

#include <cstdio>
#include <memory>

using namespace std::chrono_literals;
using namespace ScreenshotSupport;

namespace {

// A made-up desktop: a Zoom call with Jane Doe on a headset.
class PictureProbe final : public CallProbe {
public:
    bool muted = false;
    void read(QObject *, std::function<void(std::optional<CallSnapshot>)> done) override
    {
        CallSnapshot snapshot;
        snapshot.inputs = QList<CallInputDevice>{{QStringLiteral("USB Headset"), 1, inCall}};
        snapshot.defaultInputMuted = muted;
        snapshot.runningAppIds = {QStringLiteral("us.zoom.xos")};
        snapshot.windows = {CallWindow{1, 1, QStringLiteral("us.zoom.xos"), QStringLiteral("Jane Doe - Zoom")}};
        done(snapshot);
    }
    void setInputMuted(bool value, QObject *, std::function<void(bool)> done) override
    {
        muted = value;
        done(true);
    }
    void sendHangUp(const CallHangUpTarget &, QObject *, std::function<void(bool)> done) override { done(delivered); }
    void pressLeaveButton(const QString &, const QString &, const QString &, QObject *, std::function<void(bool)> done) override { done(delivered); }
    bool inCall = false;
    bool delivered = true;
};

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const std::optional<QDir> folder = outputFolderArgument(argc, argv, 1, "call-panel-screenshots <output folder>");
    if (!folder)
        return 1;
    const QDir &out = *folder;

    ManualClock clock;
    Scheduler scheduler(clock);
    DefaultsStore defaults;
    NoSleepInhibitor inhibitor;
    IslandSectionPreferences preferences(defaults);
    FocusAwakeStore utilities(scheduler, inhibitor);
    IslandRuntime runtime(preferences, utilities);
    IslandRuntime::setShared(&runtime);
    PictureProbe probe;
    CallDetectionStore store({scheduler, defaults, probe, nullptr, {}, {}, {}, {}});
    CallDetectionStore::setShared(&store);
    clock.runPending();

    QQmlEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
    PanelWindow panel;
    panel.settleMs = 200;
    if (!panel.load(engine, QUrl(QStringLiteral("qrc:/qt/qml/Brimlet/Utilities/Calls/IslandCallView.qml")), 456))
        return 1;
    bool ok = true;
    const auto save = [&](const QString &name) { ok = panel.save(out, name) && ok; };
    save(QStringLiteral("call-idle.png"));
    probe.inCall = true;
    clock.advance(1s);
    clock.advance(754s);
    save(QStringLiteral("call-active.png"));
    store.setMicrophoneMuted(true);
    save(QStringLiteral("call-muted.png"));
    // "End" reached nothing that could end the call.
    probe.delivered = false;
    store.disconnectCall();
    save(QStringLiteral("call-not-ended.png"));
    probe.delivered = true;
    panel.releasePanel();

    // The same call in the expanded island, as the overlay shows it.
    BrimletSettings settings(defaults);
    FakeScreenCatalog screens;
    screens.setScreens({notchedScreen()});
    FakeLockStateSource lockState;
    FakeNotchWindowBackend backend;
    NotchWindowController notchWindow(backend, screens, lockState, settings);
    NotchOverlayController overlay(notchWindow, scheduler, settings, screens, lockState);
    IslandStores stores = runtime.stores();
    stores.call = &store;
    runtime.setStores(stores);
    preferences.setEnabled(true, QStringLiteral("call-detection"));
    runtime.setSelectedSection(QStringLiteral("call-detection"));
    QQmlComponent islandComponent(&engine, QUrl(QStringLiteral("qrc:/qt/qml/Brimlet/Island/UtilityIslandView.qml")));
    std::unique_ptr<QObject> island(
        islandComponent.createWithInitialProperties({{QStringLiteral("controller"), QVariant::fromValue(&overlay)}}));
    auto *islandItem = qobject_cast<QQuickItem *>(island.get());
    if (!islandItem) {
        std::fprintf(stderr, "%s\n", qPrintable(islandComponent.errorString()));
        return 1;
    }
    QQuickWindow islandWindow;
    islandWindow.setColor(Qt::black);
    islandItem->setParentItem(islandWindow.contentItem());
    const auto saveIsland = [&](const QString &name) {
        settle(200);
        const QSize size(int(overlay.utilityPanelWidth()), int(overlay.utilityPanelHeight()));
        islandWindow.resize(size);
        islandItem->setSize(size);
        settle(200);
        ok = saveImage(islandWindow.grabWindow(), out.filePath(name)) && ok;
    };
    islandWindow.resize(520, 400);
    islandItem->setSize({520, 400});
    islandWindow.show();
    saveIsland(QStringLiteral("island-call-active.png"));
    store.disconnectCall();
    probe.inCall = false;
    clock.advance(1s);
    // The island leaves the call section when the call ends; the user picks it again.
    runtime.setSelectedSection(QStringLiteral("call-detection"));
    saveIsland(QStringLiteral("island-call-idle.png"));
    island.reset();
    CallDetectionStore::setShared(nullptr);
    IslandRuntime::setShared(nullptr);
    return ok ? 0 : 1;
}
