#pragma once

#include "ConnectionGroup.h"
#include "InstalledAIApp.h"

#include <QLocale>
#include <QObject>
#include <QPointer>
#include <QTimeZone>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include "AITokenStore.h"
#include "AutoAITokenMonitor.h"
#include "InstalledAIDetector.h"

// Everything the AI usage panel shows: the header (tab chips, model menu), the Tracker tab
// (subscriptions banner, usage cards, budget bar, detection card) and the Installed AI,
// Estimator, Models and History tabs. The panel's own state is the selected tab and the typed
// text; the rest is read from the store, the monitor and the detector (the process's by default).
class AIUsagePanelModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(AITokenStore *store READ store WRITE setStore NOTIFY sourcesChanged)
    Q_PROPERTY(AutoAITokenMonitor *monitor READ monitor WRITE setMonitor NOTIFY sourcesChanged)
    Q_PROPERTY(InstalledAIDetector *detector READ detector WRITE setDetector NOTIFY sourcesChanged)
    Q_PROPERTY(QString selectedTab READ selectedTab WRITE setSelectedTab NOTIFY selectedTabChanged)
    Q_PROPERTY(QString inputText READ inputText WRITE setInputText NOTIFY inputTextChanged)

    Q_PROPERTY(QVariantList tabs READ tabs NOTIFY contentChanged)
    Q_PROPERTY(QString selectedModelName READ selectedModelName NOTIFY contentChanged)
    Q_PROPERTY(QString selectedModelIcon READ selectedModelIcon NOTIFY contentChanged)
    Q_PROPERTY(QVariantList modelMenuItems READ modelMenuItems NOTIFY contentChanged)

    Q_PROPERTY(QString installedCountText READ installedCountText NOTIFY contentChanged)
    Q_PROPERTY(QVariantList bannerCards READ bannerCards NOTIFY contentChanged)
    Q_PROPERTY(QString todayValue READ todayValue NOTIFY contentChanged)
    Q_PROPERTY(QString todayCaption READ todayCaption NOTIFY contentChanged)
    Q_PROPERTY(QString monthValue READ monthValue NOTIFY contentChanged)
    Q_PROPERTY(QString monthCaption READ monthCaption NOTIFY contentChanged)
    Q_PROPERTY(double budgetProgress READ budgetProgress NOTIFY contentChanged)
    Q_PROPERTY(QString budgetTitle READ budgetTitle NOTIFY contentChanged)
    Q_PROPERTY(QString remainingText READ remainingText NOTIFY contentChanged)
    Q_PROPERTY(bool remainingIsWarning READ remainingIsWarning NOTIFY contentChanged)
    Q_PROPERTY(bool fillIsWarning READ fillIsWarning NOTIFY contentChanged)
    Q_PROPERTY(bool isDetectionEnabled READ isDetectionEnabled NOTIFY contentChanged)
    Q_PROPERTY(bool hasActiveApplication READ hasActiveApplication NOTIFY contentChanged)
    Q_PROPERTY(QString activityText READ activityText NOTIFY contentChanged)
    // What detection cannot see here; empty where it sees every window.
    Q_PROPERTY(QString detectionLimitText READ detectionLimitText NOTIFY contentChanged)
    Q_PROPERTY(QString sessionTokensText READ sessionTokensText NOTIFY contentChanged)
    Q_PROPERTY(QString lastDetectedMessage READ lastDetectedMessage NOTIFY contentChanged)
    Q_PROPERTY(QString lastSyncTimeText READ lastSyncTimeText NOTIFY contentChanged)

    Q_PROPERTY(QVariantList appRows READ appRows NOTIFY contentChanged)

    Q_PROPERTY(QString estimateText READ estimateText NOTIFY contentChanged)
    Q_PROPERTY(QString estimateCostText READ estimateCostText NOTIFY contentChanged)
    Q_PROPERTY(bool showsClearInput READ showsClearInput NOTIFY contentChanged)
    Q_PROPERTY(bool canLogPrompt READ canLogPrompt NOTIFY contentChanged)

    Q_PROPERTY(QVariantList modelRows READ modelRows NOTIFY contentChanged)

    Q_PROPERTY(QVariantList historyRows READ historyRows NOTIFY contentChanged)
    Q_PROPERTY(bool hasHistory READ hasHistory NOTIFY contentChanged)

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
    QVariantList tabs() const;
    QString selectedModelName() const;
    QString selectedModelIcon() const;
    QVariantList modelMenuItems() const;

    QString installedCountText() const;
    QVariantList bannerCards() const;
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

    QVariantList appRows() const;

    qint64 estimate() const;
    double estimatedCost() const;
    QString estimateText() const;
    QString estimateCostText() const;
    bool showsClearInput() const { return !m_inputText.isEmpty(); }
    bool canLogPrompt() const { return estimate() > 0; }

    QVariantList modelRows() const;
    QVariantList historyRows() const;
    bool hasHistory() const;
    static QString iconForLog(const QString &appId, const QString &modelId);

    // The panel came on screen: the detector looks again.
    Q_INVOKABLE void panelShown();
    Q_INVOKABLE void selectModel(const QString &id);
    Q_INVOKABLE void logPrompt();
    Q_INVOKABLE void clearInput();
    Q_INVOKABLE void clearToday();
    Q_INVOKABLE void syncNow();
    Q_INVOKABLE void openApp(const QString &id);

Q_SIGNALS:
    void sourcesChanged();
    void selectedTabChanged();
    void inputTextChanged();
    void contentChanged();

private:
    void reconnect();
    QString timeText(const QDateTime &date) const;
    QVariantMap appCard(const InstalledAIApp &app) const;

    QPointer<AITokenStore> m_store;
    QPointer<AutoAITokenMonitor> m_monitor;
    QPointer<InstalledAIDetector> m_detector;
    ConnectionGroup m_connections;
    QString m_selectedTab = QStringLiteral("tracker");
    QString m_inputText;
    QLocale m_locale;
    QTimeZone m_timeZone = QTimeZone::systemTimeZone();
};
