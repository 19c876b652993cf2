#include "ProcessPrivacy.h"

#include <gtest/gtest.h>

#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

TEST(ProcessPrivacy, aProcessHoldingSecretsLeavesNoCoreDump)
{
    // In a child: the flag would otherwise stay on the test process.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        const bool wasDumpable = ::prctl(PR_GET_DUMPABLE, 0, 0, 0, 0) == 1;
        const bool forbidden = ProcessPrivacy::forbidCoreDumps();
        struct rlimit core {};
        ::getrlimit(RLIMIT_CORE, &core);
        const bool ok = wasDumpable && forbidden && ::prctl(PR_GET_DUMPABLE, 0, 0, 0, 0) == 0 && core.rlim_cur == 0
            && core.rlim_max == 0;
        ::_exit(ok ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
}
