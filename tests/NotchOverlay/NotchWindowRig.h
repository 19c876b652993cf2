#pragma once

#include "BrimletSettings.h"
#include "DefaultsStore.h"
#include "FakeLockStateSource.h"
#include "FakeNotchWindowBackend.h"
#include "FakeScreenCatalog.h"
#include "ManualClock.h"
#include "NotchWindowController.h"

// The notch window controller over a fake panel backend, fake screens and lock state, on a manual
// clock: the stack every overlay and island test builds on.
struct NotchWindowRig {
    ManualClock clock;
    Scheduler scheduler{clock};
    DefaultsStore defaults;
    BrimletSettings settings{defaults};
    FakeScreenCatalog screens;
    FakeLockStateSource lockState;
    FakeNotchWindowBackend backend;
    NotchWindowController window{backend, screens, lockState, settings};
};
