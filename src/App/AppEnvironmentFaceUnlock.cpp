// Face unlock and onboarding: the flows, and what the settings pages and the face lab use of them.
#include "AppEnvironment.h"

#include "BrimletSettings.h"
#include "CameraManager.h"
#include "CompositingProbe.h"
#include "EnrollmentSweepWindowController.h"
#include "FaceEnrollmentStore.h"
#include "FaceRecognitionPipeline.h"
#include "KeyEventSink.h"
#include "NotchOnboardingPresenter.h"
#include "NotchOverlayController.h"
#include "NotchPanel.h"
#include "OnboardingFlowGate.h"
#include "OnboardingFlows.h"
#include "PamAccountPasswordVerifier.h"
#include "PermissionHelp.h"
#include "PipelineEnrollmentFrameAnalyzer.h"
#include "QtScreenCatalog.h"
#include "QuickEnrollmentSweepPanels.h"
#include "Scheduler.h"
#include "SecureCredentialManager.h"
#include "UrlOpener.h"

void AppEnvironment::makeOnboarding()
{
    m_passwordVerifier = std::make_unique<PamAccountPasswordVerifier>();
    m_permissionHelp = std::make_unique<PermissionHelp>(UrlOpener::shared(), PermissionHelp::defaultFolder());
    m_onboardingPresenter = std::make_unique<NotchOnboardingPresenter>(m_overlay->controller());
    m_sweepPanels = std::make_unique<QuickEnrollmentSweepPanels>();
    m_sweepWindow = std::make_unique<EnrollmentSweepWindowController>(
        *m_sweepPanels, *QtScreenCatalog::shared(), *BrimletSettings::shared(), Scheduler::shared(),
        [] { return CompositingProbe::shared().hasCompositingManager(); });
    // The notch panel stays above the sweep that washes the screen around it.
    m_sweepWindow->didShowPanel = [overlay = &m_overlay->controller()] {
        NotchPanel *panel = overlay->windowController()->panel();
        if (panel && panel->isVisible())
            panel->showPanel();
    };
    OnboardingController::Services services{
        *BrimletSettings::shared(),
        Scheduler::shared(),
        *FaceEnrollmentStore::shared(),
        SecureCredentialManager::shared(),
        *QtScreenCatalog::shared(),
        KeyEventSink::shared(),
        *m_passwordVerifier,
        *m_permissionHelp,
        *m_onboardingPresenter,
        m_sweepWindow.get(),
        [] { return CameraManager::createForSystem(); },
        [] { return std::make_unique<PipelineEnrollmentFrameAnalyzer>(std::make_unique<FaceRecognitionPipeline>()); },
        {},
        [] { return FaceRecognitionPipeline::minimumProminentFaceWidth(); },
    };
    m_onboardingFlows = std::make_unique<OnboardingFlows>(services, OnboardingController::defaultName());
    m_onboardingGate = std::make_unique<OnboardingFlowGate>(*m_onboardingFlows);
}

void AppEnvironment::dropSessionKey()
{
    SecureCredentialManager::shared().setCachedKey(std::nullopt);
}

FaceEnrollmentStore &AppEnvironment::faceEnrollmentStore() const
{
    return *FaceEnrollmentStore::shared();
}

SecureCredentialManager &AppEnvironment::credentialManager() const
{
    return SecureCredentialManager::shared();
}

QString AppEnvironment::recognitionModelIdentifier() const
{
    return m_pipeline->embedder().modelIdentifier();
}

CameraManager *AppEnvironment::makePreviewCamera(QObject *parent)
{
    return CameraManager::createForSystem(parent);
}

void AppEnvironment::startEnrollmentOnly()
{
    m_onboardingFlows->startEnrollmentOnly();
}

void AppEnvironment::startAddIdentity()
{
    m_onboardingFlows->startAddIdentity();
}

void AppEnvironment::startRecapture(const FaceIdentity &identity)
{
    m_onboardingFlows->startRecapture(identity);
}

void AppEnvironment::startPasswordOnly()
{
    m_onboardingFlows->startPasswordOnly();
}

bool AppEnvironment::isOnboardingShown() const
{
    return m_overlay->controller().phase() == NotchOverlayController::Phase::onboarding;
}

void AppEnvironment::startFullOnboarding()
{
    m_onboardingFlows->startFlow(std::nullopt, nullptr);
}

OwnerAuthenticator &AppEnvironment::ownerAuthenticator() const
{
    return SecureCredentialManager::shared().ownerAuthenticator();
}

bool AppEnvironment::isNotchClosed() const
{
    return m_overlay->controller().phase() == NotchOverlayController::Phase::closed;
}

quint64 AppEnvironment::presentNotchScan(std::function<void()> onRetry)
{
    return m_overlay->controller().present(std::nullopt, std::move(onRetry));
}

void AppEnvironment::finishNotchScan(quint64 token, bool success)
{
    m_overlay->controller().finishScanPreview(token, success);
}

QString AppEnvironment::faceModelFallbackReason() const
{
    return m_pipeline->fallbackReason();
}

void AppEnvironment::reportFallbackEmbedderOnce()
{
    if (m_pipeline->fallbackReason().isEmpty())
        return;
    std::fprintf(stderr, "brimlet: the face model is not installed (%s); faces are recognised by the fallback embedder\n",
                 qPrintable(m_pipeline->fallbackReason()));
}
