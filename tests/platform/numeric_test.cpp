/*
 * Pins down the edge results of the number conversions and of the bounds-checked little-endian
 * access. Out-of-range numbers clamp or become 0, while out-of-range offsets throw. The byte tests
 * share one buffer, so the reader at the end sees the earlier store.
 */
#include "platform/le.h"
#include "platform/numeric.h"

#include <array>
#include <gtest/gtest.h>
#include <limits>

namespace {

TEST(Numeric, SaturatingConversions)
{
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    EXPECT_EQ(fw::ToUInt16(inf), 0);
    EXPECT_EQ(fw::ToUInt16(nan), 0);
    EXPECT_EQ(fw::ToUInt16(70000.0), 65535);
    EXPECT_EQ(fw::ToUInt16(-3.0), 0);
    EXPECT_EQ(fw::ToInt16(-40000.0), -32768);
    EXPECT_EQ(fw::ToInt16(12.9), 12);
    // The low word wraps where ToUInt16 clamps: 70000 - 65536 = 4464.
    EXPECT_EQ(fw::LowWord(70000.0), 70000 & 0xFFFF);
    EXPECT_EQ(fw::LowWord(inf), 0);
    EXPECT_EQ(fw::RoundTo<int>(2.5), 3);
    EXPECT_EQ(fw::RoundTo<int>(-2.5), -3);
    EXPECT_EQ(fw::SafeDiv(1.0, 0.0), 0.0);
    EXPECT_EQ(fw::SafeIntDiv(7, 0), 0);
    EXPECT_EQ(fw::SafeIntDiv(7, 2), 3);
}

TEST(LittleEndian, BoundedLoadsAndStores)
{
    std::array<std::uint8_t, 6> buf{0x34, 0x12, 0xFF, 0xFF, 0xFF, 0x7F};
    EXPECT_EQ(fw::U16(buf, 0), 0x1234);
    EXPECT_EQ(fw::I16(buf, 2), -1);
    EXPECT_EQ(fw::U32(buf, 2), 0x7FFFFFFFu);
    EXPECT_THROW(fw::U16(buf, 5), fw::RangeError);
    EXPECT_THROW(fw::U32(buf, 3), fw::RangeError);
    // A check written as offset + 2 would wrap to 1 here and pass.
    EXPECT_THROW(fw::U16(buf, std::numeric_limits<std::size_t>::max()), fw::RangeError);
    fw::StoreLE<std::uint16_t>(buf, 0, 0xBEEF);
    EXPECT_EQ(buf[0], 0xEF);
    EXPECT_EQ(buf[1], 0xBE);
    EXPECT_THROW(fw::StoreLE<std::uint32_t>(buf, 4, 1u), fw::RangeError);
    fw::ByteReader r(buf);
    EXPECT_EQ(r.Read<std::uint16_t>(), 0xBEEF);
    // Two bytes read plus three skipped leave the reader at 5 of 6, one byte short.
    r.Skip(3);
    EXPECT_THROW(r.Read<std::uint16_t>(), fw::RangeError);
}

} // namespace
