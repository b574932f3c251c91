// pe::ChartApi: the entry points through which the program reaches a chart,
// one function per entry of the charting interface. The chart object model
// codes against this interface only; pe::Chart (the QCustomPlot widget) and
// pe::FakeChart (widget-free, records every call) implement it.
//
//   entry       function                       notes
//   create 19   the implementation's constructor  kind 304, id 3000 + n
//   destroy 20  the destructor
//   7 / 8       setInt / getInt                set returns non-zero when
//                                              accepted; 3006 refuses an
//                                              axis at or past the axis
//                                              count (entries of 3001, at
//                                              least 1)
//   9 / 10      setText / getText
//   3           setArray, clearArray           the chart copies; clearArray
//                                              is "count 0"
//   59          setArrayRange                  writes from element `first`
//   4           getDoubles/getFloats/getInts/getTexts, getArray<T>
//   5 / 6       setElem / getElem
//   50 / 51     set2D / get2D                  (row, column); data arrays
//                                              row = subset, column = point
//   33 / 34     reinit(true) / reinit(false)
//   24          rebuildImage
//   66          redraw
//   49          convert                        direction 0 pixel to graph,
//                                              1 graph to pixel
//   53 / 52     storeState / loadState         see stateblock.h
//   25          customize                      the customisation dialog
//   26          showExportDialog
//   28          exportData                     0 clipboard, 1 file
//   29          print
//   WM_COMMAND 53053   undoZoom
//   notifications 3953-3982   the owner's notifier, see setNotifier
//
// Property ids and their kinds: propertystore.h and propertytable.cpp.
// Sets on an id outside the table, of the wrong kind, or on an id only the
// chart computes (2100, 2610, 2637, 2675, 3049, 3051) return 0.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace pe {

// The notification codes a chart sends to its owner.
namespace note {
inline constexpr int kLeftPress = 3954;        // after the hot spot is computed
inline constexpr int kCustomizeOpening = 3955;
inline constexpr int kRightPress = 3956;       // before the menu shows
inline constexpr int kMouseLeft = 3957;
inline constexpr int kGridRectChanged = 3961;
inline constexpr int kZoomed = 3966;           // a rubber-band zoom ended
inline constexpr int kZoomUndoneFromMenu = 3967;
inline constexpr int kCustomizeClosed = 3968;
inline constexpr int kMouseMove = 3969;
inline constexpr int kLeftRelease = 3971;
inline constexpr int kExportClosed = 3974;
inline constexpr int kMenuItemChosen = 3980;
inline constexpr int kXAxisDragZoom = 3981;
inline constexpr int kYAxisDragZoom = 3982;
} // namespace note

inline constexpr int kChartKind = 304;
inline constexpr int kUndoZoomCommand = 53053;

class ChartApi {
public:
    virtual ~ChartApi() = default;
    ChartApi() = default;
    ChartApi(const ChartApi&) = delete;
    ChartApi& operator=(const ChartApi&) = delete;

    // The child id the chart was created with (3000 + n).
    virtual int chartId() const = 0;

    virtual int setInt(int id, std::int32_t value) = 0;
    virtual std::int32_t getInt(int id) = 0;
    virtual int setText(int id, std::string_view text) = 0;
    virtual std::string getText(int id) = 0;

    virtual int setArray(int id, std::span<const double> values) = 0;
    virtual int setArray(int id, std::span<const float> values) = 0;
    virtual int setArray(int id, std::span<const std::int32_t> values) = 0;
    virtual int clearArray(int id) = 0;
    virtual int setArrayRange(int id, std::size_t first, std::span<const double> values) = 0;
    virtual int setArrayRange(int id, std::size_t first, std::span<const float> values) = 0;
    virtual int setArrayRange(int id, std::size_t first, std::span<const std::int32_t> values) = 0;

    virtual std::vector<double> getDoubles(int id) = 0;
    virtual std::vector<float> getFloats(int id) = 0;
    virtual std::vector<std::int32_t> getInts(int id) = 0;
    virtual std::vector<std::string> getTexts(int id) = 0;
    template <typename T>
    std::vector<T> getArray(int id)
    {
        if constexpr (std::is_same_v<T, double>)
            return getDoubles(id);
        else if constexpr (std::is_same_v<T, float>)
            return getFloats(id);
        else if constexpr (std::is_same_v<T, std::int32_t>)
            return getInts(id);
        else
            return getTexts(id);
    }

    // Numeric elements convert to the array's own element type.
    virtual int setElem(int id, int index, double value) = 0;
    virtual int setElemText(int id, int index, std::string_view text) = 0;
    // False (value untouched) for an index past the end or a wrong kind.
    virtual bool getElem(int id, int index, double& value) = 0;
    virtual bool getElemText(int id, int index, std::string& text) = 0;
    virtual int set2D(int id, int row, int column, double value) = 0;
    virtual int set2DText(int id, int row, int column, std::string_view text) = 0;
    virtual bool get2D(int id, int row, int column, double& value) = 0;
    virtual bool get2DText(int id, int row, int column, std::string& text) = 0;

    virtual void reinit(bool full) = 0;
    virtual void rebuildImage() = 0;
    virtual void redraw() = 0;
    // Repaint without erasing (the last step of a refresh).
    virtual void invalidate() = 0;
    // Moves the chart window in its parent, without repainting.
    virtual void moveChart(int x, int y, int width, int height) = 0;

    // Entry 49 on one stacked axis. Returns false for an axis that does not
    // exist or a value that is not finite.
    virtual bool convert(int axis, int& px, int& py, double& x, double& y, int direction) = 0;

    virtual std::vector<std::uint8_t> storeState() = 0;
    // False for a block that is not ours or is damaged; the chart is then
    // unchanged.
    virtual bool loadState(std::span<const std::uint8_t> block) = 0;

    virtual void customize() = 0;
    virtual void showExportDialog() = 0;
    // dest 0 clipboard, 1 file at `path`. The data as text; false when
    // nothing could be written (no partial file is left).
    virtual bool exportData(int dest, std::string& path) = 0;
    virtual void print() = 0;

    // The chart's own undo-zoom command (53053).
    virtual void undoZoom() = 0;

    // Notifications (3953-3982) go to this function.
    void setNotifier(std::function<void(int code)> notifier) { notifier_ = std::move(notifier); }

protected:
    void notifyOwner(int code)
    {
        if (notifier_)
            notifier_(code);
    }

private:
    std::function<void(int)> notifier_;
};

} // namespace pe
