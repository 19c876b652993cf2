#include "NetworkGroupModel.h"

#include "DesktopClipboard.h"

using namespace Qt::StringLiterals;

NetworkGroupModel::NetworkGroupModel(QObject *parent)
    : QObject(parent)
{
    bind(NetworkMonitorStore::shared(), &DesktopClipboard::shared());
}

void NetworkGroupModel::bind(NetworkMonitorStore *store, DesktopClipboard *desktopClipboard)
{
    m_connections.disconnectAll();
    m_store = store;
    m_desktopClipboard = desktopClipboard;
    using S = NetworkMonitorStore;
    m_connections.connectEach(store,
                              {&S::statusChanged, &S::interfaceChanged, &S::isExpensiveChanged, &S::localIPAddressChanged,
                               &S::publicIPAddressChanged, &S::receivedTextChanged, &S::sentTextChanged},
                              this, &NetworkGroupModel::changed);
    Q_EMIT changed();
}

QString NetworkGroupModel::statusSubtitle(const QString &interface, bool isExpensive)
{
    return isExpensive ? interface + u" · Metered or costly connection"_s : interface;
}

QString NetworkGroupModel::status() const
{
    return m_store ? m_store->status() : QString();
}

QString NetworkGroupModel::statusSubtitle() const
{
    return m_store ? statusSubtitle(m_store->interface(), m_store->isExpensive()) : QString();
}

QString NetworkGroupModel::statusSymbol() const
{
    return NetworkMonitorStore::statusSymbol(isConnected(), m_store ? m_store->interface() : QString());
}

bool NetworkGroupModel::isConnected() const
{
    return status() == u"Connected"_s;
}

QString NetworkGroupModel::localAddress() const
{
    return m_store ? m_store->localIPAddress() : unknownAddress;
}

QString NetworkGroupModel::publicAddress() const
{
    return m_store ? m_store->publicIPAddress() : unknownAddress;
}

QString NetworkGroupModel::received() const
{
    return m_store ? m_store->receivedText() : unknownAddress;
}

QString NetworkGroupModel::sent() const
{
    return m_store ? m_store->sentText() : unknownAddress;
}

void NetworkGroupModel::copyLocal()
{
    copy(localAddress());
}

void NetworkGroupModel::copyPublic()
{
    copy(publicAddress());
}

void NetworkGroupModel::copy(const QString &address)
{
    // The button is disabled then; a press that slips through must not put the dash on the clipboard.
    if (!canCopy(address) || !m_desktopClipboard)
        return;
    m_desktopClipboard->setText(address);
}
