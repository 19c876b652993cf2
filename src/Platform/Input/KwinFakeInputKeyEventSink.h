#pragma once

#include "KeyEventSink.h"
#include "WaylandKeymap.h"

#include <QByteArray>

#include <functional>
#include <mutex>

struct wl_display;
struct org_kde_kwin_fake_input;

// Keys through KWin's fake input protocol (org_kde_kwin_fake_input, version 4 for keys): KWin
// posts them as its own keyboard's, so they reach KDE's lock screen. KWin offers the protocol only
// to a program whose /proc/<pid>/exe is the Exec of a desktop entry listing it
// (X-KDE-Wayland-Interfaces=org_kde_kwin_fake_input, as Brimlet's installed entry does, with the
// installed program's absolute path). Keys are evdev codes that KWin turns into characters through its
// keyboard map, so a character is typed as the key (and Shift or AltGr) that gives it in that map,
// and checkText() refuses one that no key gives the same in every layout of the map.
class KwinFakeInputKeyEventSink final : public KeyEventSink {
public:
    // displayName: WAYLAND_DISPLAY's form, empty for the default. keymap: KWin's keyboard map
    // (WaylandKeymap::read, else KDE's layout settings); asked before each text.
    KwinFakeInputKeyEventSink(QByteArray displayName, std::function<WaylandKeymap()> keymap);
    ~KwinFakeInputKeyEventSink() override;
    KwinFakeInputKeyEventSink(const KwinFakeInputKeyEventSink &) = delete;
    KwinFakeInputKeyEventSink &operator=(const KwinFakeInputKeyEventSink &) = delete;

    bool mayPostInput() override;
    QString displayName() override;
    // KWin hands every key to its lock screen while it shows: true while the protocol is bound.
    bool isKeyboardGrabbedByAnotherClient() override;
    bool postKey(Key key, bool keyDown) override;
    bool postUnicodeText(QStringView text) override;
    void endTyping() override;
    TextCheck checkText(QStringView text) override;
    bool typesIntoWayland() const override { return true; }
    QString unavailableReason() const override;

    // KWin's map, else the layouts KDE's settings list (kxkbrc), else xkbcommon's default.
    static WaylandKeymap kwinKeymap(const QByteArray &displayName);

private:
    // The *Locked functions run with m_mutex held.
    bool connectLocked();
    void sendLocked(unsigned evdevCode, bool down);

    QByteArray m_displayName;
    std::function<WaylandKeymap()> m_keymapSource;
    std::mutex m_mutex;
    wl_display *m_display = nullptr;
    org_kde_kwin_fake_input *m_fakeInput = nullptr;
    WaylandKeymap m_keymap;  // the map of the text being typed
};
