#pragma once

#include "Clock.h"
#include "Scheduler.h"

#include <QObject>
#include <QString>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

#include <optional>

class HttpClient;
class NetworkInterfaceSource;
class NetworkPathMonitor;
struct NetworkPath;

// Whether the machine is online and over what, the traffic totals and rates of its wired and
// wireless interfaces (sampled every 5 seconds while monitoring), its local IPv4 address and its
// public address. Every value is display text; "—" until known. Nothing is persisted.
class NetworkMonitorStore : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The process's store comes from the application")
    Q_PROPERTY(QString status READ status NOTIFY statusChanged)
    Q_PROPERTY(QString interface READ interface NOTIFY interfaceChanged)
    Q_PROPERTY(bool isExpensive READ isExpensive NOTIFY isExpensiveChanged)
    Q_PROPERTY(QString receivedText READ receivedText NOTIFY receivedTextChanged)
    Q_PROPERTY(QString sentText READ sentText NOTIFY sentTextChanged)
    Q_PROPERTY(QString downloadSpeedText READ downloadSpeedText NOTIFY downloadSpeedTextChanged)
    Q_PROPERTY(QString uploadSpeedText READ uploadSpeedText NOTIFY uploadSpeedTextChanged)
    Q_PROPERTY(QString localIPAddress READ localIPAddress NOTIFY localIPAddressChanged)
    Q_PROPERTY(QString publicIPAddress READ publicIPAddress NOTIFY publicIPAddressChanged)
    Q_PROPERTY(bool isMonitoring READ isMonitoring NOTIFY isMonitoringChanged)

public:
    struct Services {
        Scheduler &scheduler;
        NetworkPathMonitor &pathMonitor;
        NetworkInterfaceSource &interfaces;
        HttpClient &http;
        // GET on this address answers the caller's public address as plain text.
        QUrl publicAddressUrl = defaultPublicAddressUrl();
    };

    static constexpr std::chrono::seconds sampleInterval{5};
    static constexpr std::chrono::milliseconds publicAddressTimeLimit{3500};
    // The longest address text (IPv6 with an embedded IPv4 part) is 45 characters.
    static constexpr int publicAddressMaximumLength = 45;

    explicit NetworkMonitorStore(Services services, QObject *parent = nullptr);
    ~NetworkMonitorStore() override;

    static NetworkMonitorStore *shared();
    static void setShared(NetworkMonitorStore *store);
    static QUrl defaultPublicAddressUrl() { return QUrl(QStringLiteral("https://api.ipify.org/")); }
    static QString placeholder() { return QStringLiteral("—"); }

    QString status() const { return m_status; }
    QString interface() const { return m_interface; }
    // The glyph of a connection: the wired one for Ethernet, Wi-Fi's otherwise, crossed out offline.
    static QString statusSymbol(bool connected, const QString &interface);
    bool isExpensive() const { return m_isExpensive; }
    QString receivedText() const { return m_receivedText; }
    QString sentText() const { return m_sentText; }
    QString downloadSpeedText() const { return m_downloadSpeedText; }
    QString uploadSpeedText() const { return m_uploadSpeedText; }
    QString localIPAddress() const { return m_localIPAddress; }
    QString publicIPAddress() const { return m_publicIPAddress; }
    bool isMonitoring() const { return m_timer.isActive(); }
    // A public-address request is in flight (at most one is).
    bool isFetchingPublicIP() const { return m_isFetchingPublicIP; }

    void startMonitoring();
    void stopMonitoring();

    // Decimal units by magnitude in the platform's file style: "Zero KB", "1 byte", "999 bytes",
    // "1 KB", "1.5 MB", "2.25 GB".
    static QString byteCountText(qint64 bytes);
    // A rate in bytes per second, truncated toward zero, then "/s".
    static QString rateText(double bytesPerSecond);
    static QString interfaceName(const NetworkPath &path);

Q_SIGNALS:
    void statusChanged();
    void interfaceChanged();
    void isExpensiveChanged();
    void receivedTextChanged();
    void sentTextChanged();
    void downloadSpeedTextChanged();
    void uploadSpeedTextChanged();
    void localIPAddressChanged();
    void publicIPAddressChanged();
    void isMonitoringChanged();

private:
    void applyPath(const NetworkPath &path);
    void refreshTraffic();
    void refreshIPAddresses();
    void fetchPublicIP();
    void setText(QString &member, const QString &value, void (NetworkMonitorStore::*changed)());

    Services m_services;
    QString m_status = QStringLiteral("Checking network…");
    QString m_interface;
    bool m_isExpensive = false;
    QString m_receivedText = placeholder();
    QString m_sentText = placeholder();
    QString m_downloadSpeedText = placeholder();
    QString m_uploadSpeedText = placeholder();
    QString m_localIPAddress = placeholder();
    QString m_publicIPAddress = placeholder();
    bool m_isFetchingPublicIP = false;
    QMetaObject::Connection m_pathConnection;
    ScheduledTask m_timer;
    std::optional<quint64> m_previousReceived;
    std::optional<quint64> m_previousSent;
    std::optional<Instant> m_previousSampleTime;
};
