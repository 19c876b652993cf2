#include "AppUninstaller.h"

#include "LaunchAtLogin.h"
#include "SecretStore.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <system_error>
#include <unistd.h>

namespace {

const QString messageText = QStringLiteral("Uninstall Brimlet completely?");
const QString informativeText = QStringLiteral(
    "This action cannot be undone.\n\n"
    "The following will be permanently removed from this computer:\n"
    "\u2022 All enrolled face recognition profiles and encryption keys\n"
    "\u2022 Saved passwords and secure credentials in the system keyring\n"
    "\u2022 Auto-launch on startup registration\n"
    "\u2022 Island preferences, history, and meeting summaries\n"
    "\u2022 The Brimlet program folder (a packaged install is left to the package manager)");
const QString cancelTitle = QStringLiteral("Cancel");
const QString uninstallTitle = QStringLiteral("Uninstall Brimlet");

// Earlier releases' account names, removed one by one after the service-wide removal.
const QStringList accountNames{QStringLiteral("session-key"), QStringLiteral("mac-password")};

// Folders that belong to the system's packages, whoever runs the program.
const QStringList systemFolders{
    QStringLiteral("/usr"), QStringLiteral("/opt"), QStringLiteral("/bin"), QStringLiteral("/sbin"),
    QStringLiteral("/lib"), QStringLiteral("/lib32"), QStringLiteral("/lib64"), QStringLiteral("/libx32"),
    QStringLiteral("/etc"), QStringLiteral("/var"), QStringLiteral("/srv"), QStringLiteral("/boot"),
    QStringLiteral("/snap"),
};

QString xdgFolder(const char *variable, const QString &home, const QString &fallback)
{
    const QString value = qEnvironmentVariable(variable);
    // The XDG rules ignore relative values.
    if (value.isEmpty() || !QDir::isAbsolutePath(value))
        return QDir(home).filePath(fallback);
    return value;
}

bool isInsideSystemFolder(const QString &folder)
{
    for (const QString &system : systemFolders) {
        if (folder == system || folder.startsWith(system + u'/'))
            return true;
    }
    return false;
}

} // namespace

AppUninstaller::Locations AppUninstaller::Locations::forCurrentUser()
{
    Locations locations;
    locations.home = QDir::homePath();
    locations.dataHome = xdgFolder("XDG_DATA_HOME", locations.home, QStringLiteral(".local/share"));
    locations.configHome = xdgFolder("XDG_CONFIG_HOME", locations.home, QStringLiteral(".config"));
    locations.cacheHome = xdgFolder("XDG_CACHE_HOME", locations.home, QStringLiteral(".cache"));
    locations.programFile = QCoreApplication::applicationFilePath();
    return locations;
}

AppUninstaller::AppUninstaller(SecretStore &secrets, LaunchAtLogin &launchAtLogin, Locations locations,
                               Actions actions)
    : m_secrets(secrets)
    , m_launchAtLogin(launchAtLogin)
    , m_locations(std::move(locations))
    , m_actions(std::move(actions))
{
    if (!m_actions.prompt)
        m_actions.prompt = &AppUninstaller::runConfirmationAlert;
    if (!m_actions.report)
        m_actions.report = &AppUninstaller::showReport;
    if (!m_actions.startDetached)
        m_actions.startDetached = [](const QString &program, const QStringList &arguments) {
            return QProcess::startDetached(program, arguments);
        };
    if (!m_actions.exit)
        m_actions.exit = &AppUninstaller::endProcess;
}

std::unique_ptr<QMessageBox> AppUninstaller::createConfirmationAlert()
{
    auto alert = std::make_unique<QMessageBox>();
    alert->setIcon(QMessageBox::Critical);
    alert->setWindowTitle(QStringLiteral("Brimlet"));
    alert->setText(messageText);
    alert->setInformativeText(informativeText);
    alert->setTextFormat(Qt::PlainText);
    QPushButton *cancel = alert->addButton(cancelTitle, QMessageBox::RejectRole);
    alert->addButton(uninstallTitle, QMessageBox::DestructiveRole);
    // Return must never uninstall.
    alert->setDefaultButton(cancel);
    alert->setEscapeButton(cancel);
    return alert;
}

AppUninstaller::Choice AppUninstaller::choiceOf(const QMessageBox &alert)
{
    const QAbstractButton *clicked = alert.clickedButton();
    if (clicked && alert.buttonRole(const_cast<QAbstractButton *>(clicked)) == QMessageBox::DestructiveRole)
        return Choice::uninstall;
    return Choice::cancel;
}

AppUninstaller::Choice AppUninstaller::runConfirmationAlert()
{
    const std::unique_ptr<QMessageBox> alert = createConfirmationAlert();
    alert->show();
    alert->raise();
    alert->activateWindow();
    alert->exec();
    return choiceOf(*alert);
}

void AppUninstaller::showReport(const QString &message)
{
    QMessageBox box(QMessageBox::Warning, QStringLiteral("Brimlet"), message);
    box.setTextFormat(Qt::PlainText);
    box.exec();
}

void AppUninstaller::endProcess(int status)
{
    std::fflush(nullptr);
    std::_Exit(status);
}

void AppUninstaller::promptAndUninstall()
{
    if (m_actions.prompt() == Choice::uninstall)
        executeCompleteUninstall();
}

void AppUninstaller::executeCompleteUninstall()
{
    m_failures.clear();
    m_notes.clear();

    try {
        m_launchAtLogin.setEnabled(false);
    } catch (const LaunchAtLoginError &) {
        // The entry itself is removed below, whatever its state; that failure is the one reported.
    }
    removeItem(m_launchAtLogin.filePath());

    if (m_actions.disarmOverlay)
        m_actions.disarmOverlay();
    if (m_actions.closeAllWindows)
        m_actions.closeAllWindows();

    removeSecrets(service, accountNames);
    // The alert promises every saved password goes, including those of the earlier name.
    removeSecrets(legacyService, {});

    const QDir data(m_locations.dataHome);
    for (const char *name : {"Brimlet", "brimLet", "Wickmere", "app.fenwold.brimlet"})
        removeItem(data.filePath(QString::fromLatin1(name)));
    const QDir cache(m_locations.cacheHome);
    for (const char *name : {"app.fenwold.brimlet", "Brimlet", "brimLet"})
        removeItem(cache.filePath(QString::fromLatin1(name)));
    // Holds defaults.json, the settings.
    removeItem(QDir(m_locations.configHome).filePath(QStringLiteral("Brimlet")));

    removeProgramFolder();

    if (!m_failures.isEmpty() || !m_notes.isEmpty()) {
        QStringList parts{m_failures.isEmpty() ? QStringLiteral("Brimlet was uninstalled.")
                                               : QStringLiteral("Brimlet could not remove everything.")};
        if (!m_failures.isEmpty())
            parts.append(QStringLiteral("These items could not be removed:\n") + m_failures.join(u'\n'));
        parts.append(m_notes);
        m_actions.report(parts.join(QStringLiteral("\n\n")));
    }
    m_actions.exit(m_failures.isEmpty() ? 0 : 1);
}

void AppUninstaller::removeSecrets(const QString &serviceName, const QStringList &accounts)
{
    const auto failed = [](const SecretStoreReply &reply) {
        return !reply.ok() && reply.status != SecretStoreStatus::itemNotFound;
    };
    const SecretStoreReply all = m_secrets.removeAll(serviceName);
    QString failure = failed(all) ? all.message : QString();
    bool anyFailed = failed(all);
    for (const QString &account : accounts) {
        const SecretStoreReply reply = m_secrets.remove(serviceName, account);
        if (failed(reply)) {
            anyFailed = true;
            if (failure.isEmpty())
                failure = reply.message;
        }
    }
    if (anyFailed)
        m_failures.append(QStringLiteral("\u2022 Saved passwords of %1 in the Secret Service%2")
                              .arg(serviceName, failure.isEmpty() ? QString() : QStringLiteral(": ") + failure));
}

void AppUninstaller::removeItem(const QString &path)
{
    // remove_all takes a symbolic link away without following it; a missing item counts as removed.
    std::error_code error;
    std::filesystem::remove_all(std::filesystem::path(QFile::encodeName(path).toStdString()), error);
    if (error)
        m_failures.append(QStringLiteral("\u2022 %1: %2").arg(path, QString::fromStdString(error.message())));
}

void AppUninstaller::removeProgramFolder()
{
    const QFileInfo program(m_locations.programFile);
    const QString canonical = program.canonicalFilePath();
    if (canonical.isEmpty())
        return;
    const QString folder = QFileInfo(canonical).absolutePath();
    const QFileInfo folderInfo(folder);

    if (isInsideSystemFolder(folder) || folderInfo.ownerId() != uint(::geteuid())) {
        m_notes.append(QStringLiteral("Brimlet's program files in %1 belong to a system-wide installation and were "
                                      "left in place: remove the Brimlet package with your package manager.")
                           .arg(folder));
        return;
    }
    const QStringList ownNames{QFileInfo(canonical).fileName(), QStringLiteral("ventkeeper")};
    const QStringList entries = QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
    const bool onlyBrimlet = std::all_of(entries.cbegin(), entries.cend(),
                                         [&](const QString &entry) { return ownNames.contains(entry); });
    if (!onlyBrimlet || folder == QDir(m_locations.home).canonicalPath() || folder == QStringLiteral("/")) {
        m_notes.append(QStringLiteral("Brimlet's program files in %1 were left in place because that folder holds "
                                      "other files too: remove them yourself.")
                           .arg(folder));
        return;
    }
    // The folder reaches the script as an argument, never as script text.
    if (!m_actions.startDetached(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), removalScript, QStringLiteral("sh"), folder}))
        m_failures.append(QStringLiteral("\u2022 %1: the removal could not be started").arg(folder));
}
