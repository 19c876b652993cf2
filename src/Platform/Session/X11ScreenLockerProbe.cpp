#include "X11ScreenLockerProbe.h"

#include <QCoreApplication>
#include <QSocketNotifier>

#include "XErrorTrap.h"

#include <X11/Xlib.h>
#include <X11/Xproto.h>
#include <X11/extensions/record.h>

#include <poll.h>

#include <xcb/res.h>
#include <xcb/xcb.h>
#include <xcb/xcbext.h>

#include <sys/uio.h>

#include <sys/socket.h>
#include <unistd.h>

#include <vector>

namespace {

template<typename T>
using ProbeReply = std::unique_ptr<T, decltype(&free)>;

template<typename T>
ProbeReply<T> probeReply(T *raw)
{
    return ProbeReply<T>(raw, &free);
}

quint32 internProbeAtom(xcb_connection_t *connection, const QByteArray &name)
{
    const auto answer = probeReply(xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 0, uint16_t(name.size()), name.constData()), nullptr));
    return answer ? answer->atom : 0;
}

// A locker's window may leave a pixel or two free at the edges (xsecurelock's obscurer does).
constexpr int edgeTolerance = 8;

// The Composite extension's overlay window requests (protocol 0.3), which libxcb's own composite
// library would send the same way.
xcb_extension_t compositeExtension{"Composite", 0};
constexpr uint8_t getOverlayWindowRequest = 7;
constexpr uint8_t releaseOverlayWindowRequest = 8;

struct OverlayWindowRequest {
    uint8_t majorOpcode = 0;
    uint8_t minorOpcode = 0;
    uint16_t length = 0;
    uint32_t window = 0;
};

struct OverlayWindowReply {
    uint8_t responseType;
    uint8_t pad0;
    uint16_t sequence;
    uint32_t length;
    uint32_t overlayWindow;
    uint8_t pad1[20];
};

unsigned int sendOverlayWindowRequest(xcb_connection_t *connection, uint8_t request, uint32_t root, bool hasReply)
{
    OverlayWindowRequest body;
    body.window = root;
    // xcb needs two spare vector entries before the request's.
    struct iovec parts[3] {};
    parts[2].iov_base = &body;
    parts[2].iov_len = sizeof body;
    const xcb_protocol_request_t description{1, &compositeExtension, request, uint8_t(hasReply ? 0 : 1)};
    return xcb_send_request(connection, hasReply ? XCB_REQUEST_CHECKED : 0, parts + 2, &description);
}

} // namespace

std::unique_ptr<X11ScreenLockerProbe> X11ScreenLockerProbe::create(const QByteArray &displayName, QObject *parent)
{
    const char *name = displayName.isEmpty() ? nullptr : displayName.constData();
    xcb_connection_t *queries = xcb_connect(name, nullptr);
    xcb_connection_t *events = xcb_connect(name, nullptr);
    std::unique_ptr<X11ScreenLockerProbe> probe(new X11ScreenLockerProbe(queries, events, parent));
    if (xcb_connection_has_error(queries) || xcb_connection_has_error(events) || !probe->setUp())
        return nullptr;
    // Without RECORD no grab is ever the locker's: nothing is typed, and the probe still finds locks.
    if (!probe->startGrabRecord(name))
        qWarning("X11ScreenLockerProbe: the X server's RECORD extension cannot be used; Brimlet cannot tell who "
                 "holds the keyboard and types into no X11 screen locker");
    probe->m_displayName = QString::fromLocal8Bit(name ? QByteArray(name) : qgetenv("DISPLAY"));
    // On a local socket the peer is the server itself.
    struct ucred peer {};
    socklen_t length = sizeof peer;
    if (::getsockopt(xcb_get_file_descriptor(queries), SOL_SOCKET, SO_PEERCRED, &peer, &length) == 0 && peer.pid > 0)
        probe->m_serverPid = peer.pid;
    return probe;
}

X11ScreenLockerProbe::X11ScreenLockerProbe(xcb_connection_t *queries, xcb_connection_t *events, QObject *parent)
    : ScreenLockerProbe(parent), m_queries(queries), m_events(events)
{
}

X11ScreenLockerProbe::~X11ScreenLockerProbe()
{
    delete m_notifier;
    delete m_recordNotifier;
    if (m_recordControl) {
        if (m_recordContext) {
            XRecordDisableContext(m_recordControl, m_recordContext);
            XRecordFreeContext(m_recordControl, m_recordContext);
            XSync(m_recordControl, False);
        }
        XErrorTrap::unwatch(m_recordControl);
        XCloseDisplay(m_recordControl);
    }
    if (m_recordData) {
        XErrorTrap::unwatch(m_recordData);
        XCloseDisplay(m_recordData);
    }
    xcb_disconnect(m_events);
    xcb_disconnect(m_queries);
}

bool X11ScreenLockerProbe::setUp()
{
    const xcb_query_extension_reply_t *resource = xcb_get_extension_data(m_queries, &xcb_res_id);
    if (!resource || !resource->present)
        return false;
    const auto version = probeReply(xcb_res_query_version_reply(m_queries, xcb_res_query_version(m_queries, 1, 2), nullptr));
    // Client ids with process numbers came with version 1.2.
    if (!version || version->server_major < 1 || (version->server_major == 1 && version->server_minor < 2))
        return false;
    const xcb_setup_t *setup = xcb_get_setup(m_queries);
    const xcb_screen_t *screen = xcb_setup_roots_iterator(setup).data;
    if (!screen)
        return false;
    m_root = screen->root;
    m_screenWidth = screen->width_in_pixels;
    m_screenHeight = screen->height_in_pixels;
    m_statusAtom = internProbeAtom(m_queries, QByteArrayLiteral("_SCREENSAVER_STATUS"));
    m_lockAtom = internProbeAtom(m_queries, QByteArrayLiteral("LOCK"));
    m_compositorAtom = internProbeAtom(m_queries, QByteArrayLiteral("_NET_WM_CM_S0"));

    const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_PROPERTY_CHANGE;
    xcb_change_window_attributes(m_events, m_root, XCB_CW_EVENT_MASK, &mask);
    xcb_flush(m_events);
    if (QCoreApplication::instance()) {
        m_notifier = new QSocketNotifier(xcb_get_file_descriptor(m_events), QSocketNotifier::Read);
        connect(m_notifier, &QSocketNotifier::activated, this, &X11ScreenLockerProbe::readEvents);
    }
    return true;
}

void X11ScreenLockerProbe::readEvents()
{
    bool relevant = false;
    while (xcb_generic_event_t *event = xcb_poll_for_event(m_events)) {
        switch (event->response_type & 0x7f) {
        case XCB_MAP_NOTIFY:
        case XCB_UNMAP_NOTIFY:
        case XCB_DESTROY_NOTIFY:
        case XCB_CIRCULATE_NOTIFY:
            relevant = true;
            break;
        case XCB_CONFIGURE_NOTIFY: {
            // Moves and resizes of ordinary windows are many; only a screen-sized one matters.
            const auto *configure = reinterpret_cast<xcb_configure_notify_event_t *>(event);
            relevant = relevant || coversScreen(configure->x, configure->y, configure->width, configure->height);
            break;
        }
        case XCB_PROPERTY_NOTIFY:
            relevant = relevant || reinterpret_cast<xcb_property_notify_event_t *>(event)->atom == m_statusAtom;
            break;
        default:
            break;
        }
        free(event);
    }
    if (xcb_connection_has_error(m_events)) {
        m_notifier->setEnabled(false);
        return;
    }
    if (relevant)
        Q_EMIT screenMayHaveChanged();
}

bool X11ScreenLockerProbe::coversScreen(int x, int y, int width, int height) const
{
    return x <= edgeTolerance && y <= edgeTolerance && x + width >= m_screenWidth - edgeTolerance
        && y + height >= m_screenHeight - edgeTolerance;
}

std::optional<ScreenLocker> X11ScreenLockerProbe::lockerHoldingScreen(bool sessionReportsLocked)
{
    const std::lock_guard lock(m_mutex);
    if (xcb_connection_has_error(m_queries))
        return std::nullopt;
    std::optional<ScreenLocker> locker = coveringWindowLocker();
    // xscreensaver also covers the screen while it only blanks it; its status property tells a
    // lock. The property alone proves nothing: a killed xscreensaver leaves it behind.
    if (locker && locker->name == u"xscreensaver" && !xscreensaverLocked())
        locker.reset();
    if (!locker && sessionReportsLocked)
        locker = compositorLocker();
    if (!locker || !keyboardGrabbedByAnotherClient() || !grabHolderIsLocker(locker->name))
        return std::nullopt;
    return locker;
}

bool X11ScreenLockerProbe::isPromptUp(const ScreenLocker &locker)
{
    if (locker.prompt != ScreenLocker::Prompt::dialogWindow)
        return ScreenLockerProbe::isPromptUp(locker);
    const std::lock_guard lock(m_mutex);
    if (xcb_connection_has_error(m_queries))
        return false;
    if (!locker.dialogInOverlay)
        return hasDialogWindow(m_root, locker.name, 2);
    // Asked only while that locker holds the overlay window: taking it shows nothing new.
    const quint32 overlay = acquireOverlayWindow();
    if (!overlay)
        return false;
    const bool up = hasDialogWindow(overlay, locker.name, 2);
    releaseOverlayWindow();
    return up;
}

quint32 X11ScreenLockerProbe::acquireOverlayWindow()
{
    const xcb_query_extension_reply_t *composite = xcb_get_extension_data(m_queries, &compositeExtension);
    if (!composite || !composite->present)
        return 0;
    const unsigned int sequence = sendOverlayWindowRequest(m_queries, getOverlayWindowRequest, m_root, true);
    xcb_generic_error_t *error = nullptr;
    auto *reply = static_cast<OverlayWindowReply *>(xcb_wait_for_reply(m_queries, sequence, &error));
    free(error);
    const quint32 overlay = reply ? reply->overlayWindow : 0;
    free(reply);
    return overlay;
}

void X11ScreenLockerProbe::releaseOverlayWindow()
{
    sendOverlayWindowRequest(m_queries, releaseOverlayWindowRequest, m_root, false);
    xcb_flush(m_queries);
}

std::vector<X11ScreenLockerProbe::ChildWindow> X11ScreenLockerProbe::viewableChildren(quint32 parent)
{
    const auto tree = probeReply(xcb_query_tree_reply(m_queries, xcb_query_tree(m_queries, parent), nullptr));
    if (!tree)
        return {};
    const xcb_window_t *children = xcb_query_tree_children(tree.get());
    const int count = xcb_query_tree_children_length(tree.get());
    // Every question at once, then the answers: one round trip for the whole stack.
    std::vector<xcb_get_window_attributes_cookie_t> attributes(static_cast<size_t>(count));
    std::vector<xcb_get_geometry_cookie_t> geometries(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        attributes[size_t(i)] = xcb_get_window_attributes(m_queries, children[i]);
        geometries[size_t(i)] = xcb_get_geometry(m_queries, children[i]);
    }
    std::vector<ChildWindow> viewable;
    // The answers are all read, so that none is left queued.
    for (int i = 0; i < count; ++i) {
        const auto attribute = probeReply(xcb_get_window_attributes_reply(m_queries, attributes[size_t(i)], nullptr));
        const auto geometry = probeReply(xcb_get_geometry_reply(m_queries, geometries[size_t(i)], nullptr));
        if (!attribute || !geometry || attribute->map_state != XCB_MAP_STATE_VIEWABLE)
            continue;
        viewable.push_back({children[i], attribute->_class == XCB_WINDOW_CLASS_INPUT_OUTPUT,
                            coversScreen(geometry->x, geometry->y, geometry->width, geometry->height)});
    }
    return viewable;
}

bool X11ScreenLockerProbe::hasDialogWindow(quint32 parent, const QString &lockerName, int depth)
{
    // Only a drawn window is a prompt: an input-only one of the locker's would start the typing
    // before anything asks for it.
    std::vector<ChildWindow> drawn = viewableChildren(parent);
    std::erase_if(drawn, [](const ChildWindow &child) { return !child.drawn; });
    for (const ChildWindow &child : drawn) {
        if (child.coversScreen)
            continue;
        const qint64 pid = clientPid(child.window);
        std::optional<ScreenLocker> owner = ScreenLockers::ofProcess(pid);
        // A set-user-ID dialog (xscreensaver-auth) cannot be inspected: it counts as the child
        // of the believed locker that started it. The keyboard grab, not this window, keeps keys
        // from other programs; a false dialog only makes the typing come too early.
        if (!owner) {
            const std::optional<ScreenLocker> named = ScreenLockers::byProcessName(ScreenLockers::processName(pid));
            const std::optional<ScreenLocker> parent = ScreenLockers::ofProcess(ScreenLockers::parentPid(pid));
            if (named && parent && named->name == parent->name)
                owner = parent;
        }
        if (owner && owner->name == lockerName)
            return true;
    }
    if (depth <= 1)
        return false;
    for (const ChildWindow &child : drawn)
        if (hasDialogWindow(child.window, lockerName, depth - 1))
            return true;
    return false;
}

bool X11ScreenLockerProbe::xscreensaverLocked()
{
    if (!m_statusAtom || !m_lockAtom)
        return false;
    const auto property = probeReply(xcb_get_property_reply(
        m_queries, xcb_get_property(m_queries, 0, m_root, m_statusAtom, XCB_ATOM_ANY, 0, 1), nullptr));
    if (!property || property->format != 32 || xcb_get_property_value_length(property.get()) < 4)
        return false;
    const auto state = *static_cast<const uint32_t *>(xcb_get_property_value(property.get()));
    return state == m_lockAtom;
}

std::optional<ScreenLocker> X11ScreenLockerProbe::coveringWindowLocker()
{
    // Input-only windows count here: another program's above a locker may take its input, so the
    // locker below is not believed.
    const std::vector<ChildWindow> viewable = viewableChildren(m_root);
    std::vector<xcb_window_t> covering;
    for (const ChildWindow &child : viewable)
        if (child.coversScreen)
            covering.push_back(child.window);
    // The stack runs from the bottom up. Brimlet's own windows (the notch, kept above others) are
    // passed over. A locker that leaves the screen visible keeps only a small window on top.
    for (auto child = viewable.rbegin(); child != viewable.rend(); ++child) {
        const qint64 pid = clientPid(child->window);
        if (pid == ::getpid())
            continue;
        std::optional<ScreenLocker> locker = ScreenLockers::ofProcess(pid);
        if (locker && locker->leavesScreenVisible)
            return locker;
        break;
    }
    // The first other covering window decides, so a full-screen program above a locker is never
    // taken for it.
    for (auto window = covering.rbegin(); window != covering.rend(); ++window) {
        const qint64 pid = clientPid(*window);
        if (pid == ::getpid())
            continue;
        std::optional<ScreenLocker> locker = ScreenLockers::ofProcess(pid);
        if (locker && (locker->isCompositor || locker->leavesScreenVisible))
            return std::nullopt;
        return locker;
    }
    return std::nullopt;
}

std::optional<ScreenLocker> X11ScreenLockerProbe::compositorLocker()
{
    if (!m_compositorAtom)
        return std::nullopt;
    const auto owner = probeReply(xcb_get_selection_owner_reply(
        m_queries, xcb_get_selection_owner(m_queries, m_compositorAtom), nullptr));
    if (!owner || owner->owner == XCB_NONE)
        return std::nullopt;
    std::optional<ScreenLocker> locker = ScreenLockers::ofProcess(clientPid(owner->owner));
    if (!locker || !locker->isCompositor)
        return std::nullopt;
    return locker;
}

qint64 X11ScreenLockerProbe::clientPid(quint32 window)
{
    xcb_res_client_id_spec_t spec{window, XCB_RES_CLIENT_ID_MASK_LOCAL_CLIENT_PID};
    const auto ids = probeReply(xcb_res_query_client_ids_reply(m_queries, xcb_res_query_client_ids(m_queries, 1, &spec),
                                                          nullptr));
    if (!ids)
        return 0;
    for (auto it = xcb_res_query_client_ids_ids_iterator(ids.get()); it.rem; xcb_res_client_id_value_next(&it)) {
        if (!(it.data->spec.mask & XCB_RES_CLIENT_ID_MASK_LOCAL_CLIENT_PID) || it.data->length < 4)
            continue;
        const qint64 pid = *xcb_res_client_id_value_value(it.data);
        return pid;
    }
    return 0;
}

bool X11ScreenLockerProbe::startGrabRecord(const char *displayName)
{
    const std::lock_guard lock(m_grabMutex);
    m_recordControl = XOpenDisplay(displayName);
    m_recordData = XOpenDisplay(displayName);
    if (!m_recordControl || !m_recordData)
        return false;
    XErrorTrap::watch(m_recordControl);
    XErrorTrap::watch(m_recordData);
    int major = 0;
    int minor = 0;
    if (!XRecordQueryVersion(m_recordControl, &major, &minor))
        return false;
    // Every client's keyboard grabs (their replies say whether they were granted), ungrabs and ends.
    XRecordRange *range = XRecordAllocRange();
    if (!range)
        return false;
    range->core_requests.first = X_GrabKeyboard;
    range->core_requests.last = X_UngrabKeyboard;
    range->core_replies.first = X_GrabKeyboard;
    range->core_replies.last = X_GrabKeyboard;
    range->client_died = True;
    XRecordClientSpec clients = XRecordAllClients;
    m_recordContext = XRecordCreateContext(m_recordControl, 0, &clients, 1, &range, 1);
    XFree(range);
    XSync(m_recordControl, False);
    if (!m_recordContext || XErrorTrap::takeErrors(m_recordControl) != 0)
        return false;
    const auto intercept = [](XPointer closure, XRecordInterceptData *data) { onRecorded(closure, data); };
    if (!XRecordEnableContextAsync(m_recordData, m_recordContext, intercept, reinterpret_cast<XPointer>(this)))
        return false;
    XFlush(m_recordData);
    // Recording runs once the server says so; grabs from then on are all seen.
    const int fd = ConnectionNumber(m_recordData);
    for (int waited = 0; !m_recordStarted && !m_recordEnded && waited < 100; ++waited) {
        pollfd readable{fd, POLLIN, 0};
        ::poll(&readable, 1, 50);
        XRecordProcessReplies(m_recordData);
    }
    if (!m_recordStarted)
        return false;
    if (QCoreApplication::instance()) {
        m_recordNotifier = new QSocketNotifier(fd, QSocketNotifier::Read);
        connect(m_recordNotifier, &QSocketNotifier::activated, this, [this] {
            const std::lock_guard lock(m_grabMutex);
            readGrabRecord();
        });
    }
    return true;
}

void X11ScreenLockerProbe::readGrabRecord()
{
    if (m_recordData && !m_recordEnded)
        XRecordProcessReplies(m_recordData);
}

void X11ScreenLockerProbe::onRecorded(char *closure, void *data)
{
    auto *self = reinterpret_cast<X11ScreenLockerProbe *>(closure);
    auto *intercepted = static_cast<XRecordInterceptData *>(data);
    self->noteRecorded(intercepted->category, quint32(intercepted->id_base), intercepted->data, intercepted->data_len);
    XRecordFreeData(intercepted);
}

void X11ScreenLockerProbe::noteRecorded(int category, quint32 client, const unsigned char *bytes, unsigned long words)
{
    switch (category) {
    case XRecordStartOfData:
        m_recordStarted = true;
        break;
    case XRecordEndOfData:
        // The context was ended (any client may end it): from now on no grab is known.
        m_recordEnded = true;
        m_grabClient = 0;
        break;
    case XRecordFromServer:
        // A reply to GrabKeyboard: its second byte is the status.
        if (words >= 1 && bytes && bytes[0] == X_Reply && bytes[1] == GrabSuccess)
            m_grabClient = client;
        break;
    case XRecordFromClient:
        if (words >= 1 && bytes && bytes[0] == X_UngrabKeyboard && client == m_grabClient)
            m_grabClient = 0;
        break;
    case XRecordClientDied:
        if (client == m_grabClient)
            m_grabClient = 0;
        break;
    default:
        break;
    }
}

bool X11ScreenLockerProbe::grabHolderIsLocker(const QString &lockerName)
{
    quint32 holder = 0;
    {
        const std::lock_guard lock(m_grabMutex);
        // What the server recorded before it answered the grab question has been sent by now.
        readGrabRecord();
        if (!m_recordStarted || m_recordEnded)
            return false;
        holder = m_grabClient;
    }
    if (!holder)
        return false;
    xcb_res_client_id_spec_t spec{holder, XCB_RES_CLIENT_ID_MASK_LOCAL_CLIENT_PID};
    const auto ids = probeReply(
        xcb_res_query_client_ids_reply(m_queries, xcb_res_query_client_ids(m_queries, 1, &spec), nullptr));
    qint64 pid = 0;
    if (ids)
        for (auto it = xcb_res_query_client_ids_ids_iterator(ids.get()); it.rem && !pid; xcb_res_client_id_value_next(&it))
            if ((it.data->spec.mask & XCB_RES_CLIENT_ID_MASK_LOCAL_CLIENT_PID) && it.data->length >= 4)
                pid = *xcb_res_client_id_value_value(it.data);
    std::optional<ScreenLocker> owner = ScreenLockers::ofProcess(pid);
    // A set-user-ID helper of the locker (xscreensaver-auth) cannot be inspected: it counts as the
    // child of the believed locker that started it.
    if (!owner) {
        const std::optional<ScreenLocker> named = ScreenLockers::byProcessName(ScreenLockers::processName(pid));
        const std::optional<ScreenLocker> parent = ScreenLockers::ofProcess(ScreenLockers::parentPid(pid));
        if (named && parent && named->name == parent->name)
            owner = parent;
    }
    return owner && owner->name == lockerName;
}

bool X11ScreenLockerProbe::keyboardGrabbedByAnotherClient()
{
    const auto grab = probeReply(xcb_grab_keyboard_reply(
        m_queries,
        xcb_grab_keyboard(m_queries, 0, m_root, XCB_CURRENT_TIME, XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC),
        nullptr));
    if (!grab)
        return false;
    if (grab->status == XCB_GRAB_STATUS_SUCCESS) {
        // Nobody else held it: give it back at once.
        xcb_ungrab_keyboard(m_queries, XCB_CURRENT_TIME);
        xcb_flush(m_queries);
        return false;
    }
    return grab->status == XCB_GRAB_STATUS_ALREADY_GRABBED || grab->status == XCB_GRAB_STATUS_FROZEN;
}
