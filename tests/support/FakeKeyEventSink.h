#pragma once

#include "KeyEventSink.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <utility>

// Records what would have been typed: "delete↓", "delete↑", "return↓", "return↑" and each text
// chunk. Failures can be injected after a number of events. By default a screen locker holds the
// keyboard grab on display ":0".
class FakeKeyEventSink : public KeyEventSink {
public:
    bool mayPostInput() override { return m_mayPost; }
    QString displayName() override { return m_displayName; }
    bool isKeyboardGrabbedByAnotherClient() override
    {
        ++m_grabChecks;
        return m_grabbedElsewhere;
    }
    bool postKey(Key key, bool keyDown) override
    {
        if (failsNow())
            return false;
        m_events << QString::fromLatin1(key == Key::deleteBackward ? "delete" : "return")
                        + QString::fromUtf8(keyDown ? "↓" : "↑");
        afterEvent();
        return true;
    }
    bool postUnicodeText(QStringView text) override
    {
        if (failsNow())
            return false;
        m_events << text.toString();
        m_typed += text;
        afterEvent();
        // The desktop confirmed this text late: it may hold the text and repeats of its keys.
        if (m_lateTextDeletes > 0) {
            m_keyMayHaveRepeated = true;
            m_clearingDeletes = std::exchange(m_lateTextDeletes, 0);
            return false;
        }
        return true;
    }
    void endTyping() override { ++m_endCount; }
    bool keyMayHaveRepeated() const override { return m_keyMayHaveRepeated; }
    void setKeyMayHaveRepeated(bool repeated) { m_keyMayHaveRepeated = repeated; }
    int clearingDeletes() const override { return m_clearingDeletes; }
    // The next text is posted but found late, needing this many Deletes to clear the field.
    void makeNextTextLate(int clearingDeletes) { m_lateTextDeletes = clearingDeletes; }
    TextCheck checkText(QStringView text) override
    {
        m_checkedTexts << text.toString();
        return m_textCheck;
    }
    bool typesIntoWayland() const override { return m_wayland; }
    void prepare() override { ++m_prepareCount; }
    QString unavailableReason() const override
    {
        return m_wayland ? QStringLiteral("the test desktop offers no way.") : KeyEventSink::unavailableReason();
    }

    // What checkText() answers, and whether keys go to a Wayland compositor.
    void setTextCheck(TextCheck check) { m_textCheck = check; }
    void setWayland(bool wayland) { m_wayland = wayland; }
    const QStringList &checkedTexts() const { return m_checkedTexts; }
    int prepareCount() const { return m_prepareCount; }

    void setMayPostInput(bool may) { m_mayPost = may; }
    void setDisplayName(const QString &name) { m_displayName = name; }
    // Whether the locker holds the keyboard; a test may change it between events.
    void setKeyboardGrabbedElsewhere(bool grabbed) { m_grabbedElsewhere = grabbed; }
    int grabChecks() const { return m_grabChecks; }
    // Every event after the first `count` fails.
    void failAfter(int count) { m_failAfter = count; }
    // Runs after every posted event (a test can unlock the session meanwhile).
    std::function<void(int eventCount)> onEvent;

    const QStringList &events() const { return m_events; }
    // Forgets what was typed so far (one test, several typings).
    void clearEvents()
    {
        m_events.clear();
        m_typed.clear();
    }
    QStringList textChunks() const
    {
        QStringList chunks;
        for (const QString &event : m_events)
            if (!event.startsWith(QLatin1String("delete")) && !event.startsWith(QLatin1String("return")))
                chunks << event;
        return chunks;
    }
    const QString &typed() const { return m_typed; }
    int endCount() const { return m_endCount; }

private:
    bool failsNow() const { return m_failAfter >= 0 && m_events.size() >= m_failAfter; }
    void afterEvent()
    {
        if (onEvent)
            onEvent(int(m_events.size()));
    }

    bool m_mayPost = true;
    bool m_keyMayHaveRepeated = false;
    int m_clearingDeletes = 0;
    int m_lateTextDeletes = 0;
    QString m_displayName = QStringLiteral(":0");
    bool m_grabbedElsewhere = true;
    int m_grabChecks = 0;
    int m_failAfter = -1;
    QStringList m_events;
    QString m_typed;
    int m_endCount = 0;
    TextCheck m_textCheck = TextCheck::typable;
    bool m_wayland = false;
    QStringList m_checkedTexts;
    int m_prepareCount = 0;
};
