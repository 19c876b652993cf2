#pragma once

#include <QString>

#include <optional>

// An application the desktop knows through a desktop entry.
struct DesktopApplication {
    QString desktopFilePath;
    // The version the entry states (X-AppImage-Version), if any.
    std::optional<QString> version;
};

// The desktop's registry of installed applications: desktop entries in the XDG data folders,
// executables on PATH and the package manager's metadata.
class ApplicationRegistry {
public:
    virtual ~ApplicationRegistry() = default;

    // "<desktopId>.desktop" in the applications folder of $XDG_DATA_HOME, then of each of
    // $XDG_DATA_DIRS; entries marked Hidden do not count.
    virtual std::optional<DesktopApplication> desktopEntry(const QString &desktopId) const = 0;
    // The full path of an executable file of that name in a folder of PATH.
    virtual std::optional<QString> executableOnPath(const QString &name) const = 0;
    // The installed version of a package, from the package manager's status database.
    virtual std::optional<QString> packageVersion(const QString &package) const = 0;
    // Starts the entry's program with the entry's arguments (field codes dropped), detached,
    // without a shell. False when the entry has no usable command or the start failed.
    virtual bool launch(const DesktopApplication &application) = 0;

    static ApplicationRegistry &shared();
};
