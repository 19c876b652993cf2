#pragma once

#include "ReminderSource.h"

#include <QList>

#include <functional>

// Reminders a test drives: the status it reports, the access requests it holds until answer(),
// and every reminder saved; failSaveWith makes the next saves fail with that description.
class FakeReminderSource : public ReminderSource {
public:
    using ReminderSource::ReminderSource;

    Authorization authorizationStatus() const override { return status; }
    void requestFullAccess(QObject *, std::function<void(bool, const QString &)> completion) override
    {
        ++requestCount;
        pending.append(std::move(completion));
    }
    void save(const NewReminder &reminder, QObject *, std::function<void(const std::optional<QString> &)> done) override
    {
        if (!failSaveWith)
            saved.append(reminder);
        done(failSaveWith);
    }

    // Answers the oldest pending request.
    void answer(bool granted, const QString &error = {})
    {
        auto completion = pending.takeFirst();
        if (granted)
            status = Authorization::fullAccess;
        completion(granted, error);
    }

    Authorization status = Authorization::notDetermined;
    std::optional<QString> failSaveWith;
    int requestCount = 0;
    QList<std::function<void(bool, const QString &)>> pending;
    QList<NewReminder> saved;
};
