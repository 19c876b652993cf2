#pragma once

#include "DerivedProperties.h"
#include "IslandReminderSource.h"
#include "KeyedListModel.h"
#include "Scheduler.h"

#include <QDateTime>
#include <QList>
#include <QUuid>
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
    // Rows for the list, updated in place: id, title, alerted, hasDue, due (invalid when none),
    // dueText.
    Q_PROPERTY(KeyedListModel *items READ itemRows CONSTANT)
    Q_PROPERTY(bool hasDueItems READ hasDueItems NOTIFY hasDueItemsChanged)
    // The alert card shows the first due reminder; empty texts when none is due.
    Q_PROPERTY(QString alertID READ alertID NOTIFY alertChanged)
    Q_PROPERTY(QString alertTitle READ alertTitle NOTIFY alertChanged)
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
    KeyedListModel *itemRows() { return &m_rows; }
    // When the pending task fires; absent when nothing is pending.
    std::optional<Instant> nextCheck() const { return m_nextCheck; }

    void record(const QString &title, std::optional<QDateTime> due);
    void dismiss(const QUuid &id);
    Q_INVOKABLE void dismiss(const QString &id);

    // The list's stored form; absent when the value cannot be read as a whole.
    static QByteArray encode(const QList<IslandReminder> &items);
    static std::optional<QList<IslandReminder>> decode(const QByteArray &bytes);

Q_SIGNALS:
    // Any change of the list; the properties and rows below announce their own.
    void itemsChanged();
    void hasDueItemsChanged();
    void alertChanged();

private:
    QList<QVariantMap> itemValues() const;
    void load();
    void reschedule();

    Services m_services;
    QList<IslandReminder> m_items;
    ScheduledTask m_timer;
    std::optional<Instant> m_nextCheck;
    bool m_running = false;
    // An unreadable stored value stays in place until the list first changes.
    bool m_keepStoredValue = false;
    DerivedProperties m_derived;
    KeyedListModel m_rows{{"id", "title", "alerted", "hasDue", "due", "dueText"}, "id", this};
};
