// The test data writer checked against an independent reading of the
// framing, so the files every other test builds on are right.
#include "testdata/testdata.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

using Buffer = std::vector<std::uint8_t>;

// Reads the low byte first. The at() calls throw on a buffer that is too short, so a wrong size
// ends the test instead of reading past the end.
unsigned Word(const Buffer& b, std::size_t offset)
{
    return static_cast<unsigned>(b.at(offset) | (b.at(offset + 1) << 8));
}

// 0xB58C plus the words before `checksumOffset`'s declared word, by hand.
unsigned ExpectedChecksum(const Buffer& b, std::size_t words)
{
    unsigned sum = 0xB58C;
    for (std::size_t i = 0; i < words; ++i)
        sum += Word(b, 2 * i);
    // Only the low 16 bits are kept, as the sum has to fit the checksum word.
    return sum & 0xFFFF;
}

TEST(RecordBuilder, FramesARecordWithClockAndChecksum)
{
    // The size word counts 16-bit words, 83 for these 166 bytes. The checksum takes the last one,
    // at offset 164, and covers the 82 words before it.
    const Buffer rec = testdata::RecordBuilder::Sized(0x20, 3, 5)
                           .Time(testdata::MakeTime(2021, 3, 5, 14, 7, 9))
                           .U16(30, 0x1234)
                           .I16(32, -2)
                           .Build();
    ASSERT_EQ(rec.size(), 166u);
    EXPECT_EQ(rec[0], 0xA5);
    EXPECT_EQ(rec[1], 0x20);
    EXPECT_EQ(Word(rec, 2), 83u);
    // The clock is six BCD bytes in the order minute, second, day, hour, year, month, so 14:07:09
    // on 2021-03-05 reads 07 09 05 14 21 03. The year keeps only its last two digits.
    EXPECT_EQ(Buffer(rec.begin() + 4, rec.begin() + 10), (Buffer{0x07, 0x09, 0x05, 0x14, 0x21, 0x03}));
    EXPECT_EQ(Word(rec, 30), 0x1234u);
    EXPECT_EQ(Word(rec, 32), 0xFFFEu);
    EXPECT_EQ(Word(rec, 164), ExpectedChecksum(rec, 82));
    EXPECT_TRUE(QmRecord::IsValid(rec));
    EXPECT_EQ(QmRecord::GetSize(rec), 166);
}

TEST(RecordBuilder, MillisecondWordOnlyForItsKinds)
{
    // The same 750 ms go into both records. Id 0x2A stores them at offset 10, while 0x21 leaves
    // that word at 0.
    const auto t = testdata::MakeTime(2020, 2, 29, 23, 59, 58, 750);
    const Buffer hr = testdata::RecordBuilder::Sized(0x2A, 3, 2).Time(t).Build();
    EXPECT_EQ(Word(hr, 10), 750u);
    EXPECT_TRUE(QmRecord::IsValid(hr));
    const Buffer plain = testdata::RecordBuilder::Sized(0x21, 3, 2).Time(t).Build();
    EXPECT_EQ(Word(plain, 10), 0u);
    // The clock bytes hold no milliseconds, so they are handed over separately to get the full
    // time back.
    EXPECT_EQ(BcdClockToSystemTime(BcdClockView(hr.data() + 4, 6), 750), t);
}

TEST(RecordBuilder, IdsWithoutASizeWord)
{
    // 0x10 and 0x36: bytes 2-3 are payload and stay as set.
    for (std::uint8_t id : {std::uint8_t{0x10}, std::uint8_t{0x36}}) {
        const Buffer rec = testdata::RecordBuilder(id, 24).U8(2, 0x55).U8(3, 0x07).Build();
        ASSERT_EQ(rec.size(), 24u);
        EXPECT_EQ(rec[2], 0x55);
        EXPECT_EQ(rec[3], 0x07);
        EXPECT_EQ(Word(rec, 22), ExpectedChecksum(rec, 11));
        EXPECT_TRUE(QmRecord::IsValid(rec));
    }
    // 0x51 by its cells and beams: the layout byte.
    const Buffer q = testdata::RecordBuilder::Sized(0x51, 3, 3).Build();
    ASSERT_EQ(q.size(), 42u);
    // Both layout values fit (cells - 1) * 4 + (beams - 1): 3 and 3 give 2 * 4 + 2 = 0x0A, and 8
    // and 4 give 7 * 4 + 3 = 0x1F. Nine cells would need a fourth bit for the cells and are
    // refused.
    EXPECT_EQ(q[2], 0x0A);
    EXPECT_TRUE(QmRecord::IsValid(q));
    EXPECT_EQ(testdata::RecordBuilder::LayoutByte(8, 4), 0x1F);
    EXPECT_THROW(testdata::RecordBuilder::LayoutByte(9, 1), std::invalid_argument);
}

TEST(RecordBuilder, Id35ChecksumAfterTheDeclaredSize)
{
    // The declared size is 206 bytes, or 103 words, but the buffer is two bytes longer because the
    // checksum follows at 206. The sum still covers only 102 words, so the value at 204 is neither
    // the checksum nor part of it.
    const Buffer rec = testdata::RecordBuilder(0x35, 206).U16(204, 0xBEEF).Build();
    ASSERT_EQ(rec.size(), 208u);
    EXPECT_EQ(Word(rec, 2), 103u);
    EXPECT_EQ(Word(rec, 204), 0xBEEFu);
    EXPECT_EQ(Word(rec, 206), ExpectedChecksum(rec, 102));
    EXPECT_TRUE(QmRecord::IsValid(rec));
}

TEST(RecordBuilder, TextFieldsAndRangeErrors)
{
    testdata::RecordBuilder b(0x05, 48);
    // The first text is one character shorter than its field, the second fills its field exactly
    // and leaves no room for a terminator. It ends at 46, right where the checksum of this 48-byte
    // record begins.
    b.Text(4, "WPR1234", 8).Text(42, "3.41", 4);
    const Buffer rec = b.Build();
    EXPECT_EQ(FieldToText(fw::Bytes(rec.data() + 4, 8)), "WPR1234");
    EXPECT_EQ(Buffer(rec.begin() + 42, rec.begin() + 46), (Buffer{'3', '.', '4', '1'}));
    EXPECT_TRUE(QmRecord::IsValid(rec));

    // Four bytes from 46 would end at 50, and the text below at 52, both past the 48 bytes of the
    // record.
    EXPECT_THROW(b.U32(46, 1), fw::RangeError);
    EXPECT_THROW(b.Text(44, "ABCDEFGH", 8), fw::RangeError);
    // An odd size cannot be counted in words, and 4 bytes are too few for a record. Sized, in
    // turn, refuses an id it has no size rule for.
    EXPECT_THROW(testdata::RecordBuilder(0x01, 41), std::invalid_argument);
    EXPECT_THROW(testdata::RecordBuilder(0x01, 4), std::invalid_argument);
    EXPECT_THROW(testdata::RecordBuilder::Sized(0x0F, 3, 1), std::invalid_argument);
}

TEST(RecordBuilder, SingleRecordDamage)
{
    const Buffer bad = testdata::RecordBuilder(0x01, 42).BadChecksum().Build();
    // The damage is exactly one more than the right sum, masked so that 0xFFFF wraps to 0.
    EXPECT_EQ(Word(bad, 40), (ExpectedChecksum(bad, 20) + 1) & 0xFFFF);
    EXPECT_FALSE(QmRecord::IsValid(bad));

    // A size word of 3 (6 bytes) is below the smallest record.
    const Buffer tiny = testdata::RecordBuilder(0x01, 42).SizeWord(3).Build();
    EXPECT_EQ(Word(tiny, 2), 3u);
    EXPECT_FALSE(QmRecord::IsValid(tiny));
}

// Gives each test a fresh writer with three records at offsets 0, 42 and 69. The plain bytes fill
// 66 to 68; they move the last record but do not count as one.
class FileWriterTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Records of 42, 24 and 166 bytes with a run of plain bytes between.
        writer.Add(testdata::RecordBuilder(0x01, 42).Time(testdata::MakeTime(2021, 1, 1, 0, 0, 0)));
        writer.Add(testdata::RecordBuilder(0x10, 24));
        const std::uint8_t padding[3] = {1, 2, 3};
        writer.AddBytes(padding);
        writer.Add(testdata::RecordBuilder::Sized(0x20, 3, 5).Time(testdata::MakeTime(2021, 1, 1, 0, 0, 1)));
    }

    // Offsets at which a valid record starts, scanning byte by byte.
    static std::vector<std::size_t> ValidRecordOffsets(const Buffer& image)
    {
        std::vector<std::size_t> offsets;
        // The whole rest of the image is passed, so the record's own size has to tell where it
        // ends. A record cut short at the end of the image therefore fails the check.
        for (std::size_t i = 0; i < image.size(); ++i)
            if (image[i] == 0xA5 && QmRecord::IsValid(fw::Bytes(image.data() + i, image.size() - i)))
                offsets.push_back(i);
        return offsets;
    }

    testdata::FileWriter writer;
};

TEST_F(FileWriterTest, CleanImage)
{
    const Buffer image = writer.Image();
    EXPECT_EQ(writer.RecordCount(), 3u);
    EXPECT_EQ(image.size(), 42u + 24u + 3u + 166u);
    EXPECT_EQ(writer.RecordOffset(0), 0u);
    EXPECT_EQ(writer.RecordOffset(1), 42u);
    EXPECT_EQ(writer.RecordOffset(2), 69u);
    EXPECT_EQ(ValidRecordOffsets(image), (std::vector<std::size_t>{0, 42, 69}));
    EXPECT_THROW(writer.RecordOffset(3), std::out_of_range);
}

TEST_F(FileWriterTest, DamageOnRequest)
{
    testdata::Damage damage;
    // Indexes count from 0, so this hits the 24-byte record. The keys of strayBefore are record
    // indexes too, and 3, one past the last record, puts its bytes at the end of the image.
    damage.badChecksum = {1};
    damage.strayBefore[0] = {0xA5, 0x0F};
    damage.strayBefore[2] = {0xA5};
    damage.strayBefore[3] = {0xEE, 0xEE};
    const Buffer image = writer.Image(damage);
    EXPECT_EQ(image.size(), 42u + 24u + 3u + 166u + 5u);
    // Stray bytes shift every record after them: two before the first move it to 2 and the second
    // to 44, and the one before the third makes that 69 + 3 = 72.
    EXPECT_EQ(writer.RecordOffset(0, damage), 2u);
    EXPECT_EQ(writer.RecordOffset(1, damage), 44u);
    EXPECT_EQ(writer.RecordOffset(2, damage), 72u);
    EXPECT_EQ(Buffer(image.begin(), image.begin() + 2), (Buffer{0xA5, 0x0F}));
    EXPECT_EQ(Buffer(image.end() - 2, image.end()), (Buffer{0xEE, 0xEE}));
    // The record at 44 is missing because of its checksum, and the stray 0xA5 bytes must not be
    // taken for record starts.
    EXPECT_EQ(ValidRecordOffsets(image), (std::vector<std::size_t>{2, 72}));

    // The clean image is untouched by an earlier damaged one.
    EXPECT_EQ(ValidRecordOffsets(writer.Image()), (std::vector<std::size_t>{0, 42, 69}));

    testdata::Damage cut;
    // One lost byte is enough to spoil the last record, while the two before it stay readable.
    cut.cutTail = 1;
    const Buffer shorter = writer.Image(cut);
    EXPECT_EQ(shorter.size(), writer.Image().size() - 1);
    EXPECT_EQ(ValidRecordOffsets(shorter), (std::vector<std::size_t>{0, 42}));
    // Cutting more than there is leaves an empty image and is no error.
    cut.cutTail = 10000;
    EXPECT_TRUE(writer.Image(cut).empty());
}

TEST_F(FileWriterTest, WritesAndReadsBackFiles)
{
    // Declared outside the block so that the path can still be tested after TempDir has removed
    // the directory in its destructor.
    std::filesystem::path kept;
    {
        testdata::TempDir dir;
        kept = dir.Path();
        ASSERT_TRUE(std::filesystem::is_directory(kept));
        testdata::Damage damage;
        damage.cutTail = 7;
        writer.Write(dir / "clean.wpr");
        writer.Write(dir / "cut.wpr", damage);
        EXPECT_EQ(testdata::ReadFile(dir / "clean.wpr"), writer.Image());
        EXPECT_EQ(testdata::ReadFile(dir / "cut.wpr"), writer.Image(damage));
        EXPECT_THROW(testdata::ReadFile(dir / "missing.wpr"), std::runtime_error);
        // Missing parent directories are not created; the write fails instead.
        EXPECT_THROW(writer.Write(dir / "no" / "such" / "dir.wpr"), std::runtime_error);
    }
    EXPECT_FALSE(std::filesystem::exists(kept));
}

} // namespace
