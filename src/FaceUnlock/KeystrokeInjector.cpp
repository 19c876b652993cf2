#include "KeystrokeInjector.h"

#include "KeyEventSink.h"
#include "SecretBuffer.h"

#include <QStringDecoder>

#include <thread>

using namespace std::chrono_literals;

QString KeystrokeErrors::description(KeystrokeError error)
{
    switch (error) {
    case KeystrokeError::accessibilityNotGranted:
        return QStringLiteral("Typing is unavailable: ") + KeyEventSink::x11UnavailableReason();
    case KeystrokeError::eventCreationFailed:
        return QStringLiteral("Couldn't create the key event for a keystroke.");
    case KeystrokeError::sessionNotLocked:
        return QStringLiteral("The screen is no longer locked, so typing stopped.");
    case KeystrokeError::characterOutsideLayout:
        return QStringLiteral("Your password has a character that the current keyboard layout cannot type, so "
                              "Brimlet typed nothing. Add a layout that has it, or unlock by hand.");
    case KeystrokeError::keyboardLayoutUnknown:
        return QStringLiteral("The desktop did not tell Brimlet its keyboard layout, so Brimlet typed nothing "
                              "rather than risk a wrong password.");
    case KeystrokeError::promptNotUp:
        return QStringLiteral("The lock screen's password field did not come up, so Brimlet typed no password. "
                              "It will try again.");
    case KeystrokeError::keyNotConfirmed:
        return QStringLiteral("The desktop was too slow to confirm a typed key, which it may have repeated, so "
                              "Brimlet cleared the password field and sent no Return. It will try again.");
    }
    return {};
}

void KeystrokeInjector::sleepThread(Duration duration)
{
    std::this_thread::sleep_for(duration);
}

QList<QStringView> KeystrokeInjector::chunks(QStringView text, qsizetype units)
{
    QList<QStringView> result;
    qsizetype start = 0;
    units = std::max<qsizetype>(units, 1);
    while (start < text.size()) {
        qsizetype end = std::min(start + units, text.size());
        if (end < text.size() && text[end - 1].isHighSurrogate())
            end += end - 1 > start ? -1 : 1;
        result << text.mid(start, end - start);
        start = end;
    }
    return result;
}

namespace {

// The UTF-16 copy of the password is zeroed on every way out.
struct CleansedText {
    QString text;
    ~CleansedText() { SecretBuffer::cleanse(text); }
};

std::optional<KeystrokeError> pressAndRelease(KeyEventSink &sink, KeyEventSink::Key key, Duration hold,
                                              const KeystrokeInjector::Sleeper &sleep)
{
    if (!sink.postKeyStroke(key, hold, sleep))
        return KeystrokeError::eventCreationFailed;
    return std::nullopt;
}

// Waits until the prompt is up while the locker holds the keyboard, both at the same moment. Either
// may be missing for a moment meanwhile (a locker hands its grab to the dialog's process). A locker
// may ignore keys for a while after it locked (xscreensaver does for seconds): the waking key is
// sent again at each wakeRepeat, only while the locker holds the keyboard.
std::optional<KeystrokeError> waitForPrompt(const std::function<bool()> &mayType, const std::function<bool()> &isPromptUp,
                                            const std::function<std::optional<KeystrokeError>()> &wake,
                                            const KeystrokeInjector::Sleeper &sleep)
{
    Duration sinceWake{};
    for (Duration waited{};; waited += KeystrokeInjector::promptStep, sinceWake += KeystrokeInjector::promptStep) {
        if (isPromptUp() && mayType())
            return std::nullopt;
        if (waited >= KeystrokeInjector::promptLimit)
            break;
        if (wake && sinceWake >= KeystrokeInjector::wakeRepeat && mayType()) {
            if (const auto error = wake())
                return error;
            sinceWake = {};
        }
        sleep(KeystrokeInjector::promptStep);
    }
    return mayType() ? KeystrokeError::promptNotUp : KeystrokeError::sessionNotLocked;
}

std::optional<KeystrokeError> typeText(QStringView text, KeyEventSink &sink,
                                       const std::function<bool()> &isLockScreenInFront,
                                       const KeystrokeInjector::Sleeper &sleep, const ScreenLocker &locker,
                                       const std::function<bool()> &isPromptUp)
{
    // Keys reach the lock screen only while it holds the keyboard; without that grab they would
    // go to whatever ordinary window has the focus.
    const auto mayType = [&] { return isLockScreenInFront() && sink.isKeyboardGrabbedByAnotherClient(); };
    if (!mayType())
        return KeystrokeError::sessionNotLocked;
    switch (sink.checkText(text)) {
    case KeyEventSink::TextCheck::typable:
        break;
    case KeyEventSink::TextCheck::outsideLayout:
        return KeystrokeError::characterOutsideLayout;
    case KeyEventSink::TextCheck::layoutUnknown:
        return KeystrokeError::keyboardLayoutUnknown;
    }
    const std::function<bool()> promptUp = isPromptUp ? isPromptUp : [] { return true; };
    // The locker drops the waking key: it only brings up the password field.
    const std::function<std::optional<KeystrokeError>()> wake = [&] {
        return pressAndRelease(sink, KeyEventSink::Key::deleteBackward, 12ms, sleep);
    };
    if (locker.prompt == ScreenLocker::Prompt::afterWakeKey) {
        if (const auto error = wake())
            return error;
    } else if (!promptUp()) {
        if (locker.needsWakeKey) {
            if (const auto error = wake())
                return error;
        }
        if (const auto error = waitForPrompt(mayType, promptUp, locker.needsWakeKey ? wake : nullptr, sleep))
            return error;
    }
    for (int i = 0; i < KeystrokeInjector::clearingDeletes; ++i) {
        if (const auto error = pressAndRelease(sink, KeyEventSink::Key::deleteBackward, 12ms, sleep))
            return error;
        sleep(12ms);
    }
    sleep(30ms);
    // On Wayland nothing holds the keyboard for the lock screen: the desktop's lock signal is
    // asked again before every character.
    const qsizetype units = sink.typesIntoWayland() ? 1 : KeystrokeInjector::chunkUnits;
    for (const QStringView chunk : KeystrokeInjector::chunks(text, units)) {
        if (!mayType())
            return KeystrokeError::sessionNotLocked;
        if (!sink.postUnicodeText(chunk)) {
            if (!sink.keyMayHaveRepeated())
                return KeystrokeError::eventCreationFailed;
            // The field may hold what was typed and repeats of a late key. Each Delete only while
            // the lock screen still holds the keyboard: else it would erase text in another window.
            for (int left = sink.clearingDeletes(); left > 0; --left) {
                if (!mayType())
                    return KeystrokeError::sessionNotLocked;
                if (pressAndRelease(sink, KeyEventSink::Key::deleteBackward, 12ms, sleep))
                    break;
            }
            return KeystrokeError::keyNotConfirmed;
        }
        sleep(20ms);
    }
    sleep(80ms);
    if (!mayType())
        return KeystrokeError::sessionNotLocked;
    return pressAndRelease(sink, KeyEventSink::Key::returnKey, 35ms, sleep);
}

} // namespace

std::optional<KeystrokeError> KeystrokeInjector::typeAndReturn(const SecretBuffer &utf8Password, KeyEventSink &sink,
                                                               const std::function<bool()> &isLockScreenInFront,
                                                               const Sleeper &sleep, const ScreenLocker &locker,
                                                               const std::function<bool()> &isPromptUp,
                                                               const std::function<void()> &awaitOutcome)
{
    if (!sink.mayPostInput())
        return KeystrokeError::accessibilityNotGranted;
    CleansedText decoded;
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    decoded.text = decoder.decode(QByteArrayView(utf8Password.data(), qsizetype(utf8Password.size())));
    if (decoder.hasError())
        return KeystrokeError::eventCreationFailed;
    const auto error = typeText(decoded.text, sink, isLockScreenInFront, sleep, locker, isPromptUp);
    SecretBuffer::cleanse(decoded.text);
    if (!error && awaitOutcome)
        awaitOutcome();
    sink.endTyping();
    return error;
}
