#include "OnboardingPanelModel.h"

#include "FaceNameRules.h"
#include "OnboardingController.h"

OnboardingPanelModel::OnboardingPanelModel(QObject *parent)
    : QObject(parent)
{
}

void OnboardingPanelModel::setFlow(OnboardingController *flow)
{
    if (m_flow == flow)
        return;
    m_connections.disconnectAll();
    m_flow = flow;
    if (flow) {
        using N = OnboardingStepNavigator;
        using C = EnrollmentCaptureSession;
        using P = OnboardingPasswordStep;
        m_connections.connectEach(&flow->navigator(), {&N::accessibilityGrantedChanged, &N::cameraPermissionChanged},
                                  this, &OnboardingPanelModel::changed);
        m_connections.connectEach(&flow->capture(),
                                  {&C::pendingNameChanged, &C::enrollmentCompleteChanged, &C::showCheckmarkChanged,
                                   &C::isTooFarChanged, &C::cameraPreviewVisibleChanged},
                                  this, &OnboardingPanelModel::changed);
        m_connections.connectEach(&flow->password(), {&P::isSavingPasswordChanged}, this,
                                  &OnboardingPanelModel::changed);
    }
    Q_EMIT flowChanged();
    Q_EMIT changed();
}

bool OnboardingPanelModel::cameraGranted() const
{
    return m_flow && m_flow->navigator().cameraPermissionName() == QLatin1String("granted");
}

QString OnboardingPanelModel::cameraDetail() const
{
    if (m_flow && m_flow->navigator().cameraPermissionName() == QLatin1String("noCamera"))
        return QStringLiteral("No camera was found");
    return QStringLiteral("Allow Brimlet to recognize your face");
}

QString OnboardingPanelModel::cameraButtonTitle() const
{
    if (cameraGranted())
        return QStringLiteral("Granted");
    if (m_flow && m_flow->navigator().cameraPermissionName() == QLatin1String("noCamera"))
        return QStringLiteral("Check again");
    return QStringLiteral("Grant");
}

bool OnboardingPanelModel::permissionsNextEnabled() const
{
    return m_flow && m_flow->navigator().accessibilityGranted() && cameraGranted();
}

QString OnboardingPanelModel::nameButtonTitle() const
{
    return m_flow && m_flow->isEnrollmentOnly() ? QStringLiteral("Save") : QStringLiteral("Continue");
}

bool OnboardingPanelModel::nameConfirmEnabled() const
{
    // The same rule that confirming applies.
    return m_flow && !FaceNameRules::trimmed(m_flow->capture().pendingName()).isEmpty();
}

QString OnboardingPanelModel::passwordButtonTitle() const
{
    return m_flow && m_flow->password().isSavingPassword() ? QStringLiteral("Saving…") : QStringLiteral("Confirm");
}

void OnboardingPanelModel::setPasswordHasText(bool hasText)
{
    if (m_passwordHasText == hasText)
        return;
    m_passwordHasText = hasText;
    Q_EMIT changed();
}

bool OnboardingPanelModel::passwordSubmitEnabled() const
{
    return m_flow && m_passwordHasText && !m_flow->password().isSavingPassword();
}

bool OnboardingPanelModel::showsEnrollClose() const
{
    return m_flow && !m_flow->capture().enrollmentComplete() && !m_flow->capture().showCheckmark();
}

bool OnboardingPanelModel::showsEnrollSkip() const
{
    return showsEnrollClose() && !m_flow->isEnrollmentOnly() && !m_flow->isPasswordOnly()
        && !m_flow->isPostUpdateNotice();
}

bool OnboardingPanelModel::showsTooFar() const
{
    if (!m_flow)
        return false;
    const EnrollmentCaptureSession &capture = m_flow->capture();
    return capture.isTooFar() && capture.cameraPreviewVisible() && !capture.showCheckmark();
}
