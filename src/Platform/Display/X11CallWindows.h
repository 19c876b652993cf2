#pragma once

#include "CallWindows.h"

#include <QByteArray>
#include <QList>

#include <functional>

typedef struct _XDisplay Display;

// Top-level windows from the window manager's client list (EWMH _NET_CLIENT_LIST, _NET_WM_NAME,
// _NET_WM_PID) on a display connection of its own, and hang-up keystrokes through XTest that go
// only to one given window once it is the active one. For one worker thread.
class X11CallWindows final : public CallWindows {
public:
    // The wait between the chords of a shortcut, for the application to show what the first asked.
    static constexpr int chordPauseMs = 150;

    // settle: waits a little between activation checks; pause: waits between chords (given the
    // milliseconds); the production waits block the worker.
    explicit X11CallWindows(QByteArray displayName = {}, std::function<void()> settle = {},
                            std::function<void(int ms)> pause = {});
    ~X11CallWindows() override;
    X11CallWindows(const X11CallWindows &) = delete;
    X11CallWindows &operator=(const X11CallWindows &) = delete;

    bool isOpen() const override { return m_display != nullptr; }
    // Window, process and title of every managed window; the application identifier is left empty.
    QList<CallWindow> windows() override;
    quint64 activeWindow() override;
    // Asks the window manager to activate the window, checks that it became active, then sends the
    // shortcut ("ctrl+shift+h", "ctrl+w,return"), pausing between chords and sending the next one
    // only while the window is still the active one. False, with nothing sent, when the window is
    // not listed, never became active or the shortcut has an unknown key; false, with the rest
    // left unsent, when the window lost the focus during a pause.
    bool sendShortcut(quint64 window, const QString &shortcut) override;

private:
    Display *m_display = nullptr;
    std::function<void()> m_settle;
    std::function<void(int)> m_pause;
};
