#include "SMCKeyRecord.h"

#include <algorithm>

std::optional<std::array<std::uint8_t, 4>> SMCKeyRecord::encodeKey(std::string_view key)
{
    if (key.size() != 4)
        return std::nullopt;
    std::array<std::uint8_t, 4> encoded{};
    for (std::size_t i = 0; i < 4; ++i)
        encoded[i] = static_cast<std::uint8_t>(key[3 - i]);
    return encoded;
}

void SMCKeyRecord::setUInt32LE(std::span<std::uint8_t> buffer, std::size_t offset, std::uint32_t value)
{
    if (offset + 4 > buffer.size())
        return;
    for (std::size_t i = 0; i < 4; ++i)
        buffer[offset + i] = static_cast<std::uint8_t>(value >> (8 * i));
}

std::uint32_t SMCKeyRecord::uint32LE(std::span<const std::uint8_t> buffer, std::size_t offset)
{
    if (offset + 4 > buffer.size())
        return 0;
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < 4; ++i)
        value |= static_cast<std::uint32_t>(buffer[offset + i]) << (8 * i);
    return value;
}

std::optional<SMCKeyRecord> SMCKeyRecord::request(std::string_view key, Command command, std::uint32_t dataSize,
                                                  std::span<const std::uint8_t> value)
{
    const auto encodedKey = encodeKey(key);
    if (!encodedKey)
        return std::nullopt;
    SMCKeyRecord record;
    std::copy(encodedKey->begin(), encodedKey->end(), record.m_bytes.begin() + keyOffset);
    record.m_bytes[commandOffset] = static_cast<std::uint8_t>(command);
    switch (command) {
    case Command::keyInformation:
        if (dataSize != 0 || !value.empty())
            return std::nullopt;
        break;
    case Command::readValue:
        if (dataSize < 1 || dataSize > maximumValueSize || !value.empty())
            return std::nullopt;
        setUInt32LE(record.m_bytes, dataSizeOffset, dataSize);
        break;
    case Command::writeValue:
        if (dataSize < 1 || dataSize > maximumValueSize || value.size() != dataSize)
            return std::nullopt;
        setUInt32LE(record.m_bytes, dataSizeOffset, dataSize);
        std::copy(value.begin(), value.end(), record.m_bytes.begin() + valueOffset);
        break;
    }
    return record;
}

std::string SMCKeyRecord::key() const
{
    std::string key(4, '\0');
    for (std::size_t i = 0; i < 4; ++i)
        key[i] = static_cast<char>(m_bytes[keyOffset + 3 - i]);
    return key;
}

std::uint32_t SMCKeyRecord::dataSize() const
{
    return uint32LE(m_bytes, dataSizeOffset);
}

std::string SMCKeyRecord::dataType() const
{
    std::string type;
    for (std::size_t i = 0; i < 4; ++i) {
        const std::uint8_t byte = m_bytes[dataTypeOffset + 3 - i];
        if (byte > 0x7f)
            return {};
        type.push_back(static_cast<char>(byte));
    }
    const auto isSpace = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; };
    while (!type.empty() && isSpace(type.back()))
        type.pop_back();
    const auto first = std::find_if_not(type.begin(), type.end(), isSpace);
    return std::string(first, type.end());
}

std::span<const std::uint8_t> SMCKeyRecord::value(std::size_t count) const
{
    return std::span<const std::uint8_t>(m_bytes).subspan(valueOffset, std::min(count, maximumValueSize));
}
