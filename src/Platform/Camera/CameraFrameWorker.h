#pragma once

#include "CapturedFrame.h"

#include <QObject>
#include <QThreadPool>

#include <atomic>
#include <functional>

// Converts camera frames on one background thread and hands each result to the thread that owns
// the worker. Only one frame is converted at a time: an offer made meanwhile is refused, so a slow
// conversion lowers the frame rate instead of building a backlog. offer() may be called from any
// thread.
class CameraFrameWorker : public QObject {
    Q_OBJECT
public:
    explicit CameraFrameWorker(QObject *parent = nullptr);
    ~CameraFrameWorker() override;

    // produce() runs on the worker thread and returns the full-resolution picture (null: dropped).
    // False when a conversion is still busy and the frame was dropped.
    bool offer(std::function<QImage()> produce);
    // Blocks until the conversion in progress (if any) has finished and its result was posted.
    void waitForIdle();

Q_SIGNALS:
    void converted(const CapturedFrame &frame);

private:
    std::atomic<bool> m_busy{false};
    QThreadPool m_pool;
};
