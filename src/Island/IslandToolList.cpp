#include "IslandToolList.h"

#include "IslandHomeModel.h"
#include "IslandRuntime.h"
#include "IslandSectionDefinition.h"
#include "IslandSectionPreferences.h"
#include "FocusAwakeStore.h"

#include <QTextBoundaryFinder>

#include <unicode/datefmt.h>
#include <unicode/locid.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

const QString separator = u" \u00B7 "_s;
const QString noAddress = u"\u2014"_s;
constexpr int noteSummaryLength = 48;

// The first `count` user-perceived characters, so a letter with its marks or an emoji stays whole.
QString firstCharacters(const QString &text, int count)
{
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    int taken = 0;
    qsizetype end = 0;
    while (taken < count) {
        const qsizetype next = finder.toNextBoundary();
        if (next < 0)
            break;
        end = next;
        ++taken;
    }
    return text.left(end);
}

} // namespace

IslandToolList::IslandToolList(QObject *parent)
    : IslandToolList(IslandRuntime::shared(), parent)
{
}

IslandToolList::IslandToolList(IslandRuntime *runtime, QObject *parent)
    : UtilityWidgetRows(parent)
    , m_locale(QLocale::system())
{
    setRuntime(runtime);
}

void IslandToolList::setRuntime(IslandRuntime *runtime)
{
    if (m_runtime == runtime)
        return;
    m_runtime = runtime;
    reconnect();
    Q_EMIT runtimeChanged();
}

void IslandToolList::setLocale(const QLocale &locale)
{
    m_locale = locale;
    refresh();
}

void IslandToolList::reconnect()
{
    m_connections.disconnectAll();
    if (m_runtime) {
        const auto refreshing = [this] { refresh(); };
        m_runtime->stores().connectReadings(m_connections, this, refreshing);
        m_connections.connectEach(m_runtime.data(), {&IslandRuntime::storesChanged}, this, &IslandToolList::reconnect);
        m_connections.connectEach(m_runtime.data(), {&IslandRuntime::selectedSectionChanged}, this, refreshing);
        m_connections.add(connect(m_runtime, &QObject::destroyed, this, [this] { reconnect(); }));
        m_connections.connectEach(m_runtime->preferences(),
                                  {&IslandSectionPreferences::enabledIDsChanged,
                                   &IslandSectionPreferences::sectionOrderChanged},
                                  this, refreshing);
        m_connections.connectEach(m_runtime->utilities(),
                                  {&FocusAwakeStore::keepAwakeChanged, &FocusAwakeStore::isTimerRunningChanged,
                                   &FocusAwakeStore::remainingSecondsChanged},
                                  this, refreshing);
    }
    refresh();
}

void IslandToolList::refresh()
{
    const std::optional<UtilityWidget> selected = selectedWidget();
    bool changed = selected != m_selected;
    m_selected = selected;
    if (replace(widgets()))
        changed = true;
    if (changed)
        Q_EMIT widgetsChanged();
}

QList<UtilityWidget> IslandToolList::allTiles() const
{
    QList<UtilityWidget> tiles;
    for (const IslandSectionDefinition &section : IslandSectionDefinition::catalogue())
        tiles.append({section.id, section.title, section.icon, summary(section.id)});
    return tiles;
}

QList<UtilityWidget> IslandToolList::widgets() const
{
    if (!m_runtime)
        return {};
    const IslandSectionPreferences &preferences = *m_runtime->preferences();
    const QList<UtilityWidget> tiles = allTiles();
    QList<UtilityWidget> result;
    for (const QString &id : preferences.sectionOrder()) {
        if (!preferences.enabledIDs().contains(id))
            continue;
        for (const UtilityWidget &tile : tiles) {
            if (tile.section == id) {
                result.append(tile);
                break;
            }
        }
    }
    return result;
}

std::optional<UtilityWidget> IslandToolList::selectedWidget() const
{
    if (!m_runtime || !m_runtime->selectedSection())
        return std::nullopt;
    for (const UtilityWidget &tile : widgets())
        if (tile.section == *m_runtime->selectedSection())
            return tile;
    return std::nullopt;
}

QVariantMap IslandToolList::widget(const QString &section) const
{
    for (const UtilityWidget &tile : widgetRows())
        if (tile.section == section)
            return tile.toVariantMap();
    return {};
}

QVariant IslandToolList::selectedWidgetForViews() const
{
    return m_selected ? QVariant(m_selected->toVariantMap()) : QVariant::fromValue(nullptr);
}

QString IslandToolList::formattedEventStart(const QDateTime &start) const
{
    UErrorCode status = U_ZERO_ERROR;
    const icu::Locale locale(m_locale.name().toUtf8().constData());
    std::unique_ptr<icu::DateFormat> format(
        icu::DateFormat::createDateTimeInstance(icu::DateFormat::kMedium, icu::DateFormat::kShort, locale));
    if (!format)
        return m_locale.toString(start, QLocale::ShortFormat);
    icu::UnicodeString text;
    format->format(UDate(start.toMSecsSinceEpoch()), text, status);
    if (U_FAILURE(status))
        return m_locale.toString(start, QLocale::ShortFormat);
    return QString(reinterpret_cast<const QChar *>(text.getBuffer()), text.length());
}

QString IslandToolList::summary(const QString &section) const
{
    const IslandStores &stores = m_runtime->stores();
    const FocusAwakeStore &utilities = *m_runtime->utilities();
    const IslandSectionDefinition *definition = IslandSectionDefinition::find(section);
    // A store that is not connected has no live summary: the section's description stands in.
    const QString description = definition ? definition->subtitle : QString();

    if (section == u"daily-tools")
        return u"Calculator, units and text cleanup"_s;
    if (section == u"developer-tools")
        return u"JSON, encoding, UUIDs and timestamps"_s;
    if (section == u"break-room") {
        if (!stores.ambientSound)
            return u"Puzzle and ambient sounds"_s;
        return stores.ambientSound->isPlaying() ? u"Ambient sounds playing"_s : u"Puzzle and ambient sounds"_s;
    }
    if (section == u"devices")
        return u"Connected audio outputs"_s;
    if (section == u"everyday") {
        if (utilities.keepAwake())
            return u"Computer is being kept awake"_s;
        if (utilities.isTimerRunning())
            return utilities.timerText();
        return u"Start a focus session"_s;
    }
    if (section == u"system-monitor") {
        if (!stores.systemMonitor)
            return description;
        return u"CPU "_s + QString::number(stores.systemMonitor->cpuPercent()) + u"%"_s + separator + u"Memory "_s
               + QString::number(stores.systemMonitor->memoryPercent()) + u"%"_s;
    }
    if (section == u"battery-details") {
        if (!stores.systemMonitor)
            return description;
        const auto percent = stores.systemMonitor->batteryPercent();
        const QString level = percent ? QString::number(*percent) + u"%"_s : u"Unavailable"_s;
        return level + separator + stores.systemMonitor->batteryHealth();
    }
    if (section == u"fan-monitor")
        return stores.systemMonitor ? stores.systemMonitor->fanSummary() : description;
    if (section == u"media-controls") {
        if (!stores.media)
            return description;
        const QString title = stores.media->trackTitle();
        if (!title.isEmpty())
            return title + separator + stores.media->artist();
        return stores.media->statusMessage();
    }
    if (section == u"clipboard-shelf") {
        if (!stores.clipboard)
            return description;
        return QString::number(stores.clipboard->clipboardItemCount()) + u" clips"_s + separator
               + QString::number(stores.clipboard->fileCount()) + u" files"_s;
    }
    if (section == u"calendar") {
        if (!stores.calendar)
            return description;
        if (const auto event = stores.calendar->firstEvent())
            return event->title + separator + formattedEventStart(event->start);
        return u"No upcoming event"_s;
    }
    if (section == u"weather") {
        if (!stores.weather)
            return description;
        if (!stores.weather->weatherLocation().isEmpty())
            return stores.weather->temperature() + separator + stores.weather->condition();
        return u"Search a city to add weather"_s;
    }
    if (section == u"quick-notes") {
        if (!stores.capture)
            return description;
        const QString note = stores.capture->note().trimmed();
        return note.isEmpty() ? u"Tap to capture a note"_s : firstCharacters(note, noteSummaryLength);
    }
    if (section == u"reminders")
        return stores.capture ? stores.capture->reminderMessage() : description;
    if (section == u"shortcuts")
        return stores.capture ? stores.capture->shortcutMessage() : description;
    if (section == u"network-monitor") {
        if (!stores.network)
            return description;
        const QString address = stores.network->localIPAddress();
        if (address != noAddress)
            return address + u" \u00B7 \u2193 "_s + stores.network->downloadSpeedText();
        return u"\u2193 "_s + stores.network->downloadSpeedText() + u" \u00B7 \u2191 "_s
               + stores.network->uploadSpeedText();
    }
    if (section == u"screenshot")
        return u"Capture area, window, or screen"_s;
    if (section == u"screen-recorder") {
        if (!stores.recorder)
            return description;
        return stores.recorder->isRecording() ? u"Recording screen"_s : stores.recorder->message();
    }
    if (section == u"audio-control") {
        if (!stores.audio)
            return description;
        return u"Output volume"_s + separator + IslandHomeModel::percentText(stores.audio->volume());
    }
    if (section == u"color-picker")
        return u"Choose and copy a color"_s;
    if (section == u"call-detection") {
        if (stores.call && stores.call->isCallActive())
            return stores.call->callerName() + separator + stores.call->callerNumber();
        return u"Calls & Meetings"_s;
    }
    if (section == u"salah-reminder")
        return stores.salah ? stores.salah->restingSummary() : description;
    if (section == u"brightness-control") {
        if (!stores.brightness)
            return description;
        return u"Display "_s + IslandHomeModel::percentText(stores.brightness->displayBrightness()) + separator + u"Keyboard "_s
               + IslandHomeModel::percentText(stores.brightness->keyboardBrightness());
    }
    if (section == u"ai-token-tracker")
        return stores.aiTokens ? stores.aiTokens->summaryText() : description;
    return description;
}

void IslandToolList::setPickedColor(const QColor &color)
{
    if (m_pickedColor == color)
        return;
    m_pickedColor = color;
    Q_EMIT pickedColorChanged();
}

QString IslandToolList::hexText(const QColor &color)
{
    if (!color.isValid())
        return fallbackColorHex;
    const QColor rgb = color.toRgb();
    if (!rgb.isValid())
        return fallbackColorHex;
    const auto component = [](float value) { return int(std::clamp(double(value), 0.0, 1.0) * 255.0); };
    return QString::asprintf("#%02X%02X%02X", component(rgb.redF()), component(rgb.greenF()), component(rgb.blueF()));
}
