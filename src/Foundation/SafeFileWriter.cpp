#include "SafeFileWriter.h"

#include <QSaveFile>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

bool SafeFileWriter::write(const QString &path, QByteArrayView bytes, QString *error, Access access)
{
    QSaveFile file(path);
    auto fail = [&file, error](const QString &reason) {
        if (error)
            *error = reason;
        // The destructor removes the temporary file; the old file is never touched.
        file.cancelWriting();
        return false;
    };
    if (!file.open(QIODevice::WriteOnly))
        return fail(file.errorString());
    if (access == Access::ownerOnly && ::fchmod(file.handle(), 0600) != 0)
        return fail(QString::fromLocal8Bit(std::strerror(errno)));
    // Written past QSaveFile's buffer: a short write there (a file-size limit lets part of a file
    // through) leaves Qt with no reason but "Unknown error", while the next write here gets the
    // system's own (EFBIG, ENOSPC).
    const char *next = bytes.data();
    qsizetype left = bytes.size();
    while (left > 0) {
        const ssize_t written = ::write(file.handle(), next, size_t(left));
        if (written < 0 && errno == EINTR)
            continue;
        if (written < 0)
            return fail(QString::fromLocal8Bit(std::strerror(errno)));
        if (written == 0)
            return fail(QString::fromLocal8Bit(std::strerror(EIO)));
        next += written;
        left -= written;
    }
    if (!file.flush() || file.error() != QFileDevice::NoError)
        return fail(file.errorString());
    // Some file systems only find out at write-back that the space is gone (or the device failed).
    int synced;
    do
        synced = ::fsync(file.handle());
    while (synced != 0 && errno == EINTR);
    if (synced != 0 && errno != EINVAL && errno != EROFS)
        return fail(QString::fromLocal8Bit(std::strerror(errno)));
    if (!file.commit()) {
        if (error)
            *error = file.errorString();
        return false;
    }
    return true;
}

void SafeFileWriter::reportFileSizeLimitAsFailure()
{
    std::signal(SIGXFSZ, SIG_IGN);
}
