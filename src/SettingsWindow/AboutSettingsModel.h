#pragma once

#include "Clock.h"
#include "SettingsEnvironment.h"

#include <QObject>
#include <QPointer>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <optional>

// The About page: the version line, the web site and notices links, and the hidden tap sequence
// on the brand mark that reveals the face lab for the rest of the process.
class AboutSettingsModel : public QObject {
    Q_OBJECT
    QML_ELEMENT

    Q_PROPERTY(SettingsEnvironment *environment READ environment WRITE setEnvironment NOTIFY environmentChanged)
    Q_PROPERTY(QString versionString READ versionString CONSTANT)
    // How this copy gets updates, as it was installed.
    Q_PROPERTY(QString updatesNote READ updatesNote CONSTANT)

public:
    static constexpr int requiredTapCount = 5;
    static constexpr Duration tapResetInterval = std::chrono::seconds(1);
    static inline const QString websiteAddress = QStringLiteral("https://fenwold.app/brimlet");
    static inline const QString noticesFileName = QStringLiteral("THIRD_PARTY_NOTICES.txt");

    explicit AboutSettingsModel(QObject *parent = nullptr);

    SettingsEnvironment *environment() const { return m_environment; }
    void setEnvironment(SettingsEnvironment *environment);

    QString versionString() const;
    // "Version <short> (<build>)", with 1.0 and 1 standing in for what is missing or empty.
    static QString versionString(const std::optional<QString> &shortVersion, const std::optional<QString> &build);

    int iconTapCount() const { return m_iconTapCount; }
    Q_INVOKABLE void handleIconTap();

    Q_INVOKABLE void openWebsite();
    Q_INVOKABLE void openNotices();

    QString updatesNote() const;
    // From a build folder, a `cmake --install` copy (its install list beside the data), or a package.
    static QString updatesNote(bool runsFromBuildFolder, bool hasInstallList);

    // The notices file shipped with the program: beside it (a build) or in its share folder.
    static QString noticesFilePath(const QString &programDirectory);

    // Opens a URL in the user's default application; tests record instead.
    std::function<void(const QUrl &)> openUrl;
    std::function<QString()> programDirectory;

Q_SIGNALS:
    void environmentChanged();

private:
    QPointer<SettingsEnvironment> m_environment;
    int m_iconTapCount = 0;
    std::optional<Instant> m_lastTapDate;
};
