#pragma once

#include <QObject>
#include <QString>

// The in-island reminder store, which runs from launch for the life of the process.
class IslandReminderSource : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // Loads the reminders and arms the alert timer on the first call; later calls do nothing.
    virtual void ensureRunning() = 0;

    // A reminder's alert is showing.
    virtual bool hasDueReminder() const = 0;

Q_SIGNALS:
    // Any value read through this interface changed.
    void readingsChanged();
};
