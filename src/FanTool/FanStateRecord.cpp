#include "FanStateRecord.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

FanStateRecord::FanStateRecord(fs::path file)
    : m_file(std::move(file))
{
}

bool FanStateRecord::load()
{
    m_entries.clear();
    const int fd = ::open(m_file.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return errno == ENOENT;
    struct stat status {};
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode) || status.st_uid != ::geteuid()
        || (status.st_mode & (S_IWGRP | S_IWOTH)) || status.st_size > 65536) {
        ::close(fd);
        return false;
    }
    std::string text(static_cast<std::size_t>(status.st_size), '\0');
    const ssize_t length = ::read(fd, text.data(), text.size());
    ::close(fd);
    if (length != static_cast<ssize_t>(text.size()))
        return false;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        const std::string line = text.substr(start, end - start);
        start = end + 1;
        // Control files are named without spaces; the text follows the last one.
        const std::size_t space = line.rfind(' ');
        if (space == std::string::npos || space == 0 || line[0] != '/')
            continue;
        m_entries.emplace_back(line.substr(0, space), line.substr(space + 1));
    }
    return true;
}

int FanStateRecord::save() const
{
    if (m_entries.empty()) {
        if (::unlink(m_file.c_str()) != 0 && errno != ENOENT)
            return errno;
        return 0;
    }
    std::string text;
    for (const auto &[control, original] : m_entries)
        text += control.string() + " " + original + "\n";
    // A new file beside the old one, renamed over it: a reader never sees half a record, and a
    // link in the record's place is replaced, never followed.
    const fs::path temporary = m_file.string() + ".new";
    ::unlink(temporary.c_str());
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0)
        return errno;
    const bool written = ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size()) && ::fsync(fd) == 0;
    const int error = errno;
    if (::close(fd) != 0 || !written) {
        ::unlink(temporary.c_str());
        return written ? EIO : error;
    }
    if (::rename(temporary.c_str(), m_file.c_str()) != 0) {
        const int renameError = errno;
        ::unlink(temporary.c_str());
        return renameError;
    }
    return 0;
}

bool FanStateRecord::holds(const fs::path &control) const
{
    return original(control) != nullptr;
}

const std::string *FanStateRecord::original(const fs::path &control) const
{
    const auto found = std::find_if(m_entries.begin(), m_entries.end(), [&](const auto &entry) { return entry.first == control; });
    return found == m_entries.end() ? nullptr : &found->second;
}

void FanStateRecord::add(const fs::path &control, const std::string &text)
{
    if (!holds(control))
        m_entries.emplace_back(control, text);
}

void FanStateRecord::remove(const fs::path &control)
{
    std::erase_if(m_entries, [&](const auto &entry) { return entry.first == control; });
}
