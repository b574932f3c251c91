/*
 * Pins down the byte format of fw::Archive and of the state blocks built on it, by comparing
 * stored bytes with literal ones and loading them again. A default archive stores into memory, one
 * made from bytes loads them, and one made over a file does either. The data carries no type tags,
 * so loads must follow the order of the stores. Many tests put a known value behind the item under
 * test: reading it correctly shows that exactly the right number of bytes was consumed.
 */
#include "platform/archive.h"
#include "platform/file.h"
#include "platform/stateblock.h"

#include <cstdint>
#include <filesystem>
#include <random>
#include <gtest/gtest.h>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using ByteVec = std::vector<std::uint8_t>;

// Runs fill on a fresh storing archive and returns the bytes it produced.
ByteVec Stored(const auto& fill)
{
    fw::Archive ar;
    fill(ar);
    return ar.GetBuffer();
}

// Expected prefix bytes of a string of each length (the characters follow).
struct PrefixCase {
    std::size_t length;
    ByteVec prefix;
};

// Lengths up to 254 take one byte. From 255 on 0xFF comes first, then 16 bits, low byte first: 300
// is 0x012C, hence 2C 01. The 16-bit form ends at 0xFFFD because 0xFFFE marks 16-bit text and
// 0xFFFF announces a 32-bit length, so 65534 already needs the longest form.
const PrefixCase kPrefixCases[] = {
    {0, {0x00}},
    {254, {0xFE}},
    {255, {0xFF, 0xFF, 0x00}},
    {300, {0xFF, 0x2C, 0x01}},
    {65533, {0xFF, 0xFD, 0xFF}},
    {65534, {0xFF, 0xFF, 0xFF, 0xFE, 0xFF, 0x00, 0x00}},
    {70000, {0xFF, 0xFF, 0xFF, 0x70, 0x11, 0x01, 0x00}},
};

TEST(Archive, StringLengthPrefixGoldenBytesAndRoundTrip)
{
    for (const PrefixCase& c : kPrefixCases) {
        std::string text(c.length, 'x');
        // A repeating alphabet, unlike equal characters, makes a shifted read show up.
        for (std::size_t i = 0; i < text.size(); ++i)
            text[i] = static_cast<char>('a' + i % 26);
        const ByteVec bytes = Stored([&](fw::Archive& ar) { ar << text; });
        // Must stop the test on failure, since the next line forms an iterator prefix.size() bytes
        // in.
        ASSERT_EQ(bytes.size(), c.prefix.size() + c.length) << c.length;
        EXPECT_EQ(ByteVec(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(c.prefix.size())), c.prefix)
            << c.length;
        // For the empty string the last byte is the prefix itself.
        EXPECT_EQ(bytes.back(), c.length ? static_cast<std::uint8_t>(text.back()) : 0x00);

        fw::Archive in(bytes);
        EXPECT_EQ(in.ReadString(), text) << c.length;
        EXPECT_EQ(in.GetRemaining(), 0u);
    }
}

TEST(Archive, ElementCountGoldenBytes)
{
    struct Case {
        std::uint64_t count;
        ByteVec bytes;
    };
    // Counts start at 16 bits, with 0xFFFF as the escape to 32 bits. Unlike in string lengths,
    // 0xFFFE is an ordinary count here.
    const Case cases[] = {
        {0, {0x00, 0x00}},
        {3, {0x03, 0x00}},
        {0xFFFE, {0xFE, 0xFF}},
        {0xFFFF, {0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x00}},
        {0x12345, {0xFF, 0xFF, 0x45, 0x23, 0x01, 0x00}},
    };
    for (const Case& c : cases) {
        const ByteVec bytes = Stored([&](fw::Archive& ar) { ar.WriteCount(c.count); });
        EXPECT_EQ(bytes, c.bytes) << c.count;
        fw::Archive in(bytes);
        // With 0 as the argument a count is accepted although no elements follow it; the default
        // argument refuses such a count, as the damaged input test shows.
        EXPECT_EQ(in.ReadCount(0), c.count);
    }
}

TEST(Archive, ScalarsAreLittleEndian)
{
    // The braces fix the width of each value, which alone decides the bytes written: 4 + 2 + 2 + 1
    // + 1 + 8 + 4 = 22.
    const ByteVec bytes = Stored([](fw::Archive& ar) {
        ar << std::int32_t{110} << std::uint16_t{0x1234} << std::int16_t{-2} << true << std::uint8_t{7} << 1.0
           << 0.5f;
    });
    const ByteVec expected = {0x6E, 0x00, 0x00, 0x00, 0x34, 0x12, 0xFE, 0xFF, 0x01, 0x07,
                              0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xF0, 0x3F, 0x00, 0x00, 0x00, 0x3F};
    EXPECT_EQ(bytes, expected);

    fw::Archive in(bytes);
    std::int32_t i32 = 0;
    std::uint16_t u16 = 0;
    std::int16_t i16 = 0;
    bool b = false;
    std::uint8_t u8 = 0;
    double d = 0;
    float f = 0;
    in >> i32 >> u16 >> i16 >> b >> u8 >> d >> f;
    EXPECT_EQ(i32, 110);
    EXPECT_EQ(u16, 0x1234);
    EXPECT_EQ(i16, -2);
    EXPECT_TRUE(b);
    EXPECT_EQ(u8, 7);
    EXPECT_EQ(d, 1.0);
    EXPECT_EQ(f, 0.5f);
}

TEST(Archive, SixteenBitMarkedStringLoadsAsEightBitText)
{
    // 0xFF 0xFFFE marks 16-bit characters; the length (3) follows as a byte.
    const ByteVec bytes = {0xFF, 0xFE, 0xFF, 0x03, 'a', 0x00, 'b', 0x00, 0xE9, 0x00, 0x2A};
    fw::Archive in(bytes);
    EXPECT_EQ(in.ReadString(), "ab\xC3\xA9"); // U+00E9 as UTF-8
    // The three characters take six bytes, so the next byte must be the 0x2A behind them.
    EXPECT_EQ(in.ReadByte(), 0x2A);

    // The long length forms work after the marker too.
    ByteVec longForm = {0xFF, 0xFE, 0xFF, 0xFF, 0x2C, 0x01};
    // The length 0x012C counts characters, not bytes: 300 characters are 600 bytes.
    for (int i = 0; i < 300; ++i) {
        longForm.push_back('q');
        longForm.push_back(0);
    }
    fw::Archive in2(longForm);
    EXPECT_EQ(in2.ReadString(), std::string(300, 'q'));
}

TEST(Archive, DamagedInputRaisesArchiveErrors)
{
    struct Case {
        const char* what;
        ByteVec bytes;
        fw::ArchiveException::Cause cause;
    };
    // The cause tells two cases apart: a length that is itself cut off is endOfFile, while a
    // complete length larger than what is left is badFormat. The last entry announces 0x7FFFFFFF
    // characters, which doubled to bytes no longer fits a signed 32-bit number.
    const Case cases[] = {
        {"empty", {}, fw::ArchiveException::endOfFile},
        {"cut prefix", {0xFF, 0x10}, fw::ArchiveException::endOfFile},
        {"length beyond the data", {0x05, 'a', 'b'}, fw::ArchiveException::badFormat},
        {"huge 32-bit length", {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}, fw::ArchiveException::badFormat},
        {"huge 16-bit text", {0xFF, 0xFE, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F}, fw::ArchiveException::badFormat},
    };
    for (const Case& c : cases) {
        fw::Archive in(c.bytes);
        try {
            in.ReadString();
            ADD_FAILURE() << c.what << ": no error";
        } catch (const fw::ArchiveException& e) {
            EXPECT_EQ(e.GetCause(), c.cause) << c.what;
        }
    }

    // A count of 0x10000000 with no bytes behind it.
    fw::Archive counts(ByteVec{0xFF, 0xFF, 0x00, 0x00, 0x00, 0x10});
    EXPECT_THROW(counts.ReadCount(), fw::ArchiveException);

    // One byte short of a 32-bit integer.
    fw::Archive ints(ByteVec{0x01, 0x02, 0x03});
    try {
        ints.ReadInt32();
        ADD_FAILURE();
    } catch (const fw::ArchiveException& e) {
        EXPECT_EQ(e.GetCause(), fw::ArchiveException::endOfFile);
    }
}

TEST(Archive, RandomBytesNeverReadOutside)
{
    std::mt19937 rng(7);
    for (int round = 0; round < 2000; ++round) {
        ByteVec bytes(rng() % 24);
        // Raises the share of 0xFF to more than a quarter, so that the longer length forms come up
        // often.
        for (auto& b : bytes)
            b = static_cast<std::uint8_t>(rng() % 4 == 0 ? 0xFF : rng());
        fw::Archive in(bytes);
        try {
            // Ends only by an exception. Each pass consumes at least one byte, so the input must
            // run out; an exception of another type escapes the handler and fails the test.
            for (;;) {
                in.ReadString();
                in.ReadCount(2);
            }
        } catch (const fw::ArchiveException&) {
        }
    }
}

TEST(Archive, DirectionIsEnforced)
{
    fw::Archive out;
    EXPECT_THROW(out.ReadInt32(), fw::ArchiveException);
    fw::Archive in(ByteVec{1, 0, 0, 0});
    EXPECT_THROW(in.WriteInt32(1), fw::ArchiveException);
}

TEST(Archive, ExchangeServesBothDirections)
{
    // One Serialize serves storing and loading, because Exchange follows the direction of the
    // archive; the order of fields therefore cannot differ between the two.
    struct Rec {
        std::int32_t n = 0;
        std::string path;
        double t = 0;
        void Serialize(fw::Archive& ar) { ar.Exchange(n).Exchange(path).Exchange(t); }
    };
    Rec a{42, "/data/run1.wpr", 44197.5};
    fw::Archive out;
    a.Serialize(out);
    Rec b;
    fw::Archive in(out.GetBuffer());
    b.Serialize(in);
    EXPECT_EQ(b.n, 42);
    EXPECT_EQ(b.path, a.path);
    EXPECT_EQ(b.t, a.t);
}

TEST(Archive, OverAFile)
{
    // The process id keeps test processes running at the same time from sharing a file.
    const auto path = std::filesystem::temp_directory_path() / ("kalvo_archive_" + std::to_string(::getpid()));
    const std::string big(100000, 'k'); // larger than one file chunk
    {
        // The archive is declared after the file and so is destroyed before it; the scope closes
        // both before the file is opened for reading.
        fw::File f(path.string(), fw::File::modeCreate | fw::File::modeWrite);
        fw::Archive ar(f, fw::Archive::store);
        ar << std::int32_t{110} << big << "tail";
        ar.Close();
    }
    {
        fw::File f(path.string(), fw::File::modeRead);
        // The integer, the 7-byte prefix of a 100000-character string, its characters, and "tail"
        // with a one-byte prefix.
        EXPECT_EQ(f.GetLength(), 4u + 7u + big.size() + 5u);
        fw::Archive ar(f, fw::Archive::load);
        EXPECT_EQ(ar.ReadInt32(), 110);
        EXPECT_EQ(ar.ReadString(), big);
        EXPECT_EQ(ar.ReadString(), "tail");
        EXPECT_THROW(ar.ReadByte(), fw::ArchiveException);
    }
    {
        // A cut file: the announced length does not fit what is left.
        std::filesystem::resize_file(path, 4 + 7 + 1000);
        // 1000 of the 100000 announced characters remain.
        fw::File f(path.string(), fw::File::modeRead);
        fw::Archive ar(f, fw::Archive::load);
        ar.ReadInt32();
        try {
            ar.ReadString();
            ADD_FAILURE();
        } catch (const fw::ArchiveException& e) {
            EXPECT_EQ(e.GetCause(), fw::ArchiveException::badFormat);
        }
    }
    std::filesystem::remove(path);
}

TEST(Archive, StoredTextDecodesAsUtf8ElseWindows1252)
{
    struct Case {
        const char* what;
        ByteVec stored; // the characters after a one-byte length
        std::string text;
    };
    // The choice holds for the whole string: one invalid sequence makes every byte a Windows-1252
    // character. In the cut sequence 0xE2 and 0x82 thus become U+00E2 and U+201A, two and three
    // bytes in UTF-8.
    const Case cases[] = {
        {"plain", {'a', 'b', 'c'}, "abc"},
        {"UTF-8 kept", {0xC3, 0xA9}, "\xC3\xA9"},
        {"code page e acute", {0xE9}, "\xC3\xA9"},
        {"code page path", {'C', ':', '\\', 'M', 0xFC, 'l', 'l', 'e', 'r'}, "C:\\M\xC3\xBCller"},
        {"euro sign", {0x80}, "\xE2\x82\xAC"},
        {"unassigned 0x81", {0x81}, "\xC2\x81"},
        {"overlong form", {0xC0, 0xAF}, "\xC3\x80\xC2\xAF"},
        {"surrogate", {0xED, 0xA0, 0x80}, "\xC3\xAD\xC2\xA0\xE2\x82\xAC"},
        {"cut sequence", {'x', 0xE2, 0x82}, "x\xC3\xA2\xE2\x80\x9A"},
        {"four bytes", {0xF0, 0x9F, 0x8C, 0x8A}, "\xF0\x9F\x8C\x8A"},
    };
    for (const Case& c : cases) {
        // A one-byte prefix is enough only below 255 bytes, which every case respects.
        ByteVec bytes{static_cast<std::uint8_t>(c.stored.size())};
        bytes.insert(bytes.end(), c.stored.begin(), c.stored.end());
        fw::Archive in(bytes);
        const std::string text = in.ReadString();
        EXPECT_EQ(text, c.text) << c.what;
        EXPECT_EQ(fw::IsValidUtf8(text), true) << c.what;
        // Written back as UTF-8.
        const ByteVec out = Stored([&](fw::Archive& ar) { ar << text; });
        // Skips the one-byte length, as the texts stay short after conversion too.
        EXPECT_EQ(ByteVec(out.begin() + 1, out.end()), ByteVec(c.text.begin(), c.text.end())) << c.what;
    }

    // The 16-bit marked form.
    fw::Archive wide(ByteVec{0xFF, 0xFE, 0xFF, 0x03, 0x61, 0x00, 0x62, 0x00, 0x63, 0x00});
    EXPECT_EQ(wide.ReadString(), "abc");
    EXPECT_EQ(wide.GetRemaining(), 0u);
}

TEST(Archive, BlocksAreBoundedByTheBytesLeft)
{
    const ByteVec payload = {1, 2, 3, 4, 5};
    const ByteVec bytes = Stored([&](fw::Archive& ar) {
        ar.WriteBlock(fw::Bytes(payload.data(), payload.size()));
        ar << std::int32_t{7};
    });
    // A block is a 32-bit length and its bytes; the last four belong to the integer.
    EXPECT_EQ(bytes.size(), 4u + 5u + 4u);
    EXPECT_EQ(bytes[0], 5);
    fw::Archive in(bytes);
    EXPECT_EQ(in.ReadBlock(), payload);
    EXPECT_EQ(in.ReadInt32(), 7);

    struct Case {
        const char* what;
        ByteVec bytes;
        fw::ArchiveException::Cause cause;
    };
    // The length is held against the bytes left, so even one too many is refused.
    const Case cases[] = {
        {"length 0xFFFFFFF0", {0xF0, 0xFF, 0xFF, 0xFF, 1, 2, 3}, fw::ArchiveException::badFormat},
        {"one byte too long", {0x04, 0x00, 0x00, 0x00, 1, 2, 3}, fw::ArchiveException::badFormat},
        {"cut length", {0x04, 0x00}, fw::ArchiveException::endOfFile},
    };
    for (const Case& c : cases) {
        fw::Archive bad(c.bytes);
        try {
            bad.ReadBlock();
            ADD_FAILURE() << c.what;
        } catch (const fw::ArchiveException& e) {
            EXPECT_EQ(e.GetCause(), c.cause) << c.what;
        }
    }

    fw::Archive skip(ByteVec{1, 2, 3});
    skip.Skip(2);
    EXPECT_EQ(skip.ReadByte(), 3);
    // Nothing is left after the third byte, so skipping one more must raise an error.
    EXPECT_THROW(skip.Skip(1), fw::ArchiveException);
}

TEST(StateBlock, OursReadBackForeignSkipped)
{
    const ByteVec payload = {9, 8, 7};
    const ByteVec ours = Stored([&](fw::Archive& ar) {
        fw::WriteStateBlock(ar, 3, fw::Bytes(payload.data(), payload.size()));
        ar << std::int32_t{42};
    });
    // The length 11 covers tag, version and payload (4 + 4 + 3) but not its own four bytes, hence
    // the 15 bytes compared.
    const ByteVec expectedStart = {11, 0, 0, 0, 'K', 'L', 'V', 'C', 3, 0, 0, 0, 9, 8, 7};
    EXPECT_EQ(ByteVec(ours.begin(), ours.begin() + 15), expectedStart);
    fw::Archive in(ours);
    const auto block = fw::ReadStateBlock(in);
    ASSERT_TRUE(block.has_value());
    EXPECT_EQ(block->version, 3);
    EXPECT_EQ(block->payload, payload);
    EXPECT_EQ(in.ReadInt32(), 42);

    // Blocks of another charting engine: passed over by their length.
    const ByteVec foreign[] = {
        {12, 0, 0, 0, 'G', 'L', 'O', 'B', 1, 2, 3, 4, 5, 6, 7, 8, 42, 0, 0, 0},
        {2, 0, 0, 0, 'K', 'L', 42, 0, 0, 0},
        {0, 0, 0, 0, 42, 0, 0, 0},
    };
    // These have another tag, a body too short for a tag, and no body at all. Each is followed by
    // 42, which is read correctly only if the block was passed over exactly.
    for (const ByteVec& bytes : foreign) {
        fw::Archive f(bytes);
        EXPECT_FALSE(fw::ReadStateBlock(f).has_value());
        EXPECT_EQ(f.ReadInt32(), 42);
    }

    // A matching tag does not help when the length exceeds the data: this is an error, not a
    // skipped block.
    fw::Archive tooLong(ByteVec{0xF0, 0xFF, 0xFF, 0xFF, 'K', 'L', 'V', 'C', 1, 0, 0, 0});
    try {
        fw::ReadStateBlock(tooLong);
        ADD_FAILURE();
    } catch (const fw::ArchiveException& e) {
        EXPECT_EQ(e.GetCause(), fw::ArchiveException::badFormat);
    }
}

} // namespace
