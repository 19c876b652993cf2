#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

class LaunchAtLogin;
class QMessageBox;
class SecretStore;

// Removes everything the application keeps for this user (launch at login, saved passwords, its
// data, cache and settings folders) and, for a `cmake --install` copy, exactly the files its
// install list names, after the user confirmed. A packaged copy is left to the package manager
// and any other copy where it is; the alert says so before asking. Whatever could not be removed
// is shown in one message and the process ends with status 1; otherwise a message says what was
// removed and it ends with status 0. Its windows open without a nested event loop: the uninstaller
// must outlive its promptAndUninstall() call until the process ends.
class AppUninstaller {
public:
    enum class Choice { cancel, uninstall };

    static inline const QString service = QStringLiteral("app.fenwold.brimlet");
    static inline const QString legacyService = QStringLiteral("app.fenwold.wickmere");

    // Where the application's files live; forCurrentUser() reads the XDG variables.
    struct Locations {
        QString home;
        QString dataHome;
        QString configHome;
        QString cacheHome;
        QString programFile;  // the running program, absolute
        // Where an administrator install puts the fan tool; root's file, in no install list.
        QString administratorFanTool;

        static Locations forCurrentUser();
    };

    // What the uninstaller asks of the rest of the application. Empty functions are skipped; the
    // prompt, report, child ending, package query and exit default to the real ones.
    struct Actions {
        // Shows the confirmation and returns; `answer` runs once it is answered. `programNote` says
        // what happens to the program files when it is not plain removal.
        std::function<void(const QString &programNote, std::function<void(Choice)> answer)> prompt;
        std::function<void()> disarmOverlay;
        std::function<void()> closeAllWindows;
        // Stops every store from writing: nothing may save its file again once it is removed.
        std::function<void()> stopStores;
        // Ends the programs the application started (the notification watcher, capture tools).
        std::function<void()> stopChildren;
        // Shows the outcome and returns; `closed` runs once it is dismissed.
        std::function<void(const QString &message, bool removedEverything, std::function<void()> closed)> report;
        // The name of the installed package that owns a file; empty when none does.
        std::function<QString(const QString &path)> packageOwning;
        std::function<void(int status)> exit;
        // Runs the keyring's removals where the user interface does not wait for them, then `then`
        // back on this thread; both at once when empty.
        std::function<void(std::function<void()> work, std::function<void()> then)> runKeyring;
    };

    // What becomes of the program's own files.
    struct ProgramFiles {
        enum class Kind { installList, package, leftInPlace };
        Kind kind = Kind::leftInPlace;
        QString note;         // told before asking; empty for an install list
        QStringList files;    // exact paths to remove
        QStringList folders;  // Brimlet's own folders, removed once empty
        QStringList refused;  // install-list entries outside the installation, never touched
    };

    // The caller keeps the store past every removal.
    AppUninstaller(SecretStore &secrets, LaunchAtLogin &launchAtLogin, Locations locations, Actions actions);
    // The keyring's removals, not waited for at quit, share the store.
    AppUninstaller(std::shared_ptr<SecretStore> secrets, LaunchAtLogin &launchAtLogin, Locations locations,
                   Actions actions);

    // Asks first; only the destructive button uninstalls.
    void promptAndUninstall();
    // Runs every step whatever failed before, reports, then ends the process once the report is
    // dismissed.
    void executeCompleteUninstall();

    // Reads the install list or asks the package manager; nothing is changed.
    ProgramFiles programFiles() const;
    // Names the administrator-installed fan tool, which stays for an administrator to remove;
    // empty when there is none.
    QString administratorFanToolNote() const;

    // The confirmation alert, not yet shown, and how its answer reads.
    static std::unique_ptr<QMessageBox> createConfirmationAlert(const QString &programNote = {});
    static Choice choiceOf(const QMessageBox &alert);
    static void openConfirmationAlert(const QString &programNote, std::function<void(Choice)> answer);
    // dpkg-query's answer for one file.
    static QString installedPackageOwning(const QString &path);
    // The closing report, not yet shown: a success mark when everything went, else a warning.
    static std::unique_ptr<QMessageBox> createReport(const QString &message, bool removedEverything);
    static void openReport(const QString &message, bool removedEverything, std::function<void()> closed);
    // Sends SIGTERM to every child process of this one.
    static void terminateChildProcesses();
    // "Brimlet was uninstalled." and what went.
    static QString removedReport(const ProgramFiles &program);
    // Flushes standard streams and ends at once: nothing may write the removed files again.
    static void endProcess(int status);

private:
    // What failed, as lines of the report.
    static QStringList removeSecrets(SecretStore &secrets, const QString &service, const QStringList &accounts);
    void finishUninstall(const ProgramFiles &program);
    void removeItem(const QString &path);
    void removeProgramFiles(const ProgramFiles &program);

    std::shared_ptr<SecretStore> m_secrets;
    LaunchAtLogin &m_launchAtLogin;
    Locations m_locations;
    Actions m_actions;
    QStringList m_failures;
    // Worked out before asking, so that the alert can say it.
    std::optional<ProgramFiles> m_programFiles;
};
