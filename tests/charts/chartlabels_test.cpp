// Labels a chart draws where they could stand over others: a time axis
// without data names no day, a time marker at the right edge keeps its
// label inside the grid.
#include "chartfixture.h"

#include <QTest>

#include <gtest/gtest.h>

using namespace pe;
using namespace pe::test;

namespace {

QCPItemText* LabelOf(Chart& chart, const QString& text)
{
    for (int i = 0; i < chart.plot()->itemCount(); ++i)
        if (auto* t = qobject_cast<QCPItemText*>(chart.plot()->item(i)); t != nullptr && t->text() == text)
            return t;
    return nullptr;
}

} // namespace

TEST(ChartLabels, AnEmptyTimeAxisShowsNoDate)
{
    auto chart = MakeChart();
    chart->setInt(3016, 1);
    chart->setInt(2115, 1);
    chart->setInt(2120, 0);
    Draw(*chart);
    QCPAxis* x = chart->axisRects().back()->axis(QCPAxis::atBottom);
    EXPECT_FALSE(x->tickLabels());
    // With points the dates come back.
    TimeSeries(*chart);
    SaveScreenshot(Draw(*chart), "chartlabels_time_axis");
    EXPECT_TRUE(chart->axisRects().back()->axis(QCPAxis::atBottom)->tickLabels());
}

TEST(ChartLabels, AMarkerAtTheRightEdgeKeepsItsLabelInsideTheGrid)
{
    auto chart = MakeChart();
    TimeSeries(*chart);
    // The first marker near the left edge, the second at the last point.
    Set<double>(*chart, 3218, {kDay0 + 0.5 * kHour, kDay0 + 5 * kHour});
    chart->setElemText(3219, 0, "|TP1");
    chart->setElemText(3219, 1, "|TP433");
    Set<std::int32_t>(*chart, 3221, {0, 0});
    Set<std::int32_t>(*chart, 3222, {static_cast<std::int32_t>(kRed), static_cast<std::int32_t>(kBlue)});
    chart->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(chart.get()));
    chart->reinit(true);
    chart->rebuildImage();
    QCPItemText* first = nullptr;
    QCPItemText* last = nullptr;
    // The labels take their sides on the replot after the layout.
    const bool placed = QTest::qWaitFor([&] {
        chart->plot()->replot();
        first = LabelOf(*chart, QStringLiteral("P1"));
        last = LabelOf(*chart, QStringLiteral("P433"));
        return last != nullptr && (last->positionAlignment() & Qt::AlignRight) != 0;
    }, 60000);
    EXPECT_TRUE(placed);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(last, nullptr);
    EXPECT_TRUE((first->positionAlignment() & Qt::AlignLeft) != 0);
    EXPECT_TRUE((last->positionAlignment() & Qt::AlignRight) != 0);
    const QCPAxisRect* rect = chart->axisRects().front();
    EXPECT_LE(last->right->pixelPosition().x(), rect->right() + 1);
    SaveScreenshot(chart->grab().toImage(), "chartlabels_marker_at_the_edge");
}
