/*
 * Runs the read-only file mapping and the 64-bit text file class against real files in a temporary
 * directory. The mapping tests write known bytes, open a map on the file and, where that succeeds,
 * compare what the pointer from Lock shows. A map moves from closed to open to locked, and Close
 * undoes both steps. The stdio tests check that positions stay exact past 4 GB and that an
 * impossible seek raises an exception.
 */
#include "format/memmapfile.h"

#include <cerrno>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "format/stdiofileext.h"
#include "testdata/testdata.h"

namespace {

// The stream is closed on return, so the bytes have reached the file before a test maps it. Binary
// mode keeps a byte of value 10 from being expanded on platforms that translate line ends.
void WriteBytes(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

TEST(MemMapFile, MapsTheWholeFileReadOnly)
{
    testdata::TempDir dir;
    std::vector<std::uint8_t> bytes(10000);
    for (std::size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<std::uint8_t>(i * 31);
    WriteBytes(dir / "a.wpr", bytes);

    CMemMapFile map;
    ASSERT_EQ(map.Open((dir / "a.wpr").string()), 1);
    EXPECT_EQ(map.GetViewSize(), bytes.size());
    EXPECT_TRUE(map.GetName().empty());
    const std::uint8_t* base = map.Lock();
    ASSERT_NE(base, nullptr);
    EXPECT_TRUE(map.IsLocked());
    EXPECT_EQ(std::vector<std::uint8_t>(base, base + bytes.size()), bytes);
    EXPECT_EQ(map.Unlock(), 1);
    EXPECT_EQ(map.Unlock(), 0); // not held any more
    map.Close();
    EXPECT_FALSE(map.IsOpen());
    EXPECT_EQ(map.GetViewSize(), 0u);
    EXPECT_EQ(map.Lock(), nullptr);
}

TEST(MemMapFile, ViewAtAnOffsetThatIsNoPageBoundary)
{
    testdata::TempDir dir;
    std::vector<std::uint8_t> bytes(9000);
    for (std::size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<std::uint8_t>(i);
    WriteBytes(dir / "b.prf", bytes);
    CMemMapFile map;
    // Offset 4100 lies 4 bytes past a 4096-byte page boundary, so base[0] must be 4100 mod 256 =
    // 4. A view that began at the page itself would show 0 there.
    ASSERT_EQ(map.Open((dir / "b.prf").string(), 4100, 100), 1);
    EXPECT_EQ(map.GetViewSize(), 100u);
    const std::uint8_t* base = map.Lock();
    ASSERT_NE(base, nullptr);
    EXPECT_EQ(base[0], static_cast<std::uint8_t>(4100));
    EXPECT_EQ(base[99], static_cast<std::uint8_t>(4199));
}

TEST(MemMapFile, EmptyMissingAndDirectoryAreRefusedAndStayClosed)
{
    testdata::TempDir dir;
    WriteBytes(dir / "empty.svt", {});
    for (const auto& name : {dir / "empty.svt", dir / "missing.svt", dir.Path()}) {
        CMemMapFile map;
        // Cleared first, so that a nonzero value afterwards comes from this Open and not from the
        // previous name.
        errno = 0;
        EXPECT_EQ(map.Open(name.string()), 0) << name;
        EXPECT_NE(errno, 0) << name;
        EXPECT_FALSE(map.IsOpen());
        EXPECT_EQ(map.GetViewSize(), 0u);
        EXPECT_EQ(map.Lock(), nullptr);
    }
}

TEST(MemMapFile, TwoFilesLockedAtOnceOnOneThread)
{
    testdata::TempDir dir;
    WriteBytes(dir / "a.wpr", std::vector<std::uint8_t>(100, 1));
    WriteBytes(dir / "b.wpr", std::vector<std::uint8_t>(100, 2));
    CMemMapFile a, b;
    ASSERT_EQ(a.Open((dir / "a.wpr").string()), 1);
    ASSERT_EQ(b.Open((dir / "b.wpr").string()), 1);
    ASSERT_NE(a.Lock(), nullptr);
    ASSERT_NE(b.Lock(), nullptr);
    EXPECT_EQ(a.Lock()[0], 1); // locking again returns the base, still held once
    b.Close();                 // closing unlocks
    EXPECT_EQ(a.Unlock(), 1);
}

TEST(StdioFileExt, SixtyFourBitPositionsAndLength)
{
    testdata::TempDir dir;
    const std::string path = (dir / "x.dat").string();
    CStdioFileExt file(path, fw::File::modeCreate | fw::File::modeReadWrite);
    file.WriteString("a\nb\n");
    // Four characters give 6 bytes, because each newline takes two bytes in the file.
    EXPECT_EQ(file.GetPosition(), 6u);
    EXPECT_EQ(file.GetLength(), 6u);
    EXPECT_EQ(file.GetPosition(), 6u); // GetLength seeks back
    // 5 x 2^30 = 5368709120 does not fit in 32 bits, so a truncated position would show up in the
    // checks below.
    const std::uint64_t far = 5ULL << 30;
    EXPECT_EQ(file.Seek(static_cast<std::int64_t>(far), fw::File::begin), far);
    EXPECT_EQ(file.GetPosition(), far);
    // Seeking past the end does not lengthen the file; this one byte does, to far + 1.
    file.WriteString("z");
    EXPECT_EQ(file.GetLength(), far + 1);
    file.Close();
    EXPECT_EQ(std::filesystem::file_size(dir / "x.dat"), far + 1);
}

TEST(StdioFileExt, FailedSeekRaisesBadSeek)
{
    testdata::TempDir dir;
    CStdioFileExt file((dir / "y.dat").string(), fw::File::modeCreate | fw::File::modeReadWrite);
    try {
        file.Seek(-10, fw::File::begin);
        // Reached only if Seek returns normally; without it a silent failure would pass the test.
        FAIL() << "no exception";
    } catch (const fw::FileException& e) {
        EXPECT_EQ(e.GetCause(), fw::FileException::badSeek);
    }
}

} // namespace
