// The archive's element counts in all three forms, and the file position an
// archive that loaded from a file leaves behind.
#include "platform/archive.h"
#include "platform/file.h"

#include <cstdint>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using ByteVec = std::vector<std::uint8_t>;

// Pairs a count with its full encoding, low byte first. Counts below 0xFFFF take two bytes, counts
// below 0xFFFFFFFF take the two-byte escape plus four, and larger ones take both escapes plus
// eight. So 0x100000000 is six FF bytes followed by eight value bytes, 14 in all.
struct CountCase {
    std::uint64_t count;
    ByteVec bytes;
};

// Each form below its escape value; the escape announces the next form.
const CountCase kCountCases[] = {
    {0, {0x00, 0x00}},
    {0xFFFE, {0xFE, 0xFF}},
    {0xFFFF, {0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x00}},
    {0xFFFFFFFEu, {0xFF, 0xFF, 0xFE, 0xFF, 0xFF, 0xFF}},
    {0xFFFFFFFFu, {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x00, 0x00, 0x00}},
    {0x100000000u, {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00}},
    {0x0123456789ABCDEFu, {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xEF, 0xCD, 0xAB, 0x89, 0x67, 0x45, 0x23, 0x01}},
};

TEST(ArchiveCount, ThreeFormsGoldenBytesBothWays)
{
    for (const CountCase& c : kCountCases) {
        fw::Archive out;
        out.WriteCount(c.count);
        EXPECT_EQ(out.GetBuffer(), c.bytes) << c.count;

        fw::Archive in(c.bytes);
        // With argument 0 a count passes although no element bytes follow it. The next test passes
        // 1 and expects the non-zero counts to be refused.
        EXPECT_EQ(in.ReadCount(0), c.count) << c.count;
        EXPECT_EQ(in.GetRemaining(), 0u) << c.count;
    }
}

TEST(ArchiveCount, ACountLargerThanTheBytesLeftIsAFormatError)
{
    for (const CountCase& c : kCountCases) {
        // A count of zero fits into whatever is left, so it can't raise the error.
        if (c.count == 0)
            continue;
        ByteVec bytes = c.bytes;
        // Fewer bytes follow than elements are announced.
        bytes.resize(bytes.size() + 16, 0x00);
        fw::Archive in(bytes);
        try {
            in.ReadCount(1);
            ADD_FAILURE() << c.count;
        } catch (const fw::ArchiveException& e) {
            EXPECT_EQ(e.GetCause(), fw::ArchiveException::badFormat) << c.count;
        }
    }
}

TEST(ArchiveCount, ACutCountIsTheEndOfTheFile)
{
    // Both escapes are complete, but only two of the eight bytes of the last form follow. The
    // cause must be endOfFile, which keeps a truncated count apart from a count that is merely too
    // large.
    const ByteVec cut = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x01, 0x02};
    fw::Archive in(cut);
    try {
        in.ReadCount(0);
        ADD_FAILURE();
    } catch (const fw::ArchiveException& e) {
        EXPECT_EQ(e.GetCause(), fw::ArchiveException::endOfFile);
    }
}

// Gives each test a fresh file holding the integers 1, 2 and 3, four bytes each, low byte first.
class ArchiveFilePosition : public testing::Test {
protected:
    void SetUp() override
    {
        fw::File f(path_.string(), fw::File::modeCreate | fw::File::modeWrite);
        const std::uint8_t bytes[12] = {1, 0, 0, 0, 2, 0, 0, 0, 3, 0, 0, 0};
        f.Write(bytes, sizeof bytes);
    }
    void TearDown() override { std::filesystem::remove(path_); }

    // The process id keeps parallel runs apart. Tests within one process reuse the name in turn,
    // so TearDown has to remove the file.
    const std::filesystem::path path_ =
        std::filesystem::temp_directory_path() / ("kalvo_archivepos_" + std::to_string(::getpid()));
};

// A 12-byte file, one 32-bit integer read: the file is left at byte 4,
// where the next reader finds the second integer.
TEST_F(ArchiveFilePosition, CloseLeavesTheFileAfterTheLastByteConsumed)
{
    fw::File f(path_.string(), fw::File::modeRead);
    fw::Archive ar(f, fw::Archive::load);
    EXPECT_EQ(ar.ReadInt32(), 1);
    // The position of f is meaningful only once the archive has let go of it, so Close comes
    // before the check.
    ar.Close();
    EXPECT_EQ(f.GetPosition(), 4u);
    std::uint8_t next[4] = {};
    EXPECT_EQ(f.Read(next, sizeof next), 4u);
    EXPECT_EQ(next[0], 2);
}

TEST_F(ArchiveFilePosition, TheDestructorGivesTheUnreadBytesBackToo)
{
    // The expected position is start plus four bytes for each read: starting at 4 with one read
    // ends at 8. Zero reads must leave the file where it was.
    struct Case {
        std::uint64_t start;
        int reads;
        std::uint64_t position;
    };
    const Case cases[] = {{0, 0, 0}, {0, 1, 4}, {0, 3, 12}, {4, 1, 8}, {8, 1, 12}};
    for (const Case& c : cases) {
        fw::File f(path_.string(), fw::File::modeRead);
        f.Seek(static_cast<std::int64_t>(c.start), fw::File::begin);
        {
            // The inner scope destroys the archive while f is still open, so the position can be
            // read afterwards without a call to Close.
            fw::Archive ar(f, fw::Archive::load);
            for (int i = 0; i < c.reads; ++i)
                ar.ReadInt32();
        }
        EXPECT_EQ(f.GetPosition(), c.position) << c.start << " " << c.reads;
    }
}

} // namespace
