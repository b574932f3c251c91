/*
 * Pins down how binary records that begin with 0xA5, an id byte and a size word are checksummed,
 * sized, classified and dated, along with the text fields that go with them. Record tests build
 * their input with MakeRecord, which takes its checksum from the plain loop in PlainChecksum, so
 * the expected value doesn't come from the function under test. The checksum covers the header as
 * well, so a test that alters a covered byte and still wants a valid record has to store a new
 * checksum afterwards. The conversions are checked against tables of literal results, with EXPECT,
 * so one wrong row doesn't hide the others. The tests share no mutable state and can run in any
 * order.
 */
#include "format/qmrecord.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <random>
#include <set>
#include <string>
#include <vector>

namespace {

using Buffer = std::vector<std::uint8_t>;

// Reference checksum, word by word, independent of the vectorised one.
std::uint16_t PlainChecksum(const std::uint8_t* p, std::size_t words)
{
    // The sum may overflow 32 bits without harm: unsigned arithmetic wraps at 2^32, a multiple of
    // 2^16, so the low 16 bits kept at the end are still exact.
    unsigned sum = 0xB58C;
    // Words are put together from single bytes, low byte first, so the result depends neither on
    // the host's byte order nor on the alignment of p.
    for (std::size_t i = 0; i < words; ++i)
        sum += static_cast<unsigned>(p[2 * i] | (p[2 * i + 1] << 8));
    return static_cast<std::uint16_t>(sum & 0xFFFF);
}

// Stores the low 16 bits of value, low byte first, and drops the rest. The vector must already
// reach offset + 1, because at() throws instead of growing it.
void PutWord(Buffer& b, std::size_t offset, unsigned value)
{
    b.at(offset) = static_cast<std::uint8_t>(value & 0xFF);
    b.at(offset + 1) = static_cast<std::uint8_t>((value >> 8) & 0xFF);
}

// A record of `size` bytes with payload bytes i * 7 + 3, a size word and
// the checksum at `checksumOffset`; `extra` bytes of room after it.
Buffer MakeRecord(std::uint8_t id, std::size_t size, std::size_t checksumOffset, std::size_t extra = 0)
{
    // The checksum may lie past the declared size: with size 206 and checksumOffset 206 the buffer
    // becomes 208 bytes long.
    Buffer b(std::max(size, checksumOffset + 2) + extra);
    for (std::size_t i = 0; i < b.size(); ++i)
        b[i] = static_cast<std::uint8_t>(i * 7 + 3);
    // The header overwrites the first four pattern bytes and has to be in place before
    // PlainChecksum runs, since it is part of the sum.
    b[0] = 0xA5;
    b[1] = id;
    PutWord(b, 2, static_cast<unsigned>(size / 2));
    // The sum leaves out the last declared word, wherever the checksum itself goes. For 42 bytes
    // that is 21 words, of which 20 are summed.
    const std::size_t words = size / 2;
    PutWord(b, checksumOffset, PlainChecksum(b.data(), words - 1));
    return b;
}

// Both ends of a range are included, so a single id is written as a pair of equal numbers, such as
// {0x39, 0x39}.
std::set<int> Ids(std::initializer_list<std::pair<int, int>> ranges)
{
    std::set<int> ids;
    for (auto [first, last] : ranges)
        for (int id = first; id <= last; ++id)
            ids.insert(id);
    return ids;
}

// ---------------------------------------------------------------------------

TEST(ComputeChecksum, EmptyOrNegativeCountGivesTheSeed)
{
    const std::uint8_t bytes[4] = {1, 2, 3, 4};
    EXPECT_EQ(ComputeChecksum(bytes, 0), 0xB58C);
    EXPECT_EQ(ComputeChecksum(bytes, -5), 0xB58C);
    // The cast gives the null pointer a byte type, as ComputeChecksum is also called with 16-bit
    // words. A null pointer yields the seed even with a positive count.
    EXPECT_EQ(ComputeChecksum(static_cast<const std::uint8_t*>(nullptr), 3), 0xB58C);
}

// Running through each length from 0 to 300 words reaches whatever remainder a block-wise loop
// leaves over, and offset 1 makes the words start at an odd distance from the buffer's start.
TEST(ComputeChecksum, EqualsThePlainSumAtEveryLengthAndAlignment)
{
    // The fixed seed gives the same bytes on each run, so a failure can be repeated.
    std::mt19937 rng(12345);
    // The one byte beyond 300 words lets the full length be read from offset 1 as well.
    Buffer buf(2 * 300 + 1);
    for (auto& b : buf)
        b = static_cast<std::uint8_t>(rng());
    for (std::size_t align = 0; align < 2; ++align)
        for (int n = 0; n <= 300; ++n)
            ASSERT_EQ(ComputeChecksum(buf.data() + align, n), PlainChecksum(buf.data() + align, static_cast<std::size_t>(n)))
                << "words " << n << " offset " << align;
}

TEST(ComputeChecksum, WrapsAtSixteenBits)
{
    // 70000 words of 0xFFFF: every lane wraps many times.
    Buffer buf(2 * 70000, 0xFF);
    // Each word 0xFFFF counts as -1 modulo 65536, so the result is 0xB58C - 70000, which wraps to
    // 0xA41C. The 32-bit sum in PlainChecksum overflows here too.
    EXPECT_EQ(ComputeChecksum(buf.data(), 70000), PlainChecksum(buf.data(), 70000));
    // The same data as 16-bit words must give the same sum. 0xFFFF reads alike in either byte
    // order, so the byte buffer can serve as the reference.
    std::vector<std::uint16_t> words(70000, 0xFFFF);
    EXPECT_EQ(ComputeChecksum(words.data(), 70000), PlainChecksum(buf.data(), 70000));
}

// ---------------------------------------------------------------------------

TEST(QmRecordIsValid, TwentyOneWordRecordWithItsChecksum)
{
    // A5 01 15 00, 36 payload bytes, checksum of the first 20 words.
    Buffer rec = MakeRecord(0x01, 42, 40);
    ASSERT_EQ(rec[2], 0x15);
    ASSERT_EQ(rec[3], 0x00);
    EXPECT_TRUE(QmRecord::IsValid(rec));
    EXPECT_TRUE(QmRecord::IsValid(rec.data(), rec.size()));

    const std::uint16_t good = PlainChecksum(rec.data(), 20);
    // The deltas upset the low byte, the high byte and the top bit in turn; 0xFFFF amounts to one
    // less than the right checksum. A comparison of only part of the word would let one of them
    // through.
    for (unsigned delta : {1u, 0x100u, 0x8000u, 0xFFFFu}) {
        Buffer bad = rec;
        PutWord(bad, 40, (good + delta) & 0xFFFF);
        EXPECT_FALSE(QmRecord::IsValid(bad)) << delta;
    }
}

// The lengths stop inside the header (0, 1, 3), right after it (4), before the checksum (40) and
// halfway through it (41). The buffer behind the view stays whole, so only the length passed in
// can cause the refusal.
TEST(QmRecordIsValid, RecordMustFitTheBytesGiven)
{
    Buffer rec = MakeRecord(0x01, 42, 40);
    for (std::size_t avail : {0u, 1u, 3u, 4u, 40u, 41u})
        EXPECT_FALSE(QmRecord::IsValid(fw::Bytes(rec.data(), avail))) << avail;
    EXPECT_TRUE(QmRecord::IsValid(fw::Bytes(rec.data(), 42)));
    EXPECT_FALSE(QmRecord::IsValid(nullptr, 42));
}

TEST(QmRecordIsValid, Id35ChecksumFollowsTheDeclaredSize)
{
    // Size word 103 (206 bytes): the checksum sits at 206 and covers words
    // 0-101; the word at 204 is in neither.
    Buffer rec = MakeRecord(0x35, 206, 206);
    ASSERT_EQ(rec.size(), 208u);
    EXPECT_TRUE(QmRecord::IsValid(rec));

    Buffer other = rec;
    // The word at 204 changes but the checksum is not renewed, which shows that the word is
    // outside the sum.
    PutWord(other, 204, 0x1234);
    EXPECT_TRUE(QmRecord::IsValid(other));

    // All 206 declared bytes are there, but the checksum behind them is cut off, so the declared
    // size alone is not enough for this id.
    Buffer cut(rec.begin(), rec.begin() + 206);
    EXPECT_FALSE(QmRecord::IsValid(cut));

    // Other ids keep the checksum in the last declared word; for 0x35 a 206-byte buffer laid out
    // that way is refused.
    Buffer atLastWord = MakeRecord(0x35, 206, 204);
    EXPECT_FALSE(QmRecord::IsValid(atLastWord));
}

// Ids 0x10 and 0x36 are 24 bytes whatever bytes 2 and 3 hold, and 0x51 takes its size from byte 2
// alone. The other ids use twice the size word, so 0xFFFF gives 131070. The 0x51 rows fit beams -
// 1 in the low two bits and cells - 1 in the bits above: 0x1F gives 4 beams and 8 cells, and 8 x 4
// x 4 + 6 = 134.
TEST(QmRecordGetSize, ExceptionsToTheSizeWord)
{
    struct Case {
        std::uint8_t id;
        std::uint8_t b2;
        std::uint8_t b3;
        int size;
    };
    const Case cases[] = {
        {0x10, 0x00, 0x00, 24}, {0x10, 0xFF, 0xFF, 24}, {0x36, 0x15, 0x00, 24}, {0x36, 0x00, 0x80, 24},
        {0x51, 0x0A, 0x00, 42},  // 3 cells x 3 beams x 4 + 6
        {0x51, 0x00, 0x77, 10},  // 1 x 1
        {0x51, 0x1F, 0x00, 134}, // 8 cells x 4 beams
        {0x01, 0x15, 0x00, 42},  {0x20, 0xFF, 0xFF, 131070}, {0x0F, 0x04, 0x00, 8},
    };
    for (const Case& c : cases) {
        const std::uint8_t header[4] = {0xA5, c.id, c.b2, c.b3};
        EXPECT_EQ(QmRecord::GetSize(header), c.size) << std::hex << int(c.id) << " " << int(c.b2);
    }
    // Id 0x10 has a fixed size, yet a header of fewer than four bytes still gives 0.
    const std::uint8_t shortHeader[3] = {0xA5, 0x10, 0};
    EXPECT_EQ(QmRecord::GetSize(shortHeader), 0);
}

TEST(QmRecordIsValid, SizeBounds)
{
    for (unsigned word : {0u, 1u, 2u, 3u}) {
        Buffer rec(16, 0);
        rec[0] = 0xA5;
        rec[1] = 0x01;
        // The loop below works upwards, so each word from offset 4 on becomes the checksum of
        // everything before it and stays correct. A size word of 3 therefore finds a matching
        // checksum at offset 4, and only the size rule can refuse it.
        PutWord(rec, 2, word);
        // Whatever sits where a checksum would be, the size is refused.
        for (std::size_t off = 4; off + 1 < rec.size(); off += 2)
            PutWord(rec, off, PlainChecksum(rec.data(), off / 2));
        EXPECT_FALSE(QmRecord::IsValid(rec)) << word;
    }
    // Size word 4 (8 bytes) is the smallest accepted.
    EXPECT_TRUE(QmRecord::IsValid(MakeRecord(0x01, 8, 6)));
    // 0xFFFF words (131070 bytes) passes the bound and is judged by its checksum.
    Buffer big = MakeRecord(0x20, 131070, 131068);
    EXPECT_TRUE(QmRecord::IsValid(big));
    // Flipping the lowest bit changes the sum by one, which is enough to show that the largest
    // record is really summed and not just waved through.
    big[100] ^= 1;
    EXPECT_FALSE(QmRecord::IsValid(big));
}

TEST(QmRecordIsValid, FixedAndLayoutSizedIds)
{
    Buffer r10 = MakeRecord(0x10, 24, 22);
    // Read as a size word, 0x77 would mean 238 bytes, far more than the 24 present, so the record
    // passes only if these bytes are ignored.
    r10[2] = 0x77;  // payload, not a size
    r10[3] = 0x00;
    // The bytes just changed are among the 11 summed words, so the checksum from MakeRecord no
    // longer fits and must be replaced.
    PutWord(r10, 22, PlainChecksum(r10.data(), 11));
    EXPECT_TRUE(QmRecord::IsValid(r10));

    Buffer r51 = MakeRecord(0x51, 42, 40);
    // 0x0A stands for the 42-byte layout, in place of the 0x15 that MakeRecord wrote as a word
    // count. This again calls for a new checksum.
    r51[2] = 0x0A;
    PutWord(r51, 40, PlainChecksum(r51.data(), 20));
    EXPECT_TRUE(QmRecord::IsValid(r51));
}

TEST(QmRecordIsValid, UnknownIdsAreInvalidAndUnsizedKnownIdsUseTheirSizeWord)
{
    // These records have a fitting size word and checksum, so the id is the only ground for
    // refusing them.
    for (std::uint8_t id : std::initializer_list<std::uint8_t>{0x0A, 0x13, 0x27, 0x64, 0x69, 0xB0, 0xFF})
        EXPECT_FALSE(QmRecord::IsValid(MakeRecord(id, 20, 18))) << int(id);
    // A size of 0 from GetRecordSize doesn't make an id unknown: IsValid then goes by the size
    // word, here 10 words for 20 bytes.
    for (std::uint8_t id : std::initializer_list<std::uint8_t>{0x0F, 0xAE}) {
        EXPECT_EQ(GetRecordSize(id, 3, 1), 0);
        EXPECT_TRUE(QmRecord::IsValid(MakeRecord(id, 20, 18))) << int(id);
    }
}

// ---------------------------------------------------------------------------

TEST(StructureIdClasses, ExactListsOverEveryIdByte)
{
    // The classes overlap but nest: the data ids, the stamped ids and the result ids all lie
    // within the known ones, and the ids with a millisecond word lie within the stamped ones. Id
    // 0x6A is the only one that is both data and result.
    const std::set<int> known = Ids({{0x00, 0x09}, {0x0F, 0x12}, {0x20, 0x26}, {0x28, 0x2B}, {0x30, 0x31}, {0x35, 0x36},
                                     {0x39, 0x39}, {0x40, 0x42}, {0x50, 0x51}, {0x60, 0x63}, {0x65, 0x68}, {0x6A, 0x6A},
                                     {0x70, 0x71}, {0x80, 0x81}, {0xAE, 0xAE}, {0xFD, 0xFD}});
    const std::set<int> data = Ids({{0x01, 0x03}, {0x07, 0x09}, {0x10, 0x12}, {0x20, 0x26}, {0x28, 0x2B}, {0x30, 0x31},
                                    {0x36, 0x36}, {0x39, 0x39}, {0x40, 0x42}, {0x50, 0x51}, {0x6A, 0x6A}, {0x70, 0x71},
                                    {0x80, 0x81}});
    const std::set<int> stamped = Ids({{0x01, 0x01}, {0x11, 0x12}, {0x20, 0x26}, {0x28, 0x2B}, {0x31, 0x31}, {0x40, 0x41},
                                       {0x50, 0x50}, {0x6A, 0x6A}, {0x70, 0x70}, {0x80, 0x81}});
    const std::set<int> cells = Ids({{0x20, 0x26}, {0x28, 0x2B}, {0x40, 0x42}, {0x6A, 0x6A}});
    const std::set<int> results = Ids({{0x35, 0x35}, {0x60, 0x63}, {0x65, 0x68}, {0x6A, 0x6A}});
    const std::set<int> millis = {0x2A, 0x2B, 0x6A};

    // The range runs past both ends of a byte because the functions take an int. Cut to a byte,
    // 256 would pass for the known id 0x00 and 257 for 0x01.
    for (int id = -2; id <= 257; ++id) {
        EXPECT_EQ(IsKnownStructureId(id), known.count(id) == 1) << id;
        EXPECT_EQ(QmRecord::IsDataRecordId(id), data.count(id) == 1) << id;
        EXPECT_EQ(QmRecord::HasTimeStamp(id), stamped.count(id) == 1) << id;
        EXPECT_EQ(QmRecord::HasCellsInSize(id), cells.count(id) == 1) << id;
        EXPECT_EQ(IsResultRecordId(id), results.count(id) == 1) << id;
        EXPECT_EQ(HasMillisecondWord(id), millis.count(id) == 1) << id;
        EXPECT_EQ(QmRecord::IsId2B(id), id == 0x2B) << id;
    }
}

// ---------------------------------------------------------------------------

TEST(GetRecordSize, EveryRowOfTheTable)
{
    // Here b is the number of beams and c the number of cells. For 0x20 the size is 120 + 3 x b x
    // c, so 3 and 5 give 165, rounded up to 166. Some ids bring their own beam count and ignore b:
    // 0x22 gives 32 + 3 x 2 x 5 = 62 although b is 3. Known ids without a computed size, unknown
    // ids and ids outside a byte give 0.
    struct Case {
        int id;
        unsigned b;
        unsigned c;
        int size;
    };
    // b = 3, c = 5 (n = 15) unless the row says otherwise; odd bases round up.
    const Case cases[] = {
        {0x00, 3, 5, 512},   {0x01, 3, 1, 42},    {0x80, 4, 1, 44},    {0x02, 3, 5, 32},    {0x03, 3, 5, 6148},
        {0x04, 3, 5, 224},   {0x05, 3, 5, 48},    {0x61, 0, 5, 48},    {0xFD, 3, 5, 48},    {0x06, 3, 5, 36},
        {0x07, 3, 5, 26},    {0x07, 3, 3, 20},    {0x08, 3, 5, 16},    {0x09, 3, 5, 20},    {0x10, 3, 1, 24},
        {0x10, 4, 1, 28},    {0x11, 3, 5, 28},    {0x12, 3, 5, 42},    {0x50, 3, 5, 42},    {0x20, 3, 5, 166},
        {0x20, 3, 1, 130},   {0x24, 3, 4, 156},   {0x21, 3, 5, 78},    {0x28, 3, 20, 212},  {0x22, 3, 5, 62},
        {0x23, 3, 5, 48},    {0x25, 3, 5, 150},   {0x26, 3, 5, 136},   {0x29, 3, 5, 136},   {0x2A, 3, 5, 116},
        {0x2B, 4, 5, 136},   {0x30, 3, 5, 24},    {0x36, 3, 5, 24},    {0x31, 3, 5, 60},    {0x35, 3, 5, 206},
        {0x39, 3, 5, 100},   {0x40, 3, 5, 76},    {0x41, 3, 5, 50},    {0x42, 2, 128, 162}, {0x42, 2, 3, 38},
        {0x51, 3, 3, 42},    {0x60, 3, 5, 80},    {0x62, 0, 3, 50},    {0x63, 0, 3, 56},    {0x65, 0, 3, 38},
        {0x66, 0, 3, 56},    {0x67, 0, 3, 44},    {0x68, 0, 3, 98},    {0x6A, 3, 5, 162},   {0x70, 3, 5, 78},
        {0x71, 3, 5, 86},    {0x81, 3, 5, 52},    {0x81, 1, 5, 46},    {0x0F, 3, 5, 0},     {0xAE, 3, 5, 0},
        {0xB0, 3, 5, 0},     {0x13, 3, 5, 0},     {0xFF, 3, 5, 0},     {-1, 3, 5, 0},       {256, 3, 5, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(GetRecordSize(c.id, c.b, c.c), c.size) << std::hex << c.id << std::dec << " b=" << c.b << " c=" << c.c;
}

// INT_MAX is odd, so the largest even result is INT_MAX - 1. For 0x20 the product 65535 x 65535
// alone is beyond an int and would wrap if it were computed in 32 bits. In the last case b is 0,
// so the product vanishes and only the fixed 10 bytes remain.
TEST(GetRecordSize, HugeCountsSaturateAtAnEvenInt)
{
    EXPECT_EQ(GetRecordSize(0x2A, 0xFFFFFFFFu, 0xFFFFFFFFu), INT_MAX - 1);
    EXPECT_EQ(GetRecordSize(0x20, 65535, 65535), INT_MAX - 1);
    EXPECT_EQ(GetRecordSize(0x01, 0xFFFFFFFFu, 0), INT_MAX - 1);
    EXPECT_EQ(GetRecordSize(0x07, 0, 0xFFFFFFFFu), 10);
}

// The inverse of GetRecordSize for beams. For 0x01 it is (size - 32) / 3, so 41 and the padded 42
// both give 3, and a size of 20 gives 0 rather than -4. Ids with a fixed beam count return it
// whatever the size, while 0x20 gives 0 because its size depends on cells too. INT_MIN checks that
// taking off the fixed part doesn't overflow.
TEST(GetBeamsFromRecordSize, TableAndNoNegativeCounts)
{
    struct Case {
        int id;
        int size;
        int beams;
    };
    const Case cases[] = {
        {0x01, 41, 3},  {0x01, 42, 3}, {0x80, 44, 4}, {0x10, 24, 3}, {0x10, 28, 4}, {0x70, 77, 3}, {0x81, 51, 3},
        {0x08, 0, 1},   {0x23, 999, 1}, {0x26, 5, 1},  {0x09, 0, 2}, {0x22, 1, 2},  {0x25, 1, 2}, {0x40, 1, 2},
        {0x21, 0, 3},   {0x24, 0, 3},  {0x28, 0, 3},  {0x29, 0, 3}, {0x2A, 0, 3},  {0x2B, 0, 3}, {0x20, 166, 0},
        {0x00, 512, 0}, {0x01, 30, 0}, {0x01, 20, 0}, {0x01, 0, 0}, {0x10, -100, 0}, {0x81, 2, 0}, {300, 42, 0},
        {0x01, INT_MIN, 0}, {0x01, INT_MAX, (INT_MAX - 32) / 3},
    };
    for (const Case& c : cases)
        EXPECT_EQ(GetBeamsFromRecordSize(c.id, c.size), c.beams) << std::hex << c.id << std::dec << " size " << c.size;
}

// Takes the fixed part off the size and divides by the bytes per cell over all beams: 0x20 with
// 166 bytes and 3 beams gives 46 / 9 = 5, the padding byte being lost in the division. Id 0x42
// needs no beam count, so 0 beams still gives 128 cells, and ids outside the cell layouts give 1.
// With INT_MAX beams the divisor itself is too large for an int.
TEST(GetCellsFromRecordSize, TableZeroBeamsAndNoNegativeCounts)
{
    struct Case {
        int id;
        int size;
        int beams;
        int cells;
    };
    const Case cases[] = {
        {0x20, 166, 3, 5},  {0x24, 130, 3, 1},  {0x25, 150, 2, 5}, {0x26, 136, 1, 5},  {0x21, 78, 3, 5},
        {0x22, 62, 2, 5},   {0x23, 48, 1, 5},   {0x28, 212, 3, 20}, {0x29, 136, 3, 5}, {0x2A, 116, 3, 5},
        {0x2B, 136, 4, 5},  {0x40, 76, 3, 5},   {0x41, 50, 3, 5},  {0x42, 162, 2, 128}, {0x42, 162, 0, 128},
        {0x01, 42, 3, 1},   {0x6A, 162, 3, 1},  {0x00, 512, 0, 1},
        // A beam count of 0 or less gives 0 without dividing.
        {0x20, 166, 0, 0},  {0x29, 136, 0, 0},  {0x2A, 116, -1, 0}, {0x41, 50, 0, 0}, {0x40, 76, INT_MIN, 0},
        // Sizes below the fixed part give no negative count.
        {0x20, 100, 3, 0},  {0x42, 20, 2, 0},   {0x21, INT_MIN, 1, 0},
        {0x29, INT_MAX, 1, INT_MAX - 120}, {0x20, 1000, INT_MAX, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(GetCellsFromRecordSize(c.id, c.size, c.beams), c.cells)
            << std::hex << c.id << std::dec << " size " << c.size << " beams " << c.beams;
}

// Only four sub-kinds have a size. The values next to them, 196 and 212, give 0, so the sub-kinds
// are matched exactly and not as a range.
TEST(GetImuRecordSize, SubKinds)
{
    const std::pair<int, int> cases[] = {{195, 72}, {204, 86}, {210, 50}, {211, 50}, {0, 0}, {196, 0}, {212, 0}, {-1, 0}};
    for (auto [kind, size] : cases)
        EXPECT_EQ(GetImuRecordSize(kind), size) << kind;
}

// For 0x20, 0x21, 0x23 and 0x24 the size is 76 + 72 x k, so k = 3 gives 292. For 0x62 it is 42 + 5
// x k rounded up to even: 3 gives 57, hence 58. A negative k counts as 0, a huge one saturates at
// the largest even int, and ids without such a layout give 0.
TEST(GetNmeaRecordSize, TableRoundedToEven)
{
    struct Case {
        int id;
        int k;
        int size;
    };
    const Case cases[] = {
        {0x00, 7, 40},   {0x20, 1, 148},  {0x21, 2, 220}, {0x23, 0, 76},  {0x24, 3, 292}, {0x25, 1, 148},
        {0x26, 1, 148},  {0x60, 9, 120},  {0x61, 9, 78},  {0x62, 3, 58},  {0x62, 1, 48}, {0x63, 3, 232},
        {0x22, 5, 0},    {0x28, 5, 0},    {0x01, 5, 0},   {0x62, -4, 42}, {0x20, INT_MAX, INT_MAX - 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(GetNmeaRecordSize(c.id, c.k), c.size) << std::hex << c.id << std::dec << " k " << c.k;
}

// ---------------------------------------------------------------------------

TEST(Bcd, ByteConversions)
{
    // The value is ten times the high nibble plus the low one, capped at 99. Nibbles above 9 are
    // not refused: 0x1F gives 10 + 15 = 25, and 0x9A gives 100, which is capped.
    const std::pair<int, int> toInt[] = {{0x00, 0}, {0x09, 9}, {0x10, 10}, {0x59, 59}, {0x99, 99},
                                         {0x1F, 25}, {0xA5, 99}, {0xFF, 99}, {0x9A, 99}};
    for (auto [bcd, value] : toInt)
        EXPECT_EQ(BcdToInt(static_cast<std::uint8_t>(bcd)), value) << std::hex << bcd;

    // The value is first cut to its low byte and then capped at 99. So 268 becomes 12 and then
    // 0x12, while 2021 leaves 229 and ends as 0x99, as does -1, which leaves 255.
    const std::pair<int, int> toBcd[] = {{0, 0x00}, {7, 0x07}, {10, 0x10}, {59, 0x59}, {99, 0x99},
                                         {100, 0x99}, {123, 0x99}, {-1, 0x99}, {256 + 12, 0x12}, {2021, 0x99}};
    for (auto [value, bcd] : toBcd)
        EXPECT_EQ(IntToBcd(value), bcd) << value;
}

// Two-digit years from 90 up belong to the 1900s and those below to the 2000s, which the rows for
// 0x89 and 0x90 pin down. The third SYSTEMTIME field, the day of the week, stays 0 because the
// clock doesn't carry it.
TEST(Bcd, ClockToSystemTime)
{
    struct Case {
        BcdClock clock;
        std::uint16_t ms;
        fw::SYSTEMTIME expected;
    };
    const Case cases[] = {
        // minute, second, day, hour, year, month
        {{0x07, 0x09, 0x05, 0x14, 0x21, 0x03}, 45, {2021, 3, 0, 5, 14, 7, 9, 45}},
        {{0x00, 0x00, 0x01, 0x00, 0x89, 0x12}, 0, {2089, 12, 0, 1, 0, 0, 0, 0}},
        {{0x00, 0x00, 0x01, 0x00, 0x90, 0x01}, 0, {1990, 1, 0, 1, 0, 0, 0, 0}},
        {{0x59, 0x59, 0x31, 0x23, 0x99, 0x12}, 999, {1999, 12, 0, 31, 23, 59, 59, 999}},
        // No range check: month 0x99 stays 99, 0xA5 clamps to 99.
        {{0xA5, 0x00, 0x00, 0x00, 0x00, 0x99}, 1500, {2000, 99, 0, 0, 0, 99, 0, 1500}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(BcdClockToSystemTime(c.clock, c.ms), c.expected);
}

TEST(Bcd, SystemTimeToClock)
{
    // The weekday 5 and the 45 milliseconds have no place in the clock and are dropped.
    const fw::SYSTEMTIME t{2021, 3, 5, 5, 14, 7, 9, 45};
    EXPECT_EQ(SystemTimeToBcdClock(t), (BcdClock{0x07, 0x09, 0x05, 0x14, 0x21, 0x03}));
    const fw::SYSTEMTIME y1999{1999, 12, 0, 31, 23, 59, 58, 0};
    EXPECT_EQ(SystemTimeToBcdClock(y1999), (BcdClock{0x59, 0x58, 0x31, 0x23, 0x99, 0x12}));
    // Out-of-range fields clamp through IntToBcd.
    const fw::SYSTEMTIME wild{0xFFFF, 0xFFFF, 0, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0};
    EXPECT_EQ(SystemTimeToBcdClock(wild), (BcdClock{0x99, 0x99, 0x99, 0x99, 0x35, 0x99}));
    // Round trip through the clock for the years 1990-2089.
    for (std::uint16_t year = 1990; year <= 2089; ++year) {
        // Weekday and milliseconds must be 0 here, since they don't survive the clock and the
        // comparison covers the whole structure.
        const fw::SYSTEMTIME s{year, 6, 0, 15, 12, 30, 45, 0};
        EXPECT_EQ(BcdClockToSystemTime(SystemTimeToBcdClock(s), 0), s) << year;
    }
}

TEST(Bcd, RecordTime)
{
    // 0x2A carries milliseconds at offset 10, 0x21 does not.
    Buffer hr = MakeRecord(0x2A, 64, 62);
    const std::uint8_t clock[6] = {0x07, 0x09, 0x05, 0x14, 0x21, 0x03};
    // The clock takes bytes 4 to 9, directly after the header, and the millisecond word follows
    // it. The checksum is not renewed, so this also shows that the time is read without validating
    // the record.
    std::copy(std::begin(clock), std::end(clock), hr.begin() + 4);
    PutWord(hr, 10, 1234);  // kept as it stands, above 999 too
    const fw::SYSTEMTIME withMs{2021, 3, 0, 5, 14, 7, 9, 1234};
    EXPECT_EQ(RecordTimeToSystemTime(hr).GetSystemTime(), withMs);

    Buffer plain = hr;
    // Only the id differs, so the 1234 still at offset 10 has to be ignored.
    plain[1] = 0x21;
    const fw::SYSTEMTIME noMs{2021, 3, 0, 5, 14, 7, 9, 0};
    EXPECT_EQ(RecordTimeToSystemTime(plain).GetSystemTime(), noMs);

    // Too short for the clock (or the milliseconds): the empty value.
    EXPECT_TRUE(RecordTimeToSystemTime(fw::Bytes(hr.data(), 11)).IsNull());
    // The clock ends at byte 10 and the milliseconds at byte 12. Ten bytes are thus enough for
    // 0x21, while 0x2A is refused with eleven.
    EXPECT_FALSE(RecordTimeToSystemTime(fw::Bytes(plain.data(), 10)).IsNull());
    EXPECT_TRUE(RecordTimeToSystemTime(fw::Bytes(plain.data(), 9)).IsNull());
    EXPECT_TRUE(RecordTimeToSystemTime(fw::Bytes()).IsNull());
}

// The result counts days from 1899-12-30, with the time of day as the fraction. Unlike
// BcdClockToSystemTime, this conversion checks the calendar and the time, and an impossible clock
// gives 0.0. The check is made on the decoded number, so a day byte of 0x1F passes as day 25.
TEST(Bcd, ClockToDateTime)
{
    struct Case {
        BcdClock clock;  // minute, second, day, hour, year, month
        double date;
    };
    const Case cases[] = {
        {{0x00, 0x00, 0x01, 0x00, 0x00, 0x01}, 36526.0},          // 2000-01-01
        {{0x00, 0x00, 0x01, 0x12, 0x00, 0x01}, 36526.5},          // 12:00
        {{0x00, 0x00, 0x01, 0x06, 0x99, 0x12}, 36495.25},         // 1999-12-01 06:00
        {{0x30, 0x00, 0x1F, 0x00, 0x00, 0x01}, 36550.0 + 1.0 / 48}, // low nibble F: day 25
        {{0x00, 0x00, 0x01, 0x00, 0x00, 0x00}, 0.0},              // month 0
        {{0x00, 0x00, 0x01, 0x00, 0x00, 0x13}, 0.0},              // month 13
        {{0x00, 0x00, 0x00, 0x00, 0x00, 0x01}, 0.0},              // day 0
        {{0x00, 0x00, 0x30, 0x00, 0x21, 0x02}, 0.0},              // 30 February
        {{0x00, 0x00, 0x29, 0x00, 0x21, 0x02}, 0.0},              // 2021 is no leap year
        {{0x00, 0x00, 0x24, 0x24, 0x21, 0x02}, 0.0},              // hour 24
        {{0x60, 0x00, 0x24, 0x00, 0x21, 0x02}, 0.0},              // minute 60
        {{0x00, 0x60, 0x24, 0x00, 0x21, 0x02}, 0.0},              // second 60
        {{0x99, 0x99, 0x99, 0x99, 0x99, 0x99}, 0.0},
    };
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(BcdClockToDateTime(c.clock), c.date) << int(c.clock[2]) << "/" << int(c.clock[5]);

    fw::DATE leap = 0.0;
    // ASSERT stops the test if the reference date can't be made, because comparing against the
    // initial 0.0 would mislead.
    ASSERT_TRUE(fw::SystemTimeToOleDate(fw::SYSTEMTIME{2020, 2, 0, 29, 23, 59, 59, 0}, leap));
    EXPECT_DOUBLE_EQ(BcdClockToDateTime(BcdClock{0x59, 0x59, 0x29, 0x23, 0x20, 0x02}), leap);
}

TEST(Bcd, DateTimeToClock)
{
    EXPECT_EQ(DateTimeToBcdClock(fw::OleDateTime(2021, 3, 5, 14, 7, 9)), (BcdClock{0x07, 0x09, 0x05, 0x14, 0x21, 0x03}));
    // The century is lost: 1899 is stored as 0x99, which BcdClockToSystemTime would read as 1999.
    EXPECT_EQ(DateTimeToBcdClock(fw::OleDateTime(1899, 12, 30, 0, 0, 0)), (BcdClock{0x00, 0x00, 0x30, 0x00, 0x99, 0x12}));

    // The clock for a date that can't be expressed, whether by its status, an impossible day or a
    // number out of range. BcdClockToDateTime turns it into 0.0.
    const BcdClock invalid{0x99, 0x99, 0x99, 0x99, 0x99, 0x99};
    fw::OleDateTime bad(2021, 3, 5, 14, 7, 9);
    bad.SetStatus(fw::OleDateTime::invalid);
    EXPECT_EQ(DateTimeToBcdClock(bad), invalid);
    EXPECT_EQ(DateTimeToBcdClock(fw::OleDateTime(2021, 2, 30, 0, 0, 0)), invalid);
    EXPECT_EQ(DateTimeToBcdClock(fw::OleDateTime(1.0e9)), invalid);

    // Round trip of a clock through the DATE.
    const BcdClock clock{0x45, 0x30, 0x17, 0x08, 0x23, 0x11};
    EXPECT_EQ(DateTimeToBcdClock(fw::OleDateTime(BcdClockToDateTime(clock))), clock);
}

// ---------------------------------------------------------------------------

TEST(ComputeByteChecksum, SumsBytesWithoutSeed)
{
    EXPECT_EQ(ComputeByteChecksum(fw::Bytes()), 0);
    const std::uint8_t three[3] = {1, 2, 250};
    EXPECT_EQ(ComputeByteChecksum(three), 253);
    // With an explicit count only that many bytes are added, 1 + 2 here; a count of zero or less
    // adds nothing.
    EXPECT_EQ(ComputeByteChecksum(three, 2), 3);
    EXPECT_EQ(ComputeByteChecksum(three, 0), 0);
    EXPECT_EQ(ComputeByteChecksum(three, -1), 0);
    Buffer ff(300, 0xFF);  // 76500 wraps to 10964
    EXPECT_EQ(ComputeByteChecksum(ff), 10964);
}

// Only the low eight bits are printed, so 0x1A5 reads like 0xA5 and -1 gives eight ones.
TEST(FormatBits8, MostSignificantBitFirst)
{
    const std::pair<int, const char*> cases[] = {
        {0xA5, "10100101"}, {0x00, "00000000"}, {0xFF, "11111111"}, {0x01, "00000001"}, {0x80, "10000000"},
        {0x1A5, "10100101"}, {-1, "11111111"},
    };
    for (auto [value, text] : cases)
        EXPECT_EQ(FormatBits8(value), text) << value;
}

TEST(FixedWidthFields, CopyAndRead)
{
    std::uint8_t field[8];
    // The filler makes it visible that CopyTextToField writes zeros over the rest of the field
    // rather than just one terminator.
    std::fill(std::begin(field), std::end(field), 0xEE);
    CopyTextToField(field, "ABC");
    EXPECT_EQ(Buffer(field, field + 8), (Buffer{'A', 'B', 'C', 0, 0, 0, 0, 0}));
    EXPECT_EQ(FieldToText(field), "ABC");

    // A text that fills the field has no terminator; a longer one is cut.
    CopyTextToField(field, "0123456789");
    EXPECT_EQ(Buffer(field, field + 8), (Buffer{'0', '1', '2', '3', '4', '5', '6', '7'}));
    EXPECT_EQ(FieldToText(field), "01234567");

    // The explicit length carries the zero byte into the call; a plain literal would end there.
    // Copying stops at that zero, so C and D never reach the field.
    CopyTextToField(field, std::string_view("AB\0CD", 5));
    EXPECT_EQ(Buffer(field, field + 8), (Buffer{'A', 'B', 0, 0, 0, 0, 0, 0}));

    CopyTextToField(field, "");
    EXPECT_EQ(FieldToText(field), "");
    EXPECT_EQ(FieldToText(fw::Bytes()), "");
}

// A text matches if it starts with a capital N followed by a digit, or if it holds the longer
// marker at any position. Case matters, and a digit before the N or a marker short of one letter
// is not enough.
TEST(IsWaveKindSerialText, SerialPatterns)
{
    const std::pair<std::string, bool> cases[] = {
        {"N5", true},          {"N512345", true},    {"NA", false},      {"N", false},       {"", false},
        {"n5", false},         {"5N", false},        {"XK-Lumen9", true}, {"K-Lumen", true},  {"K-Lume", false},
        {"WPR1234", false},
    };
    for (const auto& [text, expected] : cases) {
        // The longest text has nine characters, so the zeroed field always leaves a terminator
        // behind it.
        Buffer field(12, 0);
        std::copy(text.begin(), text.end(), field.begin());
        EXPECT_EQ(IsWaveKindSerialText(field), expected) << text;
    }
    // The text ends at the first zero byte.
    const std::uint8_t hidden[10] = {'A', 0, 'K', '-', 'L', 'u', 'm', 'e', 'n', 0};
    EXPECT_FALSE(IsWaveKindSerialText(hidden));
    // No zero byte follows, so the end of the field has to end the text.
    const std::uint8_t unterminated[2] = {'N', '7'};
    EXPECT_TRUE(IsWaveKindSerialText(unterminated));
}

} // namespace
