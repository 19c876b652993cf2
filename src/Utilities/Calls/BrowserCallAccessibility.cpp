#include "BrowserCallAccessibility.h"

#include "CallApps.h"

#include <QElapsedTimer>
#include <QUrl>

#include <chrono>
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

const QStringList &BrowserCallAccessibility::endCallWords()
{
    static const QStringList words{u"end call"_s, u"hang up"_s, u"leave call"_s, u"leave meeting"_s, u"leave"_s,
                                   u"decline"_s};
    return words;
}

bool BrowserCallAccessibility::expired(qint64 deadline) const
{
    return m_clock() > deadline;
}

QString BrowserCallAccessibility::text(Element element, const QString &attribute)
{
    const QVariant value = m_tree.value(element, attribute);
    return value.typeId() == QMetaType::QString ? value.toString() : QString();
}

QList<Element> BrowserCallAccessibility::windows(Element application)
{
    QList<Element> found = m_tree.elements(application, u"AXWindows"_s).value_or(QList<Element>());
    if (found.size() > windowLimit)
        found.resize(windowLimit);
    return found;
}

QList<Element> BrowserCallAccessibility::webAreas(Element window, qint64 deadline)
{
    // The browser's own views around the pages; a page is not entered here.
    QList<Element> found;
    QList<Step> stack{{window, 0}};
    int taken = 0;
    while (!stack.isEmpty() && taken < elementsPerWalk && !expired(deadline)) {
        const Step step = stack.takeLast();
        ++taken;
        const QString role = text(step.element, u"AXRole"_s);
        if (role == u"AXWebArea"_s) {
            found.append(step.element);
            continue;
        }
        // Buttons, tool bars and menus hold no pages: the browser's own controls are most of its
        // tree and are not walked.
        static const QStringList noPages{u"AXButton"_s, u"AX:tool bar"_s, u"AX:menu bar"_s, u"AX:menu"_s,
                                         u"AX:menu item"_s, u"AX:notification"_s, u"AXTextField"_s, u"AXStaticText"_s};
        if (noPages.contains(role))
            continue;
        if (step.depth < webAreaDepth)
            pushChildren(stack, m_tree.elements(step.element, u"AXChildren"_s).value_or(QList<Element>()), step.depth + 1);
    }
    return found;
}

QStringList BrowserCallAccessibility::pageTexts(Element webArea, qint64 deadline)
{
    static const QStringList namingRoles{u"AXButton"_s, u"AXTextField"_s, u"AXStaticText"_s, u"AXHeading"_s,
                                         u"AXRow"_s, u"AXGroup"_s, u"AXRadioButton"_s};
    QStringList texts;
    QList<Step> stack;
    pushChildren(stack, m_tree.elements(webArea, u"AXChildren"_s).value_or(QList<Element>()), 1);
    int taken = 0;
    while (!stack.isEmpty() && taken < elementsPerWalk && texts.size() < textsPerPage && !expired(deadline)) {
        const Step step = stack.takeLast();
        ++taken;
        if (namingRoles.contains(text(step.element, u"AXRole"_s))) {
            for (const QString &attribute : {u"AXTitle"_s, u"AXValue"_s, u"AXDescription"_s}) {
                // Without the stand-ins for embedded objects that a container's text holds.
                const QString value = text(step.element, attribute).remove(QChar(0xFFFC)).trimmed();
                if (!value.isEmpty() && !texts.contains(value)) {
                    texts.append(value);
                    break;
                }
            }
        }
        if (step.depth < textDepth)
            pushChildren(stack, m_tree.elements(step.element, u"AXChildren"_s).value_or(QList<Element>()), step.depth + 1);
    }
    return texts;
}

QList<CallBrowserTab> BrowserCallAccessibility::tabs(const QString &browserAppId, qint64 timeLimitMs)
{
    QList<CallBrowserTab> found;
    if (!m_tree.isProcessTrusted())
        return found;
    const qint64 deadline = m_clock() + timeLimitMs;
    const auto application = m_tree.applicationElement(browserAppId);
    if (!application)
        return found;
    m_tree.setMessagingTimeout(*application, callTimeoutMs / 1000.0);
    for (const Element window : windows(*application)) {
        for (const Element area : webAreas(window, deadline)) {
            const QVariant address = m_tree.value(area, u"AXURL"_s);
            const QUrl url = address.toUrl();
            if (!url.isValid() || url.isEmpty())
                continue;
            CallBrowserTab tab{text(area, u"AXTitle"_s), url.toString(), {}};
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

std::optional<Element> BrowserCallAccessibility::leaveButton(Element application, qint64 deadline)
{
    for (const Element window : windows(application)) {
        // Only buttons inside pages: the browser's own "Close" is never pressed.
        for (const Element area : webAreas(window, deadline)) {
            QList<Step> stack{{area, 0}};
            int taken = 0;
            while (!stack.isEmpty() && taken < elementsPerWalk && !expired(deadline)) {
                const Step step = stack.takeLast();
                ++taken;
                if (text(step.element, u"AXRole"_s) == u"AXButton"_s) {
                    const QString title = text(step.element, u"AXTitle"_s).toLower();
                    const QString description = text(step.element, u"AXDescription"_s).toLower();
                    const QString help = text(step.element, u"AXHelp"_s).toLower();
                    for (const QString &word : endCallWords()) {
                        if (title.contains(word) || description.contains(word) || help.contains(word))
                            return step.element;
                    }
                }
                if (step.depth < buttonDepth)
                    pushChildren(stack, m_tree.elements(step.element, u"AXChildren"_s).value_or(QList<Element>()),
                                 step.depth + 1);
            }
        }
    }
    return std::nullopt;
}

bool BrowserCallAccessibility::pressLeaveButton(const QString &browserAppId, qint64 timeLimitMs)
{
    if (!m_tree.isProcessTrusted())
        return false;
    const qint64 deadline = m_clock() + timeLimitMs;
    const auto application = m_tree.applicationElement(browserAppId);
    if (!application)
        return false;
    m_tree.setMessagingTimeout(*application, callTimeoutMs / 1000.0);
    // A page that left takes its leave button away; Gecko sometimes drops a press that comes
    // early, so a button still there after a moment is pressed again.
    bool pressed = false;
    for (int attempt = 0; attempt < pressAttempts; ++attempt) {
        const auto button = leaveButton(*application, deadline);
        if (!button)
            return pressed;
        pressed = m_tree.perform(*button, u"AXPress"_s) || pressed;
        if (attempt + 1 < pressAttempts)
            m_wait(pressCheckMs);
    }
    return pressed;
}
