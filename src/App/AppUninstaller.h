#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class LaunchAtLogin;
class QMessageBox;
class SecretStore;

// Removes everything the application keeps for this user (launch at login, saved passwords, its
// data, cache and settings folders) and, for a user-local install, the program's own folder, after
// the user confirmed. Whatever could not be removed is shown in one message and the process ends
// with status 1; otherwise it ends with status 0.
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

        static Locations forCurrentUser();
    };

    // What the uninstaller asks of the rest of the application. Empty functions are skipped; the
    // prompt, report, launcher and exit default to the real ones.
    struct Actions {
        std::function<Choice()> prompt;
        std::function<void()> disarmOverlay;
        std::function<void()> closeAllWindows;
        std::function<void(const QString &message)> report;
        std::function<bool(const QString &program, const QStringList &arguments)> startDetached;
        std::function<void(int status)> exit;
    };

    AppUninstaller(SecretStore &secrets, LaunchAtLogin &launchAtLogin, Locations locations, Actions actions);

    // Asks first; only the destructive button uninstalls.
    void promptAndUninstall();
    // Runs every step whatever failed before, reports, then ends the process.
    void executeCompleteUninstall();

    // The confirmation alert, not yet shown, and how its answer reads.
    static std::unique_ptr<QMessageBox> createConfirmationAlert();
    static Choice choiceOf(const QMessageBox &alert);
    static Choice runConfirmationAlert();
    static void showReport(const QString &message);
    // Flushes standard streams and ends at once: nothing may write the removed files again.
    static void endProcess(int status);

    // The detached shell script that removes its first argument after the process has ended.
    static inline const QString removalScript = QStringLiteral("sleep 0.6; rm -rf -- \"$1\"");

private:
    void removeSecrets(const QString &service, const QStringList &accounts);
    void removeItem(const QString &path);
    void removeProgramFolder();

    SecretStore &m_secrets;
    LaunchAtLogin &m_launchAtLogin;
    Locations m_locations;
    Actions m_actions;
    QStringList m_failures;
    QStringList m_notes;
};
