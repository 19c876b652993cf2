#include "OnboardingRig.h"

#include "KeyedListModel.h"

#include "LogCapture.h"
#include "TestWait.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>

#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace {

// The notch view over a real flow (fakes below it), with the panel's current step content.
struct ViewRig {
    explicit ViewRig(OnboardingController::Variant variant = OnboardingController::Variant::firstRun,
                     const QString &style = QStringLiteral("notch"), const QByteArray &settingsFile = {},
                     bool flowAfterwards = false)
    {
        if (!settingsFile.isNull())
            rig.useSettingsFile(settingsFile);
        controller = rig.make(variant);
        engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
        QQmlComponent component(&engine, QUrl(QStringLiteral("qrc:/qt/qml/Brimlet/Onboarding/OnboardingNotchView.qml")));
        const QVariant flow = QVariant::fromValue<QObject *>(controller.get());
        // The overlay's loader gives the flow once the view is made.
        QVariantMap properties{{QStringLiteral("panelStyle"), style}};
        if (!flowAfterwards)
            properties.insert(QStringLiteral("flow"), flow);
        view.reset(qobject_cast<QQuickItem *>(component.createWithInitialProperties(properties)));
        if (!view)
            ADD_FAILURE() << component.errorString().toStdString();
        else if (flowAfterwards)
            view->setProperty("flow", flow);
    }
    ~ViewRig() { view.reset(); }

    QQuickItem *current() const { return view->property("current").value<QQuickItem *>(); }
    QQuickItem *panel() const
    {
        const auto children = current()->childItems();
        return children.isEmpty() ? nullptr : children.first();
    }
    QObject *find(const char *name) const { return current()->findChild<QObject *>(QString::fromLatin1(name)); }
    void click(const char *name) const
    {
        QObject *button = find(name);
        ASSERT_NE(button, nullptr) << name;
        ASSERT_TRUE(button->property("isEnabled").toBool()) << name;
        QMetaObject::invokeMethod(button, "clicked");
    }

    OnboardingRig rig;
    std::unique_ptr<OnboardingController> controller;
    QQmlEngine engine;
    std::unique_ptr<QQuickItem> view;
};

} // namespace

TEST(OnboardingNotchView, everyStepShowsItsOwnPanelAtThePanelSizeWithoutWarnings)
{
    struct Row {
        OnboardingStep step;
        const char *panel;
        QSizeF size;
    };
    const Row rows[] = {
        {OnboardingStep::intro, "IntroStepView", {380, 175}},
        {OnboardingStep::permissions, "PermissionsStepView", {380, 245}},
        {OnboardingStep::securityNotice, "SecurityNoticeStepView", {380, 310}},
        {OnboardingStep::preSetup, "PreSetupStepView", {380, 220}},
        {OnboardingStep::selectCamera, "SelectCameraStepView", {380, 228}},
        {OnboardingStep::enroll, "EnrollStepView", {320, 344}},
        {OnboardingStep::name, "NameStepView", {380, 230}},
        {OnboardingStep::password, "PasswordStepView", {380, 260}},
        {OnboardingStep::complete, "CompleteStepView", {380, 95}},
    };
    LogCapture log;
    ViewRig v;
    ASSERT_TRUE(v.view);
    for (const Row &row : rows) {
        SCOPED_TRACE(row.panel);
        v.controller->navigator().setStep(row.step);
        QQuickItem *panel = v.panel();
        ASSERT_NE(panel, nullptr);
        EXPECT_TRUE(QString::fromLatin1(panel->metaObject()->className()).startsWith(QLatin1String(row.panel)))
            << panel->metaObject()->className();
        EXPECT_EQ(QSizeF(panel->width(), panel->height()), row.size);
        EXPECT_EQ(QSizeF(v.view->implicitWidth(), v.view->implicitHeight()), row.size);
    }
    for (const QString &line : log.lines())
        EXPECT_FALSE(line.contains(QLatin1String("qml"), Qt::CaseInsensitive)) << line.toStdString();
}

// Each panel is made with the flow it shows: without one it does not come up at all, rather than
// show empty texts and buttons that do nothing, and an object that is not a flow is refused.
TEST(OnboardingPanels, takeOnlyAFlowAndNeedOne)
{
    const char *panels[] = {"IntroStepView", "PermissionsStepView", "SecurityNoticeStepView", "PreSetupStepView",
                            "SelectCameraStepView", "EnrollStepView", "EnrollmentRingView", "NameStepView",
                            "PasswordStepView", "CompleteStepView"};
    OnboardingRig rig;
    const auto controller = rig.make();
    QObject notAFlow;
    QQmlEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
    for (const char *panel : panels) {
        SCOPED_TRACE(panel);
        const QUrl url(QStringLiteral("qrc:/qt/qml/Brimlet/Onboarding/%1.qml").arg(QLatin1String(panel)));
        // A component that failed once stays failed: one per attempt.
        const auto made = [&](const QVariantMap &properties, QString *error = nullptr) {
            QQmlComponent component(&engine, url);
            std::unique_ptr<QObject> object(component.createWithInitialProperties(properties));
            if (error)
                *error = component.errorString();
            return object;
        };
        {
            LogCapture quiet;
            EXPECT_EQ(made({}), nullptr);
            const auto refused = made({{QStringLiteral("flow"), QVariant::fromValue(&notAFlow)}});
            EXPECT_TRUE(!refused || !refused->property("flow").value<QObject *>());
        }
        QString error;
        const auto shown = made({{QStringLiteral("flow"), QVariant::fromValue<QObject *>(controller.get())}}, &error);
        ASSERT_NE(shown, nullptr) << error.toStdString();
        EXPECT_EQ(shown->property("flow").value<QObject *>(), controller.get());
    }
}

TEST(OnboardingNotchView, captureOnAPillIsTallerAndItsClusterStartsHigher)
{
    struct Row {
        const char *style;
        qreal height, clusterTop;
    };
    const Row rows[] = {{"notch", 344, 40}, {"pill", 350, 30}};
    for (const Row &row : rows) {
        SCOPED_TRACE(row.style);
        ViewRig v(OnboardingController::Variant::firstRun, QString::fromLatin1(row.style));
        v.controller->navigator().setStep(OnboardingStep::enroll);
        EXPECT_EQ(v.panel()->height(), row.height);
        auto *cluster = qobject_cast<QQuickItem *>(v.find("cameraCluster"));
        ASSERT_NE(cluster, nullptr);
        EXPECT_EQ(cluster->y(), row.clusterTop);
    }
}

// Setup shown again because the settings file was found damaged says so on its welcome panel, taller
// for it, in place of the brand mark; leaving the panel forward has said it, and other flows never
// say it.
TEST(OnboardingNotchView, theWelcomeSaysThatTheSettingsFileWasDamaged)
{
    LogCapture log;
    struct Row {
        const char *tag;
        OnboardingController::Variant variant;
        const char *style;
        bool flowAfterwards;
        bool says;
    };
    const Row rows[] = {
        {"first run", OnboardingController::Variant::firstRun, "notch", false, true},
        {"first run on a pill, the flow given once the view is made", OnboardingController::Variant::firstRun, "pill",
         true, true},
        {"post-update notice", OnboardingController::Variant::postUpdateNotice, "notch", false, false},
    };
    // The longest notice: some settings kept, the copy's path long (not shortened to "~/").
    const QByteArray cutShort = "{\n  \"format\": 1,\n  \"values\": {\n"
                                "    \"brimlet.resting.showIsland\": {\n      \"type\": \"bool\",\n      \"value\": false\n    },\n"
                                "    \"utilities.quickNote\": {\n      \"type\": \"string\",\n      \"value\": \"milk\"\n    },\n"
                                "    \"utilities.weath";
    for (const Row &row : rows) {
        SCOPED_TRACE(row.tag);
        ViewRig v(row.variant, QString::fromLatin1(row.style), cutShort, row.flowAfterwards);
        ASSERT_TRUE(v.view);
        BrimletSettings &settings = *v.rig.fileSettings;
        ASSERT_FALSE(settings.damagedFileNotice().isEmpty());
        EXPECT_EQ(v.controller->showsIntroNotice(), row.says);
        auto *notice = qobject_cast<QQuickItem *>(v.find("introNotice"));
        if (!row.says) {
            EXPECT_TRUE(!notice || !notice->isVisible());
            continue;
        }
        ASSERT_NE(notice, nullptr);
        EXPECT_TRUE(notice->isVisible());
        EXPECT_EQ(notice->property("text").toString(), settings.damagedFileNotice());
        EXPECT_EQ(v.panel()->height(), 280);
        EXPECT_EQ(v.view->implicitHeight(), 280);
        // Its text fits the panel, laid out as on screen: the button below it stays inside.
        QQuickWindow window;
        window.resize(500, 400);
        v.view->setParentItem(window.contentItem());
        window.show();
        auto *next = qobject_cast<QQuickItem *>(v.find("nextButton"));
        ASSERT_NE(next, nullptr);
        ASSERT_TRUE(waitUntil([&] {
            return window.isExposed() && notice->height() > 0 && notice->height() == notice->implicitHeight();
        }));
        const QPointF bottom = next->mapToItem(v.panel(), QPointF(0, next->height()));
        // With room below for its lines drawn a little taller on a screen than here.
        EXPECT_LE(bottom.y(), v.panel()->height() - 30);
        EXPECT_GE(notice->mapToItem(v.panel(), QPointF(0, 0)).y(), 0);
        EXPECT_LE(notice->mapToItem(next, QPointF(0, notice->height())).y(), 0) << "the notice ends above Next";

        v.click("nextButton");
        EXPECT_EQ(v.controller->step(), OnboardingStep::permissions);
        EXPECT_EQ(settings.damagedFileNotice(), QString()) << "said once";
        v.click("backButton");
        EXPECT_FALSE(v.controller->showsIntroNotice());
        EXPECT_EQ(v.panel()->height(), 175);
        v.view->setParentItem(nullptr);
    }
    for (const QString &line : log.lines())
        EXPECT_FALSE(line.contains(QLatin1String("qml"), Qt::CaseInsensitive)) << line.toStdString();
}

TEST(OnboardingNotchView, welcomePlaysItsSweepOnlyOnTheFirstShowing)
{
    ViewRig v;
    EXPECT_EQ(v.rig.sweep.introCount, 1);
    v.click("nextButton");
    EXPECT_EQ(v.controller->step(), OnboardingStep::permissions);
    v.click("backButton");
    EXPECT_EQ(v.controller->step(), OnboardingStep::intro);
    EXPECT_EQ(v.rig.sweep.introCount, 1);
}

TEST(OnboardingNotchView, permissionsNextWaitsForBothPermissions)
{
    ViewRig v;
    v.rig.keys.setMayPostInput(false);
    v.controller->navigator().resumeAt(OnboardingStep::permissions);
    v.rig.clock.advance(1s);
    auto *next = v.find("nextButton");
    auto *accessibility = v.find("accessibilityRow");
    ASSERT_NE(next, nullptr);
    EXPECT_FALSE(accessibility->property("granted").toBool());
    EXPECT_FALSE(next->property("isEnabled").toBool());
    v.rig.keys.setMayPostInput(true);
    v.rig.clock.advance(1s);  // the flow's poll
    EXPECT_TRUE(accessibility->property("granted").toBool());
    const bool cameraGranted = v.controller->navigator().cameraPermissionName() == QLatin1String("granted");
    EXPECT_EQ(v.find("cameraRow")->property("granted").toBool(), cameraGranted);
    EXPECT_EQ(next->property("isEnabled").toBool(), cameraGranted);
}

// Without a camera the camera row's button only looks again, and says so.
TEST(OnboardingNotchView, withoutACameraTheCameraButtonChecksAgain)
{
    ViewRig v;
    v.rig.cameras = {};
    v.controller = v.rig.make();
    v.view.reset();
    QQmlComponent component(&v.engine, QUrl(QStringLiteral("qrc:/qt/qml/Brimlet/Onboarding/OnboardingNotchView.qml")));
    v.view.reset(qobject_cast<QQuickItem *>(component.createWithInitialProperties(
        {{QStringLiteral("flow"), QVariant::fromValue<QObject *>(v.controller.get())}, {QStringLiteral("panelStyle"), QStringLiteral("notch")}})));
    ASSERT_TRUE(v.view) << component.errorString().toStdString();
    v.controller->navigator().resumeAt(OnboardingStep::permissions);
    v.rig.clock.advance(1s);
    ASSERT_EQ(v.controller->navigator().cameraPermissionName(), QStringLiteral("noCamera"));
    QObject *camera = v.find("cameraRow");
    ASSERT_NE(camera, nullptr);
    EXPECT_EQ(camera->property("detail").toString(), QStringLiteral("No camera was found"));
    EXPECT_EQ(camera->property("buttonTitle").toString(), QStringLiteral("Check again"));
    QObject *label = camera->findChild<QObject *>(QStringLiteral("grantLabel"));
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->property("text").toString(), QStringLiteral("Check again"));
}

TEST(OnboardingNotchView, securityNoticeOffersTheButtonsOfItsFlow)
{
    struct Row {
        OnboardingController::Variant variant;
        bool postUpdate;
    };
    const Row rows[] = {{OnboardingController::Variant::firstRun, false},
                        {OnboardingController::Variant::postUpdateNotice, true}};
    for (const Row &row : rows) {
        SCOPED_TRACE(row.postUpdate);
        ViewRig v(row.variant);
        v.controller->navigator().setStep(OnboardingStep::securityNotice);
        EXPECT_EQ(v.find("postUpdateButtons")->property("visible").toBool(), row.postUpdate);
        EXPECT_EQ(v.find("firstRunButtons")->property("visible").toBool(), !row.postUpdate);
        EXPECT_EQ(v.find("understandButton")->property("isDefault").toBool(), row.postUpdate);
        EXPECT_EQ(v.find("continueButton")->property("isDefault").toBool(), !row.postUpdate);
        v.click(row.postUpdate ? "understandButton" : "continueButton");
        EXPECT_NE(v.controller->step(), OnboardingStep::securityNotice);
    }
}

TEST(OnboardingNotchView, noThanksOnThePostUpdateNoticeEndsTheApplication)
{
    ViewRig v(OnboardingController::Variant::postUpdateNotice);
    v.click("noThanksButton");
    EXPECT_EQ(v.rig.quitCount, 1);
    EXPECT_TRUE(v.controller->isClosed());
    EXPECT_FALSE(v.rig.settings.hasAcknowledgedSecurityNotice());
}

TEST(OnboardingNotchView, cameraPanelListsTheCamerasAndReportsTheChoice)
{
    ViewRig v;
    v.controller->navigator().setStep(OnboardingStep::selectCamera);
    auto *pill = v.find("cameraPill");
    ASSERT_NE(pill, nullptr);
    // The cameras were read as the step came, before its view was made.
    auto *devices = pill->property("devices").value<KeyedListModel *>();
    ASSERT_TRUE(devices);
    ASSERT_EQ(devices->count(), v.rig.cameras.size());
    const QString id = devices->value(0, QStringLiteral("choiceId")).toString();
    auto *menu = pill->findChild<QObject *>(QStringLiteral("menu"));
    ASSERT_TRUE(menu);
    EXPECT_EQ(menu->property("count").toInt(), devices->count() + 1) << "System default and every camera";
    QMetaObject::invokeMethod(pill, "choose", Q_ARG(QVariant, id));
    EXPECT_EQ(v.rig.settings.defaultCameraID(), id);
    QMetaObject::invokeMethod(pill, "choose", Q_ARG(QVariant, QString()));
    EXPECT_TRUE(v.rig.settings.defaultCameraID().isEmpty());
}

// Cameras plugged in or out while the step shows (read again as the step comes back) add or take
// their own items; "System default" and the others stay, in the session's order.
TEST(OnboardingNotchView, theCameraMenuKeepsItsItemsAsCamerasComeAndGo)
{
    LogCapture log;
    ViewRig v;
    const CameraSourceDevice usb{QStringLiteral("/dev/video2"), QStringLiteral("USB Camera"), false};
    const CameraSourceDevice desk{QStringLiteral("/dev/video4"), QStringLiteral("Desk Camera"), false};
    v.controller->navigator().setStep(OnboardingStep::selectCamera);
    auto *menu = v.find("cameraPill")->findChild<QObject *>(QStringLiteral("menu"));
    ASSERT_TRUE(menu);
    const auto titles = [&] {
        QStringList shown;
        for (int at = 0; at < menu->property("count").toInt(); ++at) {
            QQuickItem *item = nullptr;
            QMetaObject::invokeMethod(menu, "itemAt", Q_RETURN_ARG(QQuickItem *, item), Q_ARG(int, at));
            shown << (item ? item->property("text").toString() : QString());
        }
        return shown;
    };
    const QStringList first = titles();
    ASSERT_EQ(first.size(), 2);

    v.rig.camera->setDevices({usb, v.rig.cameras.first(), desk});
    v.controller->capture().cameraStepShown();
    EXPECT_EQ(titles(), (QStringList{first[0], usb.localizedName, first[1], desk.localizedName}));
    v.rig.camera->setDevices({desk, usb});
    v.controller->capture().cameraStepShown();
    QCoreApplication::processEvents();
    EXPECT_EQ(titles(), (QStringList{first[0], desk.localizedName, usb.localizedName}));
    EXPECT_EQ(log.warnings(), QStringList());
}

TEST(OnboardingNotchView, captureShowsSkipOnlyInTheFirstRun)
{
    struct Row {
        OnboardingController::Variant variant;
        bool skip;
    };
    const Row rows[] = {{OnboardingController::Variant::firstRun, true},
                        {OnboardingController::Variant::enrollmentOnly, false}};
    for (const Row &row : rows) {
        SCOPED_TRACE(row.skip);
        ViewRig v(row.variant);
        v.controller->navigator().setStep(OnboardingStep::enroll);
        EXPECT_EQ(v.find("skipButton")->property("visible").toBool(), row.skip);
        EXPECT_TRUE(v.find("closeButton")->property("visible").toBool());
        EXPECT_FALSE(v.find("checkmark")->property("visible").toBool());
    }
}

TEST(OnboardingNotchView, nameFieldWritesThePendingNameAndBlankNamesCannotBeConfirmed)
{
    ViewRig v;
    v.controller->navigator().setStep(OnboardingStep::name);
    auto *field = v.find("nameField");
    auto *confirm = v.find("confirmButton");
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(confirm->property("title").toString(), QStringLiteral("Continue"));
    struct Row {
        const char *typed;
        bool enabled;
    };
    const Row rows[] = {{"  \n ", false}, {"", false}, {"Ada", true}, {"<b>Ada</b>", true}};
    for (const Row &row : rows) {
        SCOPED_TRACE(row.typed);
        QMetaObject::invokeMethod(field, "edited", Q_ARG(QString, QString::fromLatin1(row.typed)));
        EXPECT_EQ(v.controller->capture().pendingName(), QString::fromLatin1(row.typed));
        EXPECT_EQ(confirm->property("isEnabled").toBool(), row.enabled);
    }
}

TEST(OnboardingNotchView, passwordFieldStartsEmptyOnEveryEntryAndEnablesConfirmOnceTyped)
{
    ViewRig v;
    v.controller->navigator().setStep(OnboardingStep::password);
    auto *field = v.find("passwordField")->property("field").value<QObject *>();
    ASSERT_NE(field, nullptr);
    auto *confirm = v.find("confirmButton");
    EXPECT_FALSE(confirm->property("isEnabled").toBool());
    field->setProperty("text", QStringLiteral(" "));
    EXPECT_TRUE(confirm->property("isEnabled").toBool());
    EXPECT_EQ(confirm->property("title").toString(), QStringLiteral("Confirm"));
    v.click("backButton");
    v.controller->navigator().setStep(OnboardingStep::password);
    auto *again = v.find("passwordField")->property("field").value<QObject *>();
    EXPECT_TRUE(again->property("text").toString().isEmpty());
    EXPECT_FALSE(v.find("confirmButton")->property("isEnabled").toBool());
}
