// The export selection bits and the options the workspace hands the raw
// conversion.
#include <gtest/gtest.h>

#include <string>

#include "rawexport/exportselection.h"

namespace {

// The table follows kRawExportChoices by position, so a reordered choice fails here as well as a
// changed label or bit.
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
    // The loop below indexes `cases` by the size of the other table, so differing sizes must end
    // the test before it runs.
    ASSERT_EQ(std::size(cases), kRawExportChoices.size());
    // The bits are joined to show that the dialog mask is exactly the union of its choices,
    // 0x1387F.
    std::int32_t all = 0;
    for (std::size_t i = 0; i < kRawExportChoices.size(); ++i) {
        EXPECT_EQ(std::string(kRawExportChoices[i].label), cases[i].label);
        EXPECT_EQ(kRawExportChoices[i].bit, cases[i].bit);
        all |= kRawExportChoices[i].bit;
    }
    EXPECT_EQ(all, kRawExportDialogBits);
}

// These six bits make up 0xC780, which together with the dialog mask 0x1387F gives 0x1FFFF. Each
// selection bit is therefore either offered by the dialog or listed here, and the dialog selection
// drops the listed ones.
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

// The two questions are independent: 0x100002 answers yes to both, while 0x8000001 and 0x10 answer
// no to both.
TEST(ExportSelection, ProcessedMasksAndBoxes)
{
    struct Case {
        std::uint32_t bits;
        bool current;
        bool wave;
    };
    const Case cases[] = {
        {0x8000001, false, false}, {0x2, true, false},         {0x100000, false, true},
        {0x100002, true, true},    {0x10000000, false, true},  {0x10, false, false},
        {0x10000, true, false},    {0x4000000, false, true},   {0x1380E, true, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(HasProcessedCurrentFiles(c.bits), c.current) << std::hex << c.bits;
        EXPECT_EQ(HasProcessedWaveFiles(c.bits), c.wave) << std::hex << c.bits;
    }
    // The processed dialog's boxes: the current ones make the current mask,
    // the wave ones the wave mask but its reserved bit.
    std::uint32_t current = 0;
    std::uint32_t wave = 0;
    // The conditional picks the variable to be changed, so each box adds its bits to one of the
    // two sums.
    for (const ExportBox& box : kProcessedExportBoxes)
        (box.wave ? wave : current) |= box.bits;
    // The current boxes cover their whole mask and carry exactly 0x8000001 beyond it, the value
    // that the first case above counts as neither kind of file.
    EXPECT_EQ(current & kProcessedCurrentMask, kProcessedCurrentMask);
    EXPECT_EQ(current & ~kProcessedCurrentMask, 0x8000001u);
    EXPECT_EQ(wave, kProcessedWaveMask & ~0x10000000u);
    // The raw preset joins the configuration bit 0x1 and the csv bit 0x2000. The processed one
    // joins 0x8000001 and the wave bit 0x100000.
    EXPECT_EQ(kRawExportPreset, 0x2001u);
    EXPECT_EQ(kProcessedExportPreset, 0x8100001u);
    // The raw choices follow the raw boxes.
    for (std::size_t i = 0; i < kRawExportBoxes.size(); ++i)
        EXPECT_EQ(static_cast<std::uint32_t>(kRawExportChoices[i].bit), kRawExportBoxes[i].bits);
}
