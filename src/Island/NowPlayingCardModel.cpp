#include "NowPlayingCardModel.h"

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

NowPlayingCardModel::NowPlayingCardModel(QObject *parent)
    : NowPlayingCardModel(IslandNowPlayingSource::shared(), IslandVolumeControl::shared(), parent)
{
}

NowPlayingCardModel::NowPlayingCardModel(IslandNowPlayingSource *media, IslandVolumeControl *audio, QObject *parent)
    : QObject(parent)
{
    setSources(media, audio);
}

void NowPlayingCardModel::setSources(IslandNowPlayingSource *media, IslandVolumeControl *audio)
{
    disconnect(m_mediaConnection);
    disconnect(m_audioConnection);
    m_media = media;
    m_audio = audio;
    if (media)
        m_mediaConnection = connect(media, &IslandNowPlayingSource::changed, this, &NowPlayingCardModel::mediaChanged);
    if (audio)
        m_audioConnection = connect(audio, &IslandVolumeControl::changed, this, &NowPlayingCardModel::audioChanged);
    Q_EMIT mediaChanged();
    Q_EMIT audioChanged();
}

QString NowPlayingCardModel::playbackTime(double seconds)
{
    if (!std::isfinite(seconds))
        return u"0:00"_s;
    const auto whole = qint64(std::floor(std::clamp(seconds, 0.0, 604800.0)));
    return u"%1:%2"_s.arg(whole / 60).arg(whole % 60, 2, 10, QLatin1Char('0'));
}

QString NowPlayingCardModel::noPreviousMessage()
{
    return u"This source has no previous-track control."_s;
}

QString NowPlayingCardModel::noNextMessage()
{
    return u"This source has no next-track control. A long mix video may contain only one media item."_s;
}

QString NowPlayingCardModel::title() const
{
    const QString track = m_media ? m_media->trackTitle() : QString();
    return track.isEmpty() ? u"Nothing playing"_s : track;
}

QString NowPlayingCardModel::titleHelp() const
{
    return m_media ? m_media->trackTitle() : QString();
}

QString NowPlayingCardModel::subtitle() const
{
    if (!m_media)
        return QString();
    return m_media->artist().isEmpty() ? m_media->sourceTitle() : m_media->artist();
}

bool NowPlayingCardModel::hasArtwork() const
{
    return m_media && !m_media->artworkSource().isEmpty();
}

QUrl NowPlayingCardModel::artworkSource() const
{
    return m_media ? m_media->artworkSource() : QUrl();
}

QString NowPlayingCardModel::artworkLabel() const
{
    return hasArtwork() ? u"Track artwork"_s : u"Artwork unavailable from source"_s;
}

QString NowPlayingCardModel::sourceTitle() const
{
    return m_media ? m_media->sourceTitle() : QString();
}

bool NowPlayingCardModel::showsProgress() const
{
    return m_media && m_media->duration() > 0;
}

double NowPlayingCardModel::progress() const
{
    if (!showsProgress())
        return 0;
    const double fraction = m_media->elapsed() / m_media->duration();
    return std::isfinite(fraction) ? std::clamp(fraction, 0.0, 1.0) : 0;
}

QString NowPlayingCardModel::elapsedText() const
{
    return playbackTime(m_media ? m_media->elapsed() : 0);
}

QString NowPlayingCardModel::remainingText() const
{
    const double remaining = m_media ? std::max(m_media->duration() - m_media->elapsed(), 0.0) : 0;
    return u"\u2212"_s + playbackTime(remaining);
}

bool NowPlayingCardModel::transportEnabled() const
{
    return m_media && m_media->isAvailable() && !m_media->commandInFlight();
}

bool NowPlayingCardModel::previousEnabled() const
{
    return transportEnabled() && m_media->supportsPrevious();
}

bool NowPlayingCardModel::nextEnabled() const
{
    return transportEnabled() && m_media->supportsNext();
}

QString NowPlayingCardModel::previousHelp() const
{
    return m_media && !m_media->supportsPrevious() ? u"This source has no previous-track control"_s : u"Previous track"_s;
}

QString NowPlayingCardModel::nextHelp() const
{
    return m_media && !m_media->supportsNext() ? u"This source has no next-track control"_s : u"Next track"_s;
}

QString NowPlayingCardModel::playSymbol() const
{
    return m_media && m_media->isPlaying() ? u"pause.fill"_s : u"play.fill"_s;
}

QString NowPlayingCardModel::playHelp() const
{
    return m_media && m_media->isPlaying() ? u"Pause"_s : u"Play"_s;
}

bool NowPlayingCardModel::showsStatus() const
{
    return !m_media || !m_media->isAvailable();
}

QString NowPlayingCardModel::statusMessage() const
{
    return m_media ? m_media->statusMessage() : QString();
}

bool NowPlayingCardModel::showsEnableButton() const
{
    return m_media && !m_media->isEnabled();
}

bool NowPlayingCardModel::showsSkipHint() const
{
    return m_media && m_media->isAvailable() && !m_media->supportsNext() && !m_media->supportsPrevious();
}

QString NowPlayingCardModel::commandMessage() const
{
    return m_media ? m_media->commandMessage() : QString();
}

double NowPlayingCardModel::volume() const
{
    return m_audio ? m_audio->volume() : 0;
}

bool NowPlayingCardModel::canSetVolume() const
{
    return m_audio && m_audio->canSetVolume();
}

QString NowPlayingCardModel::volumeMessage() const
{
    return m_audio ? m_audio->message() : QString();
}

void NowPlayingCardModel::appeared()
{
    if (m_audio)
        m_audio->refresh();
}

void NowPlayingCardModel::enableDetection()
{
    if (m_media)
        m_media->setEnabled(true);
}

void NowPlayingCardModel::previous()
{
    if (!m_media)
        return;
    if (m_media->supportsPrevious())
        m_media->send(u"previous track"_s);
    else
        m_media->setCommandMessage(noPreviousMessage());
}

void NowPlayingCardModel::playPause()
{
    if (m_media)
        m_media->send(u"playpause"_s);
}

void NowPlayingCardModel::next()
{
    if (!m_media)
        return;
    if (m_media->supportsNext())
        m_media->send(u"next track"_s);
    else
        m_media->setCommandMessage(noNextMessage());
}

void NowPlayingCardModel::setVolume(double level)
{
    if (m_audio)
        m_audio->setVolume(level);
}
