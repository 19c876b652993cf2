#include "HwmonSMCService.h"

#include "FanStateRecord.h"
#include "HwmonControlFiles.h"
#include "HwmonKeyMap.h"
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
#include <map>
#include <optional>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

namespace {

using Kind = HwmonKeyMap::Binding::Kind;

std::vector<std::uint8_t> float32(double value)
{
    const auto raw = std::bit_cast<std::uint32_t>(static_cast<float>(value));
    return {static_cast<std::uint8_t>(raw), static_cast<std::uint8_t>(raw >> 8), static_cast<std::uint8_t>(raw >> 16),
            static_cast<std::uint8_t>(raw >> 24)};
}

// What a failed write to a control means for the caller.
std::uint32_t statusOf(const HwmonControlFiles::WriteResult &result)
{
    switch (result.openError) {
    case 0:
        break;
    case EACCES:
    case EPERM:
    case EROFS:
        return SMCStatus::notPrivileged;
    case ENOENT:
        return SMCStatus::notFound;
    default:
        // A link in a path part (ELOOP) or a path outside the root: never written through.
        return SMCStatus::error;
    }
    switch (result.writeError) {
    case 0:
        return SMCStatus::success;
    // Drivers refuse what they will not do with these: thinkpad_acpi without fan_control=1
    // (EPERM), a mode or value the chip does not take (EINVAL), a duty the chip holds itself
    // (it87's EBUSY), dell-smm without a known way to switch the BIOS off (ENODEV).
    case EPERM:
    case EACCES:
    case EINVAL:
    case EBUSY:
    case ENODEV:
    case EOPNOTSUPP:
    case ERANGE:
        return SMCStatus::notPermitted;
    default:
        return SMCStatus::ioError;
    }
}

// The sentence that names what would let the driver accept the write.
std::string refusalSentence(const HwmonTree::Fan &fan, int index, const std::filesystem::path &file, int error)
{
    const std::string which = "fan " + std::to_string(index) + " (" + file.filename().string() + ": "
                              + std::strerror(error) + ")";
    if (fan.driver == "thinkpad")
        return "The thinkpad_acpi driver refused to change " + which
               + ". It allows fan control only when loaded with fan_control=1, for example with the line "
                 "\"options thinkpad_acpi fan_control=1\" in a file under /etc/modprobe.d and a restart.";
    if (fan.driver == "macsmc_hwmon")
        return "The Apple-silicon SMC driver (macsmc_hwmon) refused to change " + which
               + ". It takes a fan target only when loaded with its fan_control=1 option, and only between the "
                 "fan's minimum and maximum.";
    if (fan.driver == "dell_smm")
        return "The dell-smm-hwmon driver refused to change " + which
               + ". It switches the BIOS's automatic fan control off only on laptops it knows; see the driver's "
                 "options (ignore_dmi, force, fan_max) in the kernel's dell-smm-hwmon documentation.";
    return "The " + (fan.driver.empty() ? std::string("hardware monitor") : fan.driver) + " driver refused to change "
           + which + "; running as root does not change that.";
}

// The sentence for a control that could not be opened or written for any other reason.
std::string failureSentence(const HwmonTree::Fan &fan, int index, const std::filesystem::path &file,
                            const HwmonControlFiles::WriteResult &result)
{
    const std::string control = "Fan " + std::to_string(index) + "'s control " + file.string();
    switch (result.openError) {
    case 0:
        return "The " + (fan.driver.empty() ? std::string("hardware monitor") : fan.driver) + " driver could not change fan "
               + std::to_string(index) + " (" + file.filename().string() + ": " + std::strerror(result.writeError) + ").";
    case EACCES:
    case EPERM:
    case EROFS:
        return control + " cannot be written by this user (" + std::strerror(result.openError)
               + "): changing fans takes the fan tool installed set-user-ID root.";
    case ELOOP:
    case EXDEV:
        return control + " is reached through a link or lies outside the hardware monitors' folder; it was not written.";
    default:
        return control + " could not be opened (" + std::strerror(result.openError) + ").";
    }
}

class HwmonConnection final : public SMCConnection {
public:
    HwmonConnection(HwmonTree tree, std::filesystem::path stateFile, std::shared_ptr<HwmonControlFiles> files)
        : m_tree(std::move(tree))
        , m_record(std::move(stateFile))
        , m_files(std::move(files))
    {
    }

    std::uint32_t callStructMethod(std::uint32_t selector, const std::uint8_t *input, std::size_t inputSize,
                                   std::uint8_t *output, std::size_t &outputSize) override
    {
        // The explanation belongs to the exchange that failed, never to an earlier one.
        m_explanation.clear();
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
        HwmonKeyMap::Binding binding;
        if (!key || HwmonKeyMap::bind(m_tree, *key, binding) != HwmonKeyMap::Lookup::found)
            return {};
        return HwmonTree::readAttribute(binding.file).value_or(std::string());
    }

    std::vector<ListedTemperature> listedTemperatures() override
    {
        std::vector<ListedTemperature> list;
        const auto degrees = [](const HwmonTree::Sensor &sensor) -> std::optional<double> {
            const auto millidegrees = HwmonTree::readIntegerAttribute(sensor.input);
            return millidegrees ? std::optional<double>(static_cast<double>(*millidegrees) / 1e3) : std::nullopt;
        };
        for (auto &[name, value] : m_tree.namedTemperatures(degrees))
            list.push_back({std::move(name), value});
        return list;
    }

    std::string failureExplanation() override { return m_explanation; }

private:
    std::uint32_t writeControl(const HwmonTree::Fan &fan, int index, const std::filesystem::path &file,
                               const std::string &text)
    {
        const HwmonControlFiles::WriteResult result = m_files->write(file, text);
        const std::uint32_t status = statusOf(result);
        if (status == SMCStatus::notPermitted)
            m_explanation = refusalSentence(fan, index, file, result.writeError);
        else if (status != SMCStatus::success)
            m_explanation = failureSentence(fan, index, file, result);
        return status;
    }

    // Before the first change to a fan: what its controls hold now, kept in the record so that
    // `auto` can give exactly that back. A fan already in the record keeps its first entry.
    std::uint32_t recordFan(const HwmonTree::Fan &fan, int index)
    {
        const std::vector<std::filesystem::path> controls = fan.controls();
        if (controls.empty() || m_record.file().empty())
            return SMCStatus::notWritable;
        if (!m_record.load())
            return untrustedRecord();
        if (m_record.holds(controls.front()))
            return SMCStatus::success;
        for (const std::filesystem::path &control : controls) {
            std::optional<std::string> text;
            if (fan.control == HwmonTree::Control::appleSiliconTarget)
                text = "0";  // the driver's automatic control comes back with a target of 0
            else
                text = m_files->read(control);
            // dell-smm's pwm1_enable is write-only; the BIOS's automatic control (2) is the
            // firmware's own state, as the driver's documentation says.
            if (!text && fan.driver == "dell_smm" && control == fan.pwmFile("enable"))
                text = "2";
            if (!text || !FanStateRecord::isControlValue(*text)) {
                m_explanation = "Fan " + std::to_string(index) + "'s control " + control.string()
                                + (text ? " holds no whole number the tool could give back" : " could not be read")
                                + ", so the fan was left as it is.";
                return SMCStatus::ioError;
            }
            m_record.add(control, *text);
        }
        return saveRecord(index);
    }

    // Saves the record; on failure the sentence names it and the system's reason.
    std::uint32_t saveRecord(int index)
    {
        const int error = m_record.save();
        if (!error)
            return SMCStatus::success;
        m_explanation = "The fan tool's record " + m_record.file().string() + " could not be written ("
                        + std::strerror(error) + "), so fan " + std::to_string(index) + " was left as it is.";
        return error == EACCES || error == EPERM || error == EROFS ? SMCStatus::notPrivileged : SMCStatus::ioError;
    }

    std::uint32_t untrustedRecord()
    {
        m_explanation = "The fan tool's record " + m_record.file().string() + " " + m_record.problem()
                        + "; it was not used, and no fan was changed.";
        return SMCStatus::notPermitted;
    }

    // Writes back what the record holds for the fan, mode last, and forgets it; a fan the tool
    // never changed is left as it is.
    std::uint32_t restoreFan(const HwmonTree::Fan &fan, int index)
    {
        const std::vector<std::filesystem::path> controls = fan.controls();
        if (controls.empty() || m_record.file().empty())
            return SMCStatus::notWritable;
        if (!m_record.load())
            return untrustedRecord();
        if (!m_record.holds(controls.front()))
            return SMCStatus::success;
        // The duty or target first, while the fan is still the tool's; a driver that fails it
        // (dell-smm's SMM call) still gets its mode back, which is what gives the fan back.
        for (auto control = controls.rbegin(); control != controls.rend(); ++control) {
            const std::string *original = m_record.original(*control);
            if (!original)
                continue;
            const std::uint32_t status = writeControl(fan, index, *control, *original);
            if (status && *control == controls.front())
                return status;
        }
        for (const std::filesystem::path &control : controls)
            m_record.remove(control);
        return saveRecord(index);
    }

    std::uint32_t answer(const SMCKeyRecord &request, SMCKeyRecord &reply)
    {
        HwmonKeyMap::Binding binding;
        switch (HwmonKeyMap::bind(m_tree, request.key(), binding)) {
        case HwmonKeyMap::Lookup::missing:
            return SMCStatus::notFound;
        case HwmonKeyMap::Lookup::readOnly:
            return SMCStatus::notWritable;
        case HwmonKeyMap::Lookup::found:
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

    std::uint32_t describe(const HwmonKeyMap::Binding &binding, SMCKeyRecord &reply)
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

    std::uint32_t read(const HwmonKeyMap::Binding &binding, SMCKeyRecord &reply)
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
            const auto number = binding.file.empty() ? std::optional<long long>(0) : HwmonTree::readIntegerAttribute(binding.file);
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
            const auto number = binding.file.empty() ? std::nullopt : HwmonTree::readIntegerAttribute(binding.file);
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

    std::uint32_t write(const HwmonKeyMap::Binding &binding, std::span<const std::uint8_t> value)
    {
        if (!binding.writable || binding.fan < 0)
            return SMCStatus::notWritable;
        const HwmonTree::Fan &fan = m_tree.fans()[static_cast<std::size_t>(binding.fan)];
        switch (binding.kind) {
        case Kind::mode: {
            if (value.size() != 1)
                return SMCStatus::badArgument;
            if (value[0] == 0)
                return restoreFan(fan, binding.fan);
            const bool known = m_record.load() && m_record.holds(fan.controls().front());
            if (const std::uint32_t status = recordFan(fan, binding.fan))
                return status;
            std::uint32_t status = SMCStatus::success;
            if (fan.control == HwmonTree::Control::appleSMCManual)
                status = writeControl(fan, binding.fan, fan.file("manual"), "1");
            else if (fan.control == HwmonTree::Control::pwm)
                // Manual (1) on every driver: the duty then holds, whatever the temperature.
                status = writeControl(fan, binding.fan, fan.pwmFile("enable"), "1");
            // The Apple-silicon driver takes the fan over with its first target.
            if (status != SMCStatus::success && !known) {
                // The fan was not changed: nothing of it is for `auto` to give back.
                for (const std::filesystem::path &control : fan.controls())
                    m_record.remove(control);
                m_record.save();
            }
            return status;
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
                return writeControl(fan, binding.fan, fan.file("output"), rpm);
            case HwmonTree::Control::appleSiliconTarget:
                return writeControl(fan, binding.fan, fan.file("target"), rpm);
            case HwmonTree::Control::pwm:
                // In manual mode Super I/O chips use no speed target (nct6775 only in its speed
                // cruise mode): the speed is reached through the duty.
                return writeControl(fan, binding.fan, fan.pwmFile(), std::to_string(dutyFor(fan, speed)));
            case HwmonTree::Control::none:
                break;
            }
            return SMCStatus::notWritable;
        }
        case Kind::duty:
            if (value.size() != 1)
                return SMCStatus::badArgument;
            return writeControl(fan, binding.fan, fan.pwmFile(), std::to_string(value[0]));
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
        const auto maximum = HwmonTree::readIntegerAttribute(fan.file("max"));
        const auto duty = HwmonTree::readIntegerAttribute(fan.pwmFile());
        const auto actual = HwmonTree::readIntegerAttribute(fan.file("input"));
        if (maximum && *maximum > 0)
            fullSpeed = static_cast<double>(*maximum);
        else if (duty && actual && *duty > 0 && *actual > 0)
            fullSpeed = static_cast<double>(*actual) * 255.0 / static_cast<double>(*duty);
        return static_cast<int>(std::clamp(std::lround(255.0 * speed / fullSpeed), 1L, 255L));
    }

    HwmonTree m_tree;
    FanStateRecord m_record;
    std::shared_ptr<HwmonControlFiles> m_files;
    std::string m_explanation;
};

} // namespace

HwmonSMCService::HwmonSMCService(std::filesystem::path root, std::filesystem::path stateFile,
                                 std::shared_ptr<HwmonControlFiles> files)
    : m_root(std::move(root))
    , m_stateFile(std::move(stateFile))
    , m_files(std::move(files))
{
    if (!m_files)
        m_files = std::make_shared<KernelControlFiles>(m_root);
}

std::unique_ptr<SMCConnection> HwmonSMCService::open()
{
    auto tree = HwmonTree::scan(m_root);
    if (!tree)
        return nullptr;
    return std::make_unique<HwmonConnection>(std::move(*tree), m_stateFile, m_files);
}

HwmonSMCService &HwmonSMCService::system()
{
    static HwmonSMCService service("/");
    return service;
}
