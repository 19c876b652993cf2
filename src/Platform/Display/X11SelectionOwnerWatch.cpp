#include "X11SelectionOwnerWatch.h"

#include <QGuiApplication>

#include <X11/Xlib.h>
#include <X11/extensions/Xfixes.h>
#include <xcb/xcb.h>

#include <cstring>

X11SelectionOwnerWatch::X11SelectionOwnerWatch(const X11Connection &x, const QByteArray &selection, QObject *parent)
    : QObject(parent)
    , m_x(x)
    , m_name(selection + QByteArray::number(x.screenNumber))
{
}

X11SelectionOwnerWatch::~X11SelectionOwnerWatch()
{
    if (m_filtering && qApp)
        qApp->removeNativeEventFilter(this);
}

bool X11SelectionOwnerWatch::isOwned()
{
    watch();
    const bool owned = ownerNow();
    // A change found by asking is still told: the X server's notice that follows finds nothing
    // changed (an owner gone before its notice was read went unheard for the rest of the run).
    if (m_owned && *m_owned != owned)
        QMetaObject::invokeMethod(this, [this] { Q_EMIT ownedChanged(); }, Qt::QueuedConnection);
    m_owned = owned;
    return owned;
}

bool X11SelectionOwnerWatch::nativeEventFilter(const QByteArray &eventType, void *message, qintptr *)
{
    if (eventType != "xcb_generic_event_t")
        return false;
    const auto *event = static_cast<const xcb_generic_event_t *>(message);
    if (!m_fixesEventBase || (event->response_type & ~0x80) != m_fixesEventBase + XFixesSelectionNotify)
        return false;
    // The selection's atom follows the code, subtype, sequence, window and owner.
    quint32 selection = 0;
    std::memcpy(&selection, reinterpret_cast<const char *>(event) + 12, sizeof selection);
    if (selection != m_selection)
        return false;
    const bool owned = ownerNow();
    if (m_owned != owned) {
        m_owned = owned;
        Q_EMIT ownedChanged();
    }
    return false;
}

bool X11SelectionOwnerWatch::ownerNow() const
{
    if (!m_selection)
        return false;
    X11Reply<xcb_get_selection_owner_reply_t> owner(
        xcb_get_selection_owner_reply(m_x.connection, xcb_get_selection_owner(m_x.connection, m_selection), nullptr));
    return owner && owner->owner != XCB_NONE;
}

// Asks the X server for the selection's changes of owner.
void X11SelectionOwnerWatch::watch()
{
    if (m_watching)
        return;
    m_watching = true;
    m_selection = m_x.atom(m_name.constData());
    if (!m_x.display || !m_x.root || !m_selection)
        return;
    int errorBase = 0;
    if (!XFixesQueryExtension(m_x.display, &m_fixesEventBase, &errorBase)) {
        m_fixesEventBase = 0;
        qCWarning(lcWindowStacking) << "No XFixes extension: a manager that starts or ends later goes unnoticed:"
                                    << m_name;
        return;
    }
    int major = 0, minor = 0;
    XFixesQueryVersion(m_x.display, &major, &minor);
    XFixesSelectSelectionInput(m_x.display, Window(m_x.root), Atom(m_selection),
                               XFixesSetSelectionOwnerNotifyMask | XFixesSelectionWindowDestroyNotifyMask
                                   | XFixesSelectionClientCloseNotifyMask);
    XFlush(m_x.display);
    qApp->installNativeEventFilter(this);
    m_filtering = true;
}
