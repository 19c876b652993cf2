#include "LoopingVideoHost.h"

#include "FfmpegSoftwareMoviePlayer.h"
#include "MoviePlayer.h"
#include "ScanMediaResources.h"

#include <algorithm>
#include <cmath>

LoopingVideoHost::LoopingVideoHost(QObject *parent)
    : QObject(parent)
    , m_scheduler(Scheduler::shared())
    , m_ownedPlayer(std::make_unique<FfmpegSoftwareMoviePlayer>(m_scheduler))
    , m_player(*m_ownedPlayer)
    , m_locate([](const QString &name) { return ScanMediaResources::movieUrl(name); })
{
    init();
}

LoopingVideoHost::LoopingVideoHost(Scheduler &scheduler, MoviePlayer &player, MovieLocator locate, QObject *parent)
    : QObject(parent)
    , m_scheduler(scheduler)
    , m_player(player)
    , m_locate(std::move(locate))
{
    init();
}

LoopingVideoHost::~LoopingVideoHost()
{
    m_player.disconnect(this);
    teardown();
}

void LoopingVideoHost::init()
{
    connect(&m_player, &MoviePlayer::finished, this, [this] {
        if (!m_movie.isEmpty())
            scheduleRestart();
    });
}

void LoopingVideoHost::setVideoOutput(QObject *output)
{
    m_player.setVideoOutput(output);
}

void LoopingVideoHost::configure(const QString &resourceName, qreal pauseBetweenLoops)
{
    const qreal pause = std::isfinite(pauseBetweenLoops) ? std::max(0.0, pauseBetweenLoops) : 0.0;
    const bool pauseChanged = pause != m_pause;
    // The new pause applies from the next restart on.
    m_pause = pause;
    if (m_configured && resourceName == m_resourceName) {
        if (pauseChanged)
            Q_EMIT configurationChanged();
        return;
    }
    m_configured = true;
    m_resourceName = resourceName;
    teardown();
    // A name without a movie stays stored, so it is not looked up again.
    m_movie = resourceName.isEmpty() ? QUrl() : m_locate(resourceName);
    if (!m_movie.isEmpty())
        m_player.play(m_movie);
    Q_EMIT configurationChanged();
}

void LoopingVideoHost::teardown()
{
    m_pendingRestart.cancel();
    if (!m_movie.isEmpty())
        m_player.stop();
    m_movie.clear();
}

void LoopingVideoHost::scheduleRestart()
{
    const auto pause = std::chrono::duration_cast<Duration>(std::chrono::duration<double>(m_pause));
    m_pendingRestart = m_scheduler.after(pause, [this] {
        if (!m_movie.isEmpty())
            m_player.play(m_movie);
    });
}

QUrl LoopingVideoHost::scanStill()
{
    return ScanMediaResources::stillUrl();
}
