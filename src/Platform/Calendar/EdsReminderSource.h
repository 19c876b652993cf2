#pragma once

#include "ReminderSource.h"

#include <memory>

// Evolution Data Server's default task list through libecal: access counts as granted once the
// list is connected; a reminder is a VTODO with a floating local DUE and an absolute display alarm.
class EdsReminderSource final : public ReminderSource {
    Q_OBJECT
public:
    explicit EdsReminderSource(QObject *parent = nullptr);
    ~EdsReminderSource() override;

    Authorization authorizationStatus() const override;
    void requestFullAccess(QObject *context, std::function<void(bool, const QString &)> completion) override;
    std::optional<QString> save(const NewReminder &reminder) override;

private:
    struct Backend;
    bool connectTaskList(QString *error);

    std::unique_ptr<Backend> m_backend;
    bool m_probed = false;
};
