#pragma once

#include "DefaultsStore.h"
#include "FakeAudioPlayer.h"
#include "FakeDesktopNotifier.h"
#include "FakeHttpClient.h"
#include "FakeLocationSource.h"
#include "ManualClock.h"
#include "SalahAudioPlayer.h"
#include "SalahReminderStore.h"
#include "Scheduler.h"

#include <QTimeZone>

#include <memory>

// A prayer store over fakes: a manual clock, in-memory defaults, a fake location service, IP
// service, sound output and notification centre. `steps` records the alert's calls in order.
struct SalahStoreRig {
    ManualClock clock{QDateTime(QDate(2026, 3, 14), QTime(4, 0), Qt::UTC)};  // 09:00 in Karachi
    Scheduler scheduler{clock};
    DefaultsStore defaults;
    FakeLocationSource location;
    FakeHttpClient http;
    FakeAudioPlayer audio;
    SalahAudioPlayer player{audio, scheduler};
    FakeDesktopNotifier notifier;
    QString zone = QStringLiteral("Asia/Karachi");
    QStringList steps;
    std::unique_ptr<SalahReminderStore> store;

    SalahStoreRig()
    {
        notifier.onPost = [this] { steps << QStringLiteral("notify"); };
    }

    SalahReminderStore &make()
    {
        store = std::make_unique<SalahReminderStore>(SalahReminderStore::Services{
            scheduler, defaults, location, http, QUrl(QStringLiteral("https://ip.example")), player, notifier,
            [this] { return zone; },
            [this](bool focus) {
                steps << QStringLiteral("sound:%1").arg(audio.clips.size() + audio.systemSounds.size());
                steps << QStringLiteral("present:%1").arg(focus);
            },
            [this](const QString &section) { steps << QStringLiteral("select:") + section; },
            [this](bool showing) { steps << QStringLiteral("gallery:%1").arg(showing); },
            QLocale(QStringLiteral("en_US"))});
        return *store;
    }
    SalahReminderStore &start()
    {
        make().ensureRunning();
        return *store;
    }

    QDateTime timeOf(PrayerName name) const
    {
        for (const PrayerTimeItem &item : store->todayPrayers())
            if (item.name == name)
                return item.time;
        return {};
    }
    // Puts the wall clock `seconds` before `target`, then lets one tick run at that instant.
    void tickAt(const QDateTime &target, double secondsBefore)
    {
        clock.setWallTime(target.addMSecs(qint64(-secondsBefore * 1000) - 1000));
        clock.advance(std::chrono::seconds(1));
    }
};
