#include "UnlockAnimationPreviewer.h"

#include "ControlsLog.h"
#include "ScanPreviewPresenter.h"

#include <QQmlEngine>

UnlockAnimationPreviewer::UnlockAnimationPreviewer(Scheduler &scheduler, QObject *parent)
    : QObject(parent)
    , m_scheduler(scheduler)
{
}

UnlockAnimationPreviewer *UnlockAnimationPreviewer::shared()
{
    static UnlockAnimationPreviewer *previewer = new UnlockAnimationPreviewer(Scheduler::shared());
    return previewer;
}

UnlockAnimationPreviewer *UnlockAnimationPreviewer::create(QQmlEngine *, QJSEngine *)
{
    UnlockAnimationPreviewer *previewer = shared();
    QQmlEngine::setObjectOwnership(previewer, QQmlEngine::CppOwnership);
    return previewer;
}

void UnlockAnimationPreviewer::setPresenter(ScanPreviewPresenter *presenter)
{
    m_pendingFinish.cancel();
    m_presenter = presenter;
}

void UnlockAnimationPreviewer::preview(UnlockAnimationStyle style)
{
    if (!m_presenter) {
        qCDebug(lcControls) << "No notch overlay to preview the unlock animation in";
        return;
    }
    const quint64 token = m_presenter->presentScanPreview(style);
    ScanPreviewPresenter *presenter = m_presenter;
    m_pendingFinish = m_scheduler.after(previewHoldDuration, [presenter, token] {
        presenter->finishScanPreview(token, true);
    });
}

void UnlockAnimationPreviewer::preview(const QString &styleValue)
{
    if (const auto style = UnlockAnimationStyles::fromValue(styleValue))
        preview(*style);
}
