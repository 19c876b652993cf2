#pragma once

#include "CalendarSource.h"

#include <QPointer>

#include <algorithm>

// Calendars the test fills: events answer every query that they overlap, in the order given.
class FakeCalendarSource : public CalendarSource {
public:
    Authorization status = Authorization::fullAccess;
    QList<CalendarEventRecord> records;
    QList<QPair<QDateTime, QDateTime>> queries;
    int accessRequests = 0;
    int resets = 0;

    QString unavailable;  // why there is no calendar service
    Authorization authorizationStatus() const override { return status; }
    QString unavailableReason() const override { return unavailable; }
    void requestFullAccess(QObject *context, std::function<void(bool, const QString &)> completion) override
    {
        ++accessRequests;
        m_pending = {QPointer<QObject>(context), std::move(completion)};
    }
    // Answers at once, or, with deferAnswers, when answerQueries() is called (as the service does),
    // with the events as they were when asked.
    void queryEvents(const QDateTime &from, const QDateTime &to, QObject *context,
                     std::function<void(const QList<CalendarEventRecord> &, bool)> done) override
    {
        queries.append({from, to});
        QPointer<QObject> guard(context);
        // The events as they are when asked; with a cap, the earliest of them, as the service cuts.
        QList<CalendarEventRecord> found;
        for (const CalendarEventRecord &record : records)
            if (record.start < to && (record.end > from || record.start == from))
                found.append(record);
        const bool cut = answerCap >= 0 && found.size() > answerCap;
        if (cut) {
            std::stable_sort(found.begin(), found.end(),
                             [](const CalendarEventRecord &a, const CalendarEventRecord &b) { return a.start < b.start; });
            found.resize(answerCap);
        }
        auto answer = [found, cut, guard, done] {
            if (guard && done)
                done(found, cut);
        };
        if (deferAnswers)
            m_unanswered.append(answer);
        else
            answer();
    }
    // Answers the deferred queries, in the given order of their asking (all, oldest first, by default).
    void answerQueries(QList<int> order = {})
    {
        auto unanswered = std::exchange(m_unanswered, {});
        if (order.isEmpty())
            for (int i = 0; i < unanswered.size(); ++i)
                order.append(i);
        for (int index : order)
            unanswered[index]();
    }
    bool deferAnswers = false;
    int answerCap = -1;  // the most events one answer holds; -1 for no cap
    void reset() override { ++resets; }

    // Answers the pending access request.
    void answerAccess(bool granted, const QString &error = QString())
    {
        if (granted)
            status = Authorization::fullAccess;
        auto pending = std::exchange(m_pending, {});
        if (pending.first && pending.second)
            pending.second(granted, error);
    }
    void change() { Q_EMIT storeChanged(); }

private:
    QList<std::function<void()>> m_unanswered;
    QPair<QPointer<QObject>, std::function<void(bool, const QString &)>> m_pending;
};
