#include "IslandMediaAdapters.h"

#include "IslandStoreChanges.h"
#include "MediaControlsStore.h"

#include <QBuffer>

NowPlayingIslandSource::NowPlayingIslandSource(MediaControlsStore &store, QObject *parent)
    : IslandNowPlayingSource(parent)
    , m_store(store)
{
    connect(&store, &MediaControlsStore::artworkChanged, this, &NowPlayingIslandSource::encodeArtwork);
    forwardChanges(store, static_cast<IslandNowPlayingSource *>(this), &IslandNowPlayingSource::changed);
    encodeArtwork();
}

void NowPlayingIslandSource::encodeArtwork()
{
    // Before the forwarded change, so that readers see the new address.
    m_artworkSource.clear();
    const QImage image = m_store.artwork();
    if (image.isNull())
        return;
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    if (image.save(&buffer, "PNG"))
        m_artworkSource = QUrl(QStringLiteral("data:image/png;base64,") + QString::fromLatin1(png.toBase64()));
}

bool NowPlayingIslandSource::isEnabled() const { return m_store.isEnabled(); }
bool NowPlayingIslandSource::isAvailable() const { return m_store.isAvailable(); }
bool NowPlayingIslandSource::isPlaying() const { return m_store.isPlaying(); }
QString NowPlayingIslandSource::trackTitle() const { return m_store.trackTitle(); }
QString NowPlayingIslandSource::artist() const { return m_store.artist(); }
double NowPlayingIslandSource::duration() const { return m_store.duration(); }
double NowPlayingIslandSource::elapsed() const { return m_store.elapsed(); }
bool NowPlayingIslandSource::supportsPrevious() const { return m_store.supportsPrevious(); }
bool NowPlayingIslandSource::supportsNext() const { return m_store.supportsNext(); }
QString NowPlayingIslandSource::statusMessage() const { return m_store.statusMessage(); }
QString NowPlayingIslandSource::commandMessage() const { return m_store.commandMessage(); }
void NowPlayingIslandSource::setCommandMessage(const QString &message) { m_store.setCommandMessage(message); }
bool NowPlayingIslandSource::commandInFlight() const { return m_store.commandInFlight(); }
QString NowPlayingIslandSource::sourceTitle() const { return m_store.sourceTitle(); }
void NowPlayingIslandSource::send(const QString &command) { m_store.send(command); }
void NowPlayingIslandSource::setEnabled(bool enabled) { m_store.setEnabled(enabled); }
