#include "FakeKeyEventSink.h"
#include "KeystrokeInjector.h"
#include "SecretBuffer.h"

#include <gtest/gtest.h>

using namespace std::chrono_literals;
using namespace Qt::StringLiterals;

namespace {

SecretBuffer utf8(const QString &text)
{
    const QByteArray bytes = text.toUtf8();
    return SecretBuffer(bytes.constData(), std::size_t(bytes.size()));
}

struct Typing {
    FakeKeyEventSink sink;
    Duration slept{};
    bool locked = true;
    int lockChecks = 0;
    ScreenLocker locker;
    // None: the prompt is up at once.
    std::function<bool()> promptUp;
    // None: no wait after Return.
    std::function<void()> awaitOutcome;

    std::optional<KeystrokeError> type(const SecretBuffer &password)
    {
        return KeystrokeInjector::typeAndReturn(
            password, sink,
            [this] {
                ++lockChecks;
                return locked;
            },
            [this](Duration d) { slept += d; }, locker, promptUp, awaitOutcome);
    }
};

QString repeated(const QString &unit, int count)
{
    QString text;
    for (int i = 0; i < count; ++i)
        text += unit;
    return text;
}

} // namespace

TEST(KeystrokeInjector, chunksKeepSurrogatePairsWhole)
{
    const QString smile = QString::fromUtf8("😀");  // two UTF-16 units
    struct Row {
        const char *tag;
        QString text;
        QList<int> chunkSizes;
    } rows[] = {
        {"empty", QString(), {}},
        {"exactly 20 units", repeated(u"a"_s, 20), {20}},
        {"21 units", repeated(u"a"_s, 21), {20, 1}},
        {"pair straddles the 20th unit", repeated(u"a"_s, 19) + smile + u"b"_s, {19, 3}},
        {"pair ends at the 20th unit", repeated(u"a"_s, 18) + smile, {20}},
        {"only pairs", repeated(smile, 11), {20, 2}},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.tag);
        const QList<QStringView> chunks = KeystrokeInjector::chunks(row.text);
        QList<int> sizes;
        QString joined;
        for (const QStringView chunk : chunks) {
            sizes << int(chunk.size());
            joined += chunk;
            EXPECT_FALSE(chunk.back().isHighSurrogate());
        }
        EXPECT_EQ(sizes, row.chunkSizes);
        EXPECT_EQ(joined, row.text);
    }
}

TEST(KeystrokeInjector, clearsTheFieldTypesTheTextAndPressesReturn)
{
    Typing typing;
    const QString password = QString::fromUtf8("Straße-пароль-密码-😀-and-more-than-twenty!");
    ASSERT_FALSE(typing.type(utf8(password)));

    const QStringList &events = typing.sink.events();
    ASSERT_GE(events.size(), 52);
    for (int i = 0; i < 25; ++i) {
        EXPECT_EQ(events[2 * i], QString::fromUtf8("delete↓"));
        EXPECT_EQ(events[2 * i + 1], QString::fromUtf8("delete↑"));
    }
    EXPECT_EQ(events.mid(events.size() - 2), (QStringList{QString::fromUtf8("return↓"), QString::fromUtf8("return↑")}));
    EXPECT_EQ(typing.sink.typed(), password);
    EXPECT_EQ(typing.sink.textChunks().size(), 3);  // 41 UTF-16 units
    EXPECT_EQ(typing.sink.endCount(), 1);
    // 25 × 24 ms + 30 ms + 3 chunks × 20 ms + 80 ms + 35 ms.
    EXPECT_EQ(typing.slept, 600ms + 30ms + 60ms + 115ms);
}

TEST(KeystrokeInjector, keyMappingsStayUntilTheLockersOutcomeIsKnown)
{
    // A locker looks each key up only when it gets to it: the sink's temporary mappings are undone
    // once the outcome was awaited after Return, and at once when the typing stopped before it.
    struct Row {
        const char *tag;
        bool locked;
        bool awaited;
    } rows[] = {
        {"whole password and Return", true, true},
        {"typing stopped: the lock ended", false, false},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.tag);
        Typing typing;
        typing.locked = row.locked;
        std::optional<int> endsWhileAwaiting;
        std::optional<QStringList> eventsWhileAwaiting;
        typing.awaitOutcome = [&] {
            endsWhileAwaiting = typing.sink.endCount();
            eventsWhileAwaiting = typing.sink.events();
        };
        const auto error = typing.type(utf8(u"Brimlet-Lock-7!"_s));
        EXPECT_EQ(!error, row.awaited);
        EXPECT_EQ(endsWhileAwaiting.has_value(), row.awaited);
        if (row.awaited) {
            EXPECT_EQ(*endsWhileAwaiting, 0) << "the mappings were still there";
            EXPECT_EQ(eventsWhileAwaiting->mid(eventsWhileAwaiting->size() - 2),
                      (QStringList{QString::fromUtf8("return↓"), QString::fromUtf8("return↑")}))
                << "awaited after Return";
        }
        EXPECT_EQ(typing.sink.endCount(), 1);
    }
}

TEST(KeystrokeInjector, emptyPasswordStillClearsAndPressesReturn)
{
    Typing typing;
    ASSERT_FALSE(typing.type(SecretBuffer()));
    EXPECT_EQ(typing.sink.events().size(), 52);
    EXPECT_TRUE(typing.sink.textChunks().isEmpty());
}

TEST(KeystrokeInjector, stopsAtOnceWhenTheSessionIsNoLongerLocked)
{
    // What goes away: the session's lock, or the screen locker's hold on the keyboard (the keys
    // would then reach an ordinary window). Events posted before that happens: the 50 Delete
    // events, then chunks of 20 units.
    enum class Lost { lock, keyboardGrab };
    struct Row {
        const char *tag;
        Lost lost;
        int lostAfterEvents;  // 0: gone before typing starts
        int expectedChunks;
    } rows[] = {
        {"before the Deletes", Lost::lock, 0, 0},
        {"before the first chunk", Lost::lock, 50, 0},
        {"between chunks", Lost::lock, 51, 1},
        {"before Return", Lost::lock, 52, 2},
        {"nobody holds the keyboard", Lost::keyboardGrab, 0, 0},
        {"keyboard released before the first chunk", Lost::keyboardGrab, 50, 0},
        {"keyboard released between chunks", Lost::keyboardGrab, 51, 1},
        {"keyboard released before Return", Lost::keyboardGrab, 52, 2},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.tag);
        Typing typing;
        const auto loseIt = [&] {
            if (row.lost == Lost::lock)
                typing.locked = false;
            else
                typing.sink.setKeyboardGrabbedElsewhere(false);
        };
        if (row.lostAfterEvents == 0)
            loseIt();
        typing.sink.onEvent = [&](int count) {
            if (count == row.lostAfterEvents)
                loseIt();
        };
        EXPECT_EQ(typing.type(utf8(repeated(u"x"_s, 40))), KeystrokeError::sessionNotLocked);
        EXPECT_EQ(typing.sink.textChunks().size(), row.expectedChunks);
        EXPECT_FALSE(typing.sink.events().contains(QString::fromUtf8("return↓")));
        EXPECT_EQ(typing.sink.endCount(), 1) << "temporary mappings are undone on the way out";
    }
}

TEST(KeystrokeInjector, failuresBeforeAndDuringTyping)
{
    struct Row {
        const char *tag;
        bool mayPost;
        QByteArray bytes;
        int failAfter;
        KeystrokeError error;
        int eventsPosted;
    } rows[] = {
        {"input may not be posted", false, "secret", -1, KeystrokeError::accessibilityNotGranted, 0},
        {"not UTF-8", true, "\xff\xfe", -1, KeystrokeError::eventCreationFailed, 0},
        {"a Delete fails", true, "secret", 3, KeystrokeError::eventCreationFailed, 3},
        {"a chunk fails", true, "secret", 50, KeystrokeError::eventCreationFailed, 50},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.tag);
        Typing typing;
        typing.sink.setMayPostInput(row.mayPost);
        typing.sink.failAfter(row.failAfter);
        EXPECT_EQ(typing.type(SecretBuffer(row.bytes.constData(), std::size_t(row.bytes.size()))), row.error);
        EXPECT_EQ(typing.sink.events().size(), row.eventsPosted);
    }
}

// A text key the desktop confirmed late may have repeated: the field is cleared and no Return
// follows. The Deletes (up to thousands) go only while the lock screen still holds the keyboard.
TEST(KeystrokeInjector, theDeletesAfterALateKeyStopWhenTheLockScreenLetsGo)
{
    enum class Lost { nothing, lock, keyboardGrab };
    struct Row {
        const char *tag;
        Lost lost;
        int lostAfterDeletes;
        KeystrokeError error;
        int deletes;  // clearing Deletes sent
    } rows[] = {
        {"the lock screen holds throughout", Lost::nothing, 0, KeystrokeError::keyNotConfirmed, 300},
        {"the screen unlocks meanwhile", Lost::lock, 40, KeystrokeError::sessionNotLocked, 40},
        {"the keyboard is released meanwhile", Lost::keyboardGrab, 1, KeystrokeError::sessionNotLocked, 1},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.tag);
        Typing typing;
        typing.sink.setWayland(true);
        int textEvent = -1;
        typing.sink.onEvent = [&](int count) {
            if (textEvent < 0 && !typing.sink.events().last().startsWith(u"delete"_s))
                textEvent = count;
            // Each Delete is a press and a release.
            if (textEvent >= 0 && row.lost != Lost::nothing && count == textEvent + 2 * row.lostAfterDeletes) {
                if (row.lost == Lost::lock)
                    typing.locked = false;
                else
                    typing.sink.setKeyboardGrabbedElsewhere(false);
            }
        };
        typing.sink.makeNextTextLate(300);
        EXPECT_EQ(typing.type(utf8(u"secret"_s)), row.error);
        EXPECT_EQ(typing.sink.textChunks(), QStringList{u"s"_s});
        EXPECT_EQ(typing.sink.events().size() - textEvent, 2 * row.deletes);
        EXPECT_FALSE(typing.sink.events().contains(QString::fromUtf8("return↓")));
    }
}

TEST(KeystrokeInjector, oneCharacterAtATimeKeepsPairsWhole)
{
    const QString text = u"a"_s + QString::fromUtf8("😀") + u"b"_s;
    QList<qsizetype> sizes;
    for (const QStringView chunk : KeystrokeInjector::chunks(text, 1))
        sizes << chunk.size();
    EXPECT_EQ(sizes, (QList<qsizetype>{1, 2, 1}));
}

TEST(KeystrokeInjector, aTextTheKeyboardCannotTypeIsRefusedBeforeAnyKey)
{
    struct Row {
        const char *tag;
        KeyEventSink::TextCheck check;
        KeystrokeError error;
    } rows[] = {
        {"a character outside the layout", KeyEventSink::TextCheck::outsideLayout,
         KeystrokeError::characterOutsideLayout},
        {"no layout known", KeyEventSink::TextCheck::layoutUnknown, KeystrokeError::keyboardLayoutUnknown},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.tag);
        Typing typing;
        typing.sink.setTextCheck(row.check);
        EXPECT_EQ(typing.type(utf8(u"Ab c!ä€"_s)), row.error);
        EXPECT_EQ(typing.sink.checkedTexts(), QStringList{u"Ab c!ä€"_s});
        EXPECT_TRUE(typing.sink.events().isEmpty());
        EXPECT_EQ(typing.sink.endCount(), 1);
    }
}

TEST(KeystrokeInjector, onWaylandTheLockIsAskedBeforeEveryCharacter)
{
    Typing typing;
    typing.sink.setWayland(true);
    // The lock clears after the third character.
    typing.sink.onEvent = [&](int) {
        if (typing.sink.typed().size() == 3)
            typing.locked = false;
    };
    EXPECT_EQ(typing.type(utf8(u"secret"_s)), KeystrokeError::sessionNotLocked);
    EXPECT_EQ(typing.sink.typed(), u"sec"_s);
    EXPECT_EQ(typing.sink.textChunks(), (QStringList{u"s"_s, u"e"_s, u"c"_s}));
}

TEST(KeystrokeInjector, typesOnlyIntoAPromptThatIsUp)
{
    const QString wake = QString::fromUtf8("delete↓");
    // A locker's prompt that comes up after a number of questions (-1: never); the wake key only
    // where the locker needs one and its prompt is not up yet.
    struct Row {
        const char *tag;
        bool needsWakeKey;
        int upAfterQuestions;
        bool lockLostAfterWakeKey;
        std::optional<KeystrokeError> error;
        int deletes;
        bool typed;
    } rows[] = {
        {"up at once: no wake key", true, 0, false, std::nullopt, 25, true},
        {"up after the wake key", true, 3, false, std::nullopt, 26, true},
        {"up by itself, no wake key needed", false, 3, false, std::nullopt, 25, true},
        // Woken again once a second while it stays down (a locker may ignore the first keys).
        {"never up", true, -1, false, KeystrokeError::promptNotUp, 10, false},
        {"never up, nothing to wake", false, -1, false, KeystrokeError::promptNotUp, 0, false},
        // No key more once the locker no longer holds the keyboard.
        {"the lock ends while waiting", true, -1, true, KeystrokeError::sessionNotLocked, 1, false},
        {"up after the third wake key", true, 45, false, std::nullopt, 28, true},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.tag);
        Typing typing;
        typing.locker.prompt = ScreenLocker::Prompt::dialogWindow;
        typing.locker.needsWakeKey = row.needsWakeKey;
        int questions = 0;
        qsizetype eventsWhenUp = -1;
        typing.promptUp = [&] {
            const bool up = questions++ >= row.upAfterQuestions && row.upAfterQuestions >= 0;
            if (up && eventsWhenUp < 0)
                eventsWhenUp = typing.sink.events().size();
            return up;
        };
        typing.sink.onEvent = [&](int) {
            if (row.lockLostAfterWakeKey)
                typing.locked = false;
        };
        EXPECT_EQ(typing.type(utf8(u"secret"_s)), row.error);
        EXPECT_EQ(typing.sink.events().count(wake), row.deletes);
        EXPECT_EQ(typing.sink.typed(), row.typed ? u"secret"_s : QString());
        EXPECT_EQ(typing.sink.events().contains(QString::fromUtf8("return↓")), row.typed);
        if (row.typed) {
            // Every key of the field's clearing and the password came after the prompt was up.
            EXPECT_EQ(eventsWhenUp, 2 * (row.deletes - KeystrokeInjector::clearingDeletes));
        } else if (row.error == KeystrokeError::promptNotUp) {
            // Asked until the limit, in steps, not in one fixed wait.
            EXPECT_GE(typing.slept, KeystrokeInjector::promptLimit);
            EXPECT_LT(typing.slept, KeystrokeInjector::promptLimit + std::chrono::seconds(1));
            EXPECT_GT(questions, 100);
        }
        EXPECT_EQ(typing.sink.endCount(), 1);
    }
}

TEST(KeystrokeInjector, aPromptThatTheFirstKeyBringsUpGetsItEvenWhenTheLockIsUp)
{
    // GNOME Shell's shield answers active from the lock on; its dialog comes with the first key.
    Typing typing;
    typing.locker.prompt = ScreenLocker::Prompt::afterWakeKey;
    typing.locker.needsWakeKey = true;
    int questions = 0;
    typing.promptUp = [&] {
        ++questions;
        return true;
    };
    EXPECT_FALSE(typing.type(utf8(u"secret"_s)));
    EXPECT_EQ(typing.sink.events().count(QString::fromUtf8("delete↓")), 26);
    EXPECT_EQ(typing.sink.typed(), u"secret"_s);
    EXPECT_EQ(questions, 0) << "no sign to wait for";
}
