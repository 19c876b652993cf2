#include "CameraFrameWorker.h"

CameraFrameWorker::CameraFrameWorker(QObject *parent)
    : QObject(parent)
{
}

bool CameraFrameWorker::offer(std::function<QImage()> produce)
{
    if (m_busy->exchange(true))
        return false;
    // Free again once the frame is made, before it is handed over: the next one may start.
    m_thread.run<CapturedFrame>(
        this,
        [busy = m_busy, produce = std::move(produce)] {
            const CapturedFrame frame = CapturedFrame::fromSource(produce());
            busy->store(false);
            return frame;
        },
        [this](const CapturedFrame &frame) {
            if (!frame.isNull())
                Q_EMIT converted(frame);
        });
    return true;
}
