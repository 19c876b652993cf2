#pragma once

#include "InstalledAIApp.h"

#include <QObject>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

class ApplicationRegistry;
class FrontmostApplicationSource;
class LocalFileInspector;
class RunningProcessList;

// The five AI desktop applications with whether each is installed (marker paths, desktop
// entries, PATH), running (this user's processes) and its version. Refreshed at creation, when
// the frontmost application changes (an application started or quit changes it) and on request.
class InstalledAIDetector : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The process's detector comes from the application")

public:
    struct Services {
        LocalFileInspector &files;
        ApplicationRegistry &registry;
        RunningProcessList &processes;
        // Optional.
        FrontmostApplicationSource *frontmost = nullptr;
    };

    explicit InstalledAIDetector(Services services, QObject *parent = nullptr);
    ~InstalledAIDetector() override;

    static InstalledAIDetector *shared();
    static void setShared(InstalledAIDetector *detector);

    // The fixed catalogue rows, state not detected.
    static QList<InstalledAIApp> catalogue();
    static const QList<AIApplicationLinuxNames> &linuxNames();
    static const AIApplicationLinuxNames *linuxNames(const QString &id);

    const QList<InstalledAIApp> &apps() const { return m_apps; }
    QList<InstalledAIApp> installedApps() const;
    QList<InstalledAIApp> runningApps() const;
    std::optional<InstalledAIApp> app(const QString &id) const;
    std::optional<InstalledAIApp> antigravityApp() const { return app(QStringLiteral("antigravity")); }
    std::optional<InstalledAIApp> chatgptApp() const { return app(QStringLiteral("chatgpt")); }
    std::optional<InstalledAIApp> cursorApp() const { return app(QStringLiteral("cursor")); }

    Q_INVOKABLE void refresh();
    // Starts the application through its desktop entry; nothing when it has none.
    void openApp(const InstalledAIApp &app);
    Q_INVOKABLE void openApp(const QString &id);

Q_SIGNALS:
    void appsChanged();

private:
    bool checkInstalled(const AIApplicationLinuxNames &names) const;
    std::optional<QString> getVersion(const AIApplicationLinuxNames &names) const;
    QString expanded(const QString &path) const;

    Services m_services;
    QList<InstalledAIApp> m_apps;
};
