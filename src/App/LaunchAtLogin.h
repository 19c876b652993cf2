#pragma once

#include "LaunchAtLoginError.h"

#include <QString>

// Starting the application at login through an XDG autostart entry
// ($XDG_CONFIG_HOME/autostart/app.fenwold.brimlet.desktop). The registration lives in that file
// only; nothing else is kept.
class LaunchAtLogin {
public:
    enum class Status { enabled, notRegistered };

    static inline const QString fileName = QStringLiteral("app.fenwold.brimlet.desktop");

    // The user's autostart folder and the running program.
    LaunchAtLogin();
    LaunchAtLogin(const QString &autostartDirectory, const QString &programPath);

    // $XDG_CONFIG_HOME/autostart, or ~/.config/autostart when that is unset or relative.
    static QString defaultAutostartDirectory();

    QString filePath() const;
    // Enabled when the entry exists and the desktop neither hides it nor has it switched off.
    Status status() const;
    // Writes the entry (atomically) unless enabled, or removes it when enabled; other states are
    // left alone when disabling. Throws LaunchAtLoginError.
    void setEnabled(bool enabled);

    // The Exec value that starts programPath, quoted and escaped for a desktop entry.
    static QString execValue(const QString &programPath);

private:
    QString m_directory;
    QString m_programPath;
};
