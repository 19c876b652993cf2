#pragma once

#include "AIModelPreset.h"
#include "AITokenLog.h"

#include <QList>
#include <QObject>
#include <QTimeZone>
#include <QtQml/qqmlregistration.h>

#include <functional>

class Clock;
class DefaultsStore;

// The price presets, the usage log (newest first, at most 500 entries, kept in the defaults
// as one JSON array in a file of its own), the monthly budget and the model chosen for manual
// estimates.
class AITokenStore : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The process's store comes from the application")
    Q_PROPERTY(QString selectedModelId READ selectedModelId WRITE setSelectedModelId NOTIFY selectedModelIdChanged)
    Q_PROPERTY(double monthlyBudget READ monthlyBudget WRITE setMonthlyBudget NOTIFY monthlyBudgetChanged)
    Q_PROPERTY(QString summaryText READ summaryText NOTIFY logsChanged)

public:
    struct Services {
        DefaultsStore &defaults;
        Clock &clock;
        // The user's calendar days and months.
        QTimeZone timeZone;
        // Whether the catalogue application is installed (the detector's answer); used at creation.
        std::function<bool(const QString &appId)> isAppInstalled;
        // The usage log's own file; null keeps it in `defaults`. A log still in `defaults` (where
        // earlier versions kept it) is moved here at creation.
        DefaultsStore *logs = nullptr;
    };

    static constexpr int logLimit = 500;
    static constexpr double defaultBudget = 30;
    static constexpr double largestBudget = 1e9;

    explicit AITokenStore(Services services, QObject *parent = nullptr);
    ~AITokenStore() override;

    static AITokenStore *shared();
    static void setShared(AITokenStore *store);

    static QString logsKey() { return QStringLiteral("brimlet.ai.logs"); }
    static QString budgetKey() { return QStringLiteral("brimlet.ai.budget"); }
    static QString modelKey() { return QStringLiteral("brimlet.ai.selectedModel"); }

    static const QList<AIModelPreset> &models();
    // The preset of an id, else the first preset.
    static const AIModelPreset &presetOrFirst(const QString &id);

    QString selectedModelId() const { return m_selectedModelId; }
    void setSelectedModelId(const QString &id);
    double monthlyBudget() const { return m_monthlyBudget; }
    // Anything but a finite amount above 0 and at most 1e9 becomes the default.
    void setMonthlyBudget(double budget);
    static bool isUsableBudget(double budget);
    const QList<AITokenLog> &logs() const { return m_logs; }

    QList<AITokenLog> todayLogs() const;
    QList<AITokenLog> thisMonthLogs() const;
    qint64 todayTokens() const;
    qint64 thisMonthTokens() const;
    double todayCost() const;
    double thisMonthCost() const;
    qint64 tokensToday(const QString &appId) const;
    double costToday(const QString &appId) const;
    QString summaryText() const;

    static double calculateCost(qint64 promptTokens, qint64 completionTokens, const QString &modelId);
    static qint64 estimateTokens(const QString &text);
    static QString formatNumber(qint64 n);

    void addLog(qint64 promptTokens, qint64 completionTokens, const QString &modelId, const QString &note,
                const std::optional<QString> &appId = std::nullopt);
    void saveLogs();
    Q_INVOKABLE void clearToday();
    Q_INVOKABLE void clearAll();

    // True when the stored log could not be decoded at creation (it was kept aside).
    bool storedLogWasUnreadable() const { return m_storedLogWasUnreadable; }

Q_SIGNALS:
    void selectedModelIdChanged();
    void monthlyBudgetChanged();
    void logsChanged();

private:
    DefaultsStore &logFile() const;
    void loadLogs();
    void seedInitialLogsIfNeeded();
    bool isToday(const QDateTime &date) const;
    bool isThisMonth(const QDateTime &date) const;
    AITokenLog makeEntry(qint64 promptTokens, qint64 completionTokens, const QString &modelId, const QString &note,
                         const std::optional<QString> &appId, const QDateTime &date) const;

    Services m_services;
    QString m_selectedModelId;
    double m_monthlyBudget = defaultBudget;
    QList<AITokenLog> m_logs;
    bool m_storedLogWasUnreadable = false;
};
