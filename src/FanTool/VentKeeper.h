#pragma once

#include "HwmonFanControl.h"

#include <cstdio>
#include <optional>
#include <span>
#include <vector>

// The fan tool's command line: `auto`, `turbo` and `set <rpm>` over every fan of the hardware
// monitors, answered with "OK:" lines on standard output, "Error:" lines on standard error and the
// exit status; `--help` prints the usage.
class VentKeeper {
public:
    // 3 only when a control could not be opened for lack of permission, the one failure that
    // running as root cures; a driver's refusal and every other failure are 2. 5: the command
    // did what it says, but its lines could not be written to standard output.
    enum ExitStatus {
        success = 0,
        usage = 1,
        controllerUnavailable = 2,
        controlAccessDenied = 3,
        maximumUnreadable = 4,
        outputUnwritten = 5,
    };

    VentKeeper(HwmonFanControl::Place place, std::FILE *out, std::FILE *err);

    // `arguments` as main() receives them, the program's path first. Reads nothing else.
    int run(std::span<const char *const> arguments);

private:
    using Result = HwmonFanControl::Result;

    int runCommand(std::span<const char *const> arguments);

    int failUsage(const char *program, const char *message);
    // Prints the failure's sentence; the exit status.
    int fail(const Result &result);
    // As fail, after the fan was taken over: the fan is given back first.
    int failTaken(int fan, const Result &result);
    int forceFullDuty(int fan, std::optional<double> maximum);
    int runAuto(const std::vector<bool> &controllable);
    int runTurbo(const std::vector<bool> &controllable);
    int runSet(float speed, const std::vector<bool> &controllable);
    void line(std::FILE *stream, const char *format, ...) __attribute__((format(printf, 3, 4)));

    HwmonFanControl::Place m_place;
    std::FILE *m_out;
    std::FILE *m_err;
    std::optional<HwmonFanControl> m_fans;
    // The reason the first line on standard output could not be written; 0 while all were.
    int m_outError = 0;
};
