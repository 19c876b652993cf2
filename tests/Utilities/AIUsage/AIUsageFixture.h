#pragma once

#include "AITokenStore.h"
#include "AutoAITokenMonitor.h"
#include "DefaultsStore.h"
#include "FakeApplicationRegistry.h"
#include "FakeFrontmostApplicationSource.h"
#include "FakeLocalFileInspector.h"
#include "FakeRunningProcessList.h"
#include "InstalledAIDetector.h"
#include "ManualClock.h"
#include "Scheduler.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <memory>

// The AI usage objects over an in-memory defaults store, a fake file tree, fake desktop entries,
// a fake process list, a fake frontmost application and the manual clock (UTC calendar).
struct AIUsageFixture {
    ManualClock clock{QDateTime(QDate(2026, 3, 14), QTime(15, 0), Qt::UTC)};
    Scheduler scheduler{clock};
    DefaultsStore defaults;
    DefaultsStore *logFile = nullptr;  // the log's own file; null keeps it in defaults
    FakeLocalFileInspector files;
    FakeApplicationRegistry registry;
    FakeRunningProcessList processes;
    FakeFrontmostApplicationSource frontmost;
    QTimeZone zone = QTimeZone::utc();
    QStringList installed;  // catalogue ids the store is told are installed

    std::unique_ptr<AITokenStore> makeStore()
    {
        return std::make_unique<AITokenStore>(AITokenStore::Services{
            defaults, clock, zone, [this](const QString &id) { return installed.contains(id); }, logFile});
    }
    std::unique_ptr<InstalledAIDetector> makeDetector()
    {
        return std::make_unique<InstalledAIDetector>(InstalledAIDetector::Services{files, registry, processes, &frontmost});
    }
    std::unique_ptr<AutoAITokenMonitor> makeMonitor(AITokenStore &store)
    {
        return std::make_unique<AutoAITokenMonitor>(
            AutoAITokenMonitor::Services{scheduler, defaults, files, frontmost, store, zone});
    }

    QString home() const { return files.homePath(); }
    QString conversations() const { return home() + QStringLiteral("/.gemini/antigravity-ide/conversations"); }
    QString codex() const { return home() + QStringLiteral("/.codex"); }
    // Seconds since 1970 of the manual clock's wall time, plus an offset.
    double wallSeconds(double offset = 0) const { return double(clock.wallNow().toMSecsSinceEpoch()) / 1000.0 + offset; }

    QJsonArray storedLogs() const
    {
        return QJsonDocument::fromJson(defaults.data(AITokenStore::logsKey()).value_or(QByteArray())).array();
    }
};
