#include "SalahSettingsAccordionModel.h"

#include "PredefinedCity.h"
#include "SalahAudioPlayer.h"
#include "SalahReminderStore.h"

using namespace Qt::StringLiterals;

SalahSettingsAccordionModel::SalahSettingsAccordionModel(QObject *parent)
    : QObject(parent)
{
}

void SalahSettingsAccordionModel::setStore(SalahReminderStore *store)
{
    if (m_store == store)
        return;
    m_store = store;
    m_storeConnections.disconnectAll();
    m_storeConnections.connectEach(
        store,
        {&SalahReminderStore::autoLocationChanged, &SalahReminderStore::selectedCityNameChanged,
         &SalahReminderStore::locationIsGPSChanged, &SalahReminderStore::locationDisplayNameChanged,
         &SalahReminderStore::isLocatingChanged, &SalahReminderStore::calculationMethodChanged,
         &SalahReminderStore::asrJurisprudenceChanged, &SalahReminderStore::soundOptionChanged,
         &SalahReminderStore::qazaReminderEnabledChanged},
        this, &SalahSettingsAccordionModel::changed);
    Q_EMIT storeChanged();
    Q_EMIT changed();
}

void SalahSettingsAccordionModel::setPlayer(SalahAudioPlayer *player)
{
    if (m_player == player)
        return;
    disconnect(m_playerConnection);
    m_player = player;
    if (player)
        m_playerConnection = connect(player, &SalahAudioPlayer::isPlayingChanged, this, &SalahSettingsAccordionModel::changed);
    Q_EMIT playerChanged();
    Q_EMIT changed();
}

bool SalahSettingsAccordionModel::autoLocation() const
{
    return m_store && m_store->autoLocation();
}

QString SalahSettingsAccordionModel::statusIcon() const
{
    return statusIconIsAccent() ? u"location.fill"_s : u"network"_s;
}

bool SalahSettingsAccordionModel::statusIconIsAccent() const
{
    return m_store && m_store->locationIsGPS();
}

QString SalahSettingsAccordionModel::locationName() const
{
    return m_store ? m_store->locationDisplayName() : QString();
}

bool SalahSettingsAccordionModel::isLocating() const
{
    return m_store && m_store->isLocating();
}

QStringList SalahSettingsAccordionModel::cityEntries()
{
    QStringList entries;
    for (const PredefinedCity &city : PredefinedCity::standardCities())
        entries.append(city.name + u", "_s + city.country);
    return entries;
}

int SalahSettingsAccordionModel::cityIndex() const
{
    if (!m_store)
        return -1;
    const auto &cities = PredefinedCity::standardCities();
    for (qsizetype i = 0; i < cities.size(); ++i)
        if (cities[i].name == m_store->selectedCityName())
            return int(i);
    return -1;
}

QStringList SalahSettingsAccordionModel::methodTitles()
{
    QStringList titles;
    for (SalahCalculationMethod method : SalahCalculationMethods::allCases())
        titles.append(SalahCalculationMethods::shortTitle(method));
    return titles;
}

int SalahSettingsAccordionModel::methodIndex() const
{
    return m_store ? int(SalahCalculationMethods::allCases().indexOf(m_store->calculationMethod())) : -1;
}

QStringList SalahSettingsAccordionModel::schoolTitles()
{
    QStringList titles;
    for (AsrJurisprudence school : AsrJurisprudences::allCases())
        titles.append(AsrJurisprudences::shortTitle(school));
    return titles;
}

int SalahSettingsAccordionModel::schoolIndex() const
{
    return m_store ? int(AsrJurisprudences::allCases().indexOf(m_store->asrJurisprudence())) : -1;
}

QVariantList SalahSettingsAccordionModel::soundEntries()
{
    QVariantList entries;
    for (SalahSoundOption option : SalahSoundOptions::allCases())
        entries.append(QVariantMap{{u"text"_s, SalahSoundOptions::valueOf(option)}, {u"icon"_s, SalahSoundOptions::icon(option)}});
    return entries;
}

int SalahSettingsAccordionModel::soundIndex() const
{
    return m_store ? int(SalahSoundOptions::allCases().indexOf(m_store->soundOption())) : -1;
}

bool SalahSettingsAccordionModel::isPlaying() const
{
    return m_player && m_player->isPlaying();
}

QString SalahSettingsAccordionModel::testButtonText() const
{
    return isPlaying() ? u"Stop"_s : u"Test"_s;
}

QString SalahSettingsAccordionModel::testButtonIcon() const
{
    return isPlaying() ? u"stop.fill"_s : u"play.fill"_s;
}

bool SalahSettingsAccordionModel::qazaReminderEnabled() const
{
    return m_store && m_store->qazaReminderEnabled();
}

void SalahSettingsAccordionModel::chooseAutoLocation()
{
    if (m_store)
        m_store->setAutoLocation(true);
}

void SalahSettingsAccordionModel::chooseCityMode()
{
    if (m_store)
        m_store->setAutoLocation(false);
}

void SalahSettingsAccordionModel::refreshLocation()
{
    if (m_store)
        m_store->requestLocation();
}

void SalahSettingsAccordionModel::chooseCity(int index)
{
    const auto &cities = PredefinedCity::standardCities();
    if (m_store && index >= 0 && index < cities.size())
        m_store->setSelectedCityName(cities[index].name);
}

void SalahSettingsAccordionModel::chooseMethod(int index)
{
    const auto &methods = SalahCalculationMethods::allCases();
    if (m_store && index >= 0 && index < methods.size())
        m_store->setCalculationMethod(methods[index]);
}

void SalahSettingsAccordionModel::chooseSchool(int index)
{
    const auto &schools = AsrJurisprudences::allCases();
    if (m_store && index >= 0 && index < schools.size())
        m_store->setAsrJurisprudence(schools[index]);
}

void SalahSettingsAccordionModel::chooseSound(int index)
{
    const auto &options = SalahSoundOptions::allCases();
    if (m_store && index >= 0 && index < options.size())
        m_store->setSoundOption(options[index]);
}

void SalahSettingsAccordionModel::setQazaReminderEnabled(bool enabled)
{
    if (m_store)
        m_store->setQazaReminderEnabled(enabled);
}

void SalahSettingsAccordionModel::testOrStop()
{
    if (!m_player || !m_store)
        return;
    if (m_player->isPlaying())
        m_player->stop();
    else
        m_player->play(m_store->soundOption());
}
