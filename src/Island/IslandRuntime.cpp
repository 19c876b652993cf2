#include "IslandRuntime.h"

#include "IslandSectionPreferences.h"
#include "FocusAwakeStore.h"

#include <QQmlEngine>

using namespace Qt::StringLiterals;

namespace {
IslandRuntime *sharedRuntime = nullptr;
}

IslandRuntime::IslandRuntime(IslandSectionPreferences &preferences, FocusAwakeStore &utilities, QObject *parent)
    : QObject(parent)
    , m_preferences(preferences)
    , m_utilities(utilities)
{
    connect(&m_preferences, &IslandSectionPreferences::sectionSwitched, this, &IslandRuntime::synchronize);
}

IslandRuntime *IslandRuntime::shared()
{
    return sharedRuntime;
}

void IslandRuntime::setShared(IslandRuntime *runtime)
{
    sharedRuntime = runtime;
}

IslandRuntime *IslandRuntime::create(QQmlEngine *, QJSEngine *)
{
    QQmlEngine::setObjectOwnership(sharedRuntime, QQmlEngine::CppOwnership);
    return sharedRuntime;
}

void IslandRuntime::setStores(const IslandStores &stores)
{
    m_stores = stores;
    Q_EMIT storesChanged();
}

void IslandRuntime::setSelectedSection(const std::optional<QString> &section)
{
    if (m_selectedSection == section)
        return;
    m_selectedSection = section;
    Q_EMIT selectedSectionChanged();
}

void IslandRuntime::setSelectedSectionText(const QString &section)
{
    setSelectedSection(section.isEmpty() ? std::nullopt : std::optional<QString>(section));
}

void IslandRuntime::setShowingGallery(bool showing)
{
    if (m_showingGallery == showing)
        return;
    m_showingGallery = showing;
    Q_EMIT showingGalleryChanged();
}

void IslandRuntime::setPinned(bool pinned)
{
    if (m_pinned == pinned)
        return;
    m_pinned = pinned;
    Q_EMIT pinnedChanged();
}

QStringList IslandRuntime::visibleOwnerList() const
{
    QStringList owners(m_visibleOwners.begin(), m_visibleOwners.end());
    owners.sort();
    return owners;
}

void IslandRuntime::setVisible(bool visible, const QString &owner)
{
    if (visible)
        m_visibleOwners.insert(owner);
    else
        m_visibleOwners.remove(owner);
    Q_EMIT visibleOwnersChanged();
    synchronize();
}

void IslandRuntime::synchronize()
{
    // 1. The stores that run from launch whatever the sections.
    if (m_stores.reminders)
        m_stores.reminders->ensureRunning();
    if (m_stores.salah)
        m_stores.salah->ensureRunning();

    // 2. Each test reads the enabled set afresh: a store's start may switch sections.
    const bool visible = isVisible();
    const auto enabled = [this](const QString &id) { return m_preferences.enabledIDs().contains(id); };

    // 3. The system monitor samples only while a monitor section is shown.
    if (m_stores.systemMonitor) {
        if ((enabled(u"system-monitor"_s) || enabled(u"battery-details"_s) || enabled(u"fan-monitor"_s)) && visible)
            m_stores.systemMonitor->startMonitoring();
        else
            m_stores.systemMonitor->stopMonitoring();
    }
    // 4. So does the network monitor.
    if (m_stores.network) {
        if (enabled(u"network-monitor"_s) && visible)
            m_stores.network->startMonitoring();
        else
            m_stores.network->stopMonitoring();
    }
    // 5, 6. Media and clipboard follow their switches alone: their live activities run unseen.
    if (m_stores.media) {
        if (enabled(u"media-controls"_s))
            m_stores.media->startMonitoring();
        else
            m_stores.media->stopMonitoring();
    }
    if (m_stores.clipboard) {
        if (enabled(u"clipboard-shelf"_s))
            m_stores.clipboard->startMonitoring();
        else
            m_stores.clipboard->stopMonitoring();
    }
    // 7-9. Switching a section off ends what it started; switching it on starts nothing here.
    if (!enabled(u"everyday"_s)) {
        m_utilities.stopFocusTimer();
        m_utilities.setKeepAwake(false);
    }
    if (!enabled(u"break-room"_s) && m_stores.ambientSound)
        m_stores.ambientSound->stop();
    if (!enabled(u"screen-recorder"_s) && m_stores.recorder)
        m_stores.recorder->stopRecording();
    // 10. A switched-off selection returns the island to its main section.
    if (m_selectedSection && !enabled(*m_selectedSection))
        setSelectedSection(std::nullopt);
    // 11. Refreshes that only matter on screen.
    if (visible) {
        if (enabled(u"calendar"_s) && m_stores.calendar)
            m_stores.calendar->refreshCalendar();
        if (enabled(u"weather"_s) && m_stores.weather)
            m_stores.weather->refreshSavedWeather(true);
        if ((enabled(u"audio-control"_s) || enabled(u"devices"_s)) && m_stores.audio)
            m_stores.audio->refresh();
    }
}
