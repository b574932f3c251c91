// The chart's data as text, in a file and on the clipboard.
#include "charts/datatext.h"
#include "charts/fakechart.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include <unistd.h>

namespace pe {
namespace {

namespace fs = std::filesystem;

void TwoSubsetsWithAGap(FakeChart& chart)
{
    chart.setInt(3016, 1);
    chart.setInt(2115, 2);
    chart.setInt(2120, 3);
    chart.setText(3000, "Time");
    chart.setElemText(2125, 0, "Speed");
    chart.setElemText(2125, 1, "Temp");
    // 2026-03-01 00:00, 00:30, 01:00 as OLE days.
    const double x[] = {46082.0, 46082.0 + 1.0 / 48, 46082.0 + 1.0 / 24};
    chart.setArray(3013, std::span<const double>(x));
    // Y runs subset by subset: 0.25, -99999 and 1.5 belong to Speed, the other three to Temp. The
    // -99999 is already the missing value; the infinity checks that a value which is not finite
    // comes out as -99999 too.
    const float y[] = {0.25f, -99999.0f, 1.5f, 12.0f, 12.125f, std::numeric_limits<float>::infinity()};
    chart.setArray(2140, std::span<const float>(y));
}

// Row i pairs value i of Speed with value 3 + i of Temp, so the second row reads -99999 and
// 12.125. CR LF ends the last row as well.
const char* const kExpected = "Time\tSpeed\tTemp\r\n"
                              "2026-03-01 00:00:00\t0.25\t12\r\n"
                              "2026-03-01 00:30:00\t-99999\t12.125\r\n"
                              "2026-03-01 01:00:00\t1.5\t-99999\r\n";

std::string ReadAll(const fs::path& p)
{
    // Binary mode leaves the CR LF pairs as they are. A file that does not open gives an empty
    // string, which then fails the comparison.
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

TEST(DataText, TwoSubsetsWithAGapByteForByteInFileAndClipboard)
{
    FakeChart chart;
    TwoSubsetsWithAGap(chart);
    const fs::path dir = fs::temp_directory_path() / ("kalvo_datatext_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    std::string path = (dir / "data.txt").string();
    ASSERT_TRUE(chart.exportData(1, path));
    EXPECT_EQ(ReadAll(path), kExpected);
    std::string none;
    ASSERT_TRUE(chart.exportData(0, none));
    EXPECT_EQ(chart.clipboardText(), kExpected);
    fs::remove_all(dir);
}

TEST(DataText, FloatXAndShortArrays)
{
    FakeChart chart;
    chart.setInt(2115, 2);
    chart.setInt(2120, 3);
    chart.setText(3000, "Frequency (Hz)");
    const float x[] = {0.05f, 0.1f};
    chart.setArray(2135, std::span<const float>(x));
    const float y[] = {1, 2, 3, 4}; // the second subset lacks its last point
    chart.setArray(2140, std::span<const float>(y));
    // Y is indexed as subset * 3 + point, so the 4 at index 3 is the second subset's first point
    // and its other two cells become -99999. The x array is one value short, which puts -99999 in
    // front of the last row.
    EXPECT_EQ(DataText(chart.store()), "Frequency (Hz)\t\t\r\n"
                                       "0.05\t1\t4\r\n"
                                       "0.1\t2\t-99999\r\n"
                                       "-99999\t3\t-99999\r\n");
}

// The product of the two counts does not fit an int, so the text has to follow the data held: no
// tab for a subset and no row.
TEST(DataText, HugeCountsWithoutDataWriteOnlyTheHeader)
{
    FakeChart chart;
    chart.setInt(2115, 2'000'000'000);
    chart.setInt(2120, 2'000'000'000);
    EXPECT_EQ(DataText(chart.store()), "\r\n");
}

TEST(DataText, AnUnwritablePathLeavesNoFile)
{
    const fs::path dir = fs::temp_directory_path() / ("kalvo_datatext_ro_" + std::to_string(::getpid()));
    // The first path fails because its directory is never created, the second because it is empty.
    for (const std::string& path : {(dir / "missing" / "x.txt").string(), std::string()}) {
        FakeChart chart;
        std::string p = path;
        EXPECT_FALSE(chart.exportData(1, p));
        if (!path.empty()) {
            EXPECT_FALSE(fs::exists(path));
            EXPECT_FALSE(fs::exists(path + ".part"));
        }
    }
}

} // namespace
} // namespace pe
