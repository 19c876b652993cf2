#include "FileSizeLimit.h"
#include "SafeFileWriter.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>

#include <sys/stat.h>

namespace {

QByteArray readWrittenFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

TEST(SafeFileWriter, aFullDiskKeepsTheOldFileAndReportsTheSystemsReason)
{
    // Small files stay in QSaveFile's buffer until commit: the failure shows only at the flush.
    struct Row { const char *tag; rlim_t room; qsizetype size; };
    const Row rows[] = {
        {"no room at all, small file", 0, 7000},
        {"room for part of a small file", 100, 7000},
        {"room for part of a large file", 4096, 200000},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.tag);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("kept.json"));
        QString error;
        ASSERT_TRUE(SafeFileWriter::write(path, "old contents", &error)) << error.toStdString();
        {
            FileSizeLimit full(row.room);
            ASSERT_TRUE(full.isActive());
            EXPECT_FALSE(SafeFileWriter::write(path, QByteArray(row.size, 'x'), &error));
        }
        // The system's reason, also when part of the file got through before the limit.
        EXPECT_EQ(error, QString::fromLocal8Bit(std::strerror(EFBIG)));
        EXPECT_EQ(readWrittenFile(path), QByteArray("old contents"));
        // No temporary file is left behind to fill the disk further.
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("kept.json")});
    }
}

TEST(SafeFileWriter, writesTheWholeFileWithTheAskedAccess)
{
    QTemporaryDir dir;
    struct Row { const char *tag; SafeFileWriter::Access access; bool othersMayRead; };
    const Row rows[] = {
        {"owner only", SafeFileWriter::Access::ownerOnly, false},
        {"as the umask says", SafeFileWriter::Access::asUmask, true},
    };
    const mode_t previousMask = ::umask(022);
    for (const Row &row : rows) {
        SCOPED_TRACE(row.tag);
        const QString path = dir.filePath(QString::fromLatin1(row.tag));
        const QByteArray bytes(70000, 'y');
        QString error;
        EXPECT_TRUE(SafeFileWriter::write(path, bytes, &error, row.access)) << error.toStdString();
        EXPECT_EQ(readWrittenFile(path), bytes);
        struct stat info {};
        ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &info), 0);
        EXPECT_EQ((info.st_mode & S_IROTH) != 0, row.othersMayRead);
        EXPECT_EQ(info.st_mode & (S_IRUSR | S_IWUSR), mode_t(S_IRUSR | S_IWUSR));
    }
    ::umask(previousMask);
}
