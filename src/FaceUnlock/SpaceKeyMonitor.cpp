#include "SpaceKeyMonitor.h"

#include "Log.h"

SpaceKeyMonitor::SpaceKeyMonitor(KeyboardWatcher &watcher, QObject *parent) : QObject(parent), m_watcher(watcher)
{
    connect(&m_watcher, &KeyboardWatcher::keyPressed, this, [this](WatchedKey) {
        if (!m_started)
            return;
        QMetaObject::invokeMethod(
            this,
            [this] {
                if (onSpaceKeyDown)
                    onSpaceKeyDown();
            },
            Qt::QueuedConnection);
    });
}

SpaceKeyMonitor::~SpaceKeyMonitor()
{
    stop();
}

QString SpaceKeyMonitor::accessName(InputMonitoringAccess access)
{
    switch (access) {
    case InputMonitoringAccess::granted: return QStringLiteral("granted");
    case InputMonitoringAccess::denied: return QStringLiteral("denied");
    case InputMonitoringAccess::notDetermined: return QStringLiteral("notDetermined");
    }
    return {};
}

SpaceKeyMonitor::InputMonitoringAccess SpaceKeyMonitor::inputMonitoringAccess() const
{
    const InputMonitoringAccess access = m_watcher.access();
    qCInfo(lcInputMonitoring, "keyboard reading access -> %s (raw %u)", qPrintable(accessName(access)), unsigned(access));
    return access;
}

bool SpaceKeyMonitor::requestInputMonitoringAccess()
{
    const bool granted = m_watcher.requestAccess();
    qCInfo(lcInputMonitoring, "requestAccess -> %d", int(granted));
    return granted;
}

void SpaceKeyMonitor::start()
{
    if (m_started)
        return;
    QString failure;
    if (!m_watcher.start(&failure)) {
        qCWarning(lcInputMonitoring, "no keyboard could be read, so Space, Return and Escape on the lock screen are "
                  "not seen: %s", qPrintable(failure));
        return;
    }
    m_started = true;
    qCInfo(lcInputMonitoring, "listening for space on the lock screen");
}

void SpaceKeyMonitor::stop()
{
    if (!m_started)
        return;
    m_watcher.stop();
    m_started = false;
}
