#pragma once

#include "OnboardingStep.h"
#include "Scheduler.h"

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <optional>

class BrimletSettings;
class CameraManager;
class KeyEventSink;
class PermissionHelp;

// The steps of one setup flow: the step shown, where forward and back lead in each kind of flow,
// the resume step a first run stores, and the permission readings polled while the permissions
// step shows. The pages read it as the flow's `navigator`. Main thread only.
class OnboardingStepNavigator : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Part of a setup flow")

    Q_PROPERTY(QString step READ stepName NOTIFY stepChanged)
    Q_PROPERTY(QString navDirection READ navDirectionName NOTIFY navDirectionChanged)
    Q_PROPERTY(bool accessibilityGranted READ accessibilityGranted NOTIFY accessibilityGrantedChanged)
    Q_PROPERTY(QString cameraPermission READ cameraPermissionName NOTIFY cameraPermissionChanged)

public:
    enum class Variant { firstRun, postUpdateNotice, enrollmentOnly, passwordOnly };
    enum class NavDirection { forward, backward };
    // Where going back from the shown step leads: nowhere, out of the flow, or to a step.
    struct BackMove {
        enum class Kind { stay, closeFlow, toStep };
        Kind kind = Kind::stay;
        OnboardingStep to = OnboardingStep::intro;
    };

    static constexpr Duration permissionPollInterval = std::chrono::seconds(1);

    // The camera is read for its permission and its devices only.
    OnboardingStepNavigator(BrimletSettings &settings, Scheduler &scheduler, KeyEventSink &keys, CameraManager &camera,
                            PermissionHelp &permissionHelp, Variant variant, QObject *parent = nullptr);

    Variant variant() const { return m_variant; }
    OnboardingStep step() const { return m_step; }
    QString stepName() const { return OnboardingSteps::valueOf(m_step); }
    // Moves to the step (also to the one shown), storing the resume step in the first run.
    void setStep(OnboardingStep step);
    void moveTo(OnboardingStep step, NavDirection direction);
    // Shows a first run's stored step (the permissions step starts its poll).
    void resumeAt(OnboardingStep step);
    NavDirection navDirection() const { return m_navDirection; }
    QString navDirectionName() const;
    void setNavDirection(NavDirection direction);

    // Moves forward from the shown step and gives the step moved to; none where the capture,
    // naming, password and completion move on by their own operations.
    std::optional<OnboardingStep> advance();
    BackMove backMove() const;
    // Goes back to the step; the poll belongs to the permissions step alone.
    void goBack(OnboardingStep to);

    bool accessibilityGranted() const { return m_accessibilityGranted; }
    QString cameraPermissionName() const;
    bool isPollingPermissions() const { return m_permissionsPollTask.isActive(); }
    void refreshPermissions();
    void startPermissionsPolling();
    void stopPermissionsPolling();
    // Permissions: the typing right and the camera; asking again opens our explanation.
    Q_INVOKABLE void grantAccessibility();
    Q_INVOKABLE void grantCamera();

Q_SIGNALS:
    // Before stepChanged: the flow leaves the step for another one.
    void leavingStep(OnboardingStep left);
    void stepChanged();
    void navDirectionChanged();
    void accessibilityGrantedChanged();
    void cameraPermissionChanged();

private:
    // noCamera: nothing to ask for, as no video device is there.
    enum class CameraPermissionState { notDetermined, granted, denied, noCamera };

    void applyResumeRule(OnboardingStep step);
    void setAccessibilityGranted(bool value);
    void setCameraPermission(CameraPermissionState value);

    BrimletSettings &m_settings;
    Scheduler &m_scheduler;
    KeyEventSink &m_keys;
    CameraManager &m_camera;
    PermissionHelp &m_permissionHelp;
    const Variant m_variant;

    OnboardingStep m_step = OnboardingStep::intro;
    NavDirection m_navDirection = NavDirection::forward;
    bool m_accessibilityGranted = false;
    CameraPermissionState m_cameraPermission = CameraPermissionState::notDetermined;
    ScheduledTask m_permissionsPollTask;
    bool m_hasPromptedAccessibility = false;
};
