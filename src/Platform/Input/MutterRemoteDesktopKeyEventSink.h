#pragma once

#include "KeyEventSink.h"

#include <QByteArray>
#include <QDBusConnection>
#include <QString>
#include <QStringList>

#include <functional>
#include <mutex>
#include <optional>

// Keys through GNOME's remote desktop service (org.gnome.Mutter.RemoteDesktop on the session
// bus): the compositor itself posts them, so they reach GNOME Shell's lock screen. One remote
// desktop session per typed text, stopped at once by endTyping(): GNOME shows a remote-control icon
// while one runs. Each key's press and release leave together, replies awaited after both: GNOME
// repeats a held key by itself when its main loop stalls between the two. Characters are sent as
// keysyms, which GNOME types only when its keyboard layout has them (others are dropped without an
// error), so checkText() compares the text with the layout first. The service counts only while
// its owner is a gnome-shell process of this user.
// Each key is confirmed by the replies to its press and release: when they come back later than
// GNOME's key repeat delay (its keyboard settings, read afresh for each typing), the shell may have
// stalled between the two and repeated the key. Such a text key fails the typing, so that no Return
// follows, and tells how many BackSpaces clear the field (clearingDeletes()); a late Return is
// reported through keyMayHaveRepeated().
// Not Escape: that ends the lock screen's password check, and keys typed while its dialog goes
// away are dropped with it (a later typing's Return would be checked by nobody).
class MutterRemoteDesktopKeyEventSink final : public KeyEventSink {
public:
    // shellProcessNames: the process names the service's owner may have (GNOME Shell's by default),
    // running the installed program; isShellProcess, when given, judges the owner instead (a test's
    // own stand-in of the service).
    explicit MutterRemoteDesktopKeyEventSink(QDBusConnection sessionBus,
                                             QStringList shellProcessNames = {QStringLiteral("gnome-shell")},
                                             std::function<bool(qint64 pid)> isShellProcess = {},
                                             Clock &clock = SystemClock::shared());
    ~MutterRemoteDesktopKeyEventSink() override;

    bool mayPostInput() override;
    // WAYLAND_DISPLAY.
    QString displayName() override;
    // GNOME's lock screen takes every key the compositor posts while it shows: true while the
    // service's owner is GNOME Shell.
    bool isKeyboardGrabbedByAnotherClient() override;
    bool postKey(Key key, bool keyDown) override;
    bool postKeyStroke(Key key, Duration hold, const std::function<void(Duration)> &sleep) override;
    bool postUnicodeText(QStringView text) override;
    void endTyping() override;
    TextCheck checkText(QStringView text) override;
    bool typesIntoWayland() const override { return true; }
    QString unavailableReason() const override;
    bool keyMayHaveRepeated() const override;
    int clearingDeletes() const override;
    // The longest a key's press and release may take to be confirmed: a little under GNOME's key
    // repeat delay; none when key repeat is off.
    static std::optional<Duration> confirmationLimit();
    // The time between two repeats of a held key (GNOME's keyboard settings).
    static Duration repeatInterval();
    // The most BackSpaces a late key asks for: a shell stalled this long has bigger trouble.
    static constexpr int maxClearingDeletes = 2000;

    static inline const QString service = QStringLiteral("org.gnome.Mutter.RemoteDesktop");
    static inline const QString path = QStringLiteral("/org/gnome/Mutter/RemoteDesktop");
    static inline const QString sessionInterface = QStringLiteral("org.gnome.Mutter.RemoteDesktop.Session");

private:
    // The unique bus name of the service's owner when it is this user's gnome-shell; empty otherwise.
    QString shellOwner() const;
    // The *Locked functions run with m_mutex held.
    bool ensureSessionLocked();
    // *late: the stroke was confirmed later than the limit; *took: how long that took.
    bool strokeLocked(unsigned keysym, bool *late = nullptr, Duration *took = nullptr);
    void stopSessionLocked();

    QDBusConnection m_bus;
    QStringList m_shellProcessNames;
    std::function<bool(qint64 pid)> m_isShellProcess;
    Clock &m_clock;
    // GNOME's keyboard settings as the typing under way began.
    std::optional<Duration> m_confirmationLimit;
    Duration m_repeatInterval{1};
    // Text keys sent in this session: what the field may hold.
    qint64 m_textKeysSent = 0;
    std::mutex m_mutex;
    bool m_keyMayHaveRepeated = false;
    int m_clearingDeletes = 0;
    QString m_owner;        // the unique name the session was made on
    QString m_sessionPath;  // empty while no session runs
};
