#include "ManualClock.h"
#include "ProcessRunner.h"
#include "Scheduler.h"
#include "TestWait.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <optional>

#include <fcntl.h>
#include <unistd.h>

using namespace std::chrono_literals;

namespace {

struct ProcessHarness {
    ManualClock clock;
    Scheduler scheduler{clock};
    SystemProcessRunner runner{scheduler};
    QObject context;

    std::optional<ProcessResult> run(ProcessRequest request)
    {
        std::optional<ProcessResult> result;
        runner.run(request, &context, [&](const ProcessResult &r) { result = r; });
        if (!waitUntil([&] { return result.has_value(); }))
            return std::nullopt;
        return result;
    }
};

} // namespace

TEST(ProcessRunner, collectsOutputExitStatusAndStandardInput)
{
    ProcessHarness h;
    struct Row { const char *tag; ProcessRequest request; int status; QByteArray out; QByteArray err; };
    const Row rows[] = {
        {"arguments are not split by a shell", {QStringLiteral("/bin/echo"), {QStringLiteral("a b; rm -rf /"), QStringLiteral("$HOME")}}, 0, "a b; rm -rf / $HOME\n", ""},
        {"standard input", {QStringLiteral("/bin/cat"), {}, "piped text"}, 0, "piped text", ""},
        {"exit status and error output", {QStringLiteral("/bin/sh"), {QStringLiteral("-c"), QStringLiteral("echo oops >&2; exit 3")}}, 3, "", "oops\n"},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.tag);
        const auto result = h.run(row.request);
        ASSERT_TRUE(result);
        EXPECT_EQ(result->outcome, ProcessResult::Outcome::exited);
        EXPECT_EQ(result->exitStatus, row.status);
        EXPECT_EQ(result->standardOutput, row.out);
        EXPECT_EQ(result->standardError, row.err);
        EXPECT_EQ(result->succeeded(), row.status == 0);
    }
}

TEST(ProcessRunner, missingProgramFailsToStart)
{
    ProcessHarness h;
    const auto result = h.run({QStringLiteral("/nonexistent/program"), {}});
    ASSERT_TRUE(result);
    EXPECT_EQ(result->outcome, ProcessResult::Outcome::failedToStart);
    EXPECT_FALSE(result->succeeded());
    EXPECT_FALSE(result->errorText.isEmpty());
}

TEST(ProcessRunner, timeLimitOnTheSchedulerClockKillsTheChild)
{
    ProcessHarness h;
    QTemporaryDir dir;
    const QString started = dir.filePath(QStringLiteral("started"));
    std::optional<ProcessResult> result;
    // The child marks that it runs, then waits far longer than the limit.
    ProcessRequest request{QStringLiteral("/bin/sh"), {QStringLiteral("-c"), QStringLiteral("touch \"$0\"; exec sleep 30"), started}};
    request.timeLimit = 5s;
    h.runner.run(request, &h.context, [&](const ProcessResult &r) { result = r; });
    ASSERT_TRUE(waitUntil([&] { return QFile::exists(started); }));
    h.clock.advance(4s);
    QCoreApplication::processEvents();
    EXPECT_FALSE(result);
    h.clock.advance(1s);
    ASSERT_TRUE(waitUntil([&] { return result.has_value(); }));
    EXPECT_EQ(result->outcome, ProcessResult::Outcome::timedOut);
    EXPECT_FALSE(result->succeeded());
}

TEST(ProcessRunner, largeOutputDoesNotStallTheChild)
{
    ProcessHarness h;
    const auto result = h.run({QStringLiteral("/bin/sh"), {QStringLiteral("-c"), QStringLiteral("head -c 1000000 /dev/zero; head -c 300000 /dev/zero >&2")}});
    ASSERT_TRUE(result);
    EXPECT_EQ(result->standardOutput.size(), 1000000);
    EXPECT_EQ(result->standardError.size(), 300000);
}

TEST(ProcessRunner, noCompletionAfterTheContextIsGone)
{
    ProcessHarness h;
    bool called = false;
    auto *context = new QObject;
    h.runner.run({QStringLiteral("/bin/true"), {}}, context, [&](const ProcessResult &) { called = true; });
    delete context;
    bool other = false;
    h.runner.run({QStringLiteral("/bin/true"), {}}, &h.context, [&](const ProcessResult &) { other = true; });
    ASSERT_TRUE(waitUntil([&] { return other; }));
    EXPECT_FALSE(called);
}

TEST(ProcessRunner, outputPastTheLimitEndsTheChildAndFails)
{
    ProcessHarness h;
    struct Row { const char *tag; QStringList script; ProcessResult::Outcome outcome; qsizetype out; qsizetype err; };
    const Row rows[] = {
        {"endless output", {QStringLiteral("-c"), QStringLiteral("exec yes")}, ProcessResult::Outcome::outputTooLarge, 4096, 0},
        {"endless error output", {QStringLiteral("-c"), QStringLiteral("exec yes >&2")}, ProcessResult::Outcome::outputTooLarge, 0, 4096},
        {"one byte too many", {QStringLiteral("-c"), QStringLiteral("head -c 4097 /dev/zero")}, ProcessResult::Outcome::outputTooLarge, 4096, 0},
        {"exactly the limit", {QStringLiteral("-c"), QStringLiteral("head -c 4096 /dev/zero")}, ProcessResult::Outcome::exited, 4096, 0},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.tag);
        ProcessRequest request{QStringLiteral("/bin/sh"), row.script};
        request.outputLimit = 4096;
        const auto result = h.run(request);  // the manual clock never reaches the time limit
        ASSERT_TRUE(result);
        EXPECT_EQ(result->outcome, row.outcome);
        EXPECT_EQ(result->succeeded(), row.outcome == ProcessResult::Outcome::exited);
        EXPECT_EQ(result->standardOutput.size(), row.out);
        EXPECT_EQ(result->standardError.size(), row.err);
    }
}

// An opened application or xdg-open prints what it likes; none of it reaches our terminal.
TEST(ProcessRunner, aDetachedProgramWritesNothingToOurStandardStreams)
{
    QTemporaryDir folder;
    const QString done = folder.filePath(QStringLiteral("done"));
    int captured[2];
    ASSERT_EQ(::pipe2(captured, O_CLOEXEC), 0);
    const int savedOut = ::dup(1);
    const int savedError = ::dup(2);
    ::dup2(captured[1], 1);
    ::dup2(captured[1], 2);
    const bool started = startDetachedQuietly(
        QStringLiteral("/bin/sh"), {QStringLiteral("-c"), QStringLiteral("echo out; echo noise >&2; : > \"$0\""), done});
    ::dup2(savedOut, 1);
    ::dup2(savedError, 2);
    ::close(savedOut);
    ::close(savedError);
    ::close(captured[1]);
    ASSERT_TRUE(started);
    ASSERT_TRUE(waitUntil([&] { return QFile::exists(done); }));
    // The child has written and closed everything by now; the pipe is empty once our copies close.
    char byte;
    EXPECT_EQ(::read(captured[0], &byte, 1), 0) << "the detached program wrote to our terminal";
    ::close(captured[0]);
}
