#pragma once

#include "ConnectionGroup.h"
#include "DerivedProperties.h"
#include "InstalledAIApp.h"

#include <QLocale>
#include <QObject>
#include <QPointer>
#include <QQmlParserStatus>
#include <QTimeZone>
#include <QtQml/qqmlregistration.h>

#include "AITokenStore.h"
#include "AutoAITokenMonitor.h"
#include "InstalledAIDetector.h"
#include "KeyedListModel.h"

// Everything the AI usage panel shows: the header (tab chips, model menu), the Tracker tab
// (subscriptions banner, usage cards, budget bar, detection card) and the Installed AI,
// Estimator, Models and History tabs. The panel's own state is the selected tab and the typed
// text; the rest is read from the store, the monitor and the detector (the process's by default).
// Each property is announced on its own signal when it changed, and the rows change in place.
class AIUsagePanelModel : public QObject, public QQmlParserStatus {
    Q_OBJECT
    QML_ELEMENT
    Q_INTERFACES(QQmlParserStatus)
    Q_PROPERTY(AITokenStore *store READ store WRITE setStore NOTIFY sourcesChanged)
    Q_PROPERTY(AutoAITokenMonitor *monitor READ monitor WRITE setMonitor NOTIFY sourcesChanged)
    Q_PROPERTY(InstalledAIDetector *detector READ detector WRITE setDetector NOTIFY sourcesChanged)
    Q_PROPERTY(QString selectedTab READ selectedTab WRITE setSelectedTab NOTIFY selectedTabChanged)
    Q_PROPERTY(QString inputText READ inputText WRITE setInputText NOTIFY inputTextChanged)

    // key, title, selected, hasDot, dotIsRunning.
    Q_PROPERTY(KeyedListModel *tabs READ tabs CONSTANT)
    Q_PROPERTY(QString selectedModelName READ selectedModelName NOTIFY selectedModelChanged)
    Q_PROPERTY(QString selectedModelIcon READ selectedModelIcon NOTIFY selectedModelChanged)
    // id, title, checked.
    Q_PROPERTY(KeyedListModel *modelMenuItems READ modelMenuItems CONSTANT)

    Q_PROPERTY(QString installedCountText READ installedCountText NOTIFY installedCountTextChanged)
    // An application's card: id, name, iconName, gradient, accent, isRunning, statusText,
    // tokensText, help.
    Q_PROPERTY(KeyedListModel *bannerCards READ bannerCards CONSTANT)
    Q_PROPERTY(QString todayValue READ todayValue NOTIFY todayChanged)
    Q_PROPERTY(QString todayCaption READ todayCaption NOTIFY todayChanged)
    Q_PROPERTY(QString monthValue READ monthValue NOTIFY monthChanged)
    Q_PROPERTY(QString monthCaption READ monthCaption NOTIFY monthChanged)
    Q_PROPERTY(double budgetProgress READ budgetProgress NOTIFY budgetChanged)
    Q_PROPERTY(QString budgetTitle READ budgetTitle NOTIFY budgetChanged)
    Q_PROPERTY(QString remainingText READ remainingText NOTIFY budgetChanged)
    Q_PROPERTY(bool remainingIsWarning READ remainingIsWarning NOTIFY budgetChanged)
    Q_PROPERTY(bool fillIsWarning READ fillIsWarning NOTIFY budgetChanged)
    Q_PROPERTY(bool isDetectionEnabled READ isDetectionEnabled NOTIFY isDetectionEnabledChanged)
    Q_PROPERTY(bool hasActiveApplication READ hasActiveApplication NOTIFY hasActiveApplicationChanged)
    Q_PROPERTY(QString activityText READ activityText NOTIFY activityTextChanged)
    // What detection cannot see here; empty where it sees every window.
    Q_PROPERTY(QString detectionLimitText READ detectionLimitText NOTIFY detectionLimitTextChanged)
    Q_PROPERTY(QString sessionTokensText READ sessionTokensText NOTIFY sessionTokensTextChanged)
    Q_PROPERTY(QString lastDetectedMessage READ lastDetectedMessage NOTIFY lastDetectedMessageChanged)
    Q_PROPERTY(QString lastSyncTimeText READ lastSyncTimeText NOTIFY lastSyncTimeTextChanged)

    // An application's card and badge, isInstalled, versionText, subscriptionTitle, description,
    // buttonTitle, buttonSymbol, usageText, fillOpacity.
    Q_PROPERTY(KeyedListModel *appRows READ appRows CONSTANT)

    Q_PROPERTY(QString estimateText READ estimateText NOTIFY estimateChanged)
    Q_PROPERTY(QString estimateCostText READ estimateCostText NOTIFY estimateChanged)
    Q_PROPERTY(bool showsClearInput READ showsClearInput NOTIFY inputTextChanged)
    Q_PROPERTY(bool canLogPrompt READ canLogPrompt NOTIFY estimateChanged)

    // id, name, provider, icon, rates, selected.
    Q_PROPERTY(KeyedListModel *modelRows READ modelRows CONSTANT)

    // id, icon, title, timeText, tokensText, costText.
    Q_PROPERTY(KeyedListModel *historyRows READ historyRows CONSTANT)
    Q_PROPERTY(bool hasHistory READ hasHistory NOTIFY hasHistoryChanged)

public:
    static constexpr int historyRowLimit = 15;

    explicit AIUsagePanelModel(QObject *parent = nullptr);
    ~AIUsagePanelModel() override;

    AITokenStore *store() const { return m_store; }
    void setStore(AITokenStore *store);
    AutoAITokenMonitor *monitor() const { return m_monitor; }
    void setMonitor(AutoAITokenMonitor *monitor);
    InstalledAIDetector *detector() const { return m_detector; }
    void setDetector(InstalledAIDetector *detector);
    // How times are written (the user's by default).
    void setLocale(const QLocale &locale, const QTimeZone &zone);

    QString selectedTab() const { return m_selectedTab; }
    void setSelectedTab(const QString &tab);
    QString inputText() const { return m_inputText; }
    void setInputText(const QString &text);

    static QStringList tabKeys();
    static QString tabTitle(const QString &key);
    KeyedListModel *tabs() { return &m_tabs; }
    QString selectedModelName() const;
    QString selectedModelIcon() const;
    KeyedListModel *modelMenuItems() { return &m_modelMenuItems; }

    QString installedCountText() const;
    KeyedListModel *bannerCards() { return &m_bannerCards; }
    QString todayValue() const;
    QString todayCaption() const;
    QString monthValue() const;
    QString monthCaption() const;
    // 0 to 1.
    double budgetProgress() const;
    QString budgetTitle() const;
    QString remainingText() const;
    bool remainingIsWarning() const { return budgetProgress() > 0.9; }
    bool fillIsWarning() const { return budgetProgress() > 0.85; }
    // The bar's fill for a bar of that width: its share, never narrower than 6.
    Q_INVOKABLE double fillWidth(double barWidth) const;
    bool isDetectionEnabled() const;
    bool hasActiveApplication() const;
    QString activityText() const;
    QString detectionLimitText() const;
    QString sessionTokensText() const;
    QString lastDetectedMessage() const;
    QString lastSyncTimeText() const;

    KeyedListModel *appRows() { return &m_appRows; }

    qint64 estimate() const;
    double estimatedCost() const;
    QString estimateText() const;
    QString estimateCostText() const;
    bool showsClearInput() const { return !m_inputText.isEmpty(); }
    bool canLogPrompt() const { return estimate() > 0; }

    KeyedListModel *modelRows() { return &m_modelRows; }
    KeyedListModel *historyRows() { return &m_historyRows; }
    bool hasHistory() const;
    static QString iconForLog(const QString &appId, const QString &modelId);

    // The panel came on screen: the detector looks again. A view's model is shown as the view's
    // creation completes.
    Q_INVOKABLE void panelShown();
    Q_INVOKABLE void selectModel(const QString &id);
    Q_INVOKABLE void logPrompt();
    Q_INVOKABLE void clearInput();
    Q_INVOKABLE void clearToday();
    Q_INVOKABLE void syncNow();
    Q_INVOKABLE void openApp(const QString &id);

    void classBegin() override {}
    void componentComplete() override { panelShown(); }

Q_SIGNALS:
    void sourcesChanged();
    void selectedTabChanged();
    void inputTextChanged();
    void selectedModelChanged();
    void installedCountTextChanged();
    void todayChanged();
    void monthChanged();
    void budgetChanged();
    void isDetectionEnabledChanged();
    void hasActiveApplicationChanged();
    void activityTextChanged();
    void detectionLimitTextChanged();
    void sessionTokensTextChanged();
    void lastDetectedMessageChanged();
    void lastSyncTimeTextChanged();
    void estimateChanged();
    void hasHistoryChanged();

private:
    void reconnect();
    // Announces what changed since the last look and brings the rows up to date.
    void update();
    QString timeText(const QDateTime &date) const;
    QVariantMap appCard(const InstalledAIApp &app) const;
    QList<QVariantMap> tabValues() const;
    QList<QVariantMap> modelMenuValues() const;
    QList<QVariantMap> bannerCardValues() const;
    QList<QVariantMap> appRowValues() const;
    QList<QVariantMap> modelRowValues() const;
    QList<QVariantMap> historyRowValues() const;

    QPointer<AITokenStore> m_store;
    QPointer<AutoAITokenMonitor> m_monitor;
    QPointer<InstalledAIDetector> m_detector;
    ConnectionGroup m_connections;
    QString m_selectedTab = QStringLiteral("tracker");
    QString m_inputText;
    QLocale m_locale;
    QTimeZone m_timeZone = QTimeZone::systemTimeZone();
    DerivedProperties m_derived;
    KeyedListModel m_tabs{{"key", "title", "selected", "hasDot", "dotIsRunning"}, "key", this};
    KeyedListModel m_modelMenuItems{{"id", "title", "checked"}, "id", this};
    KeyedListModel m_bannerCards{{"id", "name", "iconName", "gradient", "accent", "isRunning", "statusText", "tokensText",
                                  "help"},
                                 "id", this};
    KeyedListModel m_appRows{{"id", "name", "iconName", "gradient", "accent", "isRunning", "statusText", "tokensText",
                              "help", "badge", "isInstalled", "versionText", "subscriptionTitle", "description",
                              "buttonTitle", "buttonSymbol", "usageText", "fillOpacity"},
                             "id", this};
    KeyedListModel m_modelRows{{"id", "name", "provider", "icon", "rates", "selected"}, "id", this};
    KeyedListModel m_historyRows{{"id", "icon", "title", "timeText", "tokensText", "costText"}, "id", this};
};
