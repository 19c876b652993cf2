#pragma once

#include "Scheduler.h"

#include <QObject>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <memory>

class MoviePlayer;

// Plays one of the application's movies muted, again and again: each play ends on its last
// frame, which stays for the pause, then the movie starts from the beginning. The same name only
// updates the pause; a new name replaces the movie; a name with no movie leaves the view empty.
class LoopingVideoHost : public QObject {
    Q_OBJECT
    QML_ELEMENT

    Q_PROPERTY(QString resourceName READ resourceName WRITE setResourceName NOTIFY configurationChanged)
    // Seconds.
    Q_PROPERTY(qreal pauseBetweenLoops READ pauseBetweenLoops WRITE setPauseBetweenLoops NOTIFY configurationChanged)
    Q_PROPERTY(bool hasMovie READ hasMovie NOTIFY configurationChanged)
    // The scan still, shown beneath the glyph movie until its first picture is drawn.
    Q_PROPERTY(QUrl scanStill READ scanStill CONSTANT)

public:
    using MovieLocator = std::function<QUrl(const QString &)>;

    // The application's own player, scheduler and movies.
    explicit LoopingVideoHost(QObject *parent = nullptr);
    LoopingVideoHost(Scheduler &scheduler, MoviePlayer &player, MovieLocator locate, QObject *parent = nullptr);
    ~LoopingVideoHost() override;

    void configure(const QString &resourceName, qreal pauseBetweenLoops);
    Q_INVOKABLE void setVideoOutput(QObject *output);

    QString resourceName() const { return m_resourceName; }
    void setResourceName(const QString &name) { configure(name, m_pause); }
    qreal pauseBetweenLoops() const { return m_pause; }
    void setPauseBetweenLoops(qreal seconds) { configure(m_resourceName, seconds); }
    bool hasMovie() const { return !m_movie.isEmpty(); }
    static QUrl scanStill();

Q_SIGNALS:
    void configurationChanged();

private:
    void init();
    void teardown();
    void scheduleRestart();

    Scheduler &m_scheduler;
    std::unique_ptr<MoviePlayer> m_ownedPlayer;
    MoviePlayer &m_player;
    MovieLocator m_locate;
    QString m_resourceName;
    bool m_configured = false;
    QUrl m_movie;
    qreal m_pause = 2;
    ScheduledTask m_pendingRestart;
};
