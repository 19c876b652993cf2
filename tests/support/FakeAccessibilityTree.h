#pragma once

#include "AccessibilityTree.h"

#include <QHash>
#include <QList>
#include <QVariantMap>

#include <algorithm>
#include <functional>

// A tree of elements the test builds: attributes per element, children in order, windows of an
// application. Records which elements were looked at and which were pressed, the time each call
// was given and how many elements each list call asked for (and gives no more than that).
class FakeAccessibilityTree : public AccessibilityTree {
public:
    bool isProcessTrusted(int waitMs) override
    {
        waits << waitMs;
        return trusted;
    }
    std::optional<Element> applicationElement(const QString &applicationId, int waitMs) override
    {
        waits << waitMs;
        if (!applications.contains(applicationId))
            return std::nullopt;
        return applications.value(applicationId);
    }
    void setMessagingTimeout(Element, double seconds) override { messagingTimeout = seconds; }
    std::optional<QList<Element>> elements(Element element, const QString &attribute, int limit, int waitMs) override
    {
        waits << waitMs;
        limits << limit;
        if (!answers(waitMs))
            return std::nullopt;
        if (attribute == QStringLiteral("AXWindows"))
            return windows.contains(element) ? std::optional(windows.value(element).mid(0, limit)) : std::nullopt;
        return children.value(element).mid(0, limit);
    }
    QVariant value(Element element, const QString &attribute, int waitMs) override
    {
        waits << waitMs;
        if (!answers(waitMs))
            return {};
        if (attribute == QStringLiteral("AXRole")) {
            visited << element;
            if (onVisit)
                onVisit(element);
        }
        return attributes.value(element).value(attribute);
    }
    bool perform(Element element, const QString &action, int waitMs) override
    {
        waits << waitMs;
        if (!answers(waitMs))
            return false;
        performed << qMakePair(element, action);
        if (onPerform)
            onPerform(element);
        return pressSucceeds;
    }

    // Adds an element with attributes under a parent (0: none) and returns it.
    Element add(Element parent, const QVariantMap &values)
    {
        const Element element = ++m_last;
        attributes.insert(element, values);
        if (parent != 0)
            children[parent].append(element);
        return element;
    }

    bool trusted = true;
    bool pressSucceeds = true;
    double messagingTimeout = -1;
    QHash<QString, Element> applications;
    QHash<Element, QList<Element>> windows;
    QHash<Element, QList<Element>> children;
    QHash<Element, QVariantMap> attributes;
    QList<Element> visited;
    QList<int> waits;
    QList<int> limits;
    QList<QPair<Element, QString>> performed;
    std::function<void(Element)> onVisit;
    // What the program does with a press it answered (takes the button away, or drops it).
    std::function<void(Element)> onPerform;
    // A busy program: each call takes answerMs() to answer, on the test's clock (moved by
    // `elapse`); a call whose answer comes after its wait or the messaging timeout fails, after
    // that long, as a real one does.
    std::function<int()> answerMs;
    std::function<void(int)> elapse;

private:
    bool answers(int waitMs)
    {
        if (!answerMs)
            return true;
        const int cost = answerMs();
        const int limit = messagingTimeout >= 0 ? std::min(waitMs, int(messagingTimeout * 1000)) : waitMs;
        if (elapse)
            elapse(std::min(cost, limit));
        return cost <= limit;
    }

    Element m_last = 0;
};
