#include "platform/archive.h"
#include "platform/file.h"

#include <cstdint>
#include <filesystem>
#include <random>
#include <gtest/gtest.h>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using ByteVec = std::vector<std::uint8_t>;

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

const PrefixCase kPrefixCases[] = {
    {0, {0x00}},
    {254, {0xFE}},
    {255, {0xFF, 0xFF, 0x00}},
    {65533, {0xFF, 0xFD, 0xFF}},
    {65534, {0xFF, 0xFF, 0xFF, 0xFE, 0xFF, 0x00, 0x00}},
    {70000, {0xFF, 0xFF, 0xFF, 0x70, 0x11, 0x01, 0x00}},
};

TEST(Archive, StringLengthPrefixGoldenBytesAndRoundTrip)
{
    for (const PrefixCase& c : kPrefixCases) {
        std::string text(c.length, 'x');
        for (std::size_t i = 0; i < text.size(); ++i)
            text[i] = static_cast<char>('a' + i % 26);
        const ByteVec bytes = Stored([&](fw::Archive& ar) { ar << text; });
        ASSERT_EQ(bytes.size(), c.prefix.size() + c.length) << c.length;
        EXPECT_EQ(ByteVec(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(c.prefix.size())), c.prefix)
            << c.length;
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
        EXPECT_EQ(in.ReadCount(0), c.count);
    }
}

TEST(Archive, ScalarsAreLittleEndian)
{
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
    EXPECT_EQ(in.ReadByte(), 0x2A);

    // The long length forms work after the marker too.
    ByteVec longForm = {0xFF, 0xFE, 0xFF, 0xFF, 0x2C, 0x01};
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

    fw::Archive counts(ByteVec{0xFF, 0xFF, 0x00, 0x00, 0x00, 0x10});
    EXPECT_THROW(counts.ReadCount(), fw::ArchiveException);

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
        for (auto& b : bytes)
            b = static_cast<std::uint8_t>(rng() % 4 == 0 ? 0xFF : rng());
        fw::Archive in(bytes);
        try {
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
    const auto path = std::filesystem::temp_directory_path() / ("kalvo_archive_" + std::to_string(::getpid()));
    const std::string big(100000, 'k'); // larger than one file chunk
    {
        fw::File f(path.string(), fw::File::modeCreate | fw::File::modeWrite);
        fw::Archive ar(f, fw::Archive::store);
        ar << std::int32_t{110} << big << "tail";
        ar.Close();
    }
    {
        fw::File f(path.string(), fw::File::modeRead);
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

} // namespace
