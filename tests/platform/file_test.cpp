/*
 * Exercises File, TextFile, FileException and SaveFileAtomically on real files in a temporary
 * directory. Text is written through TextFile and read back through the binary File, which shows
 * the bytes as they are on disk. Failures arrive as a FileException, except where Open is handed
 * an error object and returns false instead. The tests for a full disk write to a device that
 * refuses data, and skip themselves where it doesn't exist.
 */
#include "platform/file.h"

#include <cstdint>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Each test gets its own directory, named after the process and the test, so parallel runs don't
// meet. TearDown deletes it with whatever a test left inside.
class FileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        dir_ = fs::temp_directory_path() / ("kalvo_file_test_" + std::to_string(::getpid()) + "_" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }

    std::string Path(const char* name) const { return (dir_ / name).string(); }

    // Opens the file in binary form, so line ends come back untranslated. The buffer is sized from
    // GetLength, and a short read is reported as a test failure.
    static std::vector<std::uint8_t> ReadAll(const std::string& path)
    {
        fw::File f(path, fw::File::modeRead);
        std::vector<std::uint8_t> bytes(f.GetLength());
        EXPECT_EQ(f.Read(bytes.data(), bytes.size()), bytes.size());
        return bytes;
    }

    fs::path dir_;
};

TEST_F(FileTest, TextFileWritesCarriageReturnLineFeed)
{
    const std::string path = Path("a.txt");
    fw::TextFile f(path, fw::File::modeCreate | fw::File::modeWrite);
    f.WriteString("a\nb\n");
    EXPECT_EQ(f.GetPosition(), 6u); // counted in bytes on disk
    // Pending text must reach the disk before ReadAll opens the file a second time.
    f.Close();
    EXPECT_EQ(ReadAll(path), (std::vector<std::uint8_t>{0x61, 0x0D, 0x0A, 0x62, 0x0D, 0x0A}));
}

TEST_F(FileTest, TextFileReadsLinesWithoutTheirEnds)
{
    const std::string path = Path("lines.txt");
    {
        fw::File f(path, fw::File::modeCreate | fw::File::modeWrite);
        // Covers three endings: a CR LF pair, a lone LF, and a CR at the very end with nothing
        // after it.
        const std::string text = "one\r\ntwo\nthree\r";
        f.Write(text.data(), text.size());
    }
    fw::TextFile f(path, fw::File::modeRead);
    std::string line;
    ASSERT_TRUE(f.ReadString(line));
    EXPECT_EQ(line, "one");
    // The position counts the line just handed out plus its CR LF, 3 + 2 bytes, and not whatever
    // was read ahead.
    EXPECT_EQ(f.GetPosition(), 5u);
    ASSERT_TRUE(f.ReadString(line));
    EXPECT_EQ(line, "two");
    ASSERT_TRUE(f.ReadString(line));
    EXPECT_EQ(line, "three\r"); // no line end follows: the CR is text
    EXPECT_FALSE(f.ReadString(line));
}

TEST_F(FileTest, TextFileLengthAndSeekCountPendingText)
{
    const std::string path = Path("len.txt");
    fw::TextFile f(path, fw::File::modeCreate | fw::File::modeReadWrite);
    f.WriteString("line\n");
    // The five characters take six bytes on disk, and they count although nothing has been flushed
    // yet.
    EXPECT_EQ(f.GetLength(), 6u);
    // Moving from writing to reading goes through a seek, and the pending line must be readable
    // afterwards.
    EXPECT_EQ(f.Seek(0, fw::File::begin), 0u);
    std::string line;
    ASSERT_TRUE(f.ReadString(line));
    EXPECT_EQ(line, "line");
    EXPECT_EQ(f.SeekToEnd(), 6u);
    // Adds x, CR and LF to the six bytes already there, which makes nine.
    f.WriteString("x\n");
    f.Close();
    EXPECT_EQ(ReadAll(path).size(), 9u);
}

TEST_F(FileTest, PositionsBeyondFourGigabytesOnASparseFile)
{
    const std::string path = Path("sparse.bin");
    // Too large for 32 bits. The ull suffix makes the shift happen in 64 bits; in a plain int it
    // would overflow.
    constexpr std::uint64_t fiveGiB = 5ull << 30;
    {
        fw::TextFile f(path, fw::File::modeCreate | fw::File::modeWrite);
        // Seeking past the end and writing there leaves a hole, so on file systems with sparse
        // files the test needs little real space.
        EXPECT_EQ(f.Seek(static_cast<std::int64_t>(fiveGiB), fw::File::begin), fiveGiB);
        EXPECT_EQ(f.GetPosition(), fiveGiB);
        f.WriteString("z\n");
        EXPECT_EQ(f.GetPosition(), fiveGiB + 3);
        EXPECT_EQ(f.GetLength(), fiveGiB + 3);
        f.Close();
    }
    fw::File f(path, fw::File::modeReadWrite);
    EXPECT_EQ(f.GetLength(), fiveGiB + 3);
    EXPECT_EQ(f.Seek(-3, fw::File::end), fiveGiB);
    char buf[3] = {};
    EXPECT_EQ(f.Read(buf, 3), 3u);
    EXPECT_EQ(std::string(buf, 3), "z\r\n");
    // Cuts off the CR and LF and keeps only the z.
    f.SetLength(fiveGiB + 1);
    EXPECT_EQ(f.GetLength(), fiveGiB + 1);
}

TEST_F(FileTest, WriteToAFullDeviceRaisesDiskFull)
{
    // On Linux a write to this device fails as if the disk had no space left.
    if (!fs::exists("/dev/full"))
        GTEST_SKIP() << "no /dev/full here";
    fw::File f("/dev/full", fw::File::modeWrite);
    const char data[] = "data";
    try {
        f.Write(data, 4);
        FAIL() << "write to a full device succeeded";
    } catch (const fw::FileException& e) {
        EXPECT_EQ(e.GetCause(), fw::FileException::diskFull);
        EXPECT_EQ(e.GetFileName(), "/dev/full");
        // This text has no leading carriage return, unlike the one from GetMessageText in the
        // tests below.
        EXPECT_EQ(e.GetErrorText(), "Disk full.");
    }
}

TEST_F(FileTest, BufferedTextReportsAFullDeviceOnFlushAndClose)
{
    if (!fs::exists("/dev/full"))
        GTEST_SKIP() << "no /dev/full here";
    {
        fw::TextFile f("/dev/full", fw::File::modeWrite);
        // The row stays in the buffer, so no error is expected here; it surfaces at the flush.
        f.WriteString("row\n");
        // f is destroyed right after this failure, and the test passes only if its destructor
        // doesn't throw.
        EXPECT_THROW(f.Flush(), fw::FileException);
    }
    fw::TextFile f("/dev/full", fw::File::modeWrite);
    f.WriteString("row\n");
    EXPECT_THROW(f.Close(), fw::FileException);
    // A Close that fails still leaves the object closed.
    EXPECT_FALSE(f.IsOpen());
}

TEST_F(FileTest, OpenFailuresCarryCauseAndName)
{
    const std::string missing = Path("missing.wpr");
    fw::File f;
    // Starts with the cause none, so the cause checked below must come from Open.
    fw::FileException error(fw::FileException::none, {});
    EXPECT_FALSE(f.Open(missing, fw::File::modeRead, &error));
    EXPECT_EQ(error.GetCause(), fw::FileException::fileNotFound);
    EXPECT_EQ(error.GetFileName(), missing);
    EXPECT_EQ(error.GetMessageText(), "\rFile not found.");

    // The constructor has no error object to fill, so the same failure is thrown.
    EXPECT_THROW(fw::File(missing, fw::File::modeRead), fw::FileException);
    // Creating a file doesn't create its folders, so a missing parent is reported as not found.
    // The same f can be used again after each failed Open.
    EXPECT_FALSE(f.Open(Path("no/such/dir/x.txt"), fw::File::modeCreate | fw::File::modeWrite, &error));
    EXPECT_EQ(error.GetCause(), fw::FileException::fileNotFound);
    // The directory exists, so the cause is a refused access and not a missing file.
    EXPECT_FALSE(f.Open(dir_.string(), fw::File::modeRead, &error));
    EXPECT_EQ(error.GetCause(), fw::FileException::accessDenied);
}

TEST(FileException, TextsByCause)
{
    // The message depends on the cause alone; the file name x appears in none of the texts. The
    // cause none leaves just the carriage return.
    struct Case {
        fw::FileException::Cause cause;
        const char* message;
    };
    const Case cases[] = {
        {fw::FileException::fileNotFound, "\rFile not found."},
        {fw::FileException::invalidFile, "\rInvalid file."},
        {fw::FileException::endOfFile, "\rEnd of file."},
        {fw::FileException::diskFull, "\rDisk full."},
        {fw::FileException::none, "\r"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(fw::FileException(c.cause, "x").GetMessageText(), c.message) << c.cause;
    EXPECT_EQ(fw::kInvalidFileTypeText, "\rInvalid file type.");
    // Pins the numeric values, so inserting or reordering enumerators ahead of these would fail
    // here.
    EXPECT_EQ(fw::FileException::fileNotFound, 2);
    EXPECT_EQ(fw::FileException::invalidFile, 6);
    EXPECT_EQ(fw::FileException::endOfFile, 14);
}

TEST_F(FileTest, SeekBeforeTheStartIsABadSeek)
{
    const std::string path = Path("s.bin");
    fw::File f(path, fw::File::modeCreate | fw::File::modeReadWrite);
    try {
        // A target before byte 0 raises an exception; the caller gets no position back.
        f.Seek(-1, fw::File::begin);
        FAIL();
    } catch (const fw::FileException& e) {
        EXPECT_EQ(e.GetCause(), fw::FileException::badSeek);
    }
}

TEST_F(FileTest, BinaryReadStopsAtTheEnd)
{
    const std::string path = Path("b.bin");
    fw::File w(path, fw::File::modeCreate | fw::File::modeWrite);
    w.Write("abc", 3);
    w.Flush();
    w.Close();
    fw::File r(path, fw::File::modeRead);
    char buf[8];
    // A short read is no error: the count says how many of the eight bytes were filled, and 0
    // means the end.
    EXPECT_EQ(r.Read(buf, sizeof buf), 3u);
    EXPECT_EQ(r.Read(buf, sizeof buf), 0u);
    // An open file reports only the last part of its path, while the exceptions in this suite
    // carry the path as it was passed.
    EXPECT_EQ(r.GetFileName(), "b.bin");
    EXPECT_THROW(r.Write("x", 1), fw::FileException);
}

TEST_F(FileTest, AtomicSaveReplacesWholeOrNotAtAll)
{
    const std::string path = Path("w.qwf");
    const std::string first = "first content";
    fw::SaveFileAtomically(path, first.data(), first.size());
    const auto bytes = ReadAll(path);
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), first);

    // The old file's permissions stay with the new content.
    fs::permissions(path, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    // Shorter than the first content, 6 bytes against 13, so a save that overwrote in place
    // without truncating would leave a visible tail.
    const std::string second = "second";
    fw::SaveFileAtomically(path, second.data(), second.size());
    const auto again = ReadAll(path);
    EXPECT_EQ(std::string(again.begin(), again.end()), second);
    // The mask drops bits such as set-user-id and compares only the read, write and execute bits.
    EXPECT_EQ(fs::status(path).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);

    // A folder that does not exist: the cause and the name, and no file.
    const std::string missing = Path("none/w.qwf");
    try {
        fw::SaveFileAtomically(missing, second.data(), second.size());
        ADD_FAILURE();
    } catch (const fw::FileException& e) {
        EXPECT_EQ(e.GetCause(), fw::FileException::fileNotFound);
        EXPECT_EQ(e.GetFileName(), missing);
    }
    // Lists the directory after both the good and the failed saves. A temporary file left behind
    // by either would show up beside w.qwf.
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir_))
        names.push_back(entry.path().filename().string());
    EXPECT_EQ(names, std::vector<std::string>{"w.qwf"});
}

} // namespace
