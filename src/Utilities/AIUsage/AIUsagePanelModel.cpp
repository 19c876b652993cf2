#include "AIUsagePanelModel.h"

#include "AITokenStore.h"
#include "AutoAITokenMonitor.h"
#include "InstalledAIDetector.h"
#include "ShortTime.h"

#include <QColor>

#include <algorithm>
#include <cmath>

namespace {

QVariantList gradientList(const QList<QColor> &colors)
{
    QVariantList list;
    for (const QColor &color : colors)
        list.append(color);
    return list;
}

} // namespace

AIUsagePanelModel::AIUsagePanelModel(QObject *parent)
    : QObject(parent)
{
    using Model = AIUsagePanelModel;
    m_derived.add(this, &Model::selectedModelName, &Model::selectedModelChanged);
    m_derived.add(this, &Model::selectedModelIcon, &Model::selectedModelChanged);
    m_derived.add(this, &Model::installedCountText, &Model::installedCountTextChanged);
    m_derived.add(this, &Model::todayValue, &Model::todayChanged);
    m_derived.add(this, &Model::todayCaption, &Model::todayChanged);
    m_derived.add(this, &Model::monthValue, &Model::monthChanged);
    m_derived.add(this, &Model::monthCaption, &Model::monthChanged);
    m_derived.add(this, &Model::budgetProgress, &Model::budgetChanged);
    m_derived.add(this, &Model::remainingText, &Model::budgetChanged);
    m_derived.add(this, &Model::isDetectionEnabled, &Model::isDetectionEnabledChanged);
    m_derived.add(this, &Model::hasActiveApplication, &Model::hasActiveApplicationChanged);
    m_derived.add(this, &Model::activityText, &Model::activityTextChanged);
    m_derived.add(this, &Model::detectionLimitText, &Model::detectionLimitTextChanged);
    m_derived.add(this, &Model::sessionTokensText, &Model::sessionTokensTextChanged);
    m_derived.add(this, &Model::lastDetectedMessage, &Model::lastDetectedMessageChanged);
    m_derived.add(this, &Model::lastSyncTimeText, &Model::lastSyncTimeTextChanged);
    m_derived.add(this, &Model::estimateText, &Model::estimateChanged);
    m_derived.add(this, &Model::estimateCostText, &Model::estimateChanged);
    m_derived.add(this, &Model::hasHistory, &Model::hasHistoryChanged);
    m_store = AITokenStore::shared();
    m_monitor = AutoAITokenMonitor::shared();
    m_detector = InstalledAIDetector::shared();
    reconnect();
}

AIUsagePanelModel::~AIUsagePanelModel() = default;

void AIUsagePanelModel::setStore(AITokenStore *store)
{
    if (m_store == store)
        return;
    m_store = store;
    reconnect();
}

void AIUsagePanelModel::setMonitor(AutoAITokenMonitor *monitor)
{
    if (m_monitor == monitor)
        return;
    m_monitor = monitor;
    reconnect();
}

void AIUsagePanelModel::setDetector(InstalledAIDetector *detector)
{
    if (m_detector == detector)
        return;
    m_detector = detector;
    reconnect();
}

void AIUsagePanelModel::setLocale(const QLocale &locale, const QTimeZone &zone)
{
    m_locale = locale;
    m_timeZone = zone;
    update();
}

void AIUsagePanelModel::reconnect()
{
    m_connections.disconnectAll();
    const auto changed = &AIUsagePanelModel::update;
    m_connections.connectEach(m_store.data(),
                              {&AITokenStore::logsChanged, &AITokenStore::selectedModelIdChanged,
                               &AITokenStore::monthlyBudgetChanged},
                              this, changed);
    m_connections.connectEach(m_monitor.data(),
                              {&AutoAITokenMonitor::isEnabledChanged, &AutoAITokenMonitor::lastSyncDateChanged,
                               &AutoAITokenMonitor::lastDetectedMessageChanged,
                               &AutoAITokenMonitor::activeAIDetectedNowChanged,
                               &AutoAITokenMonitor::sessionTokensDetectedChanged},
                              this, changed);
    m_connections.connectEach(m_detector.data(), {&InstalledAIDetector::appsChanged}, this, changed);
    Q_EMIT sourcesChanged();
    update();
}

void AIUsagePanelModel::update()
{
    m_derived.update();
    m_tabs.setRows(tabValues());
    m_modelMenuItems.setRows(modelMenuValues());
    m_bannerCards.setRows(bannerCardValues());
    m_appRows.setRows(appRowValues());
    m_modelRows.setRows(modelRowValues());
    m_historyRows.setRows(historyRowValues());
}

void AIUsagePanelModel::setSelectedTab(const QString &tab)
{
    if (m_selectedTab == tab || !tabKeys().contains(tab))
        return;
    m_selectedTab = tab;
    Q_EMIT selectedTabChanged();
    update();
}

void AIUsagePanelModel::setInputText(const QString &text)
{
    if (m_inputText == text)
        return;
    m_inputText = text;
    Q_EMIT inputTextChanged();
    update();
}

QStringList AIUsagePanelModel::tabKeys()
{
    return {u"tracker"_qs, u"apps"_qs, u"estimator"_qs, u"models"_qs, u"history"_qs};
}

QString AIUsagePanelModel::tabTitle(const QString &key)
{
    if (key == u"tracker"_qs)
        return u"Tracker"_qs;
    if (key == u"apps"_qs)
        return u"Installed AI"_qs;
    if (key == u"estimator"_qs)
        return u"Estimator"_qs;
    if (key == u"models"_qs)
        return u"Models"_qs;
    return u"History"_qs;
}

QList<QVariantMap> AIUsagePanelModel::tabValues() const
{
    const bool anyRunning = m_detector && !m_detector->runningApps().isEmpty();
    QList<QVariantMap> list;
    for (const QString &key : tabKeys())
        list.append(QVariantMap{{u"key"_qs, key},
                                {u"title"_qs, tabTitle(key)},
                                {u"selected"_qs, key == m_selectedTab},
                                {u"hasDot"_qs, key == u"apps"_qs},
                                {u"dotIsRunning"_qs, anyRunning}});
    return list;
}

QString AIUsagePanelModel::selectedModelName() const
{
    return AITokenStore::presetOrFirst(m_store ? m_store->selectedModelId() : QString()).name;
}

QString AIUsagePanelModel::selectedModelIcon() const
{
    return AITokenStore::presetOrFirst(m_store ? m_store->selectedModelId() : QString()).icon;
}

QList<QVariantMap> AIUsagePanelModel::modelMenuValues() const
{
    QList<QVariantMap> list;
    for (const AIModelPreset &preset : AITokenStore::models())
        list.append(QVariantMap{{u"id"_qs, preset.id},
                                {u"title"_qs, preset.name + u" ("_qs + preset.provider + u")"_qs},
                                {u"checked"_qs, m_store && m_store->selectedModelId() == preset.id}});
    return list;
}

QString AIUsagePanelModel::installedCountText() const
{
    const qsizetype count = m_detector ? m_detector->installedApps().size() : 0;
    return QString::number(count) + u" Installed"_qs;
}

QVariantMap AIUsagePanelModel::appCard(const InstalledAIApp &app) const
{
    const qint64 tokens = m_store ? m_store->tokensToday(app.id) : 0;
    return QVariantMap{{u"id"_qs, app.id},
                       {u"name"_qs, app.name},
                       {u"iconName"_qs, app.iconName},
                       {u"gradient"_qs, gradientList(app.iconGradient)},
                       {u"accent"_qs, app.iconGradient.value(0)},
                       {u"isRunning"_qs, app.isRunning},
                       {u"statusText"_qs, app.isRunning ? u"Active"_qs : u"Ready"_qs},
                       {u"tokensText"_qs, AITokenStore::formatNumber(tokens)},
                       {u"help"_qs, u"Click to focus "_qs + app.name}};
}

QList<QVariantMap> AIUsagePanelModel::bannerCardValues() const
{
    QList<QVariantMap> list;
    if (!m_detector)
        return list;
    for (const auto &app : {m_detector->antigravityApp(), m_detector->chatgptApp(), m_detector->cursorApp()})
        if (app && app->isInstalled)
            list.append(appCard(*app));
    return list;
}

QString AIUsagePanelModel::todayValue() const
{
    return AITokenStore::formatNumber(m_store ? m_store->todayTokens() : 0);
}

QString AIUsagePanelModel::todayCaption() const
{
    return u"$"_qs + QString::asprintf("%.3f", m_store ? m_store->todayCost() : 0.0) + u" estimated"_qs;
}

QString AIUsagePanelModel::monthValue() const
{
    return AITokenStore::formatNumber(m_store ? m_store->thisMonthTokens() : 0);
}

QString AIUsagePanelModel::monthCaption() const
{
    const double budget = m_store ? m_store->monthlyBudget() : AITokenStore::defaultBudget;
    // Only a checked amount is turned into a whole number.
    const double shown = AITokenStore::isUsableBudget(budget) ? budget : AITokenStore::defaultBudget;
    return u"$"_qs + QString::asprintf("%.2f", m_store ? m_store->thisMonthCost() : 0.0) + u" / $"_qs
           + QString::number(qint64(std::trunc(shown)));
}

double AIUsagePanelModel::budgetProgress() const
{
    if (!m_store || !(m_store->monthlyBudget() > 0))
        return 0;
    const double quotient = m_store->thisMonthCost() / m_store->monthlyBudget();
    if (!(quotient > 0))
        return 0;
    return std::min(quotient, 1.0);
}

QString AIUsagePanelModel::budgetTitle() const
{
    return u"Monthly AI Budget ("_qs + QString::number(qint64(std::trunc(budgetProgress() * 100))) + u"%)"_qs;
}

QString AIUsagePanelModel::remainingText() const
{
    const double remaining = m_store ? std::max(0.0, m_store->monthlyBudget() - m_store->thisMonthCost()) : 0.0;
    return u"$"_qs + QString::asprintf("%.2f", remaining) + u" remaining"_qs;
}

double AIUsagePanelModel::fillWidth(double barWidth) const
{
    return std::max(6.0, barWidth * budgetProgress());
}

bool AIUsagePanelModel::isDetectionEnabled() const
{
    return m_monitor && m_monitor->isEnabled();
}

bool AIUsagePanelModel::hasActiveApplication() const
{
    return m_monitor && m_monitor->activeAIDetectedNow().has_value();
}

QString AIUsagePanelModel::detectionLimitText() const
{
    if (!m_monitor || m_monitor->seesEveryFrontWindow())
        return {};
    return u"In a Wayland session Brimlet cannot see which window is in front: time spent in an AI app is not "
           u"counted, only the growth of its files."_qs;
}

QString AIUsagePanelModel::activityText() const
{
    if (hasActiveApplication())
        return u"Active: "_qs + *m_monitor->activeAIDetectedNow();
    // Listening only for what is installed here.
    QStringList names;
    if (m_detector)
        for (const InstalledAIApp &app : m_detector->installedApps())
            names << app.name;
    if (names.isEmpty())
        return u"No AI application installed"_qs;
    return u"Listening: "_qs + names.join(u" & "_qs);
}

QString AIUsagePanelModel::sessionTokensText() const
{
    return AITokenStore::formatNumber(m_monitor ? m_monitor->sessionTokensDetected() : 0) + u" session tok"_qs;
}

QString AIUsagePanelModel::lastDetectedMessage() const
{
    // Before its first pass the monitor has found nothing; with nothing installed it will not.
    if (!hasActiveApplication() && (!m_monitor || !m_monitor->lastSyncDate())
        && (!m_detector || m_detector->installedApps().isEmpty()))
        return u"Nothing to monitor until an AI application is installed."_qs;
    return m_monitor ? m_monitor->lastDetectedMessage() : QString();
}

QString AIUsagePanelModel::timeText(const QDateTime &date) const
{
    return ShortTime::text(date.toTimeZone(m_timeZone).time(), m_locale);
}

QString AIUsagePanelModel::lastSyncTimeText() const
{
    if (!m_monitor || !m_monitor->lastSyncDate())
        return {};
    return timeText(*m_monitor->lastSyncDate());
}

QList<QVariantMap> AIUsagePanelModel::appRowValues() const
{
    QList<QVariantMap> list;
    if (!m_detector)
        return list;
    for (const InstalledAIApp &app : m_detector->apps()) {
        QVariantMap row = appCard(app);
        const QString badge = app.isRunning ? u"Active"_qs : app.isInstalled ? u"Installed"_qs : u"Not Installed"_qs;
        row.insert(u"badge"_qs, badge);
        row.insert(u"isInstalled"_qs, app.isInstalled);
        row.insert(u"versionText"_qs, app.version ? u"v"_qs + *app.version : QString());
        row.insert(u"subscriptionTitle"_qs, app.subscriptionTitle);
        row.insert(u"description"_qs, app.description);
        row.insert(u"buttonTitle"_qs, app.isRunning ? u"Switch"_qs : u"Open"_qs);
        row.insert(u"buttonSymbol"_qs, app.isRunning ? u"macwindow.on.rectangle"_qs : u"arrow.up.forward.app"_qs);
        const qint64 tokens = m_store ? m_store->tokensToday(app.id) : 0;
        const double cost = m_store ? m_store->costToday(app.id) : 0.0;
        row.insert(u"usageText"_qs, AITokenStore::formatNumber(tokens) + u" tok · $"_qs + QString::asprintf("%.3f", cost));
        // Background opacity: running, installed, neither.
        row.insert(u"fillOpacity"_qs, app.isRunning ? 0.08 : app.isInstalled ? 0.05 : 0.02);
        list.append(row);
    }
    return list;
}

qint64 AIUsagePanelModel::estimate() const
{
    return AITokenStore::estimateTokens(m_inputText);
}

double AIUsagePanelModel::estimatedCost() const
{
    return AITokenStore::calculateCost(estimate(), 0, m_store ? m_store->selectedModelId() : QString());
}

QString AIUsagePanelModel::estimateText() const
{
    return QString::number(estimate());
}

QString AIUsagePanelModel::estimateCostText() const
{
    return u"Cost: $"_qs + QString::asprintf("%.4f", estimatedCost()) + u" on "_qs + selectedModelName();
}

QList<QVariantMap> AIUsagePanelModel::modelRowValues() const
{
    QList<QVariantMap> list;
    for (const AIModelPreset &preset : AITokenStore::models())
        list.append(QVariantMap{{u"id"_qs, preset.id},
                                {u"name"_qs, preset.name},
                                {u"provider"_qs, preset.provider},
                                {u"icon"_qs, preset.icon},
                                {u"rates"_qs, preset.formattedRates()},
                                {u"selected"_qs, m_store && m_store->selectedModelId() == preset.id}});
    return list;
}

QString AIUsagePanelModel::iconForLog(const QString &appId, const QString &modelId)
{
    if (appId == u"antigravity"_qs || modelId.contains(u"antigravity"_qs))
        return u"brain.head.profile"_qs;
    if (appId == u"cursor"_qs && !modelId.contains(u"gpt"_qs))
        return u"curlybraces"_qs;
    return u"sparkles"_qs;
}

QList<QVariantMap> AIUsagePanelModel::historyRowValues() const
{
    QList<QVariantMap> list;
    if (!m_store)
        return list;
    const QList<AITokenLog> &logs = m_store->logs();
    for (qsizetype i = 0; i < std::min<qsizetype>(logs.size(), historyRowLimit); ++i) {
        const AITokenLog &entry = logs.at(i);
        list.append(QVariantMap{{u"id"_qs, entry.id.toString()},
                                {u"icon"_qs, iconForLog(entry.appId.value_or(QString()), entry.modelId)},
                                {u"title"_qs, entry.modelId.toUpper() + u" · "_qs + entry.note},
                                {u"timeText"_qs, timeText(entry.date)},
                                {u"tokensText"_qs, AITokenStore::formatNumber(entry.totalTokens()) + u" tok"_qs},
                                {u"costText"_qs, u"$"_qs + QString::asprintf("%.4f", entry.cost)}});
    }
    return list;
}

bool AIUsagePanelModel::hasHistory() const
{
    return m_store && !m_store->logs().isEmpty();
}

void AIUsagePanelModel::panelShown()
{
    if (m_detector)
        m_detector->refresh();
}

void AIUsagePanelModel::selectModel(const QString &id)
{
    if (m_store)
        m_store->setSelectedModelId(id);
}

void AIUsagePanelModel::logPrompt()
{
    const qint64 tokens = estimate();
    if (tokens == 0 || !m_store)
        return;
    m_store->addLog(tokens, 0, m_store->selectedModelId(), u"Text Prompt"_qs);
    setInputText(QString());
}

void AIUsagePanelModel::clearInput()
{
    setInputText(QString());
}

void AIUsagePanelModel::clearToday()
{
    if (m_store)
        m_store->clearToday();
}

void AIUsagePanelModel::syncNow()
{
    if (m_monitor)
        m_monitor->scanNow();
}

void AIUsagePanelModel::openApp(const QString &id)
{
    if (m_detector)
        m_detector->openApp(id);
}
