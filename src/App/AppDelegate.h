#pragma once

#include "TaskbarPresence.h"
#include "Scheduler.h"

#include <QObject>
#include <QString>

#include <functional>
#include <memory>

class AppWindowSystem;
class BrimletSettings;
class OnboardingGate;
class PasswordUnlockController;
class QAction;
class QIcon;
class QMenu;
class ShellOverlay;
class TrayArea;
class TrayItem;

// The application's delegate: the launch steps and their two gates (first-run flow, post-update
// notice), the status item with its menu, the settings window's activation and the activation
// policy. Everything runs on the main thread.
class AppDelegate : public QObject {
    Q_OBJECT
public:
    struct Services {
        BrimletSettings &settings;
        PasswordUnlockController &unlockController;
        ShellOverlay &overlay;
        AppWindowSystem &windows;
        TrayArea &trayArea;
        // Absent while the program has no onboarding flow: the gates then pass at once.
        OnboardingGate *onboarding = nullptr;
        // The long-lived stores that run from launch, in their order.
        std::function<void()> startLaunchServices;
        std::function<void()> startUpdater;
        std::function<bool()> isPresentingUpdateUI;
        // Drops the cached session key.
        std::function<void()> clearCachedSessionKey;
        std::function<void()> confirmUninstall;
        // The standard terminate action.
        std::function<void()> quit;
        // The brand image; a null icon falls back to the star symbol.
        std::function<QIcon()> applicationIcon;
        // Whether an enrolled face is stored (the face profile); with the stored password it tells
        // that setup was finished when the settings that said so were lost.
        std::function<bool()> hasStoredFace;
        // Times the waits below; without it a tray host that ended is not stood in for, and the
        // keyring's answer is not waited for.
        Scheduler *scheduler = nullptr;
    };

    // How long the keyring may take to say whether a password is stored, where that decides whether
    // setup shows (settings lost with a damaged or unreadable file), before setup shows.
    static constexpr Duration storedPasswordWait = std::chrono::seconds(6);
    // How long a tray host that ended may stay away (a panel restarting) before the settings
    // window stands in for the icon, as at a start without a tray.
    static constexpr Duration trayHostAbsenceLimit = std::chrono::seconds(6);

    explicit AppDelegate(const Services &services, QObject *parent = nullptr);
    ~AppDelegate() override;

    void applicationStarting();
    void applicationStarted();
    // Reopening the running application (a second start) reveals the settings window.
    bool applicationShouldHandleReopen();

    // Status-menu actions.
    void toggleSession();
    void showUtilityIsland();
    void openSettingsWindow();
    void confirmUninstall();

    void revealSettingsWindow();
    // The update framework is about to show its own window or alert.
    void updateUIWillPresent();

    // Opens the settings window; set by the settings window's scene.
    std::function<void()> openSettingsWindowAction;

    bool hasStatusItem() const { return m_statusItem != nullptr; }
    // A tray host runs (as the tray area last announced), and it shows the item with its menu.
    bool trayHostRuns() const { return m_trayHostRuns; }
    bool showsStatusMenuInTray() const { return m_trayHostRuns && m_statusItem; }
    QMenu *statusMenu() const { return m_statusMenu.get(); }
    QAction *sessionMenuItem() const { return m_sessionMenuItem; }
    QIcon createBrandMenuIcon(int size) const;

    // Session item texts and symbols.
    static QString sessionUnlockedTitle();
    static QString sessionLockedTitle();

Q_SIGNALS:
    // The tray host came or went, or the item was switched on or off.
    void trayStateChanged();

private:
    void installStatusItemIfNeeded();
    void removeStatusItem();
    void updateSessionMenuItem();
    void presentOnboardingGate();
    // The settings were lost with a damaged or unreadable file, a face is stored: the stored
    // password decides whether this user finished setup.
    void decideSetupByStoredCredentials();
    void finishSetupDecision(bool finished);
    void presentPostUpdateSecurityNotice();
    void makeSettingsKeyAndActive();
    void orderSettingsFront();
    void startUpdaterOnce();
    void gatePassed();
    void windowClosing(QObject *window);
    // Reads whether a tray host runs, at launch and whenever the tray area announces a change.
    void lookForTrayHost();
    void trayHostStayedAway();
    void setTaskbarPresence(TaskbarPresence policy);
    // Runs on the next turn of the event loop while this delegate exists.
    void onNextTurn(std::function<void()> work);

    Services m_services;
    std::unique_ptr<TrayItem> m_statusItem;
    std::unique_ptr<QMenu> m_statusMenu;
    QAction *m_sessionMenuItem = nullptr;
    bool m_hasStartedUpdater = false;
    bool m_hasReportedMissingTray = false;
    bool m_trayHostRuns = false;
    ScheduledTask m_trayHostAbsence;
    bool m_decidingSetup = false;
    ScheduledTask m_storedPasswordWait;
    QMetaObject::Connection m_storedPasswordWatch;
};
