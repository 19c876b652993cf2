#pragma once

#include "ApplicationRegistry.h"

#include <QStringList>

#include <functional>

// Desktop entries (Desktop Entry Specification 1.5), PATH and dpkg's status file.
class XdgApplicationRegistry final : public ApplicationRegistry {
public:
    using Starter = std::function<bool(const QString &program, const QStringList &arguments)>;

    // Folders holding desktop entries, in lookup order; PATH folders; dpkg's status file; how a
    // program is started (detached by default).
    XdgApplicationRegistry(QStringList applicationFolders, QStringList pathFolders, QString packageStatusFile,
                           Starter starter = {});
    // The folders of this session's environment.
    static XdgApplicationRegistry forEnvironment();

    std::optional<DesktopApplication> desktopEntry(const QString &desktopId) const override;
    std::optional<QString> executableOnPath(const QString &name) const override;
    std::optional<QString> packageVersion(const QString &package) const override;
    bool launch(const DesktopApplication &application) override;

    // The program and its arguments of an Exec value: quoting resolved, field codes dropped.
    // None when the value is malformed (an unclosed quote) or empty.
    static std::optional<QStringList> execArguments(const QString &exec);

private:
    QStringList m_applicationFolders;
    QStringList m_pathFolders;
    QString m_packageStatusFile;
    Starter m_starter;
};
