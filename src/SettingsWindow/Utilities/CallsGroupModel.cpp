#include "CallsGroupModel.h"

#include "DefaultsStore.h"

using namespace Qt::StringLiterals;

CallsGroupModel::CallsGroupModel(QObject *parent)
    : QObject(parent)
{
    bind(CallDetectionStore::shared());
}

void CallsGroupModel::bind(CallDetectionStore *store)
{
    m_connections.disconnectAll();
    m_store = store;
    if (store) {
        // The island's call panel and the store write the same keys; the switches follow them.
        m_connections.add(connect(&store->defaults(), &DefaultsStore::changed, this, [this](const QString &key) {
            if (key == CallDetectionStore::enabledKey || key == CallDetectionStore::autoPauseKey
                || key == CallDetectionStore::autoResumeKey)
                Q_EMIT switchesChanged();
        }));
        m_connections.connectEach(store, {&CallDetectionStore::changed}, this, &CallsGroupModel::callChanged);
    }
    Q_EMIT switchesChanged();
    Q_EMIT callChanged();
}

QStringList CallsGroupModel::rows()
{
    return {u"enabled"_s, u"browserMeetings"_s, u"autoPause"_s, u"autoResume"_s, u"testCall"_s};
}

QString CallsGroupModel::testCallSubtitle(bool isCallActive, const QString &callerName)
{
    if (isCallActive)
        return u"Call is currently active: "_s + callerName;
    return u"Simulate an ongoing call to test the notch island."_s;
}

QString CallsGroupModel::testCallButtonTitle(bool isCallActive)
{
    return isCallActive ? u"End Test Call"_s : u"Simulate Call"_s;
}

bool CallsGroupModel::isEnabled() const { return m_store ? m_store->isEnabled() : true; }
bool CallsGroupModel::autoPauseMedia() const { return m_store ? m_store->autoPauseMedia() : true; }
bool CallsGroupModel::autoResumeMedia() const { return m_store && m_store->autoResumeMedia(); }

void CallsGroupModel::write(const QString &key, bool on)
{
    // DefaultsStore::changed brings the notification, also for a write that changes nothing.
    if (m_store)
        m_store->defaults().setBool(key, on);
}

void CallsGroupModel::setEnabled(bool on)
{
    write(CallDetectionStore::enabledKey, on);
    if (!m_store)
        return;
    if (on)
        m_store->startMonitoring();
    else
        m_store->stopMonitoring();
}

void CallsGroupModel::setAutoPauseMedia(bool on) { write(CallDetectionStore::autoPauseKey, on); }
void CallsGroupModel::setAutoResumeMedia(bool on) { write(CallDetectionStore::autoResumeKey, on); }

bool CallsGroupModel::isCallActive() const { return m_store && m_store->isCallActive(); }

QString CallsGroupModel::testCallSubtitle() const
{
    return testCallSubtitle(isCallActive(), m_store ? m_store->callerName() : QString());
}

QString CallsGroupModel::testCallButtonTitle() const { return testCallButtonTitle(isCallActive()); }

void CallsGroupModel::toggleTestCall()
{
    if (m_store)
        m_store->toggleTestCall();
}
