#pragma once

#include <QList>
#include <QString>
#include <QVariant>

#include <optional>

// The accessibility tree of other applications: elements by handle, their attributes and actions.
// A handle is valid only during the operation that obtained it. Each call is given the time it
// may still wait, in milliseconds (the rest of its walk's time): another program answers slowly
// or never, and a walk must end when its time is up. A call with no time left asks nothing.
class AccessibilityTree {
public:
    using Element = qint64;

    virtual ~AccessibilityTree() = default;

    // Other applications' trees can be read (on Linux: the desktop's accessibility is on).
    virtual bool isProcessTrusted(int waitMs) = 0;
    // The application element of the first running application with this identifier.
    virtual std::optional<Element> applicationElement(const QString &applicationId, int waitMs) = 0;
    // The longest any single call to this element's application may wait.
    virtual void setMessagingTimeout(Element element, double seconds) = 0;
    // An attribute holding elements ("AXWindows", "AXChildren"): at most `limit` of them, the
    // first ones, and only those are looked at further; none when unreadable.
    virtual std::optional<QList<Element>> elements(Element element, const QString &attribute, int limit, int waitMs) = 0;
    // Any other attribute: text, Boolean or URL; invalid when unreadable.
    virtual QVariant value(Element element, const QString &attribute, int waitMs) = 0;
    // True when the action was performed.
    virtual bool perform(Element element, const QString &action, int waitMs) = 0;
};

// Without an accessibility service for other applications' trees this application is never
// trusted, and every look-up finds nothing.
class UnavailableAccessibilityTree final : public AccessibilityTree {
public:
    bool isProcessTrusted(int) override { return false; }
    std::optional<Element> applicationElement(const QString &, int) override { return std::nullopt; }
    void setMessagingTimeout(Element, double) override {}
    std::optional<QList<Element>> elements(Element, const QString &, int, int) override { return std::nullopt; }
    QVariant value(Element, const QString &, int) override { return {}; }
    bool perform(Element, const QString &, int) override { return false; }
};
