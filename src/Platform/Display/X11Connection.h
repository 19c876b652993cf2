#pragma once

#include <QCoreApplication>
#include <QLoggingCategory>
#include <QtGlobal>

#include <cstdlib>
#include <memory>
#include <optional>

struct xcb_connection_t;
struct _XDisplay;

Q_DECLARE_LOGGING_CATEGORY(lcWindowStacking)

// The application's own X11 connection, the one Qt's xcb platform opened, and its screen.
struct X11Connection {
    xcb_connection_t *connection = nullptr;
    _XDisplay *display = nullptr;
    int screenNumber = 0;
    quint32 root = 0;
    int screenWidth = 0;
    int screenHeight = 0;

    // Empty when the application does not run on X11.
    static std::optional<X11Connection> application();

    quint32 atom(const char *name) const;
    // Adds `mask` to the events this connection selects on the root window (Qt's included).
    bool selectOnRoot(quint32 mask) const;
    // Whether the X server is Xwayland, the X server of a Wayland session.
    bool isXwayland() const;
    // The X server's time now, read on a connection of its own; 0 (CurrentTime) when it cannot be read.
    quint32 serverTimeNow() const;
};

// The one instance of a window-system job, made at its first use: `X11Job` on the application's
// X11 connection where it runs on X11, else the interface itself, whose defaults leave the job to
// Qt and the window system.
template <typename Job, typename X11Job>
Job &sharedWindowSystemJob()
{
    static Job *job = []() -> Job * {
        if (const std::optional<X11Connection> x = X11Connection::application())
            return new X11Job(*x, qApp);
        return new Job;
    }();
    return *job;
}

struct X11FreeDeleter {
    void operator()(void *pointer) const { std::free(pointer); }
};
template <typename T>
using X11Reply = std::unique_ptr<T, X11FreeDeleter>;
