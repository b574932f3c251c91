// The export selection bits and the options the workspace hands the raw
// conversion.
#include <gtest/gtest.h>

#include <string>

#include "rawexport/exportselection.h"

namespace {

TEST(ExportSelection, DialogChoicesAndTheirBits)
{
    struct Case {
        const char* label;
        std::int32_t bit;
    };
    const Case cases[] = {
        {"Configuration && &Info", 0x1}, {"Velocit&y", 0x2},  {"&Amplitude", 0x4},   {"&Correlation", 0x800},
        {"S&ensors", 0x8},               {"Pr&ofile", 0x1000}, {"Profile &CSV", 0x2000}, {"&Diagnostics", 0x10},
        {"&Range", 0x20},                {"&Wave", 0x40},      {"NMEA", 0x10000},
    };
    ASSERT_EQ(std::size(cases), kRawExportChoices.size());
    std::int32_t all = 0;
    for (std::size_t i = 0; i < kRawExportChoices.size(); ++i) {
        EXPECT_EQ(std::string(kRawExportChoices[i].label), cases[i].label);
        EXPECT_EQ(kRawExportChoices[i].bit, cases[i].bit);
        all |= kRawExportChoices[i].bit;
    }
    EXPECT_EQ(all, kRawExportDialogBits);
}

TEST(ExportSelection, BitsNoDialogSets)
{
    for (const std::int32_t bit : {0x80, 0x100, 0x200, 0x400, 0x4000, 0x8000})
        EXPECT_EQ(kRawExportDialogBits & bit, 0) << bit;
    EXPECT_EQ(RawExportDialogSelection(0x1FFFF), kRawExportDialogBits);
    EXPECT_EQ(RawExportDialogSelection(kExportSystemState | kExportVelocity), kExportVelocity);
}

TEST(ExportSelection, RequestDefaults)
{
    const RawExportRequest request;
    EXPECT_FALSE(request.from.IsValid()); // open window: the whole file
    EXPECT_FALSE(request.to.IsValid());
    EXPECT_EQ(request.selection, 0);
    EXPECT_FALSE(request.options.includeVelocityTime);
    EXPECT_FALSE(request.options.profileInterpolation);
    EXPECT_FALSE(request.options.rawPings);
    EXPECT_FALSE(request.options.analogScaling);
    EXPECT_EQ(request.options.csvSeparator, ";");
}

} // namespace
