#pragma once

#include "ConnectionGroup.h"

#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

#include "MediaControlsStore.h"

// The settings card of media detection: the switch, the followed source, the track and the
// transport buttons. A skip the source cannot do explains itself through the store's command
// message instead of being disabled.
class MediaControlsCardModel : public QObject {
    Q_OBJECT
    QML_ELEMENT

    Q_PROPERTY(MediaControlsStore *store READ store WRITE setStore NOTIFY storeChanged)
    Q_PROPERTY(QString trackLine READ trackLine NOTIFY changed)
    Q_PROPERTY(QString playSymbol READ playSymbol NOTIFY changed)

public:
    explicit MediaControlsCardModel(QObject *parent = nullptr);

    MediaControlsStore *store() const { return m_store; }
    void setStore(MediaControlsStore *store);

    // The track title, else the store's status line.
    QString trackLine() const;
    QString playSymbol() const;

    static QString noPreviousMessage();
    static QString noNextMessage();

    Q_INVOKABLE void previous();
    Q_INVOKABLE void playPause();
    Q_INVOKABLE void next();

Q_SIGNALS:
    void storeChanged();
    void changed();

private:
    QPointer<MediaControlsStore> m_store;
    ConnectionGroup m_connections;
};
