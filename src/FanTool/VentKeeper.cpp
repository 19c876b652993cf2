#include "VentKeeper.h"

#include "FanSpeedLimits.h"

#include <algorithm>
#include <cerrno>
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

VentKeeper::VentKeeper(HwmonFanControl::Place place, std::FILE *out, std::FILE *err)
    : m_place(std::move(place))
    , m_out(out)
    , m_err(err)
{
}

void VentKeeper::line(std::FILE *stream, const char *format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    errno = 0;
    bool written = std::vfprintf(stream, format, arguments) >= 0;
    va_end(arguments);
    written = std::fputc('\n', stream) != EOF && written;
    // Earlier fans' lines stay ahead of a later error line.
    written = std::fflush(stream) == 0 && written;
    // A line that never reached its reader is no answer: the run says so on standard error.
    if (!written && stream == m_out && m_outError == 0)
        m_outError = errno != 0 ? errno : EIO;
}

int VentKeeper::failUsage(const char *program, const char *message)
{
    line(m_err, "Error: %s", message);
    line(m_err, "Usage: %s auto | turbo | set <rpm>", program);
    return usage;
}

int VentKeeper::fail(const Result &result)
{
    line(m_err, "Error: %s", result.sentence.c_str());
    m_fans.reset();
    return result.outcome == HwmonFanControl::Outcome::denied ? controlAccessDenied : controllerUnavailable;
}

int VentKeeper::failTaken(int fan, const Result &result)
{
    // A taken fan left at its old duty or target would no longer follow the temperature.
    const Result givenBack = m_fans->giveBack(fan);
    const int status = fail(result);
    if (!givenBack.succeeded())
        line(m_err, "Error: Fan %d could not be given back to automatic control: %s", fan, givenBack.sentence.c_str());
    return status;
}

int VentKeeper::forceFullDuty(int fan, std::optional<double> maximum)
{
    if (const Result taken = m_fans->take(fan); !taken.succeeded())
        return fail(taken);
    if (const Result written = m_fans->setFullDuty(fan); !written.succeeded())
        return failTaken(fan, written);
    if (maximum)
        line(m_out, "OK: Fan %d Turbo set to %.0f RPM", fan, *maximum);
    else
        line(m_out, "OK: Fan %d Turbo set to full duty", fan);
    return success;
}

int VentKeeper::runAuto(const std::vector<bool> &controllable)
{
    for (int fan = 0; fan < static_cast<int>(controllable.size()); ++fan)
        if (controllable[fan])
            if (const Result given = m_fans->giveBack(fan); !given.succeeded())
                return fail(given);
    line(m_out, "OK: All fans restored to Auto mode");
    return success;
}

int VentKeeper::runTurbo(const std::vector<bool> &controllable)
{
    for (int fan = 0; fan < static_cast<int>(controllable.size()); ++fan) {
        if (!controllable[fan])
            continue;
        const std::optional<double> maximum = m_fans->maximum(fan);
        // A fan driven by its duty runs flat out at full duty, whether or not its maximum is known.
        if (m_fans->drivenByDuty(fan)) {
            if (const int failed = forceFullDuty(fan, maximum))
                return failed;
            continue;
        }
        // Without a maximum the fan would be forced to a standstill.
        if (!maximum) {
            line(m_err, "Error: Could not read max RPM for fan %d", fan);
            m_fans.reset();
            return maximumUnreadable;
        }
        if (const Result taken = m_fans->take(fan); !taken.succeeded())
            return fail(taken);
        if (const Result written = m_fans->setSpeed(fan, *maximum); !written.succeeded())
            return failTaken(fan, written);
        line(m_out, "OK: Fan %d Turbo set to %.0f RPM", fan, *maximum);
    }
    return success;
}

int VentKeeper::runSet(float speed, const std::vector<bool> &controllable)
{
    for (int fan = 0; fan < static_cast<int>(controllable.size()); ++fan) {
        if (!controllable[fan])
            continue;
        // A limit the driver does not report is unknown, never 0: the defaults stand in for it.
        const float minimum = static_cast<float>(m_fans->minimum(fan).value_or(defaultMinimumRPM));
        const std::optional<double> knownMaximum = m_fans->maximum(fan);
        const float maximum = static_cast<float>(knownMaximum.value_or(defaultMaximumRPM));
        float held = speed;
        if (held < minimum)
            held = minimum;
        if (held > maximum)
            held = maximum;

        // A fan the duty alone drives, without a known maximum, cannot be held above what it
        // turns at full duty: there it is given full duty, and the line says what that reaches.
        // A fan standing still at duty 0 gives no such speed: when the assumed full speed takes
        // full duty, the line says full duty and no speed.
        if (!knownMaximum && m_fans->drivenByDuty(fan)) {
            const auto reach = m_fans->fullDutySpeed(fan);
            if (reach ? std::lround(held) > std::lround(*reach) : m_fans->takesFullDuty(fan, held)) {
                if (const Result taken = m_fans->take(fan); !taken.succeeded())
                    return fail(taken);
                if (const Result written = m_fans->setFullDuty(fan); !written.succeeded())
                    return failTaken(fan, written);
                if (reach)
                    line(m_out, "OK: Fan %d set to full duty, about %.0f RPM (it does not reach %.0f RPM)", fan, *reach,
                         static_cast<double>(held));
                else
                    line(m_out, "OK: Fan %d set to full duty, at a speed its driver does not report", fan);
                continue;
            }
        }

        if (const Result taken = m_fans->take(fan); !taken.succeeded())
            return fail(taken);
        // Without a maximum or a speed to scale by, the duty comes from the assumed full speed:
        // the line says the duty it was given, not a speed nobody measured.
        const bool speedUnknown = !knownMaximum && m_fans->drivenByDuty(fan) && !m_fans->fullDutySpeed(fan);
        const int duty = speedUnknown ? m_fans->dutyFor(fan, held) : 0;
        if (const Result written = m_fans->setSpeed(fan, held); !written.succeeded())
            return failTaken(fan, written);
        if (speedUnknown)
            line(m_out, "OK: Fan %d set to duty %d of 255, at a speed its driver does not report", fan, duty);
        else
            line(m_out, "OK: Fan %d set to %.0f RPM", fan, static_cast<double>(held));
    }
    return success;
}

int VentKeeper::run(std::span<const char *const> arguments)
{
    const int status = runCommand(arguments);
    if (m_outError == 0)
        return status;
    line(m_err, "Error: The tool's lines could not be written to standard output: %s", std::strerror(m_outError));
    return status == success ? outputUnwritten : status;
}

int VentKeeper::runCommand(std::span<const char *const> arguments)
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
        line(m_out, "The manual page ventkeeper(1) describes the exit statuses, the record the tool keeps in /run");
        line(m_out, "and how `auto` hands the fans back.");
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

    m_fans = HwmonFanControl::open(m_place);
    if (!m_fans) {
        line(m_err, "Error: %s", unavailableLine);
        return controllerUnavailable;
    }

    // Fans the driver only reports are refused before any fan is touched; with none left the
    // command has nothing to control.
    std::vector<bool> controllable(static_cast<std::size_t>(m_fans->fanCount()));
    for (int fan = 0; fan < m_fans->fanCount(); ++fan)
        controllable[fan] = m_fans->controllable(fan);
    if (std::find(controllable.begin(), controllable.end(), true) == controllable.end()) {
        line(m_err, "Error: Fan control unavailable: no fan on this computer offers writable speed control");
        m_fans.reset();
        return controllerUnavailable;
    }
    for (std::size_t fan = 0; fan < controllable.size(); ++fan)
        if (!controllable[fan])
            line(m_out, "Skipped: Fan %zu has no writable speed control", fan);

    int status = success;
    switch (command) {
    case Command::automatic: status = runAuto(controllable); break;
    case Command::turbo: status = runTurbo(controllable); break;
    case Command::set: status = runSet(speed, controllable); break;
    }
    m_fans.reset();
    return status;
}
