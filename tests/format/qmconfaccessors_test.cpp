// Every accessor of the configuration: one table of setter cases, each of
// which must change exactly the bits it names and nothing else in the three
// structures, and read back through its getter.
#include "format/qmconf.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "format/qmrecord.h"
#include "platform/le.h"

namespace {

// Short names for the three areas, so that each table row below fits on one line.
constexpr QmArea HW = QmArea::Hardware;
constexpr QmArea HD = QmArea::Head;
constexpr QmArea U = QmArea::User;

// Structures full of random bits (headers and checksums valid), so that a
// setter touching a bit it should not is seen.
CQmConf RandomConf(unsigned seed, int kind = -1)
{
    // The output sequence of mt19937 is fixed by the standard, so one seed gives the same three
    // structures on every run. Several tests depend on this: they call RandomConf twice with one
    // seed to get two equal configurations.
    std::mt19937 rng(seed);
    // The lambda takes its bytes from the one generator captured by reference, so the content of a
    // structure depends on the seed and on how many bytes were drawn before it.
    auto fill = [&](std::vector<std::uint8_t>& s, std::uint8_t id, std::uint16_t words) {
        for (auto& b : s)
            b = static_cast<std::uint8_t>(rng());
        // The header goes over the random bytes: a sync byte, the structure id, then the length in
        // 16-bit words. The length must agree with the vector size, for example 24 words for 48
        // bytes.
        s[0] = 0xA5;
        s[1] = id;
        fw::StoreLE<std::uint16_t>(s, 2, words);
        // The checksum is stored last because it covers the header just written. It runs over all
        // words but its own: for the 48-byte structure that is 23 words, with the result at byte
        // 46.
        fw::StoreLE<std::uint16_t>(s, s.size() - 2, ComputeChecksum(s.data(), int(s.size() / 2) - 1));
    };
    std::vector<std::uint8_t> hw(48), hd(224), user(512);
    // Changing the order of these three calls would change the bytes every seed produces, since
    // each call continues where the previous one left the generator.
    fill(hw, 0x05, 24);
    fill(hd, 0x04, 112);
    fill(user, 0x00, 256);
    CQmConf c;
    if (kind >= 0)
        c.SetDefaults(kind); // sets the kind; the user structure is replaced below
    // A hardware serial that tells no kind by itself keeps the kind given.
    EXPECT_TRUE(c.SetUserConfig(user));
    // A structure that is refused is reported here and the function goes on, so later failures in
    // the same test may only be a consequence of this one.
    EXPECT_TRUE(c.SetHeadConfig(hd));
    EXPECT_TRUE(c.SetHardwareConfig(hw));
    return c;
}

// Gives the raw bytes of one area, so that the tests can check a setter or getter without going
// through another accessor. The result is a view that owns nothing, so the configuration must
// outlive it.
std::span<const std::uint8_t> Bytes(const CQmConf& c, QmArea a)
{
    switch (a) {
    case QmArea::Hardware:
        return c.GetHardwareBytes();
    case QmArea::Head:
        return c.GetHeadBytes();
    // The user area is the default branch, which gives every path through the function a return
    // value.
    default:
        return c.GetUserBytes();
    }
}

// One unit a setter may change: `mask` bits of the `width`-byte unit at
// `offset` must read `value` afterwards.
struct Change {
    // The area and the byte offset from the start of its structure, header included. User offset 4
    // is therefore the first word after the four header bytes.
    QmArea area;
    std::size_t offset;
    std::size_t width;
    // Mask and value are both given in the position they have in the unit, not shifted down. Bits
    // outside the mask must keep their old state; bits inside it must equal those of `value`.
    std::uint32_t mask;
    std::uint32_t value;
};

// Reads a little-endian unit of 1, 2 or 4 bytes as an unsigned number. Any width other than 1 or 4
// is read as 2 bytes.
std::uint32_t Unit(std::span<const std::uint8_t> s, std::size_t off, std::size_t width)
{
    return width == 1 ? fw::U8(s, off) : width == 4 ? fw::U32(s, off) : fw::U16(s, off);
}

// Applies `act` to a random configuration and checks that exactly the
// changes listed happened: every other bit of the three structures is left
// as it was.
void ExpectOnlyChanges(const std::string& name, const std::function<void(CQmConf&)>& act,
                       const std::vector<Change>& changes, unsigned seed = 7)
{
    // Random content matters here: on an all-zero structure, a setter that wrongly cleared a
    // neighbouring bit would leave no trace.
    CQmConf c = RandomConf(seed);
    // The copy must be taken before `act` runs, as it is the reference for every byte compared
    // below.
    const CQmConf before = c;
    act(c);
    // All three areas are compared, even those for which no change is listed, so a setter that
    // writes to the right offset of the wrong structure is caught. An empty change list demands
    // that nothing moves at all.
    for (QmArea a : {HW, HD, U}) {
        const auto b0 = Bytes(before, a);
        const auto b1 = Bytes(c, a);
        // Starts with no bit allowed to change; the changes of this area then open their own bits.
        // Several changes may fall in the same byte, so the masks are combined by OR.
        std::vector<std::uint8_t> allowed(b0.size(), 0); // bit masks per byte
        for (const Change& ch : changes) {
            if (ch.area != a)
                continue;
            // Splits the mask over the bytes of the unit, low byte first. Mask 0x0380 at offset 20
            // allows 0x80 in byte 20 and 0x03 in byte 21.
            for (std::size_t i = 0; i < ch.width; ++i)
                allowed[ch.offset + i] |= static_cast<std::uint8_t>(ch.mask >> (8 * i));
            // Both sides are masked, so neighbouring bits of the unit do not disturb this
            // comparison; they are left to the byte loop below.
            EXPECT_EQ(Unit(b1, ch.offset, ch.width) & ch.mask, ch.value & ch.mask)
                << name << ": unit at " << ch.offset;
        }
        // The stored checksums are among the compared bytes, the user structure's at 510 and 511.
        // A setter must therefore leave the checksum as it was; one that refreshed it on each
        // change would fail here.
        for (std::size_t i = 0; i < b0.size(); ++i)
            EXPECT_EQ(b0[i] & ~allowed[i], b1[i] & ~allowed[i]) << name << ": byte " << i << " of area " << int(a);
    }
}

// ---- Plain words --------------------------------------------------------

struct WordCase {
    // The setter's name, used only in failure messages. The accessors are plain function pointers,
    // which works because the lambdas in the macros capture nothing.
    const char* name;
    void (*set)(CQmConf&, int);
    int (*get)(const CQmConf&);
    QmArea area;
    // Byte offset and size of the unit in its area. The width also decides how many low bits of
    // the argument are expected to be kept.
    std::size_t offset;
    std::size_t width;
};

// Builds one row from a getter and setter pair; #S turns the setter's name into the text for
// messages. The lambdas give all pairs the same signature, whatever integer types the members use.
#define WORD(G, S, area, off) {#S, [](CQmConf& c, int v) { c.S(v); }, [](const CQmConf& c) { return c.G(); }, area, off, 2}
// As WORD, but for a single byte, and fixed to the user area.
#define BYTE(G, S, off) {#S, [](CQmConf& c, int v) { c.S(v); }, [](const CQmConf& c) { return c.G(); }, U, off, 1}

// Units may overlap: the bytes at 26 and 27 are the low and high half of the word at 26, which has
// accessors of its own. This does no harm because every check starts from a fresh configuration,
// so rows do not influence each other.
const WordCase kWords[] = {
    WORD(GetUser4, SetUser4, U, 4),
    WORD(GetUser6, SetUser6, U, 6),
    WORD(GetUser8, SetUser8, U, 8),
    WORD(GetUser10, SetUser10, U, 10),
    WORD(GetUser12, SetUser12, U, 12),
    WORD(GetNumberOfPings, SetNumberOfPings, U, 14),
    WORD(GetAverageInterval, SetAverageInterval, U, 16),
    WORD(GetNumberOfBeams, SetNumberOfBeams, U, 18),
    WORD(GetUser24, SetUser24, U, 24),
    WORD(GetUser26, SetUser26, U, 26),
    WORD(GetUser28, SetUser28, U, 28),
    BYTE(GetImuMagFilterSize, SetImuMagFilterSize, 26),
    BYTE(GetImuGyroFilterSize, SetImuGyroFilterSize, 27),
    WORD(GetCompassUpdateRate, SetCompassUpdateRate, U, 30),
    WORD(GetCoordinateSystem, SetCoordinateSystem, U, 32),
    WORD(GetNumberOfCells, SetNumberOfCells, U, 34),
    WORD(GetCellSize, SetCellSize, U, 36),
    WORD(GetMeasurementInterval, SetMeasurementInterval, U, 38),
    WORD(GetWrapMode, SetWrapMode, U, 46),
    WORD(GetDiagSamples, SetDiagSamples, U, 62),
    WORD(GetDiagBeamsOrCell, SetDiagBeamsOrCell, U, 64),
    WORD(GetDiagPings, SetDiagPings, U, 66),
    WORD(GetBeamMask, SetBeamMask, U, 360),
    WORD(GetLowCorrelationThreshold, SetLowCorrelationThreshold, U, 362),
    WORD(GetDeploymentDuration, SetDeploymentDuration, U, 374),
    WORD(GetT3Lag2, SetT3Lag2, U, 376),
    WORD(GetT2Lag2, SetT2Lag2, U, 378),
    WORD(GetUser380, SetUser380, U, 380),
    WORD(GetImmDeviceId, SetImmDeviceId, U, 382),
    WORD(GetWaveMethod, SetWaveMethod, U, 384),
    WORD(GetSpectrumBasis, SetSpectrumBasis, U, 404),
    WORD(GetWaveBeams, SetWaveBeams, U, 406),
    WORD(GetSeasonalInterval1, SetSeasonalInterval1, U, 428),
    WORD(GetSeasonalInterval2, SetSeasonalInterval2, U, 432),
    WORD(GetUser434, SetUser434, U, 434),
    WORD(GetWaveMode, SetWaveMode, U, 436),
    WORD(GetUser440, SetUser440, U, 440),
    WORD(GetUser442, SetUser442, U, 442),
    WORD(GetWaveCellSize, SetWaveCellSize, U, 444),
    WORD(GetWaveSamples, SetWaveSamples, U, 446),
    WORD(GetUser448, SetUser448, U, 448),
    WORD(GetUser450, SetUser450, U, 450),
    WORD(GetSamplesPerBurst, SetSamplesPerBurst, U, 452),
    WORD(GetUser454, SetUser454, U, 454),
    WORD(GetAnalogOutputScale, SetAnalogOutputScale, U, 456),
    WORD(GetUser458, SetUser458, U, 458),
    WORD(GetUser460, SetUser460, U, 460),
    WORD(GetT1Lag2, SetT1Lag2, U, 462),
    WORD(GetPhaseToVel1, SetPhaseToVel1, U, 468),
    WORD(GetUa1, SetUa1, U, 470),
    WORD(GetUah1, SetUah1, U, 472),
    WORD(GetPhaseToVel2, SetPhaseToVel2, U, 474),
    WORD(GetUa2, SetUa2, U, 476),
    WORD(GetUah2, SetUah2, U, 478),
    WORD(GetLag1, SetLag1, U, 480),
    WORD(GetLag2, SetLag2, U, 482),
    WORD(GetUser484, SetUser484, U, 484),
    WORD(GetUser494, SetUser494, U, 494),
    WORD(GetUser500, SetUser500, U, 500),
    WORD(GetUser502, SetUser502, U, 502),
    WORD(GetUser504, SetUser504, U, 504),
    WORD(GetUser506, SetUser506, U, 506),
    WORD(GetUser508, SetUser508, U, 508),
    WORD(GetHeadBeams, SetHeadBeams, HD, 220),
};

TEST(QmConfAccessors, PlainWordsStoreTheLowBitsAndNothingElse)
{
    // A value beyond the unit keeps its low bits; a negative value too.
    const int inputs[] = {0x1234, 0x2ABCD, -2, 0};
    // Every row is tried with every input, and the row's name and the input appear in the message
    // when the getter disagrees.
    for (const WordCase& w : kWords) {
        for (int in : inputs) {
            const std::uint32_t mask = w.width == 1 ? 0xFFu : 0xFFFFu;
            // The conversion to unsigned is well defined for negative values. 0x2ABCD becomes
            // 0xABCD in a word and 0xCD in a byte; -2 becomes 0xFFFE or 0xFE.
            const std::uint32_t stored = static_cast<std::uint32_t>(in) & mask;
            ExpectOnlyChanges(w.name, [&](CQmConf& c) { w.set(c, in); }, {{w.area, w.offset, w.width, mask, stored}});
            // The getter is tried on a second configuration from another seed, because
            // ExpectOnlyChanges keeps its own one to itself.
            CQmConf c = RandomConf(3);
            w.set(c, in);
            // The stored unit must come back without sign extension: after setting -2, a word
            // reads 65534 and a byte reads 254.
            EXPECT_EQ(w.get(c), int(stored)) << w.name << " " << in;
        }
    }
}

TEST(QmConfAccessors, WordsWithMoreThanOneUnit)
{
    // A 32-bit value over two words, stored low byte first: EF, CD, AB, 89 at offsets 54 to 57.
    // Four different bytes make a swapped order visible, and the top bit is set to show any sign
    // trouble.
    ExpectOnlyChanges("SetDiagnosticsInterval", [](CQmConf& c) { c.SetDiagnosticsInterval(0x89ABCDEFu); },
                      {{U, 54, 4, 0xFFFFFFFFu, 0x89ABCDEFu}});
    // One argument goes to two words, and both must be written. GetSmoothingBins reads the second,
    // at 402, so a missing write at 400 would show only here.
    ExpectOnlyChanges("SetSmoothingBins", [](CQmConf& c) { c.SetSmoothingBins(64); },
                      {{U, 400, 2, 0xFFFF, 64}, {U, 402, 2, 0xFFFF, 64}});
    // These four words are the ones at 468 to 474 that also have single accessors in kWords.
    // 0x8000 and 0xFFFF are included because they would turn negative if handled as signed words.
    const std::uint16_t w468[4] = {1, 2, 0x8000, 0xFFFF};
    ExpectOnlyChanges("SetUser468Words", [&](CQmConf& c) { EXPECT_TRUE(c.SetUser468Words(w468)); },
                      {{U, 468, 2, 0xFFFF, 1}, {U, 470, 2, 0xFFFF, 2}, {U, 472, 2, 0xFFFF, 0x8000}, {U, 474, 2, 0xFFFF, 0xFFFF}});
    // A span of three words is refused, and the empty list demands that the refusal comes before
    // anything is stored.
    ExpectOnlyChanges("SetUser468Words short", [&](CQmConf& c) { EXPECT_FALSE(c.SetUser468Words({w468, 3})); }, {});
    // Twelve signed words from 486 to 508, the last ending just before the checksum at 510. The
    // values run 7, -93, -193 and so on down to -1093, all different, so an element in the wrong
    // place is seen.
    std::array<std::int16_t, 12> block{};
    std::vector<Change> changes;
    for (std::size_t i = 0; i < block.size(); ++i) {
        block[i] = static_cast<std::int16_t>(-100 * int(i) + 7);
        // The cast gives the 16-bit pattern of a negative value, for example -93 as 65443, which
        // is how Unit reads it back.
        changes.push_back({U, 486 + 2 * i, 2, 0xFFFF, static_cast<std::uint16_t>(block[i])});
    }
    ExpectOnlyChanges("SetUser486Block", [&](CQmConf& c) { EXPECT_TRUE(c.SetUser486Block(block)); }, changes);
    // Eleven elements are one too few: the call must return false and leave the whole block
    // untouched.
    ExpectOnlyChanges("SetUser486Block short",
                      [&](CQmConf& c) { EXPECT_FALSE(c.SetUser486Block(std::span(block).first(11))); }, {});

    CQmConf c = RandomConf(5);
    // From here on the getters are checked; the calls above looked only at the stored bytes.
    c.SetDiagnosticsInterval(10800);
    EXPECT_EQ(c.GetDiagnosticsInterval(), 10800u);
    c.SetUser468Words(w468);
    // The words come back as unsigned 16-bit values, so the two large ones keep their high bit
    // instead of turning negative.
    EXPECT_EQ(c.GetUser468Words(), (std::array<std::uint16_t, 4>{1, 2, 0x8000, 0xFFFF}));
    c.SetUser486Block(block);
    // This getter, unlike the one for the words at 468, returns signed values, so the negative
    // elements must survive the round trip.
    EXPECT_EQ(c.GetUser486Block(), block);
}

TEST(QmConfAccessors, ResetsStoreTheirFixedWords)
{
    struct Case {
        // Each reset takes no argument and stores one full word in the user area, here given by
        // its byte offset.
        const char* name;
        void (*act)(CQmConf&);
        std::size_t offset;
        std::uint16_t value;
    };
    const Case cases[] = {
        {"ResetUser438", [](CQmConf& c) { c.ResetUser438(); }, 438, 0x8000},
        {"ResetUser440", [](CQmConf& c) { c.ResetUser440(); }, 440, 0x4000},
        {"ResetUa1", [](CQmConf& c) { c.ResetUa1(); }, 470, 0x8000},
        {"ResetUah1", [](CQmConf& c) { c.ResetUah1(); }, 472, 0x4000},
        {"ResetUser496", [](CQmConf& c) { c.ResetUser496(); }, 496, 0x8000},
        {"ResetUser498", [](CQmConf& c) { c.ResetUser498(); }, 498, 0x4000},
    };
    // The mask is the full word, so a reset must replace all sixteen bits; setting just the one
    // bit seen in the value would leave random bits behind and fail.
    for (const Case& k : cases)
        ExpectOnlyChanges(k.name, k.act, {{U, k.offset, 2, 0xFFFF, k.value}});
    // Unlike the resets, this call sets a single bit. The mask 0x0004 makes the other fifteen bits
    // of the word part of the comparison with the old content.
    ExpectOnlyChanges("SetUser466Bit2", [](CQmConf& c) { c.SetUser466Bit2(); }, {{U, 466, 2, 0x0004, 0x0004}});
}

TEST(QmConfAccessors, GettersReadTheirUnits)
{
    struct Case {
        // Each getter is described by where its field lies, and the expected result is worked out
        // from the raw bytes, independently of any setter. This also covers fields for which no
        // setter is used here.
        const char* name;
        int (*get)(const CQmConf&);
        QmArea area;
        std::size_t offset;
        std::size_t width;
        // The shift is applied first, then the mask. With 0x3123 in hardware word 40, the serial
        // output delay is 0x123, or 291, and the number of resends is 3.
        int shift;
        std::uint32_t mask; // after the shift
    };
    const Case cases[] = {
        {"GetUser20", [](const CQmConf& c) { return c.GetUser20(); }, U, 20, 2, 0, 0xFFFF},
        {"GetUser22", [](const CQmConf& c) { return c.GetUser22(); }, U, 22, 2, 0, 0xFFFF},
        {"GetSoftwareVersion", [](const CQmConf& c) { return c.GetSoftwareVersion(); }, U, 72, 2, 0, 0xFFFF},
        {"GetStartCommand", [](const CQmConf& c) { return c.GetStartCommand(); }, U, 464, 2, 0, 0xFFFF},
        {"GetUser466", [](const CQmConf& c) { return c.GetUser466(); }, U, 466, 2, 0, 0xFFFF},
        {"GetUser438", [](const CQmConf& c) { return c.GetUser438(); }, U, 438, 2, 0, 0xFFFF},
        {"GetUser496", [](const CQmConf& c) { return c.GetUser496(); }, U, 496, 2, 0, 0xFFFF},
        {"GetUser498", [](const CQmConf& c) { return c.GetUser498(); }, U, 498, 2, 0, 0xFFFF},
        {"GetSmoothingBins", [](const CQmConf& c) { return c.GetSmoothingBins(); }, U, 402, 2, 0, 0xFFFF},
        {"GetAnalogInputWord", [](const CQmConf& c) { return c.GetAnalogInputWord(); }, U, 70, 2, 0, 0xFFFF},
        {"GetInternalCodeVersion", [](const CQmConf& c) { return c.GetInternalCodeVersion(); }, HW, 22, 2, 0, 0xFFFF},
        {"GetHardwareRevision", [](const CQmConf& c) { return c.GetHardwareRevision(); }, HW, 24, 2, 0, 0xFFFF},
        {"GetAnalogIn1CalA1", [](const CQmConf& c) { return c.GetAnalogIn1CalA1(); }, HW, 20, 2, 0, 0xFFFF},
        {"GetAnalogIn1CalA0", [](const CQmConf& c) { return c.GetAnalogIn1CalA0(); }, HW, 32, 2, 0, 0xFFFF},
        {"GetAnalogIn2CalA1", [](const CQmConf& c) { return c.GetAnalogIn2CalA1(); }, HW, 36, 2, 0, 0xFFFF},
        {"GetAnalogIn2CalA0", [](const CQmConf& c) { return c.GetAnalogIn2CalA0(); }, HW, 38, 2, 0, 0xFFFF},
        {"GetSyncDataOutDelay", [](const CQmConf& c) { return c.GetSyncDataOutDelay(); }, HW, 34, 1, 0, 0xFF},
        {"GetSyncPowerDownDelay", [](const CQmConf& c) { return c.GetSyncPowerDownDelay(); }, HW, 35, 1, 0, 0xFF},
        {"GetSerialOutputDelay", [](const CQmConf& c) { return c.GetSerialOutputDelay(); }, HW, 40, 2, 0, 0x0FFF},
        {"GetNumberOfResends", [](const CQmConf& c) { return c.GetNumberOfResends(); }, HW, 40, 2, 12, 0xF},
        {"GetFirmwareOptionWord", [](const CQmConf& c) { return c.GetFirmwareOptionWord(); }, HW, 30, 2, 0, 0xFFFF},
        {"HasPressureSensor", [](const CQmConf& c) { return c.HasPressureSensor(); }, HD, 4, 2, 0, 1},
        {"HasCompass", [](const CQmConf& c) { return c.HasCompass(); }, HD, 4, 2, 1, 1},
        {"HasTiltSensor", [](const CQmConf& c) { return c.HasTiltSensor(); }, HD, 4, 2, 2, 1},
        {"HasImuSensor", [](const CQmConf& c) { return c.HasImuSensor(); }, HD, 4, 2, 8, 1},
        {"GetHead4Bit10", [](const CQmConf& c) { return c.GetHead4Bit10(); }, HD, 4, 2, 10, 1},
        {"IsSdCardWriteProtected", [](const CQmConf& c) { return c.IsSdCardWriteProtected(); }, HW, 18, 2, 9, 1},
        {"IsSdCardInserted", [](const CQmConf& c) { return c.IsSdCardInserted(); }, HW, 18, 2, 10, 1},
        {"IsSdCardReady", [](const CQmConf& c) { return c.IsSdCardReady(); }, HW, 18, 2, 11, 1},
        {"IsSdCardSdhc", [](const CQmConf& c) { return c.IsSdCardSdhc(); }, HW, 18, 2, 12, 1},
        {"IsSdCardSupported", [](const CQmConf& c) { return c.IsSdCardSupported(); }, HW, 18, 2, 13, 1},
        {"IsImuModelCv5", [](const CQmConf& c) { return c.IsImuModelCv5(); }, HW, 18, 2, 14, 1},
        {"IsHighVelocityRange", [](const CQmConf& c) { return c.IsHighVelocityRange(); }, HW, 28, 2, 0, 1},
        {"HasAnalogCalibration", [](const CQmConf& c) { return c.HasAnalogCalibration(); }, HW, 28, 2, 3, 1},
    };
    // Several seeds are needed for the one-bit fields: a getter that read the wrong bit would
    // agree by chance on about half of the configurations.
    for (unsigned seed = 1; seed <= 8; ++seed) {
        const CQmConf c = RandomConf(seed);
        for (const Case& k : cases) {
            // The field is cut from the same configuration that the getter reads, so no expected
            // values have to be written down per seed.
            const std::uint32_t expected = (Unit(Bytes(c, k.area), k.offset, k.width) >> k.shift) & k.mask;
            EXPECT_EQ(k.get(c), int(expected)) << k.name << " seed " << seed;
        }
    }
}

// ---- Flags --------------------------------------------------------------

struct FlagCase {
    // Describes a setter of one bit in a 16-bit user word, together with its rule for arguments
    // other than 0 and 1.
    const char* name;
    void (*set)(CQmConf&, int);
    int (*get)(const CQmConf&); // null for setters without a getter
    std::size_t offset;
    int bit;
    // Bits that the setter clears along with its own, whatever the argument; 0 where there are
    // none.
    std::uint16_t extraClear;
    // When true, only the argument 1 sets the bit and everything else clears it; when false, any
    // nonzero argument sets it.
    bool onlyWhenOne;
};

// The getter's result goes through int because some of these getters may return bool and the table
// holds one pointer type.
#define FLAG(G, S, off, bit, extra, one) \
    {#S, [](CQmConf& c, int v) { c.S(v); }, [](const CQmConf& c) { return int(c.G()); }, off, bit, extra, one}
// A row whose getter pointer is null; the test then checks the stored bits alone.
#define SETFLAG(S, off, bit, extra, one) {#S, [](CQmConf& c, int v) { c.S(v); }, nullptr, off, bit, extra, one}

// Some bits appear twice with different rules. SetUser20Bit3 also clears bit 2 while its Alt form
// does not; SetUser58Bit7 sets on 1 only while its Alt form sets on any nonzero value.
// SetSerialOutput has two rows because two getters read its bit. Do not merge such rows.
const FlagCase kFlags[] = {
    FLAG(IsContinuousAveraging, SetContinuousAveraging, 20, 1, 0x0001, true),
    FLAG(GetUser20Bit3, SetUser20Bit3, 20, 3, 0x0004, false),
    FLAG(GetUser20Bit3Alt, SetUser20Bit3Alt, 20, 3, 0, false),
    FLAG(GetUser20Bit10, SetUser20Bit10, 20, 10, 0, false),
    FLAG(GetUser22Bit0, SetUser22Bit0, 22, 0, 0, false),
    FLAG(GetUser22Bit1, SetUser22Bit1, 22, 1, 0, false),
    FLAG(GetAstBurstFlag, SetAstBurstFlag, 24, 5, 0, true),
    FLAG(IsSoundSpeedUserSpecified, SetSoundSpeedUserSpecified, 58, 0, 0, true),
    FLAG(GetDiagWaveEnabled, SetDiagWaveEnabled, 58, 1, 0, true),
    FLAG(IsAnalogOutputEnabled, SetAnalogOutputEnabled, 58, 2, 0, true),
    FLAG(IsOutputFormatAdv, SetOutputFormatAdv, 58, 3, 0, true),
    FLAG(GetVelocityScaling, SetVelocityScaling, 58, 4, 0, true),
    FLAG(IsSerialOutputFlag, SetSerialOutput, 58, 5, 0, true),
    FLAG(IsSerialOutput, SetSerialOutput, 58, 5, 0, true),
    FLAG(IsImuModeOn, SetImuModeOn, 58, 6, 0, true),
    FLAG(GetUser58Bit7, SetUser58Bit7, 58, 7, 0, true),
    FLAG(GetUser58Bit7Alt, SetUser58Bit7Alt, 58, 7, 0, false),
    FLAG(IsPowerOutputEnabled, SetPowerOutputEnabled, 58, 8, 0, true),
    FLAG(GetUser58Bit9, SetUser58Bit9, 58, 9, 0, true),
    FLAG(GetUser58Bit10, SetUser58Bit10, 58, 10, 0, false),
    FLAG(GetUser58Bit11, SetUser58Bit11, 58, 11, 0, false),
    FLAG(GetUser58Bit12, SetUser58Bit12, 58, 12, 0, false),
    FLAG(GetUser58Bit14, SetUser58Bit14, 58, 14, 0, false),
    FLAG(GetUser58Bit15, SetUser58Bit15, 58, 15, 0, false),
    FLAG(GetUser58Bit15Alt, SetUser58Bit15Alt, 58, 15, 0, true),
    FLAG(GetUser68Bit0, SetUser68Bit0, 68, 0, 0, true),
    FLAG(GetUser68Bit1, SetUser68Bit1, 68, 1, 0, true),
    FLAG(GetUser68Bit2, SetUser68Bit2, 68, 2, 0, true),
    FLAG(GetUser68Bit3, SetUser68Bit3, 68, 3, 0, true),
    FLAG(GetUser68Bit4, SetUser68Bit4, 68, 4, 0, true),
    FLAG(HasDistanceMeasurement, SetDistanceMeasurement, 68, 8, 0, true),
    FLAG(IsImmEnabled, SetImmEnabled, 68, 9, 0, false),
    FLAG(IsImmPowerLow, SetImmPowerLow, 68, 10, 0, true),
    FLAG(IsImmAsciiFormat, SetImmAsciiFormat, 68, 11, 0, true),
    FLAG(GetUser68Bit12, SetUser68Bit12, 68, 12, 0, false),
    FLAG(GetUser68Bit15, SetUser68Bit15, 68, 15, 0, false),
    FLAG(GetQcReferenceBottom, SetQcReferenceBottom, 358, 0, 0, true),
    FLAG(GetRemoveTiltEffects, SetRemoveTiltEffects, 358, 1, 0, false),
    FLAG(GetUseBeamSubset, SetUseBeamSubset, 358, 2, 0, false),
    SETFLAG(SetUser358Bit3, 358, 3, 0, false),
    FLAG(GetSidelobeCheck, SetSidelobeCheck, 358, 4, 0, false),
    FLAG(GetLowSnrCheck, SetLowSnrCheck, 358, 5, 0, false),
    FLAG(GetEchoSpikeCheck, SetEchoSpikeCheck, 358, 6, 0, false),
    FLAG(GetVelocityVariationCheck, SetVelocityVariationCheck, 358, 7, 0, false),
    FLAG(GetLowCorrelationCheck, SetLowCorrelationCheck, 358, 8, 0, false),
    FLAG(GetWaveParameters, SetWaveParameters, 420, 0, 0, true),
    FLAG(GetEnergySpectra, SetEnergySpectra, 420, 1, 0, false),
    FLAG(GetFourierCoefficients, SetFourierCoefficients, 420, 2, 0, false),
    FLAG(GetBandParameters, SetBandParameters, 420, 3, 0, false),
    FLAG(IsNmeaOutput, SetNmeaOutput, 420, 4, 0, true),
    FLAG(GetWaveMode0, SetWaveMode0, 436, 0, 0, true),
    FLAG(GetWaveMode1, SetWaveMode1, 436, 1, 0, true),
    FLAG(GetAstFindFirstPeak, SetAstFindFirstPeak, 436, 3, 0, false),
    FLAG(GetSuvDataCollection, SetSuvDataCollection, 436, 4, 0, false),
    FLAG(GetIceDataCollection, SetIceDataCollection, 436, 5, 0, false),
    SETFLAG(SetWaveMode6, 436, 6, 0, false),
};

TEST(QmConfAccessors, FlagSettersClearThenSetTheirBitOnly)
{
    // 2 tells the setters that set on "true" from those that set on 1 only.
    for (const FlagCase& f : kFlags) {
        // Both 1 and 0 are applied to the same starting content, so one of the two must really
        // flip the bit; a setter that did nothing could not pass both. The value -1 extends the
        // check to negative arguments.
        for (int arg : {1, 0, 2, -1}) {
            const bool set = f.onlyWhenOne ? arg == 1 : arg != 0;
            const std::uint32_t bit = 1u << f.bit;
            const std::string name = std::string(f.name) + "(" + std::to_string(arg) + ")";
            // The extra bits are in the mask but not in the value, so they must read 0 even when
            // the flag is set. SetContinuousAveraging(1) gives mask 0x3 and value 0x2.
            ExpectOnlyChanges(name, [&](CQmConf& c) { f.set(c, arg); },
                              {{U, f.offset, 2, bit | f.extraClear, set ? bit : 0u}});
            if (f.get != nullptr) {
                CQmConf c = RandomConf(11);
                f.set(c, arg);
                // Getters must return exactly 1 for a set bit, not the bit in its place: bit 9 of
                // a word reads 1 and not 512.
                EXPECT_EQ(f.get(c), set ? 1 : 0) << name;
            }
        }
    }
    // Takes no argument, so it does not fit the table. It clears the same bit that
    // SetOutputFormatAdv controls.
    ExpectOnlyChanges("ClearUser58Bit3", [](CQmConf& c) { c.ClearUser58Bit3(); }, {{U, 58, 2, 0x0008, 0}});
}

TEST(QmConfAccessors, ExtraBitsClearedByTheirSetters)
{
    // A random structure with bits 0 and 2 of user word 20 set.
    unsigned seed = 1;
    // The search looks for a start where the extra bits are set, since clearing a bit that is
    // already 0 would prove nothing. About one random word in four qualifies, so it ends after a
    // few seeds.
    while ((RandomConf(seed).GetUser20() & 0x5) != 0x5)
        ++seed;
    CQmConf r = RandomConf(seed);
    const int w = r.GetUser20();
    r.SetContinuousAveraging(1);
    // Bits 0 and 1 are cleared and bit 1 is set again; bit 2 must survive, because the next step
    // needs it.
    EXPECT_EQ(r.GetUser20(), (w & ~0x3) | 0x2);
    r.SetUser20Bit3(1);
    // Bit 2 was still set before this call, so the result 0x8 shows that it was cleared while bit
    // 3 was set.
    EXPECT_EQ(r.GetUser20() & 0xC, 0x8);
    r.SetUser20Bit3Alt(0);
    // The Alt setter clears bit 3; bit 2 is already 0 from the step before, which is why the order
    // of the calls matters.
    EXPECT_EQ(r.GetUser20() & 0xC, 0x0);
}

TEST(QmConfAccessors, OnboardWaveProcessingAppliesItsDefaultsWhenSet)
{
    CQmConf c = RandomConf(31);
    // Setting the flag also overwrites related settings: method 2, 64 smoothing bins, beam mask 7
    // and the word at 412. A caller with its own values for these has to store them after this
    // call.
    c.SetOnboardWaveProcessing(1);
    EXPECT_EQ(c.IsOnboardWaveProcessing(), 1);
    EXPECT_EQ(c.GetWaveMethod(), 2);
    EXPECT_EQ(c.GetSmoothingBins(), 64);
    EXPECT_EQ(c.GetBeamMask(), 7);
    // This word is read from the raw bytes, by its offset.
    EXPECT_EQ(fw::U16(c.GetUserBytes(), 412), 1);

    // The same seed gives the same start as above, so only the argument differs between the two
    // halves of the test.
    CQmConf d = RandomConf(31);
    const CQmConf before = d;
    d.SetOnboardWaveProcessing(0);
    EXPECT_EQ(d.IsOnboardWaveProcessing(), 0);
    // Clearing the flag does not apply the defaults: the wave method keeps its random value.
    EXPECT_EQ(d.GetWaveMethod(), before.GetWaveMethod());
}

// ---- Two-bit codes --------------------------------------------------------

struct CodeCase {
    // Describes a two-bit field of a user word; `shift` is the position of its lower bit.
    const char* name;
    void (*set)(CQmConf&, int);
    int (*get)(const CQmConf&);
    std::size_t offset;
    int shift;
};

#define CODE(G, S, off, shift) {#S, [](CQmConf& c, int v) { c.S(v); }, [](const CQmConf& c) { return int(c.G()); }, off, shift}

// The codes share bits with flags tested elsewhere: the one in word 436 covers bits 5 and 6, which
// SetIceDataCollection and SetWaveMode6 also write. Setting one therefore changes what the other
// reads.
const CodeCase kCodes[] = {
    CODE(GetPowerLevel, SetPowerLevel, 20, 5),
    CODE(IsPing2PowerLevel1, SetPing2PowerLevel, 20, 14),
    CODE(GetWavePowerLevel, SetWavePowerLevel, 22, 5),
    CODE(GetUser68Code45, SetUser68Code45, 68, 4),
    CODE(GetUser68Code67, SetUser68Code67, 68, 6),
    CODE(GetUser436Code, SetUser436Code, 436, 5),
};

TEST(QmConfAccessors, TwoBitCodes)
{
    for (const CodeCase& k : kCodes) {
        for (int code : {0, 1, 2, 3, 4, -1}) {
            // Codes outside 1 to 3 are stored as 0 and not cut to two bits. The input -1 shows the
            // difference, since its low two bits would give 3.
            const int stored = (code >= 1 && code <= 3) ? code : 0;
            const std::string name = std::string(k.name) + "(" + std::to_string(code) + ")";
            // The mask covers both bits, so an old code must be cleared before the new one goes
            // in. Code 2 at shift 5 gives mask 0x60 and value 0x40.
            ExpectOnlyChanges(name, [&](CQmConf& c) { k.set(c, code); },
                              {{U, k.offset, 2, 3u << k.shift, std::uint32_t(stored) << k.shift}});
            CQmConf c = RandomConf(13);
            k.set(c, code);
            // The getter paired with this setter answers only whether the code is 1, so codes 2
            // and 3 read 0 although they are stored in full. The row is recognised by its name.
            const bool ping2 = std::string(k.name) == "SetPing2PowerLevel";
            EXPECT_EQ(k.get(c), ping2 ? int(stored == 1) : stored) << name;
        }
    }
}

TEST(QmConfAccessors, WaveCellAndSamplingModes)
{
    struct Case {
        const char* name;
        void (*set)(CQmConf&, int);
        int (*get)(const CQmConf&);
        int arg;
        // `mask` is the whole field of the mode and `bits` the pattern stored in it. The cell mode
        // uses bits 1 and 2 of word 436, with both set for mode 2; the sampling mode uses bits 0
        // and 6, which are not adjacent.
        std::uint32_t mask, bits;
        // Differs from the argument for unknown modes, which are stored as 0: cell 3, sampling 5
        // and rate 3 all read 0.
        int readBack;
    };
    const Case cases[] = {
        {"cell 0", [](CQmConf& c, int v) { c.SetWaveCellMode(v); }, [](const CQmConf& c) { return c.GetWaveCellMode(); }, 0, 0x6, 0x0, 0},
        {"cell 1", [](CQmConf& c, int v) { c.SetWaveCellMode(v); }, [](const CQmConf& c) { return c.GetWaveCellMode(); }, 1, 0x6, 0x2, 1},
        {"cell 2", [](CQmConf& c, int v) { c.SetWaveCellMode(v); }, [](const CQmConf& c) { return c.GetWaveCellMode(); }, 2, 0x6, 0x6, 2},
        {"cell 3", [](CQmConf& c, int v) { c.SetWaveCellMode(v); }, [](const CQmConf& c) { return c.GetWaveCellMode(); }, 3, 0x6, 0x0, 0},
        {"sampling 0", [](CQmConf& c, int v) { c.SetWaveSamplingMode(v); }, [](const CQmConf& c) { return c.GetWaveSamplingMode(); }, 0, 0x41, 0x00, 0},
        {"sampling 1", [](CQmConf& c, int v) { c.SetWaveSamplingMode(v); }, [](const CQmConf& c) { return c.GetWaveSamplingMode(); }, 1, 0x41, 0x01, 1},
        {"sampling 2", [](CQmConf& c, int v) { c.SetWaveSamplingMode(v); }, [](const CQmConf& c) { return c.GetWaveSamplingMode(); }, 2, 0x41, 0x40, 2},
        {"sampling 5", [](CQmConf& c, int v) { c.SetWaveSamplingMode(v); }, [](const CQmConf& c) { return c.GetWaveSamplingMode(); }, 5, 0x41, 0x00, 0},
        {"rate 1", [](CQmConf& c, int v) { c.SetWaveSamplingRate(v); }, [](const CQmConf& c) { return c.GetWaveSamplingRate(); }, 1, 0x1, 0x1, 1},
        {"rate 0", [](CQmConf& c, int v) { c.SetWaveSamplingRate(v); }, [](const CQmConf& c) { return c.GetWaveSamplingRate(); }, 0, 0x1, 0x0, 0},
        {"rate 3", [](CQmConf& c, int v) { c.SetWaveSamplingRate(v); }, [](const CQmConf& c) { return c.GetWaveSamplingRate(); }, 3, 0x1, 0x0, 0},
    };
    for (const Case& k : cases) {
        // The offset follows from the case name: names that begin with "rate" use word 454, the
        // others word 436. A new row must keep to this naming.
        const std::size_t off = std::string(k.name).rfind("rate", 0) == 0 ? 454 : 436;
        ExpectOnlyChanges(k.name, [&](CQmConf& c) { k.set(c, k.arg); }, {{U, off, 2, k.mask, k.bits}});
        CQmConf c = RandomConf(17);
        k.set(c, k.arg);
        EXPECT_EQ(k.get(c), k.readBack) << k.name;
    }
    // Bit 1 alone reads 1 whatever bit 2 is not; bit 2 alone reads 0.
    CQmConf c;
    c.SetWaveMode(0x4);
    EXPECT_EQ(c.GetWaveCellMode(), 0);
    // Both sampling bits are set, a pattern that none of the sampling cases above stores. Bit 6
    // takes precedence over bit 0, so the mode reads 2 and not 1.
    c.SetWaveMode(0x41);
    EXPECT_EQ(c.GetWaveSamplingMode(), 2);
}

TEST(QmConfAccessors, ImuDataType)
{
    struct Case {
        int type;
        std::uint16_t word;
        int readBack;
    };
    // Each type stands for one whole word. Types other than 1 to 3 all store the word of type 0
    // and so read back as 0; the row with type 7 covers this.
    const Case cases[] = {{1, 0x2AD2, 1}, {2, 0x2AD3, 2}, {3, 0x49C3, 3}, {0, 0x4ECC, 0}, {7, 0x4ECC, 0}};
    for (const Case& k : cases) {
        ExpectOnlyChanges("SetImuDataType", [&](CQmConf& c) { c.SetImuDataType(k.type); }, {{U, 24, 2, 0xFFFF, k.word}});
        CQmConf c;
        c.SetImuDataType(k.type);
        EXPECT_EQ(c.GetImuDataType(), k.readBack);
    }
    CQmConf c;
    // The high byte 0x11 belongs to none of the words above, while the low byte 0xD3 is that of
    // type 2, so the getter must not compare the full word.
    c.SetUser24(0x11D3); // low byte decides
    EXPECT_EQ(c.GetImuDataType(), 2);
}

TEST(QmConfAccessors, SyncSettings)
{
    struct Case {
        int out, in, sample;
        std::uint16_t bits;
    };
    // Bit 7 is inverted: it is set when `out` is 0. Bit 9 follows `in`, and bit 8 follows `sample`
    // only while `in` is set. So (1, 0, 1) stores 0 and the sample choice is lost, while (0, 1, 1)
    // stores 0x380.
    const Case cases[] = {
        {1, 0, 0, 0x000}, {0, 0, 0, 0x080}, {1, 1, 0, 0x200}, {1, 1, 1, 0x300}, {1, 0, 1, 0x000}, {0, 1, 1, 0x380},
    };
    for (const Case& k : cases) {
        ExpectOnlyChanges("SetSyncSettings", [&](CQmConf& c) { c.SetSyncSettings(k.out, k.in, k.sample); },
                          {{U, 20, 2, 0x380, k.bits}});
        CQmConf c = RandomConf(19);
        c.SetSyncSettings(k.out, k.in, k.sample);
        // The results start at -1, a value the getter should not return, so an output it left
        // unwritten would be noticed.
        int out = -1, in = -1, sample = -1;
        c.GetSyncSettings(out, in, sample);
        EXPECT_EQ(out, k.out ? 1 : 0);
        EXPECT_EQ(in, k.in ? 1 : 0);
        // The sample setting is expected back only together with the input, as the setter does not
        // store it otherwise.
        EXPECT_EQ(sample, (k.in && k.sample) ? 1 : 0);
    }
}

TEST(QmConfAccessors, AnalogInputWord)
{
    struct Case {
        // The instrument kind and the two modes passed to the setter. read1 and read2 are what the
        // getter gives for the resulting word, and they may differ from m1 and m2.
        int kind, m1, m2;
        std::uint16_t word;
        int read1, read2;
    };
    // For kinds 0 and 2, input 1 uses bits 0 and 8 and input 2 bits 5 and 13, so modes (1, 2) give
    // 0x0001 + 0x2000 = 0x2001. For kinds 1 and 6 the patterns differ: input 1 stores 0x0100 for
    // mode 1 and 0x0001 for mode 2, input 2 stores 0x0200 and 0x0020, and the modes given are the
    // modes read.
    const Case cases[] = {
        // Other kinds.
        // The word read back tells the modes of its nibbles, which are not
        // the modes the setter was given (the nibble 3 gives mode 3).
        {0, 1, 0, 0x0001, 1, 0}, {0, 1, 1, 0x0021, 1, 1}, {0, 1, 2, 0x2001, 1, 3}, {0, 1, 3, 0x2021, 1, 3},
        {0, 2, 0, 0x0100, 2, 0}, {0, 2, 1, 0x0120, 2, 1}, {0, 3, 0, 0x0101, 2, 0}, {0, 3, 1, 0x0121, 2, 1},
        {2, 0, 1, 0x0020, 0, 1}, {2, 0, 2, 0x2000, 0, 3}, {2, 0, 3, 0x2020, 0, 3}, {2, 0, 0, 0x0000, 0, 0},
        // Velocimeters.
        {1, 1, 0, 0x0100, 1, 0}, {1, 1, 2, 0x0120, 1, 2}, {6, 2, 0, 0x0001, 2, 0}, {6, 2, 1, 0x0201, 2, 1},
        {6, 2, 2, 0x0021, 2, 2}, {1, 0, 1, 0x0200, 0, 1}, {1, 0, 2, 0x0020, 0, 2}, {1, 0, 0, 0x0000, 0, 0},
    };
    for (const Case& k : cases) {
        CQmConf c;
        // The kind must be set first, because both the setter and the getter depend on it: the
        // word 0x0001 is mode 1 of input 1 for kind 0 but mode 2 for kind 6.
        c.SetDefaults(k.kind);
        c.SetAnalogInputSettings(k.m1, k.m2);
        EXPECT_EQ(c.GetAnalogInputWord(), k.word) << k.kind << " " << k.m1 << " " << k.m2;
        int m1 = -1, m2 = -1;
        c.GetAnalogInputSettings(m1, m2);
        EXPECT_EQ(m1, k.read1) << k.kind << " word " << k.word;
        EXPECT_EQ(m2, k.read2) << k.kind << " word " << k.word;
        // The answer depends on three bits of the word, not on the modes. The word 0x0020 counts
        // as having an analog input, while 0x2000 does not, although input 2 reads mode 3 there.
        EXPECT_EQ(c.HasAnalogInput(), (k.word & 0x222) != 0);
    }
    // The word 0x2021 on kind 0: input 1 mode 1, input 2 mode 3.
    CQmConf c;
    c.SetDefaults(0);
    c.SetAnalogInputSettings(1, 3);
    int m1 = 0, m2 = 0;
    c.GetAnalogInputSettings(m1, m2);
    EXPECT_EQ(m1, 1);
    EXPECT_EQ(m2, 3);
}

// ---- Scaled values --------------------------------------------------------

struct ScaledCase {
    // One setter that takes a physical value and stores it as a scaled 16-bit integer in the user
    // area.
    const char* name;
    void (*set)(CQmConf&, double);
    double (*get)(const CQmConf&);
    double input;
    std::size_t offset;
    // Offset of a second word that must receive the same stored value, or -1 when the setter
    // writes only one.
    int copyOffset;
    std::uint16_t stored;
    // The value after the round trip, which may differ from the input because the stored integer
    // has a limited resolution.
    double readBack;
};

// The cast lets a row give a negative stored value directly: -250 becomes 65286, the word as it
// appears in the structure.
#define SCALED(G, S, in, off, copy, stored, back) \
    {#S, [](CQmConf& c, double v) { c.S(v); }, [](const CQmConf& c) { return double(c.G()); }, in, off, copy, std::uint16_t(stored), back}

// Setters differ in rounding: the stage offset rounds, so 0.0015 gives 2, while the compass offset
// cuts toward zero, so -1.29 gives -12. Sidelobe values are cut too, but 0.57 * 100 is slightly
// below 57 in binary and must still give 57. The sound speed getter rounds as well: 16657 * 1500 /
// 16384 is about 1524.99 and must read 1525. Stage offset and adaptive cell percent share word 438
// with different scales.
const ScaledCase kScaled[] = {
    SCALED(GetSoundSpeedSetting, SetSoundSpeedSetting, 1500.0, 60, -1, 16384, 1500),
    SCALED(GetSoundSpeedSetting, SetSoundSpeedSetting, 1525.0, 60, -1, 16657, 1525),
    SCALED(GetStageOffset, SetStageOffset, -0.25, 438, -1, -250, -0.25),
    SCALED(GetStageOffset, SetStageOffset, 0.0015, 438, -1, 2, 0.002),
    SCALED(GetAdaptiveCellPercent, SetAdaptiveCellPercent, 90.0, 438, -1, 29490, 90),
    SCALED(GetDistanceFromBottom, SetDistanceFromBottom, 0.5, 396, -1, 5, 0.5),
    SCALED(GetBandSeparationFrequency, SetBandSeparationFrequency, 0.2, 414, -1, 200, 0.2),
    SCALED(GetStartFrequency, SetStartFrequency, 0.02, 386, -1, 20, 0.02),
    SCALED(GetEndFrequency, SetEndFrequency, 0.49, 388, 424, 490, 0.49),
    SCALED(GetAstStartFrequency, SetAstStartFrequency, 0.02, 390, -1, 20, 0.02),
    SCALED(GetAstEndFrequency, SetAstEndFrequency, 0.99, 392, 422, 990, 0.99),
    SCALED(GetFrequencyStep, SetFrequencyStep, 0.01, 394, -1, 10, 0.01),
    SCALED(GetWavePressureOffset, SetWavePressureOffset, -0.123, 410, 356, -123, -0.123),
    SCALED(GetWaveCompassOffset, SetWaveCompassOffset, 12.3, 398, 354, 123, 12.3),
    SCALED(GetWaveCompassOffset, SetWaveCompassOffset, -1.29, 398, 354, -12, -1.2),
    SCALED(GetLowSnrThreshold, SetLowSnrThreshold, 3.0, 344, -1, 30, 3.0),
    SCALED(GetLowSnrThreshold, SetLowSnrThreshold, 3.09, 344, -1, 30, 3.0),
    SCALED(GetEchoSpikeThreshold, SetEchoSpikeThreshold, 70.0, 350, -1, 700, 70.0),
    SCALED(GetVelocityVariation, SetVelocityVariation, 5.0, 352, -1, 50, 5.0),
    // Truncation after removing the binary representation error.
    SCALED(GetSidelobeRejection, SetSidelobeRejection, 0.29, 346, -1, 29, 0.29),
    SCALED(GetSidelobeRejection, SetSidelobeRejection, 0.295, 346, -1, 29, 0.29),
    SCALED(GetSidelobeRejection, SetSidelobeRejection, 0.57, 346, -1, 57, 0.57),
    SCALED(GetSidelobeRejection, SetSidelobeRejection, 0.9, 346, -1, 90, 0.9),
};

TEST(QmConfAccessors, ScaledSetters)
{
    for (const ScaledCase& k : kScaled) {
        const std::string name = std::string(k.name) + "(" + std::to_string(k.input) + ")";
        std::vector<Change> changes = {{U, k.offset, 2, 0xFFFF, k.stored}};
        // The copy is listed as a change with the same value, so a setter that forgot it, or
        // scaled it differently, would fail.
        if (k.copyOffset >= 0)
            changes.push_back({U, std::size_t(k.copyOffset), 2, 0xFFFF, k.stored});
        ExpectOnlyChanges(name, [&](CQmConf& c) { k.set(c, k.input); }, changes);
        CQmConf c = RandomConf(23);
        k.set(c, k.input);
        // The tolerance leaves room for floating-point noise only; it is far smaller than one step
        // of a stored value, such as 0.001 for the frequencies.
        EXPECT_NEAR(k.get(c), k.readBack, 1e-12) << name;
    }
    // Checked for its stored word alone, so it stands outside the table: 0.9 is stored as 90.
    ExpectOnlyChanges("SetUser348", [](CQmConf& c) { c.SetUser348(0.9); }, {{U, 348, 2, 0xFFFF, 90}});
}

TEST(QmConfAccessors, ScaledSettersOfNonFiniteValuesStoreZero)
{
    CQmConf c;
    // A NaN cannot be converted to an integer with a defined result in C++, so the setter has to
    // deal with it before the conversion; the outcome is 0.
    c.SetSidelobeRejection(std::nan(""));
    EXPECT_EQ(c.GetSidelobeRejection(), 0.0);
    // Infinity is stored as 0 as well, and not as the largest value of the word.
    c.SetStartFrequency(HUGE_VAL);
    EXPECT_EQ(fw::U16(c.GetUserBytes(), 386), 0);
    c.SetStartFrequency(70.0); // 70000: the low 16 bits are kept
    // A finite value that is too large is treated differently from infinity: it wraps, here to
    // 4464, and is neither clamped nor replaced by 0.
    EXPECT_EQ(fw::U16(c.GetUserBytes(), 386), 70000 - 65536);
}

TEST(QmConfAccessors, SalinityRebuildsTheSoundSpeedTable)
{
    CQmConf c = RandomConf(29);
    c.SetSalinity(35.0);
    // The salinity is stored in tenths, so 35.0 becomes 350.
    EXPECT_EQ(fw::U16(c.GetUserBytes(), 74), 350);
    EXPECT_DOUBLE_EQ(c.GetSalinity(), 35.0);
    // If SetSalinity already rebuilt the table, building it again on a copy must change no byte.
    // Comparing the complete user structure also shows that the builder writes nothing else that
    // differs.
    CQmConf d = c;
    d.BuildSoundSpeedTable();
    EXPECT_TRUE(std::equal(c.GetUserBytes().begin(), c.GetUserBytes().end(), d.GetUserBytes().begin()));
    // Only the salinity and the table changed.
    ExpectOnlyChanges("SetSalinity", [](CQmConf& x) { x.SetSalinity(35.0); },
                      [] {
                          std::vector<Change> ch = {{U, 74, 2, 0xFFFF, 350}};
                          // The seed must be the default seed of ExpectOnlyChanges, so that this
                          // reference starts from the same bytes as the configuration under test.
                          CQmConf ref = RandomConf(7);
                          ref.SetSalinity(35.0);
                          // The table is 90 words long, from offset 76 to byte 255. Its expected
                          // content is taken from the reference, so the point of this check is
                          // where the setter writes.
                          for (std::size_t i = 0; i < 90; ++i)
                              ch.push_back({U, 76 + 2 * i, 2, 0xFFFF, fw::U16(ref.GetUserBytes(), 76 + 2 * i)});
                          return ch;
                      }());
}

TEST(QmConfAccessors, WaveDistances)
{
    CQmConf c;
    // The defaults come first, since they would otherwise replace the settings made below.
    c.SetDefaults(3);
    c.SetNumberOfPings(10);
    c.SetWaveCellSize(100);
    // The angle is 25 degrees in radians. The wave cell distance uses its sine and the AST window
    // distance its cosine.
    const double s25 = std::sin(0.4363323129985824);
    const double c25 = std::cos(0.4363323129985824);
    // With 10 pings and cell size 100 this is 10 * 0.4226 * 100 * 0.1, about 42.26. The full ping
    // count applies here because the AST burst flag is not set yet.
    EXPECT_NEAR(c.GetWaveCellDistance(), 10 * s25 * 100 * 0.1, 1e-12);
    c.SetAstBurstFlag(1); // pings halved
    // Only the flag changed, yet the distance falls to about 21.13: the stored ping count stays 10
    // and is halved when the distance is calculated.
    EXPECT_NEAR(c.GetWaveCellDistance(), 5 * s25 * 100 * 0.1, 1e-12);
    // The setter solves the same formula for the cell size, using the ping count and the flag as
    // they are now. Both must be set before it; changing them later changes the distance that the
    // stored size stands for.
    c.SetWaveCellDistance(5 * s25 * 100 * 0.1);
    EXPECT_EQ(c.GetWaveCellSize(), 100);
    c.SetSamplesPerBurst(40);
    // About 866.4 for 5 pings and 40 samples. The tolerance is wider than above because the value
    // is larger and more factors are multiplied.
    EXPECT_NEAR(c.GetAstWindowDistance(), 5 * c25 * 40 * 0.0478 * 100, 1e-9);
    c.SetAstWindowDistance(5 * c25 * 40 * 0.0478 * 100);
    // The inverse must return to 40 exactly, although the floating-point quotient may lie slightly
    // beside it.
    EXPECT_EQ(c.GetSamplesPerBurst(), 40);

    // No pings: the divisor read from the file is 0, the count becomes 0.
    c.SetNumberOfPings(0);
    c.SetWaveCellDistance(2.0);
    // The cell size was 100 before, so the 0 shows that the setter stored a result and did not
    // just return when it found no pings.
    EXPECT_EQ(c.GetWaveCellSize(), 0);
    c.SetAstWindowDistance(2.0);
    // The same rule for the other distance: the earlier 40 samples are replaced by 0.
    EXPECT_EQ(c.GetSamplesPerBurst(), 0);
    // The halving is an integer division, so 1 ping counts as none and the divisor is 0 again,
    // although the stored ping count is not.
    c.SetNumberOfPings(1); // halved to 0 by the AST burst flag
    c.SetWaveCellDistance(2.0);
    EXPECT_EQ(c.GetWaveCellSize(), 0);
}

} // namespace
