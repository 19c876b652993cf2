#include "HwmonFiles.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

namespace fs = std::filesystem;

std::optional<long long> HwmonFiles::readWholeNumber(const fs::path &file)
{
    const auto text = read(file);
    if (!text || text->empty())
        return std::nullopt;
    char *end = nullptr;
    errno = 0;
    const long long value = std::strtoll(text->c_str(), &end, 10);
    if (errno != 0 || *end != '\0')
        return std::nullopt;
    return value;
}

KernelHwmonFiles::KernelHwmonFiles(fs::path root)
{
    std::error_code error;
    m_root = fs::weakly_canonical(root, error);
    if (error)
        m_root = std::move(root);
}

int KernelHwmonFiles::openBelowRoot(const fs::path &file, int flags) const
{
    const fs::path relative = file.lexically_normal().lexically_relative(m_root);
    if (relative.empty() || relative.is_absolute())
        return -EXDEV;
    std::vector<std::string> parts;
    for (const fs::path &part : relative) {
        const std::string name = part.string();
        if (name == ".." || name.empty())
            return -EXDEV;
        if (name != ".")
            parts.push_back(name);
    }
    if (parts.empty())
        return -EXDEV;
    int folder = ::open(m_root.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (folder < 0)
        return -errno;
    for (std::size_t i = 0; i + 1 < parts.size(); ++i) {
        const int next = ::openat(folder, parts[i].c_str(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        const int error = errno;
        ::close(folder);
        // A link in a folder's place reads as "not a folder" when it is not followed.
        if (next < 0)
            return -(error == ENOTDIR ? ELOOP : error);
        folder = next;
    }
    const int fd = ::openat(folder, parts.back().c_str(), flags | O_NOFOLLOW | O_CLOEXEC);
    const int error = errno;
    ::close(folder);
    return fd < 0 ? -error : fd;
}

HwmonFiles::WriteResult KernelHwmonFiles::write(const fs::path &file, const std::string &text)
{
    const int fd = openBelowRoot(file, O_WRONLY | O_TRUNC);
    if (fd < 0)
        return {-fd, 0};
    const ssize_t written = ::write(fd, text.data(), text.size());
    const int writeError = written < 0 ? errno : written != static_cast<ssize_t>(text.size()) ? EIO : 0;
    const bool closed = ::close(fd) == 0;
    return {0, writeError ? writeError : closed ? 0 : EIO};
}

std::optional<std::string> KernelHwmonFiles::read(const fs::path &file)
{
    const int fd = openBelowRoot(file, O_RDONLY);
    if (fd < 0)
        return std::nullopt;
    std::string text(256, '\0');
    const ssize_t length = ::read(fd, text.data(), text.size());
    ::close(fd);
    if (length < 0)
        return std::nullopt;
    text.resize(static_cast<std::size_t>(length));
    const auto space = [](unsigned char c) { return std::isspace(c) != 0; };
    text.erase(text.begin(), std::find_if_not(text.begin(), text.end(), space));
    text.erase(std::find_if_not(text.rbegin(), text.rend(), space).base(), text.end());
    return text;
}
