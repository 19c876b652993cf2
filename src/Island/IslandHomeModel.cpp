#include "IslandHomeModel.h"

#include "IslandRuntime.h"
#include "IslandSectionPanels.h"
#include "IslandToolList.h"
#include "WholePercent.h"

using namespace Qt::StringLiterals;

IslandHomeModel::IslandHomeModel(QObject *parent)
    : QObject(parent)
    , m_media(new NowPlayingCardModel(this))
    , m_quickTools(this)
{
    using Model = IslandHomeModel;
    m_derived.add(this, &Model::mediaTitle, &Model::mediaTextChanged);
    m_derived.add(this, &Model::mediaSubtitle, &Model::mediaTextChanged);
    m_derived.add(this, &Model::reminderAlertUrl, &Model::reminderAlertUrlChanged);
    m_derived.add(this, &Model::showsCallBar, &Model::callChanged);
    m_derived.add(this, &Model::callerName, &Model::callChanged);
    m_derived.add(this, &Model::callerLine, &Model::callChanged);
    m_derived.add(this, &Model::callerInitials, &Model::callChanged);
    m_derived.add(this, &Model::microphoneMuted, &Model::callChanged);
    m_derived.add(this, &Model::callBarMessage, &Model::callChanged);
    m_derived.add(this, &Model::muteSymbol, &Model::callChanged);
    m_derived.add(this, &Model::muteTooltip, &Model::callChanged);
    m_derived.add(this, &Model::soundHeader, &Model::soundChanged);
    m_derived.add(this, &Model::volume, &Model::soundChanged);
    m_derived.add(this, &Model::canSetVolume, &Model::soundChanged);
    m_derived.add(this, &Model::brightness, &Model::brightnessChanged);
    m_derived.add(this, &Model::brightnessPercent, &Model::brightnessChanged);
    m_derived.add(this, &Model::canSetBrightness, &Model::brightnessChanged);
    connect(m_media, &NowPlayingCardModel::mediaChanged, this, &IslandHomeModel::update);
    update();
}

void IslandHomeModel::update()
{
    m_derived.update();
    m_quickTools.replace(quickTools());
}

void IslandHomeModel::setTools(IslandToolList *tools)
{
    if (m_tools == tools)
        return;
    m_tools = tools;
    reconnect();
    Q_EMIT toolsChanged();
    update();
}

IslandRuntime *IslandHomeModel::runtime() const
{
    return m_tools ? m_tools->runtime() : nullptr;
}

void IslandHomeModel::reconnect()
{
    m_connections.disconnectAll();
    if (!m_tools)
        return;
    const auto following = [this] { reconnect(); update(); };
    m_connections.connectEach(m_tools.data(), {&IslandToolList::widgetsChanged}, this, &IslandHomeModel::update);
    m_connections.connectEach(m_tools.data(), {&IslandToolList::runtimeChanged}, this, following);
    IslandRuntime *islandRuntime = runtime();
    if (!islandRuntime)
        return;
    m_connections.connectEach(islandRuntime->preferences(), {&IslandSectionPreferences::homeToolIDsChanged}, this,
                              &IslandHomeModel::update);
    m_connections.connectEach(islandRuntime, {&IslandRuntime::storesChanged}, this, following);
    const IslandStores &stores = islandRuntime->stores();
    m_connections.connectEach(stores.call.data(), {&IslandCallSource::readingsChanged}, this, &IslandHomeModel::update);
    m_connections.connectEach(stores.audio.data(), {&IslandAudioSource::readingsChanged}, this, &IslandHomeModel::update);
    m_connections.connectEach(stores.brightness.data(), {&IslandBrightnessSource::readingsChanged}, this,
                              &IslandHomeModel::update);
}

QList<UtilityWidget> IslandHomeModel::quickTools(const QStringList &homeToolIDs, const QList<UtilityWidget> &widgets)
{
    QList<UtilityWidget> tiles;
    for (const QString &id : homeToolIDs) {
        const auto tile = std::find_if(widgets.begin(), widgets.end(), [&](const UtilityWidget &w) { return w.section == id; });
        if (tile != widgets.end())
            tiles << *tile;
    }
    return tiles.isEmpty() ? widgets.mid(0, 4) : tiles;
}

QString IslandHomeModel::volumeSymbol(double volume)
{
    if (volume <= 0.01)
        return u"speaker.slash.fill"_s;
    if (volume < 0.33)
        return u"speaker.wave.1.fill"_s;
    if (volume < 0.66)
        return u"speaker.wave.2.fill"_s;
    return u"speaker.wave.3.fill"_s;
}

QString IslandHomeModel::brightnessSymbol(double brightness)
{
    return brightness < 0.4 ? u"sun.min.fill"_s : u"sun.max.fill"_s;
}

QString IslandHomeModel::percentText(double level)
{
    return QString::number(wholePercent(level)) + u'%';
}

QList<UtilityWidget> IslandHomeModel::quickTools() const
{
    const IslandRuntime *islandRuntime = runtime();
    if (!m_tools || !islandRuntime)
        return {};
    return quickTools(islandRuntime->preferences()->homeToolIDs(), m_tools->widgets());
}

QString IslandHomeModel::callerLine(const QString &appName, const QString &duration, const QString &number)
{
    QStringList parts{appName, duration};
    if (!number.isEmpty())
        parts << number;
    return parts.join(u" \u00B7 "_s);
}

QUrl IslandHomeModel::reminderAlertUrl() const
{
    return runtime() && runtime()->stores().reminders ? IslandSectionPanels::reminderAlertUrl() : QUrl();
}

QString IslandHomeModel::mediaTitle() const
{
    return m_media->title();
}

QString IslandHomeModel::mediaSubtitle() const
{
    const IslandNowPlayingSource *source = m_media->source();
    return source && source->isAvailable() ? source->sourceTitle() : u"Open media controls"_s;
}

IslandCallSource *IslandHomeModel::call() const
{
    return runtime() ? runtime()->stores().call.data() : nullptr;
}

bool IslandHomeModel::showsCallBar() const
{
    return call() && call()->isCallActive();
}

QString IslandHomeModel::callerName() const
{
    return call() ? call()->callerName() : QString();
}

QString IslandHomeModel::callerLine() const
{
    const IslandCallSource *source = call();
    return source ? callerLine(source->activeAppName(), source->callDurationFormatted(), source->callerNumber()) : QString();
}

QString IslandHomeModel::callBarMessage() const
{
    return showsCallBar() ? call()->hangUpMessage() : QString();
}

QString IslandHomeModel::callerInitials() const
{
    return call() ? call()->callerInitials() : QString();
}

bool IslandHomeModel::microphoneMuted() const
{
    return call() && call()->isMicrophoneMuted();
}

QString IslandHomeModel::muteSymbol() const
{
    return microphoneMuted() ? u"mic.slash.fill"_s : u"mic.fill"_s;
}

QString IslandHomeModel::muteTooltip() const
{
    return microphoneMuted() ? u"Unmute Mic"_s : u"Mute Mic"_s;
}

void IslandHomeModel::toggleMicrophone()
{
    if (IslandCallSource *source = call())
        source->setMicrophoneMuted(!source->isMicrophoneMuted());
}

void IslandHomeModel::disconnectCall()
{
    if (IslandCallSource *source = call())
        source->disconnectCall();
}

QString IslandHomeModel::soundHeader() const
{
    const IslandAudioSource *audio = runtime() ? runtime()->stores().audio.data() : nullptr;
    if (audio && audio->canSetVolume())
        return u"Sound"_s;
    const QString name = audio ? audio->selectedOutputName() : QString();
    return name.isEmpty() ? u"No output device"_s : name;
}

double IslandHomeModel::volume() const
{
    const IslandAudioSource *audio = runtime() ? runtime()->stores().audio.data() : nullptr;
    return audio ? audio->volume() : 0;
}

bool IslandHomeModel::canSetVolume() const
{
    const IslandAudioSource *audio = runtime() ? runtime()->stores().audio.data() : nullptr;
    return audio && audio->canSetVolume();
}

double IslandHomeModel::brightness() const
{
    const IslandBrightnessSource *store = runtime() ? runtime()->stores().brightness.data() : nullptr;
    return store && store->isDisplayAvailable() ? store->displayBrightness() : 0;
}

QString IslandHomeModel::brightnessPercent() const
{
    return canSetBrightness() ? percentText(brightness()) : QStringLiteral("Unavailable");
}

bool IslandHomeModel::canSetBrightness() const
{
    const IslandBrightnessSource *store = runtime() ? runtime()->stores().brightness.data() : nullptr;
    return store && store->isDisplayAvailable();
}

void IslandHomeModel::openMedia()
{
    openTool(u"media-controls"_s);
}

void IslandHomeModel::openTool(const QString &sectionID)
{
    if (IslandRuntime *islandRuntime = runtime()) {
        islandRuntime->setSelectedSection(sectionID);
        islandRuntime->setShowingGallery(false);
    }
}

void IslandHomeModel::openGallery()
{
    if (IslandRuntime *islandRuntime = runtime())
        islandRuntime->setShowingGallery(true);
}

void IslandHomeModel::setVolume(double level)
{
    if (IslandAudioSource *audio = runtime() ? runtime()->stores().audio.data() : nullptr)
        audio->setVolume(level);
}

void IslandHomeModel::setBrightness(double level)
{
    if (IslandBrightnessSource *store = runtime() ? runtime()->stores().brightness.data() : nullptr)
        store->setDisplayBrightness(level);
}
