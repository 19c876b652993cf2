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

bool SpaceKeyMonitor::isLaunchedByXcode()
{
    return qEnvironmentVariableIsSet("__XCODE_BUILT_PRODUCTS_DIR_PATHS");
}

SpaceKeyMonitor::InputMonitoringAccess SpaceKeyMonitor::inputMonitoringAccess() const
{
    const InputMonitoringAccess access = m_watcher.access();
    qCInfo(lcInputMonitoring, "keyboard reading access -> %s (raw %u)%s", qPrintable(accessName(access)),
           unsigned(access), isLaunchedByXcode() ? ", a development launch: nothing is asked" : "");
    return access;
}

bool SpaceKeyMonitor::requestInputMonitoringAccess()
{
    if (isLaunchedByXcode()) {
        qCCritical(lcInputMonitoring, "requestAccess SKIPPED — launched by Xcode, request would be attributed to Xcode");
        return inputMonitoringAccess() == InputMonitoringAccess::granted;
    }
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
        qCCritical(lcInputMonitoring, "IOHIDManagerOpen FAILED (0x%s) — space key won't be seen",
                   qPrintable(failure));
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
