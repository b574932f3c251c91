// A raw wave document over a file of the test data writer: a wave-and-current
// profiler with a burst of a synthetic sea (1024 samples at 1 Hz, PUV)
// 60 s after profiles 0, 1, 3 and 4 of five one burst interval (1080 s)
// apart, so the window has five burst slots with a gap at slot 2. The sea
// grows from burst to burst and the header values change, so every chart has
// something to show. The wave settings are those of PUV processing on the pressure basis
// while the fixture lives.
#pragma once

#include "documents/burststsdoc.h"
#include "documents/burststsprocdoc.h"
#include "documents/datasetsource.h"
#include "format/qmconf.h"
#include "platform/progresspane.h"
#include "platform/prompt.h"
#include "records/waveprocparam.h"
#include "testdata/filewriter.h"
#include "testdata/processingfiles.h"
#include "testdata/seriesfile.h"
#include "testdata/times.h"
#include "testdata/waverecords.h"
#include "workspace/appstate.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace viewtest {

inline constexpr int kWaveSlots = 5;
inline constexpr int kGapSlot = 2;

struct WaveDocFixture {
    WaveDocFixture()
    {
        app.dataSetLoading = false;
        app.progressPane = &pane;
        doc.SetDataSetSource(&data);
        doc.SetAppState(&app);
        CWaveProcParam& settings = GetWorkspaceWaveProcParam(&app);
        saved = settings;
        settings.m_method = WaveMethodPUV;
        settings.m_spectrumBasis = WaveBasisPressure;
    }
    ~WaveDocFixture() { GetWorkspaceWaveProcParam(&app) = saved; }
    WaveDocFixture(const WaveDocFixture&) = delete;
    WaveDocFixture& operator=(const WaveDocFixture&) = delete;

    // True when the document opened the file.
    bool Open()
    {
        testdata::ProcessingFileSpec spec;
        spec.profiles = 5;
        // A 1024 s burst repeats every 1080 s.
        spec.stepSeconds = 1080;
        spec.burstAfter = {0, 1, 3, 4};
        spec.burst = [](int i) {
            testdata::WaveBurst b = testdata::SeaPuvBurst(0.4 + 0.15 * i, 96 + 8 * i, 60.0 + 40.0 * i);
            b.header.battery = static_cast<std::uint16_t>(121 + 2 * i);
            b.header.heading = static_cast<std::uint16_t>(1200 + 150 * i);
            b.header.pitch = static_cast<std::int16_t>(-20 + 9 * i);
            b.header.roll = static_cast<std::int16_t>(15 - 7 * i);
            b.header.temperature = static_cast<std::int16_t>(1500 + 40 * i);
            b.header.minPressure = static_cast<std::uint16_t>(9000 + 200 * i);
            b.header.maxPressure = static_cast<std::uint16_t>(11000 + 350 * i);
            return b;
        };
        spec.configure = [](CQmConf& c) {
            c.SetWaveSamples(1024);
            c.SetDiagnosticsInterval(600);
            c.SetDiagWaveEnabled(1);
        };
        file = testdata::MakeProcessingFile(spec);
        const auto path = dir / "sea.wpr";
        file.Write(path);
        CSystemTime start;
        CSystemTime end;
        return doc.OpenDataFile(path.string(), {}, {}, start, end);
    }

    testdata::TempDir dir;
    fw::RecordingPrompt prompt;
    fw::ScopedPrompt scopedPrompt{prompt};
    fw::RecordingProgressPane pane;
    AppState app;
    OwnedDataSet data;
    CBurstTSDoc doc;
    testdata::ProcessingFile file;
    CWaveProcParam saved;
};

// A processed wave document over a processed data file as the processing
// run leaves it: every 600 s from 2023-04-17 10:00 a profile and a burst's
// stored results (wave parameters, band estimates, a pressure energy
// spectrum of 48 bins from 0.02 Hz in steps of 0.01 Hz), for the slots
// 0, 1, 3, 4 and 5; slot 2 is missing. The waves grow and their period
// lengthens from slot to slot; the burst of slot 4 carries the status flag
// "Low Amp".
struct ProcessedDocFixture {
    static constexpr int kSlots = 6;
    static constexpr int kInterval = 600;
    static constexpr int kBins = 48;

    ProcessedDocFixture()
    {
        app.dataSetLoading = false;
        app.progressPane = &pane;
        doc.SetDataSetSource(&data);
        doc.SetAppState(&app);
        CWaveProcParam& settings = GetWorkspaceWaveProcParam(&app);
        saved = settings;
        settings.m_method = WaveMethodPUV;
        settings.m_spectrumBasis = WaveBasisPressure;
    }
    ~ProcessedDocFixture() { GetWorkspaceWaveProcParam(&app) = saved; }
    ProcessedDocFixture(const ProcessedDocFixture&) = delete;
    ProcessedDocFixture& operator=(const ProcessedDocFixture&) = delete;

    static fw::SYSTEMTIME SlotTime(int slot)
    {
        return testdata::AddSeconds(fw::SYSTEMTIME{2023, 4, 0, 17, 10, 0, 0, 0},
                                    static_cast<long long>(slot) * kInterval);
    }

    // True when the document opened the file and found its bursts.
    bool Open()
    {
        testdata::DataFileSpec spec = testdata::DataFileSpecFor(".wpb");
        spec.configure = [](CQmConf& c) {
            c.SetWaveSamples(8);
            c.SetDiagnosticsInterval(kInterval);
            c.SetDiagWaveEnabled(1);
        };
        testdata::SeriesFile file(spec, 60);
        int n = 0;
        for (int slot = 0; slot < kSlots; ++slot) {
            if (slot == 2)
                continue;
            const fw::SYSTEMTIME t = SlotTime(slot);
            file.AddProfile(t, testdata::PatternValues(3, 20));
            testdata::WaveParameterValues p;
            p.time = t;
            p.spectrumType = 0; // the pressure spectrum stored below
            p.method = 1;
            p.words[0] = static_cast<std::uint16_t>(800 + 180 * n);   // Hm0, mm
            p.words[1] = static_cast<std::uint16_t>(700 + 160 * n);   // H3
            p.words[2] = static_cast<std::uint16_t>(1000 + 220 * n);  // H10
            p.words[3] = static_cast<std::uint16_t>(1500 + 300 * n);  // Hmax
            p.words[4] = static_cast<std::uint16_t>(520 + 25 * n);    // Tm02, 0.01 s
            p.words[5] = static_cast<std::uint16_t>(780 + 60 * n);    // Tp
            p.words[6] = static_cast<std::uint16_t>(500 + 20 * n);    // Tz
            p.words[7] = static_cast<std::uint16_t>(24000 + 1500 * n); // DirTp, 0.01 degree
            p.words[8] = static_cast<std::uint16_t>(3000 + 200 * n);  // SprTp
            p.words[9] = static_cast<std::uint16_t>(23000 + 1400 * n); // Mdir
            p.errorCode = slot == 4 ? 0x04 : 0;
            file.AddRecord(testdata::WaveParameterRecord(p));
            testdata::WaveBandValues band;
            band.time = t;
            file.AddRecord(testdata::WaveBandRecord(band));
            // A peak near 1 / Tp: bin (100 / Tp) - 2.
            std::vector<std::uint16_t> energy(kBins, 0);
            const int peak = static_cast<int>(100.0 / (7.8 + 0.6 * n)) - 2;
            for (int i = 0; i < kBins; ++i) {
                const int d = i - peak;
                energy[static_cast<std::size_t>(i)] = static_cast<std::uint16_t>(std::max(0, (6 + 2 * n) - d * d));
            }
            file.AddRecord(testdata::EnergySpectrumRecord(t, 0, 20, 490, 10, kUnitScale, energy));
            ++n;
        }
        const auto path = dir / "sea.wpb";
        file.Write(path);
        CSystemTime start;
        CSystemTime end;
        return doc.OpenDataFile(path.string(), {}, {}, start, end) && doc.ReadHeaderSeries(0x60, {215}, nullptr, nullptr) > 0;
    }

    // Energy words at 1:1 (word x scale x 0.0001 / 65535).
    static constexpr std::uint32_t kUnitScale = 655350000u;

    testdata::TempDir dir;
    fw::RecordingPrompt prompt;
    fw::ScopedPrompt scopedPrompt{prompt};
    fw::RecordingProgressPane pane;
    AppState app;
    OwnedDataSet data;
    CBurstTSProcDoc doc;
    CWaveProcParam saved;
};

} // namespace viewtest
