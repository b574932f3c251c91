// A raw wave document over a file of the test data writer: a wave-and-current
// profiler with a burst of a synthetic sea (1024 samples at 1 Hz, PUV)
// 60 s after profiles 0, 1, 3 and 4 of five one burst interval (1080 s)
// apart, so the window has five burst slots with a gap at slot 2. The sea
// grows from burst to burst and the header values change, so every chart has
// something to show. The wave settings are those of PUV processing on the pressure basis
// while the fixture lives.
#pragma once

#include "documents/burststsdoc.h"
#include "documents/datasetsource.h"
#include "format/qmconf.h"
#include "platform/progresspane.h"
#include "platform/prompt.h"
#include "records/waveprocparam.h"
#include "testdata/filewriter.h"
#include "testdata/processingfiles.h"
#include "workspace/appstate.h"

#include <gtest/gtest.h>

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

} // namespace viewtest
