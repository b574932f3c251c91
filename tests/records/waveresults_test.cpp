/*
 * Feeds wave result records, built in memory by the testdata helpers, to
 * CWaveDataEx::DecodeProcessed and checks which result structures change and to what values. Raw
 * counts are scaled to floats, and counts that mark a missing value come out as -9.0f. The fixture
 * gives each test a new object, but records decoded within one test add to the same object, and
 * several tests rely on that. Refused records must return false and leave the results as they
 * were. The later tests cover records that are accepted without becoming wave results, such as
 * those of a raw burst.
 */
#include "records/wavedataex.h"

#include "format/qmrecord.h"
#include "testdata/recordbuilder.h"
#include "testdata/waverecords.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <memory>
#include <vector>

namespace {

using testdata::WaveBandValues;
using testdata::WaveParameterValues;

// A temporary vector may be passed straight in: it lives until the end of the full expression, so
// its bytes are still there while DecodeProcessed runs.
fw::Bytes B(const std::vector<std::uint8_t>& v)
{
    return fw::Bytes(v.data(), v.size());
}

// Fields of the packed library records are read by value.
template <typename T>
T V(T value)
{
    // EXPECT_EQ takes its arguments by const reference, and a reference must not be bound to a
    // packed field that may be misaligned. The returned copy is an ordinary aligned value.
    // EXPECT_FLOAT_EQ takes its floats by value, so those checks read the fields directly.
    return value;
}

// Element i of a float array at byte offset `offset` of a packed record.
template <typename Record>
float FloatAt(const Record& record, std::size_t offset, std::size_t i)
{
    float v;
    // memcpy reads the float whatever its alignment. Nothing checks the range, so offset + (i + 1)
    // * 4 must stay within the record; i = 2 reads bytes offset + 8 to offset + 11.
    std::memcpy(&v, reinterpret_cast<const unsigned char*>(&record) + offset + i * sizeof(float), sizeof v);
    return v;
}

const fw::SYSTEMTIME kBurst = testdata::MakeTime(2023, 4, 17, 11, 0, 0);

// gtest constructs the fixture anew for each test, so nothing decoded in one test is seen by the
// next.
class WaveResultsTest : public ::testing::Test {
protected:
    std::unique_ptr<CWaveDataEx> wave = std::make_unique<CWaveDataEx>();
};

// Compares bytes, not values, so padding counts too and a float of -0.0f would fail. A length of 0
// gives true.
bool AllZero(const void* p, std::size_t n)
{
    const auto* b = static_cast<const std::uint8_t*>(p);
    for (std::size_t i = 0; i < n; ++i)
        if (b[i] != 0)
            return false;
    return true;
}

// Before any record the results are plain zeros, not the -9.0f that stands for a missing value, so
// the two states can be told apart.
TEST_F(WaveResultsTest, ConstructedEmpty)
{
    EXPECT_FALSE(wave->HasResults());
    EXPECT_TRUE(AllZero(&wave->procPar, sizeof(WaveProcPar)));
    EXPECT_TRUE(AllZero(&wave->wavePar, sizeof(WavePar)));
    EXPECT_TRUE(AllZero(wave->bandEst, sizeof(wave->bandEst)));
    EXPECT_TRUE(AllZero(&wave->spectrum, sizeof(WaveSpectrum)));
    EXPECT_TRUE(AllZero(&wave->fullDirSpectrum, sizeof(FullDirSpectrum)));
    EXPECT_TRUE(AllZero(&wave->fullDirSpectrumEnergy, sizeof(FullDirSpectrum)));
    EXPECT_TRUE(AllZero(&wave->meanCurrent, sizeof(MeanBurstCurrent)));
    EXPECT_TRUE(AllZero(&wave->scaledSpectra, sizeof(ScaledEnergySpectra)));
    EXPECT_TRUE(AllZero(&wave->preProcess, sizeof(WavePreProcessData)));
    EXPECT_EQ(wave->dirAxisCount, 0);
    EXPECT_EQ(wave->burstCounter, 0);
    // The family code is the one field checked here that does not start at zero.
    EXPECT_EQ(wave->settings.familyCode, -1);
}

TEST_F(WaveResultsTest, WaveParameterRecordFieldByField)
{
    WaveParameterValues v;
    // Set beforehand to a value that the record must clear: the check for 0 further down would
    // pass on a new object even if the decoder never touched the field.
    wave->spectrum.spectrumKind = 7;
    ASSERT_TRUE(wave->DecodeProcessed(B(testdata::WaveParameterRecord(v))));
    const WavePar& p = wave->wavePar;
    EXPECT_EQ(V(p.spectrumType), 1);
    EXPECT_EQ(V(wave->procPar.method), 4);
    EXPECT_FLOAT_EQ(p.Hm0, 1.234f);
    EXPECT_FLOAT_EQ(p.H3, 1.1f);
    EXPECT_FLOAT_EQ(p.H10, 1.5f);
    EXPECT_FLOAT_EQ(p.Hmax, 2.1f);
    EXPECT_FLOAT_EQ(p.Tm02, 6.12f);
    EXPECT_FLOAT_EQ(p.Tp, 8.45f);
    EXPECT_FLOAT_EQ(p.Tz, 5.9f);
    EXPECT_FLOAT_EQ(p.DirTp, 275.5f);
    EXPECT_FLOAT_EQ(p.SprTp, 31.2f);
    EXPECT_FLOAT_EQ(p.Mdir, 260.0f);
    // UI is stored as a fraction of 65535, so the count 40000 decodes to about 0.6104.
    EXPECT_FLOAT_EQ(p.UI, static_cast<float>(40000 / 65535.0));
    EXPECT_FLOAT_EQ(p.meanPressure, 12.345f);
    EXPECT_EQ(V(p.noDetects), 3);
    EXPECT_EQ(V(p.badDetects), 2);
    // The same record also carries the mean current, which is kept in a structure of its own
    // beside wavePar.
    EXPECT_EQ(V(wave->meanCurrent.kind), 1);
    EXPECT_FLOAT_EQ(wave->meanCurrent.value[0], 0.25f);
    EXPECT_FLOAT_EQ(wave->meanCurrent.value[1], 90.0f);
    EXPECT_EQ(V(p.errorCode), 0x80);
    EXPECT_FLOAT_EQ(p.meanAstDistance, 11.5f);
    EXPECT_FLOAT_EQ(p.meanAstDistanceIce, -9.0f);
    EXPECT_FLOAT_EQ(p.aliasCutoffFrequency, 0.45f);
    EXPECT_FLOAT_EQ(p.T3, 8.0f);
    EXPECT_FLOAT_EQ(p.T10, 9.0f);
    EXPECT_FLOAT_EQ(p.Tmax, 10.0f);
    EXPECT_FLOAT_EQ(p.Hmean, 0.7f);
    EXPECT_EQ(V(p.zeroCrossings), 120);
    EXPECT_EQ(V(wave->spectrum.spectrumKind), 0);
    EXPECT_TRUE(wave->HasResults());
    // Both times are taken from the record, as no other time is passed in.
    EXPECT_EQ(wave->burstTime, v.time);
    EXPECT_EQ(wave->headerTime, v.time);
}

// The missing marker depends on the width and sign of the stored field: 0xFFFF for the 16-bit
// words, the lowest value for the signed 32-bit pressure, and all ones for the unsigned 32-bit
// distance. Each becomes -9.0f without scaling, so exact comparison works.
TEST_F(WaveResultsTest, WaveParameterSentinelsDecodeToMissing)
{
    WaveParameterValues v;
    v.words[0] = 0xFFFF;  // Hm0
    v.words[10] = 0xFFFF; // UI
    v.meanPressure = static_cast<std::int32_t>(0x80000000u);
    v.meanAst = 0xFFFFFFFF;
    v.noDetects = 0xFFFF; // a count is kept as counted
    ASSERT_TRUE(wave->DecodeProcessed(B(testdata::WaveParameterRecord(v))));
    EXPECT_EQ(V(wave->wavePar.Hm0), -9.0f);
    EXPECT_EQ(V(wave->wavePar.UI), -9.0f);
    EXPECT_EQ(V(wave->wavePar.meanPressure), -9.0f);
    EXPECT_EQ(V(wave->wavePar.meanAstDistance), -9.0f);
    // The same 0xFFFF that means missing in Hm0 is a real number here and must not turn into a
    // marker.
    EXPECT_EQ(V(wave->wavePar.noDetects), 65535);
    // A missing word leaves its neighbours alone: H3 still has its normal value.
    EXPECT_FLOAT_EQ(wave->wavePar.H3, 1.1f);
}

// One band record is written to both elements of bandEst, so a reader of either finds the same
// estimate.
TEST_F(WaveResultsTest, BandRecordFillsBothBandsAlike)
{
    WaveBandValues v;
    // As a signed number this is -32, which shows that the status keeps its sign.
    v.status = static_cast<std::int32_t>(0xFFFFFFE0u);
    ASSERT_TRUE(wave->DecodeProcessed(B(testdata::WaveBandRecord(v))));
    for (const WaveBandEst& b : wave->bandEst) {
        EXPECT_EQ(V(b.spectrumType), 2);
        EXPECT_FLOAT_EQ(b.fLow, 0.05f);
        EXPECT_FLOAT_EQ(b.fHigh, 0.33f);
        EXPECT_FLOAT_EQ(b.Hm0, 0.98f);
        EXPECT_FLOAT_EQ(b.Tm02, 5.5f);
        EXPECT_FLOAT_EQ(b.Tp, 7.8f);
        EXPECT_FLOAT_EQ(b.DirTp, 90.0f);
        EXPECT_FLOAT_EQ(b.Mdir, 95.0f);
        EXPECT_FLOAT_EQ(b.SprTp, 25.0f);
        EXPECT_EQ(V(b.status), -32);
        EXPECT_EQ(V(b.meanSpread), 0.0f);
    }
    // Comparing whole structures also covers fields that the loop does not name.
    EXPECT_EQ(std::memcmp(&wave->bandEst[0], &wave->bandEst[1], sizeof(WaveBandEst)), 0);
    EXPECT_TRUE(wave->HasResults());
}

// The basis picks the target array and the bit set in spectrumKind. Bases 0 and 1 report their bin
// count in nDir, basis 3 in nEnergy.
TEST_F(WaveResultsTest, EnergySpectraByBasis)
{
    // 65534 is the largest real count, because 0xFFFF means missing; the bins after a missing one
    // must still decode.
    const std::vector<std::uint16_t> values{0, 65534, 32768, 0xFFFF, 100};
    const std::uint32_t scale = 20000;
    // The scale counts in steps of 0.0001, so 20000 gives a full range of 2.0 over 65535 counts.
    // The count 32768 then decodes to about 1.00002 and 100 to about 0.00305.
    const double perCount = scale * 0.0001 / 65535;
    const struct {
        std::uint8_t basis;
        std::uint8_t typeBit;
        std::size_t target;
        bool directional;
    } cases[] = {{0, 0x01, offsetof(WaveSpectrum, pressureEnergy), true},
                 {1, 0x02, offsetof(WaveSpectrum, velocityEnergy), true},
                 {3, 0x04, offsetof(WaveSpectrum, astEnergy), false}};
    std::uint8_t type = 0;
    for (const auto& c : cases) {
        ASSERT_TRUE(wave->DecodeProcessed(
            B(testdata::EnergySpectrumRecord(kBurst, c.basis, 20, 490, 10, scale, values))));
        // The three records go to one object, so the bits add up: spectrumKind reads 1, then 3,
        // then 7. A decoder that overwrote the field would fail on the second record.
        type = static_cast<std::uint8_t>(type | c.typeBit);
        const WaveSpectrum& sp = wave->spectrum;
        EXPECT_EQ(V(sp.spectrumKind), type);
        EXPECT_FLOAT_EQ(FloatAt(sp, c.target, 0), 0.0f);
        EXPECT_FLOAT_EQ(FloatAt(sp, c.target, 1), static_cast<float>(65534 * perCount));
        EXPECT_FLOAT_EQ(FloatAt(sp, c.target, 2), static_cast<float>(32768 * perCount));
        EXPECT_EQ(FloatAt(sp, c.target, 3), -9.0f);
        EXPECT_FLOAT_EQ(FloatAt(sp, c.target, 4), static_cast<float>(100 * perCount));
        EXPECT_EQ(c.directional ? V(sp.nDir) : V(sp.nEnergy), 5);
    }
}

// The record's four coefficient sets go, in order, to minusB1, minusA1, minusA2 and b2. Values are
// stored without a change of sign: 32767 in the first set becomes +1.0 in minusB1.
TEST_F(WaveResultsTest, FourierArraysInTheSpectrumsOrder)
{
    const std::array<std::vector<std::int16_t>, 4> c{
        std::vector<std::int16_t>{32767, -32767, 0}, std::vector<std::int16_t>{16384, -32768, 1},
        std::vector<std::int16_t>{-1, 2, 3}, std::vector<std::int16_t>{4, 5, -32768}};
    ASSERT_TRUE(wave->DecodeProcessed(B(testdata::FourierRecord(kBurst, 4, 20, 40, 10, c))));
    const std::size_t arrays[4] = {offsetof(WaveSpectrum, minusB1), offsetof(WaveSpectrum, minusA1),
                                   offsetof(WaveSpectrum, minusA2), offsetof(WaveSpectrum, b2)};
    for (std::size_t a = 0; a < 4; ++a)
        for (std::size_t i = 0; i < 3; ++i) {
            // -32768 is the missing marker, which leaves -32767 to 32767 as a symmetric range from
            // -1.0 to 1.0. For example, 16384 becomes about 0.50002.
            const float expected = c[a][i] == -32768 ? -9.0f : static_cast<float>(c[a][i] / 32767.0);
            EXPECT_FLOAT_EQ(FloatAt(wave->spectrum, arrays[a], i), expected) << a << " " << i;
        }
}

TEST_F(WaveResultsTest, StoredSeries)
{
    const std::uint16_t n = 3;
    std::vector<std::uint16_t> ast{1000, 2000, 0xFFFF, 4000, 5000, 6000};
    // 0x65: two track values per sample, above the reference level (x 0.01 m).
    ASSERT_TRUE(wave->DecodeProcessed(B(testdata::SeriesRecord(0x65, kBurst, n, 250, ast))));
    // The reference level of 250 is 2.5 m and the track counts are in steps of 0.001 m, so 1000
    // gives 2.5 + 1.0 = 3.5. The sixth value gives 2.5 + 6.0 = 8.5.
    EXPECT_FLOAT_EQ(FloatAt(wave->preProcess, offsetof(WavePreProcessData, astOut), 0), 3.5f);
    EXPECT_FLOAT_EQ(FloatAt(wave->preProcess, offsetof(WavePreProcessData, astOut), 1), 4.5f);
    EXPECT_EQ((FloatAt(wave->preProcess, offsetof(WavePreProcessData, astOut), 2)), -9.0f);
    EXPECT_FLOAT_EQ(FloatAt(wave->preProcess, offsetof(WavePreProcessData, astOut), 5), 8.5f);
    // Three samples give six track values, so index 6 is the first one past the series and stays
    // untouched.
    EXPECT_EQ((FloatAt(wave->preProcess, offsetof(WavePreProcessData, astOut), 6)), 0.0f);

    // 0x67: the track, then the pressures.
    std::vector<std::uint16_t> both = ast;
    // Three pressures follow the six track values, one per sample.
    both.insert(both.end(), {100, 0xFFFF, 300});
    ASSERT_TRUE(wave->DecodeProcessed(B(testdata::SeriesRecord(0x67, kBurst, n, 100, both))));
    EXPECT_FLOAT_EQ(FloatAt(wave->preProcess, offsetof(WavePreProcessData, astOut), 0), 2.0f);
    // The reference level is added to the pressures as well: 100 * 0.01 + 100 * 0.001 = 1.1.
    EXPECT_FLOAT_EQ(FloatAt(wave->preProcess, offsetof(WavePreProcessData, pressureOut), 0), 1.1f);
    EXPECT_EQ((FloatAt(wave->preProcess, offsetof(WavePreProcessData, pressureOut), 1)), -9.0f);
    EXPECT_FLOAT_EQ(FloatAt(wave->preProcess, offsetof(WavePreProcessData, pressureOut), 2), 1.3f);

    // 0x66: the SUV track follows the plain track and the pressures.
    std::vector<std::uint16_t> suv(6 * n / 2 * 2, 0);
    // Leaves nine zeros, six for the plain track and three for the pressures, so that the SUV
    // values begin at index 9.
    suv.resize(3 * n, 0);
    suv.insert(suv.end(), {7000, 7100, 7200, 7300, 7400, 7500});
    ASSERT_TRUE(wave->DecodeProcessed(B(testdata::SeriesRecord(0x66, kBurst, n, 0, suv))));
    // The SUV track goes to preProcessSuv, not preProcess. With a reference level of 0, 7000
    // decodes to 7.0.
    EXPECT_FLOAT_EQ(FloatAt(wave->preProcessSuv, offsetof(WavePreProcessData, astOut), 0), 7.0f);
    EXPECT_FLOAT_EQ(FloatAt(wave->preProcessSuv, offsetof(WavePreProcessData, astOut), 5), 7.5f);
    EXPECT_TRUE(wave->HasResults());
}

// This record holds the two structures as raw bytes, so they are compared with memcmp rather than
// field by field.
TEST_F(WaveResultsTest, SpectrumResultRecordCopiesWhatItHolds)
{
    // The two buffers get different byte patterns, so bytes copied from the wrong place or shifted
    // by a few positions do not match.
    std::vector<std::uint8_t> par(sizeof(WavePar));
    std::vector<std::uint8_t> spec(sizeof(WaveSpectrum));
    for (std::size_t i = 0; i < par.size(); ++i)
        par[i] = static_cast<std::uint8_t>(i + 1);
    for (std::size_t i = 0; i < spec.size(); ++i)
        spec[i] = static_cast<std::uint8_t>(i * 7 + 3);

    // 106 bytes of the record lie outside the spectrum, and the extra byte makes the total even.
    const int full = 106 + static_cast<int>(sizeof(WaveSpectrum)) + 1; // even
    ASSERT_TRUE(wave->DecodeProcessed(B(testdata::SpectrumResultRecord(kBurst, par, spec, full))));
    EXPECT_EQ(std::memcmp(&wave->wavePar, par.data(), par.size()), 0);
    EXPECT_EQ(std::memcmp(&wave->spectrum, spec.data(), spec.size()), 0);

    // The size of the structure-size table: the spectrum is cut after 100 bytes.
    ASSERT_TRUE(wave->DecodeProcessed(B(testdata::SpectrumResultRecord(kBurst, par, spec, 206))));
    EXPECT_EQ(std::memcmp(&wave->spectrum, spec.data(), 100), 0);
    // The full record before this one had filled the whole spectrum, so the zeros show that a
    // short record clears the tail instead of leaving old bytes there.
    EXPECT_TRUE(AllZero(reinterpret_cast<const std::uint8_t*>(&wave->spectrum) + 100, sizeof(WaveSpectrum) - 100));

    // Too short for the parameters.
    wave->wavePar.Hm0 = 5.0f;
    // 100 bytes are fewer than the 106 needed besides the spectrum. The record is refused, and the
    // 5.0 set just before must survive.
    EXPECT_FALSE(wave->DecodeProcessed(B(testdata::SpectrumResultRecord(kBurst, par, spec, 100))));
    EXPECT_EQ(V(wave->wavePar.Hm0), 5.0f);
}

TEST_F(WaveResultsTest, CountsThatDoNotFitAreRefused)
{
    const std::vector<std::uint16_t> some(10, 1);
    const std::vector<std::uint16_t> many(401, 1);
    const std::vector<std::uint16_t> dir(201, 1);
    const std::array<std::vector<std::int16_t>, 4> coeff201{std::vector<std::int16_t>(201, 1),
                                                            std::vector<std::int16_t>(201, 1),
                                                            std::vector<std::int16_t>(201, 1),
                                                            std::vector<std::int16_t>(201, 1)};
    const std::array<std::vector<std::int16_t>, 4> coeff3{std::vector<std::int16_t>(3, 1),
                                                          std::vector<std::int16_t>(3, 1),
                                                          std::vector<std::int16_t>(3, 1),
                                                          std::vector<std::int16_t>(3, 1)};
    // Three kinds of refusal: a count too large for the target arrays, a count larger than the
    // data behind it, such as 200 bins announced over ten values, and a record that ends inside
    // its fixed fields.
    const std::vector<std::vector<std::uint8_t>> refused{
        // More bins than the arrays hold.
        testdata::EnergySpectrumRecord(kBurst, 0, 0, 0, 0, 1, dir),
        testdata::EnergySpectrumRecord(kBurst, 3, 0, 0, 0, 1, many),
        testdata::FourierRecord(kBurst, 4, 0, 0, 0, coeff201),
        testdata::SeriesRecord(0x65, kBurst, 2049, 0, {}),
        testdata::SeriesRecord(0x66, kBurst, 2049, 0, {}),
        testdata::SeriesRecord(0x67, kBurst, 2049, 0, {}),
        testdata::SeriesRecord(0x65, kBurst, 4096, 0, {}),
        // More values announced than the record holds.
        testdata::EnergySpectrumRecord(kBurst, 1, 0, 0, 0, 1, some, 200),
        testdata::FourierRecord(kBurst, 4, 0, 0, 0, coeff3, 4),
        testdata::SeriesRecord(0x65, kBurst, 100, 0, {}, 99),
        testdata::SeriesRecord(0x66, kBurst, 100, 0, {}, 99),
        testdata::SeriesRecord(0x67, kBurst, 100, 0, {}, 99),
        // Too short for the fixed fields.
        testdata::RecordBuilder(0x60, 60).Build(),
        testdata::RecordBuilder(0x61, 30).Build(),
        testdata::RecordBuilder(0x62, 40).Build(),
        testdata::RecordBuilder(0x63, 28).Build(),
        testdata::RecordBuilder(0x67, 22).Build(),
    };
    // One object takes all the records, so a trace left by any of them would still be there in the
    // checks after the loop. The index in the message tells which record failed.
    for (std::size_t i = 0; i < refused.size(); ++i) {
        EXPECT_FALSE(wave->DecodeProcessed(B(refused[i]))) << i;
        EXPECT_FALSE(wave->HasResults()) << i;
    }
    EXPECT_TRUE(AllZero(&wave->spectrum, sizeof(WaveSpectrum)));
    EXPECT_TRUE(AllZero(&wave->preProcess, sizeof(WavePreProcessData)));
    EXPECT_TRUE(AllZero(&wave->preProcessSuv, sizeof(WavePreProcessData)));
}

TEST_F(WaveResultsTest, DamagedResultRecordChangesNothing)
{
    auto rec = testdata::WaveParameterRecord(WaveParameterValues{});
    // The same default record is accepted in the field-by-field test, so this single flipped bit
    // is what causes the refusal.
    rec[12] ^= 0x01;
    EXPECT_FALSE(wave->DecodeProcessed(B(rec)));
    EXPECT_FALSE(wave->HasResults());
    EXPECT_EQ(V(wave->wavePar.Hm0), 0.0f);
    for (std::size_t n = 0; n < rec.size(); ++n) {
        const std::vector<std::uint8_t> cut(rec.begin(), rec.begin() + static_cast<std::ptrdiff_t>(n));
        EXPECT_FALSE(wave->DecodeProcessed(B(cut))) << n;
    }
}

// DecodeProcessed also takes the records of a raw burst and passes them on to the burst samples.
// They complete the burst but do not count as results.
TEST_F(WaveResultsTest, BurstRecordsGoToTheBurst)
{
    wave->Init(WaveBurstSettings{});
    const testdata::WaveBurst burst = testdata::PatternBurst(100, false);
    for (const auto& rec : testdata::BurstRecords(burst))
        ASSERT_TRUE(wave->DecodeProcessed(B(rec)));
    EXPECT_TRUE(wave->IsBurstComplete());
    // Stored velocities are whole numbers in steps of 0.001.
    EXPECT_DOUBLE_EQ(wave->samples[3].velocity[0], burst.samples[3].velocity[0] * 0.001);
    EXPECT_FALSE(wave->HasResults());

    // The sample-valid flag and the time reach the burst.
    const fw::SYSTEMTIME mine = testdata::MakeTime(2025, 5, 6, 7, 8, 9);
    const auto records = testdata::BurstRecords(burst);
    // A time passed by the caller becomes burstTime.
    ASSERT_TRUE(wave->DecodeProcessed(&mine, B(records[0]), true));
    EXPECT_EQ(wave->burstTime, mine);
    // A record flagged as not valid is still accepted, but it raises missingCount.
    ASSERT_TRUE(wave->DecodeProcessed(nullptr, B(records[1]), false));
    EXPECT_EQ(wave->missingCount, 1);
}

TEST_F(WaveResultsTest, CurrentQualityRecordsAreNoWaveResults)
{
    const auto quality = testdata::RecordBuilder::Sized(0x6A, 3, 5).Time(kBurst).Build();
    // True means only that the record was accepted: the burst time stays at its default and
    // HasResults stays false. Callers that need results must ask HasResults or IsWaveResultId.
    EXPECT_TRUE(wave->DecodeProcessed(B(quality)));
    EXPECT_FALSE(wave->HasResults());
    EXPECT_EQ(wave->burstTime, fw::SYSTEMTIME{});
    EXPECT_FALSE(CWaveDataEx::IsWaveResultId(0x6A));
    EXPECT_FALSE(CWaveDataEx::IsWaveResultId(0x68));
    for (int id : {0x35, 0x60, 0x61, 0x62, 0x63, 0x65, 0x66, 0x67})
        EXPECT_TRUE(CWaveDataEx::IsWaveResultId(id)) << id;
}

} // namespace
