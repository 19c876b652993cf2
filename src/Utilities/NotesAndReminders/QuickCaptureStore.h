#pragma once

#include "IslandQuickCaptureSource.h"
#include "Scheduler.h"

#include <QDateTime>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

#include <functional>

class Clock;
class DefaultsStore;
class IslandReminderStore;
class ReminderSource;
class QQmlEngine;
class QJSEngine;

// The quick note (kept under "utilities.quickNote"), a reminder added to the system's reminders
// and recorded with the island's own reminders, and a Shortcut opened by name.
class QuickCaptureStore : public IslandQuickCaptureSource {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(QString note READ note WRITE setNote NOTIFY noteChanged)
    // The caption under the note: saved, or why the note is not on disk yet (it is retried).
    Q_PROPERTY(QString noteSaveText READ noteSaveText NOTIFY noteSaveStatusChanged)
    Q_PROPERTY(bool isNoteSaveFailing READ isNoteSaveFailing NOTIFY noteSaveStatusChanged)
    Q_PROPERTY(QString reminderText READ reminderText WRITE setReminderText NOTIFY reminderTextChanged)
    Q_PROPERTY(bool reminderHasDueDate READ reminderHasDueDate WRITE setReminderHasDueDate NOTIFY reminderHasDueDateChanged)
    Q_PROPERTY(QDateTime reminderDueDate READ reminderDueDate WRITE setReminderDueDate NOTIFY reminderDueDateChanged)
    // The due date as the panel's field edits it, local "yyyy-MM-dd HH:mm"; other text is ignored.
    Q_PROPERTY(QString reminderDueText READ reminderDueText WRITE setReminderDueText NOTIFY reminderDueDateChanged)
    Q_PROPERTY(QString reminderMessage READ reminderMessage NOTIFY reminderMessageChanged)
    Q_PROPERTY(QString shortcutsName READ shortcutsName WRITE setShortcutsName NOTIFY shortcutsNameChanged)
    Q_PROPERTY(QString shortcutMessage READ shortcutMessage NOTIFY shortcutMessageChanged)
    // False on a desktop without a Shortcuts application: the panels show the field and button disabled.
    Q_PROPERTY(bool canRunShortcuts READ canRunShortcuts CONSTANT)
public:
    struct Services {
        Clock &clock;
        Scheduler &scheduler;
        DefaultsStore &defaults;
        ReminderSource &reminders;
        IslandReminderStore &islandReminders;
        // Hands an address to the desktop; false when nothing opened it.
        std::function<bool(const QUrl &)> openUrl;
        // Whether the desktop has an application that runs Shortcuts at all.
        bool hasShortcutsApp = true;
    };

    explicit QuickCaptureStore(Services services, QObject *parent = nullptr);
    ~QuickCaptureStore() override;

    static QuickCaptureStore *shared();
    static void setShared(QuickCaptureStore *store);
    static QuickCaptureStore *create(QQmlEngine *, QJSEngine *);
    // No Shortcuts application exists on this desktop: every address is refused.
    static bool openWithoutShortcutsApp(const QUrl &);

    QString note() const override { return m_note; }
    void setNote(const QString &note);
    QString noteSaveText() const;
    bool isNoteSaveFailing() const;
    QString reminderText() const { return m_reminderText; }
    void setReminderText(const QString &text);
    bool reminderHasDueDate() const { return m_reminderHasDueDate; }
    void setReminderHasDueDate(bool hasDueDate);
    QDateTime reminderDueDate() const;
    void setReminderDueDate(const QDateTime &date);
    QString reminderDueText() const;
    void setReminderDueText(const QString &text);
    QString reminderMessage() const override { return m_reminderMessage; }
    QString shortcutsName() const { return m_shortcutsName; }
    bool canRunShortcuts() const { return m_services.hasShortcutsApp; }
    void setShortcutsName(const QString &name);
    QString shortcutMessage() const override { return m_shortcutMessage; }
    // True from an accepted addReminder() until its outcome is known.
    bool isAddingReminder() const { return m_adding; }

    Q_INVOKABLE void addReminder();
    Q_INVOKABLE void runShortcut();

    static QUrl shortcutUrl(const QString &name);

Q_SIGNALS:
    void noteChanged();
    void noteSaveStatusChanged();
    void reminderTextChanged();
    void reminderHasDueDateChanged();
    void reminderDueDateChanged();
    void reminderMessageChanged();
    void shortcutsNameChanged();
    void shortcutMessageChanged();

private:
    void saveReminder(const QString &title);
    void setReminderMessage(const QString &message);
    void setShortcutMessage(const QString &message);

    Services m_services;
    QString m_note;
    QString m_reminderText;
    bool m_reminderHasDueDate = true;
    QDateTime m_reminderDueDate;  // invalid until chosen
    QString m_reminderMessage;
    QString m_shortcutsName;
    QString m_shortcutMessage;
    bool m_adding = false;
    ScheduledTask m_addTask;
};
