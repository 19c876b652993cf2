#pragma once

#include "ReminderSource.h"
#include "EdsWorker.h"

#include <memory>

// Evolution Data Server's default task list through libecal: access counts as granted once the
// list is connected; a reminder is a VTODO with a floating local DUE and an absolute display alarm.
// The service's calls run on a worker thread with a time limit: the first status read starts
// connecting and answers "not determined" until the list is connected.
class EdsReminderSource final : public ReminderSource {
    Q_OBJECT
public:
    explicit EdsReminderSource(QObject *parent = nullptr);
    ~EdsReminderSource() override;

    Authorization authorizationStatus() const override;
    void requestFullAccess(QObject *context, std::function<void(bool, const QString &)> completion) override;
    void save(const NewReminder &reminder, QObject *context,
              std::function<void(const std::optional<QString> &)> done) override;

private:
    struct Backend;
    void connectTaskList(std::function<void(bool, const QString &)> done);
    void setConnected(bool connected);

    std::shared_ptr<Backend> m_backend;  // used only on the worker thread
    std::unique_ptr<EdsWorker> m_worker;
    EdsCallsInFlight m_calls;  // pulled when this source goes
    bool m_connected = false;
    bool m_probed = false;
};
