#include "testdata/sampledeployment.h"

#include "format/config.h"
#include "format/qmconf.h"
#include "platform/le.h"
#include "testdata/configwriter.h"
#include "testdata/recordbuilder.h"
#include "testdata/times.h"
#include "testdata/waverecords.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>

namespace testdata {

namespace {

constexpr double kPi = std::numbers::pi;

// The wave cell of the bursts: 1 m high, at the position the sea's
// instrument writes into every burst header (counts of 750/32768 m).
constexpr double kWaveCellSizeM = 1.0;
double WaveCellPositionCm() { return sea::Instrument().cellPositionRaw * 100.0 * (750.0 / 32768.0); }

// Field values go into 16-bit words saturated, never wrapped.
std::int16_t I16Of(double v)
{
    return static_cast<std::int16_t>(std::clamp(std::lround(v), -32768L, 32767L));
}

std::uint16_t U16Of(double v)
{
    return static_cast<std::uint16_t>(std::clamp(std::lround(v), 0L, 65535L));
}

std::size_t AddRecord(FileWriter& writer, std::vector<std::uint8_t> bytes)
{
    const std::size_t checksumAt = bytes.size() - 2;
    return writer.Add(std::move(bytes), checksumAt);
}

// The instrument's set-up: the profiler's defaults with 20 cells every
// 10 minutes in east/north/up, and bursts of 1024 samples at 2 Hz.
CQmConf SampleConfig(const fw::SYSTEMTIME& start, const SampleOptions& options)
{
    ConfigSpec spec = ConfigSpecFor(".wpr");
    spec.cells = SampleStory::kCells;
    spec.deploymentStart = start;
    CQmConf conf = MakeConfig(spec);
    conf.SetNumberOfCells(SampleStory::kCells);
    conf.SetCoordinateSystem(0);
    conf.SetMeasurementInterval(SampleStory::kProfileSeconds);
    conf.SetAverageInterval(60);
    // The wave settings of an instrument that records waves: the flag, a
    // burst every hour of 1024 samples at 2 Hz.
    conf.SetDiagWaveEnabled(1);
    conf.SetDiagnosticsInterval(SampleStory::kBurstSeconds);
    conf.SetWaveSamples(SampleStory::kBurstSamples);
    conf.SetWaveSamplingMode(1); // 2 Hz
    // Cells of 1 m after a blanking of 0.5 m along the beam, as a deployment
    // is planned: the bare structure's one count of cell size is a cell of
    // no size, and its blanking count lies inside the transmit pulse.
    CConfig counts;
    counts.LoadFromFileHeader(conf, 0);
    conf.SetUser6(counts.BlankingCountFromCm(SampleStory::kBlankingCm, counts.TransmitCmFromCount(conf.GetUser4())));
    conf.SetCellSize(counts.CellSizeToCount(SampleStory::kCellSizeM));
    // The wave cell the bursts are measured in, as the configuration words
    // of the wave cell give it: its position after the cell's transmit
    // count (kept: the bursts are made with it), and its size.
    const int transmitCount = conf.GetUser440();
    conf.SetUser442(counts.BlankingCountFromCm(WaveCellPositionCm(), counts.TransmitCmFromCount(transmitCount)));
    conf.SetWaveCellSize(counts.CellSizeToCount(kWaveCellSizeM));
    if (options.fineVelocity)
        conf.SetVelocityScaling(1);
    return conf;
}

// The sea's instrument as the program will describe it to the wave library
// from this configuration: the beams of the head, the wave cell word, the
// pings, 2 Hz; maximum likelihood on the beam velocities.
sea::Instrument SeaInstrument(CQmConf& conf)
{
    sea::Instrument in;
    in.method = WaveMethodMLM;
    in.spectrumBasis = WaveBasisPressure;
    in.beamsIncluded = 7;
    in.coordCode = 2;
    in.rateCode = 2;
    in.sampleCount = SampleStory::kBurstSamples;
    in.familyCode = 3;
    in.acousticFrequency = static_cast<float>(conf.GetHeadFrequency() * 1000.0);
    in.beamAngle = static_cast<float>(conf.GetBeamAngle());
    const auto head = conf.GetHeadBytes();
    for (std::size_t i = 0; i < 9; ++i)
        in.beamGeometry[i] = fw::I16(head, 30 + 2 * i);
    in.cellWord = static_cast<std::int16_t>(conf.GetUser440());
    in.pingCount = conf.GetDiagPings();
    in.endFrequency = 0.49f;
    in.endFrequencyAst = 0.99f;
    return in;
}

std::vector<std::uint8_t> ProfileRecord(const fw::SYSTEMTIME& time, double hours, double countsPerMs)
{
    constexpr int beams = 3;
    constexpr int cells = SampleStory::kCells;
    RecordBuilder r = RecordBuilder::Sized(0x20, beams, cells);
    const std::uint32_t pressure =
        static_cast<std::uint32_t>(std::lround((SampleStory::kMeanDepth + SampleStory::Tide(hours)) * 1000.0));
    r.Time(time)
        .U16(10, 0)
        .U16(14, 132)   // 13.2 V
        .U16(16, 15020) // 1502.0 m/s
        .I16(18, 0)
        .I16(20, 3)
        .I16(22, -2)
        .U8(24, static_cast<std::uint8_t>(pressure >> 16))
        .U16(26, static_cast<std::uint16_t>(pressure & 0xFFFF))
        .I16(28, 1180); // 11.80 degrees C
    constexpr std::size_t data = 118;
    constexpr std::size_t n = beams * cells;
    for (int c = 0; c < cells; ++c) {
        const double v[beams] = {SampleStory::East(c, hours), SampleStory::North(c, hours), 0.0};
        for (int b = 0; b < beams; ++b) {
            const std::size_t i = static_cast<std::size_t>(b * cells + c);
            r.I16(data + 2 * i, I16Of(v[b] * countsPerMs));
            r.U8(data + 2 * n + i, static_cast<std::uint8_t>(170 - 4 * c - 3 * b));
        }
    }
    return r.Build();
}

} // namespace

double SampleStory::Tide(double hours)
{
    return kTideAmplitude * std::cos(2.0 * kPi * hours / kM2Hours);
}

double SampleStory::East(int cell, double hours)
{
    // High water at the start; the flood runs east until it.
    const double profile = std::pow((cell + 1.0) / kCells, 1.0 / 7.0);
    return kTopCurrent * profile * -std::sin(2.0 * kPi * hours / kM2Hours);
}

double SampleStory::North(int cell, double hours)
{
    const double profile = std::pow((cell + 1.0) / kCells, 1.0 / 7.0);
    return 0.2 * kTopCurrent * profile * std::cos(2.0 * kPi * hours / kM2Hours);
}

double SampleStory::Hs(double hours)
{
    const double x = std::clamp(hours / (2.0 * kStormPeakHours), 0.0, 1.0);
    return kCalmHs + (kStormHs - kCalmHs) * 0.5 * (1.0 - std::cos(2.0 * kPi * x));
}

double SampleStory::Tp(double hours)
{
    const double rise = (Hs(hours) - kCalmHs) / (kStormHs - kCalmHs);
    return 7.0 + 5.0 * rise;
}

SampleDeployment MakeSampleDeployment(const SampleOptions& options)
{
    SampleDeployment out;
    const fw::SYSTEMTIME start = MakeTime(2024, 3, 11, 0, 0, 0);
    CQmConf conf = SampleConfig(start, options);
    const double countsPerMs = options.fineVelocity ? 10000.0 : 1000.0;
    out.writer.AddBytes(ConfigBlock(conf));
    const sea::Instrument base = SeaInstrument(conf);

    // Damage at fixed places: a wrong checksum on three profiles, stray
    // bytes (none of them a sync byte) before three others, and the burst
    // at hour 50 cut short by 24 samples.
    const std::vector<int> badProfiles = {100, 250, 400};
    const std::vector<int> strayProfiles = {30, 170, 310};
    const std::vector<std::uint8_t> stray = {0x00, 0x13, 0x37, 0x5C, 0x00, 0x7F, 0x0D, 0x0A};
    constexpr int cutBurst = 50;
    constexpr int cutBy = 24;

    const int steps = SampleStory::kDays * 86400 / SampleStory::kProfileSeconds; // 432
    const int stepsPerBurst = SampleStory::kBurstSeconds / SampleStory::kProfileSeconds;
    for (int step = 0; step <= steps; ++step) {
        const long long seconds = static_cast<long long>(step) * SampleStory::kProfileSeconds;
        const double hours = static_cast<double>(seconds) / 3600.0;
        const fw::SYSTEMTIME t = AddSeconds(start, seconds);
        if (std::find(strayProfiles.begin(), strayProfiles.end(), step) != strayProfiles.end()) {
            out.damage.strayBefore[out.writer.RecordCount()] = stray;
            ++out.strayRuns;
        }
        const std::size_t index = AddRecord(out.writer, ProfileRecord(t, hours, countsPerMs));
        if (std::find(badProfiles.begin(), badProfiles.end(), step) != badProfiles.end()) {
            out.damage.badChecksum.insert(index);
            out.badChecksumRecords.push_back(index);
        }
        ++out.profiles;
        if (step == 0)
            out.firstTime = t;
        out.lastTime = t;

        if (step % stepsPerBurst != 0 || step == steps)
            continue;
        const int burstNumber = step / stepsPerBurst;
        SampleBurst info;
        info.time = AddSeconds(t, 60);
        info.hours = hours;
        info.targetHs = SampleStory::Hs(hours);

        sea::Instrument in = base;
        in.depth = SampleStory::kMeanDepth + SampleStory::Tide(hours);
        sea::SeaOptions options;
        options.systems.push_back(sea::WaveSystem{info.targetHs, SampleStory::Tp(hours), 70.0, 8.0, 3.3});
        // The bursts see a third of the top cell's current: the wave
        // library's pressure transfer leaves out the Doppler shift of the
        // waves on the current, and the full tidal current would put its
        // heights of the calm hours some 12 % above the sea's.
        options.currentEast = SampleStory::East(SampleStory::kCells - 1, hours) / 3.0;
        options.currentNorth = SampleStory::North(SampleStory::kCells - 1, hours) / 3.0;
        options.velocityNoise = 0.0;
        options.seed = 1000 + static_cast<std::uint64_t>(burstNumber);
        const sea::Burst burst = sea::MakeBurst(in, options);
        info.truth = burst.truth;

        WaveHeaderValues header;
        header.time = info.time;
        header.samples = static_cast<std::uint16_t>(SampleStory::kBurstSamples);
        header.cellPosition = static_cast<std::uint16_t>(in.cellPositionRaw);
        header.battery = 132;
        header.soundSpeed = 15020;
        header.heading = 0;
        header.pitch = 0;
        header.roll = 0;
        header.temperature = 1180;
        header.cellSize = static_cast<std::uint16_t>(in.cellSizeRaw);
        header.noise = {22, 21, 23, 0};
        header.astClipped = 0;
        header.astSize = 0;
        header.astOffset = 0; // added to every pressure by the reader
        header.flags = 0;
        double low = 1e9;
        double high = -1e9;
        for (const WaveSample& s : burst.samples) {
            low = std::min(low, static_cast<double>(s.pressure));
            high = std::max(high, static_cast<double>(s.pressure));
        }
        header.minPressure = U16Of(low * 1000.0);
        header.maxPressure = U16Of(high * 1000.0);
        AddRecord(out.writer, WaveBurstHeader(header));

        info.samplesAnnounced = SampleStory::kBurstSamples;
        info.samplesWritten = burstNumber == cutBurst ? SampleStory::kBurstSamples - cutBy : SampleStory::kBurstSamples;
        for (int i = 0; i < info.samplesWritten; ++i) {
            const WaveSample& s = burst.samples[static_cast<std::size_t>(i)];
            // The library's records are packed: copy the arrays out.
            float velocity[4];
            std::uint16_t amplitude[4];
            std::memcpy(velocity, reinterpret_cast<const unsigned char*>(&s) + offsetof(WaveSample, velocity),
                        sizeof velocity);
            std::memcpy(amplitude, reinterpret_cast<const unsigned char*>(&s) + offsetof(WaveSample, amplitude),
                        sizeof amplitude);
            WaveSampleValues v;
            v.pressure = U16Of(static_cast<double>(s.pressure) * 1000.0);
            v.ast1 = U16Of(static_cast<double>(s.astDistance) * 1000.0);
            for (std::size_t b = 0; b < 4; ++b) {
                v.velocity[b] = I16Of(static_cast<double>(velocity[b]) * 1000.0);
                v.amplitude[b] = static_cast<std::uint8_t>(std::min<std::uint16_t>(amplitude[b], 255));
            }
            AddRecord(out.writer, WaveSampleRecord(v));
        }
        out.bursts.push_back(info);
    }
    return out;
}

} // namespace testdata
