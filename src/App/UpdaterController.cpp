#include "UpdaterController.h"

#include <QUrl>

UpdaterController::UpdaterController(UpdateFramework &framework, QObject *parent)
    : SoftwareUpdater(parent)
    , m_framework(framework)
{
    // The framework may report from another thread; the queued delivery to this object's thread
    // keeps canCheckForUpdates a main-thread value.
    connect(&m_framework, &UpdateFramework::canCheckForUpdatesChanged, this, &UpdaterController::setCanCheckForUpdates);
    connect(&m_framework, &UpdateFramework::willShowModalAlert, this, &UpdaterController::presentationWillBegin);
    connect(&m_framework, &UpdateFramework::willShowUpdate, this, &UpdaterController::presentationWillBegin);
    connect(&m_framework, &UpdateFramework::updateSessionWillFinish, this, [this] { m_isPresentingUpdateUI = false; });
    m_canCheckForUpdates = m_framework.canCheckForUpdates();
}

QString UpdaterController::usableFeedAddress(const QVariant &value)
{
    if (!value.isValid() || value.typeId() != QMetaType::QString)
        return {};
    const QString text = value.toString();
    const QUrl url(text, QUrl::StrictMode);
    // A feed is fetched, so only an absolute address with a scheme will do.
    if (text.isEmpty() || !url.isValid() || url.isRelative())
        return {};
    return text;
}

void UpdaterController::start()
{
    if (m_started)
        return;
    if (usableFeedAddress(m_framework.feedAddress()).isEmpty())
        return;
    m_started = true;
    m_framework.startUpdater();
}

void UpdaterController::checkForUpdates()
{
    m_framework.checkForUpdates();
}

bool UpdaterController::automaticallyChecksForUpdates() const
{
    return m_framework.automaticallyChecksForUpdates();
}

void UpdaterController::setAutomaticallyChecksForUpdates(bool enabled)
{
    const bool before = m_framework.automaticallyChecksForUpdates();
    m_framework.setAutomaticallyChecksForUpdates(enabled);
    if (m_framework.automaticallyChecksForUpdates() != before)
        Q_EMIT automaticallyChecksForUpdatesChanged();
}

void UpdaterController::setCanCheckForUpdates(bool canCheck)
{
    if (m_canCheckForUpdates == canCheck)
        return;
    m_canCheckForUpdates = canCheck;
    Q_EMIT canCheckForUpdatesChanged();
}

void UpdaterController::presentationWillBegin()
{
    m_isPresentingUpdateUI = true;
    Q_EMIT updateUIWillPresent();
}
