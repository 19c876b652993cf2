#include "RestingIslandPreferences.h"

#include "DefaultsStore.h"
#include "ManualClock.h"
#include "Scheduler.h"

#include <QFile>
#include <QDir>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

TEST(RestingIslandPreferences, preferencesAreReadAndWrittenOnEveryAssignment)
{
    ManualClock clock;
    Scheduler scheduler{clock};
    DefaultsStore defaults;
    defaults.setBool(RestingIslandPreferences::kShowBatteryInRestingIsland, false);
    defaults.setInteger(RestingIslandPreferences::kShowTimeInRestingIsland, 0);  // not a Boolean: true
    RestingIslandPreferences store(scheduler, defaults);
    EXPECT_TRUE(store.showRestingIsland());
    EXPECT_FALSE(store.showBatteryInRestingIsland());
    EXPECT_TRUE(store.showTimeInRestingIsland());

    int reevaluations = 0;
    store.restingStateNeedsUpdate = [&] { ++reevaluations; };
    QSignalSpy changes(&store, &RestingIslandPreferences::showRestingIslandChanged);
    QSignalSpy writes(&defaults, &DefaultsStore::changed);
    store.setShowRestingIsland(true);  // the value it holds
    EXPECT_EQ(changes.count(), 0);
    EXPECT_EQ(reevaluations, 0);  // on a later turn
    clock.runPending();
    EXPECT_EQ(reevaluations, 1);
    store.setShowTimeInRestingIsland(true);
    EXPECT_EQ(defaults.object(RestingIslandPreferences::kShowRestingIsland), QVariant(true));
    EXPECT_EQ(defaults.object(RestingIslandPreferences::kShowTimeInRestingIsland), QVariant(true));
    EXPECT_EQ(writes.count(), 2);
    store.setShowRestingIsland(false);
    clock.runPending();
    EXPECT_EQ(changes.count(), 1);
    EXPECT_EQ(reevaluations, 2);
    EXPECT_EQ(defaults.boolean(QStringLiteral("brimlet.resting.showIsland")), false);
}

// Settings saved by earlier versions keep their meaning: the same keys, on when absent or not a
// Boolean, and a change is written back under the same key.
TEST(RestingIslandPreferences, savedSettingsReadTheSameAndAreWrittenUnderTheirKeys)
{
    const struct {
        const char *tag;
        const char *values;
        bool island, battery, time;
    } rows[] = {
        {"nothing saved", "", true, true, true},
        {"all switched off",
         R"("brimlet.resting.showIsland":{"type":"bool","value":false},)"
         R"("brimlet.resting.showBattery":{"type":"bool","value":false},)"
         R"("brimlet.resting.showTime":{"type":"bool","value":false})",
         false, false, false},
        {"only the time off", R"("brimlet.resting.showTime":{"type":"bool","value":false})", true, true, false},
        {"not Booleans",
         R"("brimlet.resting.showIsland":{"type":"int","value":0},)"
         R"("brimlet.resting.showBattery":{"type":"string","value":"false"})",
         true, true, true},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.tag);
        QTemporaryDir dir;
        const QString path = dir.filePath(u"Brimlet/defaults.json"_s);
        ASSERT_TRUE(QDir().mkpath(QFileInfo(path).path()));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QByteArray(R"({"format":1,"values":{)") + row.values + "}}");
        file.close();

        ManualClock clock;
        Scheduler scheduler{clock};
        DefaultsStore defaults(path);
        RestingIslandPreferences store(scheduler, defaults);
        EXPECT_EQ(store.showRestingIsland(), row.island);
        EXPECT_EQ(store.showBatteryInRestingIsland(), row.battery);
        EXPECT_EQ(store.showTimeInRestingIsland(), row.time);

        store.setShowRestingIsland(!row.island);
        store.setShowBatteryInRestingIsland(!row.battery);
        store.setShowTimeInRestingIsland(!row.time);
        ASSERT_TRUE(defaults.flush());
        DefaultsStore reread(path);
        EXPECT_EQ(reread.boolean(u"brimlet.resting.showIsland"_s), !row.island);
        EXPECT_EQ(reread.boolean(u"brimlet.resting.showBattery"_s), !row.battery);
        EXPECT_EQ(reread.boolean(u"brimlet.resting.showTime"_s), !row.time);
    }
}
