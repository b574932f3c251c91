// The processing run per wave burst beside the wave library's own time per
// burst. A synthetic raw file holds profiles and bursts of the synthetic sea
// (three-beam MLM on the pressure basis, 1024 samples at 1 Hz); the run
// rates every profile, decodes every burst, processes it and writes the
// processed file. The library alone is fed the same bursts exactly as the
// run handed them to it (recorded during one run), so the ratio of the two
// times per burst is what the run costs beyond the library.
//
// The sea comes from the test data writer; its driver is compiled into this
// program by wavelib_results_bench.cpp.
#include "bench/waveburst.h"
#include "records/wavelibrarycalls.h"
#include "testdata/configwriter.h"
#include "testdata/currentrecords.h"
#include "testdata/processingfiles.h"
#include "testdata/times.h"
#include "testdata/waverecords.h"
#include "testdata/sea/seadriver.h"
#include "workspace/processingrun.h"

#include <benchmark/benchmark.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

constexpr int kBursts = 4;
constexpr int kProfilesPerBurst = 6;
constexpr int kBeams = 3;
constexpr int kCells = 20;

sea::Burst SeaBurst(int seed)
{
    sea::Instrument in = sea::ReferenceInstrument(WaveMethodMLM);
    sea::SeaOptions opt;
    opt.systems.push_back(sea::WaveSystem{1.5, 10.0, 60.0, 10.0, 3.3});
    opt.seed = static_cast<std::uint64_t>(seed + 1);
    return sea::MakeBurst(in, opt);
}

// The raw records of a sea burst, in the instrument's units.
testdata::WaveBurst RawBurst(const sea::Burst& b)
{
    testdata::WaveBurst raw;
    raw.header.samples = b.header.sampleCount;
    raw.header.cellPosition = static_cast<std::uint16_t>(b.header.cellPositionRaw);
    raw.header.cellSize = static_cast<std::uint16_t>(b.header.cellSizeRaw);
    raw.header.battery = 120;
    raw.header.soundSpeed = 15000;
    raw.header.heading = static_cast<std::uint16_t>(std::lround(static_cast<double>(b.header.heading) * 10.0));
    raw.header.pitch = 0;
    raw.header.roll = 0;
    raw.header.temperature = 1000;
    raw.header.astOffset = 0;
    for (const WaveSample& s : b.samples) {
        testdata::WaveSampleValues v;
        float pressure;
        float velocity[4];
        std::uint16_t amplitude[4];
        std::memcpy(&pressure, &s.pressure, sizeof pressure);
        std::memcpy(velocity, s.velocity, sizeof velocity);
        std::memcpy(amplitude, s.amplitude, sizeof amplitude);
        v.pressure = static_cast<std::uint16_t>(std::lround(static_cast<double>(pressure) * 1000.0));
        for (int c = 0; c < 4; ++c) {
            v.velocity[static_cast<std::size_t>(c)] =
                static_cast<std::int16_t>(std::lround(static_cast<double>(velocity[c]) * 1000.0));
            v.amplitude[static_cast<std::size_t>(c)] = static_cast<std::uint8_t>(amplitude[c]);
        }
        raw.samples.push_back(v);
    }
    return raw;
}

// What the run hands the library, recorded once.
struct Handed {
    WaveInstrumentConfig config{};
    WaveProcPar par{};
    std::vector<WaveHeader> headers;
    std::vector<std::vector<WaveSample>> samples;
};
Handed* g_handed = nullptr;

std::int32_t RecordConfig(const WaveInstrumentConfig* c)
{
    g_handed->config = *c;
    return WaveLibraryCalls::Linked().SetInstrumentConfig(c);
}
std::int32_t RecordProcPar(WaveProcPar* p)
{
    g_handed->par = *p;
    return WaveLibraryCalls::Linked().SetProcPar(p);
}
std::int32_t RecordHeader(WaveHeader* h)
{
    g_handed->headers.push_back(*h);
    g_handed->samples.emplace_back();
    return WaveLibraryCalls::Linked().SetWaveHeader(h);
}
std::int32_t RecordSample(WaveSample* s)
{
    g_handed->samples.back().push_back(*s);
    return WaveLibraryCalls::Linked().SetWaveSample(s);
}

// The document's members for one run over the file.
struct Workspace {
    AppState app;
    std::string rawPath;
    std::string processedPath;
    bool rawFileFlag = true;
    bool processedFileFlag = false;
    CFileInfo rawInfo;
    CFileInfo processedInfo;
    CProfProcParam profParam;
    CWaveProcParam waveParam;
    std::array<std::uint8_t, CQmConf::kHardwareSize> hardwareCopy{};
    std::array<std::uint8_t, CQmConf::kHeadSize> headCopy{};
    std::array<std::uint8_t, CQmConf::kUserSize> userCopy{};
    std::unique_ptr<CProfileData> profile = std::make_unique<CProfileData>();
    std::unique_ptr<CSensorData> sensor = std::make_unique<CSensorData>();
    std::unique_ptr<CWaveDataEx> wave = std::make_unique<CWaveDataEx>();
    struct Quality {
        CurrentDataInfo info{};
        CurrentQualityParams params{};
        CurrentQualityArea1 area1{};
        CurrentQualityArea2 area2{};
    };
    std::unique_ptr<Quality> quality = std::make_unique<Quality>();
    std::uint16_t noiseLevel = 0;
    CSystemTime firstInWindow;
    CSystemTime lastInWindow;
    ProcessingContext context{app,           rawPath,       processedPath, rawFileFlag, processedFileFlag,
                              rawInfo,       processedInfo, profParam,     waveParam,   hardwareCopy,
                              headCopy,      userCopy,      *profile,      *sensor,     *wave,
                              quality->info, quality->params, quality->area1, quality->area2, noiseLevel,
                              firstInWindow, lastInWindow,  DefaultCurrentQualityEngine()};
};

class SeaFile {
public:
    SeaFile()
    {
        const std::string base = (std::filesystem::temp_directory_path() /
                                  ("kalvo_processing_bench_" + std::to_string(::getpid())))
                                     .string();
        raw_ = base + ".wpr";
        const sea::Burst first = SeaBurst(0);
        testdata::ProcessingFileSpec spec;
        spec.beams = kBeams;
        spec.cells = kCells;
        spec.profiles = kBursts * kProfilesPerBurst;
        spec.stepSeconds = 600;
        for (int i = 0; i < kBursts; ++i)
            spec.burstAfter.push_back(i * kProfilesPerBurst + kProfilesPerBurst - 2);
        spec.burst = [](int index) { return RawBurst(SeaBurst(index)); };
        // The sea's instrument: its beam geometry and wave cell word.
        spec.configure = [&first](CQmConf& conf) { conf.SetUser440(first.config.cellWord); };
        file_ = testdata::MakeProcessingFile(spec);
        for (std::size_t i = 0; i < 16; ++i)
            fw::StoreLE<std::int16_t>(file_.bytes, 48 + 30 + 2 * i, first.config.beamGeometry[i]);
        testdata::SetStructureChecksum(std::span<std::uint8_t>(file_.bytes.data() + 48, 224));
        file_.Write(raw_);
        par_ = first.procPar;
    }
    ~SeaFile()
    {
        std::error_code ec;
        std::filesystem::remove(raw_, ec);
        std::filesystem::remove(std::filesystem::path(raw_).replace_extension(".wpb"), ec);
    }

    // A workspace attached to the file with the sea's processing settings.
    std::unique_ptr<Workspace> Attach() const
    {
        auto ws = std::make_unique<Workspace>();
        ws->rawPath = raw_;
        ws->processedPath = std::filesystem::path(raw_).replace_extension(".wpb").string();
        ws->rawInfo.ReadHeader(file_.bytes);
        const CSystemTime first(file_.profileTimes.front());
        CSystemTime last(file_.profileTimes.back());
        if (!file_.burstTimes.empty() && CSystemTime(file_.burstTimes.back()) > last)
            last = CSystemTime(file_.burstTimes.back());
        ws->rawInfo.m_mainData.SetTimeRange(first, last);
        ws->app.fileFirstTime = ws->app.windowStart = first;
        ws->app.fileLastTime = ws->app.windowEnd = last;
        CWaveProcParam& w = ws->waveParam;
        w.m_method = par_.method;
        w.m_startFrequency = static_cast<double>(par_.startFrequency);
        w.m_endFrequency = static_cast<double>(par_.endFrequency);
        w.m_astStartFrequency = static_cast<double>(par_.startFrequencyAst);
        w.m_astEndFrequency = static_cast<double>(par_.endFrequencyAst);
        w.m_frequencyStep = static_cast<double>(par_.frequencyStep);
        w.m_mountingHeight = static_cast<double>(par_.mountingHeight);
        w.m_smoothingBins = par_.smoothingBins;
        w.m_smoothingBinsAst = par_.smoothingBinsAst;
        w.m_spectrumBasis = par_.spectrumBasis;
        w.m_beamBits = par_.beamsIncluded;
        w.m_directionCount = par_.directionCount;
        w.m_directionConvention = par_.directionConvention;
        return ws;
    }

private:
    std::string raw_;
    testdata::ProcessingFile file_;
    WaveProcPar par_{};
};

const SeaFile& File()
{
    static const SeaFile file;
    return file;
}

// Time per burst of the whole run (profiles included).
void ProcessingRunPerBurst(benchmark::State& state)
{
    // One workspace, processed again and again, as the document keeps its
    // record objects from run to run.
    const auto ws = File().Attach();
    int bursts = 0;
    for (auto _ : state) {
        ProcessingRun run(ws->context);
        if (!run.RunProcessing()) {
            state.SkipWithError("the run failed");
            return;
        }
        // The run writes a file: nothing to keep from being optimised away
        // (and DoNotOptimize on a local int is miscompiled by this compiler).
        bursts = run.Counts().bursts;
    }
    if (bursts != kBursts)
        state.SkipWithError("not every burst gave results");
    state.counters["burst"] = benchmark::Counter(kBursts, benchmark::Counter::kIsIterationInvariantRate |
                                                              benchmark::Counter::kInvert);
}
BENCHMARK(ProcessingRunPerBurst)->Unit(benchmark::kMillisecond);

// The library alone on the same bursts, as the run handed them over.
void WaveLibraryPerBurst(benchmark::State& state)
{
    Handed handed;
    {
        g_handed = &handed;
        WaveLibraryCalls calls = WaveLibraryCalls::Linked();
        calls.SetInstrumentConfig = RecordConfig;
        calls.SetProcPar = RecordProcPar;
        calls.SetWaveHeader = RecordHeader;
        calls.SetWaveSample = RecordSample;
        ScopedWaveLibrary scope(calls);
        auto ws = File().Attach();
        ProcessingRun(ws->context).RunProcessing();
        g_handed = nullptr;
    }
    if (handed.headers.size() != static_cast<std::size_t>(kBursts)) {
        state.SkipWithError("the run did not hand over every burst");
        return;
    }
    QMSetInstrumentConfig(&handed.config);
    WaveProcPar par = handed.par;
    QMSetProcPar(&par);
    auto pre = std::make_unique<WavePreProcessData>();
    for (auto _ : state) {
        for (std::size_t i = 0; i < handed.headers.size(); ++i) {
            std::vector<WaveSample> samples = handed.samples[i];
            FeedAndProcessBurst(handed.headers[i], samples, *pre);
        }
    }
    state.counters["burst"] = benchmark::Counter(kBursts, benchmark::Counter::kIsIterationInvariantRate |
                                                              benchmark::Counter::kInvert);
}
BENCHMARK(WaveLibraryPerBurst)->Unit(benchmark::kMillisecond);

} // namespace
