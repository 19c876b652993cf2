#include "SimulatedSMCService.h"

#include "SimulatedSMCDevice.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <string>

namespace {

// Holds the device file open under an exclusive lock for one load-answer-save round.
class LockedFile {
public:
    explicit LockedFile(const std::string &path)
        : m_fd(::open(path.c_str(), O_RDWR | O_CLOEXEC))
    {
        if (m_fd >= 0 && ::flock(m_fd, LOCK_EX) != 0) {
            ::close(m_fd);
            m_fd = -1;
        }
    }
    ~LockedFile()
    {
        if (m_fd >= 0)
            ::close(m_fd);  // also releases the lock
    }
    LockedFile(const LockedFile &) = delete;
    LockedFile &operator=(const LockedFile &) = delete;

    bool isOpen() const { return m_fd >= 0; }

    std::optional<SimulatedSMCDevice> read() const
    {
        std::string text;
        char buffer[4096];
        if (::lseek(m_fd, 0, SEEK_SET) < 0)
            return std::nullopt;
        for (;;) {
            const ssize_t count = ::read(m_fd, buffer, sizeof buffer);
            if (count < 0)
                return std::nullopt;
            if (count == 0)
                break;
            text.append(buffer, static_cast<std::size_t>(count));
        }
        return SimulatedSMCDevice::parse(text);
    }

    bool write(const SimulatedSMCDevice &device) const
    {
        const std::string text = device.serialize();
        if (::lseek(m_fd, 0, SEEK_SET) < 0)
            return false;
        std::size_t written = 0;
        while (written < text.size()) {
            const ssize_t count = ::write(m_fd, text.data() + written, text.size() - written);
            if (count <= 0)
                return false;
            written += static_cast<std::size_t>(count);
        }
        // Cut to length after writing: truncating to zero first makes the file system flush on close.
        return ::ftruncate(m_fd, static_cast<off_t>(text.size())) == 0;
    }

private:
    int m_fd = -1;
};

class SimulatedSMCConnection final : public SMCConnection {
public:
    explicit SimulatedSMCConnection(std::string path) : m_path(std::move(path)) {}

    std::uint32_t callStructMethod(std::uint32_t selector, const std::uint8_t *input, std::size_t inputSize,
                                   std::uint8_t *output, std::size_t &outputSize) override
    {
        LockedFile file(m_path);
        auto device = file.isOpen() ? file.read() : std::nullopt;
        if (!device)
            return SMCStatus::error;
        const std::uint32_t status = device->exchange(selector, input, inputSize, output, outputSize);
        if (!file.write(*device))
            return SMCStatus::error;
        return status;
    }

private:
    std::string m_path;
};

} // namespace

SimulatedSMCService::SimulatedSMCService(std::string path)
    : m_path(std::move(path))
{
}

std::unique_ptr<SMCConnection> SimulatedSMCService::open()
{
    LockedFile file(m_path);
    const auto device = file.isOpen() ? file.read() : std::nullopt;
    if (!device || !device->serviceAvailable)
        return nullptr;
    return std::make_unique<SimulatedSMCConnection>(m_path);
}
