#include "FuzzTargets.h"

#include "ProcfsProcessList.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <unistd.h>

// A process's /proc files as the running-application list reads them: the input's first line is
// its stat file, the rest its command line (arguments end in NUL bytes).
BRIMLET_FUZZ_TARGET("process-list", fuzzProcessList)
{
    static const QTemporaryDir root;
    static const bool made = QDir(root.path()).mkpath(QStringLiteral("4242"));
    if (!made)
        return 0;
    const QByteArray input = QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size));
    const qsizetype lineEnd = input.indexOf('\n');
    const QByteArray stat = lineEnd < 0 ? input : input.left(lineEnd + 1);
    const QByteArray cmdline = lineEnd < 0 ? QByteArray() : input.mid(lineEnd + 1);
    for (const auto &[name, bytes] : {std::pair{QStringLiteral("stat"), stat}, std::pair{QStringLiteral("cmdline"), cmdline}}) {
        QFile file(root.filePath(QStringLiteral("4242/") + name));
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return 0;
        file.write(bytes);
    }
    (void)ProcfsProcessList(root.path(), ::geteuid()).snapshot();
    return 0;
}
