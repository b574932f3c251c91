/*
 * Feeds records built by the testdata helpers to CWaveData::Decode and checks the fields it fills.
 * A header record opens a burst: it sets the sample count and the scales and clears what the last
 * burst left. Each sample record after it goes to samples[nextSample], and the burst completes
 * when the announced count is reached or when CompleteBurst is called. The fixture calls Init
 * first, because cell size, cell position and the stored analogue input depend on the settings as
 * well as on the records.
 */
#include "records/wavedata.h"

#include "format/qmrecord.h"
#include "testdata/recordbuilder.h"
#include "testdata/waverecords.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace {

using testdata::WaveHeaderValues;
using testdata::WaveSampleValues;

// Equal to 1500 / 65536, which a double holds exactly, so the expected products below carry no
// error from the constant itself.
constexpr double kCountToMetre = 0.02288818359375;

// Built from pointer and length, so the vector should outlive the use of the result. The
// temporaries passed below live until the end of the full expression, which includes the Decode
// call.
fw::Bytes B(const std::vector<std::uint8_t>& v)
{
    return fw::Bytes(v.data(), v.size());
}

// hasAst stays at its default here, so cell sizes come out along the beam. Tests that need another
// setting change a copy and call Init again.
WaveBurstSettings Settings()
{
    WaveBurstSettings s;
    s.familyCode = 3;
    s.samplingRateCode = 1;
    // The next header overwrites this with its own clamped count.
    s.samplesPerBurst = 2048;
    s.acousticFrequency = 600000.0;
    s.beamAngle = 25.0;
    // In centimetres: it is subtracted from the cell position after that has been converted from
    // metres by the factor 100.
    s.blankingDistance = 50.0;
    return s;
}

class WaveDataTest : public ::testing::Test {
protected:
    void SetUp() override { wave->Init(Settings()); }
    // The object is large: never on the stack.
    std::unique_ptr<CWaveData> wave = std::make_unique<CWaveData>();
};

// Uses its own object instead of the fixture, because the state before the first Init is part of
// what is checked.
TEST(WaveBurstSettingsTest, ResetLeavesFamilyCodeMinusOne)
{
    auto w = std::make_unique<CWaveData>();
    EXPECT_EQ(w->settings.familyCode, -1);
    EXPECT_EQ(w->sampleByteScale, 0.1);
    w->Init(Settings());
    EXPECT_EQ(w->settings.familyCode, 3);
    w->Reset();
    EXPECT_EQ(w->settings.familyCode, -1);
    EXPECT_EQ(w->settings.acousticFrequency, 0.0);
}

// A count is rounded down to 2048, 1024 or 512, and anything below 512 is kept. So 1500 gives
// 1024, 1023 gives 512, 65535 gives 2048 and 100 stays 100.
TEST_F(WaveDataTest, HeaderClampsTheSampleCount)
{
    const struct {
        int announced;
        int expected;
    } cases[] = {{1500, 1024}, {600, 512}, {3000, 2048}, {2048, 2048}, {1024, 1024}, {512, 512},
                 {100, 100},   {1025, 1024}, {2047, 1024}, {513, 512}, {1023, 512}, {0, 0},
                 {65535, 2048}};
    // One object takes all headers in turn, so a small count must not limit a later one: 1500 sets
    // 1024 and 3000 still reaches 2048 two headers on.
    for (const auto& c : cases) {
        WaveHeaderValues h;
        h.samples = static_cast<std::uint16_t>(c.announced);
        ASSERT_TRUE(wave->Decode(nullptr, B(testdata::WaveBurstHeader(h)), true));
        EXPECT_EQ(wave->sampleCount, c.expected) << c.announced;
        EXPECT_EQ(wave->settings.samplesPerBurst, c.expected) << c.announced;
        EXPECT_EQ(CWaveData::ClampSampleCount(c.announced), c.expected);
    }
}

TEST_F(WaveDataTest, HeaderValuesAreScaled)
{
    WaveHeaderValues h;
    ASSERT_TRUE(wave->Decode(nullptr, B(testdata::WaveBurstHeader(h)), true));
    EXPECT_EQ(wave->headerTime, h.time);
    // With no caller time given, the burst takes the header's time.
    EXPECT_EQ(wave->burstTime, h.time);
    EXPECT_DOUBLE_EQ(wave->batteryVoltage, 12.5);
    EXPECT_DOUBLE_EQ(wave->soundSpeed, 1500.0);
    EXPECT_DOUBLE_EQ(wave->heading, 123.4);
    EXPECT_DOUBLE_EQ(wave->pitch, -1.5);
    EXPECT_DOUBLE_EQ(wave->roll, 2.2);
    EXPECT_DOUBLE_EQ(wave->minimumPressure, 9.0);
    EXPECT_DOUBLE_EQ(wave->maximumPressure, 11.0);
    EXPECT_DOUBLE_EQ(wave->temperature, 15.25);
    // The two window words count in steps of 0.02390625, so 40 gives 0.95625 and 400 gives 9.5625.
    EXPECT_DOUBLE_EQ(wave->astWindowClipped, 40 * 0.02390625);
    EXPECT_DOUBLE_EQ(wave->astWindowSize, 400 * 0.02390625);
    EXPECT_DOUBLE_EQ(wave->astWindowOffset, 2.5);
    EXPECT_EQ(wave->cellPositionWord, 1000);
    EXPECT_EQ(wave->cellSizeWord, 256);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(wave->noiseAmplitude[i], h.noise[static_cast<std::size_t>(i)]);
        EXPECT_EQ(wave->beamWords[i], h.beamWords[static_cast<std::size_t>(i)]);
    }
    // 1000 counts x 0.022888 is 22.888 along the beam. The vertical position multiplies this by
    // the cosine of the 25 degree beam angle, 0.9063, giving 20.744.
    EXPECT_NEAR(wave->cellPosition, 22.888, 0.0005);
    EXPECT_NEAR(wave->verticalCellPosition, 20.744, 0.0005);
    // 2288.818 cm along the beam less the 50 cm of blanking leaves 2238.818.
    EXPECT_DOUBLE_EQ(wave->cellPositionFromBlanking, 1000 * 100 * kCountToMetre - 50.0);
    // 750 / (f x 4 / 255) x (word / 256), no AST: along the beam.
    EXPECT_DOUBLE_EQ(wave->cellSize, 750.0 / (600000.0 * 4 / 255) * (256 * 0.00390625));
    // Header flag bit 0x01 is clear here; when set, the scale becomes 0.2.
    EXPECT_EQ(wave->sampleByteScale, 0.1);
}

// A time passed in replaces burstTime alone; headerTime still shows what the record said.
TEST_F(WaveDataTest, CallerTimeBecomesTheBurstTime)
{
    const fw::SYSTEMTIME mine = testdata::MakeTime(2024, 1, 2, 3, 4, 5, 600);
    WaveHeaderValues h;
    ASSERT_TRUE(wave->Decode(&mine, B(testdata::WaveBurstHeader(h)), true));
    EXPECT_EQ(wave->burstTime, mine);
    EXPECT_EQ(wave->headerTime, h.time);
}

TEST_F(WaveDataTest, PressureExtensionBitsActOnTheirOwnPressure)
{
    // Bit 0x02 adds 65.535 to the minimum and bit 0x04 adds it to the maximum, so 1000 counts read
    // 1.0 or 66.535. The 2.5 offset that samples get is not added to these two.
    const struct {
        std::uint8_t flags;
        double minimum;
        double maximum;
    } cases[] = {{0x00, 1.0, 1.0}, {0x02, 1.0, 66.535}, {0x04, 66.535, 1.0}, {0x06, 66.535, 66.535}};
    for (const auto& c : cases) {
        WaveHeaderValues h;
        h.minPressure = 1000;
        h.maxPressure = 1000;
        h.flags = c.flags;
        ASSERT_TRUE(wave->Decode(nullptr, B(testdata::WaveBurstHeader(h)), true));
        EXPECT_NEAR(wave->minimumPressure, c.minimum, 1e-9) << int(c.flags);
        EXPECT_NEAR(wave->maximumPressure, c.maximum, 1e-9) << int(c.flags);
    }
}

TEST_F(WaveDataTest, CellSizeWithAstAndInMillimetres)
{
    WaveBurstSettings s = Settings();
    s.hasAst = 1;
    wave->Init(s);
    WaveHeaderValues h;
    ASSERT_TRUE(wave->Decode(nullptr, B(testdata::WaveBurstHeader(h)), true));
    // 600000 x 4 / 255 is 9411.76, so the cell is 0.0796875 m along the beam. With AST the cosine
    // of 25 degrees shortens it to about 0.0722 m.
    const double alongBeam = 750.0 / (600000.0 * 4 / 255) * (256 * 0.00390625);
    EXPECT_NEAR(wave->cellSize, alongBeam * std::cos(25.0 / 57.29577951308232), 1e-12);

    // Bit 0x40 says both words are in millimetres: 1250 becomes 1.25 m and 4321 becomes 432.1 cm.
    // Neither the cosine nor the blanking distance is applied then, though AST is still set.
    h.flags = 0x40;
    h.cellSize = 1250;
    h.cellPosition = 4321;
    ASSERT_TRUE(wave->Decode(nullptr, B(testdata::WaveBurstHeader(h)), true));
    EXPECT_DOUBLE_EQ(wave->cellSize, 1.25);
    EXPECT_DOUBLE_EQ(wave->cellPositionFromBlanking, 432.1);
}

// The cell size formula divides by the frequency. Without one the size stays 0.0 and the header is
// still accepted.
TEST_F(WaveDataTest, NoFrequencyGivesNoCellSizeInsteadOfInfinity)
{
    wave->Init(WaveBurstSettings{});
    ASSERT_TRUE(wave->Decode(nullptr, B(testdata::WaveBurstHeader(WaveHeaderValues{})), true));
    EXPECT_EQ(wave->cellSize, 0.0);
}

TEST_F(WaveDataTest, BurstFromTheTestDataWriterDecodesToItsSamples)
{
    WaveBurstSettings s = Settings();
    s.analogMode2 = 2; // a fast input: the sample carries its value
    wave->Init(s);
    const testdata::WaveBurst burst = testdata::PatternBurst(1024, false);
    // The first record is the header and the rest are samples, so the loop alone opens and
    // completes the burst.
    for (const auto& rec : testdata::BurstRecords(burst))
        ASSERT_TRUE(wave->Decode(nullptr, B(rec), true));
    ASSERT_TRUE(wave->IsBurstComplete());
    EXPECT_TRUE(wave->IsBurstValid());
    EXPECT_EQ(wave->missingCount, 0);
    EXPECT_EQ(wave->nextSample, 1024);
    // The header's astWindowOffset, added to the pressure and to both AST distances of each
    // sample.
    const double offset = 2.5;
    for (std::size_t i = 0; i < burst.samples.size(); ++i) {
        const WaveSampleValues& v = burst.samples[i];
        const WaveBurstSample& got = wave->samples[i];
        ASSERT_EQ(got.valid, 1) << i;
        for (std::size_t b = 0; b < 4; ++b) {
            EXPECT_DOUBLE_EQ(got.velocity[b], v.velocity[b] * 0.001) << i;
            EXPECT_EQ(got.amplitude[b], v.amplitude[b]) << i;
        }
        EXPECT_DOUBLE_EQ(got.pressure, v.pressure * 0.001 + offset) << i;
        EXPECT_DOUBLE_EQ(got.astDistance1, v.ast1 * 0.001 + offset) << i;
        // The fourth velocity word serves twice: signed as velocity[3] and unsigned as the second
        // distance. A word of -1000 would read -1.0 as velocity and 64.536 + 2.5 as distance.
        EXPECT_DOUBLE_EQ(got.astDistance2, static_cast<std::uint16_t>(v.velocity[3]) * 0.001 + offset) << i;
        EXPECT_EQ(got.astQuality, v.amplitude[3]) << i;
        EXPECT_EQ(got.analogInput, v.analog) << i;
        EXPECT_EQ(got.heading, 0.0);
    }
    // The slot after the last announced sample must stay untouched.
    EXPECT_EQ(wave->samples[1024].valid, 0);
}

TEST_F(WaveDataTest, SuvSamplesCarryTheirAttitude)
{
    WaveBurstSettings s = Settings();
    // A fast input is configured on purpose: the zero analogInput below then shows that SUV
    // samples store none.
    s.analogMode1 = 2;
    wave->Init(s);
    testdata::WaveBurst burst = testdata::PatternBurst(512, true);
    // The flag changes the pitch and roll step to 0.2; heading keeps its own 0.1.
    burst.header.flags = 0x01; // pitch and roll bytes in 0.2 degrees
    for (const auto& rec : testdata::BurstRecords(burst))
        ASSERT_TRUE(wave->Decode(nullptr, B(rec), true));
    ASSERT_TRUE(wave->IsBurstComplete());
    EXPECT_EQ(wave->sampleByteScale, 0.2);
    for (std::size_t i = 0; i < burst.samples.size(); ++i) {
        const WaveSampleValues& v = burst.samples[i];
        EXPECT_DOUBLE_EQ(wave->samples[i].heading, v.heading * 0.1) << i;
        EXPECT_DOUBLE_EQ(wave->samples[i].pitch, v.pitch * 0.2) << i;
        EXPECT_DOUBLE_EQ(wave->samples[i].roll, v.roll * 0.2) << i;
        EXPECT_EQ(wave->samples[i].analogInput, 0) << i;
    }
}

TEST_F(WaveDataTest, AnalogInputOnlyForAFastInput)
{
    for (int mode : {0, 1, 2, 3}) {
        WaveBurstSettings s = Settings();
        s.analogMode1 = mode;
        wave->Init(s);
        const testdata::WaveBurst burst = testdata::PatternBurst(100, false, 7);
        for (const auto& rec : testdata::BurstRecords(burst))
            ASSERT_TRUE(wave->Decode(nullptr, B(rec), true));
        // Modes 2 and 3 mark a fast input. For the others the value in the record is dropped and
        // the field stays 0.
        const bool stored = mode == 2 || mode == 3;
        EXPECT_EQ(wave->samples[5].analogInput, stored ? burst.samples[5].analog : 0) << mode;
    }
}

// An invalid sample still takes its place, so later samples keep their index. Record i carries
// sample i - 1, and the multiples of 100 up to 1024 give ten missing samples.
TEST_F(WaveDataTest, InvalidSamplesAreCountedMissingAndLeftZero)
{
    const testdata::WaveBurst burst = testdata::PatternBurst(1024, false);
    const auto records = testdata::BurstRecords(burst);
    ASSERT_TRUE(wave->Decode(nullptr, B(records[0]), true));
    for (std::size_t i = 1; i < records.size(); ++i)
        ASSERT_TRUE(wave->Decode(nullptr, B(records[i]), i % 100 != 0)); // samples 99, 199, ... 999 invalid
    EXPECT_TRUE(wave->IsBurstComplete());
    EXPECT_TRUE(wave->IsBurstValid());
    EXPECT_EQ(wave->missingCount, 10);
    EXPECT_EQ(wave->samples[99].valid, 0);
    EXPECT_EQ(wave->samples[99].pressure, 0.0);
    EXPECT_EQ(wave->samples[98].valid, 1);
}

TEST_F(WaveDataTest, BurstCutShortByTheNextHeaderIsNeverCompleted)
{
    const testdata::WaveBurst burst = testdata::PatternBurst(1024, false);
    const auto records = testdata::BurstRecords(burst);
    // The header and 1000 of 1024 samples, so the burst is still open when the next header comes.
    for (std::size_t i = 0; i <= 1000; ++i)
        ASSERT_TRUE(wave->Decode(nullptr, B(records[i]), true));
    EXPECT_FALSE(wave->IsBurstComplete());
    EXPECT_EQ(wave->nextSample, 1000);
    ASSERT_TRUE(wave->Decode(nullptr, B(records[0]), true)); // the next burst
    // The new header discards the open burst instead of completing it, so a caller that wants the
    // partial burst must call CompleteBurst first.
    EXPECT_FALSE(wave->IsBurstComplete());
    EXPECT_FALSE(wave->IsBurstValid());
    EXPECT_EQ(wave->nextSample, 0);
    EXPECT_EQ(wave->samples[0].valid, 0);
}

TEST_F(WaveDataTest, CompleteBurstCountsTheSamplesNotReceived)
{
    const testdata::WaveBurst burst = testdata::PatternBurst(100, false);
    const auto records = testdata::BurstRecords(burst);
    for (std::size_t i = 0; i <= 60; ++i)
        ASSERT_TRUE(wave->Decode(nullptr, B(records[i]), true));
    // Sixty of 100 samples arrived, so 40 are added to missingCount. The second call finds the
    // burst complete and adds nothing.
    wave->CompleteBurst();
    EXPECT_TRUE(wave->IsBurstComplete());
    EXPECT_TRUE(wave->IsBurstValid());
    EXPECT_EQ(wave->missingCount, 40);
    wave->CompleteBurst();
    EXPECT_EQ(wave->missingCount, 40);
}

TEST_F(WaveDataTest, SamplesOutsideABurstAreIgnored)
{
    const testdata::WaveBurst burst = testdata::PatternBurst(2048, false);
    const auto records = testdata::BurstRecords(burst);
    // Before any header: no sample count, no place for the sample.
    for (std::size_t i = 1; i < 3000 && i < records.size(); ++i)
        ASSERT_TRUE(wave->Decode(nullptr, B(records[i]), true));
    EXPECT_EQ(wave->nextSample, 0);
    EXPECT_EQ(wave->samples[0].valid, 0);

    // A header announcing no sample.
    WaveHeaderValues none;
    none.samples = 0;
    ASSERT_TRUE(wave->Decode(nullptr, B(testdata::WaveBurstHeader(none)), true));
    ASSERT_TRUE(wave->Decode(nullptr, B(records[1]), true));
    EXPECT_EQ(wave->nextSample, 0);

    // A whole burst, then more samples than it announced.
    for (const auto& rec : records)
        ASSERT_TRUE(wave->Decode(nullptr, B(rec), true));
    ASSERT_TRUE(wave->IsBurstComplete());
    // Passed as invalid, so a sample wrongly taken into the finished burst would show in
    // missingCount as well as in nextSample.
    for (int i = 0; i < 10; ++i)
        ASSERT_TRUE(wave->Decode(nullptr, B(records[1]), false));
    EXPECT_EQ(wave->nextSample, 2048);
    EXPECT_EQ(wave->missingCount, 0);
}

TEST_F(WaveDataTest, DamagedAndShortRecordsAreRefused)
{
    const auto header = testdata::WaveBurstHeader(WaveHeaderValues{});
    ASSERT_TRUE(wave->Decode(nullptr, B(header), true));
    const double battery = wave->batteryVoltage;

    auto bad = header;
    bad[14] ^= 0x55; // the checksum no longer matches
    EXPECT_FALSE(wave->Decode(nullptr, B(bad), true));
    // An unchanged voltage shows that the record was refused before its fields were stored.
    EXPECT_EQ(wave->batteryVoltage, battery);

    // A header whose checksum matches but whose size ends before its flag byte.
    const auto shortHeader = testdata::RecordBuilder(0x31, 40).U16(14, 99).Build();
    EXPECT_FALSE(wave->Decode(nullptr, B(shortHeader), true));
    EXPECT_EQ(wave->batteryVoltage, battery);

    const auto shortSample = testdata::RecordBuilder(0x30, 20).Build();
    EXPECT_FALSE(wave->Decode(nullptr, B(shortSample), true));
    // The header above opened a burst, so a short sample that was accepted would have moved this
    // on.
    EXPECT_EQ(wave->nextSample, 0);

    // Every cut of a valid record is refused without reading past the cut.
    for (std::size_t n = 0; n < header.size(); ++n) {
        // Each cut gets its own allocation of exactly n bytes, so a memory checker can catch a
        // read past its end. The first one is empty.
        const std::vector<std::uint8_t> cut(header.begin(), header.begin() + static_cast<std::ptrdiff_t>(n));
        EXPECT_FALSE(wave->Decode(nullptr, B(cut), true)) << n;
    }
}

// True means the record is intact, not that it was used. Callers can hand over records of other
// kinds and still take false as damage.
TEST_F(WaveDataTest, OtherIdsAreAcceptedAndChangeNothing)
{
    const auto other = testdata::RecordBuilder::Sized(0x21, 3, 5).Build();
    EXPECT_TRUE(wave->Decode(nullptr, B(other), true));
    EXPECT_EQ(wave->sampleCount, 0);
    EXPECT_EQ(wave->settings.familyCode, 3);
}

} // namespace
