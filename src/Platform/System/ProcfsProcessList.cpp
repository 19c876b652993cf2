#include "ProcfsProcessList.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>
#include <unistd.h>

const std::shared_ptr<RunningProcessList> &RunningProcessList::shared()
{
    static const std::shared_ptr<RunningProcessList> list = std::make_shared<ProcfsProcessList>();
    return list;
}

ProcfsProcessList::ProcfsProcessList(QString procFolder, uid_t owner)
    : m_procFolder(std::move(procFolder))
    , m_owner(owner)
{
}

uid_t ProcfsProcessList::currentUser()
{
    return ::getuid();
}

namespace {

QByteArray readSmallFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.read(64 * 1024);
}

} // namespace

QList<RunningProcess> ProcfsProcessList::snapshot() const
{
    QList<RunningProcess> processes;
    const QDir proc(m_procFolder);
    for (const QString &entry : proc.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        bool isNumber = false;
        const qint64 pid = entry.toLongLong(&isNumber);
        if (!isNumber || pid <= 0)
            continue;
        const QString folder = proc.filePath(entry);
        struct stat info{};
        if (::stat(QFile::encodeName(folder).constData(), &info) != 0 || info.st_uid != m_owner)
            continue;
        // "pid (comm) state ppid ...": the name may hold spaces and brackets, so the last ')' ends it.
        const QByteArray stat = readSmallFile(folder + QStringLiteral("/stat"));
        const qsizetype open = stat.indexOf('(');
        const qsizetype close = stat.lastIndexOf(')');
        if (open < 0 || close < open)
            continue;
        RunningProcess process;
        process.pid = pid;
        const QList<QByteArray> rest = stat.mid(close + 1).trimmed().split(' ');
        if (rest.size() >= 2)
            process.parentPid = rest.at(1).toLongLong();
        const QByteArray cmdline = readSmallFile(folder + QStringLiteral("/cmdline"));
        const QByteArray argv0 = cmdline.left(cmdline.indexOf('\0') < 0 ? cmdline.size() : cmdline.indexOf('\0'));
        // Kernel threads have no command line; some programs rewrite theirs into one line.
        const QString program = QFile::decodeName(argv0).section(QLatin1Char(' '), 0, 0);
        process.name = program.isEmpty() ? QString::fromUtf8(stat.mid(open + 1, close - open - 1))
                                         : QFileInfo(program).fileName();
        processes.append(process);
    }
    return processes;
}
