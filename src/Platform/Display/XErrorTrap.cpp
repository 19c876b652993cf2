#include "XErrorTrap.h"

#include <QHash>
#include <QLoggingCategory>

#include <mutex>
#include <utility>

#include <X11/Xlib.h>
#include <unistd.h>

namespace {

Q_LOGGING_CATEGORY(lcXErrors, "brimlet.x11")

// Never destroyed: connections held by other static objects are unwatched at exit, after the
// statics made later than them are gone.
std::mutex &guard()
{
    static auto *mutex = new std::mutex;
    return *mutex;
}

QHash<Display *, int> &counts()
{
    static auto *table = new QHash<Display *, int>;
    return *table;
}

// Called by Xlib with the request's connection; it must not make requests itself.
int recordError(Display *display, XErrorEvent *event)
{
    {
        const std::lock_guard lock(guard());
        const auto found = counts().find(display);
        if (found != counts().end()) {
            ++found.value();
            return 0;
        }
    }
    // The software renderer's shared-memory picture (MIT-SHM's PutImage, minor 3) for a window that
    // was closed a moment before, such as a tooltip: nothing is lost, so no warning.
    if (event->error_code == BadDrawable && event->request_code >= 128 && event->minor_code == 3) {
        qCInfo(lcXErrors, "X error %d on request %d.%d (a picture for a closed window)", int(event->error_code),
               int(event->request_code), int(event->minor_code));
        return 0;
    }
    qCWarning(lcXErrors, "X error %d on request %d.%d", int(event->error_code), int(event->request_code),
              int(event->minor_code));
    return 0;
}

// Xlib's own handler calls exit(), from whichever thread lost the connection: with Qt ending the
// process for the same loss on the main thread, two exit() calls ran at once and the program could
// end in SIGSEGV. The display is gone and nothing of ours can reach it again: end at once, once.
int connectionLost(Display *)
{
    static const char line[] = "brimlet: the connection to the display was lost\n";
    [[maybe_unused]] const auto written = ::write(2, line, sizeof line - 1);
    ::_exit(1);
}

} // namespace

namespace XErrorTrap {

void endOnConnectionLoss()
{
    XSetIOErrorHandler(&connectionLost);
}

void watch(Display *display)
{
    // Set again for every connection: a handler installed since (a toolkit's) would otherwise
    // decide what an error on this connection does.
    XSetErrorHandler(&recordError);
    endOnConnectionLoss();
    const std::lock_guard lock(guard());
    counts().insert(display, 0);
}

void unwatch(Display *display)
{
    const std::lock_guard lock(guard());
    counts().remove(display);
}

int takeErrors(Display *display)
{
    const std::lock_guard lock(guard());
    const auto found = counts().find(display);
    if (found == counts().end())
        return 0;
    return std::exchange(found.value(), 0);
}

} // namespace XErrorTrap
