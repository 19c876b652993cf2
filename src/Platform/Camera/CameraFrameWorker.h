#pragma once

#include "CapturedFrame.h"
#include "WorkerThread.h"

#include <QObject>

#include <atomic>
#include <functional>
#include <memory>

// Converts camera frames on one background thread and hands each result to the thread that owns
// the worker. Only one frame is converted at a time: an offer made meanwhile is refused, so a slow
// conversion lowers the frame rate instead of building a backlog. offer() may be called from any
// thread. A conversion under way when the worker goes ends on its own, its frame dropped.
class CameraFrameWorker : public QObject {
    Q_OBJECT
public:
    explicit CameraFrameWorker(QObject *parent = nullptr);

    // produce() runs on the worker thread and returns the full-resolution picture (null: dropped).
    // False when a conversion is still busy and the frame was dropped.
    bool offer(std::function<QImage()> produce);

Q_SIGNALS:
    void converted(const CapturedFrame &frame);

private:
    // Shared with the conversion under way, which may end after the worker.
    std::shared_ptr<std::atomic<bool>> m_busy = std::make_shared<std::atomic<bool>>(false);
    WorkerThread m_thread{QStringLiteral("app.fenwold.brimlet.camera.session")};
};
