// The `brimlet` program: decides whether this start is the first and hands a later one over with
// plain system calls, then loads the application for a first start (see ApplicationLoader.h).
#include "ApplicationLoader.h"
#include "InstanceClaim.h"

#include <chrono>
#include <optional>

int main(int argc, char *argv[])
{
    // Qt's options and --help or --version are the application's to read; it decides itself then.
    // Without a display it does not start, and says so, whether or not Brimlet runs.
    const std::optional<InstanceClaim::Request> request = ApplicationLoader::requestKnownWithoutQt(argc, argv);
    if (!request || !ApplicationLoader::hasDisplay())
        return ApplicationLoader::run(argc, argv, nullptr);

    InstanceClaim claim(InstanceClaim::defaultFolder());
    const InstanceClaim::Start decided = claim.claim(*request, std::chrono::seconds(10));
    if (const std::optional<int> ended = endOfStart(decided, claim.problem()))
        return *ended;
    const ClaimedStart claimed {claim.folder().c_str(), claim.release(), *request};
    return ApplicationLoader::run(argc, argv, &claimed);
}
