// The legend, tick mask and contour image windows, offscreen: their places
// over a chart and the colours a user sees.
#include "screenshots.h"
#include "views/legendwnd.h"

#include "charts/fakechart.h"
#include "charts/pegraph.h"
#include "views/contourdata.h"

#include <QDir>
#include <QImage>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>

namespace {

constexpr QRgb kMagenta = 0xFFFF00FF;

// What the widget paints over a magenta ground (unpainted pixels stay
// magenta).
QImage Render(QWidget& w)
{
    QImage image(w.size(), QImage::Format_ARGB32);
    image.fill(kMagenta);
    w.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    return image;
}

TEST(LegendWindow, Colours)
{
    struct Case {
        int entry;
        QRgb rgb;
    };
    const Case cases[] = {
        {0, qRgb(0, 0, 143)}, {7, qRgb(0, 0, 255)}, {8, qRgb(0, 15, 255)}, {23, qRgb(0, 255, 255)},
        {39, qRgb(255, 255, 15)}, {40, qRgb(255, 255, 0)}, {56, qRgb(255, 0, 0)}, {63, qRgb(143, 0, 0)},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CLegendWnd::LegendColour(c.entry), c.rgb) << c.entry;
}

TEST(LegendWindow, BandsFromHighestAtTheTop)
{
    QWidget chart;
    chart.resize(200, 300);
    CLegendWnd legend(nullptr, &chart);
    for (int h : {256, 32, 100}) {
        if (h < 2 * legend.LineHeight())
            continue;
        legend.resize(16, h);
        const QImage image = Render(legend);
        // Below 64 pixels the bands overlap: the top row is drawn again by
        // the next band.
        EXPECT_EQ(image.pixel(8, 0), CLegendWnd::LegendColour(h >= 64 ? 63 : 62) | 0xFF000000u) << h;
        EXPECT_EQ(image.pixel(8, h - 1), CLegendWnd::LegendColour(0) | 0xFF000000u) << h;
        // No gaps: every row is painted.
        for (int y = 0; y < h; ++y)
            ASSERT_NE(image.pixel(8, y), kMagenta) << h << " " << y;
        if (h == 256)
            SaveScreenshot(image, "legend");
    }
    // Lower than two text lines: nothing painted.
    legend.resize(16, 2 * legend.LineHeight() - 1);
    const QImage low = Render(legend);
    EXPECT_EQ(low.pixel(8, 0), kMagenta);
}

TEST(LegendWindow, PlacedFromTheGridRectangle)
{
    QWidget chartWindow;
    chartWindow.resize(400, 300);
    pe::FakeChart chart(3000);
    chart.setComputed(3049, {40, 20, 350, 260});
    CLegendWnd legend(nullptr, &chartWindow);
    legend.PlaceBesideChart(&chart);
    const int w = 2 * legend.AverageCharWidth();
    EXPECT_EQ(legend.geometry(), QRect(400 - w, 20, w, 240));

    CTickMaskWnd mask(&chartWindow);
    mask.PlaceBesideChart(&chart);
    EXPECT_EQ(mask.geometry(), QRect(351, 20, 6, 241));
    EXPECT_EQ(mask.Colour(), QColor::fromRgba(static_cast<QRgb>(chart.getInt(2320))));

    // No chart, or a chart window of no size: the windows stay where they are.
    CLegendWnd other(nullptr, &chartWindow);
    other.setGeometry(1, 2, 3, 4);
    other.PlaceBesideChart(nullptr);
    EXPECT_EQ(other.geometry(), QRect(1, 2, 3, 4));
    QWidget empty;
    empty.resize(0, 0);
    CTickMaskWnd mask2(&empty);
    mask2.setGeometry(1, 2, 3, 4);
    mask2.PlaceBesideChart(&chart);
    EXPECT_EQ(mask2.geometry(), QRect(1, 2, 3, 4));
}

// A view stand-in: a contour of 4 columns and 2 down-looking cells.
class Owner : public CContourOwner {
public:
    explicit Owner(bool down)
    {
        data.SetTimeRange(46082.0, 46082.0 + 3.0 / 1440.0, 60);
        data.SetGeometry(0.5, 1.0, 0.0, 2, false, down, false);
        data.SetColourRange(0.0, 64.0);
    }
    bool RebuildContour(const QRect& rect) override
    {
        if (!data.FitToRect({0, 0, rect.width(), rect.height()}))
            return false;
        // Column c, cell r: level 10 c + r; cell 1 of column 2 missing.
        for (int c = 0; c < 4; ++c)
            for (int r = 0; r < 2; ++r)
                data.Grid()[static_cast<std::size_t>(c * 2 + r)] = static_cast<float>(10 * c + r);
        data.Grid()[5] = CContourData::kMissing;
        return true;
    }
    bool ContourPaintFlag() const override { return true; }
    const CContourData& ContourData() const override { return data; }
    CPEGraph* ContourGraph() const override { return nullptr; }
    CContourData data;
};

TEST(ContourWindow, CellsInTheirLevelsColours)
{
    for (bool down : {true, false}) {
        Owner owner(down);
        QWidget chartWindow;
        chartWindow.resize(200, 100);
        pe::FakeChart chart(3000);
        chart.setComputed(3049, {9, 9, 49, 29});
        CContourWnd image(&owner, nullptr, &chartWindow);
        image.PlaceOverGrid(&chart, false);
        ASSERT_EQ(image.geometry(), QRect(10, 10, 39, 19));
        image.resize(40, 20);
        const QImage pic = Render(image);
        // Cells of 10 x 10 pixels; row 0 is the top.
        for (int c = 0; c < 4; ++c) {
            for (int r = 0; r < 2; ++r) {
                const int cell = down ? r : 1 - r;
                const bool missing = c == 2 && cell == 1;
                const QRgb expected = missing ? 0xFF000000u : (CLegendWnd::LegendColour(10 * c + cell) | 0xFF000000u);
                EXPECT_EQ(pic.pixel(c * 10 + 5, r * 10 + 5), expected) << down << c << r;
            }
        }
        if (down)
            SaveScreenshot(pic.scaled(160, 80), "contour_cells");
    }
}

} // namespace
