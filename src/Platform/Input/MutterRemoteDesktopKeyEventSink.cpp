#include "MutterRemoteDesktopKeyEventSink.h"

#include "DesktopProcess.h"
#include "GnomeInputSources.h"
#include "WaylandKeymap.h"

#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusPendingCall>
#include <QDBusPendingReply>
#include <QDBusReply>

#include <gio/gio.h>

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
                                                                 std::function<bool(qint64 pid)> isShellProcess,
                                                                 Clock &clock)
    : m_bus(std::move(sessionBus)), m_shellProcessNames(std::move(shellProcessNames)),
      m_isShellProcess(std::move(isShellProcess)), m_clock(clock)
{
}

std::optional<Duration> MutterRemoteDesktopKeyEventSink::confirmationLimit()
{
    // GNOME's defaults: repeat on, after 500 ms.
    bool repeats = true;
    guint delayMs = 500;
    GSettingsSchemaSource *source = g_settings_schema_source_get_default();
    // Without the schema, g_settings_new would end the process.
    if (GSettingsSchema *schema = source ? g_settings_schema_source_lookup(
                                               source, "org.gnome.desktop.peripherals.keyboard", TRUE)
                                         : nullptr) {
        if (g_settings_schema_has_key(schema, "repeat") && g_settings_schema_has_key(schema, "delay")) {
            GSettings *settings = g_settings_new_full(schema, nullptr, nullptr);
            repeats = g_settings_get_boolean(settings, "repeat");
            delayMs = g_settings_get_uint(settings, "delay");
            g_object_unref(settings);
        }
        g_settings_schema_unref(schema);
    }
    if (!repeats)
        return std::nullopt;
    // The replies come after the shell handled both: the time between them is at most this long.
    return std::chrono::milliseconds(std::max<guint>(delayMs, 50)) * 4 / 5;
}

Duration MutterRemoteDesktopKeyEventSink::repeatInterval()
{
    guint intervalMs = 30;
    GSettingsSchemaSource *source = g_settings_schema_source_get_default();
    if (GSettingsSchema *schema = source ? g_settings_schema_source_lookup(
                                               source, "org.gnome.desktop.peripherals.keyboard", TRUE)
                                         : nullptr) {
        if (g_settings_schema_has_key(schema, "repeat-interval")) {
            GSettings *settings = g_settings_new_full(schema, nullptr, nullptr);
            intervalMs = g_settings_get_uint(settings, "repeat-interval");
            g_object_unref(settings);
        }
        g_settings_schema_unref(schema);
    }
    return std::chrono::milliseconds(std::max<guint>(intervalMs, 1));
}

bool MutterRemoteDesktopKeyEventSink::keyMayHaveRepeated() const
{
    const std::lock_guard lock(const_cast<std::mutex &>(m_mutex));
    return m_keyMayHaveRepeated;
}

int MutterRemoteDesktopKeyEventSink::clearingDeletes() const
{
    const std::lock_guard lock(const_cast<std::mutex &>(m_mutex));
    return m_clearingDeletes;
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
    m_keyMayHaveRepeated = false;
    m_clearingDeletes = 0;
    m_textKeysSent = 0;
    // The user may have changed the repeat since the last typing: a shorter delay than the one
    // read before would let a repeated key pass as confirmed.
    m_confirmationLimit = confirmationLimit();
    m_repeatInterval = repeatInterval();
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

bool MutterRemoteDesktopKeyEventSink::strokeLocked(unsigned keysym, bool *late, Duration *took)
{
    if (!ensureSessionLocked())
        return false;
    const Instant sentAt = m_clock.now();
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
    const Duration elapsed = m_clock.now() - sentAt;
    if (late)
        *late = m_confirmationLimit && elapsed > *m_confirmationLimit;
    if (took)
        *took = elapsed;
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
    // A repeated BackSpace clears no more than the field: only a late Return counts.
    bool late = false;
    const bool sent = strokeLocked(keysymFor(key), &late);
    if (key == Key::returnKey && late)
        m_keyMayHaveRepeated = true;
    return sent;
}

bool MutterRemoteDesktopKeyEventSink::postUnicodeText(QStringView text)
{
    const std::lock_guard lock(m_mutex);
    // A new session starts the count of what the field holds: before the first key is counted.
    if (!ensureSessionLocked())
        return false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        char32_t codePoint = text[i].unicode();
        if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            codePoint = QChar::surrogateToUcs4(text[i], text[i + 1]);
            ++i;
        }
        const xkb_keysym_t keysym = xkb_utf32_to_keysym(codePoint);
        bool late = false;
        Duration took{};
        if (keysym == XKB_KEY_NoSymbol)
            return false;
        ++m_textKeysSent;
        if (!strokeLocked(keysym, &late, &took))
            return false;
        if (late) {
            m_keyMayHaveRepeated = true;
            // The field may hold another text now: what was typed, and the key once more for each
            // repeat interval of the stall.
            m_clearingDeletes = int(std::min<qint64>(m_textKeysSent + took / m_repeatInterval + 1, maxClearingDeletes));
            return false;
        }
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
