#include "PointerCrossings.h"

#include "X11Connection.h"
#include "XwaylandCrossing.h"

#include <QAbstractNativeEventFilter>
#include <QGuiApplication>
#include <QHash>
#include <QLoggingCategory>
#include <QPointer>

#include <xcb/xcb.h>
#include <xcb/xinput.h>

Q_LOGGING_CATEGORY(lcPointerCrossings, "app.fenwold.brimlet.pointer")

namespace {

// Under Xwayland, from the XInput 2 events Qt selects on its windows (the master pointer's), as
// XwaylandCrossing judges them. Xwayland 22 finds the pointer gone to a Wayland window only when the
// last slave to move it was its relative pointer, so a pointer moved by absolute positions never
// leaves in its eyes. On a plain X server every crossing is the pointer's, and nothing is filtered.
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
        const quint32 id = quint32(window->winId());
        if (!m_windows.contains(id))
            m_windows.insert(id, Crossing{window, {}});
    }

    bool enterIsPointers(QWindow *window) const override
    {
        const Crossing *crossing = find(window);
        return !crossing || !crossing->state.awaitsPointer();
    }

    bool leavingMayGoUnheard(QWindow *window) const override
    {
        const Crossing *crossing = find(window);
        return crossing && crossing->state.leavingUnheard();
    }

    bool nativeEventFilter(const QByteArray &eventType, void *message, qintptr *) override
    {
        if (eventType != "xcb_generic_event_t")
            return false;
        const auto *event = static_cast<const xcb_generic_event_t *>(message);
        if ((event->response_type & 0x7f) == XCB_MAP_NOTIFY) {
            if (Crossing *crossing = crossingOf(static_cast<const xcb_map_notify_event_t *>(message)->window))
                crossing->state.mapped();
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
            const auto *event = static_cast<const xcb_input_enter_event_t *>(message);
            Crossing *crossing = crossingOf(event->event);
            if (!crossing)
                return false;
            const bool fromMaster = event->sourceid == event->deviceid;
            if (generic->event_type == XCB_INPUT_LEAVE) {
                crossing->state.left();
            } else if (!crossing->state.entered(fromMaster, fromMaster || heardLeaving(*crossing, event->sourceid))) {
                qCInfo(lcPointerCrossings) << "Xwayland's own enter at" << event->event_x / 65536.0
                                           << event->event_y / 65536.0
                                           << "(where it last saw the pointer): the pointer counts as elsewhere until it moves here";
            }
            return false;
        }
        case XCB_INPUT_BUTTON_PRESS:
        case XCB_INPUT_MOTION: {
            const auto *event = static_cast<const xcb_input_motion_event_t *>(message);
            Crossing *crossing = crossingOf(event->event);
            if (!crossing || event->sourceid == event->deviceid)
                return false;
            if (crossing->state.moved(heardLeaving(*crossing, event->sourceid)) && crossing->window) {
                // Device pixels, in 16.16 fixed point.
                const qreal scale = crossing->window->devicePixelRatio();
                const QPointF position(event->event_x / 65536.0 / scale, event->event_y / 65536.0 / scale);
                Q_EMIT pointerArrived(crossing->window, position);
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
        XwaylandCrossing state;
    };

    Crossing *crossingOf(quint32 window)
    {
        const auto found = m_windows.find(window);
        return found == m_windows.end() ? nullptr : &*found;
    }

    const Crossing *find(QWindow *window) const
    {
        if (!window || !m_inputOpcode)
            return nullptr;
        const auto found = m_windows.constFind(quint32(window->winId()));
        return found == m_windows.cend() ? nullptr : &*found;
    }

    // Whether Xwayland reports the leaving of a pointer this slave device moves (said once in the
    // log when it does not).
    bool heardLeaving(const Crossing &crossing, quint16 device)
    {
        const bool heard = !movesUnheard(device);
        if (!heard && !crossing.state.leavingUnheard())
            qCInfo(lcPointerCrossings) << "the pointer moves by absolute positions (" << m_devices.value(device)
                                       << "): Xwayland will not tell when it leaves, so hovering opens nothing";
        return heard;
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
