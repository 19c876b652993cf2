#include "MutterRemoteDesktopKeyEventSink.h"

#include "DesktopProcess.h"
#include "GnomeInputSources.h"
#include "WaylandKeymap.h"

#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusPendingCall>
#include <QDBusPendingReply>
#include <QDBusReply>

#include <xkbcommon/xkbcommon-keysyms.h>
#include <xkbcommon/xkbcommon.h>

using namespace std::chrono_literals;

namespace {

constexpr int callTimeoutMs = 3000;
// A seat with a keyboard sends its map at once.
constexpr std::chrono::milliseconds keymapWait = 300ms;

unsigned keysymFor(KeyEventSink::Key key)
{
    return key == KeyEventSink::Key::deleteBackward ? XKB_KEY_BackSpace : XKB_KEY_Return;
}

} // namespace

MutterRemoteDesktopKeyEventSink::MutterRemoteDesktopKeyEventSink(QDBusConnection sessionBus,
                                                                 QStringList shellProcessNames,
                                                                 std::function<bool(qint64 pid)> isShellProcess)
    : m_bus(std::move(sessionBus)), m_shellProcessNames(std::move(shellProcessNames)),
      m_isShellProcess(std::move(isShellProcess))
{
}

MutterRemoteDesktopKeyEventSink::~MutterRemoteDesktopKeyEventSink()
{
    const std::lock_guard lock(m_mutex);
    stopSessionLocked();
}

QString MutterRemoteDesktopKeyEventSink::shellOwner() const
{
    return DesktopProcess::ownerIfProcess(m_bus, service, m_shellProcessNames, m_isShellProcess);
}

bool MutterRemoteDesktopKeyEventSink::mayPostInput()
{
    return !shellOwner().isEmpty();
}

QString MutterRemoteDesktopKeyEventSink::displayName()
{
    return qEnvironmentVariable("WAYLAND_DISPLAY");
}

bool MutterRemoteDesktopKeyEventSink::isKeyboardGrabbedByAnotherClient()
{
    return mayPostInput();
}

QString MutterRemoteDesktopKeyEventSink::unavailableReason() const
{
    return QStringLiteral("Brimlet types through GNOME's remote desktop service (org.gnome.Mutter.RemoteDesktop), "
                          "and GNOME Shell does not offer it in this session.");
}

bool MutterRemoteDesktopKeyEventSink::ensureSessionLocked()
{
    if (!m_sessionPath.isEmpty())
        return true;
    m_owner = shellOwner();
    if (m_owner.isEmpty())
        return false;
    const QDBusMessage create = QDBusMessage::createMethodCall(m_owner, path, service, QStringLiteral("CreateSession"));
    const QDBusReply<QDBusObjectPath> made = m_bus.call(create, QDBus::Block, callTimeoutMs);
    if (!made.isValid() || made.value().path().isEmpty())
        return false;
    m_sessionPath = made.value().path();
    const QDBusMessage start = QDBusMessage::createMethodCall(m_owner, m_sessionPath, sessionInterface,
                                                             QStringLiteral("Start"));
    if (m_bus.call(start, QDBus::Block, callTimeoutMs).type() != QDBusMessage::ReplyMessage) {
        stopSessionLocked();
        return false;
    }
    return true;
}

void MutterRemoteDesktopKeyEventSink::stopSessionLocked()
{
    if (m_sessionPath.isEmpty())
        return;
    const QDBusMessage stop = QDBusMessage::createMethodCall(m_owner, m_sessionPath, sessionInterface,
                                                            QStringLiteral("Stop"));
    m_bus.call(stop, QDBus::Block, callTimeoutMs);
    m_sessionPath.clear();
}

bool MutterRemoteDesktopKeyEventSink::strokeLocked(unsigned keysym)
{
    if (!ensureSessionLocked())
        return false;
    // Both leave before either reply is awaited.
    QDBusPendingCall calls[2] = {QDBusPendingCall::fromCompletedCall(QDBusMessage()),
                                 QDBusPendingCall::fromCompletedCall(QDBusMessage())};
    for (int i = 0; i < 2; ++i) {
        QDBusMessage message = QDBusMessage::createMethodCall(m_owner, m_sessionPath, sessionInterface,
                                                              QStringLiteral("NotifyKeyboardKeysym"));
        message << keysym << (i == 0);
        calls[i] = m_bus.asyncCall(message, callTimeoutMs);
    }
    bool sent = true;
    for (QDBusPendingCall &call : calls) {
        call.waitForFinished();
        sent = sent && !call.isError();
    }
    return sent;
}

bool MutterRemoteDesktopKeyEventSink::postKey(Key key, bool keyDown)
{
    const std::lock_guard lock(m_mutex);
    if (!ensureSessionLocked())
        return false;
    QDBusMessage message = QDBusMessage::createMethodCall(m_owner, m_sessionPath, sessionInterface,
                                                          QStringLiteral("NotifyKeyboardKeysym"));
    message << keysymFor(key) << keyDown;
    return m_bus.call(message, QDBus::Block, callTimeoutMs).type() == QDBusMessage::ReplyMessage;
}

bool MutterRemoteDesktopKeyEventSink::postKeyStroke(Key key, Duration, const std::function<void(Duration)> &)
{
    const std::lock_guard lock(m_mutex);
    return strokeLocked(keysymFor(key));
}

bool MutterRemoteDesktopKeyEventSink::postUnicodeText(QStringView text)
{
    const std::lock_guard lock(m_mutex);
    for (qsizetype i = 0; i < text.size(); ++i) {
        char32_t codePoint = text[i].unicode();
        if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            codePoint = QChar::surrogateToUcs4(text[i], text[i + 1]);
            ++i;
        }
        const xkb_keysym_t keysym = xkb_utf32_to_keysym(codePoint);
        if (keysym == XKB_KEY_NoSymbol || !strokeLocked(keysym))
            return false;
    }
    return true;
}

void MutterRemoteDesktopKeyEventSink::endTyping()
{
    const std::lock_guard lock(m_mutex);
    stopSessionLocked();
}

KeyEventSink::TextCheck MutterRemoteDesktopKeyEventSink::checkText(QStringView text)
{
    // The compositor's own map where its seat has a keyboard (its remote desktop keyboard does not
    // count), else the layouts GNOME's settings list.
    WaylandKeymap keymap = WaylandKeymap::read(qgetenv("WAYLAND_DISPLAY"), keymapWait);
    if (!keymap.isValid())
        keymap = GnomeInputSources::keymap();
    if (!keymap.isValid())
        return TextCheck::layoutUnknown;
    return keymap.canType(text) ? TextCheck::typable : TextCheck::outsideLayout;
}
