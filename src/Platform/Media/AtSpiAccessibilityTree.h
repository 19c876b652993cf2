#pragma once

#include "AccessibilityTree.h"

#include <QDBusConnection>
#include <QDeadlineTimer>
#include <QHash>
#include <QMutex>
#include <QPair>

#include <functional>
#include <memory>

// Other applications' accessibility trees over AT-SPI 2: the accessibility bus that the session
// bus's org.a11y.Bus names, its registry's applications, and their objects. Attribute names are
// this program's own ("AXRole", "AXTitle", ...), mapped onto AT-SPI roles, properties and the
// Document, Text and Action interfaces. Every D-Bus call waits at most the application's time
// limit and never past the time its caller has left; of a list of elements only as many as the
// caller takes are read. Thread-safe: a call holds the tree for its duration.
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
    // The accessibility registry's applications looked at for one look-up.
    static constexpr int applicationLimit = 128;
    // Element handles kept before they are forgotten at the next application look-up.
    static constexpr int handleLimit = 20000;

    explicit AtSpiAccessibilityTree(Services services);
    ~AtSpiAccessibilityTree() override;

    // The desktop publishes accessibility trees: the accessibility bus answers and its status
    // says accessibility is on (org.a11y.Status.IsEnabled).
    bool isProcessTrusted(int waitMs) override;
    std::optional<Element> applicationElement(const QString &applicationId, int waitMs) override;
    void setMessagingTimeout(Element element, double seconds) override;
    std::optional<QList<Element>> elements(Element element, const QString &attribute, int limit, int waitMs) override;
    QVariant value(Element element, const QString &attribute, int waitMs) override;
    bool perform(Element element, const QString &action, int waitMs) override;

    // The AT-SPI role name as this program names roles ("push button" -> "AXButton").
    static QString roleFor(const QString &atSpiRoleName);

private:
    struct Object {
        QString service;
        QString path;
    };
    std::optional<Object> object(Element element) const;
    Element handle(const QString &service, const QString &path);
    bool connectToAccessibilityBus(const QDeadlineTimer &deadline);
    // An error reply, without asking, once the deadline has passed.
    QDBusMessage call(const Object &target, const QString &interface, const QString &method, const QDeadlineTimer &deadline,
                      const QVariantList &arguments = {});
    QVariant property(const Object &target, const QString &name, const QDeadlineTimer &deadline);
    std::optional<QList<Element>> children(const Object &target, int limit, const QDeadlineTimer &deadline);
    QString executableOf(const QString &service, const QDeadlineTimer &deadline);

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
