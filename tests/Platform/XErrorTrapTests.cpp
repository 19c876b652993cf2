#include "XErrorTrap.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <cstdlib>
#include <sys/wait.h>
#include <unistd.h>

namespace {

const char *exitMarker = nullptr;

void markExit()
{
    if (exitMarker)
        QFile(QString::fromLocal8Bit(exitMarker)).open(QIODevice::WriteOnly);
}

} // namespace

// When the X server ends, Xlib's own handler calls exit() from the thread that noticed, while Qt
// ends the process for the same loss on the main thread; ours ends at once, with status 1, and
// runs no exit handlers a second time.
TEST(XErrorTrap, aLostDisplayEndsTheProcessAtOnceWithStatusOne)
{
    QTemporaryDir folder;
    QProcess server;
    server.start(QStringLiteral("Xvfb"), {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-nolisten"),
                                          QStringLiteral("tcp"), QStringLiteral("-screen"), QStringLiteral("0"),
                                          QStringLiteral("64x64x24")});
    if (!server.waitForStarted(5000))
        GTEST_SKIP() << "Xvfb is not installed";
    ASSERT_TRUE(server.waitForReadyRead(10000)) << "Xvfb named no display";
    const QByteArray display = ':' + server.readAllStandardOutput().trimmed();

    const QByteArray marker = QFile::encodeName(folder.filePath(QStringLiteral("exit-handlers-ran")));
    int ready[2];
    int gone[2];
    ASSERT_EQ(::pipe(ready), 0);
    ASSERT_EQ(::pipe(gone), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::close(ready[0]);
        ::close(gone[1]);
        Display *connection = XOpenDisplay(display.constData());
        if (!connection)
            ::_exit(3);
        XErrorTrap::watch(connection);
        exitMarker = marker.constData();
        std::atexit(markExit);
        [[maybe_unused]] const auto written = ::write(ready[1], "r", 1);
        // Once the server has gone, the next round trip finds the connection lost.
        char signal = 0;
        [[maybe_unused]] const auto read = ::read(gone[0], &signal, 1);
        XNoOp(connection);
        XSync(connection, False);
        ::_exit(4);  // not reached: the loss ends the process
    }
    ::close(ready[1]);
    ::close(gone[0]);
    char byte = 0;
    ASSERT_EQ(::read(ready[0], &byte, 1), 1) << "the child could not open the display";
    ::close(ready[0]);
    server.terminate();
    ASSERT_TRUE(server.waitForFinished(10000));
    ASSERT_EQ(::write(gone[1], "g", 1), 1);
    ::close(gone[1]);

    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
    EXPECT_EQ(WEXITSTATUS(status), 1);
    EXPECT_FALSE(QFile::exists(folder.filePath(QStringLiteral("exit-handlers-ran"))))
        << "ended through exit(), which may race Qt's own";
}
