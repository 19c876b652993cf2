#pragma once

#include "ConnectionGroup.h"
#include "NetworkMonitorStore.h"

#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

class DesktopClipboard;

// The network group's readouts from the network store and its two copy buttons.
class NetworkGroupModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString status READ status NOTIFY changed)
    Q_PROPERTY(QString statusSubtitle READ statusSubtitle NOTIFY changed)
    Q_PROPERTY(bool isConnected READ isConnected NOTIFY changed)
    Q_PROPERTY(QString statusSymbol READ statusSymbol NOTIFY changed)
    Q_PROPERTY(QString localAddress READ localAddress NOTIFY changed)
    Q_PROPERTY(QString publicAddress READ publicAddress NOTIFY changed)
    Q_PROPERTY(bool canCopyLocal READ canCopyLocal NOTIFY changed)
    Q_PROPERTY(bool canCopyPublic READ canCopyPublic NOTIFY changed)
    Q_PROPERTY(QString received READ received NOTIFY changed)
    Q_PROPERTY(QString sent READ sent NOTIFY changed)

public:
    // The store's text for an address it has not found yet.
    static inline const QString unknownAddress = QStringLiteral("—");

    // Starts from the process-wide store and the desktop clipboard.
    explicit NetworkGroupModel(QObject *parent = nullptr);
    void bind(NetworkMonitorStore *store, DesktopClipboard *desktopClipboard);

    static QString statusSubtitle(const QString &interface, bool isExpensive);
    static bool canCopy(const QString &address) { return address != unknownAddress; }

    QString status() const;
    QString statusSubtitle() const;
    QString statusSymbol() const;
    bool isConnected() const;
    QString localAddress() const;
    QString publicAddress() const;
    bool canCopyLocal() const { return canCopy(localAddress()); }
    bool canCopyPublic() const { return canCopy(publicAddress()); }
    QString received() const;
    QString sent() const;

    Q_INVOKABLE void copyLocal();
    Q_INVOKABLE void copyPublic();

Q_SIGNALS:
    void changed();

private:
    void copy(const QString &address);

    QPointer<NetworkMonitorStore> m_store;
    DesktopClipboard *m_desktopClipboard = nullptr;
    ConnectionGroup m_connections;
};
