// The program started on the sample deployment, shown at 1200 x 800, and
// the sample opened the way a person opens it ("Open Data File", the whole
// file): its raw data window with the contour, time-series and profile
// views. Tests wait for what they need of the window themselves.
#pragma once

#include "appsession.h"

#include "app/mainframe.h"
#include "app/mydoctemplate.h"
#include "app/ombrelguiapp.h"
#include "documents/conttsdoc.h"
#include "testdata/sampledeployment.h"
#include "views/childframe.h"
#include "views/pecontourview.h"

#include <QTest>

// The contour's quantity commands on the child frame's toolbar.
namespace quantitycommand {
constexpr int kSpeed = 33002;
constexpr int kDirection = 33003;
constexpr int kEast = 33004;
} // namespace quantitycommand

struct SampleRawWindow : AppSession {
    SampleRawWindow()
    {
        const std::string path = File("sample.wpr");
        testdata::MakeSampleDeployment().Write(path);
        Start();
        Main().resize(1200, 800);
        Main().show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&Main(), 60000));
        OpenDataFile(path);
        const auto& docs = app->ContinuousRawTemplate()->GetDocuments();
        if (docs.size() != 1u) {
            ADD_FAILURE() << "no raw data window";
            return;
        }
        doc = dynamic_cast<CContTSDoc*>(docs.front());
        frame = dynamic_cast<CChildFrame*>(app->ContinuousRawTemplate()->GetFrames(*docs.front()).at(0));
        contour = frame != nullptr ? dynamic_cast<CPEContourView*>(frame->MainView()) : nullptr;
        if (doc == nullptr || frame == nullptr || contour == nullptr)
            ADD_FAILURE() << "the raw data window lacks its document, frame or contour";
    }

    CMainFrame& Main() { return *app->GetMainFrame(); }
    bool Found() const { return doc != nullptr && frame != nullptr && contour != nullptr; }

    CContTSDoc* doc = nullptr;
    CChildFrame* frame = nullptr;
    CPEContourView* contour = nullptr;
};
