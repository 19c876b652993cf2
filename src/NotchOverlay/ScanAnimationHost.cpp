#include "ScanAnimationHost.h"

#include "ScanMediaResources.h"

#include "FfmpegSoftwareMoviePlayer.h"
#include "MoviePlayer.h"

ScanAnimationHost::ScanAnimationHost(QObject *parent)
    : QObject(parent)
    , m_scheduler(Scheduler::shared())
    , m_ownedPlayer(std::make_unique<FfmpegSoftwareMoviePlayer>(m_scheduler))
    , m_player(*m_ownedPlayer)
    , m_locateMovie([](ScanMedia media) { return ScanMediaResources::movieUrl(media); })
    , m_still(ScanMediaResources::stillUrl())
{
    init();
}

ScanAnimationHost::ScanAnimationHost(Scheduler &scheduler, MoviePlayer &player, MovieLocator locateMovie, QUrl still,
                                     QObject *parent)
    : QObject(parent)
    , m_scheduler(scheduler)
    , m_player(player)
    , m_locateMovie(std::move(locateMovie))
    , m_still(std::move(still))
{
    init();
}

ScanAnimationHost::~ScanAnimationHost()
{
    m_player.disconnect(this);
}

void ScanAnimationHost::init()
{
    connect(&m_player, &MoviePlayer::readyForDisplay, this, [this] {
        if (!m_awaitingReady)
            return;
        m_fallbackReveal.cancel();
        reveal();
    });
    // A movie that cannot be loaded would reveal an empty picture: the still stays instead.
    connect(&m_player, &MoviePlayer::failedToLoad, this, [this] {
        if (!m_currentMedia || *m_currentMedia == ScanMedia::idle)
            return;
        m_awaitingReady = false;
        m_fallbackReveal.cancel();
        setLayers(false, true);
    });
}

void ScanAnimationHost::setMediaName(const QString &name)
{
    for (ScanMedia media : {ScanMedia::idle, ScanMedia::success, ScanMedia::failure}) {
        if (ScanMedias::valueOf(media) == name) {
            apply(media);
            return;
        }
    }
}

void ScanAnimationHost::setVideoOutput(QObject *output)
{
    m_player.setVideoOutput(output);
}

void ScanAnimationHost::apply(ScanMedia media)
{
    if (m_currentMedia == media)
        return;
    m_currentMedia = media;
    Q_EMIT mediaChanged();
    m_awaitingReady = false;
    m_fallbackReveal.cancel();
    if (media == ScanMedia::idle) {
        tearDownPlayer();
        setLayers(false, true);
        return;
    }
    const QUrl movie = m_locateMovie ? m_locateMovie(media) : QUrl();
    // No such movie: whatever is shown stays.
    if (movie.isEmpty())
        return;
    tearDownPlayer();
    m_awaitingReady = true;
    m_fallbackReveal = m_scheduler.after(fallbackRevealDelay, [this] { reveal(); });
    m_player.play(movie);
}

void ScanAnimationHost::tearDownPlayer()
{
    m_awaitingReady = false;
    m_fallbackReveal.cancel();
    m_player.stop();
}

void ScanAnimationHost::reveal()
{
    m_awaitingReady = false;
    setLayers(true, false);
}

void ScanAnimationHost::setLayers(bool player, bool still)
{
    if (m_showsPlayer == player && m_showsStill == still)
        return;
    m_showsPlayer = player;
    m_showsStill = still;
    Q_EMIT layersChanged();
}
