#pragma once

#include "ApplicationRegistry.h"

#include <QMap>
#include <QStringList>

// Desktop entries, PATH executables and package versions a test declares; launches are recorded.
class FakeApplicationRegistry : public ApplicationRegistry {
public:
    std::optional<DesktopApplication> desktopEntry(const QString &desktopId) const override
    {
        const auto it = m_entries.find(desktopId);
        if (it == m_entries.end())
            return std::nullopt;
        return *it;
    }
    std::optional<QString> executableOnPath(const QString &name) const override
    {
        const auto it = m_executables.find(name);
        if (it == m_executables.end())
            return std::nullopt;
        return *it;
    }
    std::optional<QString> packageVersion(const QString &package) const override
    {
        const auto it = m_packages.find(package);
        if (it == m_packages.end())
            return std::nullopt;
        return *it;
    }
    bool launch(const DesktopApplication &application) override
    {
        m_launched.append(application.desktopFilePath);
        return true;
    }

    void addDesktopEntry(const QString &desktopId, std::optional<QString> version = std::nullopt)
    {
        m_entries.insert(desktopId,
                         DesktopApplication{QStringLiteral("/usr/share/applications/") + desktopId + QStringLiteral(".desktop"), version});
    }
    void addExecutable(const QString &name) { m_executables.insert(name, QStringLiteral("/usr/bin/") + name); }
    void addPackage(const QString &package, const QString &version) { m_packages.insert(package, version); }
    const QStringList &launched() const { return m_launched; }

private:
    QMap<QString, DesktopApplication> m_entries;
    QMap<QString, QString> m_executables;
    QMap<QString, QString> m_packages;
    QStringList m_launched;
};
