#pragma once

#include <QObject>
#include <QString>

// Watches for notifications that other applications deliver to the desktop. A running watcher
// reports every delivery it sees; it may die at any time, and its owner restarts it.
class NotificationWatcher : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // Starts watching; a watcher that is already running is restarted. A failure arrives as
    // failedToStart(), possibly after this returns.
    virtual void start() = 0;
    virtual void stop() = 0;
    virtual bool isRunning() const = 0;

Q_SIGNALS:
    void deliveryObserved();
    void failedToStart(const QString &reason);
};
