#include "FileSizeLimit.h"
#include "OnboardingFlows.h"
#include "OnboardingRig.h"

#include <QFile>
#include <QPointer>

#include <gtest/gtest.h>

using namespace std::chrono_literals;
using Step = OnboardingStep;
using Variant = OnboardingController::Variant;

namespace {

enum class Move { advance, back };

} // namespace

TEST(OnboardingNavigation, advanceAndBackFollowEachVariantsPath)
{
    struct Row {
        const char *tag;
        Variant variant;
        Step from;
        Move move;
        Step expected;
        bool closes;
    } rows[] = {
        {"intro advance", Variant::firstRun, Step::intro, Move::advance, Step::permissions, false},
        {"permissions advance", Variant::firstRun, Step::permissions, Move::advance, Step::securityNotice, false},
        {"notice advance", Variant::firstRun, Step::securityNotice, Move::advance, Step::preSetup, false},
        {"pre-setup advance", Variant::firstRun, Step::preSetup, Move::advance, Step::selectCamera, false},
        {"camera advance", Variant::firstRun, Step::selectCamera, Move::advance, Step::enroll, false},
        {"enroll advance stays", Variant::firstRun, Step::enroll, Move::advance, Step::enroll, false},
        {"name advance stays", Variant::firstRun, Step::name, Move::advance, Step::name, false},
        {"password advance stays", Variant::firstRun, Step::password, Move::advance, Step::password, false},
        {"complete advance stays", Variant::firstRun, Step::complete, Move::advance, Step::complete, false},
        {"intro back stays", Variant::firstRun, Step::intro, Move::back, Step::intro, false},
        {"permissions back", Variant::firstRun, Step::permissions, Move::back, Step::intro, false},
        {"notice back", Variant::firstRun, Step::securityNotice, Move::back, Step::permissions, false},
        {"pre-setup back", Variant::firstRun, Step::preSetup, Move::back, Step::securityNotice, false},
        {"camera back", Variant::firstRun, Step::selectCamera, Move::back, Step::preSetup, false},
        {"enroll back", Variant::firstRun, Step::enroll, Move::back, Step::selectCamera, false},
        {"name back", Variant::firstRun, Step::name, Move::back, Step::selectCamera, false},
        {"password back", Variant::firstRun, Step::password, Move::back, Step::name, false},
        {"complete back", Variant::firstRun, Step::complete, Move::back, Step::password, false},
        {"notice to complete", Variant::postUpdateNotice, Step::securityNotice, Move::advance, Step::complete, false},
        {"notice from any step", Variant::postUpdateNotice, Step::preSetup, Move::advance, Step::complete, false},
        {"enrolment-only enroll back closes", Variant::enrollmentOnly, Step::enroll, Move::back, Step::enroll, true},
        {"enrolment-only name back closes", Variant::enrollmentOnly, Step::name, Move::back, Step::name, true},
        {"enrolment-only advance on enroll", Variant::enrollmentOnly, Step::enroll, Move::advance, Step::enroll, false},
        {"password-only back closes", Variant::passwordOnly, Step::password, Move::back, Step::password, true},
        {"password-only back closes anywhere", Variant::passwordOnly, Step::securityNotice, Move::back,
         Step::securityNotice, true},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.tag);
        OnboardingRig rig;
        auto controller = rig.make(row.variant);
        controller->navigator().setStep(row.from);
        if (row.move == Move::advance)
            controller->advance();
        else
            controller->back();
        EXPECT_EQ(controller->step(), row.expected);
        EXPECT_EQ(controller->navigator().navDirection(),
                  row.move == Move::advance ? OnboardingController::NavDirection::forward
                                            : OnboardingController::NavDirection::backward);
        EXPECT_EQ(controller->isClosed(), row.closes);
        EXPECT_EQ(rig.presenter.dismissed.size(), row.closes ? 1 : 0);
    }
}

TEST(OnboardingNavigation, variantsStartOnTheirFirstStepWithoutStoringIt)
{
    struct Row {
        const char *tag;
        Variant variant;
        Step first;
    } rows[] = {
        {"first run", Variant::firstRun, Step::intro},
        {"post-update notice", Variant::postUpdateNotice, Step::securityNotice},
        {"enrolment only", Variant::enrollmentOnly, Step::enroll},
        {"password only", Variant::passwordOnly, Step::password},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.tag);
        OnboardingRig rig;
        auto controller = rig.make(row.variant);
        EXPECT_EQ(controller->step(), row.first);
        EXPECT_FALSE(rig.settings.onboardingResumeStep());
    }
}

TEST(OnboardingNavigation, theFirstRunStoresWhereToResumeAndNeverInsideTheCapture)
{
    struct Row {
        Step step;
        std::optional<Step> stored;
    } rows[] = {
        {Step::intro, Step::intro},           {Step::permissions, Step::permissions},
        {Step::securityNotice, Step::securityNotice}, {Step::preSetup, Step::preSetup},
        {Step::selectCamera, Step::selectCamera}, {Step::enroll, Step::preSetup},
        {Step::name, Step::preSetup},         {Step::password, Step::preSetup},
        {Step::complete, std::nullopt},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(qPrintable(OnboardingSteps::valueOf(row.step)));
        OnboardingRig rig;
        auto controller = rig.make();
        controller->navigator().setStep(row.step);
        EXPECT_EQ(rig.settings.onboardingResumeStep(), row.stored);
        EXPECT_EQ(rig.settings.hasCompletedOnboarding(), row.step == Step::complete);
        EXPECT_EQ(rig.settings.hasAcknowledgedSecurityNotice(), row.step == Step::complete);

        // The shorter flows store nothing, whatever step they reach.
        OnboardingRig other;
        auto password = other.make(Variant::passwordOnly);
        password->navigator().setStep(row.step);
        EXPECT_FALSE(other.settings.onboardingResumeStep());
        EXPECT_FALSE(other.settings.hasCompletedOnboarding());
    }
}

TEST(OnboardingNavigation, aFirstRunResumesAtTheStoredStep)
{
    struct Row {
        const char *tag;
        std::optional<Step> resume;
        Step shown;
        bool polling;
    } rows[] = {
        {"nothing stored", std::nullopt, Step::intro, false},
        {"intro", Step::intro, Step::intro, false},
        {"permissions", Step::permissions, Step::permissions, true},
        {"camera", Step::selectCamera, Step::selectCamera, false},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.tag);
        OnboardingRig rig;
        OnboardingFlows flows(rig.services(), QStringLiteral("Ada Lovelace"));
        OnboardingController *controller = flows.startFlow(row.resume, {});
        EXPECT_EQ(controller->step(), row.shown);
        EXPECT_EQ(controller->navigator().isPollingPermissions(), row.polling);
        EXPECT_EQ(controller->capture().pendingName(), QStringLiteral("Ada Lovelace"));
        ASSERT_EQ(rig.presenter.presented.size(), 1);
        EXPECT_EQ(rig.presenter.presented.first(), controller);
    }
}

TEST(OnboardingNavigation, thePermissionPollRunsEverySecondOnlyOnThePermissionsStep)
{
    struct Row {
        const char *tag;
        std::function<void(OnboardingController &)> leave;
    } rows[] = {
        {"advance", [](OnboardingController &c) { c.advance(); }},
        {"back", [](OnboardingController &c) { c.back(); }},
        {"skip face unlock", [](OnboardingController &c) { c.skipFaceUnlock(); }},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.tag);
        OnboardingRig rig;
        rig.keys.setMayPostInput(false);
        auto controller = rig.make();
        controller->advance();
        ASSERT_EQ(controller->step(), Step::permissions);
        EXPECT_FALSE(controller->navigator().accessibilityGranted());
        EXPECT_EQ(controller->navigator().cameraPermissionName(), QStringLiteral("granted"));

        rig.keys.setMayPostInput(true);
        rig.clock.advance(999ms);
        EXPECT_FALSE(controller->navigator().accessibilityGranted());
        rig.clock.advance(1ms);
        EXPECT_TRUE(controller->navigator().accessibilityGranted());

        row.leave(*controller);
        EXPECT_FALSE(controller->navigator().isPollingPermissions());
        rig.keys.setMayPostInput(false);
        rig.clock.advance(5s);
        EXPECT_TRUE(controller->navigator().accessibilityGranted());
    }
}

TEST(OnboardingNavigation, askingForARightOpensOurExplanationOfWhatToChange)
{
    OnboardingRig rig;
    auto controller = rig.make();
    controller->navigator().grantAccessibility();
    controller->navigator().grantAccessibility();
    controller->navigator().grantCamera();
    ASSERT_EQ(rig.urls.opened().size(), 3);
    const QString folder = rig.directory.path() + QStringLiteral("/help/");
    EXPECT_EQ(rig.urls.opened().at(0), QUrl::fromLocalFile(folder + QStringLiteral("typing-permission.html")));
    EXPECT_EQ(rig.urls.opened().at(1), rig.urls.opened().at(0));
    EXPECT_EQ(rig.urls.opened().at(2), QUrl::fromLocalFile(folder + QStringLiteral("camera-permission.html")));
    QFile camera(folder + QStringLiteral("camera-permission.html"));
    ASSERT_TRUE(camera.open(QIODevice::ReadOnly));
    EXPECT_TRUE(camera.readAll().contains("video"));
    QFile typing(folder + QStringLiteral("typing-permission.html"));
    ASSERT_TRUE(typing.open(QIODevice::ReadOnly));
    const QByteArray typingPage = typing.readAll();
    EXPECT_TRUE(typingPage.contains("X11"));
    EXPECT_TRUE(typingPage.contains("GNOME on Wayland"));
    // The page says what holds in the running session: here, the fake keys may be posted.
    EXPECT_TRUE(typingPage.contains("<strong>This session:</strong> Brimlet can type into this desktop's lock "
                                    "screen.")) << typingPage.constData();
}

TEST(OnboardingNavigation, aHelpPageThatCannotBeWrittenWholeIsNeitherKeptShortNorOpened)
{
    OnboardingRig rig;
    const QString folder = rig.directory.path() + QStringLiteral("/help/");
    ASSERT_TRUE(rig.help.open(PermissionPane::camera));
    QFile page(folder + PermissionHelp::fileName(PermissionPane::camera));
    ASSERT_TRUE(page.open(QIODevice::ReadOnly));
    const QByteArray written = page.readAll();
    page.close();
    {
        FileSizeLimit full(0);
        ASSERT_TRUE(full.isActive());
        EXPECT_FALSE(rig.help.open(PermissionPane::camera));
        EXPECT_FALSE(rig.help.open(PermissionPane::accessibility));
    }
    EXPECT_EQ(rig.urls.opened().size(), 1) << "only the page that was written whole";
    ASSERT_TRUE(page.open(QIODevice::ReadOnly));
    EXPECT_EQ(page.readAll(), written);
    EXPECT_FALSE(QFile::exists(folder + PermissionHelp::fileName(PermissionPane::accessibility)));
}

TEST(OnboardingNavigation, anUndecidedCameraIsAskedForAndTheAnswerRead)
{
    OnboardingRig rig;
    rig.cameraStatus = CameraAuthorizationStatus::notDetermined;
    auto controller = rig.make();
    rig.camera->setHoldsAccessRequests(true);
    controller->navigator().grantCamera();
    EXPECT_EQ(rig.camera->accessRequestCount(), 1);
    EXPECT_TRUE(rig.urls.opened().isEmpty());
    rig.camera->answerHeldAccessRequests(false);
    EXPECT_EQ(controller->navigator().cameraPermissionName(), QStringLiteral("denied"));
}

TEST(OnboardingNavigation, theCameraChoicePinsTheNotchToTheBuiltInDisplayOnlyWithTwoScreens)
{
    const ScreenInfo external{QStringLiteral("200"), QStringLiteral("Desk Monitor"), QRectF(0, 0, 2560, 1440), false};
    const ScreenInfo builtIn{QStringLiteral("100"), QStringLiteral("Laptop Panel"), QRectF(2560, 0, 1920, 1200), true};
    const CameraSourceDevice integrated{QStringLiteral("/dev/video0"), QStringLiteral("Integrated Camera"), true};
    const CameraSourceDevice usb{QStringLiteral("/dev/video2"), QStringLiteral("USB Camera"), false};
    struct Row {
        const char *tag;
        QList<ScreenInfo> screens;
        QString chosen;
        QString expectedID;
        QString expectedName;
    } rows[] = {
        {"one screen, built-in camera", {builtIn}, integrated.uniqueID, QStringLiteral("old"), QStringLiteral("Old")},
        {"one screen, external camera", {builtIn}, usb.uniqueID, QStringLiteral("old"), QStringLiteral("Old")},
        {"two screens, built-in camera", {external, builtIn}, integrated.uniqueID, QStringLiteral("100"),
         QStringLiteral("Laptop Panel")},
        {"two screens, default camera is built in", {external, builtIn}, QString(), QStringLiteral("100"),
         QStringLiteral("Laptop Panel")},
        {"two screens, external camera", {external, builtIn}, usb.uniqueID, QString(), QString()},
        {"two screens, disconnected camera", {external, builtIn}, QStringLiteral("/dev/video9"), QString(), QString()},
        {"two external screens, built-in camera", {external, external}, integrated.uniqueID, QStringLiteral("old"),
         QStringLiteral("Old")},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.tag);
        OnboardingRig rig;
        rig.cameras = {integrated, usb};
        rig.screens.setScreens(row.screens);
        rig.settings.setPreferredDisplayID(QStringLiteral("old"));
        rig.settings.setPreferredDisplayName(QStringLiteral("Old"));
        auto controller = rig.make();
        controller->capture().selectCamera(row.chosen);
        EXPECT_EQ(rig.settings.defaultCameraID(), row.chosen);
        EXPECT_EQ(rig.settings.preferredDisplayID(), row.expectedID);
        EXPECT_EQ(rig.settings.preferredDisplayName(), row.expectedName);
    }
}

TEST(OnboardingNavigation, theCameraMenuNamesTheChosenCameraElseTheDefault)
{
    const CameraSourceDevice integrated{QStringLiteral("/dev/video0"), QStringLiteral("Integrated Camera"), true};
    const CameraSourceDevice usb{QStringLiteral("/dev/video2"), QStringLiteral("USB Camera"), false};
    struct Row {
        const char *tag;
        QList<CameraSourceDevice> cameras;
        QString chosen;
        QString label;
    } rows[] = {
        {"chosen and listed", {integrated, usb}, usb.uniqueID, QStringLiteral("USB Camera")},
        {"none chosen", {usb, integrated}, QString(), QStringLiteral("Integrated Camera (Default)")},
        {"chosen but gone", {integrated}, usb.uniqueID, QStringLiteral("Integrated Camera (Default)")},
        {"only an external camera", {usb}, QString(), QStringLiteral("USB Camera (Default)")},
        {"no camera at all", {}, QString(), QStringLiteral("System default")},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.tag);
        OnboardingRig rig;
        rig.cameras = row.cameras;
        rig.settings.setDefaultCameraID(row.chosen);
        auto controller = rig.make();
        controller->capture().cameraStepShown();
        EXPECT_EQ(controller->capture().cameraDevices(), row.cameras);
        EXPECT_EQ(controller->capture().cameraSelectionLabel(), row.label);
    }
}

TEST(OnboardingNavigation, theWelcomeSweepPlaysOncePerFlow)
{
    OnboardingRig rig;
    auto controller = rig.make();
    controller->introStepShown();
    controller->advance();
    controller->back();
    controller->introStepShown();
    EXPECT_TRUE(controller->hasPlayedIntroSweep());
    EXPECT_EQ(rig.sweep.introCount, 1);
}

TEST(OnboardingNavigation, thePostUpdateNoticeAcknowledgesAndClosesWithItsCallbackThreeSecondsLater)
{
    OnboardingRig rig;
    rig.settings.setHasCompletedOnboarding(true);
    OnboardingFlows flows(rig.services(), QStringLiteral("Owner"));
    int callbacks = 0;
    OnboardingController *controller = flows.presentPostUpdateNotice([&] { ++callbacks; });
    EXPECT_EQ(controller->step(), Step::securityNotice);
    controller->advance();
    EXPECT_EQ(controller->step(), Step::complete);
    EXPECT_TRUE(rig.settings.hasAcknowledgedSecurityNotice());
    EXPECT_FALSE(rig.settings.onboardingResumeStep());
    rig.clock.advance(2999ms);
    EXPECT_EQ(callbacks, 0);
    EXPECT_TRUE(rig.presenter.dismissed.isEmpty());
    rig.clock.advance(1ms);
    EXPECT_EQ(callbacks, 1);
    EXPECT_EQ(rig.presenter.dismissed.size(), 1);
    // The closed flow is released once the panel has collapsed.
    EXPECT_EQ(flows.flows().size(), 1);
    rig.clock.advance(OnboardingFlows::releaseDelay);
    EXPECT_TRUE(flows.flows().isEmpty());
}

TEST(OnboardingNavigation, decliningThePostUpdateNoticeQuitsWithoutAcknowledgingIt)
{
    OnboardingRig rig;
    rig.settings.setHasCompletedOnboarding(true);
    OnboardingFlows flows(rig.services(), QStringLiteral("Owner"));
    int callbacks = 0;
    OnboardingController *controller = flows.presentPostUpdateNotice([&] { ++callbacks; });
    controller->declineSecurityNotice();
    EXPECT_EQ(rig.quitCount, 1);
    EXPECT_TRUE(controller->isClosed());
    EXPECT_EQ(rig.presenter.dismissed.size(), 1);
    EXPECT_FALSE(rig.settings.hasAcknowledgedSecurityNotice());
    controller->declineSecurityNotice();
    EXPECT_EQ(rig.quitCount, 1);
    // Once released the flow deletes its controller: only a guarded pointer may look at it.
    const QPointer<OnboardingController> released(controller);
    rig.clock.advance(10s);
    EXPECT_EQ(callbacks, 0);
    EXPECT_TRUE(flows.flows().isEmpty());
    EXPECT_FALSE(released);

    // The first run has no such choice.
    OnboardingRig firstRun;
    auto other = firstRun.make();
    other->navigator().setStep(Step::securityNotice);
    other->declineSecurityNotice();
    EXPECT_EQ(firstRun.quitCount, 0);
    EXPECT_FALSE(other->isClosed());
    EXPECT_EQ(other->step(), Step::securityNotice);
}
