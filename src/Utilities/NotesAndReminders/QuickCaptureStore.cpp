#include "QuickCaptureStore.h"

#include "Clock.h"
#include "DefaultsStore.h"
#include "IslandReminderStore.h"
#include "ReminderSource.h"

#include <QQmlEngine>

using namespace Qt::StringLiterals;

namespace {

QuickCaptureStore *sharedQuickCaptureStore = nullptr;

const QString noteKey = u"utilities.quickNote"_s;
const QString dueTextFormat = u"yyyy-MM-dd HH:mm"_s;

} // namespace

QuickCaptureStore::QuickCaptureStore(Services services, QObject *parent)
    : IslandQuickCaptureSource(parent)
    , m_services(std::move(services))
    , m_note(m_services.defaults.string(noteKey).value_or(QString()))
    , m_shortcutMessage(m_services.hasShortcutsApp ? u"Enter a Shortcut name to run it."_s : u"Could not open Shortcuts."_s)
{
    m_reminderMessage = m_services.reminders.authorizationStatus() == ReminderSource::Authorization::fullAccess
        ? u"Reminders ready"_s
        : u"Allow access to add reminders."_s;
    connect(&m_services.defaults, &DefaultsStore::saveErrorChanged, this, &QuickCaptureStore::noteSaveStatusChanged);
    // The service answers the first status read later: the greeting follows it until an add.
    connect(&m_services.reminders, &ReminderSource::authorizationChanged, this, [this] {
        if (m_adding || (m_reminderMessage != u"Reminders ready"_s && m_reminderMessage != u"Allow access to add reminders."_s))
            return;
        setReminderMessage(m_services.reminders.authorizationStatus() == ReminderSource::Authorization::fullAccess
                               ? u"Reminders ready"_s
                               : u"Allow access to add reminders."_s);
    });
}

bool QuickCaptureStore::isNoteSaveFailing() const
{
    return !m_services.defaults.saveError().isEmpty();
}

QString QuickCaptureStore::noteSaveText() const
{
    const QString error = m_services.defaults.saveError();
    if (error.isEmpty())
        return u"Saved on this computer automatically"_s;
    return u"Not saved yet: "_s + error + u". Trying again."_s;
}

QuickCaptureStore::~QuickCaptureStore()
{
    if (sharedQuickCaptureStore == this)
        sharedQuickCaptureStore = nullptr;
}

QuickCaptureStore *QuickCaptureStore::shared()
{
    return sharedQuickCaptureStore;
}

void QuickCaptureStore::setShared(QuickCaptureStore *store)
{
    sharedQuickCaptureStore = store;
}

QuickCaptureStore *QuickCaptureStore::create(QQmlEngine *, QJSEngine *)
{
    QuickCaptureStore *store = shared();
    if (store)
        QQmlEngine::setObjectOwnership(store, QQmlEngine::CppOwnership);
    return store;
}

bool QuickCaptureStore::openWithoutShortcutsApp(const QUrl &)
{
    return false;
}

void QuickCaptureStore::setNote(const QString &note)
{
    // Written on every assignment, the same text included.
    m_services.defaults.setString(noteKey, note);
    if (m_note == note)
        return;
    m_note = note;
    Q_EMIT noteChanged();
    Q_EMIT readingsChanged();
}

void QuickCaptureStore::setReminderText(const QString &text)
{
    if (m_reminderText == text)
        return;
    m_reminderText = text;
    Q_EMIT reminderTextChanged();
}

void QuickCaptureStore::setReminderHasDueDate(bool hasDueDate)
{
    if (m_reminderHasDueDate == hasDueDate)
        return;
    m_reminderHasDueDate = hasDueDate;
    Q_EMIT reminderHasDueDateChanged();
}

QDateTime QuickCaptureStore::reminderDueDate() const
{
    // Until a date is chosen, the default is an hour from the moment it is read (and saved).
    return m_reminderDueDate.isValid() ? m_reminderDueDate : m_services.clock.wallNow().addSecs(3600);
}

void QuickCaptureStore::setReminderDueDate(const QDateTime &date)
{
    if (!date.isValid() || m_reminderDueDate == date)
        return;
    m_reminderDueDate = date;
    Q_EMIT reminderDueDateChanged();
}

QString QuickCaptureStore::reminderDueText() const
{
    return reminderDueDate().toLocalTime().toString(dueTextFormat);
}

void QuickCaptureStore::setReminderDueText(const QString &text)
{
    const QDateTime parsed = QDateTime::fromString(text.trimmed(), dueTextFormat);
    if (parsed.isValid())
        setReminderDueDate(parsed);
    else
        Q_EMIT reminderDueDateChanged();  // the field shows the kept date again
}

void QuickCaptureStore::setReminderMessage(const QString &message)
{
    if (m_reminderMessage == message)
        return;
    m_reminderMessage = message;
    Q_EMIT reminderMessageChanged();
    Q_EMIT readingsChanged();
}

void QuickCaptureStore::setShortcutsName(const QString &name)
{
    if (m_shortcutsName == name)
        return;
    m_shortcutsName = name;
    Q_EMIT shortcutsNameChanged();
}

void QuickCaptureStore::setShortcutMessage(const QString &message)
{
    if (m_shortcutMessage == message)
        return;
    m_shortcutMessage = message;
    Q_EMIT shortcutMessageChanged();
    Q_EMIT readingsChanged();
}

void QuickCaptureStore::addReminder()
{
    // One add at a time: a second press while access is being asked would save the title twice.
    if (m_adding)
        return;
    const QString title = m_reminderText.trimmed();
    if (title.isEmpty()) {
        setReminderMessage(u"Type a reminder first."_s);
        return;
    }
    m_adding = true;
    m_addTask = m_services.scheduler.after(Duration::zero(), [this, title] {
        if (m_services.reminders.authorizationStatus() == ReminderSource::Authorization::fullAccess) {
            saveReminder(title);
            return;
        }
        m_services.reminders.requestFullAccess(this, [this, title](bool granted, const QString &error) {
            if (!error.isEmpty()) {
                m_adding = false;
                setReminderMessage(error);
            } else if (!granted) {
                m_adding = false;
                setReminderMessage(u"Reminders access was not allowed."_s);
            } else {
                saveReminder(title);
            }
        });
    });
}

void QuickCaptureStore::saveReminder(const QString &title)
{
    std::optional<QDateTime> due;
    if (m_reminderHasDueDate)
        due = reminderDueDate();
    // Still adding until the service answers: a second press meanwhile would save the title twice.
    m_services.reminders.save(NewReminder{title, due}, this, [this, title, due](const std::optional<QString> &error) {
        m_adding = false;
        if (error) {
            setReminderMessage(*error);
            return;
        }
        m_services.islandReminders.record(title, due);
        setReminderText(QString());
        // The next reminder starts from the default again.
        if (m_reminderDueDate.isValid()) {
            m_reminderDueDate = QDateTime();
            Q_EMIT reminderDueDateChanged();
        }
        setReminderMessage(u"Added to Reminders"_s);
    });
}

QUrl QuickCaptureStore::shortcutUrl(const QString &name)
{
    QUrl url(u"shortcuts://run-shortcut"_s);
    // Every reserved character encoded, so "&", "=", "+" and "#" stay inside the value.
    url.setQuery(u"name="_s + QString::fromLatin1(QUrl::toPercentEncoding(name)), QUrl::StrictMode);
    return url;
}

void QuickCaptureStore::runShortcut()
{
    const QString name = m_shortcutsName.trimmed();
    if (name.isEmpty()) {
        setShortcutMessage(u"Enter a Shortcut name first."_s);
        return;
    }
    const QUrl url = shortcutUrl(name);
    if (!m_services.hasShortcutsApp || !url.isValid() || !m_services.openUrl || !m_services.openUrl(url)) {
        setShortcutMessage(u"Could not open Shortcuts."_s);
        return;
    }
    setShortcutMessage(u"Opened "_s + name + u" in Shortcuts."_s);
}
