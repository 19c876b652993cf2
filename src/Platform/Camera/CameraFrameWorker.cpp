#include "CameraFrameWorker.h"

CameraFrameWorker::CameraFrameWorker(QObject *parent)
    : QObject(parent)
{
    m_pool.setMaxThreadCount(1);
    m_pool.setObjectName(QStringLiteral("app.fenwold.brimlet.camera.session"));
}

CameraFrameWorker::~CameraFrameWorker()
{
    m_pool.waitForDone();
}

bool CameraFrameWorker::offer(std::function<QImage()> produce)
{
    if (m_busy.exchange(true))
        return false;
    m_pool.start([this, produce = std::move(produce)] {
        const CapturedFrame frame = CapturedFrame::fromSource(produce());
        // Posted to this object: a worker destroyed before delivery takes the event with it.
        if (!frame.isNull())
            QMetaObject::invokeMethod(this, [this, frame] { Q_EMIT converted(frame); }, Qt::QueuedConnection);
        m_busy.store(false);
    });
    return true;
}

void CameraFrameWorker::waitForIdle()
{
    m_pool.waitForDone();
}
