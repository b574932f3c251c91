/*
 * Checks a file mapping against real files in a scratch directory. Each test gets a fresh
 * directory from the fixture, writes its file through the helper and passes the returned path to
 * the mapping. The tests follow a mapping from open through move to close, then cover an empty
 * file and two kinds of failure.
 */
#include "platform/mmap.h"

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

class MappedFileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The process id keeps test processes running at the same time out of each other's
        // directory.
        dir_ = fs::temp_directory_path() / ("kalvo_mmap_test_" + std::to_string(::getpid()));
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }
    std::string Write(const char* name, const std::string& content)
    {
        const fs::path p = dir_ / name;
        // The temporary stream is destroyed at the end of this statement, so the bytes are flushed
        // before the path is returned.
        std::ofstream(p, std::ios::binary) << content;
        return p.string();
    }
    fs::path dir_;
};

TEST_F(MappedFileTest, MapsTheWholeFile)
{
    // The explicit length of 4 keeps the zero byte, giving 5004 bytes in total.
    const std::string content = std::string("\xA5\x01\x15\x00", 4) + std::string(5000, 'x');
    fw::MappedFile m;
    ASSERT_TRUE(m.Open(Write("a.wpr", content)));
    EXPECT_TRUE(m.IsOpen());
    ASSERT_EQ(m.Size(), content.size());
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(m.Data().data()), m.Data().size()), content);

    fw::MappedFile moved(std::move(m));
    EXPECT_FALSE(m.IsOpen());
    EXPECT_EQ(moved.Data()[0], 0xA5);
    moved.Close();
    EXPECT_FALSE(moved.IsOpen());
    EXPECT_TRUE(moved.Data().empty());
}

TEST_F(MappedFileTest, EmptyFileOpensWithNoBytes)
{
    fw::MappedFile m;
    ASSERT_TRUE(m.Open(Write("empty.wpr", "")));
    EXPECT_TRUE(m.IsOpen());
    EXPECT_EQ(m.Size(), 0u);
    EXPECT_TRUE(m.Data().empty());
}

TEST_F(MappedFileTest, FailuresTellWhy)
{
    fw::MappedFile m;
    EXPECT_FALSE(m.Open((dir_ / "missing.wpr").string()));
    EXPECT_EQ(m.GetError(), ENOENT);
    EXPECT_EQ(m.GetCause(), fw::FileException::fileNotFound);
    EXPECT_FALSE(m.IsOpen());

    EXPECT_FALSE(m.Open(dir_.string()));
    EXPECT_EQ(m.GetCause(), fw::FileException::invalidFile);
}

} // namespace
