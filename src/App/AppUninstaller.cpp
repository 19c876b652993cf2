#include "AppUninstaller.h"

#include "InstallLayout.h"
#include "LaunchAtLogin.h"
#include "SecretStore.h"
#include "SymbolIcon.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QTextStream>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <cstdlib>
#include "FanToolRoot.h"

#include <filesystem>
#include <system_error>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const QString messageText = QStringLiteral("Uninstall Brimlet completely?");
const QString informativeText = QStringLiteral(
    "This action cannot be undone.\n\n"
    "The following will be permanently removed from this computer:\n"
    "\u2022 All enrolled face recognition profiles and encryption keys\n"
    "\u2022 Saved passwords and secure credentials in the system keyring\n"
    "\u2022 Auto-launch on startup registration\n"
    "\u2022 Island preferences, history, and meeting summaries");
// Only when the program's own files go (a `cmake --install` copy); otherwise the note says where
// they stay.
const QString programBullet = QStringLiteral("\n\u2022 The Brimlet program folder");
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
    locations.administratorFanTool = QString::fromLatin1(FanToolRoot::installedPath);
    return locations;
}

AppUninstaller::AppUninstaller(SecretStore &secrets, LaunchAtLogin &launchAtLogin, Locations locations,
                               Actions actions)
    : AppUninstaller(std::shared_ptr<SecretStore>(std::shared_ptr<void>(), &secrets), launchAtLogin,
                     std::move(locations), std::move(actions))
{
}

AppUninstaller::AppUninstaller(std::shared_ptr<SecretStore> secrets, LaunchAtLogin &launchAtLogin,
                               Locations locations, Actions actions)
    : m_secrets(std::move(secrets))
    , m_launchAtLogin(launchAtLogin)
    , m_locations(std::move(locations))
    , m_actions(std::move(actions))
{
    if (!m_actions.prompt)
        m_actions.prompt = &AppUninstaller::openConfirmationAlert;
    if (!m_actions.report)
        m_actions.report = &AppUninstaller::openReport;
    if (!m_actions.stopChildren)
        m_actions.stopChildren = &AppUninstaller::terminateChildProcesses;
    if (!m_actions.packageOwning)
        m_actions.packageOwning = &AppUninstaller::installedPackageOwning;
    if (!m_actions.exit)
        m_actions.exit = &AppUninstaller::endProcess;
}

std::unique_ptr<QMessageBox> AppUninstaller::createConfirmationAlert(const QString &programNote)
{
    auto alert = std::make_unique<QMessageBox>();
    // Above the always-on-top notch and island.
    alert->setWindowFlag(Qt::WindowStaysOnTopHint);
    alert->setIcon(QMessageBox::Critical);
    alert->setWindowTitle(QStringLiteral("Brimlet"));
    alert->setText(messageText);
    alert->setInformativeText(programNote.isEmpty() ? informativeText + programBullet
                                                    : informativeText + QStringLiteral("\n\n") + programNote);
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

void AppUninstaller::openConfirmationAlert(const QString &programNote, std::function<void(Choice)> answer)
{
    QMessageBox *alert = createConfirmationAlert(programNote).release();
    alert->setAttribute(Qt::WA_DeleteOnClose);
    QObject::connect(alert, &QDialog::finished, alert, [alert, answer = std::move(answer)] { answer(choiceOf(*alert)); });
    alert->open();
    alert->raise();
    alert->activateWindow();
}

std::unique_ptr<QMessageBox> AppUninstaller::createReport(const QString &message, bool removedEverything)
{
    auto box = std::make_unique<QMessageBox>(removedEverything ? QMessageBox::Information : QMessageBox::Warning,
                                             QStringLiteral("Brimlet"), message);
    if (removedEverything) {
        // The style's information icon where the symbol font is missing.
        const QIcon mark = SymbolIcon::make(QStringLiteral("checkmark.circle.fill"), 48);
        if (!mark.isNull())
            box->setIconPixmap(mark.pixmap(48, 48));
    }
    box->setWindowFlag(Qt::WindowStaysOnTopHint);
    box->setTextFormat(Qt::PlainText);
    return box;
}

void AppUninstaller::openReport(const QString &message, bool removedEverything, std::function<void()> closed)
{
    QMessageBox *box = createReport(message, removedEverything).release();
    box->setAttribute(Qt::WA_DeleteOnClose);
    QObject::connect(box, &QDialog::finished, box, [closed = std::move(closed)] { closed(); });
    box->open();
    box->raise();
    box->activateWindow();
}

void AppUninstaller::terminateChildProcesses()
{
    const QString self = QString::number(::getpid());
    QList<pid_t> children;
    // /proc/PID/stat: "pid (comm) state ppid ..."; the name may hold spaces and parentheses.
    const QStringList entries = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString &entry : entries) {
        bool isNumber = false;
        const pid_t pid = pid_t(entry.toInt(&isNumber));
        if (!isNumber)
            continue;
        QFile stat(QStringLiteral("/proc/%1/stat").arg(entry));
        if (!stat.open(QIODevice::ReadOnly))
            continue;
        const QByteArray line = stat.readAll();
        const qsizetype close = line.lastIndexOf(')');
        if (close < 0)
            continue;
        const QList<QByteArray> fields = line.mid(close + 2).split(' ');
        if (fields.size() > 1 && fields[1] == self.toLatin1())
            children.append(pid);
    }
    // Once this process ends, init reaps them.
    for (const pid_t pid : std::as_const(children))
        ::kill(pid, SIGTERM);
}

QString AppUninstaller::removedReport(const ProgramFiles &program)
{
    QString text = QStringLiteral(
        "Brimlet was uninstalled.\n\nRemoved from this computer:\n"
        "\u2022 Enrolled face recognition profiles and encryption keys\n"
        "\u2022 Saved passwords and secure credentials in the system keyring\n"
        "\u2022 Auto-launch on startup registration\n"
        "\u2022 Island preferences, history, and meeting summaries");
    if (program.kind == ProgramFiles::Kind::installList)
        text += QStringLiteral("\n\u2022 The program's %1 installed files").arg(program.files.size());
    else if (!program.note.isEmpty())
        text += QStringLiteral("\n\n") + program.note;
    return text;
}

void AppUninstaller::endProcess(int status)
{
    std::fflush(nullptr);
    std::_Exit(status);
}

QString AppUninstaller::installedPackageOwning(const QString &path)
{
    QProcess query;
    query.start(QStringLiteral("dpkg-query"), {QStringLiteral("--search"), QStringLiteral("--"), path});
    // It reads every installed package's file list: seconds on a busy machine with many packages.
    if (!query.waitForFinished(30000)) {
        query.kill();
        query.waitForFinished(1000);
        return {};
    }
    if (query.exitStatus() != QProcess::NormalExit || query.exitCode() != 0)
        return {};
    // "package[, package...]: /path" for each match; the first line is the file itself.
    const QString line = QString::fromLocal8Bit(query.readAllStandardOutput()).section(u'\n', 0, 0);
    const qsizetype colon = line.indexOf(QStringLiteral(": "));
    if (colon <= 0 || line.mid(colon + 2) != path)
        return {};
    return line.left(colon).section(u',', 0, 0).trimmed();
}

AppUninstaller::ProgramFiles AppUninstaller::programFiles() const
{
    ProgramFiles result;
    const QString canonical = QFileInfo(m_locations.programFile).canonicalFilePath();
    if (canonical.isEmpty())
        return result;
    const QString folder = QFileInfo(canonical).absolutePath();

    for (const QString &path : {canonical, QFileInfo(m_locations.programFile).absoluteFilePath()}) {
        const QString package = m_actions.packageOwning(path);
        if (!package.isEmpty()) {
            result.kind = ProgramFiles::Kind::package;
            result.note = QStringLiteral("Brimlet itself belongs to the package \"%1\" and stays installed: remove it "
                                         "with your package manager (for example: sudo apt remove %1).")
                              .arg(package);
            return result;
        }
    }
    if (isInsideSystemFolder(folder) || QFileInfo(folder).ownerId() != uint(::geteuid())) {
        result.note = QStringLiteral("Brimlet's program files in %1 belong to a system-wide installation and stay in "
                                     "place: an administrator removes them.")
                          .arg(folder);
        return result;
    }

    const QString manifestPath = InstallLayout(folder, QString()).installManifestPath();
    QFile manifest(manifestPath);
    const auto leftInPlace = [&] {
        result = {};
        result.note = QStringLiteral("Brimlet's program files in %1 were not installed by cmake --install and stay in "
                                     "place: remove them yourself.")
                          .arg(folder);
        return result;
    };
    if (!manifest.open(QIODevice::ReadOnly | QIODevice::Text))
        return leftInPlace();

    // The list holds paths as installed under the prefix the program's own entry shows.
    QStringList files;
    QStringList folders;
    QTextStream stream(&manifest);
    while (!stream.atEnd()) {
        const QString line = stream.readLine();
        if (line.startsWith(QStringLiteral("file ")))
            files.append(line.mid(5));
        else if (line.startsWith(QStringLiteral("folder ")))
            folders.append(line.mid(7));
    }
    QString prefix;
    for (const QString &file : std::as_const(files)) {
        if (QDir::isAbsolutePath(file) && QFileInfo(file).canonicalFilePath() == canonical) {
            prefix = QDir::cleanPath(QFileInfo(file).absolutePath() + QStringLiteral("/.."));
            break;
        }
    }
    // A list that does not name this program belongs to another copy.
    if (prefix.isEmpty() || prefix == QStringLiteral("/"))
        return leftInPlace();

    const auto inside = [&prefix](const QString &path) {
        return QDir::isAbsolutePath(path) && QDir::cleanPath(path) == path && path.startsWith(prefix + u'/');
    };
    result.kind = ProgramFiles::Kind::installList;
    for (const QString &file : std::as_const(files))
        (inside(file) ? result.files : result.refused).append(file);
    for (const QString &entry : std::as_const(folders)) {
        // Only folders named for Brimlet, or inside one, were made by its install.
        const bool ours = QFileInfo(entry).fileName() == QStringLiteral("brimlet")
                          || QFileInfo(QFileInfo(entry).absolutePath()).fileName() == QStringLiteral("brimlet");
        (inside(entry) && ours ? result.folders : result.refused).append(entry);
    }
    return result;
}

QString AppUninstaller::administratorFanToolNote() const
{
    struct stat status {};
    const QByteArray path = QFile::encodeName(m_locations.administratorFanTool);
    if (path.isEmpty() || ::lstat(path.constData(), &status) != 0)
        return {};
    return QStringLiteral("The fan tool an administrator installed at %1 belongs to root and stays: an administrator "
                          "removes it (for example: sudo rm %1).")
        .arg(m_locations.administratorFanTool);
}

void AppUninstaller::promptAndUninstall()
{
    m_programFiles = programFiles();
    QString note = m_programFiles->note;
    if (const QString fanTool = administratorFanToolNote(); !fanTool.isEmpty())
        note = note.isEmpty() ? fanTool : note + QStringLiteral("\n\n") + fanTool;
    m_actions.prompt(note, [this](Choice choice) {
        if (choice == Choice::uninstall)
            executeCompleteUninstall();
    });
}

void AppUninstaller::executeCompleteUninstall()
{
    m_failures.clear();
    const ProgramFiles program = m_programFiles ? *m_programFiles : programFiles();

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
    // Before their files go: a store saving later (while the report is shown) would bring them back.
    if (m_actions.stopStores)
        m_actions.stopStores();
    if (m_actions.stopChildren)
        m_actions.stopChildren();

    // A keyring that does not answer costs each call its time limit: never on this thread. Quitting
    // does not wait for it, so it holds the store and its own report lines.
    auto keyringFailures = std::make_shared<QStringList>();
    const auto removeKeyringItems = [secrets = m_secrets, keyringFailures] {
        *keyringFailures += removeSecrets(*secrets, service, accountNames);
        // The alert promises every saved password goes, including those of the earlier name.
        *keyringFailures += removeSecrets(*secrets, legacyService, {});
    };
    auto removeTheRest = [this, program, keyringFailures] {
        m_failures += *keyringFailures;
        finishUninstall(program);
    };
    if (m_actions.runKeyring) {
        m_actions.runKeyring(removeKeyringItems, std::move(removeTheRest));
        return;
    }
    removeKeyringItems();
    removeTheRest();
}

void AppUninstaller::finishUninstall(const ProgramFiles &program)
{
    const QDir data(m_locations.dataHome);
    for (const char *name : {"Brimlet", "brimLet", "Wickmere", "app.fenwold.brimlet"})
        removeItem(data.filePath(QString::fromLatin1(name)));
    const QDir cache(m_locations.cacheHome);
    for (const char *name : {"app.fenwold.brimlet", "Brimlet", "brimLet"})
        removeItem(cache.filePath(QString::fromLatin1(name)));
    // Holds defaults.json, the settings.
    removeItem(QDir(m_locations.configHome).filePath(QStringLiteral("Brimlet")));

    removeProgramFiles(program);

    const int status = m_failures.isEmpty() ? 0 : 1;
    const QString report =
        m_failures.isEmpty()
            ? removedReport(program)
            : QStringLiteral("Brimlet could not remove everything.\n\nThese items could not be removed:\n")
                  + m_failures.join(u'\n');
    // The process ends once the report is dismissed.
    m_actions.report(report, m_failures.isEmpty(), [exit = m_actions.exit, status] { exit(status); });
}

QStringList AppUninstaller::removeSecrets(SecretStore &secrets, const QString &serviceName, const QStringList &accounts)
{
    const auto failed = [](const SecretStoreReply &reply) {
        return !reply.ok() && reply.status != SecretStoreStatus::itemNotFound;
    };
    const SecretStoreReply all = secrets.removeAll(serviceName);
    QString failure = failed(all) ? all.message : QString();
    bool anyFailed = failed(all);
    for (const QString &account : accounts) {
        const SecretStoreReply reply = secrets.remove(serviceName, account);
        if (failed(reply)) {
            anyFailed = true;
            if (failure.isEmpty())
                failure = reply.message;
        }
    }
    if (!anyFailed)
        return {};
    return {QStringLiteral("\u2022 Saved passwords of %1 in the Secret Service%2")
                .arg(serviceName, failure.isEmpty() ? QString() : QStringLiteral(": ") + failure)};
}

void AppUninstaller::removeItem(const QString &path)
{
    // remove_all takes a symbolic link away without following it; a missing item counts as removed.
    std::error_code error;
    std::filesystem::remove_all(std::filesystem::path(QFile::encodeName(path).toStdString()), error);
    if (error)
        m_failures.append(QStringLiteral("\u2022 %1: %2").arg(path, QString::fromStdString(error.message())));
}

// Exact paths only: a file, or a link, is unlinked; a folder is removed only when it is Brimlet's
// own and empty, so nothing else that shares the prefix (~/.local/bin) goes with it.
void AppUninstaller::removeProgramFiles(const ProgramFiles &program)
{
    for (const QString &entry : program.refused)
        m_failures.append(QStringLiteral("\u2022 %1: listed for removal but outside the installation, left alone").arg(entry));
    for (const QString &file : program.files) {
        const QByteArray path = QFile::encodeName(file);
        struct stat status {};
        if (::lstat(path.constData(), &status) != 0)
            continue;  // already gone
        if (S_ISDIR(status.st_mode)) {
            m_failures.append(QStringLiteral("\u2022 %1: a folder where a file was installed, left alone").arg(file));
            continue;
        }
        if (::unlink(path.constData()) != 0)
            m_failures.append(QStringLiteral("\u2022 %1: %2").arg(file, QString::fromLocal8Bit(std::strerror(errno))));
    }
    for (const QString &folder : program.folders) {
        // A folder that still holds something keeps it.
        const QByteArray path = QFile::encodeName(folder);
        if (::rmdir(path.constData()) != 0 && errno != ENOENT && errno != ENOTEMPTY && errno != EEXIST)
            m_failures.append(QStringLiteral("\u2022 %1: %2").arg(folder, QString::fromLocal8Bit(std::strerror(errno))));
    }
}
