#include "AIUsageGroupModel.h"

#include "AIModelPreset.h"
#include "BadgeGradients.h"

#include <QVariantMap>

#include <cmath>

using namespace Qt::StringLiterals;

AIUsageGroupModel::AIUsageGroupModel(QObject *parent)
    : QObject(parent)
{
    bind(AITokenStore::shared(), AutoAITokenMonitor::shared(), InstalledAIDetector::shared());
}

void AIUsageGroupModel::bind(AITokenStore *store, AutoAITokenMonitor *monitor, InstalledAIDetector *detector)
{
    m_connections.disconnectAll();
    m_store = store;
    m_monitor = monitor;
    m_detector = detector;
    m_connections.connectEach(store, {&AITokenStore::monthlyBudgetChanged}, this, &AIUsageGroupModel::budgetChanged);
    m_connections.connectEach(store, {&AITokenStore::selectedModelIdChanged}, this, &AIUsageGroupModel::pricingChanged);
    m_connections.connectEach(monitor, {&AutoAITokenMonitor::isEnabledChanged}, this,
                              &AIUsageGroupModel::autoDetectChanged);
    m_connections.connectEach(monitor,
                              {&AutoAITokenMonitor::lastDetectedMessageChanged,
                               &AutoAITokenMonitor::sessionTokensDetectedChanged},
                              this, &AIUsageGroupModel::telemetryChanged);
    m_connections.connectEach(detector, {&InstalledAIDetector::appsChanged}, this, &AIUsageGroupModel::updateApps);
    updateApps();
    Q_EMIT autoDetectChanged();
    Q_EMIT telemetryChanged();
    Q_EMIT budgetChanged();
    Q_EMIT pricingChanged();
}

QString AIUsageGroupModel::appSubtitle(const InstalledAIApp &app)
{
    const QString state = app.isRunning ? u"Active & Running"_s
        : app.isInstalled               ? u"Installed"_s
                                        : u"Not Installed"_s;
    return app.subscriptionTitle + u" · "_s + state;
}

QString AIUsageGroupModel::budgetSubtitle(double budget)
{
    // The store keeps the budget finite and at most 1e9; the guard keeps the text sound anyway.
    const QString whole = std::isfinite(budget) && std::abs(budget) < 1e15
        ? QString::number(qint64(std::trunc(budget)))
        : u"—"_s;
    return u"Target budget cap for LLM usage (Currently: $"_s + whole + u')';
}

QString AIUsageGroupModel::telemetrySubtitle(const QString &message, qint64 tokens)
{
    return message + u" ("_s + AITokenStore::formatNumber(tokens) + u" tokens detected this session)"_s;
}

// The rows of applications that stay keep their buttons while the detector looks again.
void AIUsageGroupModel::updateApps()
{
    QList<QVariantMap> rows;
    if (m_detector) {
        // Every catalogue application, so that one not installed shows as such.
        const QList<InstalledAIApp> &apps = m_detector->apps();
        for (const InstalledAIApp &app : apps) {
            rows.append(QVariantMap{
                {u"appId"_s, app.id},
                {u"name"_s, app.name},
                {u"subtitle"_s, appSubtitle(app)},
                {u"iconName"_s, app.iconName},
                {u"iconGradient"_s, BadgeGradients::toVariantList(app.iconGradient)},
                {u"isRunning"_s, app.isRunning},
                {u"buttonTitle"_s, app.isRunning ? u"Switch"_s : u"Open"_s},
                // Nothing to open for an application that is neither installed nor running.
                {u"canOpen"_s, app.isInstalled || app.isRunning},
                {u"dividerAfter"_s, app.id != apps.last().id},
            });
        }
    }
    m_apps.setRows(std::move(rows));
}

bool AIUsageGroupModel::autoDetect() const
{
    return m_monitor && m_monitor->isEnabled();
}

void AIUsageGroupModel::setAutoDetect(bool on)
{
    if (m_monitor)
        m_monitor->setEnabled(on);
}

QString AIUsageGroupModel::telemetrySubtitle() const
{
    if (!m_monitor)
        return {};
    return telemetrySubtitle(m_monitor->lastDetectedMessage(), m_monitor->sessionTokensDetected());
}

QString AIUsageGroupModel::budgetSubtitle() const
{
    return budgetSubtitle(m_store ? m_store->monthlyBudget() : AITokenStore::defaultBudget);
}

QVariantList AIUsageGroupModel::models()
{
    QVariantList rows;
    for (const AIModelPreset &preset : AITokenStore::models())
        rows.append(QVariantMap{{u"id"_s, preset.id}, {u"name"_s, preset.name}});
    return rows;
}

QString AIUsageGroupModel::selectedModelId() const
{
    return m_store ? m_store->selectedModelId() : QString();
}

void AIUsageGroupModel::setSelectedModelId(const QString &id)
{
    if (m_store)
        m_store->setSelectedModelId(id);
}

QString AIUsageGroupModel::activePresetName() const
{
    return AITokenStore::presetOrFirst(selectedModelId()).name;
}

QString AIUsageGroupModel::pricingSubtitle() const
{
    const AIModelPreset &preset = AITokenStore::presetOrFirst(selectedModelId());
    return preset.name + u" · "_s + preset.formattedRates();
}

void AIUsageGroupModel::openApp(const QString &id)
{
    if (m_detector)
        m_detector->openApp(id);
}

void AIUsageGroupModel::syncNow()
{
    if (m_detector)
        m_detector->refresh();
    if (m_monitor)
        m_monitor->scanNow();
}

void AIUsageGroupModel::setBudget(double budget)
{
    if (m_store)
        m_store->setMonthlyBudget(budget);
}

void AIUsageGroupModel::clearToday()
{
    if (m_store)
        m_store->clearToday();
}

void AIUsageGroupModel::resetAll()
{
    if (m_store)
        m_store->clearAll();
}
