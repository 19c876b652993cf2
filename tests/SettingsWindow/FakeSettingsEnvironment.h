#pragma once

#include "BrimletSettings.h"
#include "CameraManager.h"
#include "DefaultsStore.h"
#include "FaceUnlockCoordinator.h"
#include "FakeCameraSource.h"
#include "FaceEnrollmentStore.h"
#include "FaceIdentity.h"
#include "FakeCredentialVault.h"
#include "FakeOwnerAuthenticator.h"
#include "FakeSecretStore.h"
#include "FakeFaceScan.h"
#include "FakeInputIdleSource.h"
#include "FakeKeyEventSink.h"
#include "FakeKeyboardWatcher.h"
#include "FakeLockStateSource.h"
#include "FakeScreenCatalog.h"
#include "FakeUnlockOverlay.h"
#include "ManualClock.h"
#include "PasswordUnlockController.h"
#include "Scheduler.h"
#include "SecureCredentialManager.h"
#include "SecureFaceStore.h"
#include "SettingsEnvironment.h"
#include "SoftwareUpdater.h"
#include "SpaceKeyMonitor.h"

#include <QCoreApplication>
#include <QPointer>
#include <QTemporaryDir>

#include <memory>

// A secure session whose owner check can be held open until the test answers it.
class HoldingCredentialVault : public FakeCredentialVault {
public:
    void unlockSession(const QString &reason, QObject *context,
                       std::function<void(std::optional<SessionUnlockFailure>)> done) override
    {
        ++unlockRequests;
        if (!holdsAnswers) {
            FakeCredentialVault::unlockSession(reason, context, std::move(done));
            return;
        }
        m_pending = std::move(done);
    }
    // Answers the held check: none succeeds, a text fails with it.
    void answer(std::optional<QString> error, bool needsReset = false)
    {
        auto done = std::move(m_pending);
        m_pending = nullptr;
        if (!error) {
            setUnlocked(true);
            done(std::nullopt);
            return;
        }
        done(SessionUnlockFailure{*error, needsReset});
    }
    bool holdsAnswers = false;
    int unlockRequests = 0;

private:
    std::function<void(std::optional<SessionUnlockFailure>)> m_pending;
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
        // The account's password is not the stored one: a lock screen that stays up refused it.
        poc.setPasswordCheck([](const SecretBuffer &) { return PamConversation::Result{PamConversation::Outcome::rejected, {}}; });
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

    PasswordUnlockController *unlockController() const override { return const_cast<PasswordUnlockController *>(&poc); }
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

    FaceEnrollmentStore &faceEnrollmentStore() const override { return const_cast<FaceEnrollmentStore &>(faces); }
    SecureCredentialManager &credentialManager() const override
    {
        return const_cast<SecureCredentialManager &>(credentials);
    }
    QString recognitionModelIdentifier() const override { return modelIdentifier; }
    CameraManager *makePreviewCamera(QObject *parent) override
    {
        auto *source = new FakeCameraSource(tasks);
        source->setDevices(cameraDevices);
        source->setAuthorizationStatus(cameraStatus);
        source->setHoldsAccessRequests(holdsCameraAccess);
        previewSource = source;
        return new CameraManager(source, screens, m_settings, parent);
    }
    void startEnrollmentOnly() override { flowStarts.append(QStringLiteral("enrollmentOnly")); }
    void startAddIdentity() override { flowStarts.append(QStringLiteral("addIdentity")); }
    void startRecapture(const FaceIdentity &identity) override
    {
        flowStarts.append(QStringLiteral("recapture ") + identity.name);
    }
    void startPasswordOnly() override { flowStarts.append(QStringLiteral("passwordOnly")); }
    bool isOnboardingShown() const override { return onboardingShown; }
    void startFullOnboarding() override { flowStarts.append(QStringLiteral("fullOnboarding")); }
    OwnerAuthenticator &ownerAuthenticator() const override { return const_cast<FakeOwnerAuthenticator &>(owner); }
    bool isNotchClosed() const override { return notchClosed; }
    // Each presentation has its token, as the notch gives; a finish for an older one is "stale"
    // and ends nothing.
    quint64 presentNotchScan(std::function<void()> onRetry) override
    {
        notchScans.append(QStringLiteral("present"));
        notchRetry = std::move(onRetry);
        return ++notchToken;
    }
    void finishNotchScan(quint64 token, bool success) override
    {
        if (token != notchToken)
            notchScans.append(QStringLiteral("stale"));
        else
            notchScans.append(success ? QStringLiteral("success") : QStringLiteral("failure"));
    }
    QString faceModelFallbackReason() const override { return fallbackReason; }
    StatusMenuFallback *statusMenuFallback() const override { return const_cast<StatusMenuFallback *>(&menuFallback); }
    // On GNOME; hidden until a test says no tray runs.
    StatusMenuFallback menuFallback{QStringLiteral("GNOME")};
    QString fallbackReason;
    // Something else took the notch (an onboarding flow).
    void presentOtherInNotch() { ++notchToken; }
    quint64 notchToken = 0;
    void setNotchClosed(bool closed)
    {
        notchClosed = closed;
        Q_EMIT notchPhaseChanged();
        if (closed)
            Q_EMIT overlayDidClose();
    }
    void setOnboardingShown(bool shown)
    {
        onboardingShown = shown;
        Q_EMIT isOnboardingShownChanged();
    }

    // Unlocks the secure session of the face store with a fresh key and writes the identities.
    void enrol(const QList<FaceIdentity> &identities)
    {
        bool unlocked = false;
        credentials.unlockSession(QStringLiteral("test"), nullptr, [&](SecureResult<> result) { unlocked = result.ok(); });
        // The keyring's answer comes through the event loop.
        QCoreApplication::processEvents();
        Q_ASSERT(unlocked);
        faces.reloadIfUnlocked();
        for (const FaceIdentity &identity : identities) {
            const auto committed = faces.commitEnrollment(std::nullopt, identity.name, identity.samples,
                                                          {identity.modelIdentifier, 512});
            Q_ASSERT(committed && committed.value());
            if (!identity.isEnabled)
                faces.setEnabled(false, committed.value()->id);
        }
    }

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
    PasswordUnlockController poc{vault, keys, lockState, clock};
    FakeSoftwareUpdater updater;
    std::unique_ptr<FaceUnlockCoordinator> coordinator;

    // The real enrolment store and session manager over a keyring and a folder of this test.
    QTemporaryDir faceFolder;
    FakeSecretStore secrets;
    FakeOwnerAuthenticator owner;
    SecureFaceStore faceFiles{faceFolder.path()};
    SecureCredentialManager credentials{secrets, owner, faceFiles, clock};
    FaceEnrollmentStore faces{credentials, faceFiles, clock};
    QString modelIdentifier = QStringLiteral("arcface-r100");

    QList<CameraSourceDevice> cameraDevices = FakeCameraSource::oneBuiltInCamera();
    CameraAuthorizationStatus cameraStatus = CameraAuthorizationStatus::authorized;
    bool holdsCameraAccess = false;
    QPointer<FakeCameraSource> previewSource;
    QStringList flowStarts;
    bool onboardingShown = false;
    bool notchClosed = true;
    // "present", "success" and "failure" in the order the notch was asked.
    QStringList notchScans;
    std::function<void()> notchRetry;

    bool launchAtLogin = false;
    std::optional<QString> launchAtLoginFailure;
    int launchAtLoginWrites = 0;
    int droppedKeys = 0;
    int uninstallPrompts = 0;

private:
    BrimletSettings &m_settings;
};
