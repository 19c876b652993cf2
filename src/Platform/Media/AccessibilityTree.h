#pragma once

#include <QList>
#include <QString>
#include <QVariant>

#include <optional>

// The accessibility tree of other applications: elements by handle, their attributes and actions.
// A handle is valid only during the operation that obtained it.
class AccessibilityTree {
public:
    using Element = qint64;

    virtual ~AccessibilityTree() = default;

    // Other applications' trees can be read (on Linux: the desktop's accessibility is on).
    virtual bool isProcessTrusted() = 0;
    // The application element of the first running application with this identifier.
    virtual std::optional<Element> applicationElement(const QString &bundleIdentifier) = 0;
    virtual void setMessagingTimeout(Element element, double seconds) = 0;
    // An attribute holding elements ("AXWindows", "AXChildren"); none when unreadable.
    virtual std::optional<QList<Element>> elements(Element element, const QString &attribute) = 0;
    // Any other attribute: text, Boolean or URL; invalid when unreadable.
    virtual QVariant value(Element element, const QString &attribute) = 0;
    // True when the action was performed.
    virtual bool perform(Element element, const QString &action) = 0;
};

// Without an accessibility service for other applications' trees this application is never
// trusted, and every look-up finds nothing.
class UnavailableAccessibilityTree final : public AccessibilityTree {
public:
    bool isProcessTrusted() override { return false; }
    std::optional<Element> applicationElement(const QString &) override { return std::nullopt; }
    void setMessagingTimeout(Element, double) override {}
    std::optional<QList<Element>> elements(Element, const QString &) override { return std::nullopt; }
    QVariant value(Element, const QString &) override { return {}; }
    bool perform(Element, const QString &) override { return false; }
};
