#include "HwmonSMCService.h"

#include "HwmonTree.h"
#include "SMCKeyRecord.h"
#include "SMCKeys.h"
#include "SMCValueCodec.h"

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <fstream>
#include <optional>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

namespace {

using Kind = HwmonTree::Binding::Kind;


std::optional<long long> readInteger(const std::filesystem::path &file)
{
    const auto text = HwmonTree::readAttribute(file);
    if (!text || text->empty())
        return std::nullopt;
    char *end = nullptr;
    errno = 0;
    const long long value = std::strtoll(text->c_str(), &end, 10);
    if (errno != 0 || *end != '\0')
        return std::nullopt;
    return value;
}

std::vector<std::uint8_t> float32(double value)
{
    const auto raw = std::bit_cast<std::uint32_t>(static_cast<float>(value));
    return {static_cast<std::uint8_t>(raw), static_cast<std::uint8_t>(raw >> 8), static_cast<std::uint8_t>(raw >> 16),
            static_cast<std::uint8_t>(raw >> 24)};
}

// Opens only the existing file itself: no creation, and a link in its place is refused, so a
// write lands in the driver's attribute and nowhere else.
std::uint32_t writeFile(const std::filesystem::path &file, const std::string &text)
{
    const int fd = ::open(file.c_str(), O_WRONLY | O_TRUNC | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
        if (errno == EACCES || errno == EPERM || errno == EROFS)
            return SMCStatus::notPrivileged;
        if (errno == ELOOP)
            return SMCStatus::notPermitted;
        return errno == ENOENT ? SMCStatus::notFound : SMCStatus::ioError;
    }
    const ssize_t written = ::write(fd, text.data(), text.size());
    const int writeError = errno;
    const bool closed = ::close(fd) == 0;
    if (written != static_cast<ssize_t>(text.size()))
        return writeError == EACCES || writeError == EPERM ? SMCStatus::notPrivileged : SMCStatus::ioError;
    return closed ? SMCStatus::success : SMCStatus::ioError;
}

class HwmonConnection final : public SMCConnection {
public:
    explicit HwmonConnection(HwmonTree tree) : m_tree(std::move(tree)) {}

    std::uint32_t callStructMethod(std::uint32_t selector, const std::uint8_t *input, std::size_t inputSize,
                                   std::uint8_t *output, std::size_t &outputSize) override
    {
        if (selector != SMCKeyRecord::selector || inputSize != SMCKeyRecord::size || outputSize < SMCKeyRecord::size)
            return SMCStatus::badArgument;
        std::array<std::uint8_t, SMCKeyRecord::size> bytes{};
        std::copy(input, input + SMCKeyRecord::size, bytes.begin());
        const SMCKeyRecord request(bytes);
        SMCKeyRecord reply;
        const std::uint32_t status = answer(request, reply);
        if (status != SMCStatus::success)
            return status;
        std::copy(reply.bytes().begin(), reply.bytes().end(), output);
        outputSize = SMCKeyRecord::size;
        return SMCStatus::success;
    }

    std::string fanLabel(int fan) override
    {
        const auto key = SMCKeys::fanKey(fan, "Lb");
        HwmonTree::Binding binding;
        if (!key || m_tree.bind(*key, binding) != HwmonTree::Lookup::found)
            return {};
        return HwmonTree::readAttribute(binding.file).value_or(std::string());
    }

    std::vector<ListedTemperature> listedTemperatures() override
    {
        std::vector<ListedTemperature> list;
        for (const HwmonTree::Sensor &sensor : m_tree.temperatures()) {
            const auto millidegrees = readInteger(sensor.input);
            if (!millidegrees)
                continue;
            // Unlabelled sensors are named by their driver and channel, as "thinkpad temp1".
            std::string label = sensor.label;
            if (label.empty()) {
                const std::string file = sensor.input.filename().string();
                label = sensor.driver + " " + file.substr(0, file.find('_'));
            }
            list.push_back({label, static_cast<double>(*millidegrees) / 1e3});
        }
        return list;
    }

private:
    std::uint32_t answer(const SMCKeyRecord &request, SMCKeyRecord &reply)
    {
        HwmonTree::Binding binding;
        switch (m_tree.bind(request.key(), binding)) {
        case HwmonTree::Lookup::missing:
            return SMCStatus::notFound;
        case HwmonTree::Lookup::readOnly:
            return SMCStatus::notWritable;
        case HwmonTree::Lookup::found:
            break;
        }
        switch (static_cast<SMCKeyRecord::Command>(request.command())) {
        case SMCKeyRecord::Command::keyInformation:
            return describe(binding, reply);
        case SMCKeyRecord::Command::readValue:
            return read(binding, reply);
        case SMCKeyRecord::Command::writeValue:
            return write(binding, request.value(request.dataSize()));
        }
        return SMCStatus::badArgument;
    }

    static void setType(SMCKeyRecord &reply, std::string_view type)
    {
        for (std::size_t i = 0; i < 4; ++i)
            reply.bytes()[SMCKeyRecord::dataTypeOffset + i] = static_cast<std::uint8_t>(type[3 - i]);
    }

    std::uint32_t describe(const HwmonTree::Binding &binding, SMCKeyRecord &reply)
    {
        std::uint32_t size = 4;
        std::string_view type = "flt ";
        if (binding.kind == Kind::fanCount || binding.kind == Kind::mode || binding.kind == Kind::duty) {
            size = 1;
            type = "ui8 ";
        } else if (binding.kind == Kind::label) {
            const auto text = HwmonTree::readAttribute(binding.file);
            if (!text)
                return SMCStatus::ioError;
            size = static_cast<std::uint32_t>(std::min(text->size(), SMCKeyRecord::maximumValueSize));
            type = "ch8*";
        }
        SMCKeyRecord::setUInt32LE(reply.bytes(), SMCKeyRecord::dataSizeOffset, size);
        setType(reply, type);
        return SMCStatus::success;
    }

    std::uint32_t read(const HwmonTree::Binding &binding, SMCKeyRecord &reply)
    {
        std::vector<std::uint8_t> value;
        switch (binding.kind) {
        case Kind::fanCount:
            value = {static_cast<std::uint8_t>(std::min<std::size_t>(m_tree.fans().size(), 255))};
            break;
        case Kind::label: {
            const auto text = HwmonTree::readAttribute(binding.file);
            if (!text)
                return SMCStatus::ioError;
            value.assign(text->begin(), text->begin() + std::min(text->size(), SMCKeyRecord::maximumValueSize));
            break;
        }
        case Kind::mode:
        case Kind::duty: {
            const auto number = binding.file.empty() ? std::optional<long long>(0) : readInteger(binding.file);
            if (!number)
                return SMCStatus::ioError;
            // The mode reads 1 while the fan is forced: pwmN_enable 1, or applesmc's manual flag.
            const long long byte = binding.kind == Kind::mode ? (*number == 1 ? 1 : 0) : std::clamp(*number, 0LL, 255LL);
            value = {static_cast<std::uint8_t>(byte)};
            break;
        }
        case Kind::speed:
        case Kind::target:
        case Kind::celsius:
        case Kind::watts: {
            const auto number = binding.file.empty() ? std::nullopt : readInteger(binding.file);
            if (!number)
                return SMCStatus::ioError;
            // The kernel reports millidegrees and microwatts.
            const double scale = binding.kind == Kind::celsius ? 1e3 : binding.kind == Kind::watts ? 1e6 : 1.0;
            value = float32(static_cast<double>(*number) / scale);
            break;
        }
        }
        SMCKeyRecord::setUInt32LE(reply.bytes(), SMCKeyRecord::dataSizeOffset, static_cast<std::uint32_t>(value.size()));
        std::copy(value.begin(), value.end(), reply.bytes().begin() + SMCKeyRecord::valueOffset);
        return SMCStatus::success;
    }

    std::uint32_t write(const HwmonTree::Binding &binding, std::span<const std::uint8_t> value)
    {
        if (!binding.writable || binding.fan < 0)
            return SMCStatus::notWritable;
        const HwmonTree::Fan &fan = m_tree.fans()[static_cast<std::size_t>(binding.fan)];
        switch (binding.kind) {
        case Kind::mode: {
            if (value.size() != 1)
                return SMCStatus::badArgument;
            const bool forced = value[0] != 0;
            switch (fan.control) {
            case HwmonTree::Control::appleSMCManual:
                return writeFile(fan.file("manual"), forced ? "1" : "0");
            case HwmonTree::Control::pwm:
                return writeFile(fan.pwmFile("enable"), forced ? "1" : "2");
            case HwmonTree::Control::appleSiliconTarget:
                // The driver forces the fan with its first target and gives it back on a target of 0.
                return forced ? SMCStatus::success : writeFile(fan.file("target"), "0");
            case HwmonTree::Control::none:
                break;
            }
            return SMCStatus::notWritable;
        }
        case Kind::target: {
            if (value.size() != 4)
                return SMCStatus::badArgument;
            const double speed = SMCValueCodec::decodeSpeed(value);
            if (!std::isfinite(speed) || speed < 0.0 || speed >= SMCValueCodec::maximumPlausibleSpeed)
                return SMCStatus::badArgument;
            const std::string rpm = std::to_string(std::lround(speed));
            switch (fan.control) {
            case HwmonTree::Control::appleSMCManual:
                return writeFile(fan.file("output"), rpm);
            case HwmonTree::Control::appleSiliconTarget:
                return writeFile(fan.file("target"), rpm);
            case HwmonTree::Control::pwm:
                if (fan.writableTarget)
                    return writeFile(fan.file("target"), rpm);
                return writeFile(fan.pwmFile(), std::to_string(dutyFor(fan, speed)));
            case HwmonTree::Control::none:
                break;
            }
            return SMCStatus::notWritable;
        }
        case Kind::duty:
            if (value.size() != 1)
                return SMCStatus::badArgument;
            return writeFile(fan.pwmFile(), std::to_string(value[0]));
        default:
            return SMCStatus::notWritable;
        }
    }

    // The duty that reaches `speed`, taking speed as proportional to duty: from the fan's maximum
    // where the driver reports one, else from its present duty and speed, else from the assumed
    // full speed.
    static int dutyFor(const HwmonTree::Fan &fan, double speed)
    {
        double fullSpeed = HwmonSMCService::assumedFullSpeed;
        const auto maximum = readInteger(fan.file("max"));
        const auto duty = readInteger(fan.pwmFile());
        const auto actual = readInteger(fan.file("input"));
        if (maximum && *maximum > 0)
            fullSpeed = static_cast<double>(*maximum);
        else if (duty && actual && *duty > 0 && *actual > 0)
            fullSpeed = static_cast<double>(*actual) * 255.0 / static_cast<double>(*duty);
        return static_cast<int>(std::clamp(std::lround(255.0 * speed / fullSpeed), 1L, 255L));
    }

    HwmonTree m_tree;
};

} // namespace

HwmonSMCService::HwmonSMCService(std::filesystem::path root)
    : m_root(std::move(root))
{
}

std::unique_ptr<SMCConnection> HwmonSMCService::open()
{
    auto tree = HwmonTree::scan(m_root);
    if (!tree)
        return nullptr;
    return std::make_unique<HwmonConnection>(std::move(*tree));
}

HwmonSMCService &HwmonSMCService::system()
{
    static HwmonSMCService service("/");
    return service;
}
