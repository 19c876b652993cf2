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
    using F = OnboardingController;
    m_connections.connectEach(flow,
                              {&F::accessibilityGrantedChanged, &F::cameraPermissionChanged, &F::pendingNameChanged,
                               &F::isSavingPasswordChanged, &F::enrollmentCompleteChanged, &F::showCheckmarkChanged,
                               &F::isTooFarChanged, &F::cameraPreviewVisibleChanged},
                              this, &OnboardingPanelModel::changed);
    Q_EMIT flowChanged();
    Q_EMIT changed();
}

bool OnboardingPanelModel::cameraGranted() const
{
    return m_flow && m_flow->cameraPermissionName() == QLatin1String("granted");
}

QString OnboardingPanelModel::cameraDetail() const
{
    if (m_flow && m_flow->cameraPermissionName() == QLatin1String("noCamera"))
        return QStringLiteral("No camera was found");
    return QStringLiteral("Allow Brimlet to recognize your face");
}

QString OnboardingPanelModel::cameraButtonTitle() const
{
    if (cameraGranted())
        return QStringLiteral("Granted");
    if (m_flow && m_flow->cameraPermissionName() == QLatin1String("noCamera"))
        return QStringLiteral("Check again");
    return QStringLiteral("Grant");
}

bool OnboardingPanelModel::permissionsNextEnabled() const
{
    return m_flow && m_flow->accessibilityGranted() && cameraGranted();
}

QString OnboardingPanelModel::nameButtonTitle() const
{
    return m_flow && m_flow->isEnrollmentOnly() ? QStringLiteral("Save") : QStringLiteral("Continue");
}

bool OnboardingPanelModel::nameConfirmEnabled() const
{
    // The same rule that confirming applies.
    return m_flow && !FaceNameRules::trimmed(m_flow->pendingName()).isEmpty();
}

QString OnboardingPanelModel::passwordButtonTitle() const
{
    return m_flow && m_flow->isSavingPassword() ? QStringLiteral("Saving…") : QStringLiteral("Confirm");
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
    return m_flow && m_passwordHasText && !m_flow->isSavingPassword();
}

bool OnboardingPanelModel::showsEnrollClose() const
{
    return m_flow && !m_flow->enrollmentComplete() && !m_flow->showCheckmark();
}

bool OnboardingPanelModel::showsEnrollSkip() const
{
    return showsEnrollClose() && !m_flow->isEnrollmentOnly() && !m_flow->isPasswordOnly()
        && !m_flow->isPostUpdateNotice();
}

bool OnboardingPanelModel::showsTooFar() const
{
    return m_flow && m_flow->isTooFar() && m_flow->cameraPreviewVisible() && !m_flow->showCheckmark();
}
