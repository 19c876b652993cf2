// The prayer store recomputes a day (and tomorrow) on every trigger, and every alert renders its
// melody afresh; these measure both.
#include "SalahAudioPlayer.h"
#include "SalahCalculator.h"

#include <benchmark/benchmark.h>

static void calculateOneDay(benchmark::State &state)
{
    const QDateTime when(QDate(2025, 3, 1), QTime(9, 0), Qt::UTC);
    const QString zone = QStringLiteral("Asia/Riyadh");
    for (auto _ : state) {
        benchmark::DoNotOptimize(SalahCalculator::calculatePrayerTimes(
            when, 21.4225, 39.8262, zone, SalahCalculationMethod::karachi, AsrJurisprudence::standard));
    }
}
BENCHMARK(calculateOneDay);

static void hijriDate(benchmark::State &state)
{
    const QDateTime when(QDate(2025, 3, 1), QTime(9, 0), Qt::UTC);
    const QLocale english(QStringLiteral("en"));
    for (auto _ : state)
        benchmark::DoNotOptimize(SalahCalculator::islamicHijriDateFormatted(when, english));
}
BENCHMARK(hijriDate);

static void renderAdhanMelody(benchmark::State &state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(SalahAudioPlayer::generateSoundData(SalahSoundOption::adhan));
}
BENCHMARK(renderAdhanMelody)->Unit(benchmark::kMillisecond);
