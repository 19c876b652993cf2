#include "VentKeeper.h"

#include "FanSpeedLimits.h"
#include "SMCExchange.h"
#include "SMCKeyRecord.h"
#include "SMCKeys.h"
#include "SMCValueCodec.h"

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstring>

namespace {

// Limits that `set` uses for a fan whose own limit gives no usable value.
constexpr float defaultMinimumRPM = FanSpeedLimits::toolMinimum;
constexpr float defaultMaximumRPM = FanSpeedLimits::toolMaximum;
// The kernel lists every hardware monitor there; the tool has nothing else to open.
constexpr const char *unavailableLine = "No fan controller found: the kernel lists no hardware monitor under /sys/class/hwmon";
// Speeds are whole, positive and small enough to be exact in single precision.
constexpr int maximumSpeedDigits = 7;

// A limit at or above the plausible speed is a misread key, as the application's reader treats it.
bool usableLimit(float value)
{
    return std::isfinite(value) && value > 0.0f && value < SMCValueCodec::maximumPlausibleSpeed;
}

// A whole positive number of RPM written in plain decimal digits; nothing else is a speed.
bool parseSpeed(const char *text, float &speed)
{
    const std::size_t length = std::strlen(text);
    if (length == 0 || length > static_cast<std::size_t>(maximumSpeedDigits))
        return false;
    long value = 0;
    for (std::size_t i = 0; i < length; ++i) {
        if (text[i] < '0' || text[i] > '9')
            return false;
        value = value * 10 + (text[i] - '0');
    }
    if (value < 1)
        return false;
    speed = static_cast<float>(value);
    return true;
}

} // namespace

VentKeeper::VentKeeper(SMCService &service, std::FILE *out, std::FILE *err)
    : m_service(service)
    , m_out(out)
    , m_err(err)
{
}

void VentKeeper::line(std::FILE *stream, const char *format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    std::vfprintf(stream, format, arguments);
    va_end(arguments);
    std::fputc('\n', stream);
    // Earlier fans' lines stay ahead of a later error line.
    std::fflush(stream);
}

int VentKeeper::failUsage(const char *program, const char *message)
{
    line(m_err, "Error: %s", message);
    line(m_err, "Usage: %s auto | turbo | set <rpm>", program);
    return usage;
}

int VentKeeper::failKey(const std::string &key, std::uint32_t status)
{
    return failKey(key, status, m_connection->failureExplanation());
}

int VentKeeper::failKey(const std::string &key, std::uint32_t status, const std::string &explanation)
{
    if (explanation.empty())
        line(m_err, "Error: writeSMCKey %s failed (0x%x)", key.c_str(), status);
    else
        line(m_err, "Error: %s", explanation.c_str());
    m_connection.reset();
    return status == SMCStatus::notPrivileged ? keyAccessFailed : controllerUnavailable;
}

int VentKeeper::failForced(int fan, const std::string &key, std::uint32_t status)
{
    // A forced fan left at its old duty or target would no longer follow the temperature.
    const std::string explanation = m_connection->failureExplanation();
    const std::string mode = *SMCKeys::fanKey(fan, "Md");
    const std::uint32_t givenBack = writeSMCKey(mode, {0});
    const std::string givenBackExplanation = givenBack ? m_connection->failureExplanation() : std::string();
    const int result = failKey(key, status, explanation);
    if (givenBack && givenBackExplanation.empty())
        line(m_err, "Error: Fan %d could not be given back to automatic control (0x%x)", fan, givenBack);
    else if (givenBack)
        line(m_err, "Error: Fan %d could not be given back to automatic control: %s", fan, givenBackExplanation.c_str());
    return result;
}

VentKeeper::KeyInformation VentKeeper::keyInformation(const std::string &key)
{
    const auto request = SMCKeyRecord::request(key, SMCKeyRecord::Command::keyInformation);
    if (!request)
        return {SMCStatus::badArgument, 0};
    SMCKeyRecord reply;
    if (const std::uint32_t status = exchangeSMCRecord(*m_connection, *request, reply))
        return {status, 0};
    // The controller's own result code counts as a failed access, not as an answer.
    if (reply.result() != 0)
        return {reply.result(), 0};
    return {SMCStatus::success, reply.dataSize()};
}

std::uint32_t VentKeeper::readSMCKey(const std::string &key, std::vector<std::uint8_t> &value)
{
    const KeyInformation information = keyInformation(key);
    if (information.status)
        return information.status;
    if (information.size < 1 || information.size > SMCKeyRecord::maximumValueSize)
        return SMCStatus::success;
    const auto request = SMCKeyRecord::request(key, SMCKeyRecord::Command::readValue, information.size);
    SMCKeyRecord reply;
    if (const std::uint32_t status = exchangeSMCRecord(*m_connection, *request, reply))
        return status;
    if (reply.result() != 0)
        return reply.result();
    const auto bytes = reply.value(information.size);
    value.assign(bytes.begin(), bytes.end());
    return SMCStatus::success;
}

std::uint32_t VentKeeper::writeSMCKey(const std::string &key, const std::vector<std::uint8_t> &value)
{
    const KeyInformation information = keyInformation(key);
    if (information.status)
        return information.status;
    if (information.size != value.size())
        return SMCStatus::badArgument;
    const auto request = SMCKeyRecord::request(key, SMCKeyRecord::Command::writeValue,
                                               static_cast<std::uint32_t>(value.size()), value);
    if (!request)
        return SMCStatus::badArgument;
    SMCKeyRecord reply;
    if (const std::uint32_t status = exchangeSMCRecord(*m_connection, *request, reply))
        return status;
    if (reply.result() != 0)
        return reply.result();
    return SMCStatus::success;
}

int VentKeeper::forceMode(int fan, std::uint8_t mode)
{
    // The write itself refuses a mode key of any size but one byte.
    const std::string key = *SMCKeys::fanKey(fan, "Md");
    if (const std::uint32_t status = writeSMCKey(key, {mode}))
        return failKey(key, status);
    return success;
}

int VentKeeper::fanCount()
{
    std::vector<std::uint8_t> value;
    int count = 2;
    if (readSMCKey(std::string(SMCKeys::fanCount), value) == SMCStatus::success && !value.empty())
        count = value[0] < 1 ? 1 : value[0];
    // Keys name fans 0 to 9 only; further fans cannot be addressed.
    return count > SMCKeys::maximumFanCount ? SMCKeys::maximumFanCount : count;
}

std::vector<bool> VentKeeper::readOnlyFans(int count)
{
    std::vector<bool> readOnly(static_cast<std::size_t>(count), false);
    for (int fan = 0; fan < count; ++fan)
        readOnly[fan] = keyInformation(*SMCKeys::fanKey(fan, "Md")).status == SMCStatus::notWritable;
    return readOnly;
}

int VentKeeper::forceFullDuty(int fan, std::optional<float> maximum)
{
    const std::string duty = *SMCKeys::fanKey(fan, "Dc");
    if (const int failed = forceMode(fan, 1))
        return failed;
    if (const std::uint32_t written = writeSMCKey(duty, {0xff}))
        return failForced(fan, duty, written);
    if (maximum)
        line(m_out, "OK: Fan %d Turbo set to %.0f RPM", fan, static_cast<double>(*maximum));
    else
        line(m_out, "OK: Fan %d Turbo set to full duty", fan);
    return success;
}

int VentKeeper::runAuto(const std::vector<bool> &readOnly)
{
    const int count = static_cast<int>(readOnly.size());
    for (int fan = 0; fan < count; ++fan)
        if (!readOnly[fan])
            if (const int status = forceMode(fan, 0))
                return status;
    line(m_out, "OK: All fans restored to Auto mode");
    return success;
}

int VentKeeper::runTurbo(const std::vector<bool> &readOnly)
{
    const int count = static_cast<int>(readOnly.size());
    for (int fan = 0; fan < count; ++fan) {
        if (readOnly[fan])
            continue;
        std::vector<std::uint8_t> maximum;
        const std::uint32_t status = readSMCKey(*SMCKeys::fanKey(fan, "Mx"), maximum);
        const bool usable = !status && !maximum.empty() && usableLimit(SMCValueCodec::decodeSpeed(maximum));
        // A fan driven by pulse width runs flat out at full duty, whether or not its maximum is known.
        const KeyInformation duty = keyInformation(*SMCKeys::fanKey(fan, "Dc"));
        if (duty.status == SMCStatus::success && duty.size == 1) {
            const auto speed = usable ? std::optional<float>(SMCValueCodec::decodeSpeed(maximum)) : std::nullopt;
            if (const int failed = forceFullDuty(fan, speed))
                return failed;
            continue;
        }
        // A maximum that decodes to no speed would force the fan to a standstill.
        if (!usable) {
            line(m_err, "Error: Could not read max RPM for fan %d", fan);
            m_connection.reset();
            return maximumUnreadable;
        }
        if (const int failed = forceMode(fan, 1))
            return failed;
        const std::string target = *SMCKeys::fanKey(fan, "Tg");
        if (const std::uint32_t written = writeSMCKey(target, maximum))
            return failForced(fan, target, written);
        line(m_out, "OK: Fan %d Turbo set to %.0f RPM", fan, static_cast<double>(SMCValueCodec::decodeSpeed(maximum)));
    }
    return success;
}

std::optional<float> VentKeeper::fullDutySpeed(int fan)
{
    const std::string dutyKey = *SMCKeys::fanKey(fan, "Dc");
    const KeyInformation information = keyInformation(dutyKey);
    if (information.status || information.size != 1)
        return std::nullopt;
    std::vector<std::uint8_t> duty;
    std::vector<std::uint8_t> actual;
    if (readSMCKey(dutyKey, duty) || duty.size() != 1 || duty[0] == 0)
        return std::nullopt;
    if (readSMCKey(*SMCKeys::fanKey(fan, "Ac"), actual) || actual.empty())
        return std::nullopt;
    const float speed = SMCValueCodec::decodeSpeed(actual);
    if (!usableLimit(speed))
        return std::nullopt;
    return speed * 255.0f / static_cast<float>(duty[0]);
}

int VentKeeper::runSet(float speed, const std::vector<bool> &readOnly)
{
    const int count = static_cast<int>(readOnly.size());
    for (int fan = 0; fan < count; ++fan) {
        if (readOnly[fan])
            continue;
        // A limit that gives no usable value is unknown, never 0: the defaults stand in for it.
        const auto limit = [this, fan](const char *suffix, float fallback) {
            std::vector<std::uint8_t> bytes;
            if (readSMCKey(*SMCKeys::fanKey(fan, suffix), bytes))
                return fallback;
            const float value = SMCValueCodec::decodeSpeed(bytes);
            return usableLimit(value) ? value : fallback;
        };
        const float minimum = limit("Mn", defaultMinimumRPM);
        const float knownMaximum = limit("Mx", 0.0f);
        const float maximum = knownMaximum > 0.0f ? knownMaximum : defaultMaximumRPM;
        float held = speed;
        if (held < minimum)
            held = minimum;
        if (held > maximum)
            held = maximum;

        // A fan the duty alone drives, without a known maximum, cannot be held above what it
        // turns at full duty: there it is given full duty, and the line says what that reaches.
        if (knownMaximum == 0.0f)
            if (const auto reach = fullDutySpeed(fan); reach && std::lround(held) > std::lround(*reach)) {
                if (const int failed = forceMode(fan, 1))
                    return failed;
                const std::string duty = *SMCKeys::fanKey(fan, "Dc");
                if (const std::uint32_t written = writeSMCKey(duty, {0xff}))
                    return failForced(fan, duty, written);
                line(m_out, "OK: Fan %d set to full duty, about %.0f RPM (it does not reach %.0f RPM)", fan,
                     static_cast<double>(*reach), static_cast<double>(held));
                continue;
            }

        // A fan whose target cannot be written is refused before its mode is forced: a forced
        // fan without a new target would keep whatever speed the controller last held.
        const std::string target = *SMCKeys::fanKey(fan, "Tg");
        const KeyInformation information = keyInformation(target);
        if (information.status)
            return failKey(target, information.status);
        // Only 2- and 4-byte targets have an encoding; a target of no size or any other size is refused.
        const auto encoded = SMCValueCodec::encodeSpeed(held, information.size);
        if (!encoded)
            return failKey(target, SMCStatus::badArgument);
        if (const int failed = forceMode(fan, 1))
            return failed;
        if (const std::uint32_t written = writeSMCKey(target, *encoded))
            return failForced(fan, target, written);
        line(m_out, "OK: Fan %d set to %.0f RPM", fan, static_cast<double>(held));
    }
    return success;
}

int VentKeeper::run(std::span<const char *const> arguments)
{
    const char *program = !arguments.empty() && arguments[0] && *arguments[0] ? arguments[0] : "ventkeeper";
    // The usage names the program, not the folder it was started from.
    if (const char *slash = std::strrchr(program, '/'); slash && slash[1])
        program = slash + 1;
    if (arguments.size() < 2) {
        line(m_out, "Usage: %s auto | turbo | set <rpm>", program);
        return usage;
    }
    if (arguments.size() == 2 && (std::strcmp(arguments[1], "--help") == 0 || std::strcmp(arguments[1], "-h") == 0)) {
        line(m_out, "Usage: %s auto | turbo | set <rpm>", program);
        line(m_out, "  auto       gives every fan this tool changed back to its automatic control");
        line(m_out, "  turbo      runs every fan at its full speed");
        line(m_out, "  set <rpm>  holds every fan at <rpm>, within the fan's own limits");
        return success;
    }

    // Every argument is checked before the controller is touched.
    enum class Command { automatic, turbo, set } command;
    float speed = 0.0f;
    const std::string word = arguments[1];
    if (word == "auto" || word == "turbo") {
        if (arguments.size() > 2)
            return failUsage(program, "Unexpected argument after the command");
        command = word == "auto" ? Command::automatic : Command::turbo;
    } else if (word == "set") {
        if (arguments.size() < 3)
            return failUsage(program, "set needs a speed in RPM");
        if (arguments.size() > 3)
            return failUsage(program, "Unexpected argument after the speed");
        if (!parseSpeed(arguments[2], speed))
            return failUsage(program, "The speed must be a whole positive number of RPM");
        command = Command::set;
    } else {
        return failUsage(program, "Unknown command");
    }

    m_connection = m_service.open();
    if (!m_connection) {
        line(m_err, "Error: %s", unavailableLine);
        return controllerUnavailable;
    }

    // Fans the driver only reports are refused before any fan is touched; with none left the
    // command has nothing to control.
    const std::vector<bool> readOnly = readOnlyFans(fanCount());
    if (std::find(readOnly.begin(), readOnly.end(), false) == readOnly.end()) {
        line(m_err, "Error: Fan control unavailable: no fan on this computer offers writable speed control");
        m_connection.reset();
        return controllerUnavailable;
    }
    for (std::size_t fan = 0; fan < readOnly.size(); ++fan)
        if (readOnly[fan])
            line(m_out, "Skipped: Fan %zu has no writable speed control", fan);

    int status = success;
    switch (command) {
    case Command::automatic: status = runAuto(readOnly); break;
    case Command::turbo: status = runTurbo(readOnly); break;
    case Command::set: status = runSet(speed, readOnly); break;
    }
    m_connection.reset();
    return status;
}
