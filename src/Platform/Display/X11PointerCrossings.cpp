#include "PointerCrossings.h"

#include "X11Connection.h"

#include <QAbstractNativeEventFilter>
#include <QGuiApplication>
#include <QHash>
#include <QLoggingCategory>
#include <QPointer>

#include <xcb/xcb.h>
#include <xcb/xinput.h>

Q_LOGGING_CATEGORY(lcPointerCrossings, "app.fenwold.brimlet.pointer")

namespace {

// Under Xwayland, from the XInput 2 events Qt selects on its windows (the master pointer's): an
// enter whose source is the master pointer itself, into a window mapped since the pointer last
// moved over it, is the X server's own, made where it last saw the pointer (when the pointer left
// for a Wayland window, Xwayland keeps that window from being entered again until it is unmapped).
// The pointer's moves and presses come from a slave device. The master's enter into a window that
// stayed mapped is the window's own shape or size changing under the pointer, which is there.
// Xwayland 22 finds the pointer gone to a Wayland window only when the last slave to move it was
// its relative pointer, so a pointer moved by absolute positions never leaves in its eyes. On a
// plain X server every crossing is the pointer's, and nothing is filtered.
class X11PointerCrossings final : public PointerCrossings, public QAbstractNativeEventFilter {
public:
    X11PointerCrossings(const X11Connection &x, QObject *parent)
        : PointerCrossings(parent)
        , m_x(x)
    {
        if (!m_x.isXwayland())
            return;
        const xcb_query_extension_reply_t *input = xcb_get_extension_data(m_x.connection, &xcb_input_id);
        if (!input || !input->present)
            return;
        m_inputOpcode = input->major_opcode;
        qApp->installNativeEventFilter(this);
    }

    ~X11PointerCrossings() override
    {
        if (m_inputOpcode)
            qApp->removeNativeEventFilter(this);
    }

    void watch(QWindow *window) override
    {
        if (!window || !m_inputOpcode)
            return;
        m_windows.insert(quint32(window->winId()), Crossing{window});
    }

    bool enterIsPointers(QWindow *window) const override
    {
        const Crossing *crossing = find(window);
        return !crossing || !crossing->awaitsPointer;
    }

    bool leavingMayGoUnheard(QWindow *window) const override
    {
        const Crossing *crossing = find(window);
        return crossing && crossing->movedUnheard;
    }

    bool nativeEventFilter(const QByteArray &eventType, void *message, qintptr *) override
    {
        if (eventType != "xcb_generic_event_t")
            return false;
        const auto *event = static_cast<const xcb_generic_event_t *>(message);
        if ((event->response_type & 0x7f) == XCB_MAP_NOTIFY) {
            const auto *mapped = static_cast<const xcb_map_notify_event_t *>(message);
            if (m_windows.contains(mapped->window))
                m_windows[mapped->window].mappedUnseen = true;
            return false;
        }
        if ((event->response_type & 0x7f) != XCB_GE_GENERIC)
            return false;
        const auto *generic = static_cast<const xcb_ge_generic_event_t *>(message);
        if (generic->extension != m_inputOpcode)
            return false;
        switch (generic->event_type) {
        case XCB_INPUT_ENTER:
        case XCB_INPUT_LEAVE: {
            const auto *crossing = static_cast<const xcb_input_enter_event_t *>(message);
            Crossing *state = m_windows.contains(crossing->event) ? &m_windows[crossing->event] : nullptr;
            if (!state)
                return false;
            qCDebug(lcPointerCrossings) << (generic->event_type == XCB_INPUT_LEAVE ? "leave" : "enter") << "at"
                                        << crossing->event_x / 65536.0 << crossing->event_y / 65536.0 << "source"
                                        << crossing->sourceid << "mode" << crossing->mode << "detail" << crossing->detail
                                        << "mapped since the pointer moved here" << state->mappedUnseen;
            if (generic->event_type == XCB_INPUT_LEAVE) {
                state->awaitsPointer = false;
                return false;
            }
            const bool fromMaster = crossing->sourceid == crossing->deviceid;
            state->awaitsPointer = fromMaster && state->mappedUnseen;
            if (state->awaitsPointer)
                qCInfo(lcPointerCrossings) << "Xwayland's own enter at" << crossing->event_x / 65536.0
                                           << crossing->event_y / 65536.0
                                           << "(where it last saw the pointer): the pointer counts as elsewhere until it moves here";
            else if (!fromMaster)
                noteMove(*state, crossing->sourceid);
            return false;
        }
        case XCB_INPUT_BUTTON_PRESS:
        case XCB_INPUT_MOTION: {
            const auto *motion = static_cast<const xcb_input_motion_event_t *>(message);
            Crossing *state = m_windows.contains(motion->event) ? &m_windows[motion->event] : nullptr;
            if (!state || motion->sourceid == motion->deviceid)
                return false;
            noteMove(*state, motion->sourceid);
            if (state->awaitsPointer && state->window) {
                state->awaitsPointer = false;
                // Device pixels, in 16.16 fixed point.
                const qreal scale = state->window->devicePixelRatio();
                const QPointF position(motion->event_x / 65536.0 / scale, motion->event_y / 65536.0 / scale);
                Q_EMIT pointerArrived(state->window, position);
            }
            return false;
        }
        default:
            return false;
        }
    }

private:
    struct Crossing {
        QPointer<QWindow> window;
        // The last enter was the X server's own, and the pointer has not moved here since.
        bool awaitsPointer = false;
        // Mapped, and no move or press of the pointer over it since.
        bool mappedUnseen = true;
        bool movedUnheard = false;
    };

    const Crossing *find(QWindow *window) const
    {
        if (!window || !m_inputOpcode)
            return nullptr;
        const auto found = m_windows.constFind(quint32(window->winId()));
        return found == m_windows.cend() ? nullptr : &*found;
    }

    void noteMove(Crossing &state, quint16 device)
    {
        state.mappedUnseen = false;
        const bool unheard = movesUnheard(device);
        if (unheard && !state.movedUnheard)
            qCInfo(lcPointerCrossings) << "the pointer moves by absolute positions (" << m_devices.value(device)
                                       << "): Xwayland will not tell when it leaves, so hovering opens nothing";
        state.movedUnheard = unheard;
    }

    // Whether moves by this slave device leave Xwayland unaware that the pointer went on to a
    // Wayland window: any slave but its relative pointer, where it has one.
    bool movesUnheard(quint16 device)
    {
        if (!m_devices.contains(device))
            readDevices();
        const QByteArray name = m_devices.value(device);
        return m_hasRelativePointer && !name.startsWith(relativePointer);
    }

    void readDevices()
    {
        X11Reply<xcb_input_xi_query_device_reply_t> reply(xcb_input_xi_query_device_reply(
            m_x.connection, xcb_input_xi_query_device(m_x.connection, XCB_INPUT_DEVICE_ALL), nullptr));
        if (!reply)
            return;
        m_hasRelativePointer = false;
        for (auto it = xcb_input_xi_query_device_infos_iterator(reply.get()); it.rem; xcb_input_xi_device_info_next(&it)) {
            const QByteArray name(xcb_input_xi_device_info_name(it.data), xcb_input_xi_device_info_name_length(it.data));
            m_devices.insert(it.data->deviceid, name);
            m_hasRelativePointer = m_hasRelativePointer || name.startsWith(relativePointer);
        }
        qCInfo(lcWindowStacking) << "Xwayland's input devices:" << m_devices;
    }

    static constexpr const char *relativePointer = "xwayland-relative-pointer";

    X11Connection m_x;
    quint8 m_inputOpcode = 0;
    QHash<quint32, Crossing> m_windows;
    QHash<quint16, QByteArray> m_devices;
    bool m_hasRelativePointer = false;
};

} // namespace

PointerCrossings &PointerCrossings::shared()
{
    return sharedWindowSystemJob<PointerCrossings, X11PointerCrossings>();
}
