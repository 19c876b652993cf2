#pragma once

typedef struct _XDisplay Display;

// The process's X error handler. Xlib's default handler ends the process on any protocol error;
// this one counts the errors of the connections it watches, so that the request that caused one
// is reported as failed, and logs those of other connections. Safe from any thread.
namespace XErrorTrap {
// A lost connection (the X server ended) ends the process at once with status 1 and one line,
// never through exit() from whichever thread noticed. Installed by watch() too.
void endOnConnectionLoss();
// Installs the handlers (once per process) and starts counting the connection's errors.
void watch(Display *display);
void unwatch(Display *display);
// The errors counted for the connection since the last call; the count starts again at 0.
// Errors arrive with the replies: call XSync first.
int takeErrors(Display *display);
} // namespace XErrorTrap
