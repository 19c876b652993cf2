#pragma once

#include "KeyEventSink.h"

#include <QElapsedTimer>
#include <QList>

#include <mutex>

// Passes every call to a real sink and notes when each key press and text went out, for reports
// of how long a typing waited (for its first key, and from the wake key to the key after it).
class TimedKeyEventSink : public KeyEventSink {
public:
    explicit TimedKeyEventSink(KeyEventSink &inner) : m_inner(inner) { m_clock.start(); }

    bool mayPostInput() override { return m_inner.mayPostInput(); }
    QString displayName() override { return m_inner.displayName(); }
    bool isKeyboardGrabbedByAnotherClient() override { return m_inner.isKeyboardGrabbedByAnotherClient(); }
    bool postKey(Key key, bool keyDown) override
    {
        if (keyDown)
            note();
        return m_inner.postKey(key, keyDown);
    }
    bool postUnicodeText(QStringView text) override
    {
        note(true);
        return m_inner.postUnicodeText(text);
    }
    void endTyping() override { m_inner.endTyping(); }
    bool keyMayHaveRepeated() const override { return m_inner.keyMayHaveRepeated(); }
    int clearingDeletes() const override { return m_inner.clearingDeletes(); }
    bool postKeyStroke(Key key, Duration hold, const std::function<void(Duration)> &sleep) override
    {
        note();
        return m_inner.postKeyStroke(key, hold, sleep);
    }
    TextCheck checkText(QStringView text) override { return m_inner.checkText(text); }
    bool typesIntoWayland() const override { return m_inner.typesIntoWayland(); }
    void prepare() override { m_inner.prepare(); }
    QString unavailableReason() const override { return m_inner.unavailableReason(); }

    // Forgets what was noted.
    void restart()
    {
        const std::lock_guard lock(m_mutex);
        m_sent.clear();
        m_firstText = -1;
        m_restartedAt = m_clock.elapsed();
    }
    // Milliseconds from restart() to the first key sent; -1 without one.
    qint64 firstKeyMs() const
    {
        const std::lock_guard lock(m_mutex);
        return m_sent.isEmpty() ? -1 : m_sent[0] - m_restartedAt;
    }
    // Milliseconds from the first key sent since restart() to the second; -1 without two.
    qint64 firstGapMs() const
    {
        const std::lock_guard lock(m_mutex);
        return m_sent.size() < 2 ? -1 : m_sent[1] - m_sent[0];
    }
    // Keys sent since restart() before the first text (the wake keys and the clearing Deletes).
    int keysBeforeText() const
    {
        const std::lock_guard lock(m_mutex);
        return m_firstText < 0 ? -1 : int(m_firstText);
    }
    // Milliseconds from the first key sent since restart() to the key `index` of them; -1 without it.
    qint64 sinceFirstKeyMs(qsizetype index) const
    {
        const std::lock_guard lock(m_mutex);
        return index < 0 || index >= m_sent.size() ? -1 : m_sent[index] - m_sent[0];
    }

private:
    void note(bool text = false)
    {
        const std::lock_guard lock(m_mutex);
        if (text && m_firstText < 0)
            m_firstText = m_sent.size();
        m_sent << m_clock.elapsed();
    }

    KeyEventSink &m_inner;
    QElapsedTimer m_clock;
    mutable std::mutex m_mutex;
    QList<qint64> m_sent;
    qsizetype m_firstText = -1;
    qint64 m_restartedAt = 0;
};
