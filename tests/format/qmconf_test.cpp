// The configuration structures: storing with verification, checksums,
// copies, defaults per kind, the sound speed table and the structures built
// for the newest family.
#include "format/qmconf.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "format/oceanhelpers.h"
#include "format/qmrecord.h"
#include "platform/clock.h"
#include "platform/le.h"
#include "testdata/configwriter.h"

namespace {

// The checksum as the instruments define it, written out here on its own:
// 0xB58C plus every 16-bit word before the checksum word, modulo 65536.
std::uint16_t IndependentChecksum(std::span<const std::uint8_t> s)
{
    unsigned sum = 0xB58C;
    // The bound leaves out the last word, the checksum itself: for 48 bytes the last i is 44.
    // Words are read low byte first.
    for (std::size_t i = 0; i + 2 < s.size(); i += 2)
        sum += unsigned(s[i]) | (unsigned(s[i + 1]) << 8);
    return static_cast<std::uint16_t>(sum & 0xFFFF);
}

// The checksum is the last word of a structure. The span must hold at least two bytes, or the
// offset wraps around.
std::uint16_t StoredChecksum(std::span<const std::uint8_t> s) { return fw::U16(s, s.size() - 2); }

// Builds a valid structure: sync byte, id, size word, filler, checksum. The size counts the whole
// structure in 16-bit words, so 24 words make 48 bytes. The checksum is stored last because it
// covers the header words written before it. At least three words are needed to keep the size and
// checksum apart.
std::vector<std::uint8_t> Structure(std::uint8_t id, std::uint16_t words, std::uint8_t fill)
{
    std::vector<std::uint8_t> s(std::size_t(words) * 2, fill);
    s[0] = 0xA5;
    s[1] = id;
    fw::StoreLE<std::uint16_t>(s, 2, words);
    fw::StoreLE<std::uint16_t>(s, s.size() - 2, IndependentChecksum(s));
    return s;
}

TEST(QmConf, ConstructedEmptyWithVerificationOn)
{
    CQmConf c;
    EXPECT_EQ(c.GetKind(), 0);
    EXPECT_TRUE(c.IsChecksumVerificationEnabled());
    EXPECT_EQ(c.GetPlanningValue(), 0);
    for (auto b : c.GetUserBytes())
        ASSERT_EQ(b, 0);
    EXPECT_FALSE(c.HasHardwareConfig());
    EXPECT_FALSE(c.HasHeadConfig());
}

TEST(QmConf, StoringRecords)
{
    enum Which { Hardware, Head, User };
    struct Case {
        const char* name;
        Which which;
        std::uint8_t id;
        std::uint16_t words;
        std::size_t cut;       // bytes taken away from the end of the span
        int damage;            // 0 none, 1 sync, 2 size word, 3 checksum
        bool verify;
        bool accepted;
    };
    // Hardware records may carry id 0x05 or 0xFD, head records need 0x04. Turning verification off
    // excuses a wrong checksum only: the short head and user records are still refused with verify
    // false.
    const Case cases[] = {
        {"hardware", Hardware, 0x05, 24, 0, 0, true, true},
        {"hardware 0xFD", Hardware, 0xFD, 24, 0, 0, true, true},
        {"hardware id 0x04", Hardware, 0x04, 24, 0, 0, true, false},
        {"hardware bad sync", Hardware, 0x05, 24, 0, 1, true, false},
        {"hardware bad size", Hardware, 0x05, 24, 0, 2, true, false},
        {"hardware bad checksum", Hardware, 0x05, 24, 0, 3, true, false},
        {"hardware bad checksum, no verify", Hardware, 0x05, 24, 0, 3, false, true},
        {"hardware short", Hardware, 0x05, 24, 1, 0, true, false},
        {"head", Head, 0x04, 112, 0, 0, true, true},
        {"head id 0x05", Head, 0x05, 112, 0, 0, true, false},
        {"head bad checksum", Head, 0x04, 112, 0, 3, true, false},
        {"head short", Head, 0x04, 112, 2, 0, false, false},
        {"user", User, 0x00, 256, 0, 0, true, true},
        {"user bad size", User, 0x00, 256, 0, 2, true, false},
        {"user bad checksum, no verify", User, 0x00, 256, 0, 3, false, true},
        {"user short", User, 0x00, 256, 100, 0, false, false},
    };
    for (const Case& k : cases) {
        std::vector<std::uint8_t> rec = Structure(k.id, k.words, 0x11);
        if (k.damage == 1)
            rec[0] = 0xA4;
        if (k.damage == 2)
            fw::StoreLE<std::uint16_t>(rec, 2, std::uint16_t(k.words + 1));
        // One more than the right value is wrong for certain, even where the addition wraps to 0.
        if (k.damage == 3)
            fw::StoreLE<std::uint16_t>(rec, rec.size() - 2, std::uint16_t(StoredChecksum(rec) + 1));
        // The cut comes after the damage, because the checksum is located from the end of the full
        // record. For the short head the 2 bytes taken are exactly the checksum word.
        rec.resize(rec.size() - k.cut);

        CQmConf c;
        if (!k.verify)
            c.DisableChecksumVerification();
        const CQmConf before = c;
        bool ok = false;
        std::span<const std::uint8_t> stored;
        switch (k.which) {
        case Hardware:
            ok = c.SetHardwareConfig(rec);
            stored = c.GetHardwareBytes();
            break;
        case Head:
            ok = c.SetHeadConfig(rec);
            stored = c.GetHeadBytes();
            break;
        case User:
            ok = c.SetUserConfig(rec);
            stored = c.GetUserBytes();
            break;
        }
        EXPECT_EQ(ok, k.accepted) << k.name;
        if (ok) {
            // The comparison runs over the stored length, so rec must be at least that long; every
            // accepted row has a cut of 0.
            EXPECT_TRUE(std::equal(stored.begin(), stored.end(), rec.begin())) << k.name;
        } else {
            // The object was new and all zero, so any other byte would mean a refused record was
            // partly copied.
            for (auto b : stored)
                ASSERT_EQ(b, 0) << k.name; // nothing changed
        }
    }
}

TEST(QmConf, RefusedRecordKeepsThePreviousBytes)
{
    CQmConf c;
    const auto good = Structure(0x00, 256, 0x22);
    ASSERT_TRUE(c.SetUserConfig(good));
    auto bad = Structure(0x00, 256, 0x33);
    // Byte 511 is the high byte of the checksum word. Sync, id and size stay right, so the refusal
    // can only come from the checksum.
    bad[511] ^= 1;
    EXPECT_FALSE(c.SetUserConfig(bad));
    EXPECT_TRUE(std::equal(good.begin(), good.end(), c.GetUserBytes().begin()));
}

TEST(QmConf, KindDetectedOnceHardwareAndHeadArePresent)
{
    auto hw = Structure(0x05, 24, 0);
    std::copy_n("WPR 1234", 8, hw.begin() + 4);
    // The serial text changed words that the checksum covers, and the setter would refuse the
    // record without this renewal. Offset 46 is the last word of the 48 bytes.
    fw::StoreLE<std::uint16_t>(hw, 46, IndependentChecksum(hw));
    const auto head = Structure(0x04, 112, 0);

    CQmConf a; // hardware, then head
    ASSERT_TRUE(a.SetHardwareConfig(hw));
    // Hardware alone is not enough; the kind stays 0 until the head arrives as well.
    EXPECT_EQ(a.GetKind(), 0);
    ASSERT_TRUE(a.SetHeadConfig(head));
    EXPECT_EQ(a.GetKind(), 3);

    // The order of the two records must not matter: whichever comes second triggers the detection.
    CQmConf b; // head, then hardware
    ASSERT_TRUE(b.SetHeadConfig(head));
    ASSERT_TRUE(b.SetHardwareConfig(hw));
    EXPECT_EQ(b.GetKind(), 3);

    // A hardware record of id 0xFD is stored, but a head stored after it
    // does not detect the kind: the hardware does not start with A5 05.
    auto fd = hw;
    fd[1] = 0xFD;
    fw::StoreLE<std::uint16_t>(fd, 46, IndependentChecksum(fd));
    CQmConf d;
    ASSERT_TRUE(d.SetHardwareConfig(fd));
    ASSERT_TRUE(d.SetHeadConfig(head));
    EXPECT_EQ(d.GetKind(), 0);
    // The setter accepted this record, so HasHardwareConfig says more than that bytes were stored.
    EXPECT_FALSE(d.HasHardwareConfig());

    // A user record does not change the kind.
    ASSERT_TRUE(a.SetUserConfig(Structure(0x00, 256, 0)));
    EXPECT_EQ(a.GetKind(), 3);
}

TEST(QmConf, GetStructuresWritesFreshChecksums)
{
    CQmConf c;
    // Needed because the records below carry wrong checksums on purpose and would otherwise be
    // refused.
    c.DisableChecksumVerification();
    auto hw = Structure(0x05, 24, 0x41);
    auto head = Structure(0x04, 112, 0x42);
    auto user = Structure(0x00, 256, 0x43);
    // An exclusive or with a nonzero value changes every possible checksum, so all three are
    // certain to be wrong.
    for (auto* s : {&hw, &head, &user})
        fw::StoreLE<std::uint16_t>(*s, s->size() - 2, std::uint16_t(StoredChecksum(*s) ^ 0x5A5A));
    ASSERT_TRUE(c.SetHardwareConfig(hw));
    ASSERT_TRUE(c.SetHeadConfig(head));
    ASSERT_TRUE(c.SetUserConfig(user));
    // The wrong checksum is still there after storing, which proves that the right ones below are
    // made by GetStructures and not by the setters.
    EXPECT_NE(StoredChecksum(c.GetUserBytes()), IndependentChecksum(c.GetUserBytes()));

    std::array<std::uint8_t, 48> h{};
    std::array<std::uint8_t, 224> d{};
    std::array<std::uint8_t, 512> u{};
    ASSERT_TRUE(c.GetStructures(h, d, u));
    EXPECT_EQ(StoredChecksum(h), IndependentChecksum(h));
    EXPECT_EQ(StoredChecksum(d), IndependentChecksum(d));
    EXPECT_EQ(StoredChecksum(u), IndependentChecksum(u));
    EXPECT_TRUE(QmRecord::IsValid(h));
    EXPECT_TRUE(QmRecord::IsValid(d));
    EXPECT_TRUE(QmRecord::IsValid(u));
    // The last two bytes are left out, since the renewed checksum must differ from the one in
    // user.
    EXPECT_TRUE(std::equal(u.begin(), u.end() - 2, user.begin()));

    // Outputs shorter than their structures are refused.
    std::array<std::uint8_t, 511> shortUser{};
    // One byte too few for the 512-byte user structure, while the other two outputs are large
    // enough.
    EXPECT_FALSE(c.GetStructures(h, d, shortUser));
}

TEST(QmConf, GetHeadConfigRenewsOnlyTheHeadChecksum)
{
    CQmConf c;
    c.DisableChecksumVerification();
    auto head = Structure(0x04, 112, 0x10);
    // Byte 222 is the low byte of the checksum in the 224-byte head, and byte 510 below is its
    // counterpart in the user structure. Both start out wrong, so the checks can tell which of
    // them is renewed.
    head[222] ^= 0xFF;
    auto user = Structure(0x00, 256, 0x10);
    user[510] ^= 0xFF;
    ASSERT_TRUE(c.SetHeadConfig(head));
    ASSERT_TRUE(c.SetUserConfig(user));
    // This getter returns the head with a fresh checksum; the user structure keeps its wrong one
    // until it is exported itself.
    const auto& h = c.GetHeadConfig();
    EXPECT_EQ(StoredChecksum(h), IndependentChecksum(h));
    EXPECT_NE(StoredChecksum(c.GetUserBytes()), IndependentChecksum(c.GetUserBytes()));
}

TEST(QmConf, AssignmentCopiesStructuresAndKindOnly)
{
    CQmConf a = testdata::MakeConfig(testdata::ConfigSpecFor(".wpr"));
    a.SetPlanningValue(42);
    CQmConf b;
    b.DisableChecksumVerification();
    b.SetPlanningValue(7);
    // The verify flag and the planning value belong to the target: b keeps false and 7 although a
    // holds 42. The three structures and the kind come from a.
    b = a;
    EXPECT_EQ(b.GetKind(), 3);
    EXPECT_FALSE(b.IsChecksumVerificationEnabled());
    EXPECT_EQ(b.GetPlanningValue(), 7);
    EXPECT_TRUE(std::equal(a.GetUserBytes().begin(), a.GetUserBytes().end(), b.GetUserBytes().begin()));
    EXPECT_TRUE(std::equal(a.GetHeadBytes().begin(), a.GetHeadBytes().end(), b.GetHeadBytes().begin()));
    EXPECT_TRUE(std::equal(a.GetHardwareBytes().begin(), a.GetHardwareBytes().end(), b.GetHardwareBytes().begin()));
}

TEST(QmConf, ClearKeepsTheVerifyFlag)
{
    CQmConf c = testdata::MakeConfig(testdata::ConfigSpecFor(".prf"));
    c.DisableChecksumVerification();
    // Structures and kind go back to empty, but verification stays off until it is enabled again,
    // so a caller that clears and reloads need not repeat its choice.
    c.Clear();
    EXPECT_EQ(c.GetKind(), 0);
    EXPECT_FALSE(c.IsChecksumVerificationEnabled());
    // subspan(0) gives spans of dynamic extent, so the list has one element type although the
    // structures differ in length.
    for (auto s : {c.GetHardwareBytes().subspan(0), c.GetHeadBytes().subspan(0), c.GetUserBytes().subspan(0)})
        for (auto b : s)
            ASSERT_EQ(b, 0);
    c.EnableChecksumVerification();
    EXPECT_TRUE(c.IsChecksumVerificationEnabled());
}

// ---- Defaults -----------------------------------------------------------

class QmConfDefaults : public ::testing::Test {
protected:
    fw::FixedClock clock{fw::SYSTEMTIME{2022, 7, 0, 14, 9, 30, 15, 0}};
    fw::ScopedClock scoped{clock};
};

TEST_F(QmConfDefaults, CommonWords)
{
    for (int kind = 0; kind <= 6; ++kind) {
        CQmConf c;
        c.SetDefaults(kind);
        const auto u = c.GetUserBytes();
        EXPECT_EQ(c.GetKind(), kind);
        EXPECT_EQ(u[0], 0xA5);
        EXPECT_EQ(u[1], 0x00);
        EXPECT_EQ(fw::U16(u, 2), 256);
        struct W {
            std::size_t offset;
            int value;
        };
        // Byte offsets into the user structure and values that hold for all kinds from 0 to 6.
        // Words that depend on the kind are checked in WordsByKind.
        const W words[] = {{4, 75},   {6, 35},    {8, 75},     {10, 1000}, {12, 512}, {14, 5}, {16, 5},
                           {20, 0},   {22, 0},    {24, 0},     {26, 0},    {28, 0},   {30, 1}, {38, 5},
                           {46, 1},   {58, 0x20}, {60, 0x4000}, {62, 1},   {64, 1},   {66, 20}, {68, 0},
                           {70, 0},   {74, 0},    {374, 30},   {464, 20},  {384, 2},  {386, 20}, {388, 490},
                           {390, 20}, {392, 490}, {394, 10},   {396, 5},   {398, 0},  {400, 64}, {402, 64},
                           {404, 2},  {406, 15},  {408, 90},   {410, 0},   {412, 1},  {414, 200}, {420, 15},
                           {422, 490}, {424, 490}, {360, 7},   {344, 30},  {346, 90}, {348, 90}, {350, 700},
                           {352, 50}, {354, 0},   {356, 0},    {358, 0}};
        for (const W& w : words)
            EXPECT_EQ(fw::U16(u, w.offset), w.value) << "kind " << kind << " word " << w.offset;
        // A 32-bit value that fills bytes 54 to 57, which is why the table has no entries for
        // words 54 and 56.
        EXPECT_EQ(fw::U32(u, 54), 10800u);
        EXPECT_EQ(c.GetDeploymentName(), "NONAME");
        EXPECT_EQ(c.GetComments(), "N/A");
        // Deployment start: now, as BCD clock (minute, second, day, hour, year, month).
        const std::uint8_t start[6] = {0x30, 0x15, 0x14, 0x09, 0x22, 0x07};
        // In BCD each hex digit is a decimal digit, so minute 30 is stored as 0x30 and not 0x1E.
        // The year keeps its last two digits: 2022 becomes 0x22.
        EXPECT_TRUE(std::equal(start, start + 6, u.begin() + 48)) << "kind " << kind;
        EXPECT_EQ(c.GetNumberOfBeams(), kind == 4 ? 2 : kind == 6 ? 4 : 3);
        // The head has no compass bit: XYZ.
        EXPECT_EQ(c.GetCoordinateSystem(), 1);
    }
}

TEST_F(QmConfDefaults, WordsByKind)
{
    struct W {
        int kind;
        std::size_t offset;
        int value;
    };
    // The same offset holds different defaults by kind: word 440 is 0x4000 for kind 1, 83 for kind
    // 3, 60 for kind 4 and 0 for kind 5. A change to one kind must therefore leave the others'
    // rows alone.
    const W words[] = {
        {1, 448, 160}, {1, 450, 0},    {1, 436, 3750}, {1, 438, 0x8000}, {1, 442, 0x8000}, {1, 440, 0x4000},
        {1, 444, 0x4000}, {1, 446, 8192}, {1, 452, 0}, {1, 454, 0},       {1, 456, 0x4000}, {1, 458, 0},
        {1, 462, 2},   {1, 460, 0},    {6, 460, 2},    {6, 462, 2},       {6, 436, 3750},   {6, 446, 8192},
        {3, 436, 0},   {3, 438, 80},   {3, 440, 83},   {3, 442, 92},      {3, 444, 5376},   {3, 446, 1024},
        {3, 448, 0},   {3, 450, 0},    {3, 452, 0},    {4, 436, 0},       {4, 438, 0},      {4, 440, 60},
        {4, 442, 150}, {4, 444, 40},   {4, 446, 5},    {4, 448, 416},     {0, 436, 0},      {0, 446, 0},
        {2, 448, 0},   {5, 440, 0},
    };
    for (const W& w : words) {
        // A new object for each row, so no value can be left over from the kind before.
        CQmConf c;
        c.SetDefaults(w.kind);
        EXPECT_EQ(fw::U16(c.GetUserBytes(), w.offset), w.value) << "kind " << w.kind << " word " << w.offset;
    }
}

TEST_F(QmConfDefaults, DistanceBlockByKind)
{
    const std::array<std::int16_t, 12> profiler = {-92, -92, -92, -92, -61, -31, 0, 31, 62, 92, 123, 153};
    const std::array<std::int16_t, 12> other = {0, 0, 0, 0, -246, -51, 139, 229, 238, 11, -124, -195};
    for (int kind = 0; kind <= 6; ++kind) {
        CQmConf c;
        c.SetDefaults(kind);
        // Only kind 2 gets the first block. Kinds 3 and 5 share its transform matrix, but not
        // these distances.
        EXPECT_EQ(c.GetUser486Block(), kind == 2 ? profiler : other) << "kind " << kind;
    }
}

TEST_F(QmConfDefaults, YwtCellsAndCoordinatesFollowTheHead)
{
    struct Case {
        const char* headSerial;
        std::uint16_t sensors;
        int cells;
        int coordinates;
    };
    // Bit 0x0002 of the sensor word marks the compass: 0x0007 and 0x0002 have it and give 0 (ENU),
    // 0x0005 and 0x0000 lack it and give 1 (XYZ).
    const Case cases[] = {
        {"ENV 0001", 0x0007, 1, 0}, // 'V' and 'N': one cell; compass: ENU
        {"E3V 0001", 0x0007, 3, 0}, // '3': three cells
        {"E3Q 0001", 0x0005, 3, 1}, // no compass: XYZ
        {"SNV 0001", 0x0002, 1, 0},
        {"", 0x0000, 3, 1},
    };
    for (const Case& k : cases) {
        CQmConf c;
        c.SetDefaults(4);
        c.BuildHeadConfig(k.headSerial, 1000, 2);
        auto head = std::vector<std::uint8_t>(c.GetHeadBytes().begin(), c.GetHeadBytes().end());
        // The sensor word is patched in a copy of the head. It is covered by the checksum, which
        // must be renewed before SetHeadConfig verifies the record.
        fw::StoreLE<std::uint16_t>(head, 4, k.sensors);
        fw::StoreLE<std::uint16_t>(head, 222, IndependentChecksum(head));
        ASSERT_TRUE(c.SetHeadConfig(head));
        // The first call ran before there was a head to look at. Cells and coordinates are derived
        // from the stored head, so the defaults must be set again after it.
        c.SetDefaults(4);
        EXPECT_EQ(c.GetNumberOfBeams(), 2) << k.headSerial;
        EXPECT_EQ(c.GetNumberOfCells(), k.cells) << k.headSerial;
        EXPECT_EQ(c.GetCoordinateSystem(), k.coordinates) << k.headSerial;
    }
}

TEST(QmConfSoundSpeedTable, NinetyEntriesFromMinusFourDegrees)
{
    for (double salinity : {0.0, 35.0}) {
        CQmConf c;
        c.SetDefaults(0);
        // Changing the salinity has to rebuild the table, as SetDefaults has already filled it for
        // salinity 0.
        c.SetSalinity(salinity);
        for (int i = 0; i < 90; ++i) {
            const double t = -4.0 + 0.5 * i;
            // A speed of 1500 is stored as 16384. For salinity 0 and i = 8, which is 0 degrees,
            // 1402.388 x 16384 / 1500 = 15317.8 is rounded to 15318.
            const double expected = std::round(SoundSpeed(salinity, t, 0.0) * 16384.0 / 1500.0);
            ASSERT_EQ(fw::U16(c.GetUserBytes(), 76 + 2 * std::size_t(i)), expected) << salinity << " " << t;
        }
    }
    CQmConf c;
    c.SetDefaults(0);
    // End points at salinity 0: -4.0 and 40.5 degrees.
    EXPECT_EQ(fw::U16(c.GetUserBytes(), 76), std::round(SoundSpeed(0, -4.0, 0) * 16384.0 / 1500.0));
    EXPECT_EQ(fw::U16(c.GetUserBytes(), 76 + 2 * 89), std::round(SoundSpeed(0, 40.5, 0) * 16384.0 / 1500.0));
    // The 90 two-byte entries from offset 76 end just before 256, so one entry more would
    // overwrite the "N/A" stored there.
    EXPECT_EQ(fw::U16(c.GetUserBytes(), 256), 'N' | ('/' << 8)); // the comments follow the table
}

// ---- Structures of the newest family --------------------------------------

TEST(QmConfBuild, HardwareStructure)
{
    CQmConf c;
    // Exactly eight characters without a terminator; the serial number fills its field completely.
    const std::uint8_t serial[8] = {'V', 'L', '3', 'R', 'X', 'W', '0', '1'};
    c.BuildHardwareConfig(serial);
    const auto h = c.GetHardwareBytes();
    EXPECT_TRUE(QmRecord::IsValid(h));
    EXPECT_EQ(fw::U16(h, 2), 24);
    EXPECT_EQ(c.GetSerialNumber(), "VL3RXW01");
    EXPECT_EQ(fw::U16(h, 18), 7);
    EXPECT_TRUE(c.IsVl3rxFamily());
    // Everything between the word at 18 and the checksum at 46 must be zero.
    for (std::size_t i = 20; i < 46; ++i)
        EXPECT_EQ(h[i], 0) << i;
    // Fewer serial bytes are zero-filled.
    c.BuildHardwareConfig(std::span(serial).first(3));
    // The object still held all eight characters from the first build, so stale bytes would show
    // as "VL3RXW01".
    EXPECT_EQ(c.GetSerialNumber(), "VL3");
}

TEST(QmConfBuild, HeadStructure)
{
    struct Case {
        int kind;
        const char* serial;
        const char* stored;
    };
    const Case cases[] = {
        {2, "ABCDEFGHIJK", "ABCDEFGHIJK"},    // 11 characters and a terminator
        {1, "ABCDEFGHIJKLMNO", "ABCDEFGHIJK"}, // longer serials are cut
        {6, "Q", "Q"},
    };
    for (const Case& k : cases) {
        CQmConf c;
        // The kind must be set before the head is built, because it selects the transform matrix
        // written into the head.
        c.SetDefaults(k.kind);
        c.BuildHeadConfig(k.serial, 1000, 4);
        const auto h = c.GetHeadBytes();
        EXPECT_TRUE(QmRecord::IsValid(h)) << k.serial;
        EXPECT_EQ(fw::U16(h, 2), 112);
        EXPECT_EQ(c.GetHeadSerial(), k.stored);
        // The serial field starts at byte 10, so 11 characters end at byte 20 and byte 21 must
        // stay zero even when a longer serial was cut.
        EXPECT_EQ(h[21], 0) << "terminator";
        EXPECT_EQ(fw::U16(h, 6), 1000);
        EXPECT_EQ(c.GetHeadBeams(), 4);
        const auto m = GetDefaultTransformMatrix(k.kind);
        // The nine matrix entries are signed 16-bit words in bytes 30 to 47; reading them unsigned
        // would break the negative ones.
        for (std::size_t i = 0; i < 9; ++i)
            EXPECT_EQ(fw::I16(h, 30 + 2 * i), m[i]) << k.kind << " " << i;
        for (std::size_t i = 30 + 18; i < 62; ++i)
            EXPECT_EQ(h[i], 0) << "matrix words beyond nine stay zero";
    }
}

TEST(QmConfBuild, DefaultTransformMatrices)
{
    using M = std::array<std::int16_t, 9>;
    // Entries are fixed-point numbers in which 4096 stands for 1.0, as the identity shows; 6461 in
    // the next matrix is thus about 1.577.
    const M identity = {4096, 0, 0, 0, 4096, 0, 0, 0, 4096};
    const M profiler = {6461, -3232, -3232, 0, -5596, 5596, 1506, 1506, 1506};
    const M ywt = {4846, -4846, 0, 2261, 2261, 0, 0, 0, 0};
    const M quintaro = {8200, 0, -8200, 0, 0, 8200, 0, -8200, 2050};
    const M other = {2896, 2896, 0, -2896, 2896, 0, -2896, -2896, 5792};
    // Kinds 2, 3 and 5 share one matrix. Kind 0 and values outside the known range, here 7 and -1,
    // fall back to the last one instead of failing.
    const std::pair<int, M> cases[] = {{0, other},    {1, identity}, {2, profiler}, {3, profiler}, {4, ywt},
                                       {5, profiler}, {6, quintaro}, {7, other},    {-1, other}};
    for (const auto& [kind, m] : cases)
        EXPECT_EQ(GetDefaultTransformMatrix(kind), m) << kind;
}

} // namespace
