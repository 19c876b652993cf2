#include "CompositingProbe.h"

#include "X11Connection.h"

#include <QAbstractNativeEventFilter>
#include <QGuiApplication>

#include <X11/Xlib.h>
#include <X11/extensions/Xfixes.h>
#include <xcb/xcb.h>

#include <cstring>

namespace {

// A compositing manager is the owner of _NET_WM_CM_S<screen>, followed through the XFixes
// extension's selection notices from the first question on.
class X11CompositingProbe final : public CompositingProbe, public QAbstractNativeEventFilter {
public:
    X11CompositingProbe(const X11Connection &x, QObject *parent)
        : CompositingProbe(parent)
        , m_x(x)
    {
    }
    ~X11CompositingProbe() override
    {
        if (m_filtering && qApp)
            qApp->removeNativeEventFilter(this);
    }

    bool hasCompositingManager() override
    {
        watchCompositingManager();
        const bool runs = compositingManagerRuns();
        m_compositing = runs;
        return runs;
    }

    bool nativeEventFilter(const QByteArray &eventType, void *message, qintptr *) override
    {
        if (eventType != "xcb_generic_event_t")
            return false;
        const auto *event = static_cast<const xcb_generic_event_t *>(message);
        if (m_fixesEventBase && (event->response_type & ~0x80) == m_fixesEventBase + XFixesSelectionNotify) {
            // The selection's atom follows the code, subtype, sequence, window and owner.
            quint32 selection = 0;
            std::memcpy(&selection, reinterpret_cast<const char *>(event) + 12, sizeof selection);
            if (selection == m_compositorSelection) {
                const bool runs = compositingManagerRuns();
                if (m_compositing != runs) {
                    m_compositing = runs;
                    Q_EMIT compositingManagerChanged();
                }
            }
        }
        return false;
    }

private:
    bool compositingManagerRuns()
    {
        if (!m_compositorSelection)
            m_compositorSelection = m_x.atom(("_NET_WM_CM_S" + QByteArray::number(m_x.screenNumber)).constData());
        if (!m_compositorSelection)
            return false;
        X11Reply<xcb_get_selection_owner_reply_t> owner(xcb_get_selection_owner_reply(
            m_x.connection, xcb_get_selection_owner(m_x.connection, m_compositorSelection), nullptr));
        return owner && owner->owner != XCB_NONE;
    }

    // Asks the X server for the compositing manager's selection's changes of owner.
    void watchCompositingManager()
    {
        if (m_watchingCompositor || !m_x.display || !m_x.root)
            return;
        m_watchingCompositor = true;
        int errorBase = 0;
        if (!XFixesQueryExtension(m_x.display, &m_fixesEventBase, &errorBase)) {
            m_fixesEventBase = 0;
            qCWarning(lcWindowStacking) << "No XFixes extension: a compositing manager that starts or ends later goes unnoticed";
            return;
        }
        int major = 0, minor = 0;
        XFixesQueryVersion(m_x.display, &major, &minor);
        m_compositorSelection = m_x.atom(("_NET_WM_CM_S" + QByteArray::number(m_x.screenNumber)).constData());
        // A compositing manager takes the selection as it starts and loses it as it ends (its window
        // goes, or its connection closes).
        XFixesSelectSelectionInput(m_x.display, Window(m_x.root), Atom(m_compositorSelection),
                                   XFixesSetSelectionOwnerNotifyMask | XFixesSelectionWindowDestroyNotifyMask
                                       | XFixesSelectionClientCloseNotifyMask);
        XFlush(m_x.display);
        if (!m_filtering) {
            qApp->installNativeEventFilter(this);
            m_filtering = true;
        }
    }

    X11Connection m_x;
    bool m_watchingCompositor = false;
    bool m_filtering = false;
    // XFixes' first event code; 0 without the extension.
    int m_fixesEventBase = 0;
    quint32 m_compositorSelection = 0;
    std::optional<bool> m_compositing;
};

} // namespace

CompositingProbe &CompositingProbe::shared()
{
    return sharedWindowSystemJob<CompositingProbe, X11CompositingProbe>();
}
