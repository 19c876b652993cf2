#pragma once

#include <QColor>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// One row of the AI application catalogue: fixed presentation data, then the detected state.
struct InstalledAIApp {
    QString id;
    QString name;
    QString iconName;
    QList<QColor> iconGradient;  // top colour first, never empty
    QString subscriptionTitle;
    QString subscriptionTier;
    QString description;
    QString primaryModelId;
    bool isInstalled = false;
    bool isRunning = false;
    std::optional<QString> version;
    int processCount = 0;
    int typicalTokensPerSession = 0;

    bool operator==(const InstalledAIApp &) const = default;
};

// How each catalogue application shows itself on this desktop.
struct AIApplicationLinuxNames {
    QString id;
    // Desktop entry ids (without ".desktop"), in lookup order.
    QStringList desktopIds;
    // Program names: on PATH for installation, as process names and WM_CLASS instance names for
    // running and frontmost.
    QStringList executables;
    // Absolute paths, or "~/" followed by a path below the home folder.
    QStringList markerPaths;
    // Package names whose installed version is the application's.
    QStringList packages;
    // A process or window class name containing this (ignoring case) matches too; with
    // nameMustEqual it must equal it exactly.
    QString nameMatch;
    bool nameMustEqual = false;
    // Shown when no version can be read.
    std::optional<QString> fallbackVersion;

    // Whether a program or window name belongs to the application.
    bool matchesIdentifier(const QString &identifier) const;
    bool matchesName(const QString &name) const;
};
