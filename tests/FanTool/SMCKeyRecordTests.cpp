#include "SMCKeyRecord.h"
#include "SMCKeys.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <utility>

namespace {

using Bytes = std::array<std::uint8_t, SMCKeyRecord::size>;

// An 80-byte record that is zero except at the given offsets.
Bytes golden(std::initializer_list<std::pair<std::size_t, std::uint8_t>> set)
{
    Bytes bytes{};
    for (const auto &[offset, value] : set)
        bytes[offset] = value;
    return bytes;
}

} // namespace

TEST(SMCKeyRecord, requestsHaveTheRecordLayout)
{
    const std::uint8_t one[] = {0x01};
    const std::uint8_t speed[] = {0x00, 0x00, 0xfa, 0x44};
    struct Row {
        const char *tag;
        std::optional<SMCKeyRecord> request;
        Bytes expected;
    };
    const Row rows[] = {
        {"key information: key reversed, command 9, no size",
         SMCKeyRecord::request("FNum", SMCKeyRecord::Command::keyInformation),
         golden({{0, 'm'}, {1, 'u'}, {2, 'N'}, {3, 'F'}, {42, 9}})},
        {"read: size little-endian at 28, command 5",
         SMCKeyRecord::request("F0Ac", SMCKeyRecord::Command::readValue, 2),
         golden({{0, 'c'}, {1, 'A'}, {2, '0'}, {3, 'F'}, {28, 2}, {42, 5}})},
        {"write: value from byte 48, command 6",
         SMCKeyRecord::request("F1Md", SMCKeyRecord::Command::writeValue, 1, one),
         golden({{0, 'd'}, {1, 'M'}, {2, '1'}, {3, 'F'}, {28, 1}, {42, 6}, {48, 1}})},
        {"write of four bytes",
         SMCKeyRecord::request("F1Tg", SMCKeyRecord::Command::writeValue, 4, speed),
         golden({{0, 'g'}, {1, 'T'}, {2, '1'}, {3, 'F'}, {28, 4}, {42, 6}, {48, 0x00}, {49, 0x00}, {50, 0xfa}, {51, 0x44}})},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.tag);
        ASSERT_TRUE(row.request);
        EXPECT_EQ(row.request->bytes(), row.expected);
    }
}

TEST(SMCKeyRecord, refusesRequestsThatDoNotFitTheRecord)
{
    const std::uint8_t two[] = {1, 2};
    const std::array<std::uint8_t, 33> tooLong{};
    struct Row {
        const char *tag;
        std::optional<SMCKeyRecord> request;
    };
    const Row rows[] = {
        {"three-character key", SMCKeyRecord::request("FNu", SMCKeyRecord::Command::keyInformation)},
        {"five-character key", SMCKeyRecord::request("FNum1", SMCKeyRecord::Command::keyInformation)},
        {"multi-byte character makes five bytes", SMCKeyRecord::request("F\xc3\xa9" "Ac", SMCKeyRecord::Command::keyInformation)},
        {"read of size 0", SMCKeyRecord::request("F0Ac", SMCKeyRecord::Command::readValue, 0)},
        {"read of size 33", SMCKeyRecord::request("F0Ac", SMCKeyRecord::Command::readValue, 33)},
        {"write whose value differs from its size", SMCKeyRecord::request("F0Tg", SMCKeyRecord::Command::writeValue, 4, two)},
        {"write of 33 bytes", SMCKeyRecord::request("F0Tg", SMCKeyRecord::Command::writeValue, 33, tooLong)},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.tag);
        EXPECT_FALSE(row.request);
    }
}

TEST(SMCKeyRecord, readsRepliesFromTheirOffsets)
{
    struct Row {
        const char *tag;
        Bytes reply;
        std::uint32_t size;
        std::string type;
    };
    const Row rows[] = {
        {"type reversed and trimmed", golden({{28, 4}, {32, ' '}, {33, 't'}, {34, 'l'}, {35, 'f'}}), 4, "flt"},
        {"four-character type", golden({{28, 2}, {32, '2'}, {33, 'e'}, {34, 'p'}, {35, 'f'}}), 2, "fpe2"},
        {"size is little-endian", golden({{28, 0x04}, {29, 0x03}, {30, 0x02}, {31, 0x01}, {32, ' '}, {33, '8'}, {34, 'i'}, {35, 'u'}}), 0x01020304, "ui8"},
        {"a byte that is not ASCII gives no type", golden({{28, 1}, {32, 0x80}, {33, '8'}, {34, 'i'}, {35, 'u'}}), 1, ""},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.tag);
        const SMCKeyRecord reply(row.reply);
        EXPECT_EQ(reply.dataSize(), row.size);
        EXPECT_EQ(reply.dataType(), row.type);
    }

    Bytes withValue = golden({{40, 0x84}, {48, 0x1f}, {49, 0x40}, {79, 0xee}});
    const SMCKeyRecord reply(withValue);
    EXPECT_EQ(reply.result(), 0x84);
    const auto two = reply.value(2);
    EXPECT_EQ(std::vector<std::uint8_t>(two.begin(), two.end()), (std::vector<std::uint8_t>{0x1f, 0x40}));
    EXPECT_EQ(reply.value(1000).size(), 32u) << "a value never reaches past the record";
    EXPECT_EQ(reply.value(1000).back(), 0xee);
}

TEST(SMCKeys, fanKeysNameFansZeroToNineOnly)
{
    struct Row {
        int fan;
        const char *suffix;
        std::optional<std::string> key;
    };
    const Row rows[] = {
        {0, "Ac", "F0Ac"}, {9, "Md", "F9Md"}, {3, "Tg", "F3Tg"},
        {10, "Ac", std::nullopt}, {-1, "Ac", std::nullopt}, {1000000, "Mx", std::nullopt},
        {1, "A", std::nullopt}, {1, "Acx", std::nullopt},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(std::to_string(row.fan) + row.suffix);
        EXPECT_EQ(SMCKeys::fanKey(row.fan, row.suffix), row.key);
    }
}
