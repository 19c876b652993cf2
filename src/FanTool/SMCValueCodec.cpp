#include "SMCValueCodec.h"

#include <bit>
#include <cmath>

namespace SMCValueCodec {

namespace {

std::uint16_t bigEndian16(std::span<const std::uint8_t> bytes)
{
    return static_cast<std::uint16_t>((bytes[0] << 8) | bytes[1]);
}

std::uint32_t littleEndian32(std::span<const std::uint8_t> bytes)
{
    return static_cast<std::uint32_t>(bytes[0]) | static_cast<std::uint32_t>(bytes[1]) << 8
        | static_cast<std::uint32_t>(bytes[2]) << 16 | static_cast<std::uint32_t>(bytes[3]) << 24;
}

} // namespace

std::optional<double> decodeNumber(std::string_view type, std::span<const std::uint8_t> bytes)
{
    if (type == "flt" && bytes.size() >= 4)
        return std::bit_cast<float>(littleEndian32(bytes));
    if (type == "sp78" && bytes.size() >= 2)
        return static_cast<std::int16_t>(bigEndian16(bytes)) / 256.0;
    if (type == "fpe2" && bytes.size() >= 2)
        return bigEndian16(bytes) / 4.0;
    if (type == "ui8" && bytes.size() >= 1)
        return bytes[0];
    if (type == "ui16" && bytes.size() >= 2)
        return bigEndian16(bytes);
    if (type == "ui32" && bytes.size() >= 4)
        return littleEndian32(bytes);
    return std::nullopt;
}

float decodeSpeed(std::span<const std::uint8_t> bytes)
{
    if (bytes.size() == 2)
        return bigEndian16(bytes) / 4.0f;
    if (bytes.size() == 4)
        return std::bit_cast<float>(littleEndian32(bytes));
    return 0.0f;
}

std::optional<std::vector<std::uint8_t>> encodeSpeed(float speed, std::size_t size)
{
    if (size == 2) {
        const double quarters = std::trunc(static_cast<double>(speed) * 4.0);
        std::uint16_t raw = 0;
        if (quarters >= 65535.0)
            raw = 0xffff;
        else if (quarters > 0.0)
            raw = static_cast<std::uint16_t>(quarters);
        return std::vector<std::uint8_t>{static_cast<std::uint8_t>(raw >> 8), static_cast<std::uint8_t>(raw & 0xff)};
    }
    if (size == 4) {
        const std::uint32_t raw = std::bit_cast<std::uint32_t>(speed);
        return std::vector<std::uint8_t>{static_cast<std::uint8_t>(raw), static_cast<std::uint8_t>(raw >> 8),
                                         static_cast<std::uint8_t>(raw >> 16), static_cast<std::uint8_t>(raw >> 24)};
    }
    return std::nullopt;
}

} // namespace SMCValueCodec
