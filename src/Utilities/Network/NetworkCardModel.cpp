#include "NetworkCardModel.h"

#include "NetworkMonitorStore.h"
#include "DesktopClipboard.h"

NetworkCardModel::NetworkCardModel(QObject *parent)
    : QObject(parent)
{
    setStore(NetworkMonitorStore::shared());
}

void NetworkCardModel::setStore(NetworkMonitorStore *store)
{
    if (m_store == store)
        return;
    m_store = store;
    m_storeConnections.disconnectAll();
    m_storeConnections.connectEach(
        store,
        {&NetworkMonitorStore::statusChanged, &NetworkMonitorStore::interfaceChanged,
         &NetworkMonitorStore::receivedTextChanged, &NetworkMonitorStore::sentTextChanged,
         &NetworkMonitorStore::downloadSpeedTextChanged, &NetworkMonitorStore::uploadSpeedTextChanged,
         &NetworkMonitorStore::localIPAddressChanged, &NetworkMonitorStore::publicIPAddressChanged},
        this, &NetworkCardModel::changed);
    Q_EMIT changed();
}

DesktopClipboard &NetworkCardModel::desktopClipboard() const
{
    return m_desktopClipboard ? *m_desktopClipboard : DesktopClipboard::shared();
}

Scheduler &NetworkCardModel::scheduler() const
{
    return m_scheduler ? *m_scheduler : Scheduler::shared();
}

bool NetworkCardModel::isConnected() const
{
    return m_store && m_store->status() == u"Connected";
}

QString NetworkCardModel::statusTitle() const
{
    if (!m_store)
        return QString();
    return m_store->status() + QStringLiteral(" · ") + m_store->interface();
}

QString NetworkCardModel::statusSymbol() const
{
    return NetworkMonitorStore::statusSymbol(isConnected(), m_store ? m_store->interface() : QString());
}

bool NetworkCardModel::showsLocalPill() const
{
    return m_store && m_store->localIPAddress() != NetworkMonitorStore::placeholder();
}

QString NetworkCardModel::localPillText() const
{
    if (isLocalCopied())
        return copiedTitle();
    return m_store ? m_store->localIPAddress() : QString();
}

QString NetworkCardModel::localPillSymbol() const
{
    return isLocalCopied() ? QStringLiteral("checkmark") : QStringLiteral("doc.on.doc");
}

bool NetworkCardModel::showsPublicPill() const
{
    return m_store && m_store->publicIPAddress() != NetworkMonitorStore::placeholder()
        && m_store->publicIPAddress() != m_store->localIPAddress();
}

QString NetworkCardModel::publicPillText() const
{
    return m_store ? QStringLiteral("Public IP: ") + m_store->publicIPAddress() : QString();
}

QString NetworkCardModel::publicPillSymbol() const
{
    return isPublicCopied() ? QStringLiteral("checkmark") : QStringLiteral("doc.on.doc");
}

QString NetworkCardModel::downloadValue() const
{
    return m_store ? m_store->downloadSpeedText() : NetworkMonitorStore::placeholder();
}

QString NetworkCardModel::downloadTotal() const
{
    return (m_store ? m_store->receivedText() : NetworkMonitorStore::placeholder()) + QStringLiteral(" total");
}

QString NetworkCardModel::uploadValue() const
{
    return m_store ? m_store->uploadSpeedText() : NetworkMonitorStore::placeholder();
}

QString NetworkCardModel::uploadTotal() const
{
    return (m_store ? m_store->sentText() : NetworkMonitorStore::placeholder()) + QStringLiteral(" total");
}

void NetworkCardModel::copyLocalAddress()
{
    if (showsLocalPill())
        copyToClipboard(m_store->localIPAddress(), QStringLiteral("local"));
}

void NetworkCardModel::copyPublicAddress()
{
    if (showsPublicPill())
        copyToClipboard(m_store->publicIPAddress(), QStringLiteral("public"));
}

void NetworkCardModel::copyToClipboard(const QString &text, const QString &tag)
{
    desktopClipboard().setText(text);
    m_copiedTag = tag;
    // The newest click restarts the 2 seconds; the task it replaces is cancelled.
    m_copiedResetTask = scheduler().after(copiedFeedbackDuration, [this] {
        m_copiedTag.clear();
        Q_EMIT changed();
    });
    Q_EMIT changed();
}
