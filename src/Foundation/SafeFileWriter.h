#pragma once

#include <QByteArrayView>
#include <QString>

// Replaces a file as a whole or not at all. QSaveFile alone is not enough: its commit() ignores a
// failed flush of its buffer (a full disk), and renames a short file over the good one. Here every
// byte is flushed and synced and each step checked before the rename; on any failure the temporary
// file is dropped and the old file stays as it was.
class SafeFileWriter {
public:
    enum class Access { asUmask, ownerOnly };

    // True when the whole file is in place; else false with the reason in *error.
    static bool write(const QString &path, QByteArrayView bytes, QString *error, Access access = Access::asUmask);

    // Past a file-size limit (ulimit -f) the kernel sends SIGXFSZ, which ends the process; ignored,
    // the write fails with EFBIG instead and is reported like a full disk. For the whole process.
    static void reportFileSizeLimitAsFailure();
};
