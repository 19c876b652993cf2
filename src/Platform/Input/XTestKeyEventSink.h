#pragma once

#include "KeyEventSink.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <atomic>
#include <functional>
#include <mutex>
#include <optional>

typedef struct _XDisplay Display;

// Key events through the XTest extension on a display connection of its own. Unicode characters
// are typed by mapping their keysyms onto spare key codes for the length of one text; the
// mappings are removed by endTyping() and on destruction. While typing, the first keyboard
// layout group is locked and modifiers are released; endTyping() gives both back. X errors make
// the request that caused them fail instead of ending the process. Not on a Wayland session.
class XTestKeyEventSink final : public KeyEventSink {
public:
    // settle: waits after the last event before mappings are removed, so that clients have read
    // them; the production wait blocks the typing thread.
    explicit XTestKeyEventSink(QByteArray displayName = {}, std::function<void()> settle = {});
    // The production settle: a quarter of a second, as long as plain Xlib clients were seen to take.
    static void waitForClientsToReadMappings();
    ~XTestKeyEventSink() override;
    XTestKeyEventSink(const XTestKeyEventSink &) = delete;
    XTestKeyEventSink &operator=(const XTestKeyEventSink &) = delete;

    bool mayPostInput() override;
    QString displayName() override;
    bool isKeyboardGrabbedByAnotherClient() override;
    bool postKey(Key key, bool keyDown) override;
    bool postUnicodeText(QStringView text) override;
    void endTyping() override;

private:
    enum class OpenState { untried, open, unavailable };

    // The *Locked functions run with m_mutex held: one thread on the connection at a time.
    bool openLocked();
    bool prepareTypingLocked();
    int keycodeForLocked(unsigned long keysym);
    bool unmapAllLocked();
    void restoreKeyboardLocked();
    // Waits for the server to handle every request sent; false when any of them failed.
    bool syncLocked();

    QByteArray m_displayName;
    std::function<void()> m_settle;
    std::mutex m_mutex;
    std::atomic<OpenState> m_openState = OpenState::untried;
    QString m_openedDisplayName;  // written once, before m_openState leaves untried
    Display *m_display = nullptr;
    QList<int> m_spareKeycodes;
    QList<std::pair<int, unsigned long>> m_mapped;  // spare key code and the keysym put on it
    qsizetype m_nextSpare = 0;
    // The keyboard state before typing: Caps Lock and the like, and the locked layout group.
    std::optional<unsigned> m_savedLockedModifiers;
    std::optional<int> m_savedLockedGroup;
};
