/*
 * Exercises the output file handling of CDataRecord against real files: opening, reopening,
 * closing and refused paths. Each test works in a temporary folder that SetUp creates and TearDown
 * removes. The checks show that the open state and the stored name are separate: the name outlives
 * a close or a failed reopen.
 */
#include "records/datarecord.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

class DataRecordFile : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The process id keeps test processes running at the same time out of each other's folder.
        dir_ = fs::temp_directory_path() / ("currec_datarecord_" + std::to_string(::getpid()));
        fs::create_directories(dir_);
    }
    void TearDown() override
    {
        std::error_code ec;
        // With an error code, a failed removal is ignored instead of throwing out of the teardown.
        fs::remove_all(dir_, ec);
    }
    static std::string Read(const fs::path& p)
    {
        std::ifstream in(p, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    fs::path dir_;
};

TEST_F(DataRecordFile, CloseWithoutOpenChangesNothing)
{
    CDataRecord r;
    EXPECT_TRUE(r.CloseOutput());
    EXPECT_FALSE(r.IsOutputOpen());
    EXPECT_TRUE(r.GetName().empty());
    EXPECT_EQ(r.WriteOutput(), 0);
}

TEST_F(DataRecordFile, OpenTruncatesAndKeepsTheFullPath)
{
    const fs::path p = dir_ / "run.wap";
    {
        // The temporary stream is destroyed at the end of the statement, so the old text is on
        // file before OpenOutput runs.
        std::ofstream(p) << "old contents";
    }
    CDataRecord r;
    EXPECT_EQ(r.GetOpenStamp().GetStamp(), 0u);
    // The fake tick count exceeds 32 bits; its low half, 0x3039, is 12345.
    fw::CTickCount::SetTickSource([]() -> std::uint64_t { return 0x1'0000'3039; });
    const bool opened = r.OpenOutput(p.string());
    // The fake source is removed before the ASSERT, which would leave the test on failure and keep
    // it installed.
    fw::CTickCount::SetTickSource(nullptr);
    ASSERT_TRUE(opened);
    EXPECT_EQ(r.GetOpenStamp().GetStamp(), 12345u); // 32 bits of the tick count
    EXPECT_TRUE(r.IsOutputOpen());
    EXPECT_EQ(fs::path(r.GetName()), fs::absolute(p).lexically_normal());
    EXPECT_TRUE(fs::path(r.GetName()).is_absolute());
    EXPECT_EQ(Read(p), "");
    EXPECT_EQ(r.WriteOutput(), 0); // the base writes nothing
    EXPECT_TRUE(r.CloseOutput());
    EXPECT_FALSE(r.IsOutputOpen());
    EXPECT_TRUE(r.CloseOutput());
}

TEST_F(DataRecordFile, MissingFolderIsRefused)
{
    CDataRecord r;
    EXPECT_FALSE(r.OpenOutput((dir_ / "missing" / "run.wap").string()));
    EXPECT_FALSE(r.IsOutputOpen());
    EXPECT_TRUE(r.GetName().empty());
}

TEST_F(DataRecordFile, ReopeningClosesTheFirstFile)
{
    CDataRecord r;
    ASSERT_TRUE(r.OpenOutput((dir_ / "a.wap").string()));
    ASSERT_TRUE(r.OpenOutput((dir_ / "b.wap").string()));
    EXPECT_TRUE(r.IsOutputOpen());
    EXPECT_EQ(fs::path(r.GetName()).filename(), "b.wap");
    // Opening a third time in a missing folder closes the second and fails.
    EXPECT_FALSE(r.OpenOutput((dir_ / "missing" / "c.wap").string()));
    EXPECT_FALSE(r.IsOutputOpen());
    // The failed open keeps the previous name, so only IsOutputOpen tells whether a file is open.
    EXPECT_EQ(fs::path(r.GetName()).filename(), "b.wap");
}

TEST_F(DataRecordFile, DescriptorsAreNotLeakedByReopening)
{
    // The directory iterator itself holds a descriptor while counting. It is included in both
    // counts, so comparing them still works.
    auto openDescriptors = [] {
        std::size_t n = 0;
        for ([[maybe_unused]] const auto& e : fs::directory_iterator("/proc/self/fd"))
            ++n;
        return n;
    };
    CDataRecord r;
    ASSERT_TRUE(r.OpenOutput((dir_ / "x.wap").string()));
    // The baseline is taken with one file open; twenty reopenings must still leave just one.
    const std::size_t before = openDescriptors();
    for (int i = 0; i < 20; ++i)
        ASSERT_TRUE(r.OpenOutput((dir_ / "x.wap").string()));
    EXPECT_EQ(openDescriptors(), before);
}

} // namespace
