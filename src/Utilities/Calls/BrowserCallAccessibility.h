#pragma once

#include "CallSnapshot.h"

#include "AccessibilityTree.h"

#include <QList>
#include <QString>

#include <functional>
#include <optional>

// What a browser's accessibility tree says about its meeting tabs: each page's address and title
// (background tabs too, where the browser keeps them in its tree), the texts on the page that may
// name the caller, and the page's own leave button. Every walk is bounded by depth, by the number
// of elements it reads and by a time limit.
class BrowserCallAccessibility {
public:
    static constexpr int windowLimit = 8;
    static constexpr int webAreaDepth = 15;
    static constexpr int buttonDepth = 25;
    static constexpr int textDepth = 26;
    static constexpr int elementsPerWalk = 1500;
    static constexpr int textsPerPage = 64;
    static constexpr int callTimeoutMs = 200;
    static constexpr int pressAttempts = 3;
    static constexpr int pressCheckMs = 300;  // the walks and waits stay within the store's 2 s

    // The clock of the walks' time limits, in milliseconds from any origin.
    using Clock = std::function<qint64()>;

    // Blocks the calling (worker) thread for the milliseconds given.
    using Wait = std::function<void(int ms)>;

    BrowserCallAccessibility(AccessibilityTree &tree, Clock clock = {}, Wait wait = {});

    // The pages of a browser's windows, with the texts of each; empty when the tree has none.
    QList<CallBrowserTab> tabs(const QString &browserAppId, qint64 timeLimitMs = 1000);
    // Presses the first button whose name, description or help holds an end-call word,
    // inside a page of the browser, again after a moment while the page still shows it (at most
    // pressAttempts times); true when a press was delivered.
    bool pressLeaveButton(const QString &browserAppId, qint64 timeLimitMs = 1000);

    // End-call words, in the order they are tried.
    static const QStringList &endCallWords();

private:
    QString text(AccessibilityTree::Element element, const QString &attribute);
    QList<AccessibilityTree::Element> windows(AccessibilityTree::Element application);
    QList<AccessibilityTree::Element> webAreas(AccessibilityTree::Element window, qint64 deadline);
    QStringList pageTexts(AccessibilityTree::Element webArea, qint64 deadline);
    bool expired(qint64 deadline) const;
    std::optional<AccessibilityTree::Element> leaveButton(AccessibilityTree::Element application, qint64 deadline);

    AccessibilityTree &m_tree;
    Clock m_clock;
    Wait m_wait;
};
