#include "SalahPanelModel.h"

#include "SalahAudioPlayer.h"
#include "SalahReminderStore.h"

using namespace Qt::StringLiterals;

namespace {
// A row icon's colour: the accent for the next prayer, else the prayer's own.
QColor iconColor(const PrayerTimeItem &item)
{
    if (item.isNext)
        return SalahPanelModel::accent();
    switch (item.name) {
    case PrayerName::fajr:
        return QColor(u"cyan"_s);
    case PrayerName::sunrise:
    case PrayerName::dhuhr:
        return QColor(u"yellow"_s);
    case PrayerName::asr:
        return QColor(u"orange"_s);
    case PrayerName::maghrib:
        return QColor(u"pink"_s);
    case PrayerName::isha:
        return QColor(u"purple"_s);
    }
    return QColor(u"white"_s);
}
} // namespace

SalahPanelModel::SalahPanelModel(QObject *parent)
    : QObject(parent)
{
    using Model = SalahPanelModel;
    m_derived.add(this, &Model::showsAlertBanner, &Model::alertChanged);
    m_derived.add(this, &Model::alertTitle, &Model::alertChanged);
    m_derived.add(this, &Model::alertSubtitle, &Model::alertChanged);
    m_derived.add(this, &Model::showsQazaBanner, &Model::qazaChanged);
    m_derived.add(this, &Model::qazaTitle, &Model::qazaChanged);
    m_derived.add(this, &Model::qazaSubtitle, &Model::qazaChanged);
    m_derived.add(this, &Model::qazaEndText, &Model::qazaChanged);
    m_derived.add(this, &Model::headerTitle, &Model::headerTitleChanged);
    m_derived.add(this, &Model::locationIcon, &Model::locationChanged);
    m_derived.add(this, &Model::locationLine, &Model::locationChanged);
    m_derived.add(this, &Model::hasNextPrayer, &Model::nextPrayerChanged);
    m_derived.add(this, &Model::nextName, &Model::nextPrayerChanged);
    m_derived.add(this, &Model::nextArabicName, &Model::nextPrayerChanged);
    m_derived.add(this, &Model::nextTime, &Model::nextPrayerChanged);
    m_derived.add(this, &Model::nextShowsTimeForPrayer, &Model::nextPrayerChanged);
    m_derived.add(this, &Model::nextStatus, &Model::nextPrayerChanged);
    m_derived.add(this, &Model::qiblaLine, &Model::qiblaLineChanged);
    m_derived.add(this, &Model::methodTitle, &Model::methodTitleChanged);
    update();
}

void SalahPanelModel::update()
{
    m_derived.update();
    m_rows.setRows(rowValues());
}

void SalahPanelModel::setStore(SalahReminderStore *store)
{
    if (m_store == store)
        return;
    m_store = store;
    m_storeConnections.disconnectAll();
    m_storeConnections.connectEach(
        store,
        {&SalahReminderStore::prayersChanged, &SalahReminderStore::timeUntilNextPrayerChanged,
         &SalahReminderStore::isTimeForPrayerChanged, &SalahReminderStore::isQazaApproachingChanged,
         &SalahReminderStore::qazaMinutesRemainingChanged, &SalahReminderStore::hijriDateTextChanged,
         &SalahReminderStore::locationDisplayNameChanged, &SalahReminderStore::locationIsGPSChanged,
         &SalahReminderStore::qiblaDirectionTextChanged, &SalahReminderStore::calculationMethodChanged},
        this, &SalahPanelModel::update);
    Q_EMIT storeChanged();
    update();
}

void SalahPanelModel::setPlayer(SalahAudioPlayer *player)
{
    if (m_player == player)
        return;
    disconnect(m_playerConnection);
    m_player = player;
    if (player)
        m_playerConnection = connect(player, &SalahAudioPlayer::isPlayingChanged, this, &SalahPanelModel::update);
    Q_EMIT playerChanged();
    update();
}

void SalahPanelModel::setShowSettings(bool show)
{
    if (m_showSettings == show)
        return;
    m_showSettings = show;
    Q_EMIT showSettingsChanged();
}

bool SalahPanelModel::showsAlertBanner() const
{
    return (m_player && m_player->isPlaying()) || (m_store && m_store->isTimeForPrayer());
}

QString SalahPanelModel::alertTitle() const
{
    const bool hasNext = m_store && m_store->nextPrayer();
    return (hasNext ? PrayerNames::valueOf(m_store->nextPrayer()->name) : u"Salah"_s) + u" Salah"_s;
}

QString SalahPanelModel::alertSubtitle() const
{
    const bool hasNext = m_store && m_store->nextPrayer();
    return u"Prayer reminder playing · "_s + (hasNext ? m_store->nextPrayer()->formattedTime : QString());
}

bool SalahPanelModel::showsQazaBanner() const
{
    return m_store && m_store->isQazaApproaching() && m_store->currentPrayer();
}

QString SalahPanelModel::qazaTitle() const
{
    if (!showsQazaBanner())
        return {};
    return PrayerNames::valueOf(m_store->currentPrayer()->name) + u" Ending Soon"_s;
}

QString SalahPanelModel::qazaSubtitle() const
{
    if (!showsQazaBanner())
        return {};
    return u"Only "_s + QString::number(m_store->qazaMinutesRemaining()) + u"m remaining before "_s
           + PrayerNames::valueOf(m_store->currentPrayer()->name) + u" ends (Qaza)"_s;
}

QString SalahPanelModel::qazaEndText() const
{
    if (!m_store)
        return {};
    const auto end = m_store->currentSalahEndTime();
    return end ? u"Ends "_s + m_store->formatTime(*end) : QString();
}

QString SalahPanelModel::headerTitle() const
{
    return m_store && !m_store->hijriDateText().isEmpty() ? m_store->hijriDateText() : u"Salah Times"_s;
}

QString SalahPanelModel::locationIcon() const
{
    return m_store && m_store->locationIsGPS() ? u"location.fill"_s : u"mappin.and.ellipse"_s;
}

QString SalahPanelModel::locationLine() const
{
    if (!m_store)
        return {};
    return m_store->locationDisplayName() + (m_store->locationIsGPS() ? u" (Auto GPS)"_s : QString()) + u" · "_s
           + m_store->qiblaDirectionText();
}

bool SalahPanelModel::hasNextPrayer() const
{
    return m_store && m_store->nextPrayer();
}

QString SalahPanelModel::nextName() const
{
    return hasNextPrayer() ? PrayerNames::valueOf(m_store->nextPrayer()->name) : QString();
}

QString SalahPanelModel::nextArabicName() const
{
    return hasNextPrayer() ? PrayerNames::arabicName(m_store->nextPrayer()->name) : QString();
}

QString SalahPanelModel::nextTime() const
{
    return hasNextPrayer() ? m_store->nextPrayer()->formattedTime : QString();
}

bool SalahPanelModel::nextShowsTimeForPrayer() const
{
    return m_store && m_store->isTimeForPrayer();
}

QString SalahPanelModel::nextStatus() const
{
    if (!m_store)
        return {};
    return m_store->isTimeForPrayer() ? u"Time for prayer"_s : u"in "_s + m_store->timeUntilNextPrayer();
}

QString SalahPanelModel::qiblaLine() const
{
    return m_store ? u"Qibla Bearing: "_s + m_store->qiblaDirectionText() : QString();
}

QString SalahPanelModel::methodTitle() const
{
    return m_store ? SalahCalculationMethods::shortTitle(m_store->calculationMethod()) : QString();
}

QList<QVariantMap> SalahPanelModel::rowValues() const
{
    QList<QVariantMap> rows;
    if (!m_store)
        return rows;
    for (const PrayerTimeItem &item : m_store->todayPrayers()) {
        rows.append({
            {u"name"_s, PrayerNames::valueOf(item.name)},
            {u"arabicName"_s, PrayerNames::arabicName(item.name)},
            {u"icon"_s, PrayerNames::icon(item.name)},
            {u"iconColor"_s, iconColor(item)},
            {u"time"_s, item.formattedTime},
            {u"isNext"_s, item.isNext},
            {u"showsActive"_s, item.isCurrent && item.name != PrayerName::sunrise},
        });
    }
    return rows;
}

void SalahPanelModel::panelShown()
{
    if (m_store)
        m_store->recalculate();
}

void SalahPanelModel::stopSound()
{
    if (m_player)
        m_player->stop();
}
