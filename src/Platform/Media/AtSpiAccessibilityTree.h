#pragma once

#include "AccessibilityTree.h"

#include <QDBusConnection>
#include <QHash>
#include <QMutex>
#include <QPair>

#include <functional>
#include <memory>

// Other applications' accessibility trees over AT-SPI 2: the accessibility bus that the session
// bus's org.a11y.Bus names, its registry's applications, and their objects. Attribute names are
// this program's own ("AXRole", "AXTitle", ...), mapped onto AT-SPI roles, properties and the
// Document, Text and Action interfaces. Every call waits at most its time limit; a walk over
// many elements is bounded by its caller. Thread-safe: a call holds the tree for its duration.
class AtSpiAccessibilityTree final : public AccessibilityTree {
public:
    struct Services {
        QDBusConnection session;
        // The application identifier of a program, by the file name of its executable; empty when
        // it is none of those followed.
        std::function<QString(const QString &executable)> appIdOfExecutable;
        // Where the programs' executables are found by process id (a test's fake /proc).
        QString procRoot = QStringLiteral("/proc");
    };

    static constexpr int defaultCallTimeoutMs = 250;
    // Element handles kept before they are forgotten at the next application look-up.
    static constexpr int handleLimit = 20000;

    explicit AtSpiAccessibilityTree(Services services);
    ~AtSpiAccessibilityTree() override;

    // The desktop publishes accessibility trees: the accessibility bus answers and its status
    // says accessibility is on (org.a11y.Status.IsEnabled).
    bool isProcessTrusted() override;
    std::optional<Element> applicationElement(const QString &bundleIdentifier) override;
    void setMessagingTimeout(Element element, double seconds) override;
    std::optional<QList<Element>> elements(Element element, const QString &attribute) override;
    QVariant value(Element element, const QString &attribute) override;
    bool perform(Element element, const QString &action) override;

    // The AT-SPI role name as this program names roles ("push button" -> "AXButton").
    static QString roleFor(const QString &atSpiRoleName);

private:
    struct Object {
        QString service;
        QString path;
    };
    std::optional<Object> object(Element element) const;
    Element handle(const QString &service, const QString &path);
    bool connectToAccessibilityBus();
    QDBusMessage call(const Object &target, const QString &interface, const QString &method,
                      const QVariantList &arguments = {});
    QVariant property(const Object &target, const QString &name);
    std::optional<QList<Element>> children(const Object &target);
    QString executableOf(const QString &service);

    Services m_services;
    QMutex m_mutex;
    std::unique_ptr<QDBusConnection> m_bus;
    QString m_connectionName;
    // Handles are never reused: one forgotten reads as nothing, never as another element.
    QHash<Element, Object> m_objects;
    QHash<QPair<QString, QString>, Element> m_handles;
    Element m_nextHandle = 0;
    QHash<QString, int> m_timeoutOfService;
};
