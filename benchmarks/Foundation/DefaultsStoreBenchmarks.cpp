// What one keystroke in the quick note costs the settings file while the clipboard history is full
// (20 texts at the size cap): with the history in the settings file and a write per change (as
// before), and with the history in its own file and writes batched (as now).
#include "ClipboardShelfStore.h"
#include "DefaultsStore.h"
#include "ManualClock.h"
#include "Scheduler.h"

#include <QTemporaryDir>
#include <QUuid>

#include <benchmark/benchmark.h>

namespace {

QList<ClipboardShelfEntry> fullHistory()
{
    QList<ClipboardShelfEntry> items;
    for (int i = 0; i < ClipboardShelfStore::historyLimit; ++i) {
        // Mixed text, as copied from a web page: letters, accents, quotes that JSON escapes.
        QString text;
        while (text.size() < ClipboardShelfStore::textByteLimit)
            text += QStringLiteral("Copied line %1 with accents \u00e9\u00e8 and \"quotes\"\n").arg(i);
        items.append({QUuid::createUuid(), ClipboardShelfStore::keptText(text), QDateTime::currentDateTimeUtc()});
    }
    return items;
}

const QString noteKey = QStringLiteral("utilities.quickNote");

} // namespace

// Before: every keystroke reads, merges, writes and syncs the settings file, history included.
static void keystrokeWithHistoryInSettingsFile(benchmark::State &state)
{
    QTemporaryDir dir;
    DefaultsStore settings(dir.filePath(QStringLiteral("defaults.json")));
    ClipboardShelfStore::writeClipboardItems(settings, fullHistory());
    QString note;
    for (auto _ : state) {
        note += u'x';
        settings.setString(noteKey, note);
    }
}
BENCHMARK(keystrokeWithHistoryInSettingsFile)->Unit(benchmark::kMillisecond);

// Now, per keystroke: the change is kept and its write scheduled.
static void keystrokeWithWritesBatched(benchmark::State &state)
{
    QTemporaryDir dir;
    ManualClock clock;
    Scheduler scheduler(clock);
    DefaultsStore settings(dir.filePath(QStringLiteral("defaults.json")));
    DefaultsStore history(dir.filePath(QStringLiteral("clipboard-history.json")));
    ClipboardShelfStore::writeClipboardItems(history, fullHistory());
    settings.useScheduler(scheduler);
    QString note;
    for (auto _ : state) {
        note += u'x';
        settings.setString(noteKey, note);
    }
    // After the timed loop: the one write the burst costs is measured below.
    settings.flush();
}
BENCHMARK(keystrokeWithWritesBatched)->Unit(benchmark::kMicrosecond);

// Now, once per burst of keystrokes: the batched write of a settings file without the history.
static void batchedWriteWithHistoryApart(benchmark::State &state)
{
    QTemporaryDir dir;
    DefaultsStore settings(dir.filePath(QStringLiteral("defaults.json")));
    DefaultsStore history(dir.filePath(QStringLiteral("clipboard-history.json")));
    ClipboardShelfStore::writeClipboardItems(history, fullHistory());
    ManualClock clock;
    Scheduler scheduler(clock);
    settings.useScheduler(scheduler);
    QString note;
    for (auto _ : state) {
        note += u'x';
        settings.setString(noteKey, note);
        settings.flush();
    }
}
BENCHMARK(batchedWriteWithHistoryApart)->Unit(benchmark::kMillisecond);

// The size cap on one copied character of 50 million code units (a letter and its marks).
static void capOneHugeCharacter(benchmark::State &state)
{
    const QString huge = QStringLiteral("e") + QString(50000000, QChar(0x0301));
    for (auto _ : state)
        benchmark::DoNotOptimize(ClipboardShelfStore::keptText(huge));
}
BENCHMARK(capOneHugeCharacter)->Unit(benchmark::kMillisecond);
