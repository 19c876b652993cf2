#include "ApplicationLoader.h"

#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <elf.h>
#include <fcntl.h>
#include <link.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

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

// Reads exactly `size` bytes at `offset`.
bool readAt(int descriptor, void *buffer, std::size_t size, off_t offset)
{
    char *into = static_cast<char *>(buffer);
    while (size > 0) {
        const ssize_t got = ::pread(descriptor, into, size, offset);
        if (got <= 0)
            return false;
        into += got;
        size -= std::size_t(got);
        offset += got;
    }
    return true;
}

// True when [offset, offset + count * each) lies inside a file of `size` bytes, without overflow.
bool fits(std::uint64_t offset, std::uint64_t count, std::uint64_t each, std::uint64_t size)
{
    if (offset > size || (each != 0 && count > (size - offset) / each))
        return false;
    return true;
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

std::string ApplicationLoader::libraryDamage(const std::string &path)
{
    const int descriptor = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (descriptor < 0)
        return {};
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer {descriptor};
    struct stat status {};
    if (::fstat(descriptor, &status) != 0 || !S_ISREG(status.st_mode))
        return {};
    const std::uint64_t size = std::uint64_t(status.st_size);
    const std::string bytes = " (" + std::to_string(size) + " bytes)";

    ElfW(Ehdr) header {};
    if (!readAt(descriptor, &header, sizeof header, 0) || std::memcmp(header.e_ident, ELFMAG, SELFMAG) != 0)
        return "it is not a library" + bytes;
    if (header.e_ident[EI_CLASS] != (sizeof(void *) == 8 ? ELFCLASS64 : ELFCLASS32) || header.e_type != ET_DYN
        || header.e_phentsize != sizeof(ElfW(Phdr)))
        return "it is not a library of this machine";
    if (!fits(header.e_phoff, header.e_phnum, header.e_phentsize, size))
        return "it is cut short" + bytes + ", its program headers lie beyond its end";
    for (unsigned i = 0; i < header.e_phnum; ++i) {
        ElfW(Phdr) segment {};
        if (!readAt(descriptor, &segment, sizeof segment, off_t(header.e_phoff + i * sizeof segment)))
            return "it cannot be read" + bytes;
        if (segment.p_type == PT_LOAD && !fits(segment.p_offset, 1, segment.p_filesz, size))
            return "it is cut short" + bytes + ", its contents run to byte "
                   + std::to_string(segment.p_offset + segment.p_filesz);
    }
    if (header.e_shoff != 0 && !fits(header.e_shoff, header.e_shnum, header.e_shentsize, size))
        return "it is cut short" + bytes + ", its section headers lie beyond its end";
    return {};
}

int ApplicationLoader::run(int argc, char **argv, const ClaimedStart *claimed)
{
    const std::string directory = runningProgramDirectory();
    if (directory.empty()) {
        std::fprintf(stderr, "brimlet: cannot tell where this program is (/proc/self/exe)\n");
        return 1;
    }
    const std::string library = libraryPath(directory);
    // Mapped as it is, a cut-short copy ends the process with a bus error and no word of why.
    if (const std::string damage = libraryDamage(library); !damage.empty()) {
        std::fprintf(stderr, "brimlet: the application library %s is damaged: %s; install Brimlet again\n",
                     library.c_str(), damage.c_str());
        return 1;
    }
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
