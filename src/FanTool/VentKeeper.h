#pragma once

#include "SMCConnection.h"

#include <cstdint>
#include <cstdio>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

// The fan tool's command line: `auto`, `turbo` and `set <rpm>` over every fan, answered with
// "OK:" lines on standard output, "Error:" lines on standard error and the exit status; `--help`
// prints the usage.
class VentKeeper {
public:
    // 3 only when a control could not be opened for lack of permission, the one failure that
    // running as root cures; a driver's refusal and every other failure are 2.
    enum ExitStatus { success = 0, usage = 1, controllerUnavailable = 2, keyAccessFailed = 3, maximumUnreadable = 4 };

    VentKeeper(SMCService &service, std::FILE *out, std::FILE *err);

    // `arguments` as main() receives them, the program's path first. Reads nothing else.
    int run(std::span<const char *const> arguments);

private:
    // Status 0 on success, else the failed call's status or the controller's result code. A read
    // whose key reports no usable size succeeds and leaves `value` as it was.
    std::uint32_t readSMCKey(const std::string &key, std::vector<std::uint8_t> &value);
    std::uint32_t writeSMCKey(const std::string &key, const std::vector<std::uint8_t> &value);
    struct KeyInformation {
        std::uint32_t status = 0;
        std::uint32_t size = 0;
    };
    KeyInformation keyInformation(const std::string &key);
    int failUsage(const char *program, const char *message);
    // The connection's sentence on the failure, or the failed key's line when it gives none; the
    // exit status.
    int failKey(const std::string &key, std::uint32_t status);
    int failKey(const std::string &key, std::uint32_t status, const std::string &explanation);
    // As failKey, after the fan's mode was forced: the fan is given back first.
    int failForced(int fan, const std::string &key, std::uint32_t status);
    // Checks that the fan's mode key holds one byte and writes `mode` to it; 0 or the exit status.
    int forceMode(int fan, std::uint8_t mode);
    int fanCount();
    // Fans whose mode key the controller reports as not writable, found before anything is
    // written; every fan of the count when none offers control.
    std::vector<bool> readOnlyFans(int count);
    // Forces the fan and sets its pulse width to full; the line names `maximum` when it is known.
    int forceFullDuty(int fan, std::optional<float> maximum);
    int runAuto(const std::vector<bool> &readOnly);
    int runTurbo(const std::vector<bool> &readOnly);
    int runSet(float speed, const std::vector<bool> &readOnly);
    // What a fan driven by its duty turns at full duty, taking speed as proportional to duty (the
    // controller's own rule for such fans); none for other fans or unreadable ones.
    std::optional<float> fullDutySpeed(int fan);
    void line(std::FILE *stream, const char *format, ...) __attribute__((format(printf, 3, 4)));

    SMCService &m_service;
    std::FILE *m_out;
    std::FILE *m_err;
    std::unique_ptr<SMCConnection> m_connection;
};
