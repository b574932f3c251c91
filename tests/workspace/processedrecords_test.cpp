/*
 * Pins the byte layout of the processed records by building them from hand-filled results and
 * reading words back at fixed offsets. The number conversions are tested alone first, then single
 * records, then the whole group that WaveResultRecords makes for one burst. BurstWithResults
 * supplies that burst and DefaultWords the frequency ranges, so sizes and ids in several tests
 * follow from those two. ExpectFramed checks the framing shared by the records. The last large
 * test feeds the written group to CWaveDataEx::DecodeProcessed, so writer and reader are held to
 * the same layout.
 */
#include "workspace/processedrecords.h"

#include "format/qmrecord.h"
#include "records/currentdata.h"
#include "records/wavedataex.h"
#include "testdata/byteimage.h"
#include "testdata/times.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace {

using processed::Record;

// Gives two lower-case digits per byte with one space between bytes and none at the end, the form
// in which the worked band record is spelled out.
std::string Hex(const Record& r)
{
    std::string s;
    // Two digits and the terminating zero need three bytes; a record byte prints as at most "ff".
    char buf[4];
    for (std::size_t i = 0; i < r.size(); ++i) {
        std::snprintf(buf, sizeof buf, "%02x", r[i]);
        s += buf;
        if (i + 1 < r.size())
            s += ' ';
    }
    return s;
}

// The six bytes come out as minute, second, day, hour, year, month: 2024-03-15 12:34:56 becomes 34
// 56 15 12 24 03 in the worked band record.
BcdClock Clock(int y, int mo, int d, int h, int mi, int s)
{
    return SystemTimeToBcdClock(testdata::MakeTime(y, mo, d, h, mi, s));
}

// A record as the scanner accepts it: framing, size word, checksum.
void ExpectFramed(const Record& r, std::uint8_t id)
{
    // The reads below need these bytes. A failed ASSERT leaves this helper but not the calling
    // test, which goes on with its own checks.
    ASSERT_GE(r.size(), 12u);
    EXPECT_EQ(r[0], 0xA5);
    EXPECT_EQ(r[1], id);
    // The size word counts 16-bit words, so a record has an even length: the band record's 0x18 is
    // 24 words, 48 bytes.
    EXPECT_EQ(fw::U16(r, 2) * 2u, r.size());
    EXPECT_TRUE(QmRecord::IsValid(fw::Bytes(r.data(), r.size())));
}

// Frequencies are in thousandths of a hertz, both ends included: 20 to 490 in steps of 10 is 48
// frequencies, and 20 to 990 for the surface track is 98.
processed::FrequencyWords DefaultWords()
{
    processed::FrequencyWords w;
    w.method = 4;
    w.start = 20;
    w.end = 490;
    w.astStart = 20;
    w.astEnd = 990;
    w.step = 10;
    return w;
}

TEST(ProcessedRecords, WorkedBandRecord)
{
    WaveBandEst band{};
    band.fLow = 0.02f;
    band.fHigh = 0.10f;
    band.Hm0 = 1.5f;
    band.Tm02 = 6.25f;
    band.Tp = 8.0f;
    band.DirTp = 270.5f;
    band.Mdir = 265.0f;
    band.SprTp = 30.0f;
    band.meanSpread = 12.0f; // not written
    band.status = 0;
    band.spectrumType = 0;
    // The method, 4, lands in byte 11, just after the spectrum type in byte 10.
    const Record r = processed::BandRecord(band, 4, Clock(2024, 3, 15, 12, 34, 56));
    // Traced from byte 12: 0.02 and 0.10 Hz x 1000 are 14 00 and 64 00, Hm0 1.5 x 1000 is dc 05,
    // the periods 6.25 and 8.0 x 100 are 71 02 and 20 03. The angles follow x 100: 27050, 26500
    // and 3000. The status and zero bytes fill up to the checksum in the last two bytes.
    EXPECT_EQ(Hex(r), "a5 61 18 00 34 56 15 12 24 03 00 04 14 00 64 00 dc 05 71 02 20 03 aa 69 84 67 b8 0b 00 00 "
                      "00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 81 6f");
    ExpectFramed(r, 0x61);
}

TEST(ProcessedRecords, ScaledValues)
{
    struct Case {
        double v;
        double k;
        std::uint16_t word;
    };
    // The marker -9.0 becomes 0xFFFF, while a value that is too large stops at 65534, so that an
    // overflow does not read as missing. Values in range are truncated, not rounded: 0.5 x 65535 =
    // 32767.5 gives 32767.
    const Case cases[] = {
        {-9.0, 1000, 0xFFFF},       // missing
        {-9.00005, 100, 0xFFFF},    // within the tolerance
        {70.0, 1000, 65534},        // too large
        // From 65.534 m on the largest word, although 65.534 in single
        // precision times 1000 gives 65533.996; the float just below and a
        // value below keep their integer part.
        {65.534, 1000, 65534},
        {65.535, 1000, 65534},
        {static_cast<double>(std::nextafter(65.534f, 0.0f)), 1000, 65533},
        {65.5339, 1000, 65533},
        {655.34, 100, 65534},       // the same boundary for the periods (x 100)
        {655.3399, 100, 65533},
        {65.5, 1000, 65500},
        {1.2345, 1000, 1234},       // truncated
        {0.5, 65535, 32767},
        {-0.5, 1000, 0xFE0C},       // wraps as the other platform writes it
        {std::nan(""), 1000, 65534},
        {-std::numeric_limits<double>::infinity(), 1000, 0},
        {0.0, 100, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(processed::ScaledWord(c.v, c.k), c.word) << c.v << " x " << c.k;

    // The third argument is the word for a missing value, chosen by the caller. Unlike ScaledWord,
    // which turns NaN into its largest word, this conversion gives NaN the missing word too.
    EXPECT_EQ(processed::ScaledInt32(10.5, 1000, INT32_MIN), 10500);
    EXPECT_EQ(processed::ScaledInt32(-9.0, 1000, INT32_MIN), INT32_MIN);
    EXPECT_EQ(processed::ScaledInt32(std::nan(""), 1000, -1), -1);
    // Too large for 32 bits: the result stops at the largest integer instead of overflowing in the
    // cast.
    EXPECT_EQ(processed::ScaledInt32(1e30, 1000, -1), INT32_MAX);
    EXPECT_EQ(processed::CoefficientWord(-9.0), -32768);
    // Coefficients are stored in 32767ths: 0.5 x 32767 = 16383.5, truncated. Anything below the
    // range ends on -32768, the word that also stands for missing.
    EXPECT_EQ(processed::CoefficientWord(0.5), 16383);
    EXPECT_EQ(processed::CoefficientWord(-2.0), -32768);
    EXPECT_EQ(processed::CoefficientWord(std::nan("")), -32768);
}

TEST(ProcessedRecords, QualityRecordSizesAndPadding)
{
    struct Case {
        int beams;
        int cells;
        std::size_t bytes;
    };
    // With n = beams x cells the size is 14 + 7n + 8 x cells, a pad byte when that is odd, and 2
    // bytes of checksum. For 3 x 5: 14 + 105 + 40 = 159, padded to 160, 162 in all.
    const Case cases[] = {{3, 5, 162}, {4, 1, 52}, {3, 20, 596}, {4, 128, 4624}};
    auto area1 = std::make_unique<CurrentQualityArea1>();
    auto area2 = std::make_unique<CurrentQualityArea2>();
    for (int j = 0; j < 4; ++j)
        for (int i = 0; i < 128; ++i) {
            // The upper bytes are filled on purpose: the record keeps one byte per flag, and a
            // writer that took more would show up in the checks below.
            area1->beamFlags[j][i] = 0xFFFFFF00u | static_cast<std::uint32_t>(j + 1);
            area2->velocity[j][i] = -12.75f;
            area2->snr[j][i] = 20.5f;
            area2->third[j][i] = 77.0f;
        }
    for (int i = 0; i < 128; ++i) {
        // Bit 8 and above must be dropped here as well: 0x111 is written as 0x11, and the 0x201
        // below as 1.
        area1->cellChecks[i] = 0x100u | 0x11u;
        area2->rejected[i] = 0x201u;
        area2->cellValue1[i] = 1.5f;
        area2->cellValue2[i] = 2.5f;
        // The missing marker, expected as 0xFFFF in the third per-cell block.
        area2->cellValue3[i] = -9.0f;
    }
    for (const Case& c : cases) {
        std::vector<std::uint8_t> profile(40, 0);
        // The record id of the profile; its remaining bytes stay zero, so the quality record gets
        // a zero clock.
        profile[1] = 0x20;
        const Record r = processed::QualityRecord(profile, c.beams, c.cells, *area1, *area2);
        ASSERT_EQ(r.size(), c.bytes) << c.beams << "x" << c.cells;
        ExpectFramed(r, 0x6A);
        // Offsets below are built from these two: first the blocks with one entry per beam and
        // cell (three of words, one of bytes), then the blocks with one entry per cell.
        const std::size_t n = static_cast<std::size_t>(c.beams * c.cells);
        const std::size_t uc = static_cast<std::size_t>(c.cells);
        EXPECT_EQ(r[12], c.beams);
        EXPECT_EQ(r[13], c.cells);
        EXPECT_EQ(fw::I16(r, 14), -12);                 // truncated toward zero
        EXPECT_EQ(fw::U16(r, 14 + 2 * n), 2050);         // SNR x 100
        EXPECT_EQ(fw::U16(r, 14 + 4 * n), 7700);
        // Values run beam after beam, so one row of cells further on is the second beam's first
        // cell, whose flag is 0xFFFFFF02.
        EXPECT_EQ(r[14 + 6 * n + uc], 2);                // the second beam's flag byte (low byte only)
        EXPECT_EQ(fw::U16(r, 14 + 7 * n), 1500);
        EXPECT_EQ(fw::U16(r, 14 + 7 * n + 2 * uc), 250);
        EXPECT_EQ(fw::U16(r, 14 + 7 * n + 4 * uc), 0xFFFF);
        EXPECT_EQ(r[14 + 7 * n + 6 * uc], 0x11);
        EXPECT_EQ(r[14 + 7 * n + 7 * uc], 1);
        // Of 14 + 7n + 8 x cells just the 7n can be odd, so the pad byte exists exactly when n is
        // odd.
        if (n % 2 == 1)
            EXPECT_EQ(r[14 + 7 * n + 8 * uc], 0) << "pad byte";
    }
    // b = 3, c = 5: the pad byte at 159 and the checksum at 160.
    std::vector<std::uint8_t> profile(40, 0);
    profile[1] = 0x20;
    const Record r = processed::QualityRecord(profile, 3, 5, *area1, *area2);
    // 162 bytes are 81 words.
    EXPECT_EQ(fw::U16(r, 2), 81);
    EXPECT_EQ(r[159], 0);
    // Refused beyond the sample block.
    EXPECT_TRUE(processed::QualityRecord(profile, 5, 1, *area1, *area2).empty());
    // The sample arrays hold 4 beams and 128 cells, so one more of either would read past them; an
    // empty record is the refusal.
    EXPECT_TRUE(processed::QualityRecord(profile, 1, 129, *area1, *area2).empty());
}

TEST(ProcessedRecords, QualityRecordCarriesTheProfilesTime)
{
    auto area1 = std::make_unique<CurrentQualityArea1>();
    auto area2 = std::make_unique<CurrentQualityArea2>();
    // Kinds 0x2A and 0x2B carry milliseconds in the word at byte 10. In a 0x20 record that word is
    // not milliseconds, so the quality record must write 0 there although 750 stands in the
    // profile.
    for (std::uint8_t id : {0x20, 0x2A, 0x2B}) {
        std::vector<std::uint8_t> profile(60, 0);
        profile[1] = id;
        const BcdClock clock = Clock(2023, 4, 17, 10, 20, 30);
        std::copy(clock.begin(), clock.end(), profile.begin() + 4);
        fw::StoreLE<std::uint16_t>(profile, 10, 750);
        const Record r = processed::QualityRecord(profile, 2, 2, *area1, *area2);
        EXPECT_TRUE(std::equal(r.begin() + 4, r.begin() + 10, clock.begin()));
        EXPECT_EQ(fw::U16(r, 10), id == 0x20 ? 0 : 750) << int(id);
    }
}

TEST(ProcessedRecords, MeanCurrent)
{
    struct Case {
        std::int32_t kind;
        float a;
        float b;
        std::uint16_t speed;
        std::uint16_t direction;
    };
    // Speed is in thousandths and direction in hundredths of a degree. For 0.3 and 0.4 the speed
    // is 0.5, so 500, and atan2(0.3, 0.4) = 36.87 degrees, truncated to 3686. A negative angle is
    // turned into the range from 0: -90 becomes 270.
    const Case cases[] = {
        {0, 0.3f, 0.4f, 500, 3686},  // components: atan2(u, v)
        {0, 0.0f, 0.0f, 0, 0},
        {0, -0.5f, 0.0f, 500, 27000},
        {1, 0.25f, 90.0f, 250, 9000}, // speed and direction as they are
    };
    for (const Case& c : cases) {
        WavePar par{};
        MeanBurstCurrent current{};
        current.kind = c.kind;
        current.value[0] = c.a;
        current.value[1] = c.b;
        const Record r = processed::WaveParameterRecord(par, current, 4, Clock(2023, 1, 1, 0, 0, 0));
        EXPECT_EQ(fw::U16(r, 42), c.speed) << c.a << "," << c.b;
        EXPECT_EQ(fw::U16(r, 44), c.direction) << c.a << "," << c.b;
    }
}

// A burst with results as the wave library leaves them.
std::unique_ptr<CWaveDataEx> BurstWithResults(std::uint8_t spectrumKind)
{
    auto wave = std::make_unique<CWaveDataEx>();
    wave->burstTime = testdata::MakeTime(2023, 4, 17, 11, 0, 0);
    WavePar p{};
    p.Hm0 = 1.5f;
    p.H3 = 1.25f;
    p.H10 = 2.0f;
    p.Hmax = -9.0f;
    p.Tm02 = 6.25f;
    p.Tp = 8.5f;
    p.Tz = 5.75f;
    p.DirTp = 270.5f;
    p.SprTp = 30.25f;
    p.Mdir = 265.0f;
    p.UI = 0.5f;
    p.meanPressure = 10.5f;
    // Larger than a 16-bit word on purpose; the parameter record keeps the low word, 70000 - 65536
    // = 4464.
    p.noDetects = 70000;
    p.badDetects = 3;
    p.errorCode = 0x80;
    p.spectrumType = 0;
    p.meanAstDistance = 11.5f;
    p.meanAstDistanceIce = -9.0f;
    p.aliasCutoffFrequency = 0.5f;
    p.zeroCrossings = 120;
    p.Hmean = 1.0f;
    p.T3 = 7.5f;
    p.T10 = 8.0f;
    p.Tmax = 9.25f;
    wave->wavePar = p;
    wave->meanCurrent.kind = 0;
    wave->meanCurrent.value[0] = 0.3f;
    wave->meanCurrent.value[1] = 0.4f;
    // Two bands that meet at 0.1 Hz; they become the two 0x61 records of the group.
    for (int b = 0; b < 2; ++b) {
        WaveBandEst e{};
        e.fLow = b == 0 ? 0.02f : 0.1f;
        e.fHigh = b == 0 ? 0.1f : 0.49f;
        e.Hm0 = 0.5f + static_cast<float>(b);
        e.Tm02 = 4.0f;
        e.Tp = 5.0f;
        e.DirTp = 90.0f;
        e.Mdir = 80.0f;
        e.SprTp = 20.0f;
        e.status = static_cast<std::int16_t>(-2 + b);
        e.spectrumType = 0;
        wave->bandEst[b] = e;
    }
    auto spectrum = std::make_unique<WaveSpectrum>();
    std::memset(spectrum.get(), 0, sizeof *spectrum);
    spectrum->spectrumKind = spectrumKind;
    for (int i = 0; i < 200; ++i) {
        spectrum->minusB1[i] = 0.25f;
        spectrum->minusA1[i] = -0.5f;
        // One missing coefficient among good ones, to be found again at the same index after
        // decoding.
        spectrum->minusA2[i] = i == 3 ? -9.0f : 0.125f;
        spectrum->b2[i] = 0.75f;
    }
    wave->spectrum = *spectrum;
    auto scaled = std::make_unique<ScaledEnergySpectra>();
    scaled->scalePressure = 1000;
    scaled->scaleVelocity = 0;
    scaled->scaleAst = 2000;
    for (int i = 0; i < 200; ++i) {
        // Each word depends on its index, so a spectrum written from a wrong start or in a wrong
        // order would not decode to the expected energies.
        scaled->pressureScaled[i] = static_cast<std::uint16_t>(100 + i);
        scaled->velocityScaled[i] = static_cast<std::uint16_t>(200 + i);
    }
    for (int i = 0; i < 400; ++i)
        scaled->astScaled[i] = static_cast<std::uint16_t>(300 + i);
    wave->scaledSpectra = *scaled;
    wave->sampleCount = 16;
    wave->astWindowOffset = 2.57;
    // Two values per sample lie at the start of the block, so 16 samples fill 32 floats; value 5
    // is missing.
    for (int i = 0; i < 32; ++i) {
        const float v = i == 5 ? -9.0f : 10.0f + 0.25f * static_cast<float>(i);
        std::memcpy(reinterpret_cast<std::uint8_t*>(&wave->preProcess) + 4 * i, &v, 4);
    }
    // One more value per sample starts at byte 16384, after room for 2 x 2048 floats of 4 bytes.
    for (int i = 0; i < 16; ++i) {
        const float v = 9.5f + 0.125f * static_cast<float>(i);
        std::memcpy(reinterpret_cast<std::uint8_t*>(&wave->preProcess) + 16384 + 4 * i, &v, 4);
    }
    wave->hasResults = 1;
    return wave;
}

std::vector<std::uint8_t> Ids(const std::vector<Record>& records)
{
    std::vector<std::uint8_t> ids;
    for (const Record& r : records)
        ids.push_back(r[1]);
    return ids;
}

// Each set bit of the spectrum kind adds one 0x62 record between the bands and the time series.
// Bit 0 gives type 0 and bit 2 gives type 3, the surface track with its own frequency range. With
// no bit set the 0x63 record is still written.
TEST(ProcessedRecords, ResultGroupFollowsTheSpectrumBits)
{
    struct Case {
        std::uint8_t kind;
        std::vector<std::uint8_t> ids;
    };
    const Case cases[] = {
        {0b001, {0x60, 0x61, 0x61, 0x62, 0x67, 0x63}},
        {0b101, {0x60, 0x61, 0x61, 0x62, 0x62, 0x67, 0x63}},
        {0b111, {0x60, 0x61, 0x61, 0x62, 0x62, 0x62, 0x67, 0x63}},
        {0b000, {0x60, 0x61, 0x61, 0x67, 0x63}},
    };
    for (const Case& c : cases) {
        const auto wave = BurstWithResults(c.kind);
        const auto records = processed::WaveResultRecords(*wave, DefaultWords());
        EXPECT_EQ(Ids(records), c.ids) << int(c.kind);
        for (const Record& r : records)
            ExpectFramed(r, r[1]);
        if (c.kind == 0b001) {
            const Record& spectrum = records[3];
            // 44 bytes besides the spectrum and 2 per frequency: 44 + 96 = 140, and 44 + 2 x 98 =
            // 240 for the surface track. The 0x63 record has four coefficients per frequency: 32 +
            // 4 x 2 x 48 = 416.
            EXPECT_EQ(spectrum.size(), 140u); // n = (490 - 20) / 10 + 1 = 48
            EXPECT_EQ(spectrum[10], 0);
            EXPECT_EQ(fw::U16(spectrum, 12), 48);
            EXPECT_EQ(records[5].size(), 416u); // 0x63 of 48 frequencies
        }
        if (c.kind == 0b101) {
            const Record& ast = records[4];
            EXPECT_EQ(ast[10], 3);
            EXPECT_EQ(ast.size(), 240u); // n = (990 - 20) / 10 + 1 = 98
        }
    }
}

TEST(ProcessedRecords, ParameterRecordWords)
{
    const auto wave = BurstWithResults(1);
    const Record r = processed::WaveParameterRecord(wave->wavePar, wave->meanCurrent, 4, SystemTimeToBcdClock(wave->burstTime));
    ExpectFramed(r, 0x60);
    ASSERT_EQ(r.size(), 80u);
    EXPECT_EQ(r[11], 4);
    EXPECT_EQ(fw::U16(r, 12), 1500);
    EXPECT_EQ(fw::U16(r, 18), 0xFFFF); // missing Hmax
    EXPECT_EQ(fw::U16(r, 32), 32767);  // UI 0.5
    EXPECT_EQ(fw::I32(r, 34), 10500);
    // The count is cut to 16 bits rather than stopped at the largest word, unlike the scaled
    // values.
    EXPECT_EQ(fw::U16(r, 38), 70000 & 0xFFFF);
    EXPECT_EQ(fw::I32(r, 50), 11500);
    EXPECT_EQ(fw::I32(r, 54), -1);     // missing ice distance
    EXPECT_EQ(fw::U16(r, 68), 120);
}

// The UI value (0 to 1) is stored in 65535ths: worked values, 0.75 x
// 65535 = 49151.25 and 0.9999 x 65535 = 65528.3, truncated. (In 65534ths
// each would be one count lower.)
TEST(ProcessedRecords, TheUIValueIsStoredIn65535ths)
{
    struct Case {
        float ui;
        std::uint16_t word;
    };
    for (const Case c : {Case{0.75f, 49151}, Case{0.9999f, 65528}, Case{0.0f, 0}}) {
        auto wave = BurstWithResults(1);
        wave->wavePar.UI = c.ui;
        const Record r =
            processed::WaveParameterRecord(wave->wavePar, wave->meanCurrent, 4, SystemTimeToBcdClock(wave->burstTime));
        ASSERT_EQ(r.size(), 80u);
        EXPECT_EQ(fw::U16(r, 32), c.word) << c.ui;
    }
}

TEST(ProcessedRecords, OutOfBoundsCountsWriteNoSpectrum)
{
    const auto wave = BurstWithResults(0b111);
    struct Case {
        std::uint16_t start, end, astEnd, step;
    };
    // The directional spectra hold 200 frequencies and the surface track 400. A step of 0 must be
    // caught before the division. In the other two cases the surface track range is still good,
    // with 98 frequencies and with 1, so one 0x62 record may remain.
    const Case cases[] = {
        {20, 490, 990, 0},     // step 0
        {0, 2010, 990, 10},    // 202 frequencies
        {490, 20, 20, 10},     // end before start
    };
    for (const Case& c : cases) {
        processed::FrequencyWords w = DefaultWords();
        w.start = c.start;
        w.end = c.end;
        w.astEnd = c.astEnd;
        w.step = c.step;
        const auto ids = Ids(processed::WaveResultRecords(*wave, w));
        EXPECT_EQ(std::count(ids.begin(), ids.end(), 0x63), 0) << c.step;
        EXPECT_LE(std::count(ids.begin(), ids.end(), 0x62), c.step == 0 ? 0 : 1);
    }
    // 400 AST frequencies are written, 401 are not.
    processed::FrequencyWords w = DefaultWords();
    w.astStart = 0;
    // 3990 / 10 + 1 = 400 frequencies, 44 + 800 bytes.
    w.astEnd = 3990;
    EXPECT_EQ(processed::EnergySpectrumRecord(wave->scaledSpectra, 4, 3, w, {}).size(), 844u);
    w.astEnd = 4000;
    EXPECT_TRUE(processed::EnergySpectrumRecord(wave->scaledSpectra, 4, 3, w, {}).empty());
    // More samples than a burst holds: no time series.
    EXPECT_TRUE(processed::AstTimeSeriesRecord(wave->preProcess, 2049, 0.0, {}).empty());
    // Three words per sample: 26 + 6 x 2048 = 12314.
    EXPECT_EQ(processed::AstTimeSeriesRecord(wave->preProcess, 2048, 0.0, {}).size(), 12314u);
}

TEST(ProcessedRecords, EveryRecordDecodesBackWithinOneUnit)
{
    const auto wave = BurstWithResults(0b111);
    const auto records = processed::WaveResultRecords(*wave, DefaultWords());
    // A fresh object, so that what is compared below can come from the records alone.
    auto back = std::make_unique<CWaveDataEx>();
    for (const Record& r : records)
        ASSERT_TRUE(back->DecodeProcessed(fw::Bytes(r.data(), r.size()))) << int(r[1]);
    EXPECT_TRUE(back->HasResults());

    const WavePar a = wave->wavePar;
    const WavePar b = back->wavePar;
    EXPECT_NEAR(b.Hm0, a.Hm0, 0.001);
    EXPECT_NEAR(b.Tp, a.Tp, 0.01);
    EXPECT_NEAR(b.DirTp, a.DirTp, 0.01);
    EXPECT_NEAR(b.UI, a.UI, 1.0 / 65535);
    // The unary plus hands the macro a copy of the value instead of a reference to the struct's
    // field.
    EXPECT_EQ(+b.Hmax, -9.0f);
    EXPECT_NEAR(b.meanPressure, a.meanPressure, 0.001);
    EXPECT_EQ(+b.meanAstDistanceIce, -9.0f);
    EXPECT_NEAR(b.T3, a.T3, 0.01);
    EXPECT_NEAR(b.Hmean, a.Hmean, 0.001);
    const MeanBurstCurrent mc = back->meanCurrent;
    // The record holds speed and direction, so the components 0.3 and 0.4 come back as 0.5 and
    // 36.87 degrees and not as they went in.
    EXPECT_NEAR(mc.value[0], 0.5, 0.001);
    EXPECT_NEAR(mc.value[1], 36.87, 0.01);

    const auto ws = std::make_unique<WaveSpectrum>(wave->spectrum);
    const auto bs = std::make_unique<WaveSpectrum>(back->spectrum);
    EXPECT_EQ(+bs->nDir, 48);
    EXPECT_EQ(+bs->nEnergy, 98);
    for (int i = 0; i < 48; ++i) {
        EXPECT_NEAR(bs->minusB1[i], ws->minusB1[i], 1.0 / 32767);
        EXPECT_NEAR(bs->minusA1[i], ws->minusA1[i], 1.0 / 32767);
        EXPECT_NEAR(bs->b2[i], ws->b2[i], 1.0 / 32767);
        // Energy: the scaled words times the scale.
        EXPECT_NEAR(bs->pressureEnergy[i], (100 + i) * 1000 * 0.0001 / 65535, 1e-9);
    }
    EXPECT_EQ(+bs->minusA2[3], -9.0f);

    // The series: the stored level added back gives the values; missing stays missing.
    const auto series = [](const WavePreProcessData& d, std::size_t offset, int i) {
        // Copied bytewise because the block is addressed by byte offset, not through float
        // members.
        float v;
        std::memcpy(&v, reinterpret_cast<const std::uint8_t*>(&d) + offset + 4 * static_cast<std::size_t>(i), 4);
        return v;
    };
    for (int i = 0; i < 32; ++i)
        EXPECT_NEAR(series(back->preProcess, 0, i), series(wave->preProcess, 0, i), 0.0011) << i;
    EXPECT_EQ(series(back->preProcess, 0, 5), -9.0f);
    for (int i = 0; i < 16; ++i)
        EXPECT_NEAR(series(back->preProcess, 16384, i), series(wave->preProcess, 16384, i), 0.0011) << i;
    const auto ast = std::find_if(records.begin(), records.end(), [](const Record& r) { return r[1] == 0x67; });
    EXPECT_EQ(fw::U16(*ast, 22), 257); // 2.57 m stored as 257
}

TEST(ProcessedRecords, FrequencyWordsFromTheUserConfiguration)
{
    std::vector<std::uint8_t> user(512, 0);
    user[384] = 3;
    fw::StoreLE<std::uint16_t>(user, 386, 20);
    fw::StoreLE<std::uint16_t>(user, 388, 490);
    fw::StoreLE<std::uint16_t>(user, 390, 30);
    fw::StoreLE<std::uint16_t>(user, 392, 990);
    fw::StoreLE<std::uint16_t>(user, 394, 10);
    // The surface track starts at 30 here, not 20, so a mixed-up start would show: (990 - 30) / 10
    // + 1 = 97 against 48 for types 0 and 1.
    const auto w = processed::FrequencyWords::FromUserConfig(user);
    EXPECT_EQ(w.method, 3);
    EXPECT_EQ(w.Count(0), 48);
    EXPECT_EQ(w.Count(1), 48);
    EXPECT_EQ(w.Count(3), 97);
}

} // namespace
