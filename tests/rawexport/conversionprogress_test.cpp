// The progress contract of the conversion: strictly increasing percentages
// above 0, never above 100, whatever the window.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "platform/progress.h"
#include "rawexport/conversionprogress.h"

namespace {

struct ProgressCase {
    const char* name;
    std::uint64_t fileLength;
    std::uint64_t windowBytes;
    std::vector<std::uint64_t> positions;
    std::vector<std::int32_t> calls;
};

class ConversionProgressCases : public testing::TestWithParam<ProgressCase> {};

TEST_P(ConversionProgressCases, CallsOnlyWithGrowingPercentages)
{
    const ProgressCase& k = GetParam();
    fw::RecordingProgress recording;
    ConversionProgress progress(recording.Callback(), k.fileLength, k.windowBytes);
    for (std::uint64_t position : k.positions)
        progress.Report(position);
    EXPECT_EQ(recording.calls, k.calls);
}

INSTANTIATE_TEST_SUITE_P(
    Windows, ConversionProgressCases,
    testing::Values(
        ProgressCase{"wholeFile", 1000, 1000, {0, 5, 10, 10, 11, 500, 999, 1000}, {1, 50, 99, 100}},
        ProgressCase{"halfWindow", 1000, 500, {0, 100, 250, 499, 500, 800}, {20, 50, 99, 100}},
        // A window end before the file's first record: no byte count, no
        // division by zero; every position past the start is 100.
        ProgressCase{"emptyWindow", 1000, 0, {0, 1, 2, 3}, {100}},
        // A window end beyond the file: the file's length.
        ProgressCase{"windowBeyondFile", 200, 5000, {0, 100, 200}, {50, 100}},
        ProgressCase{"emptyFile", 0, 0, {0, 4}, {100}},
        ProgressCase{"positionsBeyondTheWindow", 100, 100, {150, 300}, {100}},
        ProgressCase{"backwards", 100, 100, {40, 30, 40, 41}, {40, 41}}),
    [](const testing::TestParamInfo<ProgressCase>& info) { return std::string(info.param.name); });

TEST(ConversionProgress, AtMostHundredCallsOverAnyNumberOfPositions)
{
    fw::RecordingProgress recording;
    ConversionProgress progress(recording.Callback(), 1'000'000, 1'000'000);
    for (std::uint64_t position = 0; position <= 1'000'000; position += 7)
        progress.Report(position);
    progress.Report(1'000'000);
    ASSERT_EQ(recording.calls.size(), 100u);
    EXPECT_EQ(recording.calls.front(), 1);
    EXPECT_EQ(recording.calls.back(), 100);
    for (std::size_t i = 1; i < recording.calls.size(); ++i)
        EXPECT_LT(recording.calls[i - 1], recording.calls[i]);
}

TEST(ConversionProgress, NoCallbackIsNoCall)
{
    ConversionProgress progress({}, 100, 100);
    progress.Report(50);
    EXPECT_EQ(progress.LastPercentage(), 0);
}

} // namespace
