#include "SMCValueCodec.h"

#include <gtest/gtest.h>

#include <cmath>

using ValueBytes = std::vector<std::uint8_t>;

TEST(SMCValueCodec, decodesNumbersByType)
{
    struct Row {
        const char *type;
        ValueBytes bytes;
        std::optional<double> value;
    };
    const Row rows[] = {
        {"fpe2", {0x1f, 0x40}, 2000.0},
        {"fpe2", {0xff, 0xff}, 16383.75},
        {"sp78", {0xff, 0x80}, -0.5},
        {"sp78", {0x2d, 0x80}, 45.5},
        {"flt", {0x00, 0x00, 0xfa, 0x44}, 2000.0},
        {"flt", {0x00, 0x00, 0xfa, 0x44, 0x99}, 2000.0},
        {"ui16", {0x01, 0x00}, 256.0},
        {"ui32", {0x01, 0x00, 0x00, 0x00}, 1.0},
        {"ui32", {0x00, 0x00, 0x00, 0x80}, 2147483648.0},
        {"ui8", {0x2a}, 42.0},
        {"ui8", {}, std::nullopt},
        {"flt", {0x00, 0x00, 0xfa}, std::nullopt},
        {"sp78", {0x2d}, std::nullopt},
        {"ui32", {0x01, 0x00, 0x00}, std::nullopt},
        {"FLT", {0x00, 0x00, 0xfa, 0x44}, std::nullopt},
        {"flt ", {0x00, 0x00, 0xfa, 0x44}, std::nullopt},
        {"si8", {0x01}, std::nullopt},
        {"", {0x01}, std::nullopt},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(std::string(row.type) + " " + std::to_string(row.bytes.size()));
        EXPECT_EQ(SMCValueCodec::decodeNumber(row.type, row.bytes), row.value);
    }
}

TEST(SMCValueCodec, toolSpeedsFollowTheKeySize)
{
    struct Decode {
        ValueBytes bytes;
        float speed;
    };
    const Decode decodes[] = {
        {{0x1f, 0x40}, 2000.0f}, {{0x00, 0x00, 0xfa, 0x44}, 2000.0f}, {{0x12, 0xc0}, 1200.0f}, {{0x00, 0x88, 0xa2, 0x44}, 1300.25f},
        {{0x01, 0x02, 0x03}, 0.0f}, {{}, 0.0f}, {{0x01}, 0.0f},
    };
    for (const Decode &row : decodes) {
        SCOPED_TRACE(row.bytes.size());
        EXPECT_EQ(SMCValueCodec::decodeSpeed(row.bytes), row.speed);
    }

    struct Encode {
        const char *tag;
        float speed;
        std::size_t size;
        std::optional<ValueBytes> bytes;
    };
    const Encode encodes[] = {
        {"2 bytes: speed x 4, most significant first", 2000.0f, 2, ValueBytes{0x1f, 0x40}},
        {"2 bytes: only whole quarters reach the key", 1234.6f, 2, ValueBytes{0x13, 0x4a}},
        {"2 bytes saturate rather than wrap to 0", 16384.0f, 2, ValueBytes{0xff, 0xff}},
        {"4 bytes: single precision, least significant first", 2000.0f, 4, ValueBytes{0x00, 0x00, 0xfa, 0x44}},
        {"4 bytes keep the fraction", 1300.25f, 4, ValueBytes{0x00, 0x88, 0xa2, 0x44}},
        {"no encoding for 1 byte", 2000.0f, 1, std::nullopt},
        {"no encoding for 3 bytes", 2000.0f, 3, std::nullopt},
        {"no encoding for 8 bytes", 2000.0f, 8, std::nullopt},
    };
    for (const Encode &row : encodes) {
        SCOPED_TRACE(row.tag);
        EXPECT_EQ(SMCValueCodec::encodeSpeed(row.speed, row.size), row.bytes);
    }
}
