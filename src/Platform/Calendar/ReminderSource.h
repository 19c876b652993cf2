#pragma once

#include "CalendarSource.h"

#include <QDateTime>
#include <QObject>
#include <QString>

#include <functional>
#include <optional>

// A to-do for the user's default reminder list: with a due time it is due at that local date,
// hour and minute (seconds dropped) and carries one alarm at the exact instant.
struct NewReminder {
    QString title;
    std::optional<QDateTime> due;
};

// The user's reminders (the system's to-do lists). Statuses as for calendars.
class ReminderSource : public QObject {
    Q_OBJECT
public:
    using Authorization = CalendarSource::Authorization;

    using QObject::QObject;
    virtual Authorization authorizationStatus() const = 0;
    // Asks for full access; the completion runs later on the main thread with the answer, or with
    // an error description when the request itself failed. Never after `context` is gone.
    virtual void requestFullAccess(QObject *context,
                                   std::function<void(bool granted, const QString &error)> completion) = 0;
    // Saves and commits the reminder in the default list; `done` runs later on the main thread
    // (never after `context` is gone) with the error's description when that failed.
    virtual void save(const NewReminder &reminder, QObject *context,
                      std::function<void(const std::optional<QString> &error)> done) = 0;

    // The desktop's task lists (Evolution Data Server).
    static ReminderSource *createForSystem(QObject *parent = nullptr);

Q_SIGNALS:
    // The status read by authorizationStatus() changed (the service answered or went away).
    void authorizationChanged();
};
