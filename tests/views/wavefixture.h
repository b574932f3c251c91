// Wave documents for the wave chart tests: a raw wave document over a file
// of the test data writer (profiles every 600 s from 10:00, a burst 60 s
// after each chosen profile), and a stand-in document whose spectra are
// given by the test.
#pragma once

#include "documents/burststsdoc.h"
#include "documents/burststsprocdoc.h"
#include "documents/datasetsource.h"
#include "format/fileinfo.h"
#include "platform/progresspane.h"
#include "platform/prompt.h"
#include "testdata/filewriter.h"
#include "testdata/processingfiles.h"
#include "testdata/seriesfile.h"
#include "testdata/waverecords.h"
#include "workspace/appstate.h"

#include <functional>
#include <string>
#include <vector>

namespace wavetest {

struct RawWaveFixture {
    RawWaveFixture()
    {
        app.dataSetLoading = false;
        app.progressPane = &pane;
        doc.SetDataSetSource(&data);
        doc.SetAppState(&app);
    }

    // Bursts after the listed profiles; `burst` chooses their records.
    bool Open(const std::vector<int>& burstAfter, int samples = 8,
              std::function<testdata::WaveBurst(int)> burst = {}, std::function<void(CQmConf&)> more = {},
              int interval = 600)
    {
        testdata::ProcessingFileSpec spec;
        spec.stepSeconds = interval;
        spec.burstAfter = burstAfter;
        spec.burstSamples = samples;
        spec.burst = std::move(burst);
        spec.configure = [samples, more, interval](CQmConf& c) {
            c.SetWaveSamples(samples);
            if (more)
                more(c);
            c.SetDiagnosticsInterval(interval);
            c.SetDiagWaveEnabled(1);
        };
        file = testdata::MakeProcessingFile(spec);
        const auto path = dir / "run.wpr";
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
};

// A processed wave document over a processed file of the test data writer:
// a 600 s wave interval from 10:00, each stored burst a parameter record, a
// band record and a pressure energy spectrum at its slot's time.
struct ProcessedWaveFixture {
    static constexpr int kInterval = 600;

    ProcessedWaveFixture()
    {
        app.dataSetLoading = false;
        app.progressPane = &pane;
        doc.SetDataSetSource(&data);
        doc.SetAppState(&app);
    }

    static fw::SYSTEMTIME SlotTime(int slot)
    {
        CSystemTime t(fw::SYSTEMTIME{2023, 4, 0, 17, 10, 0, 0, 0});
        t.AddSeconds(static_cast<std::int64_t>(slot) * kInterval);
        return t.GetSystemTime();
    }

    // One stored burst per entry at its slot; `parameters` may change the
    // parameter record of each.
    bool Open(const std::vector<int>& burstSlots,
              std::function<void(int slot, testdata::WaveParameterValues&)> parameters = {})
    {
        testdata::DataFileSpec spec = testdata::DataFileSpecFor(".wpb");
        spec.configure = [](CQmConf& c) {
            c.SetWaveSamples(8);
            c.SetDiagnosticsInterval(kInterval);
            c.SetDiagWaveEnabled(1);
        };
        testdata::SeriesFile file(spec, 60);
        for (int slot : burstSlots) {
            const fw::SYSTEMTIME t = SlotTime(slot);
            file.AddProfile(t, testdata::PatternValues(3, 20));
            testdata::WaveParameterValues p;
            p.time = t;
            p.spectrumType = 0;
            p.method = 1;
            p.errorCode = 0;
            if (parameters)
                parameters(slot, p);
            file.AddRecord(testdata::WaveParameterRecord(p));
            testdata::WaveBandValues band;
            band.time = t;
            file.AddRecord(testdata::WaveBandRecord(band));
            std::vector<std::uint16_t> energy;
            for (int i = 0; i < 48; ++i)
                energy.push_back(static_cast<std::uint16_t>(100 + 4000 / (1 + (i - 10 - slot) * (i - 10 - slot))));
            file.AddRecord(testdata::EnergySpectrumRecord(t, 0, 20, 490, 10, 655350000u, energy));
        }
        const auto path = dir / "run.wpb";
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
    CBurstTSProcDoc doc;
};

// A wave document whose spectra and file information the test sets.
class StandInWaveDoc : public CBurstTSDoc {
public:
    const char* GetRuntimeClassName() const override { return className; }
    CFileInfo& GetFileInfo() override { return info; }
    int ReadSpectrum(const std::vector<int>& types, const float** px, const float** pv) override
    {
        const int f = static_cast<int>(frequencies.size());
        x.clear();
        values.clear();
        for (std::size_t k = 0; k < types.size(); ++k)
            for (int i = 0; i < f; ++i) {
                x.push_back(frequencies[static_cast<std::size_t>(i)]);
                values.push_back(static_cast<float>(k + 1) * 0.1f * static_cast<float>(i));
            }
        *px = x.data();
        *pv = values.data();
        return f;
    }
    int ReadDirectionalSpectrum(int points, int /*type*/, double* scale, const float** px, const float** py,
                                const float** pv) override
    {
        const int f = static_cast<int>(frequencies.size());
        if (f == 0)
            return 0;
        x.clear();
        y.clear();
        values.clear();
        // Energy rises with frequency, the same at every direction.
        for (int j = 0; j < points; ++j)
            for (int i = 0; i < f; ++i) {
                x.push_back(frequencies[static_cast<std::size_t>(i)]);
                y.push_back(static_cast<float>(j) * 10.0f);
                values.push_back(static_cast<float>(i) / static_cast<float>(f));
            }
        *scale = step;
        *px = x.data();
        *py = y.data();
        *pv = values.data();
        return f;
    }

    const char* className = "CBurstTSDoc";
    CFileInfo info;
    std::vector<float> frequencies;
    double step = 0.02;
    std::vector<float> x;
    std::vector<float> y;
    std::vector<float> values;
};

} // namespace wavetest
