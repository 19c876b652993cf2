#include "FaceNameRules.h"
#include "OnboardingFlows.h"
#include "OnboardingRig.h"

#include <QFile>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace std::chrono_literals;
using Step = OnboardingStep;
using Variant = OnboardingController::Variant;
using Target = OnboardingController::EnrollmentTarget;

namespace {

const FaceEmbedderInfo testModel{QStringLiteral("test-model"), 2};

FaceIdentity enrol(OnboardingRig &rig, const QString &name)
{
    const QList<FaceSample> samples{FaceSample{{1.0f, 0.0f}, QStringLiteral("center"), rig.clock.wallNow(), 0.9f}};
    return *rig.store.commitEnrollment(std::nullopt, name, samples, testModel).value();
}

// A first run that captured a face (two fake samples) and stands on the password step.
std::unique_ptr<OnboardingController> onPasswordStep(OnboardingRig &rig, const QString &name)
{
    auto controller = rig.capturing();
    rig.holdUntilPoseDone(*controller, faceFor(EnrollmentPose::center));
    controller->navigator().setStep(Step::name);
    controller->capture().setPendingName(name);
    controller->confirmName();
    EXPECT_EQ(controller->step(), Step::password);
    return controller;
}

struct FinishOutcome {
    bool answered = false;
    bool stored = false;
};

std::shared_ptr<FinishOutcome> finish(OnboardingController &controller, const char *password)
{
    auto outcome = std::make_shared<FinishOutcome>();
    controller.password().finish(SecretBuffer(password, std::strlen(password)), [outcome](bool stored) {
        outcome->answered = true;
        outcome->stored = stored;
    });
    OnboardingRig::settle();
    return outcome;
}

// A masked text field like the password panel's.
std::unique_ptr<QObject> maskedField(QQmlEngine &engine)
{
    QQmlComponent component(&engine);
    component.setData("import QtQuick\nTextInput { echoMode: TextInput.Password }", QUrl());
    std::unique_ptr<QObject> field(component.create());
    EXPECT_TRUE(field) << qPrintable(component.errorString());
    return field;
}

} // namespace

TEST(FaceNames, namesCompareIgnoringCaseAndDiacritics)
{
    OnboardingRig rig;
    rig.unlockSession();
    const FaceIdentity alice = enrol(rig, QStringLiteral("Alice"));
    struct Row {
        const char *tag;
        QString name;
        std::optional<QUuid> except;
        bool taken;
    } rows[] = {
        {"same", QStringLiteral("Alice"), std::nullopt, true},
        {"lower case", QStringLiteral("alice"), std::nullopt, true},
        {"accent", QStringLiteral("Álice"), std::nullopt, true},
        {"decomposed accent", QStringLiteral("A\u0301lice"), std::nullopt, true},
        {"upper case sharp s fold", QStringLiteral("ALICE"), std::nullopt, true},
        {"another name", QStringLiteral("Alicia"), std::nullopt, false},
        {"the identity being re-enrolled", QStringLiteral("alice"), alice.id, false},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.tag);
        EXPECT_EQ(FaceNameRules::isTaken(row.name, rig.store.identities(), row.except), row.taken);
    }
    EXPECT_EQ(FaceNameRules::takenMessage(QStringLiteral("alice")), QStringLiteral("A face named \"alice\" is already enrolled."));
    EXPECT_EQ(FaceNameRules::trimmed(QStringLiteral(" \t Bob \n")), QStringLiteral("Bob"));
}

TEST(NamingStep, confirmingANameChecksItAndStoresNothingInTheFirstRun)
{
    struct Row {
        const char *tag;
        QString name;
        QString error;
        Step step;
    } rows[] = {
        {"empty", QStringLiteral("  \n "), QStringLiteral("Enter a name."), Step::name},
        {"taken", QStringLiteral(" álice "), QStringLiteral("A face named \"álice\" is already enrolled."), Step::name},
        {"new", QStringLiteral("  Bob "), QString(), Step::password},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.tag);
        OnboardingRig rig;
        rig.unlockSession();
        enrol(rig, QStringLiteral("Alice"));
        auto controller = rig.capturing();
        rig.holdUntilPoseDone(*controller, faceFor(EnrollmentPose::center));
        controller->navigator().setStep(Step::name);
        controller->capture().setPendingName(row.name);
        controller->confirmName();
        EXPECT_EQ(controller->capture().nameErrorText(), row.error);
        EXPECT_EQ(controller->step(), row.step);
        EXPECT_EQ(rig.store.identities().size(), 1);
    }
}

TEST(NamingStep, anEnrolmentOnlyFlowStoresTheFaceAndClosesWithoutACallback)
{
    struct Row {
        const char *tag;
        bool replacesAlice;
        QString name;
        int identities;
    } rows[] = {
        {"add a face", false, QStringLiteral(" Bob "), 2},
        {"re-enrol Alice under her own name", true, QStringLiteral("Alice"), 1},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.tag);
        OnboardingRig rig;
        rig.unlockSession();
        const FaceIdentity alice = enrol(rig, QStringLiteral("Alice"));
        OnboardingFlows flows(rig.services(), QStringLiteral("Owner"));
        OnboardingController *controller = nullptr;
        if (row.replacesAlice)
            flows.startRecapture(alice);
        else
            flows.startAddIdentity();
        ASSERT_EQ(flows.flows().size(), 1);
        controller = flows.flows().first();
        bool calledBack = false;
        controller->onFirstRunComplete = [&] { calledBack = true; };
        rig.clock.runPending();
        rig.clock.advance(1500ms);
        rig.holdUntilPoseDone(*controller, faceFor(EnrollmentPose::center));
        controller->navigator().setStep(Step::name);
        controller->capture().setPendingName(row.name);
        controller->confirmName();
        EXPECT_EQ(controller->step(), Step::complete);
        ASSERT_EQ(rig.store.identities().size(), row.identities);
        const FaceIdentity stored = rig.store.identities().last();
        EXPECT_EQ(stored.name, row.name.trimmed());
        ASSERT_EQ(stored.samples.size(), 4);
        EXPECT_EQ(stored.samples.first().pose, QStringLiteral("center"));
        EXPECT_EQ(stored.modelIdentifier, QStringLiteral("test-model"));
        if (row.replacesAlice) {
            EXPECT_EQ(stored.id, alice.id);
        }
        rig.clock.advance(3s);
        EXPECT_EQ(rig.presenter.dismissed.size(), 1);
        EXPECT_FALSE(calledBack);
        EXPECT_FALSE(rig.settings.hasCompletedOnboarding());
    }
}

TEST(PasswordStep, finishingStoresTheFaceAndThePasswordOnlyAfterEveryCheck)
{
    struct Row {
        const char *tag;
        std::function<void(OnboardingRig &)> arrange;
        const char *password;
        QString passwordError;
        QString nameError;
        Step step;
        int identities;
        bool passwordStored;
    } rows[] = {
        {"accepted", {}, "correct horse", {}, {}, Step::complete, 1, true},
        {"empty", {}, "", QStringLiteral("Enter a password."), {}, Step::password, 0, false},
        {"not the account's password",
         {},
         "wrong horse",
         OnboardingPasswordStep::wrongPasswordMessage(),
         {},
         Step::password,
         0,
         false},
        {"spaces count", [](OnboardingRig &r) { r.verifier.setAccountPassword("   "); }, "   ", {}, {}, Step::complete, 1, true},
        {"password check unavailable",
         [](OnboardingRig &r) { r.verifier.setUnavailable(QStringLiteral("no such service")); },
         "correct horse",
         QStringLiteral("The password couldn't be checked: no such service"),
         {},
         Step::password,
         0,
         false},
        {"authentication cancelled",
         [](OnboardingRig &r) { r.owner.fail(OwnerAuthenticationError::userCancelled()); },
         "correct horse",
         QStringLiteral("Authentication was cancelled by the user."),
         {},
         Step::password,
         0,
         false},
        {"name taken meanwhile",
         [](OnboardingRig &r) {
             r.unlockSession();
             enrol(r, QStringLiteral("BOB"));
         },
         "correct horse",
         {},
         QStringLiteral("A face named \"Bob\" is already enrolled."),
         Step::name,
         1,
         false},
        {"faces unreadable",
         [](OnboardingRig &r) {
             r.unlockSession();
             QFile file(r.faceFiles.fileURL());
             ASSERT_TRUE(file.open(QIODevice::WriteOnly));
             file.write("not a sealed profile");
         },
         "correct horse",
         QStringLiteral("Your enrolled faces couldn't be read, so nothing was saved — writing now would overwrite them."),
         {},
         Step::password,
         0,
         false},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.tag);
        OnboardingRig rig;
        auto controller = onPasswordStep(rig, QStringLiteral(" Bob "));
        if (row.arrange)
            row.arrange(rig);
        const int before = int(rig.store.identities().size());
        const auto outcome = finish(*controller, row.password);
        EXPECT_TRUE(outcome->answered);
        EXPECT_EQ(outcome->stored, row.passwordStored);
        EXPECT_EQ(controller->password().passwordErrorText(), row.passwordError);
        EXPECT_EQ(controller->capture().nameErrorText(), row.nameError);
        EXPECT_EQ(controller->step(), row.step);
        EXPECT_FALSE(controller->password().isSavingPassword());
        EXPECT_EQ(rig.store.identities().size(), before + (row.step == Step::complete ? 1 : 0));
        EXPECT_EQ(rig.secrets.contains(SecretItems::service, SecureCredentialManager::passwordAccount),
                  row.passwordStored);
        if (row.step == Step::complete) {
            EXPECT_EQ(rig.store.identities().last().name, QStringLiteral("Bob"));
            EXPECT_TRUE(rig.settings.hasCompletedOnboarding());
        }
        EXPECT_EQ(int(rig.store.identities().size()), std::max(before, row.identities));
    }
}

TEST(PasswordStep, theStoredPasswordOpensToWhatWasTyped)
{
    OnboardingRig rig;
    auto controller = onPasswordStep(rig, QStringLiteral("Bob"));
    rig.verifier.setAccountPassword("pässwörd 1");
    ASSERT_TRUE(finish(*controller, "pässwörd 1")->stored);
    auto read = rig.credentials.readPassword();
    ASSERT_TRUE(read);
    EXPECT_EQ(read.value().view(), std::string_view("pässwörd 1"));
    EXPECT_EQ(rig.owner.reasons(), QStringList{QStringLiteral("Set up Brimlet")});
}

TEST(PasswordStep, aRetryAfterAFailedSealReplacesTheFaceItCommitted)
{
    OnboardingRig rig;
    auto controller = onPasswordStep(rig, QStringLiteral("Bob"));
    rig.secrets.setFailure(FakeSecretStore::Operation::add, SecretItems::service,
                           SecureCredentialManager::passwordAccount, SecretStoreStatus::failed,
                           QStringLiteral("disk full"));
    const auto first = finish(*controller, "correct horse");
    EXPECT_FALSE(first->stored);
    EXPECT_FALSE(controller->password().passwordErrorText().isEmpty());
    EXPECT_EQ(controller->step(), Step::password);
    ASSERT_EQ(rig.store.identities().size(), 1);  // the face stays committed
    const QUuid committed = rig.store.identities().first().id;

    rig.secrets.clearFailures();
    const auto second = finish(*controller, "correct horse");
    EXPECT_TRUE(second->stored);
    EXPECT_EQ(controller->capture().nameErrorText(), QString());
    EXPECT_EQ(controller->step(), Step::complete);
    ASSERT_EQ(rig.store.identities().size(), 1);
    EXPECT_EQ(rig.store.identities().first().id, committed);
}

TEST(PasswordStep, aSecondSaveWhileOneRunsIsRefused)
{
    OnboardingRig rig;
    auto controller = onPasswordStep(rig, QStringLiteral("Bob"));
    rig.verifier.setHolding(true);
    const auto first = finish(*controller, "correct horse");
    EXPECT_TRUE(controller->password().isSavingPassword());
    const auto second = finish(*controller, "correct horse");
    EXPECT_TRUE(second->answered);
    EXPECT_FALSE(second->stored);
    EXPECT_EQ(rig.verifier.checkCount(), 1);
    rig.verifier.answerHeld();
    OnboardingRig::settle();
    EXPECT_TRUE(first->answered);
    EXPECT_TRUE(first->stored);
}

// Confirm, Back while the owner-password window asks, Confirm again: Back calls off the check under
// way (its window goes with it), so the second Confirm asks again and its answer alone counts.
TEST(PasswordStep, backCallsOffTheOwnerCheckUnderWay)
{
    for (const Variant variant : {Variant::firstRun, Variant::passwordOnly}) {
        SCOPED_TRACE(variant == Variant::firstRun ? "first run" : "password only");
        OnboardingRig rig;
        auto controller = variant == Variant::firstRun ? onPasswordStep(rig, QStringLiteral("Bob"))
                                                       : rig.make(Variant::passwordOnly);
        rig.owner.setHolding(true);
        const auto first = finish(*controller, "correct horse");
        ASSERT_EQ(rig.owner.promptCount(), 1) << "the owner-password window asks";
        controller->back();
        EXPECT_TRUE(first->answered);
        EXPECT_FALSE(first->stored);
        EXPECT_FALSE(controller->password().isSavingPassword());
        if (variant == Variant::passwordOnly) {
            // Back closed the password-only flow; the Password page opens a new one.
            controller = rig.make(Variant::passwordOnly);
        } else {
            controller->confirmName();
            ASSERT_EQ(controller->step(), Step::password);
        }
        const auto second = finish(*controller, "correct horse");
        ASSERT_EQ(rig.owner.promptCount(), 2);
        rig.owner.answer({true, std::nullopt});  // the first window's answer: nobody waits for it
        OnboardingRig::settle();
        EXPECT_FALSE(second->answered);
        rig.owner.answer({true, std::nullopt});
        OnboardingRig::settle();
        EXPECT_TRUE(second->answered);
        EXPECT_TRUE(second->stored);
    }
}

TEST(PasswordStep, aPasswordOnlyFlowStoresNoFace)
{
    OnboardingRig rig;
    rig.unlockSession();
    enrol(rig, QStringLiteral("Alice"));
    auto controller = rig.make(Variant::passwordOnly);
    ASSERT_TRUE(finish(*controller, "correct horse")->stored);
    EXPECT_EQ(rig.store.identities().size(), 1);
    EXPECT_EQ(controller->step(), Step::complete);
    EXPECT_FALSE(rig.settings.hasCompletedOnboarding());
    rig.clock.advance(3s);
    EXPECT_EQ(rig.presenter.dismissed.size(), 1);
}

TEST(PasswordStep, theFieldIsSensitiveAndClearedWhenItHandsOverAndWhenTheStepIsLeft)
{
    QQmlEngine engine;
    std::unique_ptr<QObject> field = maskedField(engine);
    ASSERT_TRUE(field);

    OnboardingRig rig;
    auto controller = onPasswordStep(rig, QStringLiteral("Bob"));
    controller->password().attachPasswordField(field.get());
    const int hints = field->property("inputMethodHints").toInt();
    EXPECT_TRUE(hints & Qt::ImhSensitiveData);
    EXPECT_TRUE(hints & Qt::ImhNoPredictiveText);

    field->setProperty("text", QStringLiteral("wrong horse"));
    QSignalSpy finished(&controller->password(), &OnboardingPasswordStep::passwordSaveFinished);
    controller->password().submitPasswordField(field.get());
    EXPECT_EQ(field->property("text").toString(), QString());
    ASSERT_EQ(finished.size(), 1);
    EXPECT_FALSE(finished.first().first().toBool());

    field->setProperty("text", QStringLiteral("half typed"));
    controller->back();
    EXPECT_EQ(controller->step(), Step::name);
    EXPECT_EQ(field->property("text").toString(), QString());
}

TEST(PasswordStep, anEmptyFieldReportsItsOutcomeLikeAnyOtherRefusal)
{
    QQmlEngine engine;
    std::unique_ptr<QObject> field = maskedField(engine);
    ASSERT_TRUE(field);

    OnboardingRig rig;
    auto controller = onPasswordStep(rig, QStringLiteral("Bob"));
    QSignalSpy finished(&controller->password(), &OnboardingPasswordStep::passwordSaveFinished);
    controller->password().submitPasswordField(field.get());
    ASSERT_EQ(finished.size(), 1);
    EXPECT_FALSE(finished.first().first().toBool());
    EXPECT_EQ(controller->password().passwordErrorText(), QStringLiteral("Enter a password."));
    EXPECT_FALSE(controller->password().isSavingPassword());
    EXPECT_EQ(controller->step(), Step::password);
}

TEST(PasswordStep, theCaptionDoesNotClaimTheProgramWorksOffline)
{
    const QString note = OnboardingPasswordStep::passwordStorageNote();
    EXPECT_FALSE(note.contains(QStringLiteral("offline"), Qt::CaseInsensitive));
    EXPECT_TRUE(note.contains(QStringLiteral("never leaves this computer")));
}

TEST(SkipFaceUnlock, theFirstRunCompletesWithoutAFaceAndCallsBackThreeSecondsLater)
{
    struct Row {
        const char *tag;
        Step from;
    } rows[] = {{"pre-setup", Step::preSetup}, {"during the capture", Step::enroll}};
    for (const Row &row : rows) {
        SCOPED_TRACE(row.tag);
        OnboardingRig rig;
        OnboardingFlows flows(rig.services(), QStringLiteral("Owner"));
        int callbacks = 0;
        OnboardingController *controller = flows.startFlow(std::nullopt, [&] { ++callbacks; });
        controller->navigator().setStep(row.from);
        controller->skipFaceUnlock();
        EXPECT_FALSE(rig.settings.isFaceUnlockEnabled());
        EXPECT_TRUE(rig.settings.hasCompletedOnboarding());
        EXPECT_EQ(controller->step(), Step::complete);
        rig.clock.advance(2999ms);
        EXPECT_EQ(callbacks, 0);
        rig.clock.advance(1ms);
        EXPECT_EQ(callbacks, 1);
        EXPECT_EQ(rig.presenter.dismissed.size(), 1);
        EXPECT_FALSE(controller->camera()->isRunning());
        rig.clock.advance(10s);
        EXPECT_EQ(callbacks, 1);
        EXPECT_TRUE(rig.store.identities().isEmpty());
    }
}

TEST(OnboardingFlowStarters, anEnrolmentFlowAsksTheOwnerFirstAndShowsNothingWhenRefused)
{
    struct Row {
        const char *tag;
        std::function<void(OnboardingFlows &)> start;
        QString reason;
    } rows[] = {
        {"re-enrol", [](OnboardingFlows &f) { f.startEnrollmentOnly(); }, QStringLiteral("Authenticate to re-enroll your face")},
        {"add", [](OnboardingFlows &f) { f.startAddIdentity(); }, QStringLiteral("Authenticate to enroll another face")},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.tag);
        OnboardingRig rig;
        OnboardingFlows flows(rig.services(), QStringLiteral("Owner"));
        rig.owner.fail(OwnerAuthenticationError::userCancelled());
        row.start(flows);
        EXPECT_EQ(rig.owner.reasons(), QStringList{row.reason});
        EXPECT_TRUE(flows.flows().isEmpty());
        EXPECT_TRUE(rig.presenter.presented.isEmpty());
    }
    // Re-enrolling with a stored face targets it and starts from its name.
    OnboardingRig rig;
    rig.unlockSession();
    const FaceIdentity alice = enrol(rig, QStringLiteral("Alice"));
    OnboardingFlows flows(rig.services(), QStringLiteral("Owner"));
    flows.startEnrollmentOnly();
    ASSERT_EQ(flows.flows().size(), 1);
    EXPECT_EQ(flows.flows().first()->capture().enrollmentTarget(), Target::replacingIdentity(alice.id));
    EXPECT_EQ(flows.flows().first()->capture().pendingName(), QStringLiteral("Alice"));
    EXPECT_TRUE(rig.owner.reasons().isEmpty());
}
