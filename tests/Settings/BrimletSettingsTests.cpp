#include "BrimletSettings.h"
#include "DefaultsStore.h"
#include "FileSizeLimit.h"
#include "ManualClock.h"
#include "Scheduler.h"

#include <QFileInfo>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <functional>

namespace {

QString key(const char *property)
{
    return QStringLiteral("BrimletSettings.") + QLatin1String(property);
}

} // namespace

TEST(BrimletSettings, freshDefaultsLoadTheDocumentedDefaultsAndWriteNothing)
{
    DefaultsStore defaults;
    BrimletSettings settings(defaults);
    EXPECT_TRUE(settings.isFaceUnlockEnabled());
    EXPECT_FLOAT_EQ(settings.matchThreshold(), 0.66f);
    EXPECT_TRUE(settings.livenessChecksEnabled());
    EXPECT_EQ(settings.livenessMode(), LivenessMode::light);
    EXPECT_FLOAT_EQ(settings.minimumFaceWidth(), 0.21f);
    EXPECT_EQ(settings.unlockAnimationStyle(), UnlockAnimationStyle::original);
    EXPECT_TRUE(settings.showUnlockAnimation());
    EXPECT_EQ(settings.unlockTriggers(), UnlockTriggers::all());
    EXPECT_TRUE(settings.retryOnHover());
    EXPECT_EQ(settings.faceDetectionSeconds(), 5);
    EXPECT_FALSE(settings.autoRetryOnce());
    EXPECT_TRUE(settings.hapticFeedbackEnabled());
    EXPECT_TRUE(settings.showsInTray());
    EXPECT_TRUE(settings.preferredDisplayID().isNull());
    EXPECT_TRUE(settings.preferredDisplayName().isNull());
    EXPECT_EQ(settings.autoLockInterval(), AutoLockInterval::thirtyDays);
    EXPECT_TRUE(settings.defaultCameraID().isNull());
    EXPECT_TRUE(settings.builtInDisplayCameraID().isNull());
    EXPECT_TRUE(settings.externalDisplayCameraID().isNull());
    EXPECT_FALSE(settings.hasCompletedOnboarding());
    EXPECT_FALSE(settings.onboardingResumeStep());
    EXPECT_FALSE(settings.hasAcknowledgedSecurityNotice());
    EXPECT_FALSE(settings.notchWeatherEnabled());
    EXPECT_TRUE(defaults.keys().isEmpty());
}

TEST(BrimletSettings, loadRules)
{
    struct Row {
        const char *tag;
        std::function<void(DefaultsStore &)> store;
        std::function<void(const BrimletSettings &)> check;
    };
    const Row rows[] = {
        {"style none without switch loads original, off",
         [](DefaultsStore &d) { d.setString(key("unlockAnimationStyle"), QStringLiteral("none")); },
         [](const BrimletSettings &s) {
             EXPECT_EQ(s.unlockAnimationStyle(), UnlockAnimationStyle::original);
             EXPECT_FALSE(s.showUnlockAnimation());
             EXPECT_EQ(s.effectiveUnlockAnimationStyle(), UnlockAnimationStyle::none);
         }},
        {"style none with switch true loads original, shown",
         [](DefaultsStore &d) {
             d.setString(key("unlockAnimationStyle"), QStringLiteral("none"));
             d.setBool(key("showUnlockAnimation"), true);
         },
         [](const BrimletSettings &s) {
             EXPECT_EQ(s.unlockAnimationStyle(), UnlockAnimationStyle::original);
             EXPECT_TRUE(s.showUnlockAnimation());
         }},
        {"style minimal kept",
         [](DefaultsStore &d) { d.setString(key("unlockAnimationStyle"), QStringLiteral("minimal")); },
         [](const BrimletSettings &s) {
             EXPECT_EQ(s.unlockAnimationStyle(), UnlockAnimationStyle::minimal);
             EXPECT_TRUE(s.showUnlockAnimation());
         }},
        {"legacy play false, no style",
         [](DefaultsStore &d) { d.setBool(key("playUnlockAnimation"), false); },
         [](const BrimletSettings &s) {
             EXPECT_EQ(s.unlockAnimationStyle(), UnlockAnimationStyle::original);
             EXPECT_FALSE(s.showUnlockAnimation());
         }},
        {"legacy play false ignored under a recognised style",
         [](DefaultsStore &d) {
             d.setBool(key("playUnlockAnimation"), false);
             d.setString(key("unlockAnimationStyle"), QStringLiteral("original"));
         },
         [](const BrimletSettings &s) { EXPECT_TRUE(s.showUnlockAnimation()); }},
        {"unrecognised style uses the legacy flag",
         [](DefaultsStore &d) {
             d.setString(key("unlockAnimationStyle"), QStringLiteral("sparkles"));
             d.setBool(key("playUnlockAnimation"), false);
         },
         [](const BrimletSettings &s) { EXPECT_FALSE(s.showUnlockAnimation()); }},
        {"legacy onActivity trigger",
         [](DefaultsStore &d) { d.setArray(key("unlockTriggers"), {QStringLiteral("onActivity"), QStringLiteral("onLock"), QStringLiteral("onLock")}); },
         [](const BrimletSettings &s) { EXPECT_EQ(s.unlockTriggers(), (UnlockTriggerSet{UnlockTrigger::onWake, UnlockTrigger::onLock})); }},
        {"unrecognised trigger texts only",
         [](DefaultsStore &d) { d.setArray(key("unlockTriggers"), {QStringLiteral("onBlink")}); },
         [](const BrimletSettings &s) { EXPECT_EQ(s.unlockTriggers(), UnlockTriggers::all()); }},
        {"empty trigger array",
         [](DefaultsStore &d) { d.setArray(key("unlockTriggers"), {}); },
         [](const BrimletSettings &s) { EXPECT_EQ(s.unlockTriggers(), UnlockTriggers::all()); }},
        {"trigger array with a number",
         [](DefaultsStore &d) { d.setArray(key("unlockTriggers"), {QStringLiteral("onLock"), 3}); },
         [](const BrimletSettings &s) { EXPECT_EQ(s.unlockTriggers(), UnlockTriggers::all()); }},
        {"detection time below range",
         [](DefaultsStore &d) { d.setInteger(key("faceDetectionSeconds"), 1); },
         [](const BrimletSettings &s) { EXPECT_EQ(s.faceDetectionSeconds(), 3); }},
        {"detection time above range",
         [](DefaultsStore &d) { d.setInteger(key("faceDetectionSeconds"), 42); },
         [](const BrimletSettings &s) { EXPECT_EQ(s.faceDetectionSeconds(), 10); }},
        {"detection time as text",
         [](DefaultsStore &d) { d.setString(key("faceDetectionSeconds"), QStringLiteral("7")); },
         [](const BrimletSettings &s) { EXPECT_EQ(s.faceDetectionSeconds(), 5); }},
        {"auto-lock 0 days", [](DefaultsStore &d) { d.setInteger(key("autoLockIntervalDays"), 0); },
         [](const BrimletSettings &s) { EXPECT_EQ(s.autoLockInterval(), AutoLockInterval::never); }},
        {"auto-lock 45 days", [](DefaultsStore &d) { d.setInteger(key("autoLockIntervalDays"), 45); },
         [](const BrimletSettings &s) { EXPECT_EQ(s.autoLockInterval(), AutoLockInterval::thirtyDays); }},
        {"auto-lock 7 days", [](DefaultsStore &d) { d.setInteger(key("autoLockIntervalDays"), 7); },
         [](const BrimletSettings &s) { EXPECT_EQ(s.autoLockInterval(), AutoLockInterval::sevenDays); }},
        {"auto-lock under the property name is not read", [](DefaultsStore &d) { d.setInteger(key("autoLockInterval"), 7); },
         [](const BrimletSettings &s) { EXPECT_EQ(s.autoLockInterval(), AutoLockInterval::thirtyDays); }},
        {"liveness heavy", [](DefaultsStore &d) { d.setString(key("livenessMode"), QStringLiteral("heavy")); },
         [](const BrimletSettings &s) { EXPECT_EQ(s.livenessMode(), LivenessMode::heavy); }},
        {"liveness HEAVY is light", [](DefaultsStore &d) { d.setString(key("livenessMode"), QStringLiteral("HEAVY")); },
         [](const BrimletSettings &s) { EXPECT_EQ(s.livenessMode(), LivenessMode::light); }},
        {"resume step naming no step", [](DefaultsStore &d) { d.setString(key("onboardingResumeStep"), QStringLiteral("scan")); },
         [](const BrimletSettings &s) { EXPECT_FALSE(s.onboardingResumeStep()); }},
        {"resume step", [](DefaultsStore &d) { d.setString(key("onboardingResumeStep"), QStringLiteral("selectCamera")); },
         [](const BrimletSettings &s) { EXPECT_EQ(s.onboardingResumeStep(), OnboardingStep::selectCamera); }},
        {"threshold unbounded and from an integer",
         [](DefaultsStore &d) { d.setInteger(key("matchThreshold"), 2); d.setDouble(key("minimumFaceWidth"), 0.5); },
         [](const BrimletSettings &s) { EXPECT_FLOAT_EQ(s.matchThreshold(), 2.0f); EXPECT_FLOAT_EQ(s.minimumFaceWidth(), 0.5f); }},
        {"boolean stored as text reads as default",
         [](DefaultsStore &d) { d.setString(key("isFaceUnlockEnabled"), QStringLiteral("false")); d.setInteger(key("hasCompletedOnboarding"), 1); },
         [](const BrimletSettings &s) { EXPECT_TRUE(s.isFaceUnlockEnabled()); EXPECT_TRUE(s.hasCompletedOnboarding()); }},
        {"optional texts", [](DefaultsStore &d) { d.setString(key("defaultCameraID"), QStringLiteral("/dev/video0")); d.setInteger(key("preferredDisplayID"), 1); },
         [](const BrimletSettings &s) { EXPECT_EQ(s.defaultCameraID(), QStringLiteral("/dev/video0")); EXPECT_TRUE(s.preferredDisplayID().isNull()); }},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.tag);
        DefaultsStore defaults;
        row.store(defaults);
        const QStringList before = defaults.keys();
        BrimletSettings settings(defaults);
        row.check(settings);
        EXPECT_EQ(defaults.keys(), before);  // loading writes nothing
    }
}

TEST(BrimletSettings, assignmentRules)
{
    DefaultsStore defaults;
    BrimletSettings settings(defaults);

    settings.setUnlockTriggers({UnlockTrigger::onSpace});
    settings.setUnlockTriggers({});
    EXPECT_EQ(settings.unlockTriggers(), UnlockTriggerSet{UnlockTrigger::onSpace});
    EXPECT_EQ(defaults.array(key("unlockTriggers")), QVariantList{QStringLiteral("onSpace")});

    struct Seconds { int assigned; int stored; };
    for (const Seconds row : {Seconds{0, 3}, Seconds{12, 10}, Seconds{7, 7}}) {
        SCOPED_TRACE(row.assigned);
        settings.setFaceDetectionSeconds(row.assigned);
        EXPECT_EQ(settings.faceDetectionSeconds(), row.stored);
        EXPECT_EQ(defaults.integer(key("faceDetectionSeconds")), row.stored);
    }

    settings.setAutoLockInterval(AutoLockInterval::never);
    EXPECT_EQ(defaults.integer(key("autoLockIntervalDays")), 0);
    EXPECT_FALSE(defaults.contains(key("autoLockInterval")));

    settings.setLivenessMode(LivenessMode::heavy);
    EXPECT_EQ(defaults.string(key("livenessMode")), QStringLiteral("heavy"));
    settings.setUnlockAnimationStyle(UnlockAnimationStyle::none);
    EXPECT_EQ(defaults.string(key("unlockAnimationStyle")), QStringLiteral("none"));
    settings.setMatchThreshold(0.7f);
    EXPECT_EQ(defaults.object(key("matchThreshold")).typeId(), QMetaType::Float);

    settings.setPreferredDisplayID(QStringLiteral("1"));
    settings.setOnboardingResumeStep(OnboardingStep::enroll);
    EXPECT_EQ(defaults.string(key("onboardingResumeStep")), QStringLiteral("enroll"));
    settings.setPreferredDisplayID(QString());
    settings.setOnboardingResumeStep(std::nullopt);
    EXPECT_FALSE(defaults.contains(key("preferredDisplayID")));
    EXPECT_FALSE(defaults.contains(key("onboardingResumeStep")));
    EXPECT_TRUE(BrimletSettings(defaults).preferredDisplayID().isNull());
}

TEST(BrimletSettings, equalAssignmentWritesAndRunsTheEffectButDoesNotNotify)
{
    DefaultsStore defaults;
    BrimletSettings settings(defaults);
    QList<bool> menuBar;
    QList<bool> weather;
    QList<float> faceWidths;
    int restingUpdates = 0;
    settings.trayVisibilityChanged = [&](bool v) { menuBar.append(v); };
    settings.notchWeatherDidChange = [&](bool v) {
        weather.append(v);
        EXPECT_EQ(restingUpdates, weather.size() - 1);  // weather first, then the resting island
    };
    settings.restingStateNeedsUpdate = [&] { ++restingUpdates; };
    settings.setMinimumFaceWidthHandler([&](float v) { faceWidths.append(v); });
    EXPECT_EQ(faceWidths, QList<float>{0.21f});  // handed over as loaded

    QSignalSpy menuSpy(&settings, &BrimletSettings::showsInTrayChanged);
    QSignalSpy weatherSpy(&settings, &BrimletSettings::notchWeatherEnabledChanged);
    QSignalSpy widthSpy(&settings, &BrimletSettings::minimumFaceWidthChanged);
    QSignalSpy triggersSpy(&settings, &BrimletSettings::unlockTriggersChanged);
    QSignalSpy textSpy(&settings, &BrimletSettings::preferredDisplayNameChanged);

    settings.setShowsInTray(true);
    settings.setNotchWeatherEnabled(false);
    settings.setMinimumFaceWidth(0.21f);
    settings.setUnlockTriggers(UnlockTriggers::all());
    settings.setPreferredDisplayName(QString());
    EXPECT_EQ(menuSpy.count() + weatherSpy.count() + widthSpy.count() + triggersSpy.count() + textSpy.count(), 0);
    EXPECT_EQ(defaults.boolean(key("showsInMenuBar")), true);
    EXPECT_EQ(defaults.boolean(key("notchWeatherEnabled")), false);
    EXPECT_EQ(defaults.floatValue(key("minimumFaceWidth")), 0.21f);
    EXPECT_EQ(defaults.array(key("unlockTriggers")),
              (QVariantList{QStringLiteral("onWake"), QStringLiteral("onLock"), QStringLiteral("onSpace")}));
    EXPECT_EQ(menuBar, QList<bool>{true});
    EXPECT_EQ(weather, QList<bool>{false});
    EXPECT_EQ(restingUpdates, 1);
    EXPECT_EQ(faceWidths, (QList<float>{0.21f, 0.21f}));

    settings.setShowsInTray(false);
    settings.setNotchWeatherEnabled(true);
    settings.setMinimumFaceWidth(0.3f);
    EXPECT_EQ(menuSpy.count(), 1);
    EXPECT_EQ(weatherSpy.count(), 1);
    EXPECT_EQ(widthSpy.count(), 1);
    EXPECT_EQ(menuBar.last(), false);
    EXPECT_EQ(weather.last(), true);
    EXPECT_EQ(faceWidths.last(), 0.3f);
}

TEST(AutoLockInterval, sliderPositions)
{
    struct Row { double index; AutoLockInterval expected; };
    const Row rows[] = {{0, AutoLockInterval::sevenDays}, {1.49, AutoLockInterval::fourteenDays},
                        {2.5, AutoLockInterval::never}, {-1, AutoLockInterval::thirtyDays},
                        {4, AutoLockInterval::thirtyDays}, {-0.4, AutoLockInterval::sevenDays}};
    for (const Row &row : rows) {
        SCOPED_TRACE(row.index);
        EXPECT_EQ(AutoLockIntervals::fromSliderIndex(row.index), row.expected);
    }
    EXPECT_EQ(AutoLockIntervals::sliderIndex(AutoLockInterval::never), 3.0);
    EXPECT_FALSE(AutoLockIntervals::fromValue(8));
    EXPECT_EQ(AutoLockIntervals::seconds(AutoLockInterval::fourteenDays), 1209600);
    EXPECT_FALSE(AutoLockIntervals::seconds(AutoLockInterval::never));
}

TEST(BrimletSettings, qmlFacesOfTheEnumerations)
{
    DefaultsStore defaults;
    BrimletSettings settings(defaults);
    settings.setUnlockTriggerValues({QStringLiteral("onLock"), QStringLiteral("bogus")});
    EXPECT_EQ(settings.unlockTriggerValues(), QStringList{QStringLiteral("onLock")});
    settings.setLivenessModeValue(QStringLiteral("bogus"));
    EXPECT_EQ(settings.livenessModeValue(), QStringLiteral("light"));
    settings.setAutoLockIntervalDays(14);
    EXPECT_EQ(settings.autoLockInterval(), AutoLockInterval::fourteenDays);
    settings.setAutoLockIntervalDays(8);
    EXPECT_EQ(settings.autoLockInterval(), AutoLockInterval::fourteenDays) << "an unknown length is ignored";
}

// The settings window's banner: a failed write of the settings, or of a list kept in a file of
// its own, is reported until a retry succeeds.
TEST(BrimletSettings, saveFailuresOfEveryWatchedFileAreReportedUntilWritten)
{
    QTemporaryDir dir;
    ManualClock clock;
    Scheduler scheduler(clock);
    DefaultsStore defaults(dir.filePath(QStringLiteral("Brimlet/defaults.json")));
    DefaultsStore list(dir.filePath(QStringLiteral("Brimlet/list.json")));
    defaults.useScheduler(scheduler, std::chrono::milliseconds(400), std::chrono::seconds(10));
    list.useScheduler(scheduler, std::chrono::milliseconds(400), std::chrono::seconds(10));
    BrimletSettings settings(defaults);
    settings.watchSaves(list);
    QSignalSpy spy(&settings, &BrimletSettings::saveFailureTextChanged);
    EXPECT_TRUE(settings.saveFailureText().isEmpty());

    // The banner names the system's reason, also when the limit let part of the file through.
    struct Row { const char *tag; rlim_t room; std::function<void()> change; };
    const Row rows[] = {
        {"a setting", 0, [&] { settings.setRetryOnHover(!settings.retryOnHover()); }},
        {"a list in its own file", 0, [&] { list.setData(QStringLiteral("items"), QByteArray("[1]")); }},
        {"part of a long list", 1000, [&] { list.setData(QStringLiteral("items"), QByteArray(20000, 'x')); }},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.tag);
        spy.clear();
        {
            FileSizeLimit full(row.room);
            ASSERT_TRUE(full.isActive());
            row.change();
            clock.advance(std::chrono::milliseconds(400));
        }
        EXPECT_EQ(settings.saveFailureText(), QStringLiteral("Changes are not saved yet: %1. Brimlet keeps trying.")
                                                  .arg(QString::fromLocal8Bit(std::strerror(EFBIG))));
        EXPECT_EQ(spy.count(), 1);
        clock.advance(std::chrono::seconds(10));
        EXPECT_TRUE(settings.saveFailureText().isEmpty());
        EXPECT_EQ(spy.count(), 2);
    }
}

// A settings file found damaged is said once: what was kept and where the damaged file is (in the
// home folder as "~/…"); a whole file says nothing. What could be read of it counts as it did (setup
// finished stays finished).
TEST(BrimletSettings, aDamagedFileIsSaidOnceWithWhereItIsKept)
{
    struct Row {
        const char *tag;
        QByteArray file;
        bool inHome;   // the file lies in the home folder
        QString said;  // %1: the kept copy as shown
        bool completed;
    };
    const Row rows[] = {
        {"nothing readable", "\x8f\x01zq", false,
         "Brimlet's settings file was damaged, so every setting is back to its default. The damaged file is kept "
         "as %1.",
         false},
        {"cut short after two settings, in the home folder",
         "{\n  \"format\": 1,\n  \"values\": {\n"
         "    \"BrimletSettings.hasCompletedOnboarding\": {\n      \"type\": \"bool\",\n      \"value\": true\n    },\n"
         "    \"utilities.quickNote\": {\n      \"type\": \"string\",\n      \"value\": \"milk\"\n    },\n"
         "    \"utilities.weather",
         true,
         "Brimlet's settings file was damaged: 2 settings could still be read and kept, the rest is back to its "
         "default. The damaged file is kept as %1.",
         true},
        {"whole", "{\"format\": 1, \"values\": {}}", false, "", false},
    };
    const QByteArray home = qgetenv("HOME");
    for (const Row &row : rows) {
        SCOPED_TRACE(row.tag);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("defaults.json"));
        QFile out(path);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(row.file);
        out.close();
        DefaultsStore defaults(path);
        if (row.inHome)
            qputenv("HOME", QFile::encodeName(dir.path()));
        BrimletSettings settings(defaults);
        qputenv("HOME", home);
        const QString copy = defaults.corruptCopyPath();
        const QString shown = row.inHome ? QStringLiteral("~/") + QFileInfo(copy).fileName() : copy;
        EXPECT_EQ(settings.settingsFileWasDamaged(), !row.said.isEmpty());
        EXPECT_EQ(settings.damagedFileNotice(), row.said.isEmpty() ? QString() : row.said.arg(shown));
        EXPECT_EQ(settings.hasCompletedOnboarding(), row.completed);
        QSignalSpy spy(&settings, &BrimletSettings::damagedFileNoticeChanged);
        settings.dismissDamagedFileNotice();
        settings.dismissDamagedFileNotice();
        EXPECT_EQ(settings.damagedFileNotice(), QString());
        EXPECT_EQ(spy.count(), row.said.isEmpty() ? 0 : 1);
        EXPECT_EQ(settings.settingsFileWasDamaged(), !row.said.isEmpty()) << "what happened stays known";
    }
}
