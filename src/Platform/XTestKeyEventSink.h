#pragma once

#include "KeyEventSink.h"

#include <QByteArray>
#include <QList>

#include <functional>
#include <optional>

typedef struct _XDisplay Display;

// Key events through the XTest extension on a display connection of its own. Unicode characters
// are typed by mapping their keysyms onto spare key codes for the length of one text; the
// mappings are removed by endTyping() and on destruction.
class XTestKeyEventSink final : public KeyEventSink {
public:
    // settle: waits after the last event before mappings are removed, so that clients have read
    // them; the production wait blocks the typing thread.
    explicit XTestKeyEventSink(QByteArray displayName = {}, std::function<void()> settle = {});
    ~XTestKeyEventSink() override;
    XTestKeyEventSink(const XTestKeyEventSink &) = delete;
    XTestKeyEventSink &operator=(const XTestKeyEventSink &) = delete;

    bool mayPostInput() override;
    bool postKey(Key key, bool keyDown) override;
    bool postUnicodeText(QStringView text) override;
    void endTyping() override;

private:
    bool open();
    void releaseModifiers();
    int keycodeFor(unsigned long keysym);
    void unmapAll();

    QByteArray m_displayName;
    std::function<void()> m_settle;
    Display *m_display = nullptr;
    bool m_triedOpen = false;
    bool m_hasXTest = false;
    QList<int> m_spareKeycodes;
    QList<std::pair<int, unsigned long>> m_mapped;  // spare key code and the keysym put on it
    qsizetype m_nextSpare = 0;
    std::optional<unsigned> m_savedLockedModifiers;  // Caps Lock and the like, before typing
};
