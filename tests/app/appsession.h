// A program run driven the way a person drives it: files chosen in the
// chooser, "Select Segment" taken as the file fills it, workspaces opened
// and saved through their commands. A modified workspace is not saved when
// the next one replaces it.
#pragma once

#include "app/mainframe.h"
#include "apptestrun.h"
#include "charts/pegraph.h"
#include "charts/peview.h"
#include "documents/conttsdoc.h"
#include "documents/graphdata.h"
#include "framework/commandrouter.h"
#include "framework/commandtable.h"
#include "workspace/ombrelguidoc.h"

#include <QDialog>
#include <QFile>

#include <string>
#include <vector>

struct AppSession : AppTestRun {
    AppSession() { NoWelcomeDialog(); }

    // A file in the test's folder.
    std::string File(const std::string& name) const { return Path(name.c_str()).toStdString(); }
    fw::CommandRouter& Router() { return app->GetMainFrame()->Router(); }

    // A modified workspace asks to be saved first: not saved.
    void DeclineSave()
    {
        if (app->GetWorkspace() && app->GetWorkspace()->IsModified())
            prompter.AnswerYesNoCancel(fw::Answer::No);
    }
    // "Open Data File": the chooser, then "Select Segment" as the file
    // fills it (the whole file).
    void OpenDataFile(const std::string& path)
    {
        prompter.ChooseOpen(path);
        prompter.RunDialog([](QDialog&) { return static_cast<int>(QDialog::Accepted); });
        DeclineSave();
        Router().Execute(fw::cmd::kOpenDataFile);
        EXPECT_EQ(prompter.PendingSteps(), 0u) << path;
    }
    void OpenWorkspace(const std::string& path)
    {
        prompter.ChooseOpen(path);
        DeclineSave();
        Router().Execute(fw::cmd::kOpenWorkspace);
        EXPECT_EQ(prompter.PendingSteps(), 0u) << path;
    }
    void SaveWorkspaceAs(const std::string& path)
    {
        prompter.ChooseSave(path);
        Router().Execute(fw::cmd::kSaveWorkspaceAs);
        EXPECT_TRUE(QFile::exists(QString::fromStdString(path)));
    }
};

// Everything a data document's charts can draw: the time axis, then every
// stored series, each per-cell one for every cell.
inline std::vector<double> SeriesSnapshot(const CContTSDoc& doc)
{
    const CGraphData& data = doc.GetGraphData();
    std::vector<double> out;
    const double* times = nullptr;
    const float* values = nullptr;
    for (int code = 0; code < SeriesCode::kCodeLimit; ++code) {
        if (!CGraphData::IsStoredCode(code))
            continue;
        const int cells = CGraphData::IsPerCellCode(code) ? data.GetCellCount() : 1;
        for (int cell = 0; cell < cells; ++cell) {
            const int n = data.GetSeries(code, cell, &times, &values);
            if (out.empty())
                out.assign(times, times + n);
            out.insert(out.end(), values, values + n);
        }
    }
    return out;
}

// The ranges a view's graphs draw: x and y of each, then its second y axis.
inline void AddChartRanges(CPEView* view, std::vector<double>& out)
{
    for (int i = 0; view != nullptr && i < view->GetGraphCount(); ++i) {
        double r[4] = {};
        CPEGraph* graph = view->GetGraphAt(i);
        if (graph->GetViewRange(r[0], r[1], r[2], r[3]))
            out.insert(out.end(), r, r + 4);
        out.push_back(graph->Y2Range().minimum);
        out.push_back(graph->Y2Range().maximum);
    }
}
