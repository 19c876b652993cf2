#include "SalahReminderStore.h"

#include "DefaultsStore.h"
#include "DesktopNotifier.h"
#include "SalahAudioPlayer.h"
#include "SalahCalculator.h"

#include <QQmlEngine>
#include <QTimeZone>

#include <cmath>

using namespace Qt::StringLiterals;

namespace {
const QString autoLocationKey = u"brimlet.salah.autoLocation"_s;
const QString selectedCityKey = u"brimlet.salah.selectedCity"_s;
const QString methodKey = u"brimlet.salah.method"_s;
const QString asrKey = u"brimlet.salah.asrJurisprudence"_s;
const QString soundKey = u"brimlet.salah.sound"_s;
const QString notifyMinutesKey = u"brimlet.salah.notifyMinutesBefore"_s;
const QString notchDisplayKey = u"brimlet.salah.notchDisplay"_s;
const QString notificationsKey = u"brimlet.salah.notificationsEnabled"_s;
const QString qazaKey = u"brimlet.salah.qazaReminderEnabled"_s;

SalahReminderStore *sharedSalahReminderStore = nullptr;

// Seconds with fraction from `from` to `to`.
double secondsBetween(const QDateTime &from, const QDateTime &to)
{
    return double(from.msecsTo(to)) / 1000.0;
}

void writeSetting(DefaultsStore &defaults, const QString &key, bool value)
{
    defaults.setBool(key, value);
}

void writeSetting(DefaultsStore &defaults, const QString &key, qint64 value)
{
    defaults.setInteger(key, value);
}

void writeSetting(DefaultsStore &defaults, const QString &key, const QString &value)
{
    defaults.setString(key, value);
}
} // namespace

template <typename T>
void SalahReminderStore::update(T &field, const T &value, ChangeSignal changed)
{
    if (field == value)
        return;
    field = value;
    Q_EMIT(this->*changed)();
}

template <typename T, typename Stored>
void SalahReminderStore::updateSetting(T &field, const T &value, const QString &key, const Stored &stored,
                                       ChangeSignal changed)
{
    writeSetting(m_services.defaults, key, stored);
    update(field, value, changed);
}

SalahReminderStore::SalahReminderStore(Services services, QObject *parent)
    : IslandSalahSource(parent)
    , m_services(std::move(services))
    // Heard while the location is automatic; no time limit, the time zone's place stands meanwhile.
    , m_locator({m_services.scheduler, m_services.location, m_services.http, m_services.ipLookupHost},
                {.positionWithPrompt = true,
                 .whenInUseLocates = true,
                 .reuseFixFor = freshFixAge,
                 .listening = [this] { return m_autoLocation; }},
                {[this](const GeoCoordinate &fix) { processLocation(fix); }, [this] { handleLocationFallback(); }})
{
    m_timeZone = systemZone();
    DefaultsStore &defaults = m_services.defaults;
    m_autoLocation = defaults.boolean(autoLocationKey).value_or(true);
    m_selectedCityName = defaults.string(selectedCityKey).value_or(u"Mecca"_s);
    if (const auto text = defaults.string(methodKey))
        m_calculationMethod = SalahCalculationMethods::fromValue(*text).value_or(SalahCalculationMethod::karachi);
    if (const auto text = defaults.string(asrKey))
        m_asrJurisprudence = *text == u"Hanafi"_s ? AsrJurisprudence::hanafi : AsrJurisprudence::standard;
    if (const auto text = defaults.string(soundKey))
        m_soundOption = SalahSoundOptions::fromValue(*text).value_or(SalahSoundOption::adhan);
    m_notifyMinutesBefore = defaults.integer(notifyMinutesKey).value_or(0);
    m_notchDisplayEnabled = defaults.boolean(notchDisplayKey).value_or(true);
    m_notificationsEnabled = defaults.boolean(notificationsKey).value_or(true);
    m_qazaReminderEnabled = defaults.boolean(qazaKey).value_or(true);
    // Everything read through the island's interface.
    for (auto signal : {&SalahReminderStore::restingSummaryChanged, &SalahReminderStore::prayersChanged,
                        &SalahReminderStore::isQazaApproachingChanged, &SalahReminderStore::qazaMinutesRemainingChanged,
                        &SalahReminderStore::notchDisplayEnabledChanged})
        connect(this, signal, this, &IslandSalahSource::readingsChanged);
}

SalahReminderStore::~SalahReminderStore()
{
    if (sharedSalahReminderStore == this)
        sharedSalahReminderStore = nullptr;
}

SalahReminderStore *SalahReminderStore::shared()
{
    return sharedSalahReminderStore;
}

void SalahReminderStore::setShared(SalahReminderStore *store)
{
    sharedSalahReminderStore = store;
}

SalahReminderStore *SalahReminderStore::create(QQmlEngine *, QJSEngine *)
{
    if (sharedSalahReminderStore)
        QQmlEngine::setObjectOwnership(sharedSalahReminderStore, QQmlEngine::CppOwnership);
    return sharedSalahReminderStore;
}

void SalahReminderStore::setAutoLocation(bool value)
{
    updateSetting(m_autoLocation, value, autoLocationKey, value, &SalahReminderStore::autoLocationChanged);
    if (value)
        requestLocation();
    else
        applyPredefinedCity(m_selectedCityName);
    recalculate();
}

void SalahReminderStore::setSelectedCityName(const QString &value)
{
    updateSetting(m_selectedCityName, value, selectedCityKey, value, &SalahReminderStore::selectedCityNameChanged);
    applyPredefinedCity(value);
    recalculate();
}

void SalahReminderStore::setCalculationMethod(SalahCalculationMethod value)
{
    updateSetting(m_calculationMethod, value, methodKey, SalahCalculationMethods::valueOf(value),
                  &SalahReminderStore::calculationMethodChanged);
    recalculate();
}

void SalahReminderStore::setAsrJurisprudence(AsrJurisprudence value)
{
    updateSetting(m_asrJurisprudence, value, asrKey, AsrJurisprudences::valueOf(value),
                  &SalahReminderStore::asrJurisprudenceChanged);
    recalculate();
}

void SalahReminderStore::setSoundOption(SalahSoundOption value)
{
    updateSetting(m_soundOption, value, soundKey, SalahSoundOptions::valueOf(value),
                  &SalahReminderStore::soundOptionChanged);
}

void SalahReminderStore::setNotifyMinutesBefore(qint64 value)
{
    updateSetting(m_notifyMinutesBefore, value, notifyMinutesKey, value,
                  &SalahReminderStore::notifyMinutesBeforeChanged);
}

void SalahReminderStore::setNotchDisplayEnabled(bool value)
{
    updateSetting(m_notchDisplayEnabled, value, notchDisplayKey, value,
                  &SalahReminderStore::notchDisplayEnabledChanged);
}

void SalahReminderStore::setNotificationsEnabled(bool value)
{
    updateSetting(m_notificationsEnabled, value, notificationsKey, value,
                  &SalahReminderStore::notificationsEnabledChanged);
    if (value)
        m_services.notifier.requestAuthorization();
}

void SalahReminderStore::setQazaReminderEnabled(bool value)
{
    updateSetting(m_qazaReminderEnabled, value, qazaKey, value, &SalahReminderStore::qazaReminderEnabledChanged);
    recalculate();
}

QDateTime SalahReminderStore::now() const
{
    return m_services.scheduler.clock().wallNow();
}

QString SalahReminderStore::systemZone() const
{
    return m_services.systemTimeZoneId ? m_services.systemTimeZoneId() : QString::fromUtf8(QTimeZone::systemTimeZoneId());
}

std::optional<QTimeZone> SalahReminderStore::zone() const
{
    return SalahCalculator::systemTimeZone(m_timeZone);
}

QDate SalahReminderStore::civilDate(const QDateTime &instant) const
{
    const auto placeZone = zone();
    return placeZone ? instant.toTimeZone(*placeZone).date() : instant.toUTC().date();
}

QDateTime SalahReminderStore::shiftedByDays(const QDateTime &instant, int days) const
{
    // A calendar day in the place's zone, so that a daylight-saving change keeps the civil date.
    const auto placeZone = zone();
    const QDateTime shifted = placeZone ? instant.toTimeZone(*placeZone).addDays(days) : instant.addDays(days);
    return shifted.isValid() ? shifted : instant;
}

QString SalahReminderStore::formatTime(const QDateTime &date) const
{
    const auto placeZone = zone();
    const QDateTime local = placeZone ? date.toTimeZone(*placeZone) : date.toLocalTime();
    return m_services.locale.toString(local, u"h:mm AP"_s);
}

PrayerTimeItem SalahReminderStore::itemFor(PrayerName name, const QDateTime &time, bool isNext, bool isCurrent) const
{
    return PrayerTimeItem{name, time, formatTime(time), isNext, isCurrent};
}

QString SalahReminderStore::currentPrayerName() const
{
    return m_currentPrayer ? PrayerNames::valueOf(m_currentPrayer->name) : QString();
}

void SalahReminderStore::setPlace(double latitude, double longitude, const QString &timeZone)
{
    if (m_latitude == latitude && m_longitude == longitude && m_timeZone == timeZone)
        return;
    m_latitude = latitude;
    m_longitude = longitude;
    m_timeZone = timeZone;
    Q_EMIT placeChanged();
}

void SalahReminderStore::setLocationDisplayName(const QString &name)
{
    update(m_locationDisplayName, name, &SalahReminderStore::locationDisplayNameChanged);
}

void SalahReminderStore::setLocationIsGPS(bool value)
{
    update(m_locationIsGPS, value, &SalahReminderStore::locationIsGPSChanged);
}

void SalahReminderStore::setIsLocating(bool value)
{
    update(m_isLocating, value, &SalahReminderStore::isLocatingChanged);
}

void SalahReminderStore::ensureRunning()
{
    if (m_running)
        return;
    m_running = true;
    setupInitialLocation();
    startMonitoring();
}

void SalahReminderStore::setupInitialLocation()
{
    if (m_autoLocation) {
        const PredefinedCity city = PredefinedCity::forTimeZoneIdentifier(systemZone());
        setPlace(city.latitude, city.longitude, systemZone());
        setLocationDisplayName(city.name);
        requestLocation();
    } else {
        applyPredefinedCity(m_selectedCityName);
    }
    recalculate();
}

void SalahReminderStore::requestLocation()
{
    if (!m_autoLocation)
        return;
    setIsLocating(true);
    m_locator.locate();
}

void SalahReminderStore::processLocation(const GeoCoordinate &fix)
{
    setPlace(fix.latitude, fix.longitude, systemZone());
    setLocationIsGPS(true);
    setIsLocating(false);
    const quint64 generation = ++m_geocodeGeneration;
    m_locator.reverseGeocode(fix, this, [this, generation](std::optional<GeoPlaceMark> placeMark) {
        if (generation != m_geocodeGeneration || !m_autoLocation || !m_locationIsGPS)
            return;
        QString name = u"GPS Location"_s;
        if (placeMark) {
            name = LocationResolver::firstNamed(*placeMark, {&GeoPlaceMark::locality, &GeoPlaceMark::administrativeArea});
            if (name.isEmpty())
                name = u"Current Location"_s;
        }
        setLocationDisplayName(name);
        recalculate();
    });
    recalculate();
}

void SalahReminderStore::handleLocationFallback()
{
    setIsLocating(false);
    setLocationIsGPS(false);
    ++m_geocodeGeneration;
    const PredefinedCity city = PredefinedCity::forTimeZoneIdentifier(systemZone());
    setPlace(city.latitude, city.longitude, systemZone());
    setLocationDisplayName(city.name + u" (Auto)"_s);
    recalculate();
    // The time-zone place is in use at once; the IP answer may replace it later.
    fetchIPGeolocation();
}

void SalahReminderStore::fetchIPGeolocation()
{
    if (!m_autoLocation || m_locationIsGPS)
        return;
    const quint64 generation = ++m_ipGeneration;
    m_locator.lookUpIPLocation(this, [this, generation](std::optional<IPLocation> answer) {
        if (!answer || generation != m_ipGeneration || !m_autoLocation || m_locationIsGPS)
            return;
        setPlace(answer->latitude, answer->longitude, systemZone());
        setLocationDisplayName(answer->place.isEmpty() ? u"Local Region"_s : answer->place);
        recalculate();
    });
}

void SalahReminderStore::applyPredefinedCity(const QString &name)
{
    for (const PredefinedCity &city : PredefinedCity::standardCities()) {
        if (city.name != name)
            continue;
        const bool knownZone = SalahCalculator::systemTimeZone(city.timeZoneIdentifier).has_value();
        setPlace(city.latitude, city.longitude, knownZone ? city.timeZoneIdentifier : systemZone());
        setLocationDisplayName(city.name);
        setLocationIsGPS(false);
        return;
    }
}

QString SalahReminderStore::qiblaText(double bearing)
{
    return QString::number(qint64(std::round(bearing))) + u"° "_s + SalahCalculator::compassHeadingLabel(bearing);
}

void SalahReminderStore::recalculate()
{
    const QDateTime instant = now();
    m_listDate = civilDate(instant);
    const QString hijri = SalahCalculator::islamicHijriDateFormatted(instant, QLocale(u"en"_s));
    update(m_hijriDateText, hijri, &SalahReminderStore::hijriDateTextChanged);
    m_qiblaBearing = SalahCalculator::qiblaBearing(m_latitude, m_longitude);
    const QString qibla = qiblaText(m_qiblaBearing);
    update(m_qiblaDirectionText, qibla, &SalahReminderStore::qiblaDirectionTextChanged);

    const auto timesOf = [this](const QDateTime &date) {
        return SalahCalculator::calculatePrayerTimes(date, m_latitude, m_longitude, m_timeZone, m_calculationMethod,
                                                     m_asrJurisprudence);
    };
    const PrayerTimes times = timesOf(instant);
    QList<PrayerTimeItem> list;
    std::optional<PrayerTimeItem> next;
    std::optional<PrayerTimeItem> current;
    for (PrayerName name : PrayerNames::allCases()) {
        const auto found = times.find(name);
        if (found == times.end())
            continue;
        const QDateTime &time = found->second;
        bool isNext = false;
        if (time > instant) {
            if (name != PrayerName::sunrise && !next) {
                isNext = true;
                next = itemFor(name, time, true, false);
            }
        } else if (name != PrayerName::sunrise) {
            // Equal counts as begun; the last begun prayer wins.
            current = itemFor(name, time, false, true);
        }
        list.append(itemFor(name, time, isNext, false));
    }
    if (!current) {
        const PrayerTimes yesterday = timesOf(shiftedByDays(instant, -1));
        if (const auto isha = yesterday.find(PrayerName::isha); isha != yesterday.end())
            current = itemFor(PrayerName::isha, isha->second, false, true);
    }
    if (current) {
        for (PrayerTimeItem &item : list)
            if (item.name == current->name)
                item.isCurrent = true;
    }
    if (!next) {
        const PrayerTimes tomorrow = timesOf(shiftedByDays(instant, 1));
        if (const auto fajr = tomorrow.find(PrayerName::fajr); fajr != tomorrow.end())
            next = itemFor(PrayerName::fajr, fajr->second, true, false);
    }
    m_todayPrayers = list;
    m_nextPrayer = next;
    m_currentPrayer = current;
    Q_EMIT prayersChanged();
    updateCountdown(false);
}

std::optional<QDateTime> SalahReminderStore::currentSalahEndTime() const
{
    if (!m_currentPrayer)
        return std::nullopt;
    const auto timeOf = [this](PrayerName name) -> std::optional<QDateTime> {
        for (const PrayerTimeItem &item : m_todayPrayers)
            if (item.name == name)
                return item.time;
        return std::nullopt;
    };
    switch (m_currentPrayer->name) {
    case PrayerName::fajr:
        return timeOf(PrayerName::sunrise);
    case PrayerName::sunrise:
        return timeOf(PrayerName::dhuhr);
    case PrayerName::dhuhr:
        return timeOf(PrayerName::asr);
    case PrayerName::asr:
        return timeOf(PrayerName::maghrib);
    case PrayerName::maghrib:
        return timeOf(PrayerName::isha);
    case PrayerName::isha:
        break;
    }
    if (m_nextPrayer && m_nextPrayer->name == PrayerName::fajr)
        return m_nextPrayer->time;
    const PrayerTimes tomorrow = SalahCalculator::calculatePrayerTimes(
        shiftedByDays(now(), 1), m_latitude, m_longitude, m_timeZone, m_calculationMethod, m_asrJurisprudence);
    if (const auto fajr = tomorrow.find(PrayerName::fajr); fajr != tomorrow.end())
        return fajr->second;
    return std::nullopt;
}

void SalahReminderStore::startMonitoring()
{
    if (m_updateTimer.isActive())
        return;
    recalculate();
    m_updateTimer = m_services.scheduler.every(tickInterval, [this] { tick(); });
}

void SalahReminderStore::tick()
{
    // A new civil day rebuilds the list at once rather than at the next prayer.
    if (civilDate(now()) != m_listDate)
        recalculate();
    else
        updateCountdown(true);
    checkPrayerAlerts();
}

QString SalahReminderStore::countdownText(qint64 seconds)
{
    if (seconds >= 3600)
        return QString::asprintf("%lldh %02lldm", seconds / 3600, (seconds % 3600) / 60);
    return QString::asprintf("%02lldm %02llds", (seconds % 3600) / 60, seconds % 60);
}

void SalahReminderStore::updateCountdown(bool mayRecalculate)
{
    if (!m_nextPrayer) {
        setTimeUntilNextPrayer(u"—"_s);
        setRestingSummary(u"Salah Times"_s);
        setIsTimeForPrayer(false);
        return;
    }
    const QDateTime instant = now();
    const double remaining = secondsBetween(instant, m_nextPrayer->time);
    const QString nextName = PrayerNames::valueOf(m_nextPrayer->name);
    if (m_currentPrayer && secondsBetween(m_currentPrayer->time, instant) <= double(timeForPrayerWindowSeconds)) {
        setIsTimeForPrayer(true);
        setQaza(false, 0);
        setRestingSummary(PrayerNames::valueOf(m_currentPrayer->name) + u" time now · Next: "_s + nextName + u' '
                          + m_nextPrayer->formattedTime);
        return;
    }
    setIsTimeForPrayer(false);
    const qint64 secs = qint64(std::trunc(remaining));
    if (secs <= 0) {
        if (mayRecalculate)
            recalculate();
        return;
    }
    setTimeUntilNextPrayer(countdownText(secs));
    QString summary = u"Next: "_s + nextName + u" at "_s + m_nextPrayer->formattedTime + u" ("_s + m_timeUntilNextPrayer + u')';

    const auto end = currentSalahEndTime();
    if (m_qazaReminderEnabled && m_currentPrayer && m_currentPrayer->name != PrayerName::sunrise && end) {
        const double left = std::trunc(secondsBetween(instant, *end));
        if (left >= 1 && left <= double(qazaWarningSeconds)) {
            const int minutes = int((qint64(left) + 59) / 60);
            setQaza(true, minutes);
            summary = u"⚠️ "_s + PrayerNames::valueOf(m_currentPrayer->name) + u" ending soon! Qaza in "_s
                      + QString::number(minutes) + u'm';
        } else {
            setQaza(false, 0);
        }
    } else {
        setQaza(false, 0);
    }
    setRestingSummary(summary);
}

void SalahReminderStore::checkPrayerAlerts()
{
    if (!m_notificationsEnabled && m_soundOption == SalahSoundOption::mute)
        return;
    const QDateTime instant = now();
    const auto systemTimeZone = SalahCalculator::systemTimeZone(systemZone());
    const int day = (systemTimeZone ? instant.toTimeZone(*systemTimeZone) : instant.toLocalTime()).date().day();
    const QString daySuffix = u'_' + QString::number(day);

    const auto end = currentSalahEndTime();
    if (m_qazaReminderEnabled && m_currentPrayer && m_currentPrayer->name != PrayerName::sunrise && end) {
        const double left = secondsBetween(instant, *end);
        if (std::abs(left - double(qazaWarningSeconds)) <= alertWindowSeconds) {
            const QString key = u"QAZA_"_s + PrayerNames::valueOf(m_currentPrayer->name) + daySuffix;
            if (key != m_lastQazaAlertKey) {
                m_lastQazaAlertKey = key;
                triggerQazaNotification(*m_currentPrayer, 15);
            }
        }
    }
    if (m_nextPrayer) {
        const double left = secondsBetween(instant, m_nextPrayer->time);
        // In floating point: a lead stored by hand cannot overflow.
        const double lead = double(m_notifyMinutesBefore) * 60.0;
        if (std::abs(left - lead) <= alertWindowSeconds) {
            const QString key = PrayerNames::valueOf(m_nextPrayer->name) + daySuffix;
            if (key != m_lastAlertedKey) {
                m_lastAlertedKey = key;
                triggerPrayerNotification(*m_nextPrayer);
            }
        }
    }
}

void SalahReminderStore::openPrayerSection()
{
    m_services.audioPlayer.play(m_soundOption);
    if (m_services.presentUtilities)
        m_services.presentUtilities(false);
    // After opening: the island picks its own section when it opens from closed.
    if (m_services.selectSection)
        m_services.selectSection(sectionIdentifier);
    if (m_services.setShowingGallery)
        m_services.setShowingGallery(false);
}

void SalahReminderStore::triggerPrayerNotification(const PrayerTimeItem &prayer)
{
    openPrayerSection();
    if (!m_notificationsEnabled)
        return;
    const QString name = PrayerNames::valueOf(prayer.name);
    m_services.notifier.post(name + u" Salah"_s, u"It is time for "_s + name + u" prayer ("_s + prayer.formattedTime
                                                     + u") in "_s + m_locationDisplayName + u'.');
}

void SalahReminderStore::triggerQazaNotification(const PrayerTimeItem &prayer, int minutesRemaining)
{
    openPrayerSection();
    if (!m_notificationsEnabled)
        return;
    const QString name = PrayerNames::valueOf(prayer.name);
    m_services.notifier.post(u"⚠️ "_s + name + u" Ending Soon (Qaza Alert)"_s,
                             u"Only "_s + QString::number(minutesRemaining) + u" minutes remaining to pray "_s + name
                                 + u" before its time ends and becomes Qaza."_s);
}

void SalahReminderStore::setTimeUntilNextPrayer(const QString &text)
{
    update(m_timeUntilNextPrayer, text, &SalahReminderStore::timeUntilNextPrayerChanged);
}

void SalahReminderStore::setIsTimeForPrayer(bool value)
{
    update(m_isTimeForPrayer, value, &SalahReminderStore::isTimeForPrayerChanged);
}

void SalahReminderStore::setQaza(bool approaching, int minutes)
{
    update(m_isQazaApproaching, approaching, &SalahReminderStore::isQazaApproachingChanged);
    update(m_qazaMinutesRemaining, minutes, &SalahReminderStore::qazaMinutesRemainingChanged);
}

void SalahReminderStore::setRestingSummary(const QString &text)
{
    update(m_restingSummary, text, &SalahReminderStore::restingSummaryChanged);
}
