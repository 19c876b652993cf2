#include "FallbackKeyboardWatcher.h"

FallbackKeyboardWatcher::FallbackKeyboardWatcher(QList<KeyboardWatcher *> watchers, QObject *parent)
    : KeyboardWatcher(parent), m_watchers(std::move(watchers))
{
    for (KeyboardWatcher *watcher : std::as_const(m_watchers))
        connect(watcher, &KeyboardWatcher::keyPressed, this, [this, watcher](WatchedKey key) {
            if (watcher == m_running)
                Q_EMIT keyPressed(key);
        });
}

InputAccess FallbackKeyboardWatcher::access() const
{
    for (KeyboardWatcher *watcher : m_watchers)
        if (watcher->access() == InputAccess::granted)
            return InputAccess::granted;
    return m_watchers.isEmpty() ? InputAccess::notDetermined : m_watchers.first()->access();
}

bool FallbackKeyboardWatcher::requestAccess()
{
    bool granted = false;
    for (KeyboardWatcher *watcher : std::as_const(m_watchers))
        granted = watcher->requestAccess() || granted;
    return granted;
}

bool FallbackKeyboardWatcher::start(QString *failure)
{
    if (m_running)
        return true;
    QStringList failures;
    for (KeyboardWatcher *watcher : std::as_const(m_watchers)) {
        if (watcher->access() != InputAccess::granted) {
            if (const QString reason = watcher->unreadableReason(); !reason.isEmpty())
                failures << reason;
            continue;
        }
        QString reason;
        if (watcher->start(&reason)) {
            m_running = watcher;
            return true;
        }
        failures << reason;
    }
    if (failure)
        *failure = failures.isEmpty() ? QStringLiteral("no keyboard may be read") : failures.join(QStringLiteral("; "));
    return false;
}

void FallbackKeyboardWatcher::stop()
{
    if (!m_running)
        return;
    m_running->stop();
    m_running = nullptr;
}
