// GLib and libsecret before Qt: the launch check below runs the autostart entry through GIO, and
// the Secret Service test writes an item under a schema of its own.
#include <gio/gdesktopappinfo.h>
#include <libsecret/secret.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "AppUninstaller.h"
#include "DefaultsStore.h"
#include "FakeSecretStore.h"
#include "FakeUpdateFramework.h"
#include "FilePermissionGuard.h"
#include "FileSizeLimit.h"
#include "LaunchAtLogin.h"
#include "LibsecretSecretStore.h"
#include "PackageManagerUpdateFramework.h"
#include "UpdaterController.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QStandardPaths>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <gtest/gtest.h>

#include <algorithm>
#include <iostream>
#include <optional>
#include <thread>

namespace {

using Choice = AppUninstaller::Choice;

void writeFile(const QString &path, const QByteArray &contents = "x")
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    file.write(contents);
}

QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool exists(const QString &path)
{
    return QFileInfo(path).exists() || QFileInfo(path).isSymLink();
}

// Sets an environment variable for one scope.
class ScopedEnvironment {
public:
    ScopedEnvironment(const char *name, const QByteArray &value)
        : m_name(name)
        , m_had(qEnvironmentVariableIsSet(name))
        , m_old(qgetenv(name))
    {
        qputenv(name, value);
    }
    ~ScopedEnvironment()
    {
        if (m_had)
            qputenv(m_name, m_old);
        else
            qunsetenv(m_name);
    }

private:
    const char *m_name;
    bool m_had;
    QByteArray m_old;
};

// ---------------------------------------------------------------------------------------------
// Software updater

TEST(UpdaterController, startsOnlyWithAUsableFeedAddress)
{
    struct Row {
        const char *tag;
        QVariant feed;
        int starts;
    };
    const Row rows[] = {
        {"missing", QVariant(), 0},
        {"not a string: number", QVariant(42), 0},
        {"not a string: URL object", QVariant(QUrl(QStringLiteral("https://updates.example.org/appcast.xml"))), 0},
        {"empty string", QVariant(QString()), 0},
        {"empty but present", QVariant(QStringLiteral("")), 0},
        {"not a URL: space in the host", QVariant(QStringLiteral("https://updates example.org/appcast.xml")), 0},
        {"not a URL: bare words", QVariant(QStringLiteral("appcast feed")), 0},
        {"not a URL: no scheme", QVariant(QStringLiteral("updates.example.org/appcast.xml")), 0},
        {"good address", QVariant(QStringLiteral("https://updates.example.org/brimlet/appcast.xml")), 1},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.tag);
        FakeUpdateFramework framework;
        framework.setFeedAddress(row.feed);
        UpdaterController controller(framework, nullptr);
        controller.start();
        EXPECT_EQ(framework.startCount(), row.starts);
        // Once per run: a second start never starts the framework again.
        controller.start();
        EXPECT_EQ(framework.startCount(), row.starts);
        EXPECT_EQ(framework.checkCount(), 0) << "starting never checks by itself";
    }
}

TEST(UpdaterController, automaticCheckSettingLivesInTheFrameworkOnly)
{
    for (const bool first : {false, true}) {
        SCOPED_TRACE(first ? "starting on" : "starting off");
        FakeUpdateFramework framework;
        framework.setAutomaticallyChecksDirectly(first);
        UpdaterController controller(framework, nullptr);
        QSignalSpy changes(&controller, &UpdaterController::automaticallyChecksForUpdatesChanged);

        controller.setAutomaticallyChecksForUpdates(!first);
        EXPECT_EQ(framework.automaticallyChecksForUpdates(), !first);
        controller.setAutomaticallyChecksForUpdates(first);
        EXPECT_EQ(framework.automaticallyChecksForUpdates(), first);
        EXPECT_EQ(framework.automaticSettingWrites(), 2);
        EXPECT_EQ(changes.count(), 2);

        // No copy is kept: a change made by the framework itself reads back at once.
        framework.setAutomaticallyChecksDirectly(!first);
        EXPECT_EQ(controller.automaticallyChecksForUpdates(), !first);
        EXPECT_EQ(controller.property("automaticallyChecksForUpdates").toBool(), !first);
    }
}

TEST(UpdaterController, manualCheckGoesToTheFramework)
{
    FakeUpdateFramework framework;
    UpdaterController controller(framework, nullptr);
    QMetaObject::invokeMethod(&controller, "checkForUpdates");
    EXPECT_EQ(framework.checkCount(), 1);
}

TEST(UpdaterController, presentationFollowsTheFrameworksNotifications)
{
    enum Event { alert, update, finish };
    struct Row {
        const char *tag;
        std::vector<Event> events;
        bool presenting;
        int presentations;
    };
    const Row rows[] = {
        {"nothing yet", {}, false, 0},
        {"modal alert", {alert}, true, 1},
        {"update shown", {update}, true, 1},
        {"alert then session end", {alert, finish}, false, 1},
        {"update, alert, session end", {update, alert, finish}, false, 2},
        {"session end alone", {finish}, false, 0},
        {"a new session after the end", {update, finish, alert}, true, 2},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.tag);
        FakeUpdateFramework framework;
        UpdaterController controller(framework, nullptr);
        QSignalSpy presentations(&controller, &UpdaterController::updateUIWillPresent);
        for (const Event event : row.events) {
            switch (event) {
            case alert: Q_EMIT framework.willShowModalAlert(); break;
            case update: Q_EMIT framework.willShowUpdate(); break;
            case finish: Q_EMIT framework.updateSessionWillFinish(); break;
            }
        }
        EXPECT_EQ(controller.isPresentingUpdateUI(), row.presenting);
        EXPECT_EQ(presentations.count(), row.presentations);
    }
}

TEST(UpdaterController, canCheckFollowsTheFrameworkAndNotifiesOnlyOnChange)
{
    FakeUpdateFramework framework;
    framework.setCanCheckForUpdates(true);
    UpdaterController controller(framework, nullptr);
    EXPECT_TRUE(controller.canCheckForUpdates()) << "the framework's value at creation";

    QSignalSpy changes(&controller, &UpdaterController::canCheckForUpdatesChanged);
    framework.setCanCheckForUpdates(true);
    EXPECT_EQ(changes.count(), 0);
    framework.setCanCheckForUpdates(false);
    framework.setCanCheckForUpdates(false);
    EXPECT_FALSE(controller.canCheckForUpdates());
    EXPECT_EQ(changes.count(), 1);
    framework.setCanCheckForUpdates(true);
    EXPECT_TRUE(controller.property("canCheckForUpdates").toBool());
    EXPECT_EQ(changes.count(), 2);
}

TEST(UpdaterController, canCheckReportedOnAnotherThreadLandsOnTheMainThread)
{
    FakeUpdateFramework framework;
    UpdaterController controller(framework, nullptr);
    QThread *notifiedOn = nullptr;
    QObject::connect(&controller, &UpdaterController::canCheckForUpdatesChanged, &controller,
                     [&] { notifiedOn = QThread::currentThread(); }, Qt::DirectConnection);

    std::thread([&] { framework.setCanCheckForUpdates(true); }).join();
    EXPECT_FALSE(controller.canCheckForUpdates()) << "not assigned on the reporting thread";
    QCoreApplication::processEvents();
    EXPECT_TRUE(controller.canCheckForUpdates());
    EXPECT_EQ(notifiedOn, QCoreApplication::instance()->thread());
}

TEST(UpdaterController, packageManagedInstallNeverStartsOrChecks)
{
    PackageManagerUpdateFramework framework;
    UpdaterController controller(framework, nullptr);
    QSignalSpy presentations(&controller, &UpdaterController::updateUIWillPresent);
    controller.start();
    controller.checkForUpdates();
    EXPECT_FALSE(framework.feedAddress().isValid());
    EXPECT_FALSE(controller.canCheckForUpdates());
    EXPECT_FALSE(controller.isPresentingUpdateUI());
    EXPECT_EQ(presentations.count(), 0);

    // The switch still answers for this run, and nothing outlives the process.
    controller.setAutomaticallyChecksForUpdates(true);
    EXPECT_TRUE(controller.automaticallyChecksForUpdates());
    PackageManagerUpdateFramework nextRun;
    EXPECT_FALSE(nextRun.automaticallyChecksForUpdates());
}

TEST(UpdaterController, isAvailableToQmlButNotCreatableThere)
{
    QQmlEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
    QQmlComponent component(&engine);
    component.setData("import QtQuick\nimport Brimlet.App\nItem { property UpdaterController updater: null }", QUrl());
    std::unique_ptr<QObject> item(component.create());
    EXPECT_TRUE(item) << component.errorString().toStdString();

    QQmlComponent creating(&engine);
    creating.setData("import Brimlet.App\nUpdaterController {}", QUrl());
    std::unique_ptr<QObject> created(creating.create());
    EXPECT_FALSE(created);
}

// ---------------------------------------------------------------------------------------------
// Launch at login

struct AutostartScratch {
    QTemporaryDir root;
    QString folder = root.filePath(QStringLiteral("config/autostart"));
    QString program = root.filePath(QStringLiteral("bin/brimlet"));
    LaunchAtLogin launchAtLogin{folder, program};
    QString entry = launchAtLogin.filePath();
};

const QByteArray hiddenEntry = "[Desktop Entry]\nType=Application\nName=Brimlet\nExec=/old/brimlet\nHidden=true\n";
const QByteArray switchedOffEntry =
    "[Desktop Entry]\nType=Application\nName=Brimlet\nExec=/old/brimlet\nX-GNOME-Autostart-enabled=false\n";
const QByteArray foreignEnabledEntry = "[Desktop Entry]\nType=Application\nName=Brimlet\nExec=/old/brimlet\n";

TEST(LaunchAtLogin, entryIsWrittenWithWhatTheDesktopNeeds)
{
    AutostartScratch scratch;
    ASSERT_FALSE(QFileInfo::exists(scratch.folder));
    EXPECT_EQ(scratch.launchAtLogin.status(), LaunchAtLogin::Status::notRegistered);
    scratch.launchAtLogin.setEnabled(true);
    EXPECT_EQ(scratch.launchAtLogin.status(), LaunchAtLogin::Status::enabled);
    EXPECT_EQ(QFileInfo(scratch.entry).fileName(), QStringLiteral("app.fenwold.brimlet.desktop"));

    // Read back by GLib's own desktop-entry reader.
    GKeyFile *keys = g_key_file_new();
    GError *error = nullptr;
    ASSERT_TRUE(g_key_file_load_from_file(keys, QFile::encodeName(scratch.entry).constData(), G_KEY_FILE_NONE, &error))
        << (error ? error->message : "");
    const auto text = [&](const char *key) {
        gchar *value = g_key_file_get_string(keys, G_KEY_FILE_DESKTOP_GROUP, key, nullptr);
        const QString result = QString::fromUtf8(value);
        g_free(value);
        return result;
    };
    EXPECT_EQ(text("Type"), QStringLiteral("Application"));
    EXPECT_EQ(text("Name"), QStringLiteral("Brimlet"));
    EXPECT_EQ(text("Icon"), QStringLiteral("app.fenwold.brimlet"));
    EXPECT_EQ(text("X-GNOME-Autostart-enabled"), QStringLiteral("true"));
    EXPECT_EQ(text("Exec"), u'"' + scratch.program + u'"');
    g_key_file_free(keys);
}

TEST(LaunchAtLogin, switchingFollowsTheRegistrationState)
{
    enum class Result { written, unchanged, removed };
    struct Row {
        const char *tag;
        std::optional<QByteArray> before;
        LaunchAtLogin::Status statusBefore;
        bool enable;
        Result result;
        LaunchAtLogin::Status statusAfter;
    };
    using S = LaunchAtLogin::Status;
    const Row rows[] = {
        {"enable, no entry", std::nullopt, S::notRegistered, true, Result::written, S::enabled},
        {"enable, already enabled", foreignEnabledEntry, S::enabled, true, Result::unchanged, S::enabled},
        {"enable over a hidden entry", hiddenEntry, S::notRegistered, true, Result::written, S::enabled},
        {"enable over a switched-off entry", switchedOffEntry, S::notRegistered, true, Result::written, S::enabled},
        {"disable, enabled", foreignEnabledEntry, S::enabled, false, Result::removed, S::notRegistered},
        {"disable, no entry", std::nullopt, S::notRegistered, false, Result::unchanged, S::notRegistered},
        {"disable, hidden entry", hiddenEntry, S::notRegistered, false, Result::unchanged, S::notRegistered},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.tag);
        AutostartScratch scratch;
        if (row.before)
            writeFile(scratch.entry, *row.before);
        EXPECT_EQ(scratch.launchAtLogin.status(), row.statusBefore);
        scratch.launchAtLogin.setEnabled(row.enable);
        EXPECT_EQ(scratch.launchAtLogin.status(), row.statusAfter);
        switch (row.result) {
        case Result::written:
            EXPECT_TRUE(readFile(scratch.entry).contains("Exec=\"" + QFile::encodeName(scratch.program) + "\"\n"));
            EXPECT_FALSE(readFile(scratch.entry).contains("Hidden"));
            break;
        case Result::unchanged:
            EXPECT_EQ(QFileInfo::exists(scratch.entry), row.before.has_value());
            if (row.before) {
                EXPECT_EQ(readFile(scratch.entry), *row.before);
            }
            break;
        case Result::removed:
            EXPECT_FALSE(QFileInfo::exists(scratch.entry));
            break;
        }
        // Nothing else appears beside the entry (no temporary copies left behind).
        if (QFileInfo::exists(scratch.folder)) {
            EXPECT_LE(QDir(scratch.folder).entryList(QDir::Files | QDir::Hidden).size(), 1);
        }
    }
}

TEST(LaunchAtLogin, unwritableFolderThrowsItsDescription)
{
    struct Row {
        const char *tag;
        bool enable;
    };
    const Row rows[] = {
        {"read-only autostart folder, enabling", true},
        {"autostart path is a file, enabling", true},
        {"read-only autostart folder, disabling", false},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.tag);
        AutostartScratch scratch;
        const bool pathIsFile = QByteArray(row.tag).contains("is a file");
        if (pathIsFile)
            writeFile(scratch.folder, "not a folder");
        else {
            if (!row.enable)
                writeFile(scratch.entry, foreignEnabledEntry);
            QDir().mkpath(scratch.folder);
            ::chmod(QFile::encodeName(scratch.folder).constData(), 0555);
        }
        const auto before = scratch.launchAtLogin.status();

        std::optional<QString> description;
        runObeyingFilePermissions([&] {
            try {
                scratch.launchAtLogin.setEnabled(row.enable);
            } catch (const LaunchAtLoginError &error) {
                description = error.description();
            }
        });
        ::chmod(QFile::encodeName(scratch.folder).constData(), 0755);

        ASSERT_TRUE(description.has_value()) << "the failure reaches the caller";
        EXPECT_TRUE(description->contains(scratch.entry) || description->contains(scratch.folder))
            << description->toStdString();
        EXPECT_TRUE(description->startsWith(QStringLiteral("Brimlet could not"))) << description->toStdString();
        EXPECT_EQ(scratch.launchAtLogin.status(), before);
    }
}

TEST(LaunchAtLogin, aFullDiskKeepsTheOldEntryAndThrows)
{
    AutostartScratch scratch;
    writeFile(scratch.entry, hiddenEntry);
    std::optional<QString> description;
    {
        FileSizeLimit full(0);
        ASSERT_TRUE(full.isActive());
        try {
            scratch.launchAtLogin.setEnabled(true);
        } catch (const LaunchAtLoginError &error) {
            description = error.description();
        }
    }
    ASSERT_TRUE(description.has_value()) << "a short entry is never reported as written";
    EXPECT_TRUE(description->startsWith(QStringLiteral("Brimlet could not"))) << description->toStdString();
    QFile entry(scratch.entry);
    ASSERT_TRUE(entry.open(QIODevice::ReadOnly));
    EXPECT_EQ(entry.readAll(), hiddenEntry);
    EXPECT_EQ(scratch.launchAtLogin.status(), LaunchAtLogin::Status::notRegistered);
}

TEST(LaunchAtLogin, entryStartsTheProgramAtAnAwkwardPath)
{
    // Every character the entry format treats specially, in the folder of a real program.
    QTemporaryDir root;
    const QString folder = root.filePath(QStringLiteral("My \"Apps\" 'n $HOME `id` back\\slash; tab\there"));
    const QString program = folder + QStringLiteral("/brimlet");
    const QString marker = root.filePath(QStringLiteral("started"));
    writeFile(program, "#!/bin/sh\nprintf '%s|%s' \"$0\" \"$#\" > \"$BRIMLET_TEST_MARKER\"\n");
    QFile(program).setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

    LaunchAtLogin launchAtLogin(root.filePath(QStringLiteral("autostart")), program);
    launchAtLogin.setEnabled(true);

    // GIO reads and starts the entry as a desktop session does; no bus is reached for.
    const ScopedEnvironment markerVariable("BRIMLET_TEST_MARKER", QFile::encodeName(marker));
    const ScopedEnvironment noBus("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/brimlet-test-bus");
    GDesktopAppInfo *info = g_desktop_app_info_new_from_filename(QFile::encodeName(launchAtLogin.filePath()).constData());
    ASSERT_NE(info, nullptr) << readFile(launchAtLogin.filePath()).toStdString();
    GPid pid = 0;
    GError *error = nullptr;
    const gboolean launched = g_desktop_app_info_launch_uris_as_manager(
        info, nullptr, nullptr, G_SPAWN_DO_NOT_REAP_CHILD, nullptr, nullptr,
        [](GDesktopAppInfo *, GPid started, gpointer data) { *static_cast<GPid *>(data) = started; }, &pid, &error);
    g_object_unref(info);
    ASSERT_TRUE(launched) << (error ? error->message : "");
    ASSERT_GT(pid, 0);
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_EQ(QString::fromUtf8(readFile(marker)), program + QStringLiteral("|0"));
}

TEST(LaunchAtLogin, defaultFolderFollowsXdgConfigHome)
{
    QTemporaryDir home;
    const ScopedEnvironment homeVariable("HOME", QFile::encodeName(home.path()));
    {
        const ScopedEnvironment config("XDG_CONFIG_HOME", QFile::encodeName(home.filePath(QStringLiteral("cfg"))));
        EXPECT_EQ(LaunchAtLogin::defaultAutostartDirectory(), home.filePath(QStringLiteral("cfg/autostart")));
    }
    {
        const ScopedEnvironment config("XDG_CONFIG_HOME", "relative/cfg");
        EXPECT_EQ(LaunchAtLogin::defaultAutostartDirectory(), home.filePath(QStringLiteral(".config/autostart")));
    }
}

// ---------------------------------------------------------------------------------------------
// Uninstaller

const QString brimletService = QStringLiteral("app.fenwold.brimlet");
const QString legacyService = QStringLiteral("app.fenwold.wickmere");
const QString otherService = QStringLiteral("org.example.notes");

// A temporary home with the XDG folders inside it, Brimlet installed into ~/.local as
// `cmake --install --prefix ~/.local` does (with its install list), and actions that record what the
// uninstaller did instead of showing boxes or ending the test.
struct UninstallScratch {
    QTemporaryDir root;
    QString home = root.filePath(QStringLiteral("home"));
    QString prefix = home + QStringLiteral("/.local");
    QString data = prefix + QStringLiteral("/share");
    QString config = home + QStringLiteral("/.config");
    QString cache = home + QStringLiteral("/.cache");
    QString program = prefix + QStringLiteral("/bin/brimlet");
    QString manifest = prefix + QStringLiteral("/share/brimlet/install-manifest.txt");
    // What the install wrote, besides the install list itself.
    QStringList installed{
        program,
        prefix + QStringLiteral("/lib/brimlet/libbrimlet-app.so"),
        prefix + QStringLiteral("/libexec/brimlet/ventkeeper"),
        prefix + QStringLiteral("/share/man/man1/ventkeeper.1.gz"),
        prefix + QStringLiteral("/share/brimlet/models/ArcFace.onnx"),
        prefix + QStringLiteral("/share/brimlet/THIRD_PARTY_NOTICES.txt"),
        prefix + QStringLiteral("/share/applications/app.fenwold.brimlet.desktop"),
        prefix + QStringLiteral("/share/icons/hicolor/scalable/apps/app.fenwold.brimlet.svg"),
    };
    QStringList installedFolders{
        prefix + QStringLiteral("/share/brimlet/models"),
        prefix + QStringLiteral("/share/brimlet"),
        prefix + QStringLiteral("/libexec/brimlet"),
        prefix + QStringLiteral("/lib/brimlet"),
    };

    QString administratorFanTool;
    FakeSecretStore secrets;
    std::unique_ptr<LaunchAtLogin> launchAtLogin;
    Choice answer = Choice::uninstall;
    QString owningPackage;
    std::function<void()> stopStores;
    std::function<void()> atExit;
    std::function<void(std::function<void()>, std::function<void()>)> runKeyring;
    QStringList log;
    QStringList notes;  // what the confirmation alert was told about the program files
    QStringList reports;
    QStringList removedReports;
    std::optional<int> exitStatus;

    UninstallScratch()
    {
        for (const QString &folder : {data, config, cache})
            QDir().mkpath(folder);
        for (const QString &file : std::as_const(installed))
            writeFile(file, "#!/bin/sh\n");
        writeManifest(installed, installedFolders);
    }

    // The install list in the form cmake --install writes it.
    void writeManifest(const QStringList &files, const QStringList &folders)
    {
        QByteArray text = "# Brimlet install manifest\n";
        for (const QString &file : files)
            text += "file " + QFile::encodeName(file) + '\n';
        text += "file " + QFile::encodeName(manifest) + '\n';
        for (const QString &folder : folders)
            text += "folder " + QFile::encodeName(folder) + '\n';
        writeFile(manifest, text);
    }

    // With the scratch's store, or with one the uninstaller shares.
    AppUninstaller uninstaller(std::shared_ptr<SecretStore> sharedSecrets = {})
    {
        launchAtLogin = std::make_unique<LaunchAtLogin>(config + QStringLiteral("/autostart"), program);
        AppUninstaller::Locations locations{home, data, config, cache, program, administratorFanTool};
        AppUninstaller::Actions actions;
        actions.prompt = [this](const QString &note, std::function<void(AppUninstaller::Choice)> answerWith) {
            log.append(QStringLiteral("prompt"));
            notes.append(note);
            answerWith(answer);
        };
        actions.disarmOverlay = [this] { log.append(QStringLiteral("disarm")); };
        actions.closeAllWindows = [this] { log.append(QStringLiteral("close windows")); };
        actions.stopStores = [this] {
            log.append(QStringLiteral("stop stores"));
            if (stopStores)
                stopStores();
        };
        actions.stopChildren = [this] { log.append(QStringLiteral("stop children")); };
        // Failures are what the tests look at; the closing account of what went is kept apart.
        actions.report = [this](const QString &message, bool removedEverything, std::function<void()> closed) {
            EXPECT_EQ(removedEverything, message.startsWith(QStringLiteral("Brimlet was uninstalled.")));
            (message.startsWith(QStringLiteral("Brimlet was uninstalled.")) ? removedReports : reports).append(message);
            closed();
        };
        actions.packageOwning = [this](const QString &path) {
            return QFileInfo(path).canonicalFilePath() == QFileInfo(program).canonicalFilePath() ? owningPackage : QString();
        };
        actions.exit = [this](int status) {
            exitStatus = status;
            if (atExit)
                atExit();
        };
        actions.runKeyring = runKeyring;
        if (sharedSecrets)
            return AppUninstaller(std::move(sharedSecrets), *launchAtLogin, locations, actions);
        return AppUninstaller(secrets, *launchAtLogin, locations, actions);
    }

    // Everything the application keeps, in every place it may have kept it.
    QStringList seedEverything()
    {
        const QStringList items{
            data + QStringLiteral("/Brimlet/face-identities.enc"),
            data + QStringLiteral("/brimLet/face-identities.enc"),
            data + QStringLiteral("/Wickmere/face-identities.enc"),
            data + QStringLiteral("/app.fenwold.brimlet/history.json"),
            cache + QStringLiteral("/app.fenwold.brimlet/cached"),
            cache + QStringLiteral("/Brimlet/qmlcache/Main.qmlc"),
            cache + QStringLiteral("/brimLet/old"),
            config + QStringLiteral("/Brimlet/defaults.json"),
        };
        for (const QString &item : items)
            writeFile(item);
        LaunchAtLogin(config + QStringLiteral("/autostart"), program).setEnabled(true);
        for (const char *account : {"sessionKey", "encryptedPassword", "session-key", "mac-password"})
            secrets.put(brimletService, QString::fromLatin1(account), "secret");
        secrets.put(legacyService, QStringLiteral("sessionKey"), "old secret");
        secrets.put(otherService, QStringLiteral("sessionKey"), "not ours");
        return items;
    }

    // Things beside ours that must survive, the prefix's shared folders among them.
    QStringList seedNeighbours()
    {
        const QStringList items{
            data + QStringLiteral("/OtherApp/file"),
            data + QStringLiteral("/BrimletBackup/file"),
            data + QStringLiteral("/applications/other.desktop"),
            prefix + QStringLiteral("/libexec/other/helper"),
            cache + QStringLiteral("/OtherApp/file"),
            config + QStringLiteral("/autostart/other.desktop"),
            config + QStringLiteral("/OtherApp/settings.ini"),
            home + QStringLiteral("/Documents/keep.txt"),
        };
        for (const QString &item : items)
            writeFile(item);
        return items;
    }

    bool anyInstalledFileLeft() const
    {
        return std::any_of(installed.cbegin(), installed.cend(), [](const QString &file) { return exists(file); });
    }
};

TEST(AppUninstaller, removesEverythingItKeepsAndInstalledAndNothingElse)
{
    UninstallScratch scratch;
    const QStringList ours = scratch.seedEverything();
    const QStringList neighbours = scratch.seedNeighbours();
    const QString autostartEntry = scratch.config + QStringLiteral("/autostart/app.fenwold.brimlet.desktop");
    ASSERT_TRUE(QFileInfo::exists(autostartEntry));

    scratch.uninstaller().promptAndUninstall();

    for (const QString &item : ours) {
        EXPECT_FALSE(exists(item)) << item.toStdString();
        // The folders themselves go, not only their contents.
        const QString folder = QFileInfo(item).absolutePath();
        EXPECT_FALSE(exists(folder)) << folder.toStdString();
    }
    EXPECT_FALSE(exists(scratch.data + QStringLiteral("/Brimlet")));
    EXPECT_FALSE(exists(scratch.config + QStringLiteral("/Brimlet")));
    EXPECT_FALSE(exists(autostartEntry));
    // The program, its library, tool, the tool's manual page, model, notices, desktop entry and
    // icon, by exact path, and the folders its install made; the prefix's own folders stay, even
    // the emptied bin and manual folders.
    for (const QString &file : scratch.installed + QStringList{scratch.manifest} + scratch.installedFolders)
        EXPECT_FALSE(exists(file)) << file.toStdString();
    for (const char *shared : {"/bin", "/lib", "/share/applications", "/share/icons/hicolor/scalable/apps", "/share/man/man1", "/libexec"})
        EXPECT_TRUE(QFileInfo(scratch.prefix + QString::fromLatin1(shared)).isDir()) << shared;
    for (const QString &item : neighbours)
        EXPECT_TRUE(exists(item)) << item.toStdString();

    EXPECT_EQ(scratch.secrets.itemCount(), 1);
    EXPECT_TRUE(scratch.secrets.contains(otherService, QStringLiteral("sessionKey")));

    EXPECT_EQ(scratch.log, (QStringList{QStringLiteral("prompt"), QStringLiteral("disarm"), QStringLiteral("close windows"),
                                        QStringLiteral("stop stores"), QStringLiteral("stop children")}));
    // Said before the process ends, not left to a silent exit.
    ASSERT_EQ(scratch.removedReports.size(), 1);
    EXPECT_TRUE(scratch.removedReports.first().contains(QStringLiteral("installed files")))
        << scratch.removedReports.first().toStdString();
    EXPECT_EQ(scratch.notes, QStringList{QString()}) << "nothing to add before asking";
    EXPECT_TRUE(scratch.reports.isEmpty()) << scratch.reports.join(u'\n').toStdString();
    EXPECT_EQ(scratch.exitStatus, 0);
}

// The defaults store holds the clipboard history: saving it while the report box is shown, or at
// exit, must not write it back after its removal.
TEST(AppUninstaller, storesStopBeforeTheirFilesAreRemoved)
{
    UninstallScratch scratch;
    const QString defaultsFile = scratch.config + QStringLiteral("/Brimlet/defaults.json");
    DefaultsStore defaults(defaultsFile);
    defaults.setString(QStringLiteral("clipboard.history"), QStringLiteral("copied text"));
    ASSERT_TRUE(QFileInfo::exists(defaultsFile));
    bool filePresentWhenStopped = false;
    scratch.stopStores = [&] {
        filePresentWhenStopped = QFileInfo::exists(defaultsFile);
        defaults.stopWriting();
    };
    // A locked folder makes the report box appear; the store saves while it is shown and at exit.
    scratch.secrets.setFailure(FakeSecretStore::Operation::removeAll, brimletService, QString(),
                               SecretStoreStatus::failed, QStringLiteral("The collection is locked."));
    AppUninstaller uninstaller = scratch.uninstaller();
    scratch.atExit = [&] { defaults.setString(QStringLiteral("clipboard.history"), QStringLiteral("copied later")); };

    uninstaller.executeCompleteUninstall();
    defaults.setString(QStringLiteral("clipboard.history"), QStringLiteral("copied after the box"));

    EXPECT_TRUE(filePresentWhenStopped) << "stopped before the removal, not after";
    EXPECT_FALSE(exists(scratch.config + QStringLiteral("/Brimlet")));
    EXPECT_EQ(scratch.reports.size(), 1);
}

// A keyring that does not answer must not hold the user interface: its removals go where the
// application runs them, and the rest of the uninstall waits for them.
TEST(AppUninstaller, theKeyringIsEmptiedOffTheCallersThread)
{
    UninstallScratch scratch;
    scratch.seedEverything();
    std::function<void()> keyringWork;
    std::function<void()> afterwards;
    scratch.runKeyring = [&](std::function<void()> work, std::function<void()> then) {
        keyringWork = std::move(work);
        afterwards = std::move(then);
    };
    const QStringList callsBefore = scratch.secrets.calls();
    AppUninstaller uninstaller = scratch.uninstaller();
    uninstaller.executeCompleteUninstall();

    EXPECT_EQ(scratch.secrets.calls(), callsBefore) << "no keyring call on the caller's thread";
    EXPECT_TRUE(exists(scratch.config + QStringLiteral("/Brimlet"))) << "the rest waits for the keyring";
    EXPECT_FALSE(scratch.exitStatus.has_value());
    ASSERT_TRUE(keyringWork && afterwards);

    std::thread(keyringWork).join();
    EXPECT_EQ(scratch.secrets.itemCount(), 1);
    afterwards();
    EXPECT_FALSE(exists(scratch.config + QStringLiteral("/Brimlet")));
    EXPECT_EQ(scratch.removedReports.size(), 1);
    EXPECT_EQ(scratch.exitStatus, 0);
}

// Quitting does not wait for the keyring's removals: they hold the store they remove from after
// the uninstaller and the store's owner went.
TEST(AppUninstaller, theKeyringRemovalsHoldTheStoreAfterTheUninstallerWent)
{
    static int liveStores = 0;
    struct CountedStore : FakeSecretStore {
        CountedStore() { ++liveStores; }
        ~CountedStore() { --liveStores; }
    };
    UninstallScratch scratch;
    scratch.seedEverything();
    std::function<void()> keyringWork;
    scratch.runKeyring = [&](std::function<void()> work, std::function<void()>) { keyringWork = std::move(work); };
    auto store = std::make_shared<CountedStore>();
    auto uninstaller = std::make_unique<AppUninstaller>(scratch.uninstaller(store));
    uninstaller->executeCompleteUninstall();
    ASSERT_TRUE(keyringWork);

    uninstaller.reset();
    store.reset();
    EXPECT_EQ(liveStores, 1) << "the removals lost their store";
    std::thread(keyringWork).join();
    keyringWork = {};
    EXPECT_EQ(liveStores, 0);
}

TEST(AppUninstaller, withNothingPresentStillEndsCleanly)
{
    UninstallScratch scratch;
    QDir(scratch.prefix).removeRecursively();
    scratch.uninstaller().executeCompleteUninstall();

    const QStringList calls = scratch.secrets.calls();
    EXPECT_TRUE(calls.contains(QStringLiteral("removeAll app.fenwold.brimlet")));
    EXPECT_TRUE(calls.contains(QStringLiteral("removeAll app.fenwold.wickmere")));
    EXPECT_TRUE(scratch.reports.isEmpty()) << scratch.reports.join(u'\n').toStdString();
    EXPECT_EQ(scratch.exitStatus, 0);
    EXPECT_TRUE(QFileInfo::exists(scratch.home + QStringLiteral("/.config"))) << "shared folders stay";
}

TEST(AppUninstaller, aLinkedFolderIsUnlinkedNotEmptied)
{
    UninstallScratch scratch;
    const QString elsewhere = scratch.home + QStringLiteral("/Precious");
    writeFile(elsewhere + QStringLiteral("/photo.jpg"));
    ASSERT_TRUE(QFile::link(elsewhere, scratch.data + QStringLiteral("/Brimlet")));

    scratch.uninstaller().executeCompleteUninstall();

    EXPECT_FALSE(exists(scratch.data + QStringLiteral("/Brimlet")));
    EXPECT_TRUE(QFileInfo::exists(elsewhere + QStringLiteral("/photo.jpg")));
    EXPECT_EQ(scratch.exitStatus, 0);
}

TEST(AppUninstaller, whatCouldNotBeRemovedIsShownAndTheExitStatusIsOne)
{
    enum class Fault { readOnlyDataFolder, readOnlyAutostartFolder, keyringRefuses, readOnlyProgramFolder };
    struct Row {
        const char *tag;
        Fault fault;
    };
    const Row rows[] = {
        {"read-only data folder", Fault::readOnlyDataFolder},
        {"read-only autostart folder", Fault::readOnlyAutostartFolder},
        {"keyring refuses", Fault::keyringRefuses},
        {"read-only program folder", Fault::readOnlyProgramFolder},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.tag);
        UninstallScratch scratch;
        scratch.seedEverything();
        QString lockedFolder;
        QString expected;
        switch (row.fault) {
        case Fault::readOnlyDataFolder:
            lockedFolder = scratch.data;
            expected = scratch.data + QStringLiteral("/Brimlet");
            break;
        case Fault::readOnlyAutostartFolder:
            lockedFolder = scratch.config + QStringLiteral("/autostart");
            expected = lockedFolder + QStringLiteral("/app.fenwold.brimlet.desktop");
            break;
        case Fault::keyringRefuses:
            scratch.secrets.setFailure(FakeSecretStore::Operation::removeAll, brimletService, QString(),
                                       SecretStoreStatus::failed, QStringLiteral("The collection is locked."));
            expected = QStringLiteral("app.fenwold.brimlet in the Secret Service: The collection is locked.");
            break;
        case Fault::readOnlyProgramFolder:
            lockedFolder = scratch.prefix + QStringLiteral("/bin");
            expected = scratch.program;
            break;
        }
        if (!lockedFolder.isEmpty())
            ::chmod(QFile::encodeName(lockedFolder).constData(), 0555);

        AppUninstaller uninstaller = scratch.uninstaller();
        runObeyingFilePermissions([&] { uninstaller.executeCompleteUninstall(); });
        if (!lockedFolder.isEmpty())
            ::chmod(QFile::encodeName(lockedFolder).constData(), 0755);

        EXPECT_EQ(scratch.exitStatus, 1);
        ASSERT_EQ(scratch.reports.size(), 1) << "one message";
        EXPECT_TRUE(scratch.reports.first().contains(expected)) << scratch.reports.first().toStdString();
        EXPECT_TRUE(scratch.reports.first().startsWith(QStringLiteral("Brimlet could not remove everything.")));
        // Every other step still ran.
        EXPECT_FALSE(exists(scratch.cache + QStringLiteral("/Brimlet")));
        EXPECT_FALSE(exists(scratch.config + QStringLiteral("/Brimlet")));
        EXPECT_FALSE(scratch.secrets.contains(legacyService, QStringLiteral("sessionKey")));
        EXPECT_FALSE(exists(scratch.prefix + QStringLiteral("/libexec/brimlet/ventkeeper")));
        EXPECT_TRUE(scratch.log.contains(QStringLiteral("disarm")));
    }
}

TEST(AppUninstaller, onlyTheDestructiveChoiceUninstalls)
{
    for (const Choice answer : {Choice::cancel, Choice::uninstall}) {
        const bool uninstalls = answer == Choice::uninstall;
        SCOPED_TRACE(uninstalls ? "uninstall" : "cancel");
        UninstallScratch scratch;
        const QStringList ours = scratch.seedEverything();
        scratch.answer = answer;
        scratch.uninstaller().promptAndUninstall();

        EXPECT_EQ(scratch.exitStatus.has_value(), uninstalls);
        EXPECT_EQ(scratch.log.size(), uninstalls ? 5 : 1);
        EXPECT_EQ(scratch.secrets.itemCount(), uninstalls ? 1 : 6);
        EXPECT_EQ(exists(ours.first()), !uninstalls);
        EXPECT_EQ(exists(scratch.program), !uninstalls);
    }
}

// The copy an administrator install puts under /usr/local/libexec is root's and in no install
// list: the alert names it and how to remove it, and the uninstall leaves it.
TEST(AppUninstaller, namesTheAdministratorInstalledFanToolBeforeAsking)
{
    for (const bool present : {false, true}) {
        SCOPED_TRACE(present ? "installed by an administrator" : "never installed");
        UninstallScratch scratch;
        scratch.seedEverything();
        scratch.administratorFanTool = scratch.root.filePath(QStringLiteral("usr/local/libexec/app.fenwold.brimlet.ventkeeper"));
        if (present)
            writeFile(scratch.administratorFanTool, "#!/bin/sh\n");
        scratch.uninstaller().promptAndUninstall();
        ASSERT_EQ(scratch.notes.size(), 1);
        const QString expected = QStringLiteral("The fan tool an administrator installed at %1 belongs to root and stays: an "
                                                "administrator removes it (for example: sudo rm %1).")
                                     .arg(scratch.administratorFanTool);
        EXPECT_EQ(scratch.notes.first(), present ? expected : QString());
        EXPECT_EQ(exists(scratch.administratorFanTool), present);
    }
    EXPECT_EQ(AppUninstaller::Locations::forCurrentUser().administratorFanTool,
              QStringLiteral("/usr/local/libexec/app.fenwold.brimlet.ventkeeper"));
}

TEST(AppUninstaller, confirmationAlertSaysWhatGoesAndReturnCancels)
{
    const QString promised =
        QStringLiteral("This action cannot be undone.\n\nThe following will be permanently removed from this computer:\n"
                       "\u2022 All enrolled face recognition profiles and encryption keys\n"
                       "\u2022 Saved passwords and secure credentials in the system keyring\n"
                       "\u2022 Auto-launch on startup registration\n"
                       "\u2022 Island preferences, history, and meeting summaries");
    const QString programBullet = QStringLiteral("\n\u2022 The Brimlet program folder");
    const std::unique_ptr<QMessageBox> alert = AppUninstaller::createConfirmationAlert();
    EXPECT_EQ(alert->icon(), QMessageBox::Critical);
    EXPECT_EQ(alert->text(), QStringLiteral("Uninstall Brimlet completely?"));
    EXPECT_EQ(alert->informativeText(), promised + programBullet);
    // A program that stays is not promised as removed beside the note that says it stays.
    EXPECT_EQ(AppUninstaller::createConfirmationAlert(QStringLiteral("Left to the package."))->informativeText(),
              promised + QStringLiteral("\n\nLeft to the package."));
    const QList<QAbstractButton *> buttons = alert->buttons();
    ASSERT_EQ(buttons.size(), 2);
    EXPECT_EQ(buttons[0]->text(), QStringLiteral("Cancel"));
    EXPECT_EQ(buttons[1]->text(), QStringLiteral("Uninstall Brimlet"));
    EXPECT_EQ(alert->buttonRole(buttons[1]), QMessageBox::DestructiveRole);
    EXPECT_EQ(alert->defaultButton(), buttons[0]);

    struct Row {
        const char *tag;
        std::function<void(QMessageBox &)> answer;
        Choice choice;
    };
    const Row rows[] = {
        {"Return where the focus lands",
         [](QMessageBox &box) { QTest::keyClick(box.focusWidget() ? box.focusWidget() : &box, Qt::Key_Return); },
         Choice::cancel},
        {"Return on the alert", [](QMessageBox &box) { QTest::keyClick(&box, Qt::Key_Return); }, Choice::cancel},
        {"Escape", [](QMessageBox &box) { QTest::keyClick(&box, Qt::Key_Escape); }, Choice::cancel},
        {"Cancel clicked", [](QMessageBox &box) { box.buttons()[0]->click(); }, Choice::cancel},
        {"Uninstall Brimlet clicked", [](QMessageBox &box) { box.buttons()[1]->click(); }, Choice::uninstall},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.tag);
        const std::unique_ptr<QMessageBox> box = AppUninstaller::createConfirmationAlert();
        box->show();
        QApplication::setActiveWindow(box.get());
        row.answer(*box);
        EXPECT_NE(box->clickedButton(), nullptr) << "the alert was answered";
        EXPECT_EQ(AppUninstaller::choiceOf(*box), row.choice);
    }
}

// A copy the install list does not cover keeps its program files, and the alert says so before the
// user answers; afterwards nothing more is said.
// The alert returns at once and answers from the event loop: a nested loop under the tray menu's
// handler would run the island's handlers while one of them is still in progress.
TEST(AppUninstaller, theAlertAndTheReportAnswerWithoutANestedLoop)
{
    std::optional<Choice> answered;
    AppUninstaller::openConfirmationAlert(QString(), [&](Choice choice) { answered = choice; });
    EXPECT_FALSE(answered) << "returned before it was answered";
    QMessageBox *alert = nullptr;
    for (QWidget *window : QApplication::topLevelWidgets())
        if (auto *box = qobject_cast<QMessageBox *>(window); box && box->isVisible())
            alert = box;
    ASSERT_NE(alert, nullptr);
    EXPECT_TRUE(alert->windowFlags().testFlag(Qt::WindowStaysOnTopHint)) << "above the island";
    alert->buttons()[0]->click();
    EXPECT_EQ(answered, Choice::cancel);

    bool closed = false;
    AppUninstaller::openReport(QStringLiteral("Brimlet was uninstalled."), true, [&] { closed = true; });
    EXPECT_FALSE(closed);
    QMessageBox *report = nullptr;
    for (QWidget *window : QApplication::topLevelWidgets())
        if (auto *box = qobject_cast<QMessageBox *>(window); box && box->isVisible())
            report = box;
    ASSERT_NE(report, nullptr);
    report->done(0);
    EXPECT_TRUE(closed);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Everything removed is reported with a success mark; what could not be removed with a warning.
TEST(AppUninstaller, theReportWarnsOnlyWhenSomethingStayed)
{
    const std::unique_ptr<QMessageBox> removed = AppUninstaller::createReport(QStringLiteral("Brimlet was uninstalled."), true);
    EXPECT_NE(removed->icon(), QMessageBox::Warning);
    EXPECT_NE(removed->icon(), QMessageBox::Critical);
    EXPECT_FALSE(removed->iconPixmap().isNull()) << "a mark is shown";
    const QImage mark = removed->iconPixmap().toImage();
    const QImage warning = QMessageBox(QMessageBox::Warning, {}, {}).iconPixmap().toImage();
    EXPECT_NE(mark, warning.convertToFormat(mark.format()));
    EXPECT_EQ(removed->text(), QStringLiteral("Brimlet was uninstalled."));
    EXPECT_EQ(removed->textFormat(), Qt::PlainText);
    EXPECT_TRUE(removed->windowFlags().testFlag(Qt::WindowStaysOnTopHint));

    const std::unique_ptr<QMessageBox> failed = AppUninstaller::createReport(QStringLiteral("Brimlet could not remove everything."), false);
    EXPECT_EQ(failed->icon(), QMessageBox::Warning);
}

// The notification watcher (dbus-monitor) and any other child must not outlive the uninstall.
TEST(AppUninstaller, endsTheChildProcessesItStarted)
{
    QProcess child;
    child.start(QStringLiteral("sleep"), {QStringLiteral("30")});
    ASSERT_TRUE(child.waitForStarted(5000));
    AppUninstaller::terminateChildProcesses();
    ASSERT_TRUE(child.waitForFinished(5000));
    EXPECT_EQ(child.exitStatus(), QProcess::CrashExit);
}

TEST(AppUninstaller, programFilesNotFromItsInstallListAreLeftAloneAndSaidSoBeforeAsking)
{
    struct Row {
        const char *tag;
        std::function<QString(UninstallScratch &)> program;  // empty when the row cannot be set up
        const char *said;
    };
    const Row rows[] = {
        {"packaged install",
         [](UninstallScratch &scratch) {
             scratch.owningPackage = QStringLiteral("brimlet");
             return scratch.program;
         },
         "belongs to the package \"brimlet\" and stays installed: remove it with your package manager (for example: "
         "sudo apt remove brimlet)"},
        {"system-wide install", [](UninstallScratch &) { return QStringLiteral("/usr/bin/env"); }, "system-wide installation"},
        {"folder of another user",
         [](UninstallScratch &scratch) {
             const QByteArray folder = QFile::encodeName(scratch.prefix + QStringLiteral("/bin"));
             return ::chown(folder.constData(), 65534, 65534) == 0 ? scratch.program : QString();
         },
         "system-wide installation"},
        {"build folder",
         [](UninstallScratch &scratch) {
             const QString program = scratch.home + QStringLiteral("/src/build/src/App/brimlet");
             writeFile(program);
             writeFile(scratch.home + QStringLiteral("/src/build/CMakeCache.txt"));
             return program;
         },
         "were not installed by cmake --install"},
        {"install list of another copy",
         [](UninstallScratch &scratch) {
             scratch.writeManifest(scratch.installed.mid(1), scratch.installedFolders);
             return scratch.program;
         },
         "were not installed by cmake --install"},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.tag);
        UninstallScratch scratch;
        const QString program = row.program(scratch);
        if (program.isEmpty()) {
            std::cerr << "skipped (needs root to hand a folder to another user): " << row.tag << '\n';
            continue;
        }
        scratch.program = program;
        scratch.uninstaller().promptAndUninstall();

        EXPECT_TRUE(QFileInfo::exists(program));
        if (program.startsWith(scratch.home + QStringLiteral("/src/build/"))) {
            EXPECT_TRUE(QFileInfo::exists(scratch.home + QStringLiteral("/src/build/CMakeCache.txt")));
        }
        for (const QString &file : scratch.installed.mid(1))
            EXPECT_TRUE(exists(file)) << file.toStdString();
        ASSERT_EQ(scratch.notes.size(), 1);
        EXPECT_TRUE(scratch.notes.first().contains(QString::fromLatin1(row.said))) << scratch.notes.first().toStdString();
        EXPECT_EQ(scratch.log.first(), QStringLiteral("prompt"));
        EXPECT_TRUE(scratch.reports.isEmpty()) << scratch.reports.join(u'\n').toStdString();
        EXPECT_EQ(scratch.exitStatus, 0) << "leaving the program to its owner is not a failure";
    }
}

// The install list is a file in the user's prefix: entries outside the installation, folders that
// are not Brimlet's and a folder where a file should be are never removed, and are reported.
TEST(AppUninstaller, installListEntriesOutsideTheInstallationAreNeverTouched)
{
    UninstallScratch scratch;
    const QString outside = scratch.home + QStringLiteral("/Documents/keep.txt");
    const QString sneaky = scratch.prefix + QStringLiteral("/bin/../../Documents/keep.txt");
    const QString sharedFolder = scratch.prefix + QStringLiteral("/bin");
    const QString folderAsFile = scratch.prefix + QStringLiteral("/share/icons");
    const QString otherFile = scratch.prefix + QStringLiteral("/bin/other-tool");
    writeFile(outside);
    writeFile(otherFile);
    scratch.writeManifest(scratch.installed + QStringList{outside, sneaky, QStringLiteral("relative/file"), folderAsFile},
                          scratch.installedFolders + QStringList{sharedFolder, scratch.home + QStringLiteral("/brimlet")});
    QDir().mkpath(scratch.home + QStringLiteral("/brimlet"));

    scratch.uninstaller().promptAndUninstall();

    EXPECT_FALSE(scratch.anyInstalledFileLeft());
    EXPECT_TRUE(QFileInfo::exists(outside));
    EXPECT_TRUE(QFileInfo::exists(otherFile));
    EXPECT_TRUE(QFileInfo(sharedFolder).isDir());
    EXPECT_TRUE(QFileInfo(folderAsFile).isDir());
    EXPECT_TRUE(QFileInfo(scratch.home + QStringLiteral("/brimlet")).isDir());
    ASSERT_EQ(scratch.reports.size(), 1);
    for (const QString &entry : {outside, sneaky, folderAsFile, scratch.home + QStringLiteral("/brimlet")})
        EXPECT_TRUE(scratch.reports.first().contains(entry)) << entry.toStdString();
    EXPECT_EQ(scratch.exitStatus, 1);
}

TEST(AppUninstaller, locationsFollowTheXdgVariables)
{
    QTemporaryDir home;
    const ScopedEnvironment homeVariable("HOME", QFile::encodeName(home.path()));
    {
        const ScopedEnvironment data("XDG_DATA_HOME", QFile::encodeName(home.filePath(QStringLiteral("d"))));
        const ScopedEnvironment config("XDG_CONFIG_HOME", QFile::encodeName(home.filePath(QStringLiteral("c"))));
        const ScopedEnvironment cache("XDG_CACHE_HOME", QFile::encodeName(home.filePath(QStringLiteral("k"))));
        const auto locations = AppUninstaller::Locations::forCurrentUser();
        EXPECT_EQ(locations.dataHome, home.filePath(QStringLiteral("d")));
        EXPECT_EQ(locations.configHome, home.filePath(QStringLiteral("c")));
        EXPECT_EQ(locations.cacheHome, home.filePath(QStringLiteral("k")));
        EXPECT_EQ(locations.programFile, QCoreApplication::applicationFilePath());
    }
    {
        const ScopedEnvironment data("XDG_DATA_HOME", "");
        const ScopedEnvironment config("XDG_CONFIG_HOME", "relative");
        const ScopedEnvironment cache("XDG_CACHE_HOME", "");
        const auto locations = AppUninstaller::Locations::forCurrentUser();
        EXPECT_EQ(locations.dataHome, home.filePath(QStringLiteral(".local/share")));
        EXPECT_EQ(locations.configHome, home.filePath(QStringLiteral(".config")));
        EXPECT_EQ(locations.cacheHome, home.filePath(QStringLiteral(".cache")));
    }
}

// The package manager's own answer for a file it installed, and for one it did not.
TEST(AppUninstaller, asksDpkgWhichPackageOwnsAFile)
{
    if (QStandardPaths::findExecutable(QStringLiteral("dpkg-query")).isEmpty())
        GTEST_SKIP() << "no dpkg-query";
    EXPECT_EQ(AppUninstaller::installedPackageOwning(QStringLiteral("/usr/bin/dpkg-query")), QStringLiteral("dpkg"));
    QTemporaryDir scratch;
    writeFile(scratch.filePath(QStringLiteral("brimlet")));
    EXPECT_EQ(AppUninstaller::installedPackageOwning(scratch.filePath(QStringLiteral("brimlet"))), QString());
    EXPECT_EQ(AppUninstaller::installedPackageOwning(QStringLiteral("/usr/bin/*")), QString()) << "a path, not a pattern";
}

// Runs only inside the private keyring of its test script (see CMakeLists.txt).
TEST(AppUninstallerOnSecretService, removesOurServicesItemsAndKeepsOthers)
{
    if (!qEnvironmentVariableIsSet("BRIMLET_PRIVATE_SECRET_SERVICE"))
        GTEST_SKIP() << "needs the private Secret Service of its test script";

    LibsecretSecretStore store;
    const SecretBuffer secret("secret", 6);
    for (const char *account : {"sessionKey", "encryptedPassword", "session-key", "mac-password"})
        ASSERT_TRUE(store.add(brimletService, QString::fromLatin1(account), secret, SecretProtection::whenUnlocked).ok());
    ASSERT_TRUE(store.add(legacyService, QStringLiteral("sessionKey"), secret, SecretProtection::userPresence).ok());
    ASSERT_TRUE(store.add(otherService, QStringLiteral("sessionKey"), secret, SecretProtection::whenUnlocked).ok());
    // An item an earlier release wrote under a schema of its own still belongs to the service.
    const SecretSchema oldSchema = {
        "app.fenwold.wickmere.Password", SECRET_SCHEMA_NONE,
        {{"service", SECRET_SCHEMA_ATTRIBUTE_STRING}, {"user", SECRET_SCHEMA_ATTRIBUTE_STRING}, {nullptr, SECRET_SCHEMA_ATTRIBUTE_STRING}}};
    GError *error = nullptr;
    ASSERT_TRUE(secret_password_store_sync(&oldSchema, SECRET_COLLECTION_DEFAULT, "old", "pw", nullptr, &error,
                                           "service", "app.fenwold.wickmere", "user", "me", nullptr))
        << (error ? error->message : "");

    UninstallScratch scratch;
    AppUninstaller::Locations locations{scratch.home, scratch.data, scratch.config, scratch.cache, scratch.program};
    LaunchAtLogin launchAtLogin(scratch.config + QStringLiteral("/autostart"), scratch.program);
    std::optional<int> exitStatus;
    QStringList reports;
    AppUninstaller::Actions actions;
    actions.report = [&](const QString &message, bool, std::function<void()> closed) {
        if (!message.startsWith(QStringLiteral("Brimlet was uninstalled.")))
            reports.append(message);
        closed();
    };
    actions.stopChildren = [] {};
    actions.packageOwning = [](const QString &) { return QString(); };
    actions.exit = [&](int status) { exitStatus = status; };
    AppUninstaller(store, launchAtLogin, locations, actions).executeCompleteUninstall();

    EXPECT_EQ(exitStatus, 0);
    EXPECT_TRUE(reports.isEmpty()) << reports.join(u'\n').toStdString();
    for (const char *account : {"sessionKey", "encryptedPassword", "session-key", "mac-password"})
        EXPECT_EQ(store.find(brimletService, QString::fromLatin1(account), false).status, SecretStoreStatus::itemNotFound) << account;
    EXPECT_EQ(store.find(legacyService, QStringLiteral("sessionKey"), false).status, SecretStoreStatus::itemNotFound);
    gchar *old = secret_password_lookup_sync(&oldSchema, nullptr, &error, "service", "app.fenwold.wickmere", nullptr);
    EXPECT_EQ(old, nullptr) << "the old-schema item is gone";
    secret_password_free(old);
    EXPECT_EQ(store.find(otherService, QStringLiteral("sessionKey"), false).status, SecretStoreStatus::success);
    EXPECT_EQ(store.removeAll(brimletService).status, SecretStoreStatus::itemNotFound) << "nothing left to remove";
}

} // namespace
