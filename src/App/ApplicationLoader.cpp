#include "ApplicationLoader.h"

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <sys/stat.h>

namespace {

bool isFile(const std::string &path)
{
    struct stat status {};
    return ::stat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode);
}

std::string canonical(const std::string &path)
{
    char resolved[PATH_MAX];
    return ::realpath(path.c_str(), resolved) ? std::string(resolved) : std::string();
}

bool isSetAndNotEmpty(const char *name)
{
    const char *value = std::getenv(name);
    return value && *value;
}

} // namespace

std::optional<InstanceClaim::Request> ApplicationLoader::requestKnownWithoutQt(int argc, const char *const *argv)
{
    bool island = false;
    bool settings = false;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--island") == 0)
            island = true;
        else if (std::strcmp(argv[i], "--settings") == 0)
            settings = true;
        else
            return std::nullopt;
    }
    // As the application's own parser decides: the island before the settings.
    if (island)
        return InstanceClaim::Request::showIsland;
    if (settings)
        return InstanceClaim::Request::showSettings;
    return InstanceClaim::Request::reopen;
}

bool ApplicationLoader::hasDisplay()
{
    return isSetAndNotEmpty("DISPLAY") || isSetAndNotEmpty("WAYLAND_DISPLAY") || isSetAndNotEmpty("QT_QPA_PLATFORM");
}

std::string ApplicationLoader::builtFolder()
{
    return BRIMLET_APPLICATION_LIBRARY_BUILD_FOLDER;
}

std::string ApplicationLoader::libraryPath(const std::string &programDirectory, const std::string &buildDirectory)
{
    const std::string installed = programDirectory + "/" BRIMLET_BIN_TO_PRIVATE_LIBRARIES "/" + libraryName;
    if (isFile(installed) || buildDirectory.empty())
        return installed;
    // Compared as found on disk, so that a linked build folder still counts.
    const std::string program = canonical(programDirectory);
    if (program.empty() || program != canonical(buildDirectory))
        return installed;
    return programDirectory + '/' + libraryName;
}

std::string ApplicationLoader::runningProgramDirectory()
{
    const std::string program = canonical("/proc/self/exe");
    const std::size_t slash = program.rfind('/');
    return slash == std::string::npos ? std::string() : program.substr(0, slash == 0 ? 1 : slash);
}

int ApplicationLoader::run(int argc, char **argv, const ClaimedStart *claimed)
{
    const std::string directory = runningProgramDirectory();
    if (directory.empty()) {
        std::fprintf(stderr, "brimlet: cannot tell where this program is (/proc/self/exe)\n");
        return 1;
    }
    const std::string library = libraryPath(directory);
    // Bound lazily as the program's own libraries were, and into the global scope as they were: what
    // the application and Qt look up by name later finds them.
    void *handle = ::dlopen(library.c_str(), RTLD_LAZY | RTLD_GLOBAL);
    if (!handle) {
        std::fprintf(stderr, "brimlet: cannot load the application: %s\n", ::dlerror());
        return 1;
    }
    const auto entry = reinterpret_cast<ApplicationMain>(::dlsym(handle, entryName));
    if (!entry) {
        std::fprintf(stderr, "brimlet: %s is not Brimlet's application library\n", library.c_str());
        return 1;
    }
    return entry(argc, argv, claimed);
}
