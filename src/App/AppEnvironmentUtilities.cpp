// The utility areas' stores: clipboard shelf, network, quick capture and reminders, ambient sound,
// AI usage, and the hardware monitor's hooks.
#include "AppEnvironment.h"

#include "AITokenIslandSource.h"
#include "AITokenStore.h"
#include "AmbientSoundStore.h"
#include "FanModeControl.h"
#include "BrimletSettings.h"
#include "ApplicationRegistry.h"
#include "ClipboardShelfStore.h"
#include "DefaultsStore.h"
#include "FileChooser.h"
#include "FileRevealer.h"
#include "FrontmostApplicationSource.h"
#include "InstalledAIDetector.h"
#include "IslandReminderStore.h"
#include "IslandSectionPreferences.h"
#include "IslandStores.h"
#include "LocalFileInspector.h"
#include "LockStateSource.h"
#include "NetworkInterfaceSource.h"
#include "NetworkMonitorStore.h"
#include "NetworkPathMonitor.h"
#include "DesktopClipboard.h"
#include "PulseAudioPlayer.h"
#include "QuickCaptureStore.h"
#include "ReminderSource.h"
#include "RunningProcessList.h"
#include "Scheduler.h"
#include "SystemMonitorStore.h"

#include <QTimeZone>

void AppEnvironment::wireHardwareMonitor()
{
    // New fan speeds show at once after a fan command; the system monitor is made on first use.
    FanModeControl::shared()->fansDidChange = [] { SystemMonitorStore::shared()->refresh(); };
}

DefaultsStore &AppEnvironment::listFile(const QString &fileName)
{
    // Large lists live apart from the settings, so that a change of a setting never rewrites them.
    DefaultsStore &file = *DefaultsStore::besideShared(fileName);
    file.useScheduler(Scheduler::shared());
    BrimletSettings::shared()->watchSaves(file);
    return file;
}

void AppEnvironment::makeToolStores()
{
    Scheduler &scheduler = Scheduler::shared();
    IslandSectionPreferences *sections = m_islandPreferences.get();

    // The clipboard shelf follows its island section; the island runtime starts and stops the
    // network monitor.
    m_clipboardShelf = std::make_unique<ClipboardShelfStore>(ClipboardShelfStore::Services{
        *DefaultsStore::shared(), DesktopClipboard::shared(), scheduler, FileChooser::shared(), FileRevealer::shared(),
        [sections] { return sections->isEnabled(QStringLiteral("clipboard-shelf")); },
        &listFile(QStringLiteral("clipboard-history.json"))});
    ClipboardShelfStore::setShared(m_clipboardShelf.get());
    m_networkMonitor = std::make_unique<NetworkMonitorStore>(NetworkMonitorStore::Services{
        scheduler, NetworkPathMonitor::shared(), NetworkInterfaceSource::shared(), NetworkHttpClient::shared()});
    NetworkMonitorStore::setShared(m_networkMonitor.get());
}

void AppEnvironment::makeCaptureStores()
{
    // The island runtime starts the reminder store on its first synchronisation and stops the
    // ambient sound while the break room is switched off; Shortcuts has no counterpart here.
    m_reminderSource.reset(ReminderSource::createForSystem());
    m_islandReminders = std::make_unique<IslandReminderStore>(IslandReminderStore::Services{
        SystemClock::shared(), Scheduler::shared(), *DefaultsStore::shared(), LockStateSource::shared()});
    IslandReminderStore::setShared(m_islandReminders.get());
    m_quickCapture = std::make_unique<QuickCaptureStore>(QuickCaptureStore::Services{
        SystemClock::shared(), Scheduler::shared(), *DefaultsStore::shared(), *m_reminderSource, *m_islandReminders,
        &QuickCaptureStore::openWithoutShortcutsApp, false});
    QuickCaptureStore::setShared(m_quickCapture.get());
    // Its own PulseAudio connection: the sound plays on after the sound server restarts.
    m_ambientAudio = std::make_unique<PulseAudioPlayer>(Scheduler::shared());
    m_ambientSound = std::make_unique<AmbientSoundStore>(*m_ambientAudio, AmbientSoundStore::systemRandom());
    AmbientSoundStore::setShared(m_ambientSound.get());
    IslandStores stores = m_islandRuntime->stores();
    stores.reminders = m_islandReminders.get();
    stores.capture = m_quickCapture.get();
    stores.ambientSound = m_ambientSound.get();
    m_islandRuntime->setStores(stores);
}

void AppEnvironment::makeAIUsageStores()
{
    m_aiDetector = std::make_unique<InstalledAIDetector>(InstalledAIDetector::Services{
        LocalFileInspector::shared(), ApplicationRegistry::shared(), *RunningProcessList::shared(),
        &FrontmostApplicationSource::shared()});
    InstalledAIDetector::setShared(m_aiDetector.get());
    InstalledAIDetector *detector = m_aiDetector.get();
    m_aiTokens = std::make_unique<AITokenStore>(AITokenStore::Services{
        *DefaultsStore::shared(), SystemClock::shared(), QTimeZone::systemTimeZone(), [detector](const QString &id) {
            const auto app = detector->app(id);
            return app && app->isInstalled;
        },
        &listFile(QStringLiteral("ai-usage-log.json"))});
    AITokenStore::setShared(m_aiTokens.get());
    // The island's tile reads the store; the other areas' stores stay as they were registered.
    m_aiTokensForIsland = std::make_unique<AITokenIslandSource>(*m_aiTokens);
    IslandStores stores = m_islandRuntime->stores();
    stores.aiTokens = m_aiTokensForIsland.get();
    m_islandRuntime->setStores(stores);
}
