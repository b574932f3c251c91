/*
 * Builds raw records from known values, decodes them with CCurrentData and compares the fields
 * with what went in. MakeSetup describes the instrument, Record puts a CCurrentData on the heap
 * and runs Init, Decode hands over the bytes, and ExpectProfile compares the cells. Init has to
 * come before Decode, because beam count, cell count, resolution and noise levels come from the
 * set-up. The object keeps its state from one Decode to the next, and several tests use this to
 * check counters, noise levels and values a record must leave alone or clear.
 */
#include "records/currentdata.h"

#include "format/oceanhelpers.h"
#include "format/qmrecord.h"
#include "testdata/currentrecords.h"
#include "testdata/recordbuilder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

namespace {

using testdata::CurrentValues;
using Bytes = std::vector<std::uint8_t>;

// Each beam gets its own noise level, so an SNR computed with the level of another beam comes out
// wrong and is noticed.
CurrentSetup MakeSetup(int beams, int cells, double resolution = 0.001)
{
    CurrentSetup s;
    s.instrumentKind = 2;
    s.beams = beams;
    s.cells = cells;
    s.velocityResolution = resolution;
    s.noise[0] = 20;
    s.noise[1] = 25;
    s.noise[2] = 30;
    s.noise[3] = 35;
    return s;
}

// Records are large; keep them off the test's stack.
std::unique_ptr<CCurrentData> Record(const CurrentSetup& s)
{
    auto r = std::make_unique<CCurrentData>();
    r->Init(s);
    return r;
}

// With a null time the record's own time is used for both time fields. qualityVelocity stays false
// here, so velocities are taken from the record itself.
bool Decode(CCurrentData& r, const Bytes& bytes, bool qualityVelocity = false, const fw::SYSTEMTIME* t = nullptr)
{
    return r.Decode(t, fw::Bytes(bytes.data(), bytes.size()), qualityVelocity);
}

// One count is 0.001 dbar, so 1234 counts give 1.234.
double Pressure(const CurrentValues& v)
{
    return v.pressure * 0.001;
}

// Every beam and cell of `r` holds the values `v` was built from.
void ExpectProfile(const CCurrentData& r, const CurrentValues& v, double scale, bool correlations, const char* what)
{
    // The cell count comes first, since the loops below index by it. ASSERT leaves this helper
    // only; the calling test goes on.
    ASSERT_EQ(r.cellsInRecord, v.cells) << what;
    for (int b = 0; b < v.beams; ++b) {
        for (int c = 0; c < v.cells; ++c) {
            // The written values run beam by beam, while the decoded record is kept cell by cell.
            // With 5 cells, beam 1, cell 2 is value 1 x 5 + 2 = 7.
            const auto i = static_cast<std::size_t>(b * v.cells + c);
            const CurrentCell& cell = r.cells[static_cast<std::size_t>(c)];
            EXPECT_DOUBLE_EQ(cell.velocity[b], v.velocity[i] * scale) << what << " b" << b << " c" << c;
            EXPECT_EQ(cell.amplitude[b], v.amplitude[i]) << what << " b" << b << " c" << c;
            // The SNR is the amplitude above the noise level times 0.43: amplitude 50 over noise
            // 20 gives 12.9. It uses the levels now in the record, which a noise record may have
            // changed since Init.
            EXPECT_DOUBLE_EQ(cell.snr[b], (v.amplitude[i] - r.noise[b]) * 0.43) << what;
            if (correlations) {
                EXPECT_EQ(cell.correlation[b], v.correlation[i]) << what;
            }
        }
    }
}

TEST(CurrentData, ResetDefaults)
{
    auto r = std::make_unique<CCurrentData>();
    EXPECT_EQ(r->setup.instrumentKind, 0);
    EXPECT_EQ(r->setup.beams, 3);
    EXPECT_EQ(r->setup.cells, 1);
    EXPECT_EQ(r->setup.averageInterval, 1);
    EXPECT_EQ(r->setup.blanking, 1.0);
    EXPECT_EQ(r->setup.cellSize, 1.0);
    EXPECT_EQ(r->setup.velocityResolution, 0.001);
    EXPECT_EQ(r->cellsInRecord, 1);
    EXPECT_EQ(r->largestEnsembleCount, 1);
    EXPECT_EQ(r->decoded, 0);
    // The beam matrix survives a reset.
    r->setup.beamMatrix[5] = 4096;
    // A changed cell count that returns to 1 shows that Reset really ran, so the surviving matrix
    // element is kept on purpose and not for lack of a reset.
    r->setup.cells = 9;
    r->Reset();
    EXPECT_EQ(r->setup.beamMatrix[5], 4096);
    EXPECT_EQ(r->setup.cells, 1);
}

TEST(CurrentData, InitTakesTheBlock)
{
    CurrentSetup s = MakeSetup(4, 17);
    auto r = Record(s);
    // Init copies the cell count and the noise levels out of the set-up into the record, where
    // decoding reads and updates them.
    EXPECT_EQ(r->cellsInRecord, 17);
    EXPECT_EQ(r->noise[3], 35);
    EXPECT_EQ(r->setup.beams, 4);
}

// A record of each kind built by the test data writer decodes to its values,
// its velocities in the set-up's resolution (1 mm/s or 0.1 mm/s).
TEST(CurrentData, ProfileRecordsDecodeToTheirValues)
{
    struct Case {
        std::uint8_t id;
        int beams;
        int cells;
        double resolution;
    };
    // The beam counts include two and four, and the longest profile has 128 cells. The same
    // layouts return with 0.0001, because the resolution comes from the set-up and not from the
    // record.
    const Case cases[] = {{0x20, 3, 5, 0.001},  {0x24, 3, 7, 0.001},    {0x21, 3, 4, 0.001},
                          {0x21, 2, 6, 0.001},  {0x40, 2, 9, 0.001},    {0x20, 4, 128, 0.001},
                          {0x20, 3, 5, 0.0001}, {0x24, 3, 7, 0.0001},   {0x21, 2, 6, 0.0001},
                          {0x40, 2, 9, 0.0001}};
    for (const Case& c : cases) {
        CurrentValues v = testdata::PatternValues(c.beams, c.cells, c.id);
        auto r = Record(MakeSetup(c.beams, c.cells, c.resolution));
        ASSERT_TRUE(Decode(*r, testdata::ProfileRecord(c.id, v))) << int(c.id);
        ExpectProfile(*r, v, c.resolution, false, "profile");
        EXPECT_EQ(r->decoded, 1);
        EXPECT_EQ(r->time, v.time);
        EXPECT_EQ(r->recordTime, v.time);
        // A 0x40 record brings a status word but no pressure, so the pressure seen here is the one
        // from before the decode.
        if (c.id == 0x40) {
            EXPECT_EQ(r->statusWord, v.status);
            EXPECT_EQ(r->pressure, 0.0); // unchanged
        } else {
            EXPECT_DOUBLE_EQ(r->pressure, Pressure(v));
        }
    }
}

TEST(CurrentData, Profile28KeepsItsAuxiliaryWords)
{
    CurrentValues v = testdata::PatternValues(3, 3);
    // The pressure field of this record is split: the high byte 0x07 goes to auxWord1 and the low
    // word 0xABCD, 43981 counts, becomes 43.981 in auxValue3.
    v.pressure = 0x07ABCD;
    auto r = Record(MakeSetup(3, 3, 0.0001));
    // A left-over pressure, to show that 0x28 sets it to 0, whereas 0x40 leaves it alone.
    r->pressure = 5.0;
    ASSERT_TRUE(Decode(*r, testdata::ProfileRecord(0x28, v)));
    ExpectProfile(*r, v, 0.0001, false, "0x28");
    EXPECT_EQ(r->pressure, 0.0);
    EXPECT_DOUBLE_EQ(r->auxValue3, 0xABCD * 0.001);
    EXPECT_EQ(r->auxWord1, 0x07);
}

TEST(CurrentData, NewestFamilyValuesOf20)
{
    CurrentValues v = testdata::PatternValues(4, 2);
    v.familyWords1 = {100, -200, 300, -400};
    v.familyWords2 = {1500, 1600, -1700, 1800};
    v.familyBytes = {1, 2, 3, 4};
    v.familyByte = 9;
    v.familyWord = 0xBEEF;
    CurrentSetup s = MakeSetup(4, 2);
    // The flag decides whether the extra fields are read. The first words scale by 0.001 and the
    // second by 0.01, so -200 becomes -0.2 and 1500 becomes 15.0; the bytes are taken as they are.
    s.newestFamily = 1;
    auto r = Record(s);
    ASSERT_TRUE(Decode(*r, testdata::ProfileRecord(0x20, v)));
    for (int b = 0; b < 4; ++b) {
        EXPECT_DOUBLE_EQ(r->familyValues1[b], v.familyWords1[static_cast<std::size_t>(b)] * 0.001);
        EXPECT_DOUBLE_EQ(r->familyValues2[b], v.familyWords2[static_cast<std::size_t>(b)] * 0.01);
        EXPECT_EQ(r->familyValues3[b], v.familyBytes[static_cast<std::size_t>(b)]);
    }
    EXPECT_EQ(r->familyByte, 9);
    EXPECT_EQ(r->familyWord, 0xBEEF);

    // Without the flag they stay as they were.
    auto plain = Record(MakeSetup(4, 2));
    ASSERT_TRUE(Decode(*plain, testdata::ProfileRecord(0x20, v)));
    EXPECT_EQ(plain->familyWord, 0);
}

TEST(CurrentData, CellCountMismatchIsRefused)
{
    // A 0x20 record of 20 cells against a set-up of 25.
    CurrentValues v = testdata::PatternValues(3, 20);
    auto r = Record(MakeSetup(3, 25));
    // A wrong count from before, so that the 25 below shows the refusal putting the set-up's count
    // back. The refused record stores no velocity and does not set the decoded flag.
    r->cellsInRecord = 3;
    EXPECT_FALSE(Decode(*r, testdata::ProfileRecord(0x20, v)));
    EXPECT_EQ(r->cellsInRecord, 25);
    EXPECT_EQ(r->decoded, 0);
    EXPECT_EQ(r->cells[0].velocity[0], 0.0);
}

TEST(CurrentData, SingleCellRecords)
{
    struct Case {
        std::uint8_t id;
        int beams;
    };
    for (const Case& c : {Case{0x01, 3}, Case{0x70, 3}, Case{0x80, 2}, Case{0x81, 3}, Case{0x01, 1}}) {
        CurrentValues v = testdata::PatternValues(c.beams, 1, c.id);
        v.ping = 4321;
        auto r = Record(MakeSetup(c.beams, 1, 0.0001));
        // Values of a previous record in the beams this one lacks.
        r->cells[0].velocity[2] = 9.0;
        // Without clearing, a record with fewer beams would leave the last record's third beam in
        // place, and it would look like a measurement.
        r->cells[0].amplitude[2] = 99;
        ASSERT_TRUE(Decode(*r, testdata::SingleCellRecord(c.id, v))) << int(c.id);
        ExpectProfile(*r, v, 0.0001, false, "single cell");
        // The beams from the record's own count up to the fourth have to be 0 in velocity,
        // amplitude and SNR.
        for (int b = c.beams; b < 4; ++b) {
            EXPECT_EQ(r->cells[0].velocity[b], 0.0);
            EXPECT_EQ(r->cells[0].amplitude[b], 0);
            EXPECT_EQ(r->cells[0].snr[b], 0.0);
        }
        EXPECT_EQ(r->statusWord, v.status);
        EXPECT_DOUBLE_EQ(r->pressure, Pressure(v));
        // Of these ids, 0x81 is the one whose ping number is checked.
        if (c.id == 0x81) {
            EXPECT_EQ(r->ensembleNumber, 4321);
        }
    }
}

TEST(CurrentData, TwoBeamSingleCellTakesAmplitudesFrom34And35)
{
    // Written by offset, so that the positions themselves are tested. With two beams the
    // amplitudes follow straight after the velocities at 30 and 32; their place moves with the
    // beam count.
    testdata::RecordBuilder b = testdata::RecordBuilder::Sized(0x01, 2, 1);
    b.I16(30, 100).I16(32, -50).U8(34, 77).U8(35, 88);
    auto r = Record(MakeSetup(2, 1));
    ASSERT_TRUE(Decode(*r, b.Build()));
    EXPECT_EQ(r->cells[0].amplitude[0], 77);
    EXPECT_EQ(r->cells[0].amplitude[1], 88);
    EXPECT_EQ(r->cells[0].velocity[2], 0.0);
    EXPECT_EQ(r->cells[0].amplitude[2], 0);
    EXPECT_EQ(r->cells[0].snr[2], 0.0);
}

TEST(CurrentData, CallerTimeWins)
{
    CurrentValues v = testdata::PatternValues(3, 1);
    auto r = Record(MakeSetup(3, 1));
    const fw::SYSTEMTIME mine{2030, 1, 0, 2, 3, 4, 5, 600};
    ASSERT_TRUE(Decode(*r, testdata::SingleCellRecord(0x01, v), false, &mine));
    // A time passed by the caller replaces time, while recordTime keeps the one in the record, so
    // neither is lost.
    EXPECT_EQ(r->time, mine);
    EXPECT_EQ(r->recordTime, v.time);
}

TEST(CurrentData, VelocimeterCounterWidening)
{
    auto r = Record(MakeSetup(3, 1));
    struct Step {
        int counter;
        int number;
    };
    // The sample's counter has 8 bits. When it comes out smaller than the last one, a wrap is
    // counted, and the number is counter + 256 x wraps: 0 after 255 gives 256, then 1 gives 257.
    const Step steps[] = {{254, 254}, {255, 255}, {0, 256}, {1, 257}};
    CurrentValues v = testdata::PatternValues(3, 1);
    for (const Step& s : steps) {
        v.counter = static_cast<std::uint8_t>(s.counter);
        ASSERT_TRUE(Decode(*r, testdata::VelocimeterSample(v)));
        EXPECT_EQ(r->ensembleCounter, s.counter);
        EXPECT_EQ(r->ensembleNumber, s.number);
    }
    EXPECT_EQ(r->counterWraps, 1);
    // A header restarts the widening.
    ASSERT_TRUE(Decode(*r, testdata::NoiseRecord(0x12, {1, 2, 3, 4})));
    EXPECT_EQ(r->ensembleNumber, 0);
    EXPECT_EQ(r->counterWraps, 0);
    // Without the restart this would be 5 + 256 = 261.
    v.counter = 5;
    ASSERT_TRUE(Decode(*r, testdata::VelocimeterSample(v)));
    EXPECT_EQ(r->ensembleNumber, 5);
    // A repeated counter has not run round: only a smaller one wraps.
    ASSERT_TRUE(Decode(*r, testdata::VelocimeterSample(v)));
    EXPECT_EQ(r->ensembleNumber, 5);
    EXPECT_EQ(r->counterWraps, 0);
}

TEST(CurrentData, VelocimeterSampleValues)
{
    for (int beams : {1, 2, 3}) {
        CurrentValues v = testdata::PatternValues(beams, 1, beams);
        v.analog1 = 0x1357;
        v.analog2 = 0x2468;
        CurrentSetup s = MakeSetup(beams, 1);
        // The analog words are stored because both modes are 2. With the modes left at their
        // default the same bytes give 0 in both inputs.
        s.analogMode1 = 2;
        s.analogMode2 = 2;
        auto r = Record(s);
        // A left-over status; the sample sets it to 0 and does not keep the old one.
        r->statusWord = 7;
        ASSERT_TRUE(Decode(*r, testdata::VelocimeterSample(v)));
        ExpectProfile(*r, v, 0.001, true, "0x10");
        EXPECT_EQ(r->statusWord, 0);
        EXPECT_DOUBLE_EQ(r->pressure, Pressure(v));
        EXPECT_EQ(r->analogInput1, 0x1357);
        EXPECT_EQ(r->analogInput2, 0x2468);
        // Slow or no analog input: 0.
        auto slow = Record(MakeSetup(beams, 1));
        ASSERT_TRUE(Decode(*slow, testdata::VelocimeterSample(v)));
        EXPECT_EQ(slow->analogInput1, 0);
        EXPECT_EQ(slow->analogInput2, 0);
    }
}

TEST(CurrentData, NoiseRecords)
{
    auto r = Record(MakeSetup(3, 1));
    // The zeros are raised to 1 for id 0x50 alone. The ids 0x41 and 0x12 below store a zero as it
    // is, so code that divides by a noise level needs its own lower bound.
    ASSERT_TRUE(Decode(*r, testdata::NoiseRecord(0x50, {0, 7, 0, 9})));
    EXPECT_EQ(r->noise[0], 1); // raised to at least 1
    EXPECT_EQ(r->noise[1], 7);
    EXPECT_EQ(r->noise[2], 1);
    EXPECT_EQ(r->noise[3], 9);
    ASSERT_TRUE(Decode(*r, testdata::NoiseRecord(0x41, {11, 0, 13, 14})));
    EXPECT_EQ(r->noise[0], 11);
    EXPECT_EQ(r->noise[1], 0);
    ASSERT_TRUE(Decode(*r, testdata::NoiseRecord(0x12, {0, 22, 23, 24})));
    EXPECT_EQ(r->noise[0], 0);
}

TEST(CurrentData, LabVelocimeterSample)
{
    CurrentValues v = testdata::PatternValues(3, 4);
    v.counter = 17;
    auto r = Record(MakeSetup(3, 1)); // the cells are not checked against the set-up
    r->noise[0] = 0;               // a zero noise level divides by 1
    // The cell count comes from the record, 4 here, although the set-up says 1. A profile record
    // with such a mismatch would be refused.
    ASSERT_TRUE(Decode(*r, testdata::LabVelocimeterSample(v)));
    EXPECT_EQ(r->cellsInRecord, 4);
    EXPECT_EQ(r->ensembleNumber, 17);
    // The status word holds the layout byte, which packs the cell count and the beam count.
    EXPECT_EQ(r->statusWord, testdata::RecordBuilder::LayoutByte(4, 3));
    for (int b = 0; b < 3; ++b) {
        for (int c = 0; c < 4; ++c) {
            const auto i = static_cast<std::size_t>(b * 4 + c);
            const CurrentCell& cell = r->cells[static_cast<std::size_t>(c)];
            EXPECT_DOUBLE_EQ(cell.velocity[b], v.velocity[i] * 0.001);
            EXPECT_EQ(cell.correlation[b], v.correlation[i]);
            // This record uses a logarithmic SNR, 20 log10(amplitude / noise), unlike the linear
            // 0.43 per count of the profiles. Amplitude 200 over noise 20 gives 20. The bound of 1
            // matches beam 0, whose level was set to 0.
            const double floor = std::max<int>(r->noise[b], 1);
            EXPECT_DOUBLE_EQ(cell.snr[b], 20.0 * std::log10(v.amplitude[i] / floor));
        }
    }
}

TEST(CurrentData, LabVelocimeterBeamsAreTheSmallerCount)
{
    // A one-beam record against a four-beam set-up: only its own beam is
    // read, at its own layout.
    CurrentValues one = testdata::PatternValues(1, 2);
    // Reading four beams here would run into data that belongs to other fields, so the smaller
    // count limits the loop.
    auto r = Record(MakeSetup(4, 2));
    ASSERT_TRUE(Decode(*r, testdata::LabVelocimeterSample(one)));
    EXPECT_DOUBLE_EQ(r->cells[1].velocity[0], one.velocity[1] * 0.001);
    EXPECT_EQ(r->cells[1].amplitude[0], one.amplitude[1]);
    EXPECT_EQ(r->cells[1].correlation[0], one.correlation[1]);
    EXPECT_EQ(r->cells[1].amplitude[1], 0);

    // A four-beam record against a two-beam set-up: two beams, read where
    // the record's layout puts them.
    CurrentValues four = testdata::PatternValues(4, 3);
    auto two = Record(MakeSetup(2, 3));
    ASSERT_TRUE(Decode(*two, testdata::LabVelocimeterSample(four)));
    // The offsets follow the record's four beams, not the two of the set-up. Beam 1, cell 2 is
    // value 1 x 3 + 2 = 5; the third beam is in the record but is not stored.
    EXPECT_EQ(two->cells[2].amplitude[1], four.amplitude[1 * 3 + 2]);
    EXPECT_EQ(two->cells[2].correlation[1], four.correlation[1 * 3 + 2]);
    EXPECT_EQ(two->cells[2].amplitude[2], 0);
}

TEST(CurrentData, AmplitudeProfile29)
{
    CurrentValues v = testdata::PatternValues(3, 6);
    v.beamAuxWords = {10, 20, 30, 40};
    v.auxWord38 = 1234;
    v.auxWord40 = 5678;
    auto r = Record(MakeSetup(3, 6));
    // The record carries amplitudes and no velocities, so an old velocity has to be cleared;
    // otherwise it would seem to belong to the new amplitudes.
    r->cells[2].velocity[1] = 3.0;
    ASSERT_TRUE(Decode(*r, testdata::AmplitudeProfile(v)));
    for (int b = 0; b < 3; ++b)
        for (int c = 0; c < 6; ++c)
            EXPECT_EQ(r->cells[static_cast<std::size_t>(c)].amplitude[b], v.amplitude[static_cast<std::size_t>(b * 6 + c)]);
    EXPECT_EQ(r->cells[2].velocity[1], 0.0);
    // The words per beam scale by 0.1, so 40 gives 4.0; the two single words below scale by 0.001.
    EXPECT_DOUBLE_EQ(r->beamAuxValues[3], 4.0);
    EXPECT_DOUBLE_EQ(r->auxValue2, 1.234);
    EXPECT_DOUBLE_EQ(r->auxValue1, 5.678);
    EXPECT_DOUBLE_EQ(r->pressure, Pressure(v));
}

TEST(CurrentData, HrProfileWithSecondHead)
{
    CurrentValues v = testdata::PatternValues(3, 5);
    v.time.wMilliseconds = 750;
    // Seven is more than a second head can have, so the count in the record has to be limited
    // before its values are read.
    v.secondBeams = 7; // at most three are read
    v.secondVelocity = {100, -200, 300};
    v.secondAmplitude = {50, 60, 70};
    v.secondCorrelation = {80, 90, 95};
    v.hrFlags = 0x02;
    v.cellSizeMm = 250;
    v.blankingMm = 100;

    // Without the newest-family flag: the set-up's resolution and geometry.
    auto r = Record(MakeSetup(3, 5, 0.001));
    ASSERT_TRUE(Decode(*r, testdata::HrProfile(v)));
    ExpectProfile(*r, v, 0.001, true, "0x2A");
    EXPECT_EQ(r->recordTime.wMilliseconds, 750);
    // The record says 250 mm, but without the newest-family flag the set-up's cell size stays.
    EXPECT_EQ(r->setup.cellSize, 1.0);
    // The second head's values go into a cell slot of their own, apart from the profile's cells,
    // and scale like the first head's: -200 counts are -0.2 m/s.
    const CurrentCell& extra = r->cells[CCurrentData::kSecondHeadCell];
    EXPECT_DOUBLE_EQ(extra.velocity[1], -0.2);
    EXPECT_EQ(extra.amplitude[2], 70);
    EXPECT_EQ(extra.correlation[0], 80);
    EXPECT_DOUBLE_EQ(extra.snr[0], (50 - 20) * 0.43);

    // With it: 0.1 mm/s velocities, the record's cell size and blanking.
    CurrentSetup s = MakeSetup(3, 5, 0.001);
    s.newestFamily = 1;
    auto nf = Record(s);
    ASSERT_TRUE(Decode(*nf, testdata::HrProfile(v)));
    // Flag bit 0x02 selects 0.1 mm/s and overrides the 0.001 of the set-up. The record's lengths
    // in millimetres also replace the set-up's: 250 becomes 0.25 m and 100 becomes 0.1 m.
    ExpectProfile(*nf, v, 0.0001, true, "0x2A newest family");
    EXPECT_DOUBLE_EQ(nf->setup.cellSize, 0.25);
    EXPECT_DOUBLE_EQ(nf->setup.blanking, 0.1);
    v.hrFlags = 0;
    ASSERT_TRUE(Decode(*nf, testdata::HrProfile(v)));
    // With the bit cleared the same object goes back to 0.001, so the finer resolution of the
    // record before is not kept.
    ExpectProfile(*nf, v, 0.001, true, "0x2A newest family, mm/s");
}

TEST(CurrentData, AuxiliaryRecord)
{
    // Six different values, so that a swapped field is noticed. The first one ends up in auxValue2
    // and the second in the pressure, each times 0.001; the words 77 and 88 are stored unscaled.
    const Bytes rec = testdata::AuxiliaryRecord(1500, 2500, -300, 77, 400, 88);
    auto r = Record(MakeSetup(3, 1));
    ASSERT_TRUE(Decode(*r, rec));
    EXPECT_DOUBLE_EQ(r->pressure, 2.5);
    EXPECT_DOUBLE_EQ(r->auxValue3, -0.3);
    EXPECT_EQ(r->auxWord1, 77);
    EXPECT_DOUBLE_EQ(r->auxValue4, 0.4);
    EXPECT_EQ(r->auxWord2, 88);
    EXPECT_DOUBLE_EQ(r->auxValue2, 1.5);

    // Ignored by the wave and current profiler.
    CurrentSetup s = MakeSetup(3, 1);
    s.instrumentKind = 3;
    auto tavo = Record(s);
    ASSERT_TRUE(Decode(*tavo, rec));
    EXPECT_EQ(tavo->pressure, 0.0);
    // An ignored record still counts as decoded, so the flag does not prove that a value was
    // stored.
    EXPECT_EQ(tavo->decoded, 1);
}

TEST(CurrentData, ProbeCheck)
{
    // Three beams with peaks near the same sample: the estimate is their
    // combination (whatever the peak finder gives, not -1 here).
    std::vector<std::vector<std::uint8_t>> blocks(3, std::vector<std::uint8_t>(64, 10));
    // A parabola over a flat background of 10, with its top of 200 at sample 30. At the edges it
    // is still 100 and 119, so the conversion to a byte loses nothing.
    for (auto& block : blocks)
        for (int i = 20; i < 40; ++i)
            block[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(200 - (i - 30) * (i - 30));
    auto r = Record(MakeSetup(3, 1));
    ASSERT_TRUE(Decode(*r, testdata::ProbeCheck(blocks)));
    float positions[3];
    // The three blocks are equal, so the estimate from the first alone is what the whole record
    // should give.
    const float expected = AverageBeamEstimate(blocks[0].data(), 64, 1, 64, positions);
    EXPECT_FLOAT_EQ(r->probeCheck, expected);
    EXPECT_EQ(r->decoded, 1);
}

TEST(CurrentData, QualityRecordReplacesWithoutAveraging)
{
    CurrentValues v = testdata::PatternValues(3, 5);
    v.snrWords.assign(15, 0);
    for (std::size_t i = 0; i < 15; ++i)
        v.snrWords[i] = static_cast<std::uint16_t>(1000 + i * 10);
    // 65535 is not a measured ratio but marks a missing one and decodes to -9.0; scaled like the
    // others it would read 655.35. Index 4 is beam 0, cell 4.
    v.snrWords[4] = 65535;
    v.flagsA = {1, 2, 4, 8, 16};
    v.quality = {0, 1, 0, 1, 3};
    auto r = Record(MakeSetup(3, 5));
    // Without averaging the record overwrites velocities and SNR at once. Cells 1 and 3 have
    // quality 1 and are stored like the rest: the quality is noted beside the velocity and does
    // not hold it back.
    ASSERT_TRUE(Decode(*r, testdata::QualityRecord(v)));
    for (int b = 0; b < 3; ++b) {
        for (int c = 0; c < 5; ++c) {
            const auto i = static_cast<std::size_t>(b * 5 + c);
            EXPECT_DOUBLE_EQ(r->cells[static_cast<std::size_t>(c)].velocity[b], v.velocity[i] * 0.001);
            const double snr = v.snrWords[i] == 65535 ? -9.0 : v.snrWords[i] * 0.01;
            EXPECT_DOUBLE_EQ(r->cells[static_cast<std::size_t>(c)].snr[b], snr);
        }
    }
    EXPECT_EQ(r->cells[4].snr[0], -9.0);
    for (std::size_t c = 0; c < 5; ++c) {
        EXPECT_EQ(r->cellFlagsA[c], v.flagsA[c]);
        EXPECT_EQ(r->cellQuality[c], v.quality[c]);
    }
}

TEST(CurrentData, UnknownIdChangesNothingButTheDecodedFlag)
{
    testdata::RecordBuilder b(0x02, 32); // a known id of another record kind
    b.U16(10, 0xFFFF);
    auto r = Record(MakeSetup(3, 1));
    // The call succeeds because the record is valid, but neither time nor status is taken from it.
    // A caller cannot tell from the true result that there is new data.
    ASSERT_TRUE(Decode(*r, b.Build()));
    EXPECT_EQ(r->decoded, 1);
    EXPECT_EQ(r->statusWord, 0);
    EXPECT_EQ(r->time, fw::SYSTEMTIME{});
}

TEST(CurrentData, InvalidRecordChangesNothing)
{
    CurrentValues v = testdata::PatternValues(3, 1);
    testdata::RecordBuilder b = testdata::RecordBuilder::Sized(0x01, 3, 1);
    // The checksum is spoiled last, after the fields are in place. The 500 counts would read as
    // 0.5 m/s if a field were stored before the validity test.
    b.Time(v.time).I16(30, 500).BadChecksum();
    auto r = Record(MakeSetup(3, 1));
    EXPECT_FALSE(Decode(*r, b.Build()));
    EXPECT_EQ(r->decoded, 0);
    EXPECT_EQ(r->cells[0].velocity[0], 0.0);
    EXPECT_EQ(r->time, fw::SYSTEMTIME{});
}

// Id 0x27 appears among the profile layouts, but the validity test does not
// know the id, so such a record is refused before decoding.
TEST(CurrentData, Id27IsNotAKnownRecord)
{
    testdata::RecordBuilder b(0x27, 130);
    auto r = Record(MakeSetup(3, 1));
    EXPECT_FALSE(Decode(*r, b.Build()));
}

TEST(CurrentData, BeamMeansTruncate)
{
    auto r = Record(MakeSetup(3, 1));
    r->cells[0].amplitude[0] = 7;
    r->cells[0].amplitude[1] = 8;
    r->cells[0].amplitude[2] = 8;
    r->cells[0].snr[0] = 1.0;
    r->cells[0].snr[1] = 2.0;
    r->cells[0].snr[2] = 4.0;
    r->cells[0].correlation[0] = 90;
    r->cells[0].correlation[1] = 91;
    r->cells[0].correlation[2] = 91;
    // The amplitude mean is 23 / 3 = 7.67 and the correlation mean 272 / 3 = 90.67; both lose
    // their fraction, unlike the averages over pings, which round. The SNR mean keeps its
    // fraction.
    r->ComputeBeamMeans();
    r->ComputeMeanCorrelation();
    EXPECT_EQ(r->cells[0].meanAmplitude, 7);
    EXPECT_DOUBLE_EQ(r->cells[0].meanSnr, 7.0 / 3.0);
    EXPECT_EQ(r->cells[0].meanCorrelation, 90);

    // With no beams the means have to become 0 without a division. The old value of 5 shows that
    // they are written and not skipped.
    auto none = Record(MakeSetup(0, 1));
    none->cells[0].meanAmplitude = 5;
    none->ComputeBeamMeans();
    none->ComputeMeanCorrelation();
    EXPECT_EQ(none->cells[0].meanAmplitude, 0);
    EXPECT_EQ(none->cells[0].meanCorrelation, 0);
}

TEST(CurrentData, Masking)
{
    struct Case {
        bool secondHead;
        std::uint8_t quality;
        int cell;
        bool masked;
    };
    // Quality 1 masks a cell, except cell 0 when there is a second head. Qualities 0 and 3 mask
    // nothing here.
    const Case cases[] = {
        {true, 1, 0, false}, {true, 1, 1, true}, {false, 1, 0, true},
        {false, 3, 0, false}, {false, 0, 5, false}, {true, 3, 1, false},
    };
    for (const Case& c : cases) {
        CurrentSetup s = MakeSetup(3, 4);
        s.secondHead = c.secondHead ? 1 : 0;
        auto r = Record(s);
        EXPECT_EQ(r->IsMasked(c.quality, c.cell), c.masked) << c.secondHead << " " << int(c.quality) << " " << c.cell;
    }
}

TEST(CurrentData, CopyFromLeavesTheAveragingState)
{
    CurrentValues v = testdata::PatternValues(3, 5);
    auto a = Record(MakeSetup(3, 5));
    ASSERT_TRUE(Decode(*a, testdata::ProfileRecord(0x20, v)));
    a->cellQuality[2] = 1;
    auto b = std::make_unique<CCurrentData>();
    // Values that differ from those of the source, so that a plain copy of the whole object would
    // be noticed.
    b->averagingMode = true;
    b->ensembleCount = 4;
    b->validPings[0] = 3;
    b->largestEnsembleCount = 8;
    // Set-up, cells, cell quality and the decoded flag come over. The mode, the ping counts and
    // the largest count stay, so an average in progress in the target can go on.
    b->CopyFrom(*a);
    ExpectProfile(*b, v, 0.001, false, "copy");
    EXPECT_EQ(b->setup.cells, 5);
    EXPECT_EQ(b->cellQuality[2], 1);
    EXPECT_EQ(b->decoded, 1);
    EXPECT_TRUE(b->averagingMode);
    EXPECT_EQ(b->ensembleCount, 4);
    EXPECT_EQ(b->validPings[0], 3);
    EXPECT_EQ(b->largestEnsembleCount, 8);
}

} // namespace

namespace {

// ExpectProfile does not fit here: a burst ping has its SNR as amplitude x 0.5 with no noise level
// taken off. Amplitude 50 gives 25, where the profile formula with noise 20 would give 12.9.
TEST(CurrentData, BurstPingDecodesToItsValues)
{
    CurrentValues v = testdata::PatternValues(4, 6);
    v.ping = 17;
    v.time.wMilliseconds = 125;
    auto r = Record(MakeSetup(4, 6, 0.0001));
    ASSERT_TRUE(Decode(*r, testdata::BurstPing(v)));
    // Averaging is off, so the values are stored directly and the ping number becomes the ensemble
    // number.
    EXPECT_EQ(r->ensembleNumber, 17);
    EXPECT_EQ(r->recordTime, v.time);
    EXPECT_DOUBLE_EQ(r->pressure, Pressure(v));
    for (int b = 0; b < 4; ++b) {
        for (int c = 0; c < 6; ++c) {
            const auto i = static_cast<std::size_t>(b * 6 + c);
            const CurrentCell& cell = r->cells[static_cast<std::size_t>(c)];
            EXPECT_DOUBLE_EQ(cell.velocity[b], v.velocity[i] * 0.0001);
            EXPECT_EQ(cell.amplitude[b], v.amplitude[i]);
            EXPECT_EQ(cell.correlation[b], v.correlation[i]);
            EXPECT_DOUBLE_EQ(cell.snr[b], v.amplitude[i] * 0.5);
        }
    }
}

} // namespace
