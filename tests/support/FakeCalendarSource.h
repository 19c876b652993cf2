#pragma once

#include "CalendarSource.h"

#include <QHash>
#include <QPointer>
#include <QTimeZone>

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
                     std::function<void(const QList<CalendarEventRecord> &, const QList<QDate> &)> done) override
    {
        queries.append({from, to});
        QPointer<QObject> guard(context);
        // The events as they are when asked; with a cap, each day (in the zone of `from`) keeps the
        // earliest that overlap it and is named cut, as the service cuts.
        QList<CalendarEventRecord> found;
        for (const CalendarEventRecord &record : records)
            if (record.start < to && (record.end > from || record.start == from))
                found.append(record);
        QList<QDate> cut = alsoCutDays;
        if (answerCapPerDay >= 0) {
            std::stable_sort(found.begin(), found.end(),
                             [](const CalendarEventRecord &a, const CalendarEventRecord &b) { return a.start < b.start; });
            const QTimeZone zone = from.timeZone();
            QList<bool> kept(found.size(), false);
            for (QDate day = from.toTimeZone(zone).date(); day.startOfDay(zone) < to; day = day.addDays(1)) {
                int onDay = 0;
                for (qsizetype i = 0; i < found.size(); ++i) {
                    const QDate first = found[i].start.toTimeZone(zone).date();
                    const QDate last = found[i].end > found[i].start ? found[i].end.addMSecs(-1).toTimeZone(zone).date() : first;
                    if (day < first || day > std::max(first, last))
                        continue;
                    if (++onDay > answerCapPerDay) {
                        if (!cut.contains(day))
                            cut.append(day);
                        break;
                    }
                    kept[i] = true;
                }
            }
            QList<CalendarEventRecord> answer;
            for (qsizetype i = 0; i < found.size(); ++i)
                if (kept[i])
                    answer.append(found[i]);
            found = answer;
        }
        const quint64 id = ++m_lastQueryId;
        m_pendingContexts.insert(id, guard);
        auto answer = [this, id, found, cut, guard, done] {
            if (!m_pendingContexts.remove(id))
                return;  // given up
            if (guard && done)
                done(found, cut);
        };
        if (deferAnswers)
            m_unanswered.append(answer);
        else
            answer();
    }
    void cancelQueries(QObject *context) override
    {
        ++cancels;
        m_pendingContexts.removeIf(
            [context](QHash<quint64, QPointer<QObject>>::iterator entry) { return entry.value() == context; });
    }
    int cancels = 0;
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
    int answerCapPerDay = -1;  // the most events one day of an answer holds; -1 for no cap
    QList<QDate> alsoCutDays;  // days every answer names cut besides (a service that ran out of time)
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
    QHash<quint64, QPointer<QObject>> m_pendingContexts;
    quint64 m_lastQueryId = 0;
    QPair<QPointer<QObject>, std::function<void(bool, const QString &)>> m_pending;
};
