// CContourData: the model behind the contour image. It keeps the time and
// vertical geometry of a contour (columns of one time step, rows of one
// cell or frequency step), the part of it that is visible, the grid thinned
// to the image window's pixel size (at most one grid cell per pixel) and
// the colour scale of 64 levels.
//
// Times are OLE dates (days). Values of -99999 are missing: they take level
// 64, painted black, and never count in the automatic colour range.
#pragma once

#include <cstdint>
#include <vector>

// A pixel rectangle, right and bottom exclusive.
struct ContourRect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    int Width() const noexcept { return right - left; }
    int Height() const noexcept { return bottom - top; }
    bool IsEmpty() const noexcept { return right <= left || bottom <= top; }
};

class CContourData {
public:
    static constexpr int kLevels = 64;
    static constexpr int kMissingLevel = 64;
    static constexpr float kMissing = -99999.0f;
    // Spare columns and rows allocated past the image (never filled).
    static constexpr int kSpare = 10;

    CContourData() = default;
    virtual ~CContourData() = default;

    // Time step in seconds; a step below 1 s is taken as 1 s.
    void SetTimeRange(double firstTime, double lastTime, int stepSeconds);
    void SetXRange(double xLow, double xHigh);
    void SetGeometry(double blanking, double cellSize, double mountingDepth, int rows, bool secondHead,
                     bool downLooking, bool depthAxis);
    void SetFrequencyGeometry(double first, double last, double step);
    void SetYView(double yLow, double yHigh);
    // Ignored unless both are finite numbers.
    void SetColourRange(double minimum, double maximum);
    void GetColourRange(double& minimum, double& maximum) const noexcept;
    bool HasColourRange() const noexcept { return levels_ > 0; }

    double FloorX(double x) const noexcept;
    double CeilX(double x) const noexcept;
    double FloorY(double y) const noexcept;
    double CeilY(double y) const noexcept;

    // Fits the image to the rectangle and allocates its grid; false (no
    // image) for an empty rectangle, no colour range, no columns or rows or
    // a grid that cannot be allocated.
    bool FitToRect(const ContourRect& rect);
    bool Allocate();
    void Free() noexcept;

    int GetImageColumns() const noexcept { return imageColumns_; }
    int GetImageRows() const noexcept { return imageRows_; }
    int RowFromY(double y) const noexcept;
    double GetCellPosition(int row) const noexcept;
    // Value of an image cell (image row 0 is the top of the window); the
    // missing value outside the image.
    float GetValue(int column, int row) const noexcept;
    // Level of a value: 64 for the missing value, else 0..63.
    int LevelOf(double value) const noexcept;
    // Rectangle (relative to the image window) and level of an image cell.
    void GetCell(int column, int row, ContourRect& rect, int& level) const noexcept;
    // The smallest and largest value present, rounded outward at their first
    // significant digit. With no value present, false and the range as it
    // was.
    bool AutoRange(double& minimum, double& maximum) const;

    // The thinned grid, image rows values per column, column after column,
    // as the document's grid read writes it, and the column times.
    std::vector<float>& Grid() noexcept { return grid_; }
    std::vector<double>& Times() noexcept { return times_; }

    // Rounding of the automatic range.
    static double RoundDownSignificant(double x) noexcept;
    static double RoundUpSignificant(double x) noexcept;

    int GetStep() const noexcept { return step_; }
    double GetStepDays() const noexcept { return stepDays_; }
    double GetXStart() const noexcept { return xStart_; }
    double GetXEnd() const noexcept { return xEnd_; }
    int GetColumnCount() const noexcept { return columnCount_; }
    double GetFirstColumnTime() const noexcept { return firstColumnTime_; }
    double GetLastColumnTime() const noexcept { return lastColumnTime_; }
    int GetColumns() const noexcept { return columns_; }
    double GetYMinimum() const noexcept { return yMinimum_; }
    double GetYMaximum() const noexcept { return yMaximum_; }
    double GetRowStep() const noexcept { return rowStep_; }
    int GetRows() const noexcept { return rows_; }
    int GetFirstVisibleRow() const noexcept { return firstVisibleRow_; }
    int GetLastVisibleRow() const noexcept { return lastVisibleRow_; }
    int GetVisibleRows() const noexcept { return visibleRows_; }
    bool IsDownLooking() const noexcept { return downLooking_ != 0; }
    double GetPixelsPerColumn() const noexcept { return pixelsPerColumn_; }
    double GetPixelsPerRow() const noexcept { return pixelsPerRow_; }
    double GetColumnStep() const noexcept { return columnStep_; }
    double GetImageRowStep() const noexcept { return imageRowStep_; }

private:
    ContourRect rect_;
    double xStart_ = 0.0;
    double xEnd_ = 0.0;
    std::int32_t step_ = 1;
    double stepDays_ = 1.0 / 86400.0;
    std::int32_t columnCount_ = 0;
    double firstColumnTime_ = 0.0;
    double lastColumnTime_ = 0.0;
    double xLow_ = 0.0;
    double xHigh_ = 0.0;
    std::int32_t columns_ = 0;
    double yMinimum_ = 0.0;
    double yMaximum_ = 0.0;
    double rowStep_ = 1.0;
    double blanking_ = 0.0;
    double mountingDepth_ = 0.0;
    std::uint8_t downLooking_ = 0;
    std::uint8_t depthAxis_ = 0;
    std::uint8_t secondHead_ = 0;
    std::int32_t rows_ = 0;
    double yLow_ = 0.0;
    double yHigh_ = 0.0;
    std::int32_t firstVisibleRow_ = 0;
    std::int32_t lastVisibleRow_ = 0;
    std::int32_t visibleRows_ = 0;
    double colourMinimum_ = 0.0;
    double colourMaximum_ = 0.0;
    double levelStep_ = 0.0;
    std::int32_t levels_ = -1;
    double pixelsPerColumn_ = 1.0;
    double pixelsPerRow_ = 1.0;
    std::int32_t imageColumns_ = 0;
    std::int32_t imageRows_ = 0;
    double columnStep_ = 1.0;
    double imageRowStep_ = 1.0;
    std::vector<float> grid_;
    std::vector<double> times_;
};
