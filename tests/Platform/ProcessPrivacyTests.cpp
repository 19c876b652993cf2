#include "ProcessPrivacy.h"

#include <gtest/gtest.h>

#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <string>

namespace {

// What another process of the same user (xdg-desktop-portal, KWin) reads to identify the process.
bool linkReadable(pid_t pid, const char *entry)
{
    char target[PATH_MAX];
    const std::string path = "/proc/" + std::to_string(pid) + "/" + entry;
    return ::readlink(path.c_str(), target, sizeof target) > 0;
}

} // namespace

TEST(ProcessPrivacy, noCoreFileAndTheDesktopStillIdentifiesTheProcess)
{
    // In a child: the limit would otherwise stay on the test process.
    int ready[2];
    int done[2];
    ASSERT_EQ(::pipe(ready), 0);
    ASSERT_EQ(::pipe(done), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        const bool forbidden = ProcessPrivacy::forbidCoreDumps();
        struct rlimit core {};
        ::getrlimit(RLIMIT_CORE, &core);
        // Dumpable: a non-dumpable process's /proc entries belong to root, closed to its own user
        // (root, which may run this test, reads them anyway).
        const char ok = forbidden && core.rlim_cur == 0 && core.rlim_max == 0 && ::prctl(PR_GET_DUMPABLE, 0, 0, 0, 0) == 1
            ? 'y' : 'n';
        [[maybe_unused]] const auto written = ::write(ready[1], &ok, 1);
        char byte = 0;
        [[maybe_unused]] const auto read = ::read(done[0], &byte, 1);
        ::_exit(0);
    }
    char ok = 0;
    ASSERT_EQ(::read(ready[0], &ok, 1), 1);
    EXPECT_EQ(ok, 'y') << "the core size limit is not zero, or the process is not dumpable";
    // Read from this process, as the portal (root) and KWin (exe) do.
    EXPECT_TRUE(linkReadable(child, "root"));
    EXPECT_TRUE(linkReadable(child, "exe"));
    ASSERT_EQ(::write(done[1], "x", 1), 1);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    for (const int fd : {ready[0], ready[1], done[0], done[1]})
        ::close(fd);
}
