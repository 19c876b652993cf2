#pragma once

#include "IslandReminderSource.h"
#include "Scheduler.h"

#include <QDateTime>
#include <QList>
#include <QUuid>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <optional>

class Clock;
class DefaultsStore;
class LockStateSource;
class QQmlEngine;
class QJSEngine;

// One in-island reminder; `alerted` is set once its due instant has passed and never cleared.
struct IslandReminder {
    QUuid id;
    QString title;
    std::optional<QDateTime> due;  // absent: never falls due
    bool alerted = false;

    bool operator==(const IslandReminder &) const = default;
};

// The island's own timed reminders: kept under "utilities.scheduledReminders", watched with one
// one-shot task aimed at the earliest pending due instant and re-checked whenever the machine wakes.
class IslandReminderStore : public IslandReminderSource {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    // Rows for the list: id, title, alerted, hasDue, due (invalid when none), dueText.
    Q_PROPERTY(QVariantList items READ itemRows NOTIFY itemsChanged)
    Q_PROPERTY(bool hasDueItems READ hasDueItems NOTIFY itemsChanged)
    // The alert card shows the first due reminder; empty texts when none is due.
    Q_PROPERTY(QString alertID READ alertID NOTIFY itemsChanged)
    Q_PROPERTY(QString alertTitle READ alertTitle NOTIFY itemsChanged)
public:
    struct Services {
        Clock &clock;
        Scheduler &scheduler;
        DefaultsStore &defaults;
        LockStateSource *wake = nullptr;  // didWake() reschedules
    };

    // A far-away due date is reached through several shorter waits.
    static constexpr Duration longestWait = std::chrono::hours(24);
    static constexpr Duration shortestWait = std::chrono::milliseconds(100);

    explicit IslandReminderStore(Services services, QObject *parent = nullptr);

    static IslandReminderStore *shared();
    static void setShared(IslandReminderStore *store);
    static IslandReminderStore *create(QQmlEngine *, QJSEngine *);

    static QString storageKey();

    void ensureRunning() override;

    QList<IslandReminder> items() const { return m_items; }
    QList<IslandReminder> dueItems() const;
    bool hasDueItems() const { return !dueItems().isEmpty(); }
    bool hasDueReminder() const override { return hasDueItems(); }
    QString alertID() const;
    QString alertTitle() const;
    QVariantList itemRows() const;
    // When the pending task fires; absent when nothing is pending.
    std::optional<Instant> nextCheck() const { return m_nextCheck; }

    void record(const QString &title, std::optional<QDateTime> due);
    void dismiss(const QUuid &id);
    Q_INVOKABLE void dismiss(const QString &id);

    // The list's stored form; absent when the value cannot be read as a whole.
    static QByteArray encode(const QList<IslandReminder> &items);
    static std::optional<QList<IslandReminder>> decode(const QByteArray &bytes);

Q_SIGNALS:
    void itemsChanged();

private:
    void load();
    void reschedule();

    Services m_services;
    QList<IslandReminder> m_items;
    ScheduledTask m_timer;
    std::optional<Instant> m_nextCheck;
    bool m_running = false;
    // An unreadable stored value stays in place until the list first changes.
    bool m_keepStoredValue = false;
};
