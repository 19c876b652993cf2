#pragma once

#include "IslandNowPlayingSource.h"
#include "IslandVolumeControl.h"

#include <QStringList>
#include <QUrl>

// A media store the test sets field by field; records what the card asks of it.
class FakeNowPlaying : public IslandNowPlayingSource {
public:
    bool enabled = true, available = true, playing = false;
    QString track, artistName, status, command, source = QStringLiteral("Music");
    QUrl artwork;
    double length = 0, position = 0;
    bool previous = true, nextControl = true, inFlight = false;
    QStringList sent;
    QList<bool> enables;

    bool isEnabled() const override { return enabled; }
    bool isAvailable() const override { return available; }
    bool isPlaying() const override { return playing; }
    QString trackTitle() const override { return track; }
    QString artist() const override { return artistName; }
    QUrl artworkSource() const override { return artwork; }
    double duration() const override { return length; }
    double elapsed() const override { return position; }
    bool supportsPrevious() const override { return previous; }
    bool supportsNext() const override { return nextControl; }
    QString statusMessage() const override { return status; }
    QString commandMessage() const override { return command; }
    void setCommandMessage(const QString &message) override
    {
        command = message;
        Q_EMIT changed();
    }
    bool commandInFlight() const override { return inFlight; }
    QString sourceTitle() const override { return source; }
    void send(const QString &name) override { sent << name; }
    void setEnabled(bool value) override { enables << value; }
};

class FakeVolume : public IslandVolumeControl {
public:
    double level = 0.5;
    bool settable = true;
    QString text;
    int refreshes = 0;
    QList<double> writes;
    double volume() const override { return level; }
    bool canSetVolume() const override { return settable; }
    QString message() const override { return text; }
    void setVolume(double value) override
    {
        writes << value;
        level = value;
        Q_EMIT changed();
    }
    void refresh() override { ++refreshes; }
};
