#include "OnboardingFlows.h"

#include "FaceEnrollmentStore.h"
#include "OnboardingPresenter.h"
#include "SecureCredentialManager.h"

#include <QPointer>

using Variant = OnboardingController::Variant;
using Target = OnboardingController::EnrollmentTarget;

OnboardingFlows::OnboardingFlows(const OnboardingController::Services &services, const QString &defaultName,
                                 QObject *parent)
    : QObject(parent)
    , m_services(services)
    , m_defaultName(defaultName)
{
}

OnboardingFlows::~OnboardingFlows()
{
    m_releaseTasks.clear();
    qDeleteAll(m_flows);
}

OnboardingController *OnboardingFlows::create(Variant variant, Target target)
{
    auto *controller = new OnboardingController(m_services, variant, std::move(target));
    m_flows.append(controller);
    connect(controller, &OnboardingController::closed, this, [this, controller] {
        std::erase_if(m_releaseTasks, [](const ScheduledTask &task) { return !task.isActive(); });
        m_releaseTasks.push_back(m_services.scheduler.after(releaseDelay, [this, controller] {
            if (m_flows.removeOne(controller))
                delete controller;
        }));
    });
    return controller;
}

void OnboardingFlows::present(OnboardingController *controller)
{
    m_services.presenter.presentOnboarding(controller);
}

OnboardingController *OnboardingFlows::startFlow(std::optional<OnboardingStep> resumingAt,
                                                 std::function<void()> onFirstRunComplete)
{
    OnboardingController *controller = create(Variant::firstRun, Target::newIdentity());
    controller->capture().setPendingName(m_defaultName);
    controller->onFirstRunComplete = std::move(onFirstRunComplete);
    if (resumingAt && *resumingAt != OnboardingStep::intro)
        controller->navigator().resumeAt(*resumingAt);
    present(controller);
    return controller;
}

OnboardingController *OnboardingFlows::presentPostUpdateNotice(std::function<void()> onComplete)
{
    OnboardingController *controller = create(Variant::postUpdateNotice, Target::newIdentity());
    controller->onFirstRunComplete = std::move(onComplete);
    present(controller);
    return controller;
}

void OnboardingFlows::startEnrollment(const QString &reason, std::function<void()> present)
{
    // The store is read afresh once unlocked: it may have changed since it was last read.
    auto presentFresh = [this, present = std::move(present)] {
        m_services.store.reloadIfUnlocked();
        present();
    };
    SecureCredentialManager &credentials = m_services.credentials;
    if (credentials.isSessionUnlocked()) {
        presentFresh();
        return;
    }
    credentials.unlockSession(reason, this, [presentFresh](SecureResult<> unlocked) {
        // A refused or cancelled authentication shows nothing; the user may start again.
        if (unlocked)
            presentFresh();
    });
}

void OnboardingFlows::presentEnrollment(Target target, const QString &name)
{
    OnboardingController *controller = create(Variant::enrollmentOnly, std::move(target));
    controller->capture().setPendingName(name);
    present(controller);
}

void OnboardingFlows::startEnrollmentOnly()
{
    startEnrollment(QStringLiteral("Authenticate to re-enroll your face"), [this] {
        const QList<FaceIdentity> identities = m_services.store.identities();
        if (identities.isEmpty())
            presentEnrollment(Target::newIdentity(), m_defaultName);
        else
            presentEnrollment(Target::replacingIdentity(identities.first().id), identities.first().name);
    });
}

void OnboardingFlows::startAddIdentity()
{
    startEnrollment(QStringLiteral("Authenticate to enroll another face"), [this] {
        // A new face starts without a name.
        presentEnrollment(Target::newIdentity(), QString());
    });
}

void OnboardingFlows::startRecapture(const FaceIdentity &identity)
{
    startEnrollment(QStringLiteral("Authenticate to re-enroll this face"), [this, id = identity.id, name = identity.name] {
        presentEnrollment(Target::replacingIdentity(id), name);
    });
}

void OnboardingFlows::startPasswordOnly()
{
    present(create(Variant::passwordOnly, Target::newIdentity()));
}
