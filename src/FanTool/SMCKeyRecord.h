#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

// The 80-byte request and reply record of the controller's user client, shared by the
// application's reader and the fan tool. Integers are little-endian.
class SMCKeyRecord {
public:
    static constexpr std::size_t size = 80;
    static constexpr std::size_t keyOffset = 0;
    static constexpr std::size_t dataSizeOffset = 28;
    static constexpr std::size_t dataTypeOffset = 32;
    static constexpr std::size_t resultOffset = 40;
    static constexpr std::size_t commandOffset = 42;
    static constexpr std::size_t valueOffset = 48;
    static constexpr std::size_t maximumValueSize = 32;
    // The structure method that carries one record each way.
    static constexpr std::uint32_t selector = 2;

    enum class Command : std::uint8_t { readValue = 5, writeValue = 6, keyInformation = 9 };

    // Eighty zero bytes.
    SMCKeyRecord() = default;
    explicit SMCKeyRecord(const std::array<std::uint8_t, size> &bytes) : m_bytes(bytes) {}

    // A zero record with the key, the command, for reads and writes the data size, and for writes
    // the value. Nothing when the key is not four bytes, the size is outside 1 to 32 for a read or
    // write, or the value does not match the size.
    static std::optional<SMCKeyRecord> request(std::string_view key, Command command, std::uint32_t dataSize = 0,
                                               std::span<const std::uint8_t> value = {});

    // The key as a 32-bit code with its first character most significant, least significant byte first.
    static std::optional<std::array<std::uint8_t, 4>> encodeKey(std::string_view key);
    static void setUInt32LE(std::span<std::uint8_t> buffer, std::size_t offset, std::uint32_t value);
    static std::uint32_t uint32LE(std::span<const std::uint8_t> buffer, std::size_t offset);

    const std::array<std::uint8_t, size> &bytes() const { return m_bytes; }
    std::array<std::uint8_t, size> &bytes() { return m_bytes; }

    std::string key() const;                // bytes 0-3 back in reading order
    std::uint32_t dataSize() const;         // bytes 28-31
    // Bytes 32-35 back in reading order, as ASCII with white space trimmed; empty when not ASCII.
    std::string dataType() const;
    std::uint8_t result() const { return m_bytes[resultOffset]; }
    std::uint8_t command() const { return m_bytes[commandOffset]; }
    // The first `count` value bytes (at most 32).
    std::span<const std::uint8_t> value(std::size_t count) const;

private:
    std::array<std::uint8_t, size> m_bytes{};
};
