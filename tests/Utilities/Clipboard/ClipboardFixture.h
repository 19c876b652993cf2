#pragma once

#include "ClipboardShelfStore.h"
#include "DefaultsStore.h"
#include "FakeFileChooser.h"
#include "FakeFileRevealer.h"
#include "FakeDesktopClipboard.h"
#include "ManualClock.h"
#include "Scheduler.h"

#include <memory>

// A store over the fake desktopClipboard, an in-memory (or given) defaults store and the manual clock.
struct ClipboardFixture {
    ManualClock clock;
    Scheduler scheduler{clock};
    DefaultsStore memoryDefaults;
    DefaultsStore *defaults = &memoryDefaults;
    DefaultsStore *history = nullptr;  // the history's own file; null keeps it in defaults
    FakeDesktopClipboard desktopClipboard;
    FakeFileChooser chooser;
    FakeFileRevealer revealer;
    bool sectionEnabled = true;

    std::unique_ptr<ClipboardShelfStore> make()
    {
        return std::make_unique<ClipboardShelfStore>(
            ClipboardShelfStore::Services{*defaults, desktopClipboard, scheduler, chooser, revealer, [this] { return sectionEnabled; }, history});
    }
    // History on and polling.
    std::unique_ptr<ClipboardShelfStore> makeMonitoring()
    {
        auto store = make();
        store->setClipboardHistoryEnabled(true);
        store->startMonitoring();  // when the stored switch was already on
        return store;
    }
    static QStringList texts(const ClipboardShelfStore &store)
    {
        QStringList result;
        for (const ClipboardShelfEntry &entry : store.clipboardItems())
            result.append(entry.text);
        return result;
    }
};
