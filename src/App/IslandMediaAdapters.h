#pragma once

#include "IslandNowPlayingSource.h"

class MediaControlsStore;

// The media area for the island: the now-playing card over the media store.
// Each adapter forwards the island's calls to its store and announces its changes as changed readings.

// The now-playing card over the media store; the cover image is handed to QML as a data address,
// encoded once per new image.
class NowPlayingIslandSource final : public IslandNowPlayingSource {
public:
    explicit NowPlayingIslandSource(MediaControlsStore &store, QObject *parent = nullptr);
    bool isEnabled() const override;
    bool isAvailable() const override;
    bool isPlaying() const override;
    QString trackTitle() const override;
    QString artist() const override;
    QUrl artworkSource() const override { return m_artworkSource; }
    double duration() const override;
    double elapsed() const override;
    bool supportsPrevious() const override;
    bool supportsNext() const override;
    QString statusMessage() const override;
    QString commandMessage() const override;
    void setCommandMessage(const QString &message) override;
    bool commandInFlight() const override;
    QString sourceTitle() const override;
    void send(const QString &command) override;
    void setEnabled(bool enabled) override;

private:
    void encodeArtwork();

    MediaControlsStore &m_store;
    QUrl m_artworkSource;
};
