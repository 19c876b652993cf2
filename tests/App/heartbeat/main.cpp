// Test helper for the heartbeat run of the real program.
//   brimlet-heartbeat ping WINDOW SECONDS
//     Sends _NET_WM_PING to the window every 20 ms for that long; Qt answers it on the program's
//     main thread, so each round trip is how long that loop took to turn. Prints the longest and
//     the count; exits 1 when a ping went unanswered for 5 s.
//   brimlet-heartbeat stall NAME
//     Takes NAME on the system bus and stops itself (SIGSTOP): a service that never replies.
#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>

#include <xcb/xcb.h>

#include <poll.h>
#include <signal.h>
#include <time.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

double nowMilliseconds()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return double(now.tv_sec) * 1000.0 + double(now.tv_nsec) / 1e6;
}

xcb_atom_t atom(xcb_connection_t *connection, const char *name)
{
    xcb_intern_atom_reply_t *reply
        = xcb_intern_atom_reply(connection, xcb_intern_atom(connection, 0, uint16_t(std::strlen(name)), name), nullptr);
    const xcb_atom_t value = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    std::free(reply);
    return value;
}

int ping(xcb_window_t window, double seconds)
{
    int screenNumber = 0;
    xcb_connection_t *connection = xcb_connect(nullptr, &screenNumber);
    if (xcb_connection_has_error(connection)) {
        std::fprintf(stderr, "heartbeat: no display\n");
        return 2;
    }
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(connection));
    for (int i = 0; i < screenNumber; ++i)
        xcb_screen_next(&screens);
    const xcb_window_t root = screens.data->root;
    // Qt sends its answer to the root window for clients selecting its structure events.
    const uint32_t mask = XCB_EVENT_MASK_STRUCTURE_NOTIFY;
    xcb_change_window_attributes(connection, root, XCB_CW_EVENT_MASK, &mask);
    const xcb_atom_t protocols = atom(connection, "WM_PROTOCOLS");
    const xcb_atom_t pingAtom = atom(connection, "_NET_WM_PING");
    const double end = nowMilliseconds() + seconds * 1000.0;
    double longest = 0;
    int answered = 0;
    for (uint32_t sequence = 1; nowMilliseconds() < end; ++sequence) {
        xcb_client_message_event_t message{};
        message.response_type = XCB_CLIENT_MESSAGE;
        message.format = 32;
        message.window = window;
        message.type = protocols;
        message.data.data32[0] = pingAtom;
        message.data.data32[1] = sequence;
        message.data.data32[2] = window;
        xcb_send_event(connection, 0, window, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char *>(&message));
        xcb_flush(connection);
        const double sent = nowMilliseconds();
        bool back = false;
        while (!back) {
            const double waited = nowMilliseconds() - sent;
            if (waited > 5000) {
                std::printf("longest %.0f ms, %d answered, then no answer for 5 s\n", waited, answered);
                return 1;
            }
            pollfd entry{xcb_get_file_descriptor(connection), POLLIN, 0};
            poll(&entry, 1, 50);
            while (xcb_generic_event_t *event = xcb_poll_for_event(connection)) {
                if ((event->response_type & 0x7f) == XCB_CLIENT_MESSAGE) {
                    const auto *reply = reinterpret_cast<xcb_client_message_event_t *>(event);
                    if (reply->data.data32[0] == pingAtom && reply->data.data32[1] == sequence)
                        back = true;
                }
                std::free(event);
            }
            if (xcb_connection_has_error(connection))
                return 2;
        }
        longest = std::max(longest, nowMilliseconds() - sent);
        ++answered;
        // The next ping 20 ms later, waiting on nothing but the clock.
        const double next = sent + 20;
        while (nowMilliseconds() < next)
            poll(nullptr, 0, int(std::max(1.0, next - nowMilliseconds())));
    }
    std::printf("longest %.0f ms, %d answered\n", longest, answered);
    xcb_disconnect(connection);
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc == 4 && std::strcmp(argv[1], "ping") == 0)
        return ping(xcb_window_t(std::strtoul(argv[2], nullptr, 0)), std::atof(argv[3]));
    if (argc == 3 && std::strcmp(argv[1], "stall") == 0) {
        QCoreApplication app(argc, argv);
        QDBusConnection bus = QDBusConnection::systemBus();
        if (!bus.isConnected() || !bus.registerService(QString::fromUtf8(argv[2])))
            return 2;
        std::printf("stalled\n");
        std::fflush(stdout);
        raise(SIGSTOP);
        return 0;
    }
    std::fprintf(stderr, "usage: brimlet-heartbeat ping WINDOW SECONDS | stall NAME\n");
    return 2;
}
