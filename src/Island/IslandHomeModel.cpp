#include "IslandHomeModel.h"

#include "IslandRuntime.h"
#include "IslandToolList.h"
#include "WholePercent.h"

using namespace Qt::StringLiterals;

IslandHomeModel::IslandHomeModel(QObject *parent)
    : QObject(parent)
{
}

void IslandHomeModel::setTools(IslandToolList *tools)
{
    if (m_tools == tools)
        return;
    m_tools = tools;
    reconnect();
    Q_EMIT changed();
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
    const auto following = [this] { reconnect(); Q_EMIT changed(); };
    m_connections.connectEach(m_tools.data(), {&IslandToolList::widgetsChanged}, this, &IslandHomeModel::changed);
    m_connections.connectEach(m_tools.data(), {&IslandToolList::runtimeChanged}, this, following);
    IslandRuntime *islandRuntime = runtime();
    if (!islandRuntime)
        return;
    m_connections.connectEach(islandRuntime->preferences(), {&IslandSectionPreferences::homeToolIDsChanged}, this,
                              &IslandHomeModel::changed);
    m_connections.connectEach(islandRuntime, {&IslandRuntime::storesChanged}, this, following);
    const IslandStores &stores = islandRuntime->stores();
    m_connections.connectEach(stores.media.data(), {&IslandMediaSource::readingsChanged}, this, &IslandHomeModel::changed);
    m_connections.connectEach(stores.audio.data(), {&IslandAudioSource::readingsChanged}, this, &IslandHomeModel::changed);
    m_connections.connectEach(stores.brightness.data(), {&IslandBrightnessSource::readingsChanged}, this,
                              &IslandHomeModel::changed);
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

QVariantList IslandHomeModel::quickToolsForViews() const
{
    QVariantList rows;
    for (const UtilityWidget &tile : quickTools())
        rows << tile.toVariantMap();
    return rows;
}

QString IslandHomeModel::mediaTitle() const
{
    const IslandMediaSource *media = runtime() ? runtime()->stores().media.data() : nullptr;
    const QString title = media ? media->trackTitle() : QString();
    return title.isEmpty() ? u"Nothing playing"_s : title;
}

QString IslandHomeModel::mediaSubtitle() const
{
    const IslandMediaSource *media = runtime() ? runtime()->stores().media.data() : nullptr;
    if (media && media->isEnabled() && !media->artist().isEmpty())
        return media->artist();
    return u"Open media controls"_s;
}

bool IslandHomeModel::transportEnabled() const
{
    // The media store's commands arrive with its own section; until then the buttons rest.
    return false;
}

QString IslandHomeModel::playSymbol() const
{
    const IslandMediaSource *media = runtime() ? runtime()->stores().media.data() : nullptr;
    return media && media->isPlaying() ? u"pause.fill"_s : u"play.fill"_s;
}

QString IslandHomeModel::playTooltip() const
{
    const IslandMediaSource *media = runtime() ? runtime()->stores().media.data() : nullptr;
    return media && media->isPlaying() ? u"Pause"_s : u"Play"_s;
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
    return store ? store->displayBrightness() : 0;
}

bool IslandHomeModel::canSetBrightness() const
{
    return runtime() && runtime()->stores().brightness;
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
