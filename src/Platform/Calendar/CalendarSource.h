#pragma once

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QString>

#include <functional>
#include <optional>

// One occurrence of an event as the calendar service gives it.
struct CalendarEventRecord {
    QString identifier;             // the service's event identifier; empty when it has none
    std::optional<QString> title;   // absent when the event has no title
    QDateTime start;
    QDateTime end;
    bool isAllDay = false;
    std::optional<QString> location;
};

// The user's calendars. Evolution Data Server has no per-application access: its calendars can
// be read (full access) or it has not been reached yet (not determined; asking connects again).
class CalendarSource : public QObject {
    Q_OBJECT
public:
    enum class Authorization { notDetermined, fullAccess };
    Q_ENUM(Authorization)

    using QObject::QObject;
    virtual Authorization authorizationStatus() const = 0;
    // Why there is no calendar to ask at all (no calendar service runs); empty otherwise. A change
    // comes with storeChanged().
    virtual QString unavailableReason() const { return {}; }
    // Asks for full access; the completion runs later on the main thread with the answer, or with
    // an error description when the request itself failed. Never after `context` is gone.
    virtual void requestFullAccess(QObject *context,
                                   std::function<void(bool granted, const QString &error)> completion) = 0;
    // The occurrences of the enabled calendars' events that overlap [from, to), handed to `done`
    // later on the main thread (never after `context` is gone). The range is read day by day, the
    // days counted in the time zone of `from`: a service that is slow, or a day that holds more
    // than can be read at once, answers with what it could read within its limits, each such day
    // its earliest, and names those days in `cutDays` (more may overlap them). Days not named are
    // whole.
    virtual void queryEvents(const QDateTime &from, const QDateTime &to, QObject *context,
                             std::function<void(const QList<CalendarEventRecord> &, const QList<QDate> &cutDays)> done) = 0;
    // Gives up the queries asked with `context` that have not answered: they answer nothing, and
    // the service stops reading for them (a newer query takes their place).
    virtual void cancelQueries(QObject *context) = 0;
    // Drops cached connections, so the next query sees newly enabled calendars.
    virtual void reset() = 0;

    // The desktop's calendar service (Evolution Data Server).
    static CalendarSource *createForSystem(QObject *parent = nullptr);

Q_SIGNALS:
    // Any change in the calendar database, or in the access status.
    void storeChanged();
};
