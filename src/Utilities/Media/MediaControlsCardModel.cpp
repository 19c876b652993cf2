#include "MediaControlsCardModel.h"

#include "MediaControlsStore.h"

#include <QMetaMethod>

using namespace Qt::StringLiterals;

MediaControlsCardModel::MediaControlsCardModel(QObject *parent)
    : QObject(parent)
{
    setStore(MediaControlsStore::shared());
}

void MediaControlsCardModel::setStore(MediaControlsStore *store)
{
    if (m_store == store)
        return;
    m_store = store;
    m_connections.disconnectAll();
    if (store) {
        // Every notifying property of the store can change what the card shows.
        const QMetaMethod changedSignal = QMetaMethod::fromSignal(&MediaControlsCardModel::changed);
        const QMetaObject *meta = store->metaObject();
        for (int i = meta->propertyOffset(); i < meta->propertyCount(); ++i) {
            const QMetaProperty property = meta->property(i);
            if (property.hasNotifySignal())
                m_connections.add(connect(store, property.notifySignal(), this, changedSignal));
        }
    }
    Q_EMIT storeChanged();
    Q_EMIT changed();
}

QString MediaControlsCardModel::trackLine() const
{
    if (!m_store)
        return {};
    return m_store->trackTitle().isEmpty() ? m_store->statusMessage() : m_store->trackTitle();
}

QString MediaControlsCardModel::playSymbol() const
{
    return m_store && m_store->isPlaying() ? u"pause.fill"_s : u"play.fill"_s;
}

QString MediaControlsCardModel::noPreviousMessage()
{
    return u"This source has no previous-track control."_s;
}

QString MediaControlsCardModel::noNextMessage()
{
    return u"This source has no next-track control. A long mix video may contain only one media item."_s;
}

void MediaControlsCardModel::previous()
{
    if (!m_store)
        return;
    if (m_store->supportsPrevious())
        m_store->send(u"previous track"_s);
    else
        m_store->setCommandMessage(noPreviousMessage());
}

void MediaControlsCardModel::playPause()
{
    if (m_store)
        m_store->send(u"playpause"_s);
}

void MediaControlsCardModel::next()
{
    if (!m_store)
        return;
    if (m_store->supportsNext())
        m_store->send(u"next track"_s);
    else
        m_store->setCommandMessage(noNextMessage());
}
