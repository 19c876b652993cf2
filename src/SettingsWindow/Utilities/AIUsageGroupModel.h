#pragma once

#include "AITokenStore.h"
#include "AutoAITokenMonitor.h"
#include "ConnectionGroup.h"
#include "InstalledAIDetector.h"
#include "KeyedListModel.h"

#include <QObject>
#include <QPointer>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

// The AI usage group's view of the token store, the automatic monitor and the application
// detector: the application rows, the settings subtitles and the actions of the two cards.
class AIUsageGroupModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    // One row per catalogue application, keyed by id.
    Q_PROPERTY(KeyedListModel *apps READ apps CONSTANT)
    Q_PROPERTY(bool autoDetect READ autoDetect WRITE setAutoDetect NOTIFY autoDetectChanged)
    Q_PROPERTY(QString telemetrySubtitle READ telemetrySubtitle NOTIFY telemetryChanged)
    Q_PROPERTY(QString budgetSubtitle READ budgetSubtitle NOTIFY budgetChanged)
    Q_PROPERTY(QVariantList models READ models CONSTANT)
    Q_PROPERTY(QString selectedModelId READ selectedModelId WRITE setSelectedModelId NOTIFY pricingChanged)
    Q_PROPERTY(QString activePresetName READ activePresetName NOTIFY pricingChanged)
    Q_PROPERTY(QString pricingSubtitle READ pricingSubtitle NOTIFY pricingChanged)

public:
    // Starts from the process-wide store, monitor and detector.
    explicit AIUsageGroupModel(QObject *parent = nullptr);
    void bind(AITokenStore *store, AutoAITokenMonitor *monitor, InstalledAIDetector *detector);

    static QString appSubtitle(const InstalledAIApp &app);
    static QString budgetSubtitle(double budget);
    static QString telemetrySubtitle(const QString &message, qint64 tokens);

    KeyedListModel *apps() { return &m_apps; }
    bool autoDetect() const;
    void setAutoDetect(bool on);
    QString telemetrySubtitle() const;
    QString budgetSubtitle() const;
    static QVariantList models();
    QString selectedModelId() const;
    void setSelectedModelId(const QString &id);
    QString activePresetName() const;
    QString pricingSubtitle() const;

    Q_INVOKABLE void openApp(const QString &id);
    Q_INVOKABLE void syncNow();
    Q_INVOKABLE void setBudget(double budget);
    Q_INVOKABLE void clearToday();
    Q_INVOKABLE void resetAll();

Q_SIGNALS:
    void autoDetectChanged();
    void telemetryChanged();
    void budgetChanged();
    void pricingChanged();

private:
    void updateApps();

    QPointer<AITokenStore> m_store;
    QPointer<AutoAITokenMonitor> m_monitor;
    QPointer<InstalledAIDetector> m_detector;
    ConnectionGroup m_connections;
    KeyedListModel m_apps{{"appId", "name", "subtitle", "iconName", "iconGradient", "isRunning", "buttonTitle", "canOpen",
                           "dividerAfter"},
                          "appId"};
};
