// The sample deployment the run command shows: it must open as the
// wave-and-current profiler over three days, its bursts must give back the
// storm the sea was given, its currents the tide, and the raw export must
// find exactly the damage that was written into it.
#include "testdata/sampledeployment.h"

#include "conversionfixture.h"
#include "format/instrumentkind.h"
#include "format/qmdatabuffer.h"
#include "format/qmrecord.h"
#include "platform/le.h"
#include "platform/prompt.h"
#include "records/wavedataex.h"
#include "records/waveprocparam.h"
#include "rawexport/exportselection.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace {

using testdata::SampleStory;

const testdata::SampleDeployment& Sample()
{
    static const testdata::SampleDeployment sample = testdata::MakeSampleDeployment();
    return sample;
}

// Every record the scanner finds, in file order, with the bytes from its
// sync byte to the end of the file.
std::vector<fw::Bytes> Records(const std::vector<std::uint8_t>& image)
{
    std::vector<fw::Bytes> out;
    CQmDataBuffer buffer(image.data(), image.size());
    for (const std::uint8_t* rec = buffer.FindFirstRecord(CQmDataBuffer::kAnyKnownId); rec != nullptr;
         rec = buffer.FindNextRecord())
        out.emplace_back(rec, static_cast<std::size_t>(image.data() + image.size() - rec));
    return out;
}

// The burst settings the program derives from a profiler's configuration.
WaveBurstSettings BurstSettings(CQmConf& conf)
{
    WaveBurstSettings s;
    s.familyCode = kTavoProfiler;
    const int mode = conf.GetWaveSamplingMode();
    s.samplingRateCode = mode == 1 ? 2 : (mode == 2 ? 0 : 1);
    s.samplesPerBurst = conf.GetWaveSamples();
    s.acousticFrequency = conf.GetHeadFrequency() * 1000.0;
    s.beamAngle = conf.GetBeamAngle();
    s.pingCount = conf.GetDiagPings();
    s.velocityCoordCode = 2;
    s.cellWord = static_cast<std::uint16_t>(conf.GetUser440());
    const auto head = conf.GetHeadBytes();
    for (std::size_t i = 0; i < 16; ++i)
        s.beamGeometry[i] = fw::I16(head, 30 + 2 * i);
    s.waveModeFlags = static_cast<std::uint16_t>(conf.GetWaveMode());
    return s;
}

struct BurstResult {
    fw::SYSTEMTIME time{};
    float hm0 = 0.0f;
};

TEST(SampleDeployment, OpensAsTheWaveAndCurrentProfilerOverThreeDays)
{
    testdata::TempDir dir;
    Sample().Write(dir / "sample.wpr");
    fw::RecordingPrompt prompt;
    fw::ScopedPrompt scoped(prompt);
    CQmFile file;
    ASSERT_TRUE(file.OpenDataFile((dir / "sample.wpr").string()));
    EXPECT_EQ(file.GetKind(), kTavoProfiler);
    EXPECT_EQ(file.GetCells(), SampleStory::kCells);
    EXPECT_NEAR(file.GetLastTime() - file.GetFirstTime(), 3.0, 1.0 / 86400.0);
    EXPECT_TRUE(prompt.Texts().empty());
}

TEST(SampleDeployment, BurstsGiveTheSeasHeightWithTheStormAtItsPeak)
{
    const testdata::SampleDeployment& sample = Sample();
    const std::vector<std::uint8_t> image = sample.Image();
    testdata::TempDir dir;
    sample.Write(dir / "sample.wpr");
    CQmFile file;
    ASSERT_TRUE(file.OpenDataFile((dir / "sample.wpr").string()));
    CQmConf& conf = file.GetConf();

    CWaveProcParam param;
    param.SetDefaultsFromConfig(conf);
    param.m_method = 3; // maximum likelihood on the three beams
    param.m_spectrumBasis = 0;
    param.m_beamBits = 7;
    param.m_mountingHeight = 0.5;
    WaveProcPar par{};
    param.GetProcPar(par);

    auto wave = std::make_unique<CWaveDataEx>();
    wave->Init(BurstSettings(conf));
    std::vector<BurstResult> results;
    for (const fw::Bytes rec : Records(image)) {
        const int id = rec[QmRecord::kIdOffset];
        if (id != 0x30 && id != 0x31)
            continue;
        ASSERT_TRUE(wave->Decode(nullptr, rec, true));
        if (id == 0x30 && wave->IsBurstComplete()) {
            wave->SetupProcessing(par);
            ASSERT_TRUE(wave->ProcessBurst(false));
            results.push_back({wave->burstTime, wave->wavePar.Hm0});
        }
    }

    // Every burst but the one cut short.
    ASSERT_EQ(results.size(), sample.bursts.size() - 1);
    std::size_t r = 0;
    std::size_t peak = 0;
    for (const testdata::SampleBurst& b : sample.bursts) {
        if (b.samplesWritten < b.samplesAnnounced)
            continue;
        ASSERT_LT(r, results.size());
        EXPECT_EQ(results[r].time.wHour, b.time.wHour);
        EXPECT_NEAR(results[r].hm0, b.truth.hm0Dir, 0.10 * b.truth.hm0Dir) << "burst at hour " << b.hours;
        if (results[r].hm0 > results[peak].hm0)
            peak = r;
        ++r;
    }
    // The largest height lies at the storm's peak, give or take two hours.
    std::size_t k = 0;
    for (const testdata::SampleBurst& b : sample.bursts) {
        if (b.samplesWritten < b.samplesAnnounced)
            continue;
        if (k++ == peak)
            EXPECT_NEAR(b.hours, SampleStory::kStormPeakHours, 2.0);
    }
    EXPECT_GT(results[peak].hm0, 3.5f);
}

TEST(SampleDeployment, TopCellEastVelocityTurnsEveryHalfTidalPeriod)
{
    const std::vector<std::uint8_t> image = Sample().Image();
    constexpr int cells = SampleStory::kCells;
    constexpr std::size_t topEast = 118 + 2 * (cells - 1); // beam 1 (east), last cell
    std::vector<double> hoursOfTurn;
    double previous = 0.0;
    double previousHours = -1.0;
    int profiles = 0;
    fw::SYSTEMTIME first{};
    for (const fw::Bytes rec : Records(image)) {
        if (rec[QmRecord::kIdOffset] != 0x20 || !QmRecord::IsValid(rec))
            continue;
        const fw::SYSTEMTIME t =
            BcdClockToSystemTime(BcdClockView(rec.subspan(QmRecord::kClockOffset, 6).data(), 6), 0);
        if (profiles++ == 0)
            first = t;
        const double hours = (t.wDay - first.wDay) * 24.0 + t.wHour + t.wMinute / 60.0;
        const double east = fw::I16(rec, topEast) * 0.001;
        EXPECT_LE(std::abs(east), SampleStory::kTopCurrent + 0.001);
        if (previousHours >= 0.0 && (east > 0.0) != (previous > 0.0) && east != 0.0)
            hoursOfTurn.push_back(hours);
        previous = east;
        previousHours = hours;
    }
    EXPECT_EQ(profiles, Sample().profiles - 3); // three bad checksums
    // 72 hours hold 11 turns of the current; each comes half an M2 period
    // after the last, within the 10-minute profile interval.
    ASSERT_GE(hoursOfTurn.size(), 11u);
    for (std::size_t i = 1; i < hoursOfTurn.size(); ++i)
        EXPECT_NEAR(hoursOfTurn[i] - hoursOfTurn[i - 1], SampleStory::kM2Hours / 2.0, 1.0 / 6.0 + 1e-9);
}

TEST(SampleDeployment, RawExportCountsExactlyTheThreeChecksumErrors)
{
    rx4test::ConversionRun run(".wpr");
    Sample().Write(run.DataPath());
    const rx4test::Conversion c = run.Convert(kRawExportDialogBits);
    ASSERT_TRUE(c.opened);
    EXPECT_TRUE(c.result) << c.message;
    EXPECT_EQ(c.checksumErrors, 3);
    EXPECT_EQ(Sample().badChecksumRecords.size(), 3u);
}

} // namespace
