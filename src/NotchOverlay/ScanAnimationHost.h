#pragma once

#include "ScanMedia.h"

#include "Scheduler.h"

#include <QObject>
#include <QPointer>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <memory>
#include <optional>

class MoviePlayer;

// Decides what the scan media area shows: the still while waiting, a movie for a result. A new
// movie keeps the still (or the previous movie) on screen until its first picture is ready, or
// 0.6 s at most; it plays once and its last frame stays.
class ScanAnimationHost : public QObject {
    Q_OBJECT
    QML_ELEMENT

    Q_PROPERTY(QString media READ mediaName WRITE setMediaName NOTIFY mediaChanged)
    Q_PROPERTY(bool showsPlayer READ showsPlayer NOTIFY layersChanged)
    Q_PROPERTY(bool showsStill READ showsStill NOTIFY layersChanged)
    Q_PROPERTY(QUrl stillSource READ stillSource CONSTANT)

public:
    static constexpr Duration fallbackRevealDelay = std::chrono::milliseconds(600);
    using MovieLocator = std::function<QUrl(ScanMedia)>;

    // The application's own player, scheduler and resources.
    explicit ScanAnimationHost(QObject *parent = nullptr);
    ScanAnimationHost(Scheduler &scheduler, MoviePlayer &player, MovieLocator locateMovie, QUrl still,
                      QObject *parent = nullptr);
    ~ScanAnimationHost() override;

    void apply(ScanMedia media);
    Q_INVOKABLE void setVideoOutput(QObject *output);

    std::optional<ScanMedia> currentMedia() const { return m_currentMedia; }
    QString mediaName() const { return m_currentMedia ? ScanMedias::valueOf(*m_currentMedia) : QString(); }
    void setMediaName(const QString &name);
    bool showsPlayer() const { return m_showsPlayer; }
    bool showsStill() const { return m_showsStill; }
    QUrl stillSource() const { return m_still; }

Q_SIGNALS:
    void mediaChanged();
    void layersChanged();

private:
    void init();
    void tearDownPlayer();
    void reveal();
    void setLayers(bool player, bool still);

    Scheduler &m_scheduler;
    std::unique_ptr<MoviePlayer> m_ownedPlayer;
    MoviePlayer &m_player;
    MovieLocator m_locateMovie;
    QUrl m_still;

    std::optional<ScanMedia> m_currentMedia;
    bool m_awaitingReady = false;
    bool m_showsPlayer = false;
    bool m_showsStill = true;
    ScheduledTask m_fallbackReveal;
};
