#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

// A controller for test builds: a table of keys answering key information (9), read (5) and
// write (6) at the record's offsets, with failures injected per key and command. Its state
// lives in a file so that several processes (the tests and a test build of the fan tool) talk
// to one device.
class SimulatedSMCDevice {
public:
    struct Key {
        std::string type;                 // reading order, e.g. "fpe2" or "flt " (padded to four)
        std::uint32_t declaredSize = 0;   // what key information reports
        std::vector<std::uint8_t> bytes;  // what a read returns, first `size` bytes
        bool writable = true;
    };
    enum class UnknownKeyAnswer {
        failedCall,      // the call itself fails with SMCStatus::notFound
        notFoundResult,  // the call succeeds with result byte 0x84 and a data size of 0
    };
    struct Write {
        std::string key;
        std::vector<std::uint8_t> bytes;
        bool operator==(const Write &) const = default;
    };

    static constexpr std::uint8_t keyNotFoundResult = 0x84;
    static constexpr std::uint8_t keyNotWritableResult = 0x86;
    static constexpr std::uint8_t sizeMismatchResult = 0x87;

    bool serviceAvailable = true;
    UnknownKeyAnswer unknownKeys = UnknownKeyAnswer::failedCall;
    std::map<std::string, Key> keys;
    // Per key and command byte: the call fails with this status.
    std::map<std::pair<std::string, int>, std::uint32_t> failures;
    // Per key and command byte: the call succeeds with this result byte.
    std::map<std::pair<std::string, int>, std::uint8_t> resultErrors;
    // Per key and command byte: the call succeeds but the reply is this many bytes long.
    std::map<std::pair<std::string, int>, std::size_t> shortReplies;
    std::vector<Write> writeLog;
    std::uint64_t exchangeCount = 0;

    void setKey(const std::string &name, const std::string &type, std::vector<std::uint8_t> bytes, bool writable = true);

    // One structure-method call, as the user client answers it.
    std::uint32_t exchange(std::uint32_t selector, const std::uint8_t *input, std::size_t inputSize,
                           std::uint8_t *output, std::size_t &outputSize);

    bool save(const std::string &path) const;
    static std::optional<SimulatedSMCDevice> load(const std::string &path);
    std::string serialize() const;
    static std::optional<SimulatedSMCDevice> parse(const std::string &text);
};
