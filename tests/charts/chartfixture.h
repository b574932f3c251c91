// Charts of a fixed size without antialiasing, their pictures, and the
// data of each chart kind, for the widget tests.
#pragma once

#include "screenshots.h"
#include "charts/chart.h"
#include "charts/chartmeanings.h"

#include <QDir>
#include <QImage>

#include <gtest/gtest.h>

#include <memory>
#include <span>
#include <vector>

namespace pe::test {

inline constexpr QRgb kRed = 0xFFFF0000;
inline constexpr QRgb kBlue = 0xFF0000FF;
inline constexpr QRgb kGreen = 0xFF00A000;
// 2026-03-01 00:00 in OLE days.
inline constexpr double kDay0 = 46082.0;
inline constexpr double kHour = 1.0 / 24.0;

inline std::unique_ptr<Chart> MakeChart()
{
    auto chart = std::make_unique<Chart>(nullptr, 3000);
    chart->resize(400, 300);
    chart->plot()->setNotAntialiasedElements(QCP::aeAll);
    chart->plot()->setAntialiasedElements(QCP::aeNone);
    return chart;
}

// Rebuilds from the store and draws at the chart's size.
inline QImage Draw(Chart& chart)
{
    chart.reinit(true);
    chart.rebuildImage();
    return chart.plot()->toPixmap(400, 300).toImage().convertToFormat(QImage::Format_ARGB32);
}

template <typename T>
void Set(Chart& chart, int id, std::vector<T> values)
{
    ASSERT_EQ(chart.setArray(id, std::span<const T>(values)), 1) << id;
}

inline QPoint Pixel(Chart& chart, int axis, double x, double y)
{
    int px = 0, py = 0;
    EXPECT_TRUE(chart.convert(axis, px, py, x, y, 1));
    return {px, py};
}

// How many pixels of a colour lie in a column between two rows.
inline int CountInColumn(const QImage& image, int x, int top, int bottom, QRgb colour)
{
    int n = 0;
    for (int y = std::max(0, top); y <= std::min(image.height() - 1, bottom); ++y)
        n += image.pixel(x, y) == colour ? 1 : 0;
    return n;
}

// Is the colour within a pixel of p (lines of one pixel may fall beside the
// rounded point).
inline bool Near(const QImage& image, QPoint p, QRgb colour, int reach = 1)
{
    for (int dx = -reach; dx <= reach; ++dx)
        for (int dy = -reach; dy <= reach; ++dy) {
            const QPoint q = p + QPoint(dx, dy);
            if (image.valid(q) && image.pixel(q) == colour)
                return true;
        }
    return false;
}

// Two stacked axes against time: speed and direction on the top axis
// (direction on its right scale), pressure below. Speed has a -99999.
inline void TimeSeries(Chart& chart)
{
    chart.setText(2105, "Current and sensor data");
    chart.setInt(3016, 1);
    chart.setInt(2115, 3);
    chart.setInt(2120, 6);
    std::vector<double> x;
    for (int i = 0; i < 6; ++i)
        x.push_back(kDay0 + i * kHour);
    Set(chart, 3013, x);
    Set<float>(chart, 2140, {0.2f, 0.4f, -99999.0f, 0.5f, 0.3f, 0.35f,     // speed
                             90, 120, 180, 200, 240, 270,                     // direction
                             10.0f, 10.4f, 10.9f, 11.2f, 10.8f, 10.3f});      // pressure
    Set<std::int32_t>(chart, 3001, {2, 1});
    Set<std::int32_t>(chart, 2190, {static_cast<std::int32_t>(kRed), static_cast<std::int32_t>(kBlue),
                                    static_cast<std::int32_t>(kGreen)});
    chart.setElemText(2125, 0, "Speed");
    chart.setElemText(2125, 1, "Direction");
    chart.setElemText(2125, 2, "Pressure");
    chart.setText(3000, "Time");
    chart.setInt(3006, 0);
    chart.setText(3005, "Speed (m/s)");
    chart.setInt(3225, 1);
    chart.setText(3255, "Direction (deg)");
    chart.setInt(3090, plot::kLine);
    chart.setInt(3011, plot::kLineAndPoints);
    chart.setInt(3006, 1);
    chart.setText(3005, "Pressure (dbar)");
    chart.setInt(3090, plot::kLine);
    chart.setInt(3006, 0);
}

} // namespace pe::test
