#pragma once

#include "FanStateRecord.h"
#include "FanSpeedLimits.h"
#include "HwmonFiles.h"
#include "HwmonTree.h"

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

// The fan tool's operations on the fans of one hardware-monitor tree: reading a fan's limits,
// taking it over, setting its speed or duty and giving it back as it was. Every change goes to the
// fan's own control files only, and what they held before the first change is kept in the state
// record so that giving back restores exactly that.
class HwmonFanControl {
public:
    // Where the tool works: `root` stands for "/" (the tree is <root>/sys/class/hwmon); `stateFile`
    // keeps the controls as they were (FanStateRecord); `files` reads the fans' files and writes
    // their controls: the kernel's files below the root, opened without following links, unless a
    // test gives a model of a driver.
    struct Place {
        std::filesystem::path root = "/";
        std::filesystem::path stateFile;
        std::shared_ptr<HwmonFiles> files;
    };

    // How a change ended. `denied` only when a control or the record could not be opened for lack
    // of permission: the one failure that the set-user-ID install cures.
    enum class Outcome { done, denied, failed };
    struct Result {
        Outcome outcome = Outcome::done;
        std::string sentence;  // why it failed, naming the file and the system's reason
        bool succeeded() const { return outcome == Outcome::done; }
    };

    // Nothing when the root has no hardware monitors at all.
    static std::optional<HwmonFanControl> open(const Place &place);

    int fanCount() const { return static_cast<int>(m_tree.fans().size()); }
    // Whether the driver lets the fan's speed be set.
    bool controllable(int fan) const;
    // Whether the fan's speed is set through its duty (pulse width) rather than a speed target.
    bool drivenByDuty(int fan) const;
    // The fan's own limits in RPM; nothing when the driver reports none that is plausible. Super
    // I/O chips keep an alarm threshold in fanN_min: that is no minimum.
    std::optional<double> maximum(int fan) const;
    std::optional<double> minimum(int fan) const;
    // What a duty-driven fan turns at full duty, taking speed as proportional to duty, from its
    // present duty and speed; nothing for other fans or unreadable ones.
    std::optional<double> fullDutySpeed(int fan) const;
    // Whether holding a duty-driven fan at `speed` takes its full duty, as setSpeed works it out.
    bool takesFullDuty(int fan, double speed) const;
    // The duty (1 to 255) setSpeed gives a duty-driven fan for `speed`.
    int dutyFor(int fan, double speed) const;

    // Records the fan's controls (once) and switches it to manual control.
    Result take(int fan);
    // Writes back what the record holds for the fan, mode last, and forgets it; a fan the tool
    // never changed is left as it is.
    Result giveBack(int fan);
    // Holds a taken fan at `rpm`: its speed target, or for a duty-driven fan the duty that reaches it.
    Result setSpeed(int fan, double rpm);
    // Gives a taken duty-driven fan full duty.
    Result setFullDuty(int fan);

    // A fan whose maximum is unknown and whose duty alone sets its speed is assumed to reach this
    // at full duty.
    static constexpr double assumedFullSpeed = FanSpeedLimits::toolMaximum;

private:
    HwmonFanControl(HwmonTree tree, std::filesystem::path stateFile, std::shared_ptr<HwmonFiles> files);

    const HwmonTree::Fan &fanAt(int fan) const { return m_tree.fans()[static_cast<std::size_t>(fan)]; }
    Result writeControl(int fan, const std::filesystem::path &file, const std::string &text);
    Result recordFan(int fan);
    Result saveRecord(int fan);
    Result untrustedRecord();

    HwmonTree m_tree;
    FanStateRecord m_record;
    std::shared_ptr<HwmonFiles> m_files;
};
