#include "ScreenLocker.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>

#include <array>

#include <sys/stat.h>
#include <unistd.h>

using namespace std::chrono_literals;

namespace {

// The kernel keeps 15 bytes of a process name.
constexpr qsizetype commLength = 15;

using Prompt = ScreenLocker::Prompt;

struct KnownLocker {
    const char *process;
    const char *name;
    Prompt prompt = Prompt::whileHolding;
    bool wake = false;
    bool compositor = false;
    const char *refusal = nullptr;
    bool leavesScreenVisible = false;
    bool dialogInOverlay = false;
    ScreenLocker::RefusalSign refusalSign = ScreenLocker::RefusalSign::stillHoldingAfterCheckTime;
};

const std::array knownLockers{
    KnownLocker{"i3lock", "i3lock"},
    // xsecurelock starts its password prompt (auth_x11) on the first key and drops that key; the
    // prompt's window is its own, inside the composite overlay.
    KnownLocker{"xsecurelock", "xsecurelock", Prompt::dialogWindow, true, false, nullptr, false, true},
    KnownLocker{"auth_x11", "xsecurelock", Prompt::dialogWindow, true, false, nullptr, false, true},
    KnownLocker{"saver_multiplex", "xsecurelock", Prompt::dialogWindow, true, false, nullptr, false, true},
    KnownLocker{"saver_blank", "xsecurelock", Prompt::dialogWindow, true, false, nullptr, false, true},
    // The unlock dialog (xscreensaver-auth's window) maps on the first key.
    KnownLocker{"xscreensaver", "xscreensaver", Prompt::dialogWindow, true},
    KnownLocker{"xscreensaver-gfx", "xscreensaver", Prompt::dialogWindow, true},
    KnownLocker{"xscreensaver-auth", "xscreensaver", Prompt::dialogWindow, true},
    // Typed blind: no dialog to wake.
    KnownLocker{"slock", "slock"},
    KnownLocker{"xtrlock", "xtrlock", Prompt::whileHolding, false, false, nullptr, true},
    // These draw their password field inside their covering window, which shows nothing of it.
    KnownLocker{"kscreenlocker_greet", "the KDE screen locker", Prompt::unseen, true},
    KnownLocker{"cinnamon-screensaver", "the Cinnamon screen saver", Prompt::unseen, true},
    KnownLocker{"mate-screensaver", "the MATE screen saver", Prompt::unseen, true},
    KnownLocker{"xfce4-screensaver", "the Xfce screen saver", Prompt::unseen, true},
    KnownLocker{"gnome-screensaver", "the GNOME screen saver", Prompt::unseen, true},
    KnownLocker{"gnome-shell", "GNOME Shell", Prompt::afterWakeKey, true, true},
    // KDE's locker on Wayland, drawn by KWin itself; its password field takes the focus by itself.
    KnownLocker{"kwin_wayland", "the KDE screen locker", Prompt::compositorDialog, false, true, nullptr, false, false,
                ScreenLocker::RefusalSign::none},
    // sway 1.7's locker: keys come through the compositor, which hands them all to swaylock.
    KnownLocker{"swaylock", "swaylock", Prompt::whileHolding, false, false, nullptr, false, false,
                ScreenLocker::RefusalSign::none},
    // light-locker hands the lock to the display manager's greeter on another virtual terminal.
    KnownLocker{"light-locker", "light-locker", Prompt::whileHolding, false, false,
                "light-locker shows the display manager's login screen on another display, where Brimlet "
                "cannot type."},
};

// Owners of org.freedesktop.ScreenSaver that desktops start.
const std::array desktopScreenSavers{
    "gnome-shell", "gsd-screensaver-proxy", "ksmserver", "kscreenlocker_greet", "kwin_wayland", "cinnamon-screensaver",
    "mate-screensaver", "xfce4-screensaver", "light-locker", "xscreensaver-systemd", "gnome-screensaver",
};

bool sameProcessName(QStringView processName, const char *known)
{
    return !processName.isEmpty() && processName == QLatin1StringView(known).left(commLength);
}

// Where the system's packages install programs; /usr/local and home folders are not among them.
const std::array systemFolders{"/usr/bin/", "/usr/sbin/", "/bin/", "/sbin/", "/usr/libexec/", "/usr/lib/"};

bool inSystemFolder(const QString &path)
{
    return std::any_of(systemFolders.begin(), systemFolders.end(),
                       [&](const char *folder) { return path.startsWith(QLatin1StringView(folder)); });
}

// Owned by root and writable by nobody else, the file and every folder above it.
bool ownedByRootAlone(const QString &path)
{
    for (QString current = path; !current.isEmpty() && current != u"/"; current = QFileInfo(current).path()) {
        struct stat info {};
        if (::stat(QFile::encodeName(current).constData(), &info) != 0 || info.st_uid != 0
            || (info.st_mode & (S_IWGRP | S_IWOTH)) != 0)
            return false;
    }
    return true;
}

// The fields of a line of /proc/PID/status ("Uid:\t1000\t1000\t1000\t1000").
QList<qint64> statusFields(const QByteArray &status, const QByteArray &key)
{
    for (const QByteArray &line : status.split('\n')) {
        if (!line.startsWith(key + ':'))
            continue;
        QList<qint64> fields;
        for (const QByteArray &field : line.mid(key.size() + 1).simplified().split(' '))
            fields.append(field.toLongLong());
        return fields;
    }
    return {};
}

QByteArray readStatus(const QString &procFolder)
{
    QFile file(procFolder + QStringLiteral("/status"));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool sameFile(const QString &a, const QString &b)
{
    struct stat first {}, second {};
    return ::stat(QFile::encodeName(a).constData(), &first) == 0 && ::stat(QFile::encodeName(b).constData(), &second) == 0
        && first.st_dev == second.st_dev && first.st_ino == second.st_ino;
}

// A set-group-ID program (xtrlock reads the shadow file) cannot be inspected by its own user; its
// saved group shows that it was started from a set-group-ID file, and no other program can be made
// to run as that group. The installed file of that name must carry that group.
bool isInstalledSetGroupProgram(const QByteArray &status, QStringView fileName)
{
    const QList<qint64> groups = statusFields(status, "Gid");
    if (groups.size() < 3 || groups[2] == groups[0])
        return false;
    // The same PID namespace: the process has as many nested numbers as this one.
    if (statusFields(status, "NSpid").size() != statusFields(readStatus(QStringLiteral("/proc/self")), "NSpid").size())
        return false;
    for (const char *folder : {"/usr/bin/", "/usr/sbin/", "/bin/", "/sbin/"}) {
        const QString path = QLatin1StringView(folder) + fileName.toString();
        struct stat info {};
        if (::stat(QFile::encodeName(path).constData(), &info) == 0 && S_ISREG(info.st_mode)
            && (info.st_mode & S_ISGID) && qint64(info.st_gid) == groups[2] && ownedByRootAlone(path))
            return true;
    }
    return false;
}

// Where the system's packages install code a program maps: programs and libraries.
const std::array codeFolders{"/usr/bin/", "/usr/sbin/", "/bin/", "/sbin/", "/usr/libexec/", "/usr/lib/",
                             "/usr/lib64/", "/lib/", "/lib64/"};

// Whether every file the process maps executable is a root-owned file in a system folder, the
// same inode as there: code preloaded from a user's folder (LD_PRELOAD, a plug-in path) reads all
// the process reads. Anonymous code (a JIT's) and the kernel's own pages count as the program's.
bool runsOnlySystemCode(const QString &procFolder)
{
    QFile maps(procFolder + QStringLiteral("/maps"));
    if (!maps.open(QIODevice::ReadOnly))
        return false;
    QString checked;
    for (const QByteArray &line : maps.readAll().split('\n')) {
        // address perms offset device inode, then the path, which may hold spaces
        QList<QByteArray> fields;
        qsizetype at = 0;
        for (int i = 0; i < 5; ++i) {
            while (at < line.size() && line[at] == ' ')
                ++at;
            qsizetype end = line.indexOf(' ', at);
            if (end < 0)
                end = line.size();
            fields << line.mid(at, end - at);
            at = end;
        }
        while (at < line.size() && line[at] == ' ')
            ++at;
        const QString path = QFile::decodeName(line.mid(at));
        if (fields[1].size() < 3 || fields[1][2] != 'x' || !path.startsWith(u'/') || path == checked)
            continue;
        const bool inCodeFolder = std::any_of(codeFolders.begin(), codeFolders.end(),
                                              [&](const char *folder) { return path.startsWith(QLatin1StringView(folder)); });
        struct stat info {};
        if (!inCodeFolder || ::stat(QFile::encodeName(path).constData(), &info) != 0 || !S_ISREG(info.st_mode)
            || QByteArray::number(qulonglong(info.st_ino)) != fields[4] || !ownedByRootAlone(path))
            return false;
        checked = path;
    }
    return true;
}

struct TestPamWrapper {
    QByteArray library;
    QByteArray serviceFolder;
};

TestPamWrapper &testPamWrapper()
{
    static TestPamWrapper wrapper;
    return wrapper;
}

// The loader and PAM take orders from the environment a program starts with: a preloaded or
// auditing library reads all the program reads, a root-owned one too (the PAM wrapper hands the
// password to whatever service files its folder names). Asked of the environment as the program
// was started, which is what the loader acted on.
bool startedWithPlainLoaderAndPam(const QString &procFolder)
{
    QFile file(procFolder + QStringLiteral("/environ"));
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray environment = file.readAll();
    // Empty while the kernel is still setting up a program it starts: nothing is known yet.
    if (environment.isEmpty())
        return false;
    QByteArray preload;
    QHash<QByteArray, QByteArray> pamWrapper;
    for (const QByteArray &entry : environment.split('\0')) {
        const qsizetype equals = entry.indexOf('=');
        if (equals <= 0)
            continue;
        const QByteArray key = entry.left(equals);
        const QByteArray value = entry.mid(equals + 1);
        if (key == "LD_AUDIT" && !value.trimmed().isEmpty())
            return false;
        if (key == "LD_PRELOAD")
            preload = value.trimmed();
        else if (key.startsWith("PAM_WRAPPER"))
            pamWrapper.insert(key, value);
    }
    if (preload.isEmpty() && pamWrapper.isEmpty())
        return true;
    const TestPamWrapper &test = testPamWrapper();
    if (test.library.isEmpty() || preload != test.library)
        return false;
    for (auto it = pamWrapper.cbegin(); it != pamWrapper.cend(); ++it) {
        const bool allowed = (it.key() == "PAM_WRAPPER" && it.value() == "1")
            || (it.key() == "PAM_WRAPPER_SERVICE_DIR" && it.value() == test.serviceFolder)
            // The wrapper's own copy of the services, which it names for the programs it starts.
            || it.key() == "PAM_WRAPPER_RUNTIME_DIR" || it.key() == "PAM_WRAPPER_DEBUGLEVEL";
        if (!allowed)
            return false;
    }
    return pamWrapper.value("PAM_WRAPPER_SERVICE_DIR") == test.serviceFolder;
}

const KnownLocker *knownLocker(QStringView processName)
{
    for (const KnownLocker &known : knownLockers)
        if (sameProcessName(processName, known.process))
            return &known;
    return nullptr;
}

} // namespace

std::optional<ScreenLocker> ScreenLockers::byProcessName(QStringView processName)
{
    const KnownLocker *known = knownLocker(processName);
    if (!known)
        return std::nullopt;
    ScreenLocker locker;
    locker.name = QString::fromLatin1(known->name);
    locker.refusal = known->refusal ? QString::fromUtf8(known->refusal) : QString();
    locker.prompt = known->prompt;
    locker.needsWakeKey = known->wake;
    locker.isCompositor = known->compositor;
    locker.leavesScreenVisible = known->leavesScreenVisible;
    locker.dialogInOverlay = known->dialogInOverlay;
    locker.refusalSign = known->refusalSign;
    return locker;
}

std::optional<ScreenLocker> ScreenLockers::ofProcess(qint64 pid)
{
    const QString name = processName(pid);
    const KnownLocker *known = knownLocker(name);
    if (!known || !isInstalledProgram(pid, QString::fromLatin1(known->process)))
        return std::nullopt;
    std::optional<ScreenLocker> locker = byProcessName(name);
    if (locker && !locker->isCompositor)
        locker->pid = pid;
    return locker;
}

bool ScreenLockers::isDesktopScreenSaverProcess(qint64 pid)
{
    const QString name = processName(pid);
    for (const char *known : desktopScreenSavers)
        if (sameProcessName(name, known))
            return isInstalledProgram(pid, QString::fromLatin1(known));
    return false;
}

bool ScreenLockers::isInstalledProgram(qint64 pid, QStringView fileName)
{
    if (pid <= 0 || fileName.isEmpty() || fileName.contains(u'/'))
        return false;
    const QString folder = QStringLiteral("/proc/%1").arg(pid);
    const QByteArray status = readStatus(folder);
    const QList<qint64> users = statusFields(status, "Uid");
    if (users.size() < 2 || users[0] != qint64(::getuid()) || users[1] != qint64(::getuid()))
        return false;
    // A debugger attached reads and changes what the process does.
    const QList<qint64> tracer = statusFields(status, "TracerPid");
    if (tracer.size() != 1 || tracer[0] != 0)
        return false;
    char target[4096];
    const ssize_t length = ::readlink(QFile::encodeName(folder + QStringLiteral("/exe")).constData(), target, sizeof target);
    const QString program = length > 0 && size_t(length) < sizeof target ? QFile::decodeName(QByteArray(target, length))
                                                                          : QString();
    if (program.isEmpty())
        return isInstalledSetGroupProgram(status, fileName);
    if (QFileInfo(program).fileName() != fileName || !inSystemFolder(program) || !ownedByRootAlone(program))
        return false;
    // The path names the installed file; the process must run that very file (not one replaced or
    // deleted since).
    if (!sameFile(program, folder + QStringLiteral("/exe")))
        return false;
    return sameFile(folder + QStringLiteral("/ns/pid"), QStringLiteral("/proc/self/ns/pid"))
        && sameFile(folder + QStringLiteral("/ns/mnt"), QStringLiteral("/proc/self/ns/mnt")) && runsOnlySystemCode(folder)
        && startedWithPlainLoaderAndPam(folder);
}

void ScreenLockers::acceptTestPamWrapper(const QString &library, const QString &serviceFolder)
{
    testPamWrapper() = TestPamWrapper{QFile::encodeName(library), QFile::encodeName(serviceFolder)};
}

bool ScreenLockers::isDesktopScreenSaver(QStringView processName)
{
    for (const char *known : desktopScreenSavers)
        if (sameProcessName(processName, known))
            return true;
    return false;
}

QString ScreenLockers::processName(qint64 pid)
{
    if (pid <= 0)
        return {};
    QFile comm(QStringLiteral("/proc/%1/comm").arg(pid));
    if (!comm.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(comm.read(64)).trimmed();
}

qint64 ScreenLockers::parentPid(qint64 pid)
{
    if (pid <= 0)
        return 0;
    const QList<qint64> parent = statusFields(readStatus(QStringLiteral("/proc/%1").arg(pid)), "PPid");
    return parent.size() == 1 ? parent[0] : 0;
}
