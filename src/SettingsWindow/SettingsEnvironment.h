#pragma once

#include "FaceUnlockCoordinator.h"
#include "PasswordUnlockController.h"
#include "SoftwareUpdater.h"
#include "StatusMenuFallback.h"

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <optional>

class CameraManager;
class Clock;
class FaceEnrollmentStore;
class Scheduler;
class SecureCredentialManager;
struct FaceIdentity;
class OwnerAuthenticator;
class ScreenCatalog;
class SpaceKeyMonitor;

// What the settings window and its pages use of the application: the session controller, face
// unlock, the updater, the displays, launch at login and the uninstaller, and the flag that reveals
// the face lab. The application's environment implements it; tests give their own.
class SettingsEnvironment : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Given by the application")

    Q_PROPERTY(PasswordUnlockController *unlockController READ unlockController CONSTANT)
    Q_PROPERTY(FaceUnlockCoordinator *faceUnlockCoordinator READ faceUnlockCoordinator CONSTANT)
    Q_PROPERTY(SoftwareUpdater *updater READ softwareUpdater CONSTANT)
    // The notch shows a setup flow now, so no other may start.
    Q_PROPERTY(bool isOnboardingShown READ isOnboardingShown NOTIFY isOnboardingShownChanged)
    // The notch shows nothing now (no scan, result, flow or island).
    Q_PROPERTY(bool isNotchClosed READ isNotchClosed NOTIFY notchPhaseChanged)
    // The tray menu's commands for the window while no tray shows them; null where nobody offers them.
    Q_PROPERTY(StatusMenuFallback *statusMenuFallback READ statusMenuFallback CONSTANT)
    Q_PROPERTY(bool isDebugSectionRevealed READ isDebugSectionRevealed WRITE setIsDebugSectionRevealed NOTIFY isDebugSectionRevealedChanged)

public:
    using QObject::QObject;

    virtual PasswordUnlockController *unlockController() const = 0;
    virtual FaceUnlockCoordinator *faceUnlockCoordinator() const = 0;
    virtual SoftwareUpdater *softwareUpdater() const = 0;
    virtual SpaceKeyMonitor &spaceKeyMonitor() const = 0;
    virtual ScreenCatalog &screenCatalog() const = 0;
    virtual Scheduler &scheduler() const = 0;
    Clock &clock() const;

    // Whether the application starts at login now.
    virtual bool isLaunchAtLoginEnabled() const = 0;
    // Switches launch at login; the error's description when that failed.
    virtual std::optional<QString> setLaunchAtLoginEnabled(bool enabled) = 0;
    // Drops the cached session key at once; nothing is asked of the user.
    virtual void dropSessionKey() = 0;
    // The enrolled faces and the secure session they and the password are sealed under.
    virtual FaceEnrollmentStore &faceEnrollmentStore() const = 0;
    virtual SecureCredentialManager &credentialManager() const = 0;
    // The model identifier of the embedder the unlock scan uses now.
    virtual QString recognitionModelIdentifier() const = 0;
    // A new, idle capture pipeline of its own for a page's preview, parented to parent.
    virtual CameraManager *makePreviewCamera(QObject *parent) = 0;

    // The setup flows shown in the notch; each returns at once.
    virtual void startEnrollmentOnly() = 0;
    virtual void startAddIdentity() = 0;
    virtual void startRecapture(const FaceIdentity &identity) = 0;
    virtual void startPasswordOnly() = 0;
    virtual bool isOnboardingShown() const = 0;
    // The complete first-run flow in the notch, proposing the default name; nothing runs after it.
    virtual void startFullOnboarding() = 0;

    // Proves the owner again, for actions that change who can unlock or that delete stored data.
    virtual OwnerAuthenticator &ownerAuthenticator() const = 0;

    // A scan shown in the notch outside the lock flow, in the style of the settings; activating the
    // notch then calls onRetry. finishNotchScan ends the presentation the token names with the
    // given result, and nothing shown after it.
    virtual bool isNotchClosed() const = 0;
    virtual quint64 presentNotchScan(std::function<void()> onRetry) = 0;
    virtual void finishNotchScan(quint64 token, bool success) = 0;

    // Why faces are recognised by the fallback embedder (the face model could not be loaded);
    // empty while the model is used.
    virtual QString faceModelFallbackReason() const = 0;

    virtual StatusMenuFallback *statusMenuFallback() const { return nullptr; }

    // Asks first; only a confirmation removes the application and its data.
    Q_INVOKABLE virtual void promptAndUninstall() = 0;

    // False at start, not kept; writing the value it has notifies nobody.
    bool isDebugSectionRevealed() const { return m_isDebugSectionRevealed; }
    void setIsDebugSectionRevealed(bool revealed);

Q_SIGNALS:
    void isDebugSectionRevealedChanged();
    void isOnboardingShownChanged();
    void notchPhaseChanged();
    // The notch overlay returned to closed: a scan, a result or an onboarding flow ended.
    void overlayDidClose();

private:
    bool m_isDebugSectionRevealed = false;
};
