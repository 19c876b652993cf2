#pragma once

#include <QObject>
#include <QUrl>

// Plays one silent movie at a time into a video output, once, keeping its last frame when it ends.
class MoviePlayer : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // The item the picture is drawn into (a QML VideoOutput, or a video sink).
    virtual void setVideoOutput(QObject *output) = 0;
    // Loads the movie and plays it from the start; an empty URL stops and clears the player.
    virtual void play(const QUrl &movie) = 0;
    virtual void stop() = 0;

Q_SIGNALS:
    // The first picture of the current movie can be shown.
    void readyForDisplay();
    void finished();
    void failedToLoad(const QString &reason);
};
