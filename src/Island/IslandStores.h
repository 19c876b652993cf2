#pragma once

#include "IslandAITokenSource.h"
#include "IslandAmbientSoundSource.h"
#include "IslandAudioSource.h"
#include "IslandBrightnessSource.h"
#include "IslandCalendarSource.h"
#include "IslandCallSource.h"
#include "IslandClipboardSource.h"
#include "IslandMediaSource.h"
#include "IslandNetworkSource.h"
#include "IslandQuickCaptureSource.h"
#include "IslandRecorderSource.h"
#include "IslandReminderSource.h"
#include "IslandSalahSource.h"
#include "IslandSystemMonitorSource.h"
#include "IslandWeatherSource.h"

#include <QPointer>

#include <functional>

class ConnectionGroup;

// The stores of the utility areas as the island reaches them. Each area connects its own store
// where the application is wired; an absent store is skipped by the runtime and its tile shows
// the section's description.
struct IslandStores {
    QPointer<IslandReminderSource> reminders;
    QPointer<IslandSalahSource> salah;
    QPointer<IslandSystemMonitorSource> systemMonitor;
    QPointer<IslandNetworkSource> network;
    QPointer<IslandMediaSource> media;
    QPointer<IslandClipboardSource> clipboard;
    QPointer<IslandCalendarSource> calendar;
    QPointer<IslandWeatherSource> weather;
    QPointer<IslandAudioSource> audio;
    QPointer<IslandAmbientSoundSource> ambientSound;
    QPointer<IslandRecorderSource> recorder;
    QPointer<IslandQuickCaptureSource> capture;
    QPointer<IslandCallSource> call;
    QPointer<IslandBrightnessSource> brightness;
    QPointer<IslandAITokenSource> aiTokens;

    // Calls handler (in context) whenever a present store's readings change; the connections join group.
    void connectReadings(ConnectionGroup &group, QObject *context, const std::function<void()> &handler) const;
};
