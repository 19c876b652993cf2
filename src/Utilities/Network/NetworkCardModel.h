#pragma once

#include "ConnectionGroup.h"
#include "NetworkMonitorStore.h"
#include "Scheduler.h"

#include <QColor>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

class DesktopClipboard;

// What the network card shows: the connection line, the two address pills with their 2-second
// "Copied!" feedback, and the two rate boxes. Reads the store only; copying is an ordinary
// desktopClipboard write.
class NetworkCardModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(NetworkMonitorStore *store READ store WRITE setStore NOTIFY changed)
    Q_PROPERTY(bool isConnected READ isConnected NOTIFY changed)
    Q_PROPERTY(QString statusTitle READ statusTitle NOTIFY changed)
    Q_PROPERTY(QString statusSymbol READ statusSymbol NOTIFY changed)
    Q_PROPERTY(bool showsLocalPill READ showsLocalPill NOTIFY changed)
    Q_PROPERTY(bool isLocalCopied READ isLocalCopied NOTIFY changed)
    Q_PROPERTY(QString localPillText READ localPillText NOTIFY changed)
    Q_PROPERTY(QString localPillSymbol READ localPillSymbol NOTIFY changed)
    Q_PROPERTY(bool showsPublicPill READ showsPublicPill NOTIFY changed)
    Q_PROPERTY(bool isPublicCopied READ isPublicCopied NOTIFY changed)
    Q_PROPERTY(QString publicPillText READ publicPillText NOTIFY changed)
    Q_PROPERTY(QString publicPillSymbol READ publicPillSymbol NOTIFY changed)
    Q_PROPERTY(QString downloadValue READ downloadValue NOTIFY changed)
    Q_PROPERTY(QString downloadTotal READ downloadTotal NOTIFY changed)
    Q_PROPERTY(QString uploadValue READ uploadValue NOTIFY changed)
    Q_PROPERTY(QString uploadTotal READ uploadTotal NOTIFY changed)
    Q_PROPERTY(QString copiedTitle READ copiedTitle CONSTANT)
    Q_PROPERTY(QString localPillHelp READ localPillHelp CONSTANT)
    Q_PROPERTY(QString publicPillHelp READ publicPillHelp CONSTANT)
    Q_PROPERTY(QString downloadTitle READ downloadTitle CONSTANT)
    Q_PROPERTY(QString uploadTitle READ uploadTitle CONSTANT)
    Q_PROPERTY(QColor accentGreen READ accentGreen CONSTANT)

public:
    static constexpr std::chrono::seconds copiedFeedbackDuration{2};

    explicit NetworkCardModel(QObject *parent = nullptr);

    NetworkMonitorStore *store() const { return m_store; }
    void setStore(NetworkMonitorStore *store);
    void setDesktopClipboard(DesktopClipboard &desktopClipboard) { m_desktopClipboard = &desktopClipboard; }
    void setScheduler(Scheduler &scheduler) { m_scheduler = &scheduler; }

    bool isConnected() const;
    QString statusTitle() const;
    QString statusSymbol() const;
    bool showsLocalPill() const;
    bool isLocalCopied() const { return m_copiedTag == u"local"; }
    QString localPillText() const;
    QString localPillSymbol() const;
    bool showsPublicPill() const;
    bool isPublicCopied() const { return m_copiedTag == u"public"; }
    QString publicPillText() const;
    QString publicPillSymbol() const;
    QString downloadValue() const;
    QString downloadTotal() const;
    QString uploadValue() const;
    QString uploadTotal() const;
    static QString copiedTitle() { return QStringLiteral("Copied!"); }
    static QString localPillHelp() { return QStringLiteral("Click to copy Local IP address"); }
    static QString publicPillHelp() { return QStringLiteral("Click to copy Public IP address"); }
    static QString downloadTitle() { return QStringLiteral("Download"); }
    static QString uploadTitle() { return QStringLiteral("Upload"); }
    static QColor accentGreen() { return QColor::fromRgbF(0.2f, 0.85f, 0.55f); }

    Q_INVOKABLE void copyLocalAddress();
    Q_INVOKABLE void copyPublicAddress();

Q_SIGNALS:
    void changed();

private:
    void copyToClipboard(const QString &text, const QString &tag);
    DesktopClipboard &desktopClipboard() const;
    Scheduler &scheduler() const;

    QPointer<NetworkMonitorStore> m_store;
    ConnectionGroup m_storeConnections;
    DesktopClipboard *m_desktopClipboard = nullptr;
    Scheduler *m_scheduler = nullptr;
    QString m_copiedTag;  // "local", "public", or empty
    ScheduledTask m_copiedResetTask;
};
