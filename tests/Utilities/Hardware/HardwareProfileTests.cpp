#include "ByteCountText.h"
#include "FakeHardwareInfoSource.h"
#include "HardwareProfileReader.h"

#include <gtest/gtest.h>

using HardwareProfileReader::friendlyMarketingName;
using HardwareProfileReader::readHardwareProfile;

TEST(HardwareProfile, everyModelOfTheTableHasItsName)
{
    const struct {
        const char *model;
        const char *name;
    } rows[] = {
        {"MacBookPro17,1", "MacBook Pro 13″ (M1)"},   {"MacBookPro18,1", "MacBook Pro 16″ (M1 Pro)"},
        {"MacBookPro18,2", "MacBook Pro 16″ (M1 Max)"}, {"MacBookPro18,3", "MacBook Pro 14″ (M1 Pro)"},
        {"MacBookPro18,4", "MacBook Pro 14″ (M1 Max)"}, {"Mac14,7", "MacBook Pro 13″ (M2)"},
        {"Mac14,5", "MacBook Pro 14″ (M2 Max)"},        {"Mac14,6", "MacBook Pro 16″ (M2 Max)"},
        {"Mac14,9", "MacBook Pro 14″ (M2 Pro)"},        {"Mac14,10", "MacBook Pro 16″ (M2 Pro)"},
        {"Mac15,3", "MacBook Pro 14″ (M3)"},            {"Mac15,6", "MacBook Pro 14″ (M3 Pro)"},
        {"Mac15,7", "MacBook Pro 16″ (M3 Pro)"},        {"Mac15,8", "MacBook Pro 14″ (M3 Max)"},
        {"Mac15,9", "MacBook Pro 16″ (M3 Max)"},        {"Mac16,1", "MacBook Pro 14″ (M4)"},
        {"Mac16,5", "MacBook Pro 14″ (M4 Pro)"},        {"Mac16,6", "MacBook Pro 16″ (M4 Pro)"},
        {"Mac16,7", "MacBook Pro 16″ (M4 Pro)"},        {"Mac16,8", "MacBook Pro 16″ (M4 Max)"},
        {"MacBookAir10,1", "MacBook Air 13″ (M1)"},     {"Mac14,2", "MacBook Air 13″ (M2)"},
        {"Mac14,15", "MacBook Air 15″ (M2)"},           {"Mac15,12", "MacBook Air 13″ (M3)"},
        {"Mac15,13", "MacBook Air 15″ (M3)"},           {"Macmini9,1", "Mac mini (M1)"},
        {"Mac14,3", "Mac mini (M2)"},                   {"Mac14,12", "Mac mini (M2 Pro)"},
        {"Mac13,1", "Mac Studio (M1 Max)"},             {"Mac13,2", "Mac Studio (M1 Ultra)"},
        {"Mac14,13", "Mac Studio (M2 Max)"},            {"Mac14,14", "Mac Studio (M2 Ultra)"},
    };
    EXPECT_EQ(std::size(rows), 32u);
    for (const auto &row : rows) {
        SCOPED_TRACE(row.model);
        EXPECT_EQ(friendlyMarketingName(QString::fromUtf8(row.model)), QString::fromUtf8(row.name));
    }
    // The inch mark is the double prime, not a quotation mark.
    EXPECT_TRUE(friendlyMarketingName(QStringLiteral("Mac14,2")).contains(QChar(0x2033)));
}

TEST(HardwareProfile, identifiersOutsideTheTableFallBackByPrefix)
{
    const struct {
        const char *model;
        const char *name;
    } rows[] = {
        {"MacBookPro16,1", "MacBook Pro (MacBookPro16,1)"},
        {"MacBookAir9,1", "MacBook Air (MacBookAir9,1)"},
        {"MacBook10,1", "MacBook (MacBook10,1)"},
        {"iMac21,1", "Mac (iMac21,1)"},
        {"", "This computer"},
        {"mac14,2", "mac14,2"},  // exact, case-sensitive matches only
        {"ThinkPad X1 Carbon Gen 9", "ThinkPad X1 Carbon Gen 9"},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.model);
        EXPECT_EQ(friendlyMarketingName(QString::fromUtf8(row.model)), QString::fromUtf8(row.name));
    }
}

// Other machines are named by the firmware's vendor and product, never as a Mac.
TEST(HardwareProfile, otherMachinesAreNamedByVendorAndProduct)
{
    const struct {
        const char *vendor;
        const char *product;
        const char *name;
    } rows[] = {
        {"LENOVO", "20XW0055GE", "LENOVO 20XW0055GE"},
        {"Dell Inc.", "Dell Inc. Precision 5570", "Dell Inc. Precision 5570"},
        {"QEMU", "Standard PC (Q35 + ICH9, 2009)", "QEMU Standard PC (Q35 + ICH9, 2009)"},
        {"", "", "This computer"},
        {"To Be Filled By O.E.M.", "To Be Filled By O.E.M.", "This computer"},
        {"ASUS", "", "ASUS"},
        {"System manufacturer", "System Product Name", "This computer"},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        FakeHardwareInfoSource source;
        source.vendor = QString::fromUtf8(row.vendor);
        source.model = QString::fromUtf8(row.product);
        EXPECT_EQ(readHardwareProfile(source, std::nullopt).marketingName, QString::fromUtf8(row.name));
    }
}

TEST(HardwareProfile, coreCountsFallBackWhenLevelsAreUnreadable)
{
    const struct {
        const char *tag;
        int level0, level1, processors;
        int performance, efficiency;
    } rows[] = {
        {"no levels, 8 processors", 0, 0, 8, 8, 0},
        {"efficiency level unreadable", 8, 0, 10, 8, 2},
        {"both levels", 8, 4, 12, 8, 4},
        {"more performance cores than processors", 12, 0, 8, 12, 0},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.tag);
        FakeHardwareInfoSource source;
        source.performanceLevel0 = row.level0;
        source.performanceLevel1 = row.level1;
        source.processors = row.processors;
        const HardwareProfile profile = readHardwareProfile(source, std::nullopt);
        EXPECT_EQ(profile.totalCores, row.processors);
        EXPECT_EQ(profile.performanceCores, row.performance);
        EXPECT_EQ(profile.efficiencyCores, row.efficiency);
    }
}

TEST(HardwareProfile, chipNameAndAppleSilicon)
{
    const struct {
        const char *model;
        const char *brand;
        bool appleSilicon;
        const char *chip;
    } rows[] = {
        {"Mac14,2", "", true, "Apple Silicon"},
        {"MacBookPro16,1", "", false, "Intel Core"},
        {"MacBookPro18,3", "", true, "Apple Silicon"},
        {"MacBookAir10,1", "", true, "Apple Silicon"},
        {"MacBookPro16,1", "Apple M9", true, "Apple M9"},
        {"Latitude 7420", "11th Gen Intel(R) Core(TM) i7-1185G7 @ 3.00GHz", false,
         "11th Gen Intel(R) Core(TM) i7-1185G7 @ 3.00GHz"},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(std::string(row.model) + " / " + row.brand);
        FakeHardwareInfoSource source;
        source.model = QString::fromUtf8(row.model);
        source.brand = QString::fromUtf8(row.brand);
        const HardwareProfile profile = readHardwareProfile(source, std::nullopt);
        EXPECT_EQ(profile.isAppleSilicon, row.appleSilicon);
        EXPECT_EQ(profile.chipName, QString::fromUtf8(row.chip));
    }
}

TEST(HardwareProfile, fanlessFromTheFanCountOrTheModel)
{
    const struct {
        const char *model;
        std::optional<int> fans;
        bool fanless;
    } rows[] = {
        {"Mac14,2", 2, false},
        {"MacBookPro18,1", 0, true},
        {"Mac15,13", std::nullopt, true},
        {"MacBookPro18,1", std::nullopt, false},
        {"MacBookAir9,1", std::nullopt, true},  // "Air" in the identifier
        {"Mac14,15", std::nullopt, true},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(std::string(row.model) + (row.fans ? " fans " + std::to_string(*row.fans) : " no count"));
        FakeHardwareInfoSource source;
        source.model = QString::fromUtf8(row.model);
        EXPECT_EQ(readHardwareProfile(source, row.fans).isFanless, row.fanless);
    }
}

TEST(HardwareProfile, gpuCoresFromTheFirstAcceleratorThatHasThem)
{
    FakeHardwareInfoSource source;
    source.accelerators = QList<QVariantMap>{{{QStringLiteral("model"), QStringLiteral("first")}},
                                             {{QStringLiteral("gpu-core-count"), 0}},
                                             {{QStringLiteral("gpu-core-count"), 10}},
                                             {{QStringLiteral("gpu-core-count"), 16}}};
    EXPECT_EQ(readHardwareProfile(source, std::nullopt).gpuCores, 10);
    source.accelerators = std::nullopt;
    EXPECT_EQ(readHardwareProfile(source, std::nullopt).gpuCores, std::nullopt);
    source.accelerators = QList<QVariantMap>{};
    EXPECT_EQ(readHardwareProfile(source, std::nullopt).gpuCores, std::nullopt);
}

TEST(ByteCountText, binaryUnits)
{
    const struct {
        quint64 bytes;
        const char *text;
    } rows[] = {
        {0, "Zero KB"},
        {1, "1 byte"},
        {1023, "1023 bytes"},
        {1024, "1 KB"},
        {1536, "2 KB"},
        {512ull << 20, "512 MB"},
        {(3ull << 20) / 2, "1.5 MB"},
        {16ull << 30, "16 GB"},
        {(3ull << 30) / 2, "1.5 GB"},
        {(1ull << 30) - (1ull << 10), "1 GB"},  // rounds up into the next unit
        {(1ull << 40) + (1ull << 38), "1.25 TB"},
        {9223372036854775807ull, "8 EB"},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.bytes);
        EXPECT_EQ(ByteCountText::format(row.bytes), QString::fromUtf8(row.text));
    }
}
