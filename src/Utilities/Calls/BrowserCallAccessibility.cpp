#include "BrowserCallAccessibility.h"

#include "CallApps.h"

#include <QElapsedTimer>
#include <QScopeGuard>
#include <QHash>
#include <QUrl>

#include <algorithm>
#include <chrono>
#include <limits>
#include <thread>

using namespace Qt::StringLiterals;
using Element = AccessibilityTree::Element;

namespace {

struct Step {
    Element element;
    int depth;
};

// Pushes children so that the first child is taken next.
void pushChildren(QList<Step> &stack, const QList<Element> &children, int depth)
{
    for (auto it = children.crbegin(); it != children.crend(); ++it)
        stack.append({*it, depth});
}

} // namespace

BrowserCallAccessibility::BrowserCallAccessibility(AccessibilityTree &tree, Clock clock, Wait wait)
    : m_tree(tree)
    , m_clock(std::move(clock))
    , m_wait(std::move(wait))
{
    if (!m_wait)
        m_wait = [](int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); };
    if (!m_clock) {
        m_clock = [timer = std::make_shared<QElapsedTimer>()] {
            if (!timer->isValid())
                timer->start();
            return timer->elapsed();
        };
    }
}

void BrowserCallAccessibility::cancel()
{
    m_cancelled = true;
}

QStringList BrowserCallAccessibility::leaveControlNames(const QString &service)
{
    // Each web client's own control that takes this participant out of the meeting; never a
    // control that ends it for everyone or declines something else.
    static const QHash<QString, QStringList> names{
        {u"Google Meet"_s, {u"leave call"_s}},
        {u"Zoom"_s, {u"leave"_s, u"leave meeting"_s}},
        {u"Microsoft Teams"_s, {u"leave"_s, u"hang up"_s}},
        {u"Webex"_s, {u"leave meeting"_s, u"leave"_s}},
        {u"WhatsApp"_s, {u"end call"_s}},
        {u"Telegram"_s, {u"end call"_s, u"leave"_s}},
    };
    return names.value(service);
}

bool BrowserCallAccessibility::isMeetingPage(const QUrl &page, const QUrl &meeting)
{
    // An address read from a window title carries no port: it stands for the page on any.
    if (!page.isValid() || !meeting.isValid() || page.host().compare(meeting.host(), Qt::CaseInsensitive) != 0
        || (meeting.port() != -1 && page.port() != meeting.port()))
        return false;
    const QString path = page.path();
    const QString meetingPath = meeting.path();
    if (path == meetingPath || (path.endsWith(u'/') && path.chopped(1) == meetingPath))
        return true;
    return meetingPath.endsWith(u'/') && path.startsWith(meetingPath);
}

bool BrowserCallAccessibility::expired(qint64 deadline) const
{
    return m_cancelled || (m_reading && m_actionsWaiting > 0) || m_clock() > deadline;
}

int BrowserCallAccessibility::remaining(qint64 deadline) const
{
    if (m_cancelled || (m_reading && m_actionsWaiting > 0))
        return 0;
    return int(std::clamp<qint64>(deadline - m_clock(), 0, std::numeric_limits<int>::max()));
}

QString BrowserCallAccessibility::text(Element element, const QString &attribute, qint64 deadline)
{
    const QVariant value = m_tree.value(element, attribute, remaining(deadline));
    // Every element has a role: none means the browser did not answer in time.
    if (attribute == u"AXRole"_s && !value.isValid())
        m_unanswered = true;
    return value.typeId() == QMetaType::QString ? value.toString() : QString();
}

QList<Element> BrowserCallAccessibility::children(Element element, qint64 deadline)
{
    // More children than a walk reads are never asked about.
    const auto found = m_tree.elements(element, u"AXChildren"_s, elementsPerWalk, remaining(deadline));
    m_unanswered = m_unanswered || !found;
    return found.value_or(QList<Element>());
}

QList<Element> BrowserCallAccessibility::windows(Element application, qint64 deadline)
{
    const auto found = m_tree.elements(application, u"AXWindows"_s, windowLimit, remaining(deadline));
    m_unanswered = m_unanswered || !found;
    return found.value_or(QList<Element>());
}

QList<Element> BrowserCallAccessibility::webAreas(Element window, qint64 deadline, QList<Element> *pageTabs)
{
    // The browser's own views around the pages; a page is not entered here.
    QList<Element> found;
    QList<Step> stack{{window, 0}};
    int taken = 0;
    while (!stack.isEmpty() && taken < elementsPerWalk && !expired(deadline)) {
        const Step step = stack.takeLast();
        ++taken;
        const QString role = text(step.element, u"AXRole"_s, deadline);
        if (role == u"AXWebArea"_s) {
            found.append(step.element);
            continue;
        }
        if (role == u"AX:page tab"_s) {
            if (pageTabs)
                pageTabs->append(step.element);
            continue;
        }
        // Buttons, tool bars and menus hold no pages: the browser's own controls are most of its
        // tree and are not walked.
        static const QStringList noPages{u"AXButton"_s, u"AX:tool bar"_s, u"AX:menu bar"_s, u"AX:menu"_s,
                                         u"AX:menu item"_s, u"AX:notification"_s, u"AXTextField"_s, u"AXStaticText"_s};
        if (noPages.contains(role))
            continue;
        if (step.depth < webAreaDepth)
            pushChildren(stack, children(step.element, deadline), step.depth + 1);
    }
    return found;
}

QStringList BrowserCallAccessibility::pageTexts(Element webArea, qint64 deadline)
{
    static const QStringList namingRoles{u"AXButton"_s, u"AXTextField"_s, u"AXStaticText"_s, u"AXHeading"_s,
                                         u"AXRow"_s, u"AXGroup"_s, u"AXRadioButton"_s};
    QStringList texts;
    QList<Step> stack;
    pushChildren(stack, children(webArea, deadline), 1);
    int taken = 0;
    while (!stack.isEmpty() && taken < elementsPerWalk && texts.size() < textsPerPage && !expired(deadline)) {
        const Step step = stack.takeLast();
        ++taken;
        if (namingRoles.contains(text(step.element, u"AXRole"_s, deadline))) {
            for (const QString &attribute : {u"AXTitle"_s, u"AXValue"_s, u"AXDescription"_s}) {
                // Without the stand-ins for embedded objects that a container's text holds.
                const QString value = text(step.element, attribute, deadline).remove(QChar(0xFFFC)).trimmed();
                if (!value.isEmpty() && !texts.contains(value)) {
                    texts.append(value);
                    break;
                }
            }
        }
        if (step.depth < textDepth)
            pushChildren(stack, children(step.element, deadline), step.depth + 1);
    }
    return texts;
}

QList<CallBrowserTab> BrowserCallAccessibility::tabs(const QString &browserAppId, qint64 timeLimitMs)
{
    QList<CallBrowserTab> found;
    const qint64 deadline = m_clock() + timeLimitMs;
    m_reading = true;
    const auto done = qScopeGuard([this] {
        m_cutShort = m_actionsWaiting > 0 && !m_cancelled;
        m_reading = false;
    });
    if (!m_tree.isProcessTrusted(remaining(deadline)))
        return found;
    const auto application = m_tree.applicationElement(browserAppId, remaining(deadline));
    if (!application)
        return found;
    m_tree.setMessagingTimeout(*application, callTimeoutMs / 1000.0);
    for (const Element window : windows(*application, deadline)) {
        for (const Element area : webAreas(window, deadline)) {
            const QVariant address = m_tree.value(area, u"AXURL"_s, remaining(deadline));
            const QUrl url = address.toUrl();
            if (!url.isValid() || url.isEmpty())
                continue;
            CallBrowserTab tab{text(area, u"AXTitle"_s, deadline), url.toString(), {}};
            // Only a meeting's page is read for the caller's name.
            if (CallApps::meetingFor(tab, browserAppId))
                tab.texts = pageTexts(area, deadline);
            found.append(tab);
        }
        if (expired(deadline))
            break;
    }
    return found;
}

bool BrowserCallAccessibility::isTabOf(const QString &tabLabel, const QString &pageTitle)
{
    const QString title = pageTitle.trimmed();
    const QString label = tabLabel.trimmed();
    return !title.isEmpty() && (label == title || label.startsWith(title + u" - "_s));
}

std::optional<Element> BrowserCallAccessibility::leaveButton(Element application, const QUrl &meeting,
                                                              const QString &browserAppId, qint64 deadline,
                                                              bool &pageSeen, QList<Element> &pageTabs)
{
    for (const Element window : windows(application, deadline)) {
        // Only buttons inside the meeting's own page: the browser's own "Close" and other pages'
        // buttons are never pressed.
        for (const Element area : webAreas(window, deadline, &pageTabs)) {
            const QUrl page = m_tree.value(area, u"AXURL"_s, remaining(deadline)).toUrl();
            if (!isMeetingPage(page, meeting))
                continue;
            pageSeen = true;
            const auto service = CallApps::meetingFor({text(area, u"AXTitle"_s, deadline), page.toString(), {}}, browserAppId);
            const QStringList names = leaveControlNames(service ? service->appName : QString());
            if (names.isEmpty())
                continue;
            QList<Step> stack{{area, 0}};
            int taken = 0;
            while (!stack.isEmpty() && taken < elementsPerWalk && !expired(deadline)) {
                const Step step = stack.takeLast();
                ++taken;
                if (text(step.element, u"AXRole"_s, deadline) == u"AXButton"_s) {
                    for (const QString &attribute : {u"AXTitle"_s, u"AXDescription"_s}) {
                        const QString label = text(step.element, attribute, deadline).trimmed().toLower();
                        // A control's label, or that label with its keyboard shortcut after it.
                        for (const QString &name : names) {
                            if (label == name || label.startsWith(name + u" ("_s))
                                return step.element;
                        }
                    }
                }
                if (step.depth < buttonDepth)
                    pushChildren(stack, children(step.element, deadline), step.depth + 1);
            }
        }
    }
    return std::nullopt;
}

bool BrowserCallAccessibility::pressLeaveButton(const QString &browserAppId, const QString &meetingUrl, qint64 timeLimitMs,
                                                const QString &meetingTitle)
{
    const QUrl meeting(meetingUrl);
    if (!meeting.isValid() || meeting.host().isEmpty())
        return false;
    const qint64 deadline = m_clock() + timeLimitMs;
    if (!m_tree.isProcessTrusted(remaining(deadline)))
        return false;
    // A page that left takes its leave button away; Gecko sometimes drops a press that comes
    // early, so a button still there after a moment is pressed again. A walk that finds no
    // button may only have met a busy browser whose answers came after their time: the walk is
    // made again, each call allowed longer, until the time is up. After a press, only a walk the
    // browser answered whole, through the meeting's page, shows that the button went away.
    bool pressed = false;
    int callLimitMs = callTimeoutMs;
    bool tabPressed = false;
    while (!expired(deadline)) {
        std::optional<Element> button;
        bool pageSeen = false;
        QList<Element> pageTabs;
        m_unanswered = false;
        if (const auto application = m_tree.applicationElement(browserAppId, remaining(deadline))) {
            m_tree.setMessagingTimeout(*application, callLimitMs / 1000.0);
            button = leaveButton(*application, meeting, browserAppId, deadline, pageSeen, pageTabs);
        } else {
            m_unanswered = true;
        }
        if (!button) {
            if (pressed && pageSeen && !m_unanswered && !expired(deadline))
                return true;
            // The meeting's page is not in the tree, but its tab is: a background tab of a
            // browser that shows the front tabs only. Its tab is pressed once, which brings it
            // to the front, and the next walk finds its page.
            if (!pageSeen && !tabPressed && !expired(deadline)) {
                for (const Element tab : std::as_const(pageTabs)) {
                    if (isTabOf(text(tab, u"AXTitle"_s, deadline), meetingTitle)) {
                        tabPressed = m_tree.perform(tab, u"AXPress"_s, remaining(deadline));
                        break;
                    }
                }
            }
            callLimitMs = std::min(callLimitMs * 2, slowCallTimeoutMs);
        } else {
            // A busy Gecko may drop several presses: the button is pressed again while the page
            // still shows it, until the time is up.
            pressed = m_tree.perform(*button, u"AXPress"_s, remaining(deadline)) || pressed;
        }
        if (m_cancelled || remaining(deadline) <= pressCheckMs)
            break;
        m_wait(pressCheckMs);
    }
    return pressed;
}
