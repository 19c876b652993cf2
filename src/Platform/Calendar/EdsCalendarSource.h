#pragma once

#include "CalendarSource.h"
#include "EdsWorker.h"

#include <QPointer>

#include <chrono>
#include <memory>

// Evolution Data Server through libecal: access counts as granted once the source registry
// answers (a registry with no service behind it is no access: the service is missing); events come
// from every enabled calendar source, repeating events expanded; the views'
// change signals become storeChanged(); a calendar service that ends is connected to again (it
// restarts on demand). Every call to the service runs on a worker thread with a
// time limit, so a stalled or flooding service never holds the main thread: the first status read
// starts connecting and answers "not determined" until the service has answered.
class EdsCalendarSource final : public CalendarSource {
    Q_OBJECT
public:
    // How long connecting or one query may take; a query cut short answers with what arrived.
    static constexpr std::chrono::milliseconds timeLimit{10000};
    // A rule that repeats every second yields millions of instances in a month, and a calendar may
    // hold thousands of events in a day: each event gives at most instancesPerEventAndDay
    // occurrences that start in one day, and each day of a query keeps the earliest
    // instancesPerDay that overlap it, in order of their starts. A day cut so is named in the
    // answer; the other days are whole.
    static constexpr int instancesPerEventAndDay = 100;
    static constexpr int instancesPerDay = 1000;
    // A rule with COUNT is walked from the event's start, any other from the window's, for at most
    // this many occurrences and this many steps of its frequency (the library tries every step
    // against the rule's filters); the walk ends at the window's end in any case.
    static constexpr int stepsPerRule = 100000;
    // The caps one expansion applies: the ones above for every query; checks of the reading code
    // may run it with smaller ones, which reach the same branches with fewer occurrences.
    struct Caps {
        int instancesPerEventAndDay;
        int instancesPerDay;
        int stepsPerRule;
    };
    static constexpr Caps queryCaps{instancesPerEventAndDay, instancesPerDay, stepsPerRule};

    explicit EdsCalendarSource(QObject *parent = nullptr);
    ~EdsCalendarSource() override;

    Authorization authorizationStatus() const override;
    QString unavailableReason() const override;
    void requestFullAccess(QObject *context, std::function<void(bool, const QString &)> completion) override;
    void queryEvents(const QDateTime &from, const QDateTime &to, QObject *context,
                     std::function<void(const QList<CalendarEventRecord> &, const QList<QDate> &)> done) override;
    void cancelQueries(QObject *context) override;
    void reset() override;

    // The events of an iCalendar text (a VCALENDAR or one VEVENT) between from and to, expanded and
    // capped by the same code that reads the calendars' events: a seam for checking that reading on
    // any text a calendar may hold.
    // `cutDays` names the days (in the zone of `from`) that more occurrences overlap than the caps
    // let through.
    static QList<CalendarEventRecord> eventsInICalendar(const QByteArray &text, const QDateTime &from, const QDateTime &to,
                                                        QList<QDate> *cutDays = nullptr, const Caps &caps = queryCaps);

private:
    struct Backend;
    // Connects on the worker; `done` runs on the main thread with the outcome.
    void connectAll(std::function<void(bool, const QString &)> done);
    void reconnectAfterRestart();

    std::shared_ptr<Backend> m_backend;  // used only on the worker thread
    std::unique_ptr<EdsWorker> m_worker;
    EdsCallsInFlight m_calls;  // pulled when this source goes
    // The queries that have not answered, by their context; one given up is no longer here.
    struct PendingQuery {
        quint64 id = 0;
        QPointer<QObject> context;
        std::weak_ptr<EdsCancellation> cancellation;
    };
    QList<PendingQuery> m_pendingQueries;
    quint64 m_lastQueryId = 0;
    bool m_connected = false;
    bool m_connecting = false;
    QString m_unavailable;  // the last connection found no calendar service
    // The first status read connects: access is granted when the service answers.
    bool m_probed = false;
};
