#include "UtilitiesPageModel.h"

#include "IslandRuntime.h"
#include "FocusAwakeStore.h"
#include "NotchOverlayController.h"
#include "NotificationGlowManager.h"
#include "NotchOverlayViewModel.h"
#include "QtScreenCatalog.h"

#include <algorithm>

#include <QVariantMap>

using namespace Qt::StringLiterals;

UtilitiesPageModel::UtilitiesPageModel(QObject *parent)
    : QObject(parent)
    , m_runtime(IslandRuntime::shared())
    , m_utilities(FocusAwakeStore::shared())
    , m_glow(NotificationGlowManager::shared())
{
}

UtilitiesPageModel::~UtilitiesPageModel()
{
    // A page torn down while on screen never saw itself hidden.
    if (m_shown)
        registerOwner(false);
}

void UtilitiesPageModel::setRuntime(IslandRuntime *runtime)
{
    if (m_runtime == runtime)
        return;
    if (m_shown)
        registerOwner(false);
    m_runtime = runtime;
    if (m_shown)
        registerOwner(true);
    Q_EMIT runtimeChanged();
}

void UtilitiesPageModel::setUtilities(FocusAwakeStore *utilities)
{
    if (m_utilities == utilities)
        return;
    m_utilities = utilities;
    Q_EMIT utilitiesChanged();
}

void UtilitiesPageModel::setShown(bool shown)
{
    if (m_shown == shown)
        return;
    m_shown = shown;
    registerOwner(shown);
    Q_EMIT shownChanged();
}

void UtilitiesPageModel::registerOwner(bool visible)
{
    if (m_runtime)
        m_runtime->setVisible(visible, owner);
}

void UtilitiesPageModel::setSelectedMinutes(int minutes)
{
    if (m_selectedMinutes == minutes)
        return;
    m_selectedMinutes = minutes;
    Q_EMIT selectedMinutesChanged();
}

QString UtilitiesPageModel::focusTimerText(bool running, bool paused, const QString &countdown, int selectedMinutes)
{
    return running || paused ? countdown : QString::asprintf("%02d:00", selectedMinutes);
}

void UtilitiesPageModel::openIsland()
{
    // The overlay itself refuses while locked, armed or busy; the page shows nothing either way.
    if (NotchOverlayController *overlay = NotchOverlayController::shared())
        overlay->presentUtilities(true);
}

void UtilitiesPageModel::testRunningLight()
{
    if (m_glow)
        m_glow->triggerGlow(QColor(50, 173, 230), 5);
}

void UtilitiesPageModel::pressRecordButton(ScreenRecorderStore *recorder)
{
    if (!recorder || recorder->isTransitioning())
        return;
    if (recorder->isRecording())
        recorder->stopRecording();
    else
        recorder->startRecording();
}

void UtilitiesPageModel::startOrStopFocusTimer()
{
    if (!m_utilities)
        return;
    if (m_utilities->isTimerRunning())
        m_utilities->stopFocusTimer();
    else
        m_utilities->startFocusTimer(m_selectedMinutes);
}

const QList<UtilitiesPageModel::Group> &UtilitiesPageModel::groups()
{
    static const QList<Group> table{
        {u"resting-island"_s, u"Compressed Notch Island"_s,
         u"Configure whether the island stays visible at rest, and customize its resting indicators."_s},
        {u"main-section-tools"_s, u"Main Section Quick Tools"_s,
         u"Choose and arrange the quick-action tools that appear directly on the Main Island screen below Volume and Brightness."_s},
        {u"island-sections"_s, u"Island sections"_s,
         u"Choose which tools appear in the island, then open them from its section picker. Star any tool to show it on the Main Section."_s},
        {u"everyday"_s, u"Everyday tools"_s, {}},
        {u"system-monitor"_s, u"System Monitor"_s, {}},
        {u"battery-details"_s, u"Battery Details"_s, {}},
        {u"fan-monitor"_s, u"Hardware & Fans"_s, {}},
        {u"media-controls"_s, u"Media Controls"_s, {}},
        {u"clipboard-shelf"_s, u"Clipboard & File Shelf"_s, {}},
        {u"calendar"_s, u"Calendar"_s, {}},
        {u"weather"_s, u"Weather"_s, {}},
        {u"quick-notes"_s, u"Quick Notes"_s, {}},
        {u"reminders"_s, u"Reminders & Quick Capture"_s, {}},
        {u"shortcuts"_s, u"Shortcuts Launcher"_s, {}},
        {u"network-monitor"_s, u"Network Monitor"_s, {}},
        {u"screen-recorder"_s, u"Screen Recorder"_s, {}},
        {u"audio-control"_s, u"Audio Control"_s, {}},
        {u"call-detection"_s, u"Calls & Meetings"_s,
         u"Detect active microphone streams and VoIP calls (Zoom, Teams, Meet, WhatsApp). Hovering the notch during a call expands the call HUD for quick mute and disconnect."_s},
        {u"brightness-control"_s, u"Brightness & Keyboard Backlight"_s,
         u"Adjust display brightness and keyboard illumination levels with quick presets."_s},
        {u"ai-token-tracker"_s, u"AI Token Consumption"_s,
         u"Auto-detects installed AI subscriptions (Antigravity IDE, ChatGPT, Cursor), tracks token usage, and monitors monthly API budget."_s},
    };
    return table;
}

QVariantList UtilitiesPageModel::groupsForViews()
{
    QVariantList rows;
    for (const Group &group : groups())
        rows.append(QVariantMap{{u"id"_s, group.id}, {u"title"_s, group.title}, {u"caption"_s, group.caption}});
    return rows;
}

QString UtilitiesPageModel::closingTitle()
{
    return u"About these tools"_s;
}

QString UtilitiesPageModel::closingNote()
{
    return u"Notes and system metrics stay on this computer. Reminders go to the desktop's calendar service and media "
           "controls to players that publish their playback. Clipboard history is opt-in. Weather requests send the city you search to Open-Meteo. "
           "Where the location service gives no position, weather and prayer times are placed from your public address by ipapi.co; "
           "a located position is named by OpenStreetMap's Nominatim, and the network panel asks ipify for your public address."_s;
}

BadgeGradients::Name UtilitiesPageModel::gradientNameForSection(const QString &sectionID)
{
    using N = BadgeGradients::Name;
    static const QList<std::pair<QString, N>> table{
        {u"battery-details"_s, N::green},     {u"system-monitor"_s, N::blue},      {u"fan-monitor"_s, N::teal},
        {u"media-controls"_s, N::pink},       {u"calendar"_s, N::red},             {u"weather"_s, N::blue},
        {u"reminders"_s, N::orange},          {u"quick-notes"_s, N::yellow},       {u"shortcuts"_s, N::purple},
        {u"network-monitor"_s, N::cyan},      {u"screenshot"_s, N::red},           {u"screen-recorder"_s, N::red},
        {u"audio-control"_s, N::pink},        {u"color-picker"_s, N::amber},       {u"call-detection"_s, N::emerald},
        {u"salah-reminder"_s, N::indigo},     {u"brightness-control"_s, N::amber}, {u"ai-token-tracker"_s, N::purple},
        {u"everyday"_s, N::orange},           {u"developer-tools"_s, N::slate},    {u"clipboard-shelf"_s, N::blue},
        {u"break-room"_s, N::pink},           {u"devices"_s, N::slate},            {u"daily-tools"_s, N::blue},
    };
    for (const auto &[id, name] : table) {
        if (id == sectionID)
            return name;
    }
    return N::blue;
}

QVariantList UtilitiesPageModel::gradientForSection(const QString &sectionID)
{
    return BadgeGradients::toVariantList(BadgeGradients::colors(gradientNameForSection(sectionID)));
}

QString UtilitiesPageModel::notchWeatherSubtitle(bool notchWeatherEnabled, const QString &statusLine)
{
    if (!notchWeatherEnabled)
        return u"Animated conditions from your location, drawn on the notch edge."_s;
    if (!statusLine.isEmpty())
        return statusLine;
    return u"Finding the weather at your location\u2026"_s;
}

bool UtilitiesPageModel::anyScreenHasCameraHousing()
{
    if (const NotchOverlayController *overlay = NotchOverlayController::shared())
        return overlay->isPhysicalNotch();
    const QList<ScreenInfo> screens = QtScreenCatalog::shared()->screens();
    return std::any_of(screens.cbegin(), screens.cend(), [](const ScreenInfo &screen) { return screen.safeAreaTopInset > 0; });
}

QString UtilitiesPageModel::noCameraHousingNote()
{
    return u"This screen has no camera notch, so at rest the notch waits above the screen's edge: the compressed "
           "island beside it shows only while Weather around the notch is on."_s;
}

bool UtilitiesPageModel::restingIslandShowsAtRest(bool notchWeatherEnabled) const
{
    return NotchOverlayViewModel::restingIslandShowsAtRest(m_hasCameraHousing, notchWeatherEnabled);
}

QStringList UtilitiesPageModel::restingIslandRows(bool showRestingIsland, bool showsAtRest)
{
    QStringList rows;
    if (!showsAtRest)
        rows << u"noCameraHousing"_s;
    else
        rows << u"showRestingIsland"_s;
    if (showsAtRest && showRestingIsland)
        rows << u"battery"_s << u"clock"_s << u"salahNotch"_s << u"salahQaza"_s;
    rows << u"notificationLight"_s << u"continuousGlow"_s << u"notchWeather"_s;
    return rows;
}
