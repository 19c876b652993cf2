#include "FanStateRecord.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <initializer_list>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

FanStateRecord::FanStateRecord(fs::path file)
    : m_file(std::move(file))
{
}

namespace {

// Modes and duties take three digits at most, speeds five (below FanSpeedLimits::maximumPlausible).
constexpr std::size_t maximumValueDigits = 6;

std::string errorText(int error)
{
    return std::strerror(error);
}

} // namespace

bool FanStateRecord::isControlValue(const std::string &text)
{
    return !text.empty() && text.size() <= maximumValueDigits && text.find_first_not_of("0123456789") == std::string::npos;
}

bool FanStateRecord::isControlFile(const std::string &file)
{
    const std::size_t slash = file.rfind('/');
    if (file.empty() || file[0] != '/' || slash == std::string::npos)
        return false;
    const std::string name = file.substr(slash + 1);
    // "<prefix><channel><suffix>", the channel a whole number of plain digits.
    const auto named = [&name](const std::string &prefix, std::initializer_list<const char *> suffixes) {
        if (name.compare(0, prefix.size(), prefix) != 0)
            return false;
        const std::size_t digits = name.find_first_not_of("0123456789", prefix.size());
        const std::size_t end = digits == std::string::npos ? name.size() : digits;
        if (end == prefix.size() || end - prefix.size() > 3)
            return false;
        const std::string suffix = name.substr(end);
        for (const char *allowed : suffixes)
            if (suffix == allowed)
                return true;
        return false;
    };
    return named("pwm", {"", "_enable"}) || named("fan", {"_manual", "_output", "_target"});
}

bool FanStateRecord::load()
{
    m_entries.clear();
    m_problem.clear();
    const int fd = ::open(m_file.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
        if (errno == ENOENT)
            return true;
        m_problem = errno == ELOOP ? std::string("is a link") : "cannot be read (" + errorText(errno) + ")";
        return false;
    }
    struct stat status {};
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode) || status.st_uid != ::geteuid()
        || (status.st_mode & (S_IWGRP | S_IWOTH)) || status.st_size > 65536) {
        ::close(fd);
        m_problem = "is not a file of this user's that only its owner may write";
        return false;
    }
    std::string text(static_cast<std::size_t>(status.st_size), '\0');
    const ssize_t length = ::read(fd, text.data(), text.size());
    const int readError = errno;
    ::close(fd);
    if (length != static_cast<ssize_t>(text.size())) {
        m_problem = "cannot be read (" + errorText(length < 0 ? readError : EIO) + ")";
        return false;
    }
    std::size_t start = 0;
    int number = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        const std::string line = text.substr(start, end - start);
        start = end + 1;
        ++number;
        // Control files are named without spaces; the text follows the last one. Only what
        // save() writes is read: anything else means the file was changed by someone else.
        const std::size_t space = line.rfind(' ');
        if (space == std::string::npos || !isControlFile(line.substr(0, space)) || !isControlValue(line.substr(space + 1))) {
            m_entries.clear();
            m_problem = "holds on line " + std::to_string(number) + " no control file and value the tool records";
            return false;
        }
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
    // A short write (a file-size limit lets part of it through) is written on: the next write
    // then fails with the system's reason.
    int error = 0;
    for (std::size_t done = 0; done < text.size() && !error;) {
        const ssize_t written = ::write(fd, text.data() + done, text.size() - done);
        if (written > 0)
            done += static_cast<std::size_t>(written);
        else if (written == 0)
            error = EIO;
        else if (errno != EINTR)
            error = errno;
    }
    if (!error && ::fsync(fd) != 0)
        error = errno;
    if (::close(fd) != 0 && !error)
        error = errno ? errno : EIO;
    if (error) {
        ::unlink(temporary.c_str());
        return error;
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
