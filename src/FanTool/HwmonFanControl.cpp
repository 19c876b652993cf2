#include "HwmonFanControl.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>

namespace {

using Outcome = HwmonFanControl::Outcome;
using Result = HwmonFanControl::Result;

// A speed the driver reports, only when it is plausible, as the application's fan control takes it.
std::optional<double> plausibleSpeed(HwmonFiles &files, const std::filesystem::path &file)
{
    const auto number = files.readWholeNumber(file);
    if (!number || !FanSpeedLimits::isPlausibleLimit(static_cast<double>(*number)))
        return std::nullopt;
    return static_cast<double>(*number);
}

std::string driverName(const HwmonTree::Fan &fan)
{
    return fan.driver.empty() ? std::string("hardware monitor") : fan.driver;
}

// Drivers refuse what they will not do with these: thinkpad_acpi without fan_control=1 (EPERM),
// a mode or value the chip does not take (EINVAL), a duty the chip holds itself (it87's EBUSY),
// dell-smm without a known way to switch the BIOS off (ENODEV).
bool driverRefusal(int error)
{
    switch (error) {
    case EPERM:
    case EACCES:
    case EINVAL:
    case EBUSY:
    case ENODEV:
    case EOPNOTSUPP:
    case ERANGE:
        return true;
    default:
        return false;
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
    return "The " + driverName(fan) + " driver refused to change " + which + "; running as root does not change that.";
}

// What a failed write to a control means, with its sentence.
Result writeFailure(const HwmonTree::Fan &fan, int index, const std::filesystem::path &file,
                    const HwmonFiles::WriteResult &result)
{
    const std::string control = "Fan " + std::to_string(index) + "'s control " + file.string();
    switch (result.openError) {
    case 0:
        if (driverRefusal(result.writeError))
            return {Outcome::failed, refusalSentence(fan, index, file, result.writeError)};
        return {Outcome::failed, "The " + driverName(fan) + " driver could not change fan " + std::to_string(index) + " ("
                                     + file.filename().string() + ": " + std::strerror(result.writeError) + ")."};
    case EACCES:
    case EPERM:
        return {Outcome::denied, control + " cannot be written by this user (" + std::strerror(result.openError)
                                     + "): changing fans takes the fan tool installed set-user-ID root."};
    case EROFS:
        // /sys mounted read-only (a container, a locked-down system): root is refused as well.
        return {Outcome::failed, control + " lies on a read-only file system (" + std::strerror(EROFS)
                                     + "), where no user, root included, may change it."};
    case ELOOP:
    case EXDEV:
        // A link in a path part, or a path outside the root: never written through.
        return {Outcome::failed,
                control + " is reached through a link or lies outside the hardware monitors' folder; it was not written."};
    default:
        return {Outcome::failed, control + " could not be opened (" + std::strerror(result.openError) + ")."};
    }
}

} // namespace

HwmonFanControl::HwmonFanControl(HwmonTree tree, std::filesystem::path stateFile, std::shared_ptr<HwmonFiles> files)
    : m_tree(std::move(tree))
    , m_record(std::move(stateFile))
    , m_files(std::move(files))
{
}

std::optional<HwmonFanControl> HwmonFanControl::open(const Place &place)
{
    std::shared_ptr<HwmonFiles> files = place.files;
    if (!files)
        files = std::make_shared<KernelHwmonFiles>(place.root);
    auto tree = HwmonTree::scan(place.root, *files);
    if (!tree)
        return std::nullopt;
    return HwmonFanControl(std::move(*tree), place.stateFile, std::move(files));
}

bool HwmonFanControl::controllable(int fan) const
{
    return fan >= 0 && fan < fanCount() && fanAt(fan).control != HwmonTree::Control::none;
}

bool HwmonFanControl::drivenByDuty(int fan) const
{
    return controllable(fan) && fanAt(fan).control == HwmonTree::Control::pwm;
}

std::optional<double> HwmonFanControl::maximum(int fan) const
{
    return plausibleSpeed(*m_files, fanAt(fan).file("max"));
}

std::optional<double> HwmonFanControl::minimum(int fan) const
{
    if (!fanAt(fan).minimumIsFloor())
        return std::nullopt;
    return plausibleSpeed(*m_files, fanAt(fan).file("min"));
}

std::optional<double> HwmonFanControl::fullDutySpeed(int fan) const
{
    if (!drivenByDuty(fan))
        return std::nullopt;
    const auto duty = m_files->readWholeNumber(fanAt(fan).pwmFile());
    if (!duty || std::clamp(*duty, 0LL, 255LL) == 0)
        return std::nullopt;
    const auto speed = plausibleSpeed(*m_files, fanAt(fan).file("input"));
    if (!speed)
        return std::nullopt;
    // Single precision, as the speeds the tool prints have always been worked out.
    return static_cast<float>(*speed) * 255.0f / static_cast<float>(std::clamp(*duty, 0LL, 255LL));
}

Result HwmonFanControl::writeControl(int fan, const std::filesystem::path &file, const std::string &text)
{
    const HwmonFiles::WriteResult result = m_files->write(file, text);
    if (result.succeeded())
        return {};
    return writeFailure(fanAt(fan), fan, file, result);
}

// Before the first change to a fan: what its controls hold now, kept in the record so that
// giving back restores exactly that. A fan already in the record keeps its first entry.
Result HwmonFanControl::recordFan(int fan)
{
    const HwmonTree::Fan &entry = fanAt(fan);
    const std::vector<std::filesystem::path> controls = entry.controls();
    if (m_record.file().empty())
        return {Outcome::failed, "The fan tool has no record to keep fan " + std::to_string(fan)
                                     + "'s controls in, so the fan was left as it is."};
    if (!m_record.load())
        return untrustedRecord();
    if (m_record.holds(controls.front()))
        return {};
    for (const std::filesystem::path &control : controls) {
        std::optional<std::string> text;
        if (entry.control == HwmonTree::Control::appleSiliconTarget)
            text = "0";  // the driver's automatic control comes back with a target of 0
        else
            text = m_files->read(control);
        // dell-smm's pwm1_enable is write-only; the BIOS's automatic control (2) is the firmware's
        // own state, as the driver's documentation says.
        if (!text && entry.driver == "dell_smm" && control == entry.pwmFile("enable"))
            text = "2";
        if (!text || !FanStateRecord::isControlValue(*text))
            return {Outcome::failed, "Fan " + std::to_string(fan) + "'s control " + control.string()
                                         + (text ? " holds no whole number the tool could give back" : " could not be read")
                                         + ", so the fan was left as it is."};
        m_record.add(control, *text);
    }
    return saveRecord(fan);
}

Result HwmonFanControl::saveRecord(int fan)
{
    const int error = m_record.save();
    if (!error)
        return {};
    // A read-only file system refuses root as well: only a lack of permission is denied.
    if (error == EROFS)
        return {Outcome::failed, "The fan tool's record " + m_record.file().string() + " lies on a read-only file system ("
                                     + std::strerror(error) + "), so fan " + std::to_string(fan) + " was left as it is."};
    return {error == EACCES || error == EPERM ? Outcome::denied : Outcome::failed,
            "The fan tool's record " + m_record.file().string() + " could not be written (" + std::strerror(error)
                + "), so fan " + std::to_string(fan) + " was left as it is."};
}

Result HwmonFanControl::untrustedRecord()
{
    return {Outcome::failed, "The fan tool's record " + m_record.file().string() + " " + m_record.problem()
                                 + "; it was not used, and no fan was changed."};
}

Result HwmonFanControl::take(int fan)
{
    if (!controllable(fan))
        return {Outcome::failed, "Fan " + std::to_string(fan) + " has no writable speed control."};
    const HwmonTree::Fan &entry = fanAt(fan);
    const bool known = m_record.load() && m_record.holds(entry.controls().front());
    if (Result recorded = recordFan(fan); !recorded.succeeded())
        return recorded;
    Result result;
    if (entry.control == HwmonTree::Control::appleSMCManual)
        result = writeControl(fan, entry.file("manual"), "1");
    else if (entry.control == HwmonTree::Control::pwm)
        // Manual (1) on every driver: the duty then holds, whatever the temperature.
        result = writeControl(fan, entry.pwmFile("enable"), "1");
    // The Apple-silicon driver takes the fan over with its first target.
    if (!result.succeeded() && !known) {
        // The fan was not changed: nothing of it is there to give back.
        for (const std::filesystem::path &control : entry.controls())
            m_record.remove(control);
        m_record.save();
    }
    return result;
}

Result HwmonFanControl::giveBack(int fan)
{
    if (!controllable(fan))
        return {Outcome::failed, "Fan " + std::to_string(fan) + " has no writable speed control."};
    const std::vector<std::filesystem::path> controls = fanAt(fan).controls();
    if (m_record.file().empty())
        return {Outcome::failed, "The fan tool has no record of fan " + std::to_string(fan)
                                     + "'s controls, so the fan was left as it is."};
    if (!m_record.load())
        return untrustedRecord();
    if (!m_record.holds(controls.front()))
        return {};
    // The duty or target first, while the fan is still the tool's; a driver that fails it
    // (dell-smm's SMM call) still gets its mode back, which is what gives the fan back.
    for (auto control = controls.rbegin(); control != controls.rend(); ++control) {
        const std::string *original = m_record.original(*control);
        if (!original)
            continue;
        Result written = writeControl(fan, *control, *original);
        if (!written.succeeded() && *control == controls.front())
            return written;
    }
    for (const std::filesystem::path &control : controls)
        m_record.remove(control);
    return saveRecord(fan);
}

Result HwmonFanControl::setSpeed(int fan, double rpm)
{
    if (!controllable(fan) || !std::isfinite(rpm) || rpm < 0.0 || rpm >= FanSpeedLimits::maximumPlausible)
        return {Outcome::failed, "Fan " + std::to_string(fan) + " cannot be held at that speed."};
    const HwmonTree::Fan &entry = fanAt(fan);
    const std::string text = std::to_string(std::lround(rpm));
    switch (entry.control) {
    case HwmonTree::Control::appleSMCManual:
        return writeControl(fan, entry.file("output"), text);
    case HwmonTree::Control::appleSiliconTarget:
        return writeControl(fan, entry.file("target"), text);
    case HwmonTree::Control::pwm:
        // In manual mode Super I/O chips use no speed target (nct6775 only in its speed cruise
        // mode): the speed is reached through the duty.
        return writeControl(fan, entry.pwmFile(), std::to_string(dutyFor(fan, rpm)));
    case HwmonTree::Control::none:
        break;
    }
    return {Outcome::failed, "Fan " + std::to_string(fan) + " has no writable speed control."};
}

Result HwmonFanControl::setFullDuty(int fan)
{
    if (!drivenByDuty(fan))
        return {Outcome::failed, "Fan " + std::to_string(fan) + " is not driven by its duty."};
    return writeControl(fan, fanAt(fan).pwmFile(), "255");
}

// The duty that reaches `speed`, taking speed as proportional to duty: from the fan's maximum where
// the driver reports one, else from what its present duty and speed give at full duty, else from
// the assumed full speed.
int HwmonFanControl::dutyFor(int fan, double speed) const
{
    const double fullSpeed = maximum(fan).value_or(fullDutySpeed(fan).value_or(assumedFullSpeed));
    return static_cast<int>(std::clamp(std::lround(255.0 * speed / fullSpeed), 1L, 255L));
}

bool HwmonFanControl::takesFullDuty(int fan, double speed) const
{
    return drivenByDuty(fan) && dutyFor(fan, speed) == 255;
}
