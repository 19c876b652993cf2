#pragma once

#include "AccessibilityTree.h"

#include <QHash>
#include <QList>
#include <QVariantMap>

#include <functional>

// A tree of elements the test builds: attributes per element, children in order, windows of an
// application. Records which elements were looked at and which were pressed.
class FakeAccessibilityTree : public AccessibilityTree {
public:
    bool isProcessTrusted() override { return trusted; }
    std::optional<Element> applicationElement(const QString &bundleIdentifier) override
    {
        if (!applications.contains(bundleIdentifier))
            return std::nullopt;
        return applications.value(bundleIdentifier);
    }
    void setMessagingTimeout(Element, double seconds) override { messagingTimeout = seconds; }
    std::optional<QList<Element>> elements(Element element, const QString &attribute) override
    {
        if (attribute == QStringLiteral("AXWindows"))
            return windows.contains(element) ? std::optional(windows.value(element)) : std::nullopt;
        return children.value(element);
    }
    QVariant value(Element element, const QString &attribute) override
    {
        if (attribute == QStringLiteral("AXRole")) {
            visited << element;
            if (onVisit)
                onVisit(element);
        }
        return attributes.value(element).value(attribute);
    }
    bool perform(Element element, const QString &action) override
    {
        performed << qMakePair(element, action);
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
    QList<QPair<Element, QString>> performed;
    std::function<void(Element)> onVisit;

private:
    Element m_last = 0;
};
