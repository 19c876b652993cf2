#pragma once

#include "CallSnapshot.h"

#include "AccessibilityTree.h"

#include <QList>
#include <QString>

#include <atomic>
#include <functional>
#include <optional>

// What a browser's accessibility tree says about its meeting tabs: each page's address and title
// (background tabs too, where the browser keeps them in its tree), the texts on the page that may
// name the caller, and the meeting page's own leave control. Every walk is bounded by depth, by
// the number of elements it reads and by a time limit, and every call into the tree gets the
// walk's remaining time: a browser that answers slowly or never costs at most the walk's limit.
class BrowserCallAccessibility {
public:
    static constexpr int windowLimit = 8;
    static constexpr int webAreaDepth = 15;
    static constexpr int buttonDepth = 25;
    static constexpr int textDepth = 26;
    static constexpr int elementsPerWalk = 1500;
    static constexpr int textsPerPage = 64;
    static constexpr int callTimeoutMs = 200;
    // The longest a single call may take when a walk for the leave control is made again.
    static constexpr int slowCallTimeoutMs = 1600;
    static constexpr int pressCheckMs = 300;
    // A loaded machine's Chromium answered the walk over six windows in about a second and a half.
    static constexpr int readTimeLimitMs = 2000;  // within the store's wait for a reading

    // The clock of the walks' time limits, in milliseconds from any origin.
    using Clock = std::function<qint64()>;

    // Blocks the calling (worker) thread for the milliseconds given.
    using Wait = std::function<void(int ms)>;

    BrowserCallAccessibility(AccessibilityTree &tree, Clock clock = {}, Wait wait = {});

    // The pages of a browser's windows, with the texts of each; empty when the tree has none.
    QList<CallBrowserTab> tabs(const QString &browserAppId, qint64 timeLimitMs = readTimeLimitMs);
    // Presses the meeting service's own leave control in the browser's page at the meeting's
    // address (no other page is searched), again after a moment while the page still shows it
    // or while the browser is too busy to show that it does not; true when a press was
    // delivered. Without a button found, it looks again until the time is up.
    // A browser that shows only its front tabs' pages (Chromium) has a background meeting's tab
    // pressed by its title first, which brings it to the front.
    bool pressLeaveButton(const QString &browserAppId, const QString &meetingUrl, qint64 timeLimitMs = readTimeLimitMs,
                          const QString &meetingTitle = {});
    // Whether a tab's label in the tab strip names the page with this title (Chromium adds notes
    // such as " - Memory usage - 22.8 MB" or " - Camera or microphone recording").
    static bool isTabOf(const QString &tabLabel, const QString &pageTitle);

    // Ends the walk under way and every later one at once (any thread): the program is quitting.
    void cancel();
    // An action (a mute, a press) waits for this worker (any thread): a reading of the pages under
    // way ends at its next step and gives what it found so far, until actionStarted().
    void actionWaiting() { ++m_actionsWaiting; }
    void actionStarted() { --m_actionsWaiting; }
    // Whether the last reading of the pages ended early for an action.
    bool lastReadingCutShort() const { return m_cutShort; }

    // The names of a meeting service's own leave control (lower case), by the service's name as
    // CallApps::meetingFor gives it; empty for a service without one.
    static QStringList leaveControlNames(const QString &service);
    // Whether a page's address is the meeting's: the same host and port (any port where the
    // meeting's address gives none) and the meeting's path, or below it where the meeting's
    // address is a folder (an address read from a window title).
    static bool isMeetingPage(const QUrl &page, const QUrl &meeting);

private:
    QString text(AccessibilityTree::Element element, const QString &attribute, qint64 deadline);
    QList<AccessibilityTree::Element> children(AccessibilityTree::Element element, qint64 deadline);
    QList<AccessibilityTree::Element> windows(AccessibilityTree::Element application, qint64 deadline);
    // The pages of a window; with `pageTabs`, also the tabs of its tab strip.
    QList<AccessibilityTree::Element> webAreas(AccessibilityTree::Element window, qint64 deadline,
                                               QList<AccessibilityTree::Element> *pageTabs = nullptr);
    QStringList pageTexts(AccessibilityTree::Element webArea, qint64 deadline);
    bool expired(qint64 deadline) const;
    // The time left until the deadline, in milliseconds; none once cancelled.
    int remaining(qint64 deadline) const;
    // The leave control of the meeting's page; `pageSeen` tells whether that page was in the tree
    // at all, `pageTabs` collects the windows' tabs.
    std::optional<AccessibilityTree::Element> leaveButton(AccessibilityTree::Element application, const QUrl &meeting,
                                                          const QString &browserAppId, qint64 deadline, bool &pageSeen,
                                                          QList<AccessibilityTree::Element> &pageTabs);

    AccessibilityTree &m_tree;
    Clock m_clock;
    Wait m_wait;
    std::atomic<bool> m_cancelled = false;
    std::atomic<int> m_actionsWaiting = 0;
    bool m_reading = false;  // a reading gives way to waiting actions
    bool m_cutShort = false;
    bool m_unanswered = false;  // a call of the walk under way got no answer in time
};
