#pragma once

#include "BrimletSettings.h"
#include "CameraManager.h"
#include "DefaultsStore.h"
#include "FaceUnlockCoordinator.h"
#include "FakeCameraSource.h"
#include "FakeCredentialVault.h"
#include "FakeFaceScan.h"
#include "FakeInputIdleSource.h"
#include "FakeKeyEventSink.h"
#include "FakeKeyboardWatcher.h"
#include "FakeLockStateSource.h"
#include "FakeScreenCatalog.h"
#include "FakeUnlockOverlay.h"
#include "ManualClock.h"
#include "POCController.h"
#include "Scheduler.h"
#include "SettingsEnvironment.h"
#include "SoftwareUpdater.h"
#include "SpaceKeyMonitor.h"

#include <memory>

// A secure session whose owner check can be held open until the test answers it.
class HoldingCredentialVault : public FakeCredentialVault {
public:
    void unlockSession(const QString &reason, QObject *context,
                       std::function<void(std::optional<QString>)> done) override
    {
        ++unlockRequests;
        if (!holdsAnswers) {
            FakeCredentialVault::unlockSession(reason, context, std::move(done));
            return;
        }
        m_pending = std::move(done);
    }
    // Answers the held check: none succeeds, a text fails with it.
    void answer(std::optional<QString> error)
    {
        auto done = std::move(m_pending);
        m_pending = nullptr;
        if (!error)
            setUnlocked(true);
        done(error);
    }
    bool holdsAnswers = false;
    int unlockRequests = 0;

private:
    std::function<void(std::optional<QString>)> m_pending;
};

class FakeSoftwareUpdater : public SoftwareUpdater {
    Q_OBJECT
public:
    using SoftwareUpdater::SoftwareUpdater;
    bool canCheckForUpdates() const override { return canCheck; }
    void checkForUpdates() override { ++checks; }
    bool automaticallyChecksForUpdates() const override { return automatic; }
    void setAutomaticallyChecksForUpdates(bool enabled) override
    {
        automatic = enabled;
        Q_EMIT automaticallyChecksForUpdatesChanged();
    }
    void setCanCheck(bool can)
    {
        canCheck = can;
        Q_EMIT canCheckForUpdatesChanged();
    }
    bool canCheck = false;
    bool automatic = false;
    int checks = 0;
};

// The application as the settings window sees it, over fakes and a manual clock. The face unlock
// coordinator is made only when a test asks for it.
class FakeSettingsEnvironment : public SettingsEnvironment {
    Q_OBJECT
public:
    explicit FakeSettingsEnvironment(BrimletSettings &settings)
        : overlay(tasks, settings)
        , m_settings(settings)
    {
        poc.setTypingEnvironment([](Duration) {}, [](std::function<void()> work) { work(); });
    }
    ~FakeSettingsEnvironment() override { coordinator.reset(); }

    FaceUnlockCoordinator &makeCoordinator()
    {
        auto *camera = new FakeCameraSource(tasks);
        camera->setDevices(FakeCameraSource::oneBuiltInCamera());
        auto *manager = new CameraManager(camera, screens, m_settings);
        FaceUnlockCoordinator::Services services{
            vault, m_settings, tasks, lockState, idle, keyboard, overlay, profiles, engine, manager,
            [] { return true; }, [](std::function<void()> work) { work(); }};
        coordinator = std::make_unique<FaceUnlockCoordinator>(poc, services);
        return *coordinator;
    }

    POCController *pocController() const override { return const_cast<POCController *>(&poc); }
    FaceUnlockCoordinator *faceUnlockCoordinator() const override { return coordinator.get(); }
    SoftwareUpdater *softwareUpdater() const override { return const_cast<FakeSoftwareUpdater *>(&updater); }
    SpaceKeyMonitor &spaceKeyMonitor() const override { return const_cast<SpaceKeyMonitor &>(spaceKeys); }
    ScreenCatalog &screenCatalog() const override { return const_cast<FakeScreenCatalog &>(screens); }
    Scheduler &scheduler() const override { return const_cast<Scheduler &>(tasks); }
    bool isLaunchAtLoginEnabled() const override { return launchAtLogin; }
    std::optional<QString> setLaunchAtLoginEnabled(bool enabled) override
    {
        ++launchAtLoginWrites;
        if (launchAtLoginFailure)
            return launchAtLoginFailure;
        launchAtLogin = enabled;
        return std::nullopt;
    }
    void dropSessionKey() override
    {
        ++droppedKeys;
        vault.lockSession();
    }
    void promptAndUninstall() override { ++uninstallPrompts; }

    ManualClock clock;
    Scheduler tasks{clock};
    HoldingCredentialVault vault;
    FakeKeyEventSink keys;
    FakeLockStateSource lockState;
    FakeInputIdleSource idle;
    FakeKeyboardWatcher keyboard;
    SpaceKeyMonitor spaceKeys{keyboard};
    FakeScreenCatalog screens;
    FakeUnlockOverlay overlay;
    FakeFaceProfileSource profiles;
    FakeFaceScanEngine engine;
    POCController poc{vault, keys, lockState, clock};
    FakeSoftwareUpdater updater;
    std::unique_ptr<FaceUnlockCoordinator> coordinator;

    bool launchAtLogin = false;
    std::optional<QString> launchAtLoginFailure;
    int launchAtLoginWrites = 0;
    int droppedKeys = 0;
    int uninstallPrompts = 0;

private:
    BrimletSettings &m_settings;
};
