#pragma once

#include "IslandNowPlayingSource.h"
#include "IslandVolumeControl.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

// Everything the island's now-playing card shows and does, over the media and audio stores.
class NowPlayingCardModel : public QObject {
    Q_OBJECT
    QML_ELEMENT

    Q_PROPERTY(QString title READ title NOTIFY mediaChanged)
    Q_PROPERTY(QString titleHelp READ titleHelp NOTIFY mediaChanged)
    Q_PROPERTY(QString subtitle READ subtitle NOTIFY mediaChanged)
    Q_PROPERTY(bool hasArtwork READ hasArtwork NOTIFY mediaChanged)
    Q_PROPERTY(QUrl artworkSource READ artworkSource NOTIFY mediaChanged)
    Q_PROPERTY(QString artworkLabel READ artworkLabel NOTIFY mediaChanged)
    Q_PROPERTY(QString sourceTitle READ sourceTitle NOTIFY mediaChanged)
    Q_PROPERTY(bool showsProgress READ showsProgress NOTIFY mediaChanged)
    Q_PROPERTY(double progress READ progress NOTIFY mediaChanged)
    Q_PROPERTY(QString elapsedText READ elapsedText NOTIFY mediaChanged)
    Q_PROPERTY(QString remainingText READ remainingText NOTIFY mediaChanged)
    Q_PROPERTY(bool transportEnabled READ transportEnabled NOTIFY mediaChanged)
    Q_PROPERTY(bool previousEnabled READ previousEnabled NOTIFY mediaChanged)
    Q_PROPERTY(bool nextEnabled READ nextEnabled NOTIFY mediaChanged)
    Q_PROPERTY(QString previousHelp READ previousHelp NOTIFY mediaChanged)
    Q_PROPERTY(QString nextHelp READ nextHelp NOTIFY mediaChanged)
    Q_PROPERTY(QString playSymbol READ playSymbol NOTIFY mediaChanged)
    Q_PROPERTY(QString playHelp READ playHelp NOTIFY mediaChanged)
    Q_PROPERTY(bool showsStatus READ showsStatus NOTIFY mediaChanged)
    Q_PROPERTY(QString statusMessage READ statusMessage NOTIFY mediaChanged)
    Q_PROPERTY(bool showsEnableButton READ showsEnableButton NOTIFY mediaChanged)
    Q_PROPERTY(bool showsSkipHint READ showsSkipHint NOTIFY mediaChanged)
    Q_PROPERTY(QString commandMessage READ commandMessage NOTIFY mediaChanged)
    Q_PROPERTY(double volume READ volume NOTIFY audioChanged)
    Q_PROPERTY(bool canSetVolume READ canSetVolume NOTIFY audioChanged)
    Q_PROPERTY(QString volumeMessage READ volumeMessage NOTIFY audioChanged)

public:
    // Without sources the ones the application registered are used.
    explicit NowPlayingCardModel(QObject *parent = nullptr);
    NowPlayingCardModel(IslandNowPlayingSource *media, IslandVolumeControl *audio, QObject *parent = nullptr);

    void setSources(IslandNowPlayingSource *media, IslandVolumeControl *audio);
    IslandNowPlayingSource *source() const { return m_media; }

    // Seconds as "m:ss" with whole minutes (3725 reads "62:05"), clamped to 0 … 7 days;
    // a value that is not finite reads "0:00".
    static QString playbackTime(double seconds);

    QString title() const;
    QString titleHelp() const;
    QString subtitle() const;
    bool hasArtwork() const;
    QUrl artworkSource() const;
    QString artworkLabel() const;
    QString sourceTitle() const;
    bool showsProgress() const;
    double progress() const;
    QString elapsedText() const;
    QString remainingText() const;
    bool transportEnabled() const;
    bool previousEnabled() const;
    bool nextEnabled() const;
    QString previousHelp() const;
    QString nextHelp() const;
    QString playSymbol() const;
    QString playHelp() const;
    bool showsStatus() const;
    QString statusMessage() const;
    bool showsEnableButton() const;
    bool showsSkipHint() const;
    QString commandMessage() const;
    double volume() const;
    bool canSetVolume() const;
    QString volumeMessage() const;

    static QString noPreviousMessage();
    static QString noNextMessage();

    // The card came on screen.
    Q_INVOKABLE void appeared();
    Q_INVOKABLE void enableDetection();
    Q_INVOKABLE void previous();
    Q_INVOKABLE void playPause();
    Q_INVOKABLE void next();
    Q_INVOKABLE void setVolume(double level);

Q_SIGNALS:
    void mediaChanged();
    void audioChanged();

private:
    QPointer<IslandNowPlayingSource> m_media;
    QPointer<IslandVolumeControl> m_audio;
    QMetaObject::Connection m_mediaConnection;
    QMetaObject::Connection m_audioConnection;
};
