#pragma once

#include "CalendarSource.h"

#include <QPointer>

// Calendars the test fills: events answer every query that they overlap, in the order given.
class FakeCalendarSource : public CalendarSource {
public:
    Authorization status = Authorization::fullAccess;
    QList<CalendarEventRecord> records;
    QList<QPair<QDateTime, QDateTime>> queries;
    int accessRequests = 0;
    int resets = 0;

    Authorization authorizationStatus() const override { return status; }
    void requestFullAccess(QObject *context, std::function<void(bool, const QString &)> completion) override
    {
        ++accessRequests;
        m_pending = {QPointer<QObject>(context), std::move(completion)};
    }
    QList<CalendarEventRecord> events(const QDateTime &from, const QDateTime &to) override
    {
        queries.append({from, to});
        QList<CalendarEventRecord> found;
        for (const CalendarEventRecord &record : records)
            if (record.start < to && (record.end > from || record.start == from))
                found.append(record);
        return found;
    }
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
    QPair<QPointer<QObject>, std::function<void(bool, const QString &)>> m_pending;
};
