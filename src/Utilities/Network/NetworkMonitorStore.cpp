#include "NetworkMonitorStore.h"

#include "HttpClient.h"
#include "NetworkInterfaceSource.h"
#include "NetworkPathMonitor.h"

#include <QHostAddress>
#include <QLocale>
#include <QStringDecoder>

#include <array>
#include <cmath>
#include <limits>

namespace {

NetworkMonitorStore *sharedNetworkMonitorStore = nullptr;

quint64 saturatingAdd(quint64 a, quint64 b)
{
    return a > std::numeric_limits<quint64>::max() - b ? std::numeric_limits<quint64>::max() : a + b;
}

qint64 clampedToSigned(quint64 value)
{
    return value > quint64(std::numeric_limits<qint64>::max()) ? std::numeric_limits<qint64>::max() : qint64(value);
}

} // namespace

NetworkMonitorStore::NetworkMonitorStore(Services services, QObject *parent)
    : QObject(parent)
    , m_services(std::move(services))
{
}

NetworkMonitorStore::~NetworkMonitorStore()
{
    if (m_timer.isActive())
        m_services.pathMonitor.cancel();
    if (sharedNetworkMonitorStore == this)
        sharedNetworkMonitorStore = nullptr;
}

NetworkMonitorStore *NetworkMonitorStore::shared()
{
    return sharedNetworkMonitorStore;
}

void NetworkMonitorStore::setShared(NetworkMonitorStore *store)
{
    sharedNetworkMonitorStore = store;
}

void NetworkMonitorStore::setText(QString &member, const QString &value, void (NetworkMonitorStore::*changed)())
{
    if (member == value)
        return;
    member = value;
    Q_EMIT(this->*changed)();
}

void NetworkMonitorStore::startMonitoring()
{
    if (m_timer.isActive())
        return;
    m_previousReceived.reset();
    m_previousSent.reset();
    m_previousSampleTime.reset();
    setText(m_downloadSpeedText, placeholder(), &NetworkMonitorStore::downloadSpeedTextChanged);
    setText(m_uploadSpeedText, placeholder(), &NetworkMonitorStore::uploadSpeedTextChanged);
    m_pathConnection = connect(&m_services.pathMonitor, &NetworkPathMonitor::pathUpdated, this, &NetworkMonitorStore::applyPath);
    m_services.pathMonitor.start();
    refreshTraffic();
    refreshIPAddresses();
    m_timer = m_services.scheduler.every(sampleInterval, [this] {
        refreshTraffic();
        refreshIPAddresses();
    });
    Q_EMIT isMonitoringChanged();
}

void NetworkMonitorStore::stopMonitoring()
{
    const bool was = m_timer.isActive();
    m_timer.cancel();
    if (was) {
        disconnect(m_pathConnection);
        m_services.pathMonitor.cancel();
    }
    m_previousSampleTime.reset();
    if (was)
        Q_EMIT isMonitoringChanged();
}

void NetworkMonitorStore::applyPath(const NetworkPath &path)
{
    setText(m_status, path.isSatisfied ? QStringLiteral("Connected") : QStringLiteral("Offline"), &NetworkMonitorStore::statusChanged);
    setText(m_interface, interfaceName(path), &NetworkMonitorStore::interfaceChanged);
    if (m_isExpensive != path.isExpensive) {
        m_isExpensive = path.isExpensive;
        Q_EMIT isExpensiveChanged();
    }
    refreshIPAddresses();
}

QString NetworkMonitorStore::interfaceName(const NetworkPath &path)
{
    if (path.usesWifi)
        return QStringLiteral("Wi-Fi");
    if (path.usesWiredEthernet)
        return QStringLiteral("Ethernet");
    if (path.usesOther)
        return QStringLiteral("Other");
    return path.isSatisfied ? QStringLiteral("Network") : QStringLiteral("No active interface");
}

QString NetworkMonitorStore::statusSymbol(bool connected, const QString &interface)
{
    if (!connected)
        return QStringLiteral("wifi.slash");
    return interface == u"Ethernet" ? QStringLiteral("network") : QStringLiteral("wifi");
}

void NetworkMonitorStore::refreshTraffic()
{
    const auto entries = m_services.interfaces.read();
    if (!entries || entries->isEmpty())
        return;
    quint64 received = 0;
    quint64 sent = 0;
    for (const NetworkInterfaceEntry &entry : *entries) {
        if (entry.family != NetworkInterfaceEntry::Family::link || !entry.receivedBytes || !entry.sentBytes)
            continue;
        if (entry.name.isEmpty() || !NetworkInterfaceSource::isCountedInterfaceName(entry.name) || !entry.isUp)
            continue;
        received = saturatingAdd(received, *entry.receivedBytes);
        sent = saturatingAdd(sent, *entry.sentBytes);
    }
    setText(m_receivedText, byteCountText(clampedToSigned(received)), &NetworkMonitorStore::receivedTextChanged);
    setText(m_sentText, byteCountText(clampedToSigned(sent)), &NetworkMonitorStore::sentTextChanged);

    const Instant now = m_services.scheduler.now();
    if (m_previousReceived && m_previousSent && m_previousSampleTime) {
        const double elapsed = std::max(std::chrono::duration<double>(now - *m_previousSampleTime).count(), 0.1);
        // A counter that falls (a reset, an interface leaving the sum) gives 0 for this sample.
        const double download = received < *m_previousReceived ? 0.0 : double(received - *m_previousReceived) / elapsed;
        const double upload = sent < *m_previousSent ? 0.0 : double(sent - *m_previousSent) / elapsed;
        setText(m_downloadSpeedText, rateText(download), &NetworkMonitorStore::downloadSpeedTextChanged);
        setText(m_uploadSpeedText, rateText(upload), &NetworkMonitorStore::uploadSpeedTextChanged);
    }
    m_previousReceived = received;
    m_previousSent = sent;
    m_previousSampleTime = now;
}

void NetworkMonitorStore::refreshIPAddresses()
{
    const auto entries = m_services.interfaces.read();
    if (!entries || entries->isEmpty())
        return;
    for (const NetworkInterfaceEntry &entry : *entries) {
        if (!(entry.isUp || entry.isRunning) || entry.isLoopback || entry.family != NetworkInterfaceEntry::Family::ipv4)
            continue;
        if (entry.address.isEmpty())
            continue;
        if (NetworkInterfaceSource::isCountedInterfaceName(entry.name)) {
            setText(m_localIPAddress, entry.address, &NetworkMonitorStore::localIPAddressChanged);
            break;
        }
    }
    if (m_status == u"Connected" && (m_publicIPAddress == placeholder() || m_publicIPAddress.isEmpty()) && !m_isFetchingPublicIP)
        fetchPublicIP();
}

void NetworkMonitorStore::fetchPublicIP()
{
    m_isFetchingPublicIP = true;
    HttpRequest request;
    request.url = m_services.publicAddressUrl;
    request.timeLimit = publicAddressTimeLimit;
    request.maximumBytes = 1024;
    m_services.http.get(request, this, [this](const HttpResponse &response) {
        m_isFetchingPublicIP = false;
        if (!response.ok() || response.statusCode != 200)
            return;
        QStringDecoder decoder(QStringDecoder::Utf8);
        const QString body = decoder(response.body);
        if (decoder.hasError())
            return;
        const QString text = body.trimmed();
        // Only an address is shown: anything else the service sends stays out of the card.
        if (text.isEmpty() || text.size() > publicAddressMaximumLength || QHostAddress(text).isNull())
            return;
        setText(m_publicIPAddress, text, &NetworkMonitorStore::publicIPAddressChanged);
    });
}

QString NetworkMonitorStore::byteCountText(qint64 bytes)
{
    if (bytes <= 0)
        return QStringLiteral("Zero KB");
    if (bytes == 1)
        return QStringLiteral("1 byte");
    if (bytes < 1000)
        return QStringLiteral("%1 bytes").arg(bytes);
    static const std::array<const char *, 6> units{"KB", "MB", "GB", "TB", "PB", "EB"};
    int unit = 0;
    double divisor = 1000.0;
    while (unit + 1 < int(units.size()) && double(bytes) >= divisor * 1000.0) {
        divisor *= 1000.0;
        ++unit;
    }
    // Kilobytes show no fraction, megabytes one digit, larger units two; a value that rounds up
    // to 1,000 moves to the next unit.
    auto digitsFor = [](int u) { return u == 0 ? 0 : (u == 1 ? 1 : 2); };
    auto rounded = [&](int u, double d) {
        const double scale = std::pow(10.0, digitsFor(u));
        return std::round(double(bytes) / d * scale) / scale;
    };
    double value = rounded(unit, divisor);
    if (value >= 1000.0 && unit + 1 < int(units.size())) {
        ++unit;
        divisor *= 1000.0;
        value = rounded(unit, divisor);
    }
    QString number = QLocale::c().toString(value, 'f', digitsFor(unit));
    if (number.contains(u'.')) {
        while (number.endsWith(u'0'))
            number.chop(1);
        if (number.endsWith(u'.'))
            number.chop(1);
    }
    return number + u' ' + QLatin1String(units[size_t(unit)]);
}

QString NetworkMonitorStore::rateText(double bytesPerSecond)
{
    const double clamped = std::isfinite(bytesPerSecond) ? std::clamp(bytesPerSecond, 0.0, 9.0e18) : 0.0;
    return byteCountText(qint64(clamped)) + QStringLiteral("/s");
}
