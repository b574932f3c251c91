/*
 * Runs CWaveDataEx against a table of fake library functions and compares the bytes it hands over,
 * the order of its calls and the text it exports. The path is Init, SetupProcessing, one
 * DecodeProcessed per record, then ProcessBurst, after which the Format and Write methods print
 * the stored results. The fakes are plain functions without a context argument, so they reach the
 * running test's Recorder through the global g_rec. The last test uses the linked library instead
 * and follows a synthetic burst through to the export lines.
 */
#include "records/wavedataex.h"

#include "records/waveprocparam.h"
#include "platform/strformat.h"
#include "records/wavelibrarycalls.h"
#include "testdata/byteimage.h"
#include "testdata/waverecords.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using ByteVec = std::vector<std::uint8_t>;

using testdata::ByteImage;
using testdata::RawBytes;

// Runs of blanks count as one separator, so this checks the number and value of fields. Column
// widths are checked separately on the raw text.
std::vector<std::string> Split(const std::string& line)
{
    std::istringstream in(line);
    std::vector<std::string> fields;
    std::string f;
    while (in >> f)
        fields.push_back(f);
    return fields;
}

// A newline at the end adds no empty last line, but empty lines inside are kept: "a\n\nb\n" gives
// "a", "" and "b". Empty text gives no line.
std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t end = text.find('\n', start);
        // Without a further newline end is npos; the length is then far too large and substr cuts
        // it at the end of the text.
        lines.push_back(text.substr(start, end - start));
        if (end == std::string::npos)
            break;
        start = end + 1;
    }
    return lines;
}

// ---------------------------------------------------------------- recording stand-in

struct Recorder {
    // All fakes append to this one list, so it shows the order across functions. The other fields
    // keep what the latest call received, except samples, which grows by one entry per sample.
    std::vector<std::string> calls;
    // Kept as raw bytes, so a comparison covers field order, widths and packing as well as the
    // values.
    ByteVec config;
    ByteVec procParIn;
    ByteVec header;
    std::vector<ByteVec> samples;
    // Stays -1 until a pre-processing fake runs, which no real count can be mistaken for.
    std::int32_t preProcessCount = -1;
    float marginBelow = 0.0f;
    float marginAbove = 0.0f;
    std::uint8_t flags[4] = {};
    // Set to 0 to let the library refuse a burst.
    std::uint8_t processResult = 1;
    std::int32_t meanCurrentKindIn = -1;
    ByteVec spectraUsed;
    // What SetProcPar writes back; when unset the parameters stay.
    bool adjust = false;
    WaveProcPar adjusted{};
};

// The fakes use this without a check, so it has to point at a live Recorder whenever the driver
// can call them.
Recorder* g_rec = nullptr;

std::int32_t FakeSetInstrumentConfig(const WaveInstrumentConfig* c)
{
    g_rec->calls.push_back("SetInstrumentConfig");
    g_rec->config = RawBytes(*c);
    return 0;
}
// The incoming parameters are recorded before the write-back, so procParIn shows what the driver
// sent and not what it got in return.
std::int32_t FakeSetProcPar(WaveProcPar* p)
{
    g_rec->calls.push_back("SetProcPar");
    g_rec->procParIn = RawBytes(*p);
    if (g_rec->adjust)
        *p = g_rec->adjusted;
    return 0;
}
// Returns 1 where the other setters return 0; the driver is expected to go on to the samples all
// the same.
std::int32_t FakeSetWaveHeader(WaveHeader* h)
{
    g_rec->calls.push_back("SetWaveHeader");
    g_rec->header = RawBytes(*h);
    return 1;
}
std::int32_t FakeSetWaveSample(WaveSample* s)
{
    g_rec->calls.push_back("SetWaveSample");
    g_rec->samples.push_back(RawBytes(*s));
    return 0;
}
// Shares the samples list with the plain variant. The two differ in the recorded name and in
// length: 33 bytes for a plain sample, 45 for this one.
std::int32_t FakeSetWaveSampleSUV(WaveSampleSUV* s)
{
    g_rec->calls.push_back("SetWaveSampleSUV");
    g_rec->samples.push_back(RawBytes(*s));
    return 0;
}
// Reads the inputs first and then overwrites the start of the block, as a library filling its
// output would. The offsets are spelled out in bytes so that the layout is tested too: 24576 is 4
// x (4096 + 2048), the room taken by the AST and pressure series.
void RecordPreProcess(const char* name, std::int32_t n, WavePreProcessData* d)
{
    g_rec->calls.push_back(name);
    g_rec->preProcessCount = n;
    std::memcpy(&g_rec->marginBelow, reinterpret_cast<const std::uint8_t*>(d) + 24576, 4);
    std::memcpy(&g_rec->marginAbove, reinterpret_cast<const std::uint8_t*>(d) + 24580, 4);
    std::memcpy(g_rec->flags, reinterpret_cast<const std::uint8_t*>(d) + 24584, 4);
    // Leave a recognisable AST series behind.
    for (int i = 0; i < 4096; ++i) {
        // A ramp from 10.000 in steps of 0.001, so that each value tells its own index.
        const float v = 10.0f + 0.001f * static_cast<float>(i);
        std::memcpy(reinterpret_cast<std::uint8_t*>(d) + 4 * i, &v, 4);
    }
}
std::int32_t FakePreProcess(std::int32_t n, WavePreProcessData* d)
{
    RecordPreProcess("PreProcess", n, d);
    return 0;
}
// Differs from the plain variant in the recorded name alone, which is how a test sees which one
// the driver chose.
std::int32_t FakePreProcessSUV(std::int32_t n, WavePreProcessData* d)
{
    RecordPreProcess("PreProcessSUV", n, d);
    return 0;
}
std::uint8_t FakeProcess()
{
    g_rec->calls.push_back("Process");
    return g_rec->processResult;
}
// Fills three fields with fixed values and leaves the rest zero; a test finding Hm0 at 1.25 knows
// that the library's block was stored.
std::int32_t FakeGetWavePar(WavePar* p)
{
    g_rec->calls.push_back("GetWavePar");
    WavePar w{};
    w.Hm0 = 1.25f;
    w.Tp = 8.5f;
    w.errorCode = 0x40;
    *p = w;
    return 0;
}
// The kind at the start of the block is an input: the driver says which current it wants. It is
// recorded, and the block is returned unchanged.
std::int32_t FakeGetMeanBurstCurrent(MeanBurstCurrent* c)
{
    g_rec->calls.push_back("GetMeanBurstCurrent");
    std::int32_t kind;
    std::memcpy(&kind, c, 4);
    g_rec->meanCurrentKindIn = kind;
    return 0;
}
std::int32_t FakeGetWaveSpectrum(WaveSpectrum*)
{
    g_rec->calls.push_back("GetWaveSpectrum");
    return 0;
}
std::int32_t FakeGetFullWaveDirSpectrum(FullDirSpectrum*)
{
    g_rec->calls.push_back("GetFullWaveDirSpectrum");
    return 0;
}
std::int32_t FakeGetBandEst(WaveBandEst*)
{
    g_rec->calls.push_back("GetBandEst");
    return 0;
}
std::int32_t FakeGetScaledEnergySpecAllType(ScaledEnergySpectra*)
{
    g_rec->calls.push_back("GetScaledEnergySpecAllType");
    return 0;
}
std::int32_t FakeSetSpectraUsed(const WaveSpectraUsed* u)
{
    g_rec->calls.push_back("SetSpectraUsed");
    g_rec->spectraUsed = RawBytes(*u);
    return 0;
}
std::int32_t FakeSetFourierCoefficientSpectra(WaveSpectrum*)
{
    g_rec->calls.push_back("SetFourierCoefficientSpectra");
    return 0;
}
std::int32_t FakeGetFullDirSpectraWithEnergy(FullDirSpectrum*)
{
    g_rec->calls.push_back("GetFullDirSpectraWithEnergy");
    return 0;
}

// Filled by position, so the order must match the members of WaveLibraryCalls. Several entries
// share a signature, such as the two pre-processing calls, and swapping those would still compile.
const WaveLibraryCalls kFake = {
    FakeSetInstrumentConfig, FakeSetProcPar,       FakeSetWaveHeader,      FakeSetWaveSample,
    FakeSetWaveSampleSUV,    FakePreProcess,       FakePreProcessSUV,      FakeProcess,
    FakeGetWavePar,          FakeGetMeanBurstCurrent, FakeGetWaveSpectrum, FakeGetFullWaveDirSpectrum,
    FakeGetBandEst,          FakeGetScaledEnergySpecAllType, FakeSetSpectraUsed,
    FakeSetFourierCoefficientSpectra, FakeGetFullDirSpectraWithEnergy,
};

// The flag switches between the two kinds of collection: SUV with coordinate code 0, or plain
// samples with code 2. Everything else is the same for both.
WaveBurstSettings Settings(bool suv)
{
    WaveBurstSettings s;
    s.familyCode = 3;
    s.samplingRateCode = 1;
    s.samplesPerBurst = 1024;
    s.acousticFrequency = 600000.0;
    s.beamAngle = 25.0;
    s.blankingDistance = 50.0;
    s.pingCount = 7;
    s.velocityCoordCode = suv ? 0 : 2;
    s.cellWord = 100;
    s.hasAst = 1;
    s.suvDataCollection = suv ? 1 : 0;
    // The last seven entries hold their own index, so a shifted or shortened copy shows up in the
    // byte comparison.
    const std::int16_t geometry[16] = {6461, -3231, -3231, 0, 5596, -5596, 1506, 1506, 1506, 9, 10, 11, 12, 13, 14, 15};
    std::memcpy(s.beamGeometry, geometry, sizeof geometry);
    // Two different bytes, so a swapped byte order would be noticed.
    s.waveModeFlags = 0x1234;
    return s;
}

// Taken from a fresh CWaveProcParam, so these tests follow the defaults of the settings class. The
// expected axis counts and header texts depend on them.
WaveProcPar DefaultProcPar()
{
    WaveProcPar par;
    CWaveProcParam().GetProcPar(par);
    return par;
}

class WaveDriver : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Set before the driver is created, so that a fake already has somewhere to record.
        g_rec = &rec;
        wave = std::make_unique<CWaveDataEx>();
    }
    void TearDown() override { g_rec = nullptr; }

    // Decodes a whole burst of `n` samples.
    void Feed(const testdata::WaveBurst& burst)
    {
        // A failed ASSERT leaves this helper but not the calling test, which is why tests go on to
        // check IsBurstComplete or the result of ProcessBurst.
        for (const ByteVec& r : testdata::BurstRecords(burst))
            ASSERT_TRUE(wave->DecodeProcessed(fw::Bytes(r.data(), r.size())));
    }

    Recorder rec;
    // Holds the fake table in place for one test. Declared before wave, it is destroyed after it,
    // so the driver does not outlive its table.
    ScopedWaveLibrary fake{kFake};
    std::unique_ptr<CWaveDataEx> wave;
};

// ---------------------------------------------------------------- set-up

TEST_F(WaveDriver, SetupHandsTheConfigurationAndParametersOver)
{
    // Init has to come first, because SetupProcessing builds the instrument configuration from
    // these settings.
    wave->Init(Settings(false));
    const WaveProcPar par = DefaultProcPar();
    rec.adjust = true;
    rec.adjusted = par;
    // Differs from what is sent in, so the test can tell whether the driver keeps its own
    // parameters or those the library returned.
    rec.adjusted.endFrequency = 0.45f;
    rec.adjusted.method = 3;
    wave->SetupProcessing(par);

    // Exactly two calls: the configuration goes over before the parameters.
    EXPECT_EQ(rec.calls, (std::vector<std::string>{"SetInstrumentConfig", "SetProcPar"}));
    ByteImage config;
    // Seven 4-byte fields, the sixteen geometry words and two more words: 28 + 32 + 4 = 64 bytes
    // without padding.
    config.I32(7).I32(1).I32(1024).F(600000.0f).F(25.0f).I32(3).I32(2);
    for (std::int16_t g : {6461, -3231, -3231, 0, 5596, -5596, 1506, 1506, 1506, 9, 10, 11, 12, 13, 14, 15})
        config.I16(g);
    config.I16(100).U16(0x1234);
    ASSERT_EQ(config.Bytes().size(), 64u);
    EXPECT_EQ(rec.config, config.Bytes());
    EXPECT_EQ(rec.procParIn, RawBytes(par));
    // The adjusted parameters are kept and the axes follow them.
    EXPECT_EQ(RawBytes(wave->procPar), RawBytes(rec.adjusted));
    // Computed from the returned end frequency: (0.45 - 0.02) / 0.01 + 1 = 44 instead of the
    // default 48. The AST range was not changed and keeps its 98.
    EXPECT_EQ(wave->dirAxisCount, 44);
    EXPECT_EQ(wave->astAxisCount, 98);
}

TEST_F(WaveDriver, FrequencyAxesOfTheDefaultParameters)
{
    wave->SetupProcessing(DefaultProcPar());
    ASSERT_EQ(wave->dirAxisCount, 48);
    EXPECT_EQ(wave->dirAxis[0], 0.02f);
    // Written in float arithmetic like the axis itself, start + i x step, because the comparison
    // is exact. Adding the step up repeatedly would round differently.
    EXPECT_EQ(wave->dirAxis[47], 0.02f + 47.0f * 0.01f);
    // Entries past the count are zero.
    EXPECT_EQ(wave->dirAxis[48], 0.0f);
    ASSERT_EQ(wave->astAxisCount, 98);
    EXPECT_EQ(wave->astAxis[97], 0.02f + 97.0f * 0.01f);
}

// The count is the rounded number of steps plus one, limited to 200 for the directional axis and
// 400 for the AST axis. An end of 1.997 with a step of 0.01 gives 199.7, rounded to 200, plus one
// is 201, cut to 200.
TEST_F(WaveDriver, AxisCountsRoundHalfAwayAndStayWithinTheArrays)
{
    struct Case {
        float start, end, startAst, endAst, step;
        std::int32_t dir, ast;
    };
    const Case cases[] = {
        {0.02f, 0.49f, 0.02f, 0.99f, 0.01f, 48, 98},
        {0.0f, 0.0955f, 0.0f, 0.0945f, 0.01f, 11, 10},   // 9.55 rounds up, 9.45 down
        {0.0f, 1.997f, 0.0f, 3.997f, 0.01f, 200, 400},   // one more than the arrays hold
        {0.0f, 50.0f, 0.0f, 50.0f, 0.01f, 200, 400},
        {0.5f, 0.1f, 0.5f, 0.1f, 0.01f, 0, 0},           // end below start
        {0.02f, 0.49f, 0.02f, 0.99f, 0.0f, 0, 0},        // no step
    };
    // The same object is set up again for each case, so the counts must drop from 200 and 400 back
    // to 0 when the range or the step is unusable.
    for (const Case& c : cases) {
        WaveProcPar par = DefaultProcPar();
        par.startFrequency = c.start;
        par.endFrequency = c.end;
        par.startFrequencyAst = c.startAst;
        par.endFrequencyAst = c.endAst;
        par.frequencyStep = c.step;
        wave->SetupProcessing(par);
        EXPECT_EQ(wave->dirAxisCount, c.dir) << c.end;
        EXPECT_EQ(wave->astAxisCount, c.ast) << c.endAst;
    }
}

// ---------------------------------------------------------------- one burst

TEST_F(WaveDriver, IncompleteOrInvalidBurstCallsNothing)
{
    wave->Init(Settings(false));
    wave->SetupProcessing(DefaultProcPar());
    // Drops the two set-up calls, so that an empty list below means no call for the burst.
    rec.calls.clear();
    testdata::WaveBurst burst = testdata::PatternBurst(16, false);
    // The header still announces 16 samples while ten follow, so the burst stays open.
    burst.samples.resize(10); // never completed
    Feed(burst);
    EXPECT_FALSE(wave->IsBurstComplete());
    EXPECT_FALSE(wave->ProcessBurst(true));
    EXPECT_TRUE(rec.calls.empty());
    EXPECT_FALSE(wave->HasResults());
}

TEST_F(WaveDriver, PlainBurstInTheLibrarysCallingOrder)
{
    wave->Init(Settings(false));
    WaveProcPar par = DefaultProcPar();
    // With PUV the fourth velocity is passed on as it is; the surface track methods replace it.
    par.method = WaveMethodPUV;
    wave->SetupProcessing(par);
    rec.calls.clear();
    const testdata::WaveBurst burst = testdata::PatternBurst(8, false);
    Feed(burst);
    ASSERT_TRUE(wave->IsBurstComplete());
    // False leaves out the full directional spectrum, so GetFullWaveDirSpectrum must be missing
    // from the list below.
    ASSERT_TRUE(wave->ProcessBurst(false));

    // The header goes first, then one call per sample, then pre-processing and processing, and the
    // results are fetched last. GetBandEst is expected twice in a row.
    std::vector<std::string> expected{"SetWaveHeader"};
    expected.insert(expected.end(), 8, "SetWaveSample");
    for (const char* c : {"PreProcess", "Process", "GetWavePar", "GetMeanBurstCurrent", "GetWaveSpectrum",
                          "GetBandEst", "GetBandEst", "GetScaledEnergySpecAllType"})
        expected.push_back(c);
    EXPECT_EQ(rec.calls, expected);

    // The header: count, raw words, scaled values as floats, noise.
    const testdata::WaveHeaderValues& h = burst.header;
    // Packed without padding: 4 bytes of words, six floats, the cell size word, four noise words
    // and 5 bytes at the end make 4 + 24 + 2 + 8 + 5 = 43. The cell words are passed unscaled.
    ByteImage header;
    header.U16(8).I16(static_cast<std::int16_t>(h.cellPosition))
        .F(static_cast<float>(h.battery * 0.1)).F(static_cast<float>(h.soundSpeed * 0.1))
        .F(static_cast<float>(h.heading * 0.1)).F(static_cast<float>(h.pitch * 0.1))
        .F(static_cast<float>(h.roll * 0.1)).F(static_cast<float>(h.temperature * 0.01))
        .I16(static_cast<std::int16_t>(h.cellSize));
    // Noise is one byte per beam in the record and is widened to 16 bits for the library.
    for (std::uint8_t n : h.noise)
        header.U16(n);
    header.B(0).F(0.0f);
    ASSERT_EQ(header.Bytes().size(), 43u);
    EXPECT_EQ(rec.header, header.Bytes());

    // Every sample as decoded; PUV keeps its fourth velocity.
    ASSERT_EQ(rec.samples.size(), 8u);
    for (std::size_t i = 0; i < 8; ++i) {
        const WaveBurstSample& s = wave->samples[i];
        ByteImage sample;
        // The leading byte is the valid flag, 1 for each sample of this burst.
        sample.B(1).F(static_cast<float>(s.pressure)).F(static_cast<float>(s.astDistance1));
        for (int b = 0; b < 4; ++b)
            sample.F(static_cast<float>(s.velocity[b]));
        for (int b = 0; b < 4; ++b)
            sample.U16(s.amplitude[b]);
        EXPECT_EQ(rec.samples[i], sample.Bytes()) << i;
    }
    EXPECT_EQ(rec.preProcessCount, 8);
    EXPECT_EQ(wave->samplesPassed, 8);
    // The fake reads the margins and flags on entry, so this shows that the driver set them before
    // the pre-processing call.
    EXPECT_EQ(rec.marginBelow, 1.25f);
    EXPECT_EQ(rec.marginAbove, 2.0f);
    EXPECT_EQ((ByteVec(rec.flags, rec.flags + 4)), (ByteVec{0, 0, 0, 0}));
    EXPECT_EQ(rec.meanCurrentKindIn, 1);
    EXPECT_TRUE(wave->HasResults());
    // Counts bursts that were processed, not bursts that were received.
    EXPECT_EQ(wave->burstCounter, 1);
    EXPECT_EQ(WavePar(wave->wavePar).Hm0, 1.25f);
}

// Methods 2 and 4 need the surface track, so the driver puts astDistance2 where velocity[3] would
// go. The samples keep their plain layout even for method 2, since the layout follows the
// collection setting and not the method.
TEST_F(WaveDriver, SurfaceTrackMethodsPassTheSecondAstDistanceAsFourthVelocity)
{
    for (std::int32_t method : {2, 4}) {
        wave->Init(Settings(false));
        WaveProcPar par = DefaultProcPar();
        par.method = method;
        wave->SetupProcessing(par);
        // The Recorder lives through both rounds, and without this the second would see eight
        // samples.
        rec.samples.clear();
        Feed(testdata::PatternBurst(4, false));
        ASSERT_TRUE(wave->ProcessBurst(true));
        ASSERT_EQ(rec.samples.size(), 4u);
        for (std::size_t i = 0; i < 4; ++i) {
            float fourth;
            // The fourth velocity starts after the flag byte, pressure and first distance (9
            // bytes) and three velocities (12 bytes).
            std::memcpy(&fourth, rec.samples[i].data() + 9 + 12, 4);
            EXPECT_EQ(fourth, static_cast<float>(wave->samples[i].astDistance2)) << method;
            // Makes sure the two candidates differ in this data, as otherwise the check above
            // would prove nothing.
            EXPECT_NE(fourth, static_cast<float>(wave->samples[i].velocity[3])) << method;
        }
    }
    // With the full directional spectrum asked for.
    EXPECT_NE(std::find(rec.calls.begin(), rec.calls.end(), "GetFullWaveDirSpectrum"), rec.calls.end());
}

TEST_F(WaveDriver, SuvCollectionLoadsTheLongerSamples)
{
    // The SUV collection setting decides here: it selects both the longer sample and the matching
    // pre-processing call.
    wave->Init(Settings(true));
    WaveProcPar par = DefaultProcPar();
    par.method = WaveMethodSUV;
    wave->SetupProcessing(par);
    rec.calls.clear();
    Feed(testdata::PatternBurst(4, true));
    ASSERT_TRUE(wave->ProcessBurst(false));
    EXPECT_EQ(std::count(rec.calls.begin(), rec.calls.end(), "SetWaveSampleSUV"), 4);
    EXPECT_EQ(std::count(rec.calls.begin(), rec.calls.end(), "SetWaveSample"), 0);
    EXPECT_NE(std::find(rec.calls.begin(), rec.calls.end(), "PreProcessSUV"), rec.calls.end());
    ASSERT_EQ(rec.samples.size(), 4u);
    const WaveBurstSample& s = wave->samples[2];
    ByteImage sample;
    // Roll comes before pitch in this layout, the reverse of the usual order, so a swap would be
    // easy to make and hard to see.
    sample.B(1).F(static_cast<float>(s.heading)).F(static_cast<float>(s.roll)).F(static_cast<float>(s.pitch))
        .F(static_cast<float>(s.pressure)).F(static_cast<float>(s.astDistance1));
    for (int b = 0; b < 3; ++b)
        sample.F(static_cast<float>(s.velocity[b]));
    // The second distance again takes the fourth velocity's place.
    sample.F(static_cast<float>(s.astDistance2));
    for (int b = 0; b < 4; ++b)
        sample.U16(s.amplitude[b]);
    // The flag byte, five floats, four floats and four words: 1 + 20 + 16 + 8.
    ASSERT_EQ(sample.Bytes().size(), 45u);
    EXPECT_EQ(rec.samples[2], sample.Bytes());
    EXPECT_EQ(rec.marginBelow, 1.25f);
}

// When Process returns 0, ProcessBurst returns false and fetches nothing, so wavePar still holds
// the burst before. HasResults turns false, and a caller must ask it before using the stored
// values.
TEST_F(WaveDriver, UnprocessedBurstKeepsThePreviousResults)
{
    wave->Init(Settings(false));
    wave->SetupProcessing(DefaultProcPar());
    Feed(testdata::PatternBurst(4, false));
    ASSERT_TRUE(wave->ProcessBurst(false));
    Feed(testdata::PatternBurst(4, false, 5));
    rec.processResult = 0;
    rec.calls.clear();
    EXPECT_FALSE(wave->ProcessBurst(false));
    EXPECT_FALSE(wave->HasResults());
    EXPECT_EQ(wave->burstCounter, 1);
    EXPECT_EQ(WavePar(wave->wavePar).Hm0, 1.25f);
    // The stronger proof: the fake would return 1.25 for Hm0 again, so the value alone could not
    // show that no getter ran.
    EXPECT_EQ(rec.calls.back(), "Process");
}

TEST_F(WaveDriver, DirectionalSpectraFromTheStoredSpectra)
{
    // Kind 0 takes the pressure spectrum, 1 the velocity spectrum and 3 the AST spectrum. The
    // three arrays hold different numbers so that a mix-up shows.
    for (std::int32_t kind : {0, 1, 3}) {
        WaveSpectrum s{};
        s.nDir = 3;
        s.nEnergy = 5;
        const float p[3] = {1.0f, 2.0f, 3.0f};
        const float v[3] = {4.0f, 5.0f, 6.0f};
        const float a[5] = {7.0f, 8.0f, 9.0f, 10.0f, 11.0f};
        std::memcpy(s.pressureEnergy, p, sizeof p);
        std::memcpy(s.velocityEnergy, v, sizeof v);
        std::memcpy(s.astEnergy, a, sizeof a);
        wave->spectrum = s;
        rec.calls.clear();
        wave->ComputeDirectionalSpectra(kind);
        // The spectrum and the Fourier coefficients are handed over before the two directional
        // results are fetched.
        EXPECT_EQ(rec.calls, (std::vector<std::string>{"SetSpectraUsed", "SetFourierCoefficientSpectra",
                                                        "GetFullWaveDirSpectrum", "GetFullDirSpectraWithEnergy"}));
        ByteImage used;
        used.I32(kind).I32(3).I32(5);
        const float* values = kind == 0 ? p : kind == 1 ? v : a;
        // The pressure and velocity spectra have nDir values, the AST spectrum has nEnergy. Both
        // counts are passed whatever the kind.
        const int n = kind > 1 ? 5 : 3;
        // The block has room for 400 values in all cases, and those past the count must be zero
        // rather than left from an earlier use.
        for (int i = 0; i < 400; ++i)
            used.F(i < n ? values[i] : 0.0f);
        EXPECT_EQ(rec.spectraUsed, used.Bytes()) << kind;
    }
}

TEST_F(WaveDriver, DirectionalSpectraCountsFromADamagedRecordAreBounded)
{
    // Counts that come from a stored record are limited before they are used to copy: 5000 becomes
    // 200, the size of the directional arrays, and -3 becomes 0.
    wave->spectrum.nDir = 5000;
    wave->spectrum.nEnergy = -3;
    wave->ComputeDirectionalSpectra(0);
    std::int32_t nDir, nEnergy;
    // The two counts follow the 4-byte kind at offsets 4 and 8.
    std::memcpy(&nDir, rec.spectraUsed.data() + 4, 4);
    std::memcpy(&nEnergy, rec.spectraUsed.data() + 8, 4);
    EXPECT_EQ(nDir, 200);
    EXPECT_EQ(nEnergy, 0);
    // The energy count has the larger limit of 400, the size of the AST array.
    wave->spectrum.nEnergy = 70000;
    wave->ComputeDirectionalSpectra(2);
    std::memcpy(&nEnergy, rec.spectraUsed.data() + 8, 4);
    EXPECT_EQ(nEnergy, 400);
    rec.calls.clear();
    // Called alone it hands over the coefficients and makes no other call.
    wave->SetFourierCoefficients();
    EXPECT_EQ(rec.calls, (std::vector<std::string>{"SetFourierCoefficientSpectra"}));
}

// ---------------------------------------------------------------- export text

TEST_F(WaveDriver, ProcessingHeaderWithAndWithoutTitle)
{
    wave->Init(Settings(false));
    wave->SetupProcessing(DefaultProcPar());
    // Values start at column 38. Units, decimals and padding are compared exactly, as readers of
    // the export may depend on them.
    const std::string body =
        "Tidemathix Version                    3.38\n"
        "Processing method                     MLM-AST\n"
        "Wave Coordinate System                Beam\n"
        "Spectrum Selected                     Optimized\n"
        "Wave Direction                        From\n"
        "Beams Included                        1 2 3 4\n"
        "Number of Bins for Smoothing          64\n"
        "Start Frequency                       0.02 Hz\n"
        "End Frequency                         0.49 Hz\n"
        "Start Frequency AST                   0.02 Hz\n"
        "End Frequency AST                     0.99 Hz\n"
        "Frequency Step                        0.01 Hz\n"
        "Mounting Height                       0.50 m\n"
        "Directional Offset                    0.00 deg\n"
        "Pressure Offset                       0.00 dbar\n";
    // Text already in the string must survive: the method appends to it and also returns it.
    std::string text = "x";
    EXPECT_EQ(wave->WriteProcessingHeader(text, false), "x" + body);
    std::string titled;
    wave->WriteProcessingHeader(titled, true);
    EXPECT_EQ(titled, "Processing configuration\n"
                      "---------------------------------------------------------------------\n" + body);
}

TEST_F(WaveDriver, ProcessingHeaderNames)
{
    struct Case {
        std::int32_t method, basis, beams, coord;
        std::uint8_t suv, convention;
        const char *methodName, *basisName, *beamsText, *coordName, *direction;
    };
    // Codes outside the known range print N/A. The fourth case has coordinate code 0 but no SUV
    // collection, and prints Beam where the first case prints ENU.
    const Case cases[] = {
        {0, 0, 1, 0, 1, 0, "N/A", "Pressure", " 1", "ENU", "To"},
        {1, 1, 6, 1, 1, 1, "PUV", "Velocity", " 2 3", "XYZ", "From"},
        {2, 3, 8, 2, 1, 1, "SUV", "AST", " 4", "Beam", "From"},
        {3, 2, 0, 0, 0, 1, "MLM", "Optimized", "", "Beam", "From"},
        {9, 7, 15, 5, 1, 1, "N/A", "N/A", " 1 2 3 4", "N/A", "From"},
    };
    for (const Case& c : cases) {
        WaveBurstSettings s = Settings(c.suv != 0);
        s.velocityCoordCode = c.coord;
        wave->Init(s);
        WaveProcPar par = DefaultProcPar();
        par.method = c.method;
        par.spectrumBasis = c.basis;
        par.beamsIncluded = c.beams;
        par.directionConvention = c.convention;
        wave->SetupProcessing(par);
        std::string text;
        const std::vector<std::string> lines = Lines(wave->WriteProcessingHeader(text, false));
        ASSERT_EQ(lines.size(), 15u);
        EXPECT_EQ(lines[1].substr(38), c.methodName);
        EXPECT_EQ(lines[2].substr(38), c.coordName);
        EXPECT_EQ(lines[3].substr(38), c.basisName);
        EXPECT_EQ(lines[4].substr(38), c.direction);
        // The label is one column shorter here because each beam number brings its own leading
        // blank. Beams are bits from the lowest up, so 6 is beams 2 and 3, and 0 leaves the value
        // empty.
        EXPECT_EQ(lines[5], std::string("Beams Included                       ") + c.beamsText);
    }
}

TEST_F(WaveDriver, WaveParameterLineHas31Columns)
{
    // In SYSTEMTIME order: year, month, day of week, day, then the time. The line prints month,
    // day and year.
    wave->burstTime = {2023, 4, 0, 17, 10, 30, 5, 0};
    // Almost every field gets its own value, so two exchanged columns would change the text.
    WavePar p{};
    p.spectrumType = 3;
    p.Hm0 = 1.23f;
    p.H3 = 1.1f;
    p.H10 = 1.5f;
    p.Hmax = 2.1f;
    p.Hmean = 0.7f;
    p.Tm02 = 6.12f;
    p.Tp = 8.45f;
    p.Tz = 5.9f;
    p.T3 = 8.0f;
    p.T10 = 9.0f;
    p.Tmax = 10.0f;
    p.DirTp = 275.5f;
    p.SprTp = 31.2f;
    p.Mdir = 260.0f;
    p.UI = 0.61f;
    p.meanPressure = 12.345f;
    p.meanAstDistance = 11.5f;
    p.meanAstDistanceIce = -9.0f;
    p.noDetects = 3;
    p.badDetects = 2;
    p.zeroCrossings = 120;
    // Printed in decimal, so 0x80 appears as 128 in the last column.
    p.errorCode = 0x80;
    wave->wavePar = p;
    wave->meanCurrent.kind = 1;
    // The line shows the first two values; the third has no column.
    const float current[3] = {0.25f, 90.0f, 0.0f};
    std::memcpy(wave->meanCurrent.value, current, sizeof current);
    std::string text;
    wave->FormatWaveParameters(text);
    EXPECT_EQ(text, "04 17 2023 10 30 05   3  1.23  1.10  1.50  2.10  0.70  6.12  8.45  5.90  8.00  9.00 10.00 "
                    "275.50 31.20 260.00  0.61  12.345  11.500  -9.000    3    2  120  0.25  90.0  128\n");
    EXPECT_EQ(Split(text).size(), 31u);
}

TEST_F(WaveDriver, DirectionHeaderAlwaysHas90Columns)
{
    WaveProcPar par = DefaultProcPar();
    // The column count does not follow this setting: the header keeps 90 directions in steps of 4
    // degrees, from 0 to 356.
    par.directionCount = 45;
    wave->SetupProcessing(par);
    std::string text;
    wave->FormatDirectionHeader(text);
    const std::vector<std::string> fields = Split(text);
    ASSERT_EQ(fields.size(), 90u);
    EXPECT_EQ(text.substr(0, 8), "0 4 8 12");
    // Unlike the spectrum header, this line keeps a blank before its newline.
    EXPECT_EQ(text.substr(text.size() - 5), "356 \n");
}

TEST_F(WaveDriver, SpectrumHeaderOnTheDirectionalOrTheAstAxis)
{
    WaveProcPar par = DefaultProcPar(); // MLM-AST, optimised basis
    wave->SetupProcessing(par);
    std::string normal;
    // The last argument asks for the AST axis. False gives the 48 directional frequencies even
    // though the method and basis would allow the longer axis.
    wave->FormatSpectrumHeader(normal, "%7.2f", false);
    std::vector<std::string> f = Split(normal);
    ASSERT_EQ(f.size(), 48u);
    // Each value takes 7 columns and one blank; the last is followed by the newline directly.
    EXPECT_EQ(normal.substr(0, 16), "   0.02    0.03 ");
    EXPECT_EQ(normal.substr(normal.size() - 8), "   0.49\n");

    std::string ast;
    wave->FormatSpectrumHeader(ast, "%8.6f", true);
    f = Split(ast);
    ASSERT_EQ(f.size(), 98u);
    EXPECT_EQ(f.front(), "0.020000");
    EXPECT_EQ(f.back(), "0.990000");

    // PUV never uses the AST axis.
    par.method = WaveMethodPUV;
    wave->SetupProcessing(par);
    std::string puv;
    wave->FormatSpectrumHeader(puv, "%8.6f", true);
    EXPECT_EQ(Split(puv).size(), 48u);
}

// A row has as many columns as its axis even when the wanted spectrum is absent, in which case it
// prints zeros. This keeps the rows in line with the header.
TEST_F(WaveDriver, SpectrumRowSelection)
{
    struct Case {
        std::int32_t method, basis;
        std::uint8_t present;
        float meanPressure;
        float expectFirst; // 1 pressure, 2 velocity, 3 AST, 0 empty
        std::size_t count;
    };
    // For method 4 with basis 2 the AST spectrum wins when bit 0x04 is present. Without it a mean
    // pressure of 20.0 still selects the pressure spectrum and 20.5 the velocity spectrum, both
    // printed over 98 columns. Method 3 with the same basis gives an empty row of 48.
    const Case cases[] = {
        {4, 0, 0x0B, 10.0f, 1.0f, 48},  {4, 1, 0x0B, 10.0f, 2.0f, 48}, {2, 3, 0x0F, 10.0f, 3.0f, 98},
        {2, 3, 0x0B, 10.0f, 0.0f, 98},  {4, 2, 0x0F, 30.0f, 3.0f, 98}, {4, 2, 0x0B, 20.0f, 1.0f, 98},
        {4, 2, 0x0B, 20.5f, 2.0f, 98},  {3, 0, 0x0B, 10.0f, 1.0f, 48}, {3, 1, 0x0B, 10.0f, 2.0f, 48},
        {3, 2, 0x0F, 10.0f, 0.0f, 48},  {1, 0, 0x0B, 10.0f, 1.0f, 48}, {1, 0, 0x00, 10.0f, 0.0f, 48},
        {4, 0, 0x02, 10.0f, 0.0f, 48},
    };
    for (const Case& c : cases) {
        WaveProcPar par = DefaultProcPar();
        par.method = c.method;
        par.spectrumBasis = c.basis;
        wave->SetupProcessing(par);
        WaveSpectrum s{};
        s.spectrumKind = c.present;
        // Each array is filled with one constant, so the first field names the spectrum that was
        // chosen.
        const std::vector<float> p(200, 1.0f), v(200, 2.0f), a(400, 3.0f);
        std::memcpy(s.pressureEnergy, p.data(), 800);
        std::memcpy(s.velocityEnergy, v.data(), 800);
        std::memcpy(s.astEnergy, a.data(), 1600);
        wave->spectrum = s;
        wave->wavePar.meanPressure = c.meanPressure;
        std::string text;
        wave->FormatSpectrumRow(text);
        const std::vector<std::string> f = Split(text);
        ASSERT_EQ(f.size(), c.count) << c.method << " " << c.basis;
        EXPECT_EQ(f.front(), fw::Format("%7.6f", static_cast<double>(c.expectFirst)))
            << c.method << " " << c.basis << " " << int(c.present);
        EXPECT_EQ(text.back(), '\n');
    }
}

TEST_F(WaveDriver, DirectionCoefficientAndDirectionalSpectrumRows)
{
    wave->SetupProcessing(DefaultProcPar());
    WaveSpectrum s{};
    // All 200 entries are filled, while the default axis has 48 frequencies, so a row that ignored
    // the axis count would be too long.
    std::vector<float> dir(200), b1(200, -0.5f), a1(200, 0.25f), a2(200, 0.125f), b2(200, -1.0f);
    for (int i = 0; i < 200; ++i)
        dir[static_cast<std::size_t>(i)] = static_cast<float>(i) * 2.5f;
    std::memcpy(s.direction, dir.data(), 800);
    std::memcpy(s.minusB1, b1.data(), 800);
    std::memcpy(s.minusA1, a1.data(), 800);
    std::memcpy(s.minusA2, a2.data(), 800);
    std::memcpy(s.b2, b2.data(), 800);
    wave->spectrum = s;

    std::string directions;
    wave->FormatDirectionRow(directions);
    const std::vector<std::string> d = Split(directions);
    ASSERT_EQ(d.size(), 48u);
    // Each direction takes 7 columns and a blank. The last one printed belongs to index 47: 47 x
    // 2.5 = 117.5.
    EXPECT_EQ(directions.substr(0, 16), "    0.0     2.5 ");
    EXPECT_EQ(d.back(), "117.5");

    std::string coefficients;
    // One call writes four lines, in the order minusB1, minusA1, minusA2, b2.
    const std::vector<std::string> rows = Lines(wave->FormatCoefficientRow(coefficients));
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(Split(rows[0]).front(), "-0.5000");
    EXPECT_EQ(Split(rows[1]).front(), "0.2500");
    EXPECT_EQ(Split(rows[2]).front(), "0.1250");
    EXPECT_EQ(Split(rows[3]).size(), 48u);

    // The whole part gives the frequency index and the thousandths the direction index, so
    // exchanged rows and columns would show.
    for (int i = 0; i < 200; ++i)
        for (int j = 0; j < 90; ++j)
            wave->fullDirSpectrum.value[i][j] = static_cast<float>(i) + 0.001f * static_cast<float>(j);
    std::string full;
    const std::vector<std::string> fullRows = Lines(wave->FormatDirSpectrumRow(full));
    ASSERT_EQ(fullRows.size(), 48u);
    EXPECT_EQ(Split(fullRows[47]).size(), 90u);
    EXPECT_EQ(Split(fullRows[47]).front(), "47.000000");
    // Row 1, column 89: 1 + 89 x 0.001.
    EXPECT_EQ(Split(fullRows[1])[89], "1.089000");
}

TEST_F(WaveDriver, AstSeriesRepeatsEachPressureTwice)
{
    wave->Init(Settings(false));
    for (int i = 0; i < 4096; ++i)
        wave->preProcess.astOut[i] = 10.0f + 0.001f * static_cast<float>(i);
    for (int i = 0; i < 2048; ++i)
        wave->preProcess.pressureOut[i] = 12.0f + 0.01f * static_cast<float>(i);
    std::string text;
    const std::vector<std::string> lines = Lines(wave->FormatAstSample(text, 7));
    // Twice the configured 1024 samples per burst. Lines are numbered from 1, after the burst
    // number passed in.
    ASSERT_EQ(lines.size(), 2048u);
    EXPECT_EQ(lines[0], "07 01  10.000  12.000");
    EXPECT_EQ(lines[1], "07 02  10.001  12.000");
    EXPECT_EQ(lines[2], "07 03  10.002  12.010");
    EXPECT_EQ(lines[2047], "07 2048  12.047  22.230");

    // A configured count beyond the arrays stops at the series' end.
    wave->settings.samplesPerBurst = 30000;
    text.clear();
    EXPECT_EQ(Lines(wave->FormatAstSample(text, 1)).size(), 4096u);
    // A negative count writes nothing rather than being taken as a huge one.
    wave->settings.samplesPerBurst = -5;
    text.clear();
    EXPECT_EQ(wave->FormatAstSample(text, 1), "");
}

// The return value is the number of bytes written. It is 0 when there is no burst time, where a
// year of 0 means none, or when no file is open.
TEST_F(WaveDriver, WriteOutputNeedsABurstTimeAndAnOpenFile)
{
    EXPECT_EQ(wave->WriteOutput(), 0); // nothing at all
    wave->burstTime = {2023, 4, 0, 17, 10, 30, 5, 0};
    EXPECT_EQ(wave->WriteOutput(), 0); // no file open

    // The process id keeps test runs at the same time from sharing a file.
    const std::string path = (std::filesystem::temp_directory_path() /
                              ("wavedriver_" + std::to_string(::getpid()) + ".wap")).string();
    ASSERT_TRUE(wave->OpenOutput(path));
    wave->burstTime.wYear = 0;
    EXPECT_EQ(wave->WriteOutput(), 0);
    wave->burstTime.wYear = 2023;
    WavePar p{};
    p.Hm0 = 1.5f;
    p.H3 = 1.25f;
    p.H10 = 1.75f;
    p.Hmax = 2.5f;
    p.Tm02 = 6.0f;
    p.Tp = 8.0f;
    p.meanAstDistance = 11.5f;
    p.DirTp = 270.0f;
    p.SprTp = 30.0f;
    p.Mdir = 265.0f;
    p.UI = 0.5f;
    p.errorCode = 4;
    wave->wavePar = p;
    // The file has its own line format with CR LF at the end, different from FormatWaveParameters.
    const std::string line = "04 17 2023 10 30 05    1.50    1.25    1.75    2.50    6.00    8.00   11.50   270.00"
                             "    30.00   265.00    0.50   0.000    0.000     0.00   4\r\n";
    EXPECT_EQ(wave->WriteOutput(), static_cast<std::int32_t>(line.size()));
    // The second call adds another line and does not replace the first, which the comparison with
    // line + line confirms.
    EXPECT_EQ(wave->WriteOutput(), static_cast<std::int32_t>(line.size()));
    // Closed before reading back, so that buffered output has reached the file.
    wave->CloseOutput();
    // Binary mode keeps the CR LF as it was written on any platform.
    std::ifstream in(path, std::ios::binary);
    const std::string content((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(content, line + line);
    std::filesystem::remove(path);
}

// ---------------------------------------------------------------- through the linked library

TEST(WaveDriverLinked, SyntheticBurstResultsReachTheExportLines)
{
    // The fixture's fake table must be gone by now; otherwise the test would check the fakes
    // instead of the library.
    ASSERT_EQ(&WaveLibraryCalls::Current(), &WaveLibraryCalls::Linked());
    auto wave = std::make_unique<CWaveDataEx>();
    WaveBurstSettings s = Settings(false);
    s.velocityCoordCode = 0;
    s.pingCount = 1000000;
    s.beamGeometry[9] = s.beamGeometry[10] = s.beamGeometry[11] = 0;
    // Clears the index markers that Settings puts there for the byte comparisons, since real
    // processing uses the geometry.
    for (int i = 9; i < 16; ++i)
        s.beamGeometry[i] = 0;
    s.waveModeFlags = 0;
    wave->Init(s);
    CWaveProcParam settings;
    settings.m_method = WaveMethodPUV;
    settings.m_spectrumBasis = WaveBasisPressure;
    // Bits for beams 1, 2 and 3.
    settings.m_beamBits = 7;
    WaveProcPar par;
    settings.GetProcPar(par);
    wave->SetupProcessing(par);
    ASSERT_EQ(wave->dirAxisCount, 48);

    // The frequency is bin / 1024, which puts a whole number of waves into the 1024 samples.
    const int bin = 102; // 0.0996 Hz
    for (const ByteVec& r : testdata::BurstRecords(testdata::SeaPuvBurst(0.5, bin, 60.0)))
        ASSERT_TRUE(wave->DecodeProcessed(fw::Bytes(r.data(), r.size())));
    ASSERT_TRUE(wave->IsBurstComplete());
    ASSERT_TRUE(wave->IsBurstValid());
    ASSERT_TRUE(wave->ProcessBurst(true));
    EXPECT_TRUE(wave->HasResults());
    EXPECT_EQ(wave->samplesPassed, 1024);

    const WavePar p = wave->wavePar;
    const double peak = bin / 1024.0;
    // The tolerance is one frequency step of 0.01 with a little slack, because the peak can fall
    // into the neighbouring band.
    EXPECT_NEAR(1.0 / static_cast<double>(p.Tp), peak, 0.011) << "Tp " << p.Tp;
    // A sine of amplitude 0.5 has variance 0.5 squared / 2, and Hm0 is four times its square root:
    // 4 x 0.5 / sqrt(2) = 1.41.
    EXPECT_NEAR(static_cast<double>(p.Hm0), 4.0 * 0.5 / std::sqrt(2.0), 0.3) << "Hm0 " << p.Hm0;

    // The export lines carry exactly the library's values.
    std::string line;
    wave->FormatWaveParameters(line);
    const std::vector<std::string> fields = Split(line);
    ASSERT_EQ(fields.size(), 31u);
    // Six date and time fields and the spectrum type come first, so Hm0 is field 7 and Tp field
    // 13.
    EXPECT_EQ(fields[7], fw::Trim(fw::Format("%5.2f", static_cast<double>(p.Hm0))));
    EXPECT_EQ(fields[13], fw::Trim(fw::Format("%5.2f", static_cast<double>(p.Tp))));
    EXPECT_EQ(fields[30], std::to_string(p.errorCode));

    std::string header;
    wave->FormatSpectrumHeader(header, "%7.4f", false);
    const std::vector<std::string> frequencies = Split(header);
    ASSERT_EQ(frequencies.size(), 48u);
    EXPECT_EQ(frequencies.front(), "0.0200");
    EXPECT_EQ(frequencies.back(), "0.4900");

    std::string row;
    wave->FormatSpectrumRow(row);
    const std::vector<std::string> energy = Split(row);
    ASSERT_EQ(energy.size(), 48u);
    float stored[200];
    // Copied out to plain floats, so the text can be checked against the stored numbers one by
    // one.
    std::memcpy(stored, wave->spectrum.pressureEnergy, sizeof stored);
    std::size_t largest = 0;
    for (std::size_t i = 0; i < 48; ++i) {
        EXPECT_EQ(energy[i], fw::Format("%7.6f", static_cast<double>(stored[i]))) << i;
        // Strictly larger, so the first of several equal maxima is kept.
        if (stored[i] > stored[largest])
            largest = i;
    }
    // The energy peaks within one bin of the wave's frequency.
    EXPECT_NEAR(static_cast<double>(wave->dirAxis[largest]), peak, 0.011);

    std::string full;
    // One line per directional frequency, as in the spectrum row.
    EXPECT_EQ(Lines(wave->FormatDirSpectrumRow(full)).size(), 48u);
}

} // namespace
