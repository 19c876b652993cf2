#include "RestingIslandModel.h"

#include "DesktopClockFormat.h"
#include "IslandNowPlayingSource.h"
#include "IslandRestingContent.h"
#include "IslandRuntime.h"
#include "FocusAwakeStore.h"

#include <QLocale>
#include <QTimeZone>

#include <unicode/locid.h>
#include <unicode/smpdtfmt.h>
#include <unicode/timezone.h>
#include <unicode/unistr.h>

#include <chrono>
#include <memory>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

const QColor RestingIslandModel::callGreen = QColor::fromRgbF(0.2f, 0.9f, 0.5f);
const QColor RestingIslandModel::chargeGreen = QColor::fromRgbF(0.2f, 0.9f, 0.45f);
const QColor RestingIslandModel::prayerGreen = QColor::fromRgbF(0.2f, 0.85f, 0.55f);

namespace {
const QColor orange(255, 159, 10);
const QColor red(255, 69, 58);
const QColor white85 = QColor::fromRgbF(1, 1, 1, 0.85f);
const QColor white90 = QColor::fromRgbF(1, 1, 1, 0.9f);

// ICU patterns, so "h" is the 12-hour hour and "a" the day period in every locale.
QString formatWithPattern(const char *pattern, const QDateTime &time)
{
    UErrorCode status = U_ZERO_ERROR;
    const icu::Locale locale(QLocale().name().toUtf8().constData());
    icu::SimpleDateFormat format(icu::UnicodeString::fromUTF8(pattern), locale, status);
    if (U_FAILURE(status))
        return {};
    const QByteArray zone = time.timeZone().id();
    if (!zone.isEmpty())
        format.adoptTimeZone(icu::TimeZone::createTimeZone(icu::UnicodeString::fromUTF8(zone.constData())));
    icu::UnicodeString text;
    format.format(UDate(time.toMSecsSinceEpoch()), text);
    return QString(reinterpret_cast<const QChar *>(text.getBuffer()), text.length());
}

// The wall clock, not the scheduler's instant: that one counts from boot, not from the epoch.
QDateTime localNow(const Scheduler &scheduler)
{
    return scheduler.clock().wallNow().toTimeZone(QTimeZone::systemTimeZone());
}
} // namespace

RestingIslandModel::RestingIslandModel(QObject *parent)
    : RestingIslandModel(IslandRuntime::shared(), FocusAwakeStore::shared(), Scheduler::shared(), parent)
{
}

RestingIslandModel::RestingIslandModel(IslandRuntime *runtime, FocusAwakeStore *utilities, Scheduler &scheduler,
                                       QObject *parent)
    : QObject(parent)
    , m_runtime(runtime)
    , m_utilities(utilities)
    , m_scheduler(scheduler)
    , m_now(localNow(scheduler))
    , m_twentyFourHours(DesktopClockFormat::desktopHours() == DesktopClockFormat::Hours::twentyFour)
{
    reconnect();
    if (m_runtime)
        connect(m_runtime, &IslandRuntime::storesChanged, this, [this] {
            reconnect();
            Q_EMIT changed();
        });
    readBattery();
    m_batteryTask = m_scheduler.every(10s, [this] { readBattery(); });
    m_clockTask = m_scheduler.every(15s, [this] { tickClock(); });
}

void RestingIslandModel::reconnect()
{
    m_connections.disconnectAll();
    const auto emitChanged = [this] { Q_EMIT changed(); };
    if (m_runtime) {
        m_runtime->stores().connectReadings(m_connections, this, emitChanged);
        m_connections.connectEach(m_runtime->preferences(), {&IslandSectionPreferences::enabledIDsChanged}, this,
                                  emitChanged);
    }
    m_connections.connectEach(m_utilities.data(),
                              {&FocusAwakeStore::isTimerRunningChanged, &FocusAwakeStore::remainingSecondsChanged},
                              this, emitChanged);
    m_connections.connectEach(IslandNowPlayingSource::shared(), {&IslandNowPlayingSource::changed}, this, emitChanged);
}

void RestingIslandModel::readBattery()
{
    if (m_runtime && m_runtime->stores().systemMonitor)
        m_runtime->stores().systemMonitor->readBattery();
}

void RestingIslandModel::tickClock()
{
    m_now = localNow(m_scheduler);
    m_twentyFourHours = DesktopClockFormat::desktopHours() == DesktopClockFormat::Hours::twentyFour;
    Q_EMIT clockChanged();
}

// Conditions

bool RestingIslandModel::callShown() const
{
    const IslandCallSource *call = m_runtime ? m_runtime->stores().call.data() : nullptr;
    return call && call->isEnabled() && call->isCallActive();
}

bool RestingIslandModel::playing() const
{
    if (!m_runtime || !m_runtime->preferences()->isEnabled(u"media-controls"_s))
        return false;
    const IslandMediaSource *media = m_runtime->stores().media;
    return media && media->isEnabled() && media->isPlaying();
}

bool RestingIslandModel::timing() const
{
    return m_runtime && m_utilities && m_runtime->preferences()->isEnabled(u"everyday"_s) && m_utilities->isTimerRunning();
}

bool RestingIslandModel::reminderDue() const
{
    const IslandReminderSource *reminders = m_runtime ? m_runtime->stores().reminders.data() : nullptr;
    return reminders && reminders->hasDueReminder();
}

bool RestingIslandModel::recording() const
{
    const IslandRecorderSource *recorder = m_runtime ? m_runtime->stores().recorder.data() : nullptr;
    return recorder && recorder->isRecording();
}

bool RestingIslandModel::turbo() const
{
    const IslandSystemMonitorSource *monitor = m_runtime ? m_runtime->stores().systemMonitor.data() : nullptr;
    return monitor && monitor->isFanTurbo();
}

bool RestingIslandModel::charging() const
{
    const IslandSystemMonitorSource *monitor = m_runtime ? m_runtime->stores().systemMonitor.data() : nullptr;
    return monitor && (monitor->isChargerConnected() || monitor->batteryIsCharging());
}

std::optional<int> RestingIslandModel::batteryPercent() const
{
    const IslandSystemMonitorSource *monitor = m_runtime ? m_runtime->stores().systemMonitor.data() : nullptr;
    return monitor ? monitor->batteryPercent() : std::nullopt;
}

// Left wing

QString RestingIslandModel::leftSymbol() const
{
    if (callShown()) {
        const IslandCallSource *call = m_runtime->stores().call;
        return call->isMicrophoneMuted() ? u"mic.slash.fill"_s : call->activeAppIcon();
    }
    if (reminderDue())
        return u"bell.badge.fill"_s;
    if (recording())
        return u"record.circle.fill"_s;
    if (turbo())
        return u"bolt.fill"_s;
    if (timing())
        return u"timer"_s;
    if (playing() && artworkSource().isEmpty())
        return u"music.note"_s;
    return {};
}

QColor RestingIslandModel::leftColor() const
{
    if (callShown())
        return m_runtime->stores().call->isMicrophoneMuted() ? orange : callGreen;
    if (reminderDue())
        return orange;
    if (recording())
        return red;
    if (turbo())
        return orange;
    return white85;
}

qreal RestingIslandModel::leftSymbolSize() const
{
    const bool earlier = callShown() || reminderDue() || recording() || turbo() || timing();
    return !earlier && playing() ? 10 : 11;
}

QUrl RestingIslandModel::artworkSource() const
{
    if (callShown() || reminderDue() || recording() || turbo() || timing() || !playing())
        return {};
    const IslandNowPlayingSource *nowPlaying = IslandNowPlayingSource::shared();
    return nowPlaying ? nowPlaying->artworkSource() : QUrl();
}

bool RestingIslandModel::showsBattery() const
{
    const IslandSystemMonitorSource *monitor = m_runtime ? m_runtime->stores().systemMonitor.data() : nullptr;
    return monitor && monitor->showBatteryInRestingIsland();
}

QString RestingIslandModel::batterySymbol(std::optional<int> percent)
{
    if (!percent || *percent >= 90)
        return u"battery.100"_s;
    if (*percent >= 65)
        return u"battery.75"_s;
    if (*percent >= 40)
        return u"battery.50"_s;
    if (*percent >= 15)
        return u"battery.25"_s;
    return u"battery.0"_s;
}

QColor RestingIslandModel::batteryColor(std::optional<int> percent, bool charging)
{
    // Red starts at 15 while the empty symbol starts at 14.
    if (charging)
        return chargeGreen;
    if (!percent || *percent > 25)
        return white90;
    return *percent <= 15 ? red : orange;
}

QString RestingIslandModel::batterySymbol() const
{
    return batterySymbol(batteryPercent());
}

QString RestingIslandModel::batteryText() const
{
    const std::optional<int> percent = batteryPercent();
    return percent ? u"%1%"_s.arg(*percent) : u"—"_s;
}

QColor RestingIslandModel::batteryColor() const
{
    return batteryColor(batteryPercent(), charging());
}

bool RestingIslandModel::showsChargingBolt() const
{
    return charging();
}

// Right wing

QString RestingIslandModel::rightContent() const
{
    // Media outranks the timer here, the reverse of the left wing.
    if (callShown())
        return u"call"_s;
    if (reminderDue())
        return u"reminder"_s;
    if (recording())
        return u"recording"_s;
    const IslandSystemMonitorSource *monitor = m_runtime ? m_runtime->stores().systemMonitor.data() : nullptr;
    if (monitor && monitor->justPluggedIn() && !playing() && !timing())
        return u"charging"_s;
    if (turbo() && !playing() && !timing())
        return u"turbo"_s;
    if (playing())
        return u"playing"_s;
    if (timing())
        return u"timing"_s;
    return u"resting"_s;
}

QString RestingIslandModel::callerName() const
{
    return callShown() ? m_runtime->stores().call->callerName() : QString();
}

QString RestingIslandModel::callDuration() const
{
    return callShown() ? m_runtime->stores().call->callDurationFormatted() : QString();
}

bool RestingIslandModel::microphoneMuted() const
{
    return callShown() && m_runtime->stores().call->isMicrophoneMuted();
}

QString RestingIslandModel::timerText() const
{
    return m_utilities ? m_utilities->timerText() : QString();
}

bool RestingIslandModel::showsPrayer() const
{
    return m_runtime && IslandRestingContent::showsPrayer(*m_runtime);
}

QString RestingIslandModel::prayerSymbol(const QString &prayerName)
{
    static const QHash<QString, QString> symbols{
        {u"Fajr"_s, u"sun.horizon.fill"_s}, {u"Sunrise"_s, u"sunrise.fill"_s}, {u"Dhuhr"_s, u"sun.max.fill"_s},
        {u"Asr"_s, u"sun.dust.fill"_s},     {u"Maghrib"_s, u"sunset.fill"_s}, {u"Isha"_s, u"moon.stars.fill"_s},
    };
    return symbols.value(prayerName);
}

QString RestingIslandModel::prayerSymbol() const
{
    if (!showsPrayer())
        return {};
    const IslandSalahSource *salah = m_runtime->stores().salah;
    return salah->isQazaApproaching() ? u"exclamationmark.triangle.fill"_s : prayerSymbol(salah->currentPrayerName());
}

QString RestingIslandModel::prayerLabel() const
{
    if (!showsPrayer())
        return {};
    const IslandSalahSource *salah = m_runtime->stores().salah;
    if (salah->isQazaApproaching())
        return u"%1 %2m"_s.arg(salah->currentPrayerName()).arg(salah->qazaMinutesRemaining());
    return salah->currentPrayerName();
}

QColor RestingIslandModel::prayerColor() const
{
    return showsPrayer() && m_runtime->stores().salah->isQazaApproaching() ? orange : prayerGreen;
}

bool RestingIslandModel::showsClock() const
{
    const IslandSystemMonitorSource *monitor = m_runtime ? m_runtime->stores().systemMonitor.data() : nullptr;
    return monitor && monitor->showTimeInRestingIsland();
}

QString RestingIslandModel::clockTime(const QDateTime &time, bool twentyFourHours)
{
    return formatWithPattern(twentyFourHours ? "HH:mm" : "h:mm", time);
}

QString RestingIslandModel::clockSuffix(const QDateTime &time, bool twentyFourHours)
{
    return twentyFourHours ? QString() : QLocale().toUpper(formatWithPattern("a", time));
}

QString RestingIslandModel::accessibleName() const
{
    if (callShown()) {
        const IslandCallSource *call = m_runtime->stores().call;
        return u"Active call with "_s + call->callerName() + u" on "_s + call->activeAppName() + u", "_s
            + call->callDurationFormatted();
    }
    if (timing())
        return u"Focus timer, "_s + timerText() + u" remaining"_s;
    if (playing())
        return u"Playing "_s + m_runtime->stores().media->trackTitle();
    return u"Open Brimlet tools"_s;
}
