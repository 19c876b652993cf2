#pragma once

#include "IslandReminderStore.h"
#include "IslandRuntime.h"
#include "RecordingIslandStores.h"

#include "DefaultsStore.h"
#include "FakeSleepInhibitor.h"
#include "ManualClock.h"

// What the island runs on when nothing else is under test.
struct IslandClockAndDefaults {
    ManualClock clock;
    Scheduler scheduler{clock};
    DefaultsStore defaults;
};

// The island runtime over recording stores, on the clock, scheduler and defaults of Base
// (IslandClockAndDefaults, or NotchWindowRig when the overlay is part of the test).
template <class Base = IslandClockAndDefaults>
struct IslandRigOn : Base {
    FakeSleepInhibitor inhibitor;
    IslandSectionPreferences preferences{this->defaults};
    FocusAwakeStore utilities{this->scheduler, inhibitor};
    IslandRuntime runtime{preferences, utilities};
    Recording::AllStores all;
    // The store the island's reminder card reads; the runtime's own log sees the recording one.
    IslandReminderStore reminderStore{{this->clock, this->scheduler, this->defaults}};

    IslandRigOn() { runtime.setStores(all.stores()); }
};

using IslandRig = IslandRigOn<>;

// Makes the rig's objects the instances the QML singletons hand out, for as long as it lives.
class SharedIslandInstances {
public:
    template <class Base>
    explicit SharedIslandInstances(IslandRigOn<Base> &rig)
    {
        IslandSectionPreferences::setShared(&rig.preferences);
        FocusAwakeStore::setShared(&rig.utilities);
        IslandRuntime::setShared(&rig.runtime);
        IslandReminderStore::setShared(&rig.reminderStore);
    }
    ~SharedIslandInstances()
    {
        IslandReminderStore::setShared(nullptr);
        IslandRuntime::setShared(nullptr);
        FocusAwakeStore::setShared(nullptr);
        IslandSectionPreferences::setShared(nullptr);
    }
    SharedIslandInstances(const SharedIslandInstances &) = delete;
    SharedIslandInstances &operator=(const SharedIslandInstances &) = delete;
};
