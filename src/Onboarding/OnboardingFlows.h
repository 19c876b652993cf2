#pragma once

#include "OnboardingController.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <optional>

class FaceIdentity;

// Starts every setup flow and keeps each controller alive while its flow is shown: a closed flow
// is released once the panel has collapsed.
class OnboardingFlows : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made once at start-up")
public:
    // Longer than the panel's collapse, so the view never loses its flow while it shrinks.
    static constexpr Duration releaseDelay = std::chrono::seconds(1);

    OnboardingFlows(const OnboardingController::Services &services, const QString &defaultName,
                    QObject *parent = nullptr);
    ~OnboardingFlows() override;

    // The first run, resuming at the step when it is given and is not the welcome.
    OnboardingController *startFlow(std::optional<OnboardingStep> resumingAt, std::function<void()> onFirstRunComplete);
    // The security notice after an update; onComplete runs once it is acknowledged.
    OnboardingController *presentPostUpdateNotice(std::function<void()> onComplete);
    // Re-enrol the first stored face (or a new one), add a face, re-enrol a given face: each asks
    // the owner to authenticate first when the session is locked, and shows nothing when that fails.
    Q_INVOKABLE void startEnrollmentOnly();
    Q_INVOKABLE void startAddIdentity();
    void startRecapture(const FaceIdentity &identity);
    Q_INVOKABLE void startPasswordOnly();

    QList<OnboardingController *> flows() const { return m_flows; }

private:
    OnboardingController *create(OnboardingController::Variant variant, OnboardingController::EnrollmentTarget target);
    void present(OnboardingController *controller);
    // Unlocks the session (asking the owner when it is locked), reloads the store, then presents.
    void startEnrollment(const QString &reason, std::function<void()> present);
    void presentEnrollment(OnboardingController::EnrollmentTarget target, const QString &name);

    OnboardingController::Services m_services;
    QString m_defaultName;
    QList<OnboardingController *> m_flows;
    std::vector<ScheduledTask> m_releaseTasks;
};
