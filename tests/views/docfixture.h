// A continuous document read from a profiler file of the test data writer
// (3 beams, 20 cells, one record a minute from 2021-03-05 12:00).
#pragma once

#include "documents/conttsdoc.h"
#include "documents/datasetsource.h"
#include "format/qmconf.h"
#include "platform/progress.h"
#include "platform/progresspane.h"
#include "platform/prompt.h"
#include "testdata/datafilewriter.h"
#include "testdata/seriesfile.h"
#include "workspace/appstate.h"

#include <gtest/gtest.h>

namespace viewtest {

inline constexpr int kBeams = 3;
inline constexpr int kCells = 20;
inline const fw::SYSTEMTIME kStart{2021, 3, 0, 5, 12, 0, 0, 0};

inline fw::SYSTEMTIME Step(int i) { return testdata::AddSeconds(kStart, static_cast<long long>(i) * 60); }

struct DocFixture {
    DocFixture()
    {
        app.dataSetLoading = false;
        app.progressPane = &pane;
        doc.SetDataSetSource(&data);
        doc.SetAppState(&app);
    }
    // `steps` records (cells of the configuration's size word when given);
    // true when the document read them.
    bool Read(int steps, int cellSize = 0)
    {
        testdata::DataFileSpec spec = testdata::DataFileSpecFor(".wpr");
        if (cellSize > 0)
            spec.configure = [cellSize](CQmConf& conf) { conf.SetCellSize(cellSize); };
        return ReadSpec(spec, steps);
    }
    // `steps` records of the file kind `spec` (its beams and cells).
    bool ReadSpec(const testdata::DataFileSpec& spec, int steps)
    {
        testdata::SeriesFile file(spec, 60);
        for (int i = 0; i < steps; ++i)
            file.AddProfile(Step(i), testdata::PatternValues(spec.beams, spec.cells, i));
        const auto path = dir / ("run" + spec.extension);
        file.Write(path);
        CSystemTime from;
        CSystemTime to;
        return doc.ReadData(path.string(), CSystemTime(kStart), CSystemTime(Step(60)), from, to,
                            progress.Callback());
    }

    testdata::TempDir dir;
    fw::RecordingPrompt prompt;
    fw::ScopedPrompt scopedPrompt{prompt};
    fw::RecordingProgress progress;
    fw::RecordingProgressPane pane;
    AppState app;
    OwnedDataSet data;
    CContTSDoc doc;
};

} // namespace viewtest
