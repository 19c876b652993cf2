#include "AppDelegate.h"

#include "AppWindowSystem.h"
#include "BrimletSettings.h"
#include "OnboardingGate.h"
#include "PasswordUnlockController.h"
#include "ShellOverlay.h"
#include "TrayArea.h"
#include "StatusMenuFallback.h"
#include "SymbolIcon.h"

#include <QAction>
#include <QIcon>
#include <QMenu>
#include <QPointer>

#include <cstdio>

namespace {

QAction *addItem(QMenu &menu, const QString &title, const QString &shortcut, const QString &symbol)
{
    QAction *action = menu.addAction(title);
    if (!shortcut.isEmpty())
        action->setShortcut(QKeySequence(shortcut));
    // The symbol's name stays on the action: it says what the icon shows.
    action->setProperty("symbol", symbol);
    if (!symbol.isEmpty())
        action->setIcon(SymbolIcon::make(symbol, 16));
    return action;
}

} // namespace

AppDelegate::AppDelegate(const Services &services, QObject *parent)
    : QObject(parent)
    , m_services(services)
{
    connect(&m_services.windows, &AppWindowSystem::mainWindowClosing, this, &AppDelegate::windowClosing);
    // A host may start later, and one that runs may end (a panel restarting or crashing).
    connect(&m_services.trayArea, &TrayArea::hostChanged, this, &AppDelegate::lookForTrayHost);
}

AppDelegate::~AppDelegate()
{
    m_services.settings.trayVisibilityChanged = nullptr;
}

QString AppDelegate::sessionUnlockedTitle()
{
    return QStringLiteral("Session Unlocked");
}

QString AppDelegate::sessionLockedTitle()
{
    return QStringLiteral("Session Locked");
}

void AppDelegate::setTaskbarPresence(TaskbarPresence policy)
{
    m_services.windows.setTaskbarPresence(policy);
}

void AppDelegate::onNextTurn(std::function<void()> work)
{
    QMetaObject::invokeMethod(this, std::move(work), Qt::QueuedConnection);
}

void AppDelegate::applicationStarting()
{
    setTaskbarPresence(TaskbarPresence::trayOnly);
}

void AppDelegate::applicationStarted()
{
    if (m_services.startLaunchServices)
        m_services.startLaunchServices();

    QPointer<AppDelegate> self(this);
    m_services.settings.trayVisibilityChanged = [self](bool visible) {
        if (!self)
            return;
        if (visible)
            self->installStatusItemIfNeeded();
        else
            self->removeStatusItem();
        self->lookForTrayHost();
        Q_EMIT self->trayStateChanged();
    };
    // The gates need to know whether a tray host runs; the icon itself comes last.
    lookForTrayHost();

    setTaskbarPresence(TaskbarPresence::trayOnly);

    if (!m_services.settings.hasCompletedOnboarding()) {
        if (m_services.settings.settingsFileWasDamaged() && m_services.hasStoredFace && m_services.hasStoredFace())
            decideSetupByStoredCredentials();
        else
            presentOnboardingGate();
    } else if (!m_services.settings.hasAcknowledgedSecurityNotice())
        presentPostUpdateSecurityNotice();
    else
        gatePassed();
    // The icon once what start-up builds on the main thread (the notch panel, the setup flow) is
    // built: a user who sees it may click it, and its menu answers only once the main loop turns.
    m_services.settings.trayVisibilityChanged(m_services.settings.showsInTray());
}

bool AppDelegate::applicationShouldHandleReopen()
{
    revealSettingsWindow();
    return false;
}

void AppDelegate::gatePassed()
{
    m_services.overlay.enableUtilityHover();
    startUpdaterOnce();
    // Without a tray nothing else would show that Brimlet runs, nor offer its menu; a damaged
    // settings file is said where the settings are.
    if (m_services.settings.hasCompletedOnboarding()
        && (!m_trayHostRuns || !m_services.settings.damagedFileNotice().isEmpty()))
        revealSettingsWindow();
}

void AppDelegate::decideSetupByStoredCredentials()
{
    PasswordUnlockController &poc = m_services.unlockController;
    m_decidingSetup = true;
    // Asks the keyring again; its answer comes later.
    poc.refreshCredentialStatus();
    if (poc.hasStoredPassword() || !m_services.scheduler) {
        finishSetupDecision(poc.hasStoredPassword());
        return;
    }
    m_storedPasswordWatch = connect(&poc, &PasswordUnlockController::hasStoredPasswordChanged, this, [this] {
        if (m_services.unlockController.hasStoredPassword())
            finishSetupDecision(true);
    });
    m_storedPasswordWait = m_services.scheduler->after(storedPasswordWait, [this] { finishSetupDecision(false); });
}

void AppDelegate::finishSetupDecision(bool finished)
{
    if (!m_decidingSetup)
        return;
    m_decidingSetup = false;
    m_storedPasswordWait.cancel();
    disconnect(m_storedPasswordWatch);
    if (!finished) {
        presentOnboardingGate();
        return;
    }
    // A face and the password are stored: this user finished setup (and its security notice); only
    // the settings that said so were lost.
    m_services.settings.setHasCompletedOnboarding(true);
    m_services.settings.setHasAcknowledgedSecurityNotice(true);
    gatePassed();
}

void AppDelegate::lookForTrayHost()
{
    const bool runs = m_services.trayArea.isAvailable();
    if (runs == m_trayHostRuns)
        return;
    m_trayHostRuns = runs;
    if (runs)
        m_trayHostAbsence.cancel();
    else if (m_services.scheduler)
        m_trayHostAbsence = m_services.scheduler->after(trayHostAbsenceLimit, [this] { trayHostStayedAway(); });
    Q_EMIT trayStateChanged();
}

void AppDelegate::trayHostStayedAway()
{
    // Nothing on screen leads back in any more: as at a start without a tray, the settings window
    // offers the menu. While the setup flow shows, it is what leads on.
    if (!m_trayHostRuns && m_statusItem && m_services.settings.hasCompletedOnboarding())
        revealSettingsWindow();
}

void AppDelegate::startUpdaterOnce()
{
    if (m_hasStartedUpdater)
        return;
    m_hasStartedUpdater = true;
    if (m_services.startUpdater)
        m_services.startUpdater();
}

void AppDelegate::installStatusItemIfNeeded()
{
    if (m_statusItem)
        return;
    lookForTrayHost();
    if (!m_trayHostRuns && !m_hasReportedMissingTray) {
        // The icon still appears if a tray starts later.
        m_hasReportedMissingTray = true;
        std::fprintf(stderr, "brimlet: no system tray is running; the status menu is unavailable until one starts\n");
    }
    m_statusItem = m_services.trayArea.addSquareItem();

    m_statusMenu = std::make_unique<QMenu>();
    connect(m_statusMenu.get(), &QMenu::aboutToShow, this, &AppDelegate::updateSessionMenuItem);
    // A menu the tray host draws never hands its keys to us: it shows no key that would do nothing.
    const bool keysWork = !m_services.trayArea.hostShowsMenus();
    const auto keys = [keysWork](const QString &shortcut) { return keysWork ? shortcut : QString(); };
    m_sessionMenuItem = addItem(*m_statusMenu, QString(), QString(), QString());
    connect(m_sessionMenuItem, &QAction::triggered, this, &AppDelegate::toggleSession);
    QAction *island = addItem(*m_statusMenu, StatusMenuFallback::islandTitle(),
                             keys(StatusMenuFallback::islandKeys().toString()), QString());
    island->setIcon(createBrandMenuIcon(16));
    connect(island, &QAction::triggered, this, &AppDelegate::showUtilityIsland);
    QAction *settings = addItem(*m_statusMenu, QStringLiteral("Settings"), keys(QStringLiteral("Ctrl+,")),
                                QStringLiteral("gearshape.fill"));
    connect(settings, &QAction::triggered, this, &AppDelegate::openSettingsWindow);
    m_statusMenu->addSeparator();
    QAction *uninstall = addItem(*m_statusMenu, QStringLiteral("Uninstall Brimlet\u2026"), QString(),
                                 QStringLiteral("trash.fill"));
    connect(uninstall, &QAction::triggered, this, &AppDelegate::confirmUninstall);
    QAction *quit = addItem(*m_statusMenu, StatusMenuFallback::quitTitle(), keys(StatusMenuFallback::quitKeys().toString()),
                            QStringLiteral("xmark.circle.fill"));
    connect(quit, &QAction::triggered, this, [this] {
        if (m_services.quit)
            m_services.quit();
    });

    m_statusItem->setMenu(m_statusMenu.get());
    // A click on the icon that the tray host does not answer with the menu: as a click on the
    // application's icon, it reveals the settings window.
    m_statusItem->onActivated = [this] { applicationShouldHandleReopen(); };
    updateSessionMenuItem();
    // Shown with its image, once its menu is built (its icons take a while on a busy machine).
    m_statusItem->setImage(createBrandMenuIcon(18));
}

void AppDelegate::removeStatusItem()
{
    if (!m_statusItem)
        return;
    m_statusItem.reset();
    m_sessionMenuItem = nullptr;
    m_statusMenu.reset();
}

void AppDelegate::updateSessionMenuItem()
{
    if (!m_sessionMenuItem)
        return;
    const bool unlocked = m_services.unlockController.isSessionUnlocked();
    const QString symbol = unlocked ? QStringLiteral("lock.open.fill") : QStringLiteral("lock.fill");
    m_sessionMenuItem->setText(unlocked ? sessionUnlockedTitle() : sessionLockedTitle());
    if (m_sessionMenuItem->property("symbol").toString() != symbol) {
        m_sessionMenuItem->setProperty("symbol", symbol);
        m_sessionMenuItem->setIcon(SymbolIcon::make(symbol, 16));
    }
}

QIcon AppDelegate::createBrandMenuIcon(int size) const
{
    QIcon icon = m_services.applicationIcon ? m_services.applicationIcon() : QIcon();
    if (icon.isNull())
        icon = SymbolIcon::bundledAppIcon();
    if (!icon.isNull()) {
        const QPixmap pixmap = icon.pixmap(QSize(size, size));
        if (!pixmap.isNull())
            return QIcon(pixmap);
    }
    QIcon star = SymbolIcon::make(QStringLiteral("sparkle"), size);
    return star.isNull() ? QIcon() : star;
}

void AppDelegate::toggleSession()
{
    const BrimletSettings &settings = m_services.settings;
    if (settings.hasCompletedOnboarding() && !settings.hasAcknowledgedSecurityNotice()) {
        presentPostUpdateSecurityNotice();
        return;
    }
    PasswordUnlockController &poc = m_services.unlockController;
    if (poc.isSessionUnlocked()) {
        if (m_services.clearCachedSessionKey)
            m_services.clearCachedSessionKey();
        poc.setIsSessionUnlocked(false);
        return;
    }
    // The outcome shows in the controller's own state, not in the menu.
    poc.unlockSession();
}

void AppDelegate::showUtilityIsland()
{
    m_services.overlay.presentUtilities(true);
}

void AppDelegate::openSettingsWindow()
{
    revealSettingsWindow();
    m_services.windows.raiseAndActivate();
}

void AppDelegate::confirmUninstall()
{
    if (m_services.confirmUninstall)
        m_services.confirmUninstall();
}

void AppDelegate::revealSettingsWindow()
{
    // What start-up shows is still being decided; it shows in a moment.
    if (m_decidingSetup)
        return;
    const BrimletSettings &settings = m_services.settings;
    if (settings.hasCompletedOnboarding() && !settings.hasAcknowledgedSecurityNotice()) {
        presentPostUpdateSecurityNotice();
        m_services.windows.raiseAndActivate();
        return;
    }
    if (!settings.hasCompletedOnboarding()) {
        if (!m_services.overlay.isShowingOnboarding())
            presentOnboardingGate();
        m_services.windows.raiseAndActivate();
        return;
    }
    setTaskbarPresence(TaskbarPresence::withEntry);
    if (openSettingsWindowAction)
        openSettingsWindowAction();
    else
        m_services.windows.raiseMainWindows();
    makeSettingsKeyAndActive();
}

void AppDelegate::makeSettingsKeyAndActive()
{
    m_services.windows.raiseAndActivate();
    onNextTurn([this] {
        orderSettingsFront();
        onNextTurn([this] { orderSettingsFront(); });
    });
}

void AppDelegate::orderSettingsFront()
{
    m_services.windows.raiseAndActivate();
    m_services.windows.raiseFirstMainWindow();
}

void AppDelegate::presentOnboardingGate()
{
    m_services.windows.closeMainWindows();
    setTaskbarPresence(TaskbarPresence::trayOnly);
    if (!m_services.onboarding) {
        // Without an onboarding flow start-up goes on as if the flow had completed.
        gatePassed();
        return;
    }
    QPointer<AppDelegate> self(this);
    m_services.onboarding->startFirstRun(m_services.settings.onboardingResumeStep(), [self] {
        if (!self)
            return;
        self->m_services.overlay.enableUtilityHover();
        self->revealSettingsWindow();
        self->startUpdaterOnce();
    });
}

void AppDelegate::presentPostUpdateSecurityNotice()
{
    m_services.windows.closeMainWindows();
    setTaskbarPresence(TaskbarPresence::trayOnly);
    if (m_services.overlay.isShowingOnboarding())
        return;
    if (!m_services.onboarding) {
        gatePassed();
        return;
    }
    QPointer<AppDelegate> self(this);
    m_services.onboarding->presentPostUpdateNotice([self] {
        if (self)
            self->gatePassed();
    });
}

void AppDelegate::updateUIWillPresent()
{
    setTaskbarPresence(TaskbarPresence::withEntry);
    m_services.windows.raiseAndActivate();
}

void AppDelegate::windowClosing(QObject *window)
{
    if (m_services.isPresentingUpdateUI && m_services.isPresentingUpdateUI())
        return;
    if (m_services.windows.hasVisibleMainWindow(window))
        return;
    setTaskbarPresence(TaskbarPresence::trayOnly);
}
