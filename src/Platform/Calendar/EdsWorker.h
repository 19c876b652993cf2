#pragma once

#include <QObject>
#include <QThread>

#include <chrono>
#include <functional>
#include <memory>

// A thread of its own for Evolution Data Server's blocking calls: libecal's synchronous calls wait
// there, never on the main thread. Qt's GLib dispatcher makes a fresh GMainContext the thread's
// default, so views made there deliver their signals on this thread.
class EdsWorker {
public:
    EdsWorker();
    // Runs the posted tasks still queued, then ends the thread; owners cancel their calls first.
    ~EdsWorker();
    EdsWorker(const EdsWorker &) = delete;
    EdsWorker &operator=(const EdsWorker &) = delete;

    // Runs the task on the worker thread, after those posted before it.
    void post(std::function<void()> task);

private:
    QThread m_thread;
    std::unique_ptr<QObject> m_context;  // lives on the thread; tasks are queued to it
};

// A cancel switch shared by the main thread (which pulls it when a time limit passes or the owner
// goes) and the worker's call (which passes it to libecal). Opaque here: GLib stays out of Qt code.
class EdsCancellation {
public:
    EdsCancellation();
    ~EdsCancellation();
    EdsCancellation(const EdsCancellation &) = delete;
    EdsCancellation &operator=(const EdsCancellation &) = delete;

    void cancel();
    bool isCancelled() const;
    // The GCancellable, for libecal's calls.
    void *handle() const { return m_cancellable; }

private:
    void *m_cancellable;
};
