// The contour view builds its picture from the data set's grid, work whose
// length nobody knows beforehand: the status bar shows a busy indicator for
// it, not a percentage that would stand still at 0.
#include "docfixture.h"
#include "views/pecontourview.h"
#include "views/profileview.h"

#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <algorithm>

TEST(ContourView, TheGridIsReadUnderABusyIndicator)
{
    RegisterViewClasses();
    viewtest::DocFixture f;
    ASSERT_TRUE(f.Read(40, 100));
    QWidget frame;
    CPEContourView view(&f.doc, &frame);
    view.resize(600, 400);
    view.OnInitialUpdate();
    view.OnUpdate(nullptr, 1);
    frame.resize(600, 400);
    frame.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&frame));
    view.PlaceOverlays(true);
    const auto busy = [&f] {
        return std::find(f.pane.busy.begin(), f.pane.busy.end(), "Reading raw profile data...  ") != f.pane.busy.end();
    };
    ASSERT_TRUE(QTest::qWaitFor(busy, 60000));
    // Shown for the work and gone with it.
    QTRY_VERIFY_WITH_TIMEOUT(!f.pane.visible, 60000);
}
