#pragma once

#include "KeyboardWatcher.h"

#include <QByteArray>

#include <memory>

class QSocketNotifier;
struct _XDisplay;

// The keys of an X11 display seen through XInput 2 raw key events, selected on the root window:
// the server sends them to every client that asks, whatever window or grab the keys go to (a
// screen locker's too), and without access to the input devices. Only presses of Space, Return and
// Escape leave it; repeats do not.
class XInputKeyboardWatcher final : public KeyboardWatcher {
    Q_OBJECT
public:
    // Null when the display cannot be opened or its server lacks XInput 2.1 (raw events during
    // grabs came with it).
    static std::unique_ptr<XInputKeyboardWatcher> create(const QByteArray &displayName = {});
    ~XInputKeyboardWatcher() override;

    InputAccess access() const override { return InputAccess::granted; }
    bool requestAccess() override { return true; }
    bool start(QString *failure) override;
    void stop() override;
    bool isStarted() const override { return m_started; }

private:
    XInputKeyboardWatcher(_XDisplay *display, int opcode);
    void select(bool keys);
    void drain();

    _XDisplay *m_display;
    int m_opcode;
    unsigned m_space = 0;
    unsigned m_return = 0;
    unsigned m_escape = 0;
    QSocketNotifier *m_notifier = nullptr;
    bool m_started = false;
};
