/*
 * Drives one chart through numeric property ids and keeps the graph's own record of it: a stack of
 * axes with their series, four scales and two sets of annotations. The graph owns the chart, while
 * axes and annotation sets hold plain pointers to it that must be cleared before it goes. Without
 * a chart most calls do nothing, though the scale setters still store their values. A changed
 * stack is sent by ApplyAxes, which renumbers axes and series. Serialize loads into locals,
 * commits them, then restores the chart from its own state block or, failing that, rebuilds it
 * with InitDefaults and ApplyAxes.
 */
#include "charts/pegraph.h"

#include "charts/chart.h"
#include "charts/chartapi.h"
#include "charts/classregistry.h"
#include "framework/prompter.h"
#include "platform/archive.h"
#include "platform/calendar.h"
#include "platform/prompt.h"

#include <QApplication>
#include <QCursor>
#include <QDialog>
#include <QFont>
#include <QWidget>

#include <algorithm>
#include <cmath>
#include <span>

namespace {

using GraphRegistry = ClassRegistry<CPEGraph>;

// One factory for all graphs, built on first use, so it can be set during static initialisation.
// While it is empty, CreateChartWindow makes a real pe::Chart.
CPEGraph::ChartFactory& Factory()
{
    static CPEGraph::ChartFactory factory;
    return factory;
}

// Empty until SetCursorSource is called; the system cursor is used until then.
CPEGraph::CursorSource& Cursor()
{
    static CPEGraph::CursorSource source;
    return source;
}

void SetOne(pe::ChartApi& chart, int id, double v) { chart.setArray(id, std::span<const double>(&v, 1)); }

// Element 0 of a one-double array into `v`; `v` keeps its value when the
// chart has none.
void GetOne(pe::ChartApi& chart, int id, double& v) { chart.getElem(id, 0, v); }

// Serialize calls this before it changes any member, so a NaN or infinite x range ends the load
// with the graph untouched.
double ReadFinite(fw::Archive& ar)
{
    const double v = ar.ReadDouble();
    if (!std::isfinite(v))
        throw fw::ArchiveException(fw::ArchiveException::badFormat);
    return v;
}

// (id, value) of InitDefaults' integer runs.
struct IntSetting {
    int id;
    std::int32_t value;
};

constexpr IntSetting kDefaultsStep1[] = {
    {2921, 1}, {2155, 1}, {2574, 1}, {2165, 0}, {2930, 1}, {2931, 1}, {2932, 1}, {2933, 1}, {2934, 1},
    {2935, 1}, {2936, 1}, {2937, 1}, {2921, 1}, {2180, 1}, {2623, 1}, {2922, 1}, {2175, 1}, {2170, 1},
    {2928, 1}, {2185, 1}, {3200, 0}, {3282, 3}, {3408, 1},
};
constexpr IntSetting kDefaultsStep2a[] = {{2148, 600}, {2149, 600}, {2112, 0}, {2108, 3}, {2109, 0}};
constexpr IntSetting kDefaultsStep2b[] = {
    {2022, 300}, {2978, 1}, {2240, 0}, {3066, 1}, {3269, 0}, {2943, 0}, {2425, 2},
    {3082, 0},   {2975, 2}, {2973, 0}, {3642, 0},
};
constexpr IntSetting kDefaultsStep3[] = {
    {3108, 1}, {3106, 1}, {3134, 2}, {3135, 2}, {3136, 2}, {3137, 0}, {3133, 0},
    {3290, 1}, {3210, 0}, {2605, 1}, {2600, 0}, {3400, 1},
};

// The kit's colour-table entry 31: white.
constexpr std::int32_t kColourTableEntry31 = static_cast<std::int32_t>(0xFFFFFFFFu);

// Runs parallel to kMenuLocations, entry by entry. SetupMenu addresses "Fixed scaling" by its
// index 2, so adding or moving entries means changing both tables and that index.
constexpr const char* kMenuTexts[] = {"Refresh Window", "|",         "Fixed scaling",  "Scaling...",
                                      "|",              "Customization...", "Export Data...", "Print..."};
constexpr std::int32_t kMenuLocations[] = {0, 0, 0, 0, 0, 3, 3, 3};

// The built-in menu items: id, full value, reduced value.
struct MenuSwitch {
    int id;
    std::int32_t full;
    std::int32_t reduced;
};
// A row with equal columns, such as 2661, is sent the same for both menus; the others are what
// sets the reduced menu apart.
constexpr MenuSwitch kMenuSwitches[] = {
    {2640, 1, 0}, {2702, 1, 0}, {2671, 1, 0}, {2659, 1, 0}, {2641, 1, 0}, {2664, 1, 0}, {2661, 1, 1},
    {2660, 1, 1}, {2642, 1, 0}, {3165, 1, 0}, {2643, 1, 0}, {3164, 1, 0}, {3166, 1, 0}, {2674, 1, 0},
    {2673, 1, 0}, {2663, 1, 1}, {3696, 2, 2}, {3168, 1, 1}, {2662, 1, 0}, {3169, 1, 0}, {3170, 1, 1},
    {2655, 1, 1}, {2656, 1, 0}, {2657, 0, 0}, {2658, 0, 0}, {2654, 1, 1},
};

} // namespace

void RegisterGraphClass(const std::string& className, GraphFactory factory)
{
    GraphRegistry::Register(className, std::move(factory));
}

std::unique_ptr<CPEGraph> CreateGraph(std::string_view className) { return GraphRegistry::Create(className); }

CPEGraph::CPEGraph() = default;

// Detaches the axes and annotation sets before freeing the chart, so the members destroyed
// afterwards hold no pointer to it.
CPEGraph::~CPEGraph() { DestroyChart(); }

void CPEGraph::SetChartFactory(ChartFactory factory) { Factory() = std::move(factory); }
void CPEGraph::SetCursorSource(CursorSource source) { Cursor() = std::move(source); }

std::string CPEGraph::StandardFontFace()
{
    // Without an application there is no kit font (a reader run headless).
    if (!qApp)
        return {};
    return QApplication::font().family().toStdString();
}

// ---------------------------------------------------------------- chart

bool CPEGraph::CreateChart(QWidget* parent, int id)
{
    // Without a parent the chart starts with a null rectangle, and MoveChart can give it a size
    // later.
    const QRect rect = parent ? parent->rect() : QRect();
    return CreateChartWindow(rect, parent, id);
}

bool CPEGraph::CreateChartWindow(const QRect& rect, QWidget* parent, int id)
{
    id_ = id;
    std::unique_ptr<pe::ChartApi> chart;
    if (Factory()) {
        chart = Factory()(rect, parent, id);
    } else {
        auto widget = std::make_unique<pe::Chart>(parent, id, pe::kChartKind);
        widget->setGeometry(rect);
        // The chart's dialogs run as every dialog of the program does.
        widget->setDialogRunner([](QDialog& dialog) { return fw::GetPrompter().RunModal(dialog); });
        widget->show();
        chart = std::move(widget);
    }
    // If no chart was made, the graph keeps the one it had; only the id has changed by then.
    if (!chart)
        return false;
    AttachChart(std::move(chart), id);
    return true;
}

void CPEGraph::AttachChart(std::unique_ptr<pe::ChartApi> chart, int id)
{
    id_ = id;
    // Frees any earlier chart. Below, only the annotation sets are pointed at the new one; axes
    // get theirs from AddAxis or SetChartHandle, so attach the chart before adding axes.
    chart_ = std::move(chart);
    yLines_.SetChart(chart_.get(), CPEAnnotation::kYLine);
    xLines_.SetChart(chart_.get(), CPEAnnotation::kXLine);
}

// Hands the pointer to everything that borrows it and leaves the owning chart_ alone; null
// detaches them.
void CPEGraph::SetChartHandle(pe::ChartApi* chart)
{
    for (auto& a : axes_)
        a->SetChart(chart);
    yLines_.SetChart(chart, CPEAnnotation::kYLine);
    xLines_.SetChart(chart, CPEAnnotation::kXLine);
}

void CPEGraph::DestroyChart()
{
    if (!chart_)
        return;
    // The borrowers let go before the chart is freed; the other order would leave them with a
    // dangling pointer.
    SetChartHandle(nullptr);
    chart_.reset();
}

void CPEGraph::MoveChart(int x, int y, int width, int height)
{
    if (chart_)
        chart_->moveChart(x, y, width, height);
}

void CPEGraph::Refresh()
{
    if (!chart_)
        return;
    chart_->reinit(true);
    chart_->rebuildImage();
    chart_->invalidate();
}

// The same steps as Refresh, but with false passed to reinit.
void CPEGraph::RefreshPartial()
{
    if (!chart_)
        return;
    chart_->reinit(false);
    chart_->rebuildImage();
    chart_->invalidate();
}

void CPEGraph::ClearData()
{
    if (!chart_)
        return;
    chart_->clearArray(2140);
    // 3016 decides which x array is emptied: 3013, the one IndexFromX and ShowTimeCursor read,
    // when it is non-zero, and 2135 otherwise.
    chart_->clearArray(chart_->getInt(3016) != 0 ? 3013 : 2135);
    Refresh();
}

void CPEGraph::SetTimeSubtitle(std::string_view formattedTime)
{
    if (!chart_)
        return;
    chart_->setInt(2490, 1);
    chart_->setText(2110, formattedTime);
}

void CPEGraph::ShowExportDialog()
{
    if (chart_)
        chart_->showExportDialog();
}

void CPEGraph::Print()
{
    if (chart_)
        chart_->print();
}

// ---------------------------------------------------------------- ranges

void CPEGraph::SetXScale(int modeA, int modeB, double minimum, double maximum)
{
    x_.modeA = modeA;
    x_.modeB = modeB;
    // The range is cut to the limits from SetXLimits: with limits 0 to 100, a request for -5 to
    // 120 becomes 0 to 100. The minimum is only ever raised and the maximum only lowered.
    x_.minimum = std::max(minimum, x_.lower);
    x_.maximum = std::min(maximum, x_.upper);
    if (!chart_)
        return;
    chart_->setInt(3610, x_.modeA);
    chart_->setInt(3615, x_.modeB);
    SetOne(*chart_, 3625, x_.maximum);
    SetOne(*chart_, 3620, x_.minimum);
}

// Cut to the y limits in the same way. The ids are those of an axis's primary scale, so the values
// go to whichever axis 3006 has selected.
void CPEGraph::SetYScale(int modeA, int modeB, double minimum, double maximum)
{
    y_.modeA = modeA;
    y_.modeB = modeB;
    y_.minimum = std::max(minimum, y_.lower);
    y_.maximum = std::min(maximum, y_.upper);
    if (!chart_)
        return;
    chart_->setInt(3045, y_.modeA);
    chart_->setInt(3050, y_.modeB);
    SetOne(*chart_, 3060, y_.maximum);
    SetOne(*chart_, 3055, y_.minimum);
}

// Unlike the other scales, this one is stored as given, with no limits applied.
void CPEGraph::SetYScale2(int modeA, int modeB, double minimum, double maximum)
{
    y2_.modeA = modeA;
    y2_.modeB = modeB;
    y2_.minimum = minimum;
    y2_.maximum = maximum;
    if (!chart_)
        return;
    chart_->setInt(3230, y2_.modeA);
    chart_->setInt(3240, y2_.modeB);
    SetOne(*chart_, 3250, y2_.maximum);
    SetOne(*chart_, 3245, y2_.minimum);
}

void CPEGraph::SetZScale(int mode, double minimum, double maximum)
{
    z_.modeA = mode;
    z_.minimum = std::max(minimum, z_.lower);
    z_.maximum = std::min(maximum, z_.upper);
    if (!chart_)
        return;
    chart_->setInt(3684, z_.modeA);
    SetOne(*chart_, 3683, z_.maximum);
    SetOne(*chart_, 3682, z_.minimum);
}

// Reads the chart and not the stored x scale. Without a chart the arguments stay as they were, so
// the caller should initialise them.
void CPEGraph::GetXScale(int& modeA, int& modeB, double& minimum, double& maximum)
{
    if (!chart_)
        return;
    modeA = chart_->getInt(3610);
    modeB = chart_->getInt(3615);
    GetOne(*chart_, 3620, minimum);
    GetOne(*chart_, 3625, maximum);
}

// Takes effect at the next SetXScale; a range already stored is not cut again.
void CPEGraph::SetXLimits(double lower, double upper)
{
    x_.lower = lower;
    x_.upper = upper;
}

void CPEGraph::SetYLimits(double lower, double upper)
{
    y_.lower = lower;
    y_.upper = upper;
}

// Stores only: no limits are applied and nothing is sent to the chart.
void CPEGraph::SetYRange(double minimum, double maximum)
{
    y_.minimum = minimum;
    y_.maximum = maximum;
}

// The z scale has one mode; it is kept in modeA.
bool CPEGraph::IsNotFixed() const noexcept { return !(x_.modeB != 0 && y_.modeB != 0 && z_.modeA != 0); }

int CPEGraph::GetChartKind() { return chart_ ? chart_->getInt(2100) : 0; }

// Copies the ranges the chart now shows into the stored scales before setting mode 3, so the graph
// and the chart hold the same fixed range. The ranges are not cut to the limits.
void CPEGraph::FixScaling()
{
    if (!chart_)
        return;
    pe::ChartApi& c = *chart_;
    GetOne(c, 3625, x_.maximum);
    GetOne(c, 3620, x_.minimum);
    x_.modeB = 3;
    c.setInt(3615, 3);
    const int kind = GetChartKind();
    GetOne(c, 3060, y_.maximum);
    GetOne(c, 3055, y_.minimum);
    y_.modeB = 3;
    c.setInt(3050, 3);
    // The chart kind decides which further scale is pinned: z for a contour chart, the second y
    // for the others.
    if (kind == kContourKind) {
        GetOne(c, 3683, z_.maximum);
        GetOne(c, 3682, z_.minimum);
        z_.modeA = 3;
        c.setInt(3684, 3);
    } else {
        GetOne(c, 3250, y2_.maximum);
        GetOne(c, 3245, y2_.minimum);
        y2_.modeB = 3;
        c.setInt(3240, 3);
    }
}

void CPEGraph::AutoScaling()
{
    // These two modes change even without a chart. The z or second y mode needs one, because the
    // chart's kind decides which of them applies.
    x_.modeB = 0;
    y_.modeB = 0;
    if (!chart_)
        return;
    pe::ChartApi& c = *chart_;
    c.setInt(3615, 0);
    c.setInt(3050, 0);
    if (GetChartKind() == kContourKind) {
        z_.modeA = 0;
        c.setInt(3684, 0);
    } else {
        y2_.modeB = 0;
        c.setInt(3240, 0);
    }
}

// ---------------------------------------------------------------- zoom

void CPEGraph::SetZoomWindow(int kind, const double range[4])
{
    if (!chart_)
        return;
    pe::ChartApi& c = *chart_;
    // Kind 3 zooms x, 4 zooms y and 5 both; `range` holds x from, x to, y from, y to.
    if (kind == 3 || kind == 5) {
        SetOne(c, 3248, range[0]);
        SetOne(c, 3249, range[1]);
    }
    // A y range is sent only when there is a single axis, so with two axes kind 5 zooms x alone.
    if ((kind == 4 || kind == 5) && axes_.size() == 1) {
        SetOne(c, 3284, range[2]);
        SetOne(c, 3285, range[3]);
    }
    // UndoZoom and GetViewRange test this flag, so it is set once the ranges are in place.
    c.setInt(3283, 1);
}

void CPEGraph::UndoZoom()
{
    // Does nothing on a chart that is not zoomed, so AddAxis and RemoveAxis can call it without a
    // test of their own.
    if (chart_ && chart_->getInt(3283) != 0)
        chart_->undoZoom();
}

bool CPEGraph::GetViewRange(double& xFrom, double& xTo, double& yFrom, double& yTo)
{
    if (!chart_)
        return false;
    pe::ChartApi& c = *chart_;
    // While zoomed, the visible range is in the zoom properties that SetZoomWindow writes, and the
    // scale properties are not read.
    if (c.getInt(3283) == 0) {
        GetOne(c, 3620, xFrom);
        GetOne(c, 3625, xTo);
        GetOne(c, 3055, yFrom);
        GetOne(c, 3060, yTo);
    } else {
        GetOne(c, 3248, xFrom);
        GetOne(c, 3249, xTo);
        GetOne(c, 3284, yFrom);
        GetOne(c, 3285, yTo);
    }
    return true;
}

// ---------------------------------------------------------------- mouse

QPoint CPEGraph::GetCursorPosInChart() const
{
    const QPoint global = Cursor() ? Cursor()() : QCursor::pos();
    // A chart from the factory need not be a widget. Then, as with no chart at all, the cast gives
    // null and the position stays in screen coordinates.
    if (const auto* widget = dynamic_cast<const QWidget*>(chart_.get()))
        return widget->mapFromGlobal(global);
    return global;
}

// Returns the axis count when no axis fits or there is no chart. SetupMenu passes that on to
// FindAxis and falls back to the graph's own scales when it finds nothing.
int CPEGraph::AxisIndexUnderCursor()
{
    const int n = GetAxisCount();
    if (!chart_)
        return n;
    const QPoint cursor = GetCursorPosInChart();
    for (int i = 0; i < n; ++i) {
        if (chart_->setInt(3006, i) == 0)
            continue;
        const std::vector<std::int32_t> r = chart_->getInts(3051); // left, top, right, bottom
        const bool empty = r.size() < 4 || r[2] <= r[0] || r[3] <= r[1];
        // Only the bottom edge is compared, from the top axis down. With bottoms at 100 and 200, a
        // cursor at y = 150 gives axis 1, and so does 250, since the last axis takes whatever lies
        // below it. The horizontal position plays no part.
        if (!empty && (cursor.y() < r[3] || i == n - 1))
            return i;
    }
    return n;
}

bool CPEGraph::PixelToGraph(double& x, double& y)
{
    if (!chart_)
        return false;
    // The pixel comes from the chart itself, not from the cursor; with fewer than two values it
    // counts as 0, 0.
    const std::vector<std::int32_t> p = chart_->getInts(2637);
    const std::vector<std::int32_t> r = chart_->getInts(3049);
    int px = p.size() >= 2 ? p[0] : 0;
    int py = p.size() >= 2 ? p[1] : 0;
    const bool empty = r.size() < 4 || r[2] <= r[0] || r[3] <= r[1];
    // Points on the edges count as inside. An empty rectangle cannot be tested against, so the
    // point then goes straight to the conversion.
    if (!empty && (px < r[0] || px > r[2] || py < r[1] || py > r[3]))
        return false;
    return chart_->convert(0, px, py, x, y, 0);
}

// Takes the points as evenly spaced, with the step between the first two x values. With x values
// starting 10 and 12, x = 15 gives 2.5, which rounds to index 3; if the chart has only three
// points the result is held at 2.
int CPEGraph::IndexFromX(double x)
{
    if (!chart_)
        return 0;
    double x0 = 0.0, x1 = 0.0;
    chart_->get2D(3013, 0, 0, x0);
    chart_->get2D(3013, 0, 1, x1);
    long long k = 0;
    const double step = x1 - x0;
    // A zero, negative or non-finite step leaves k at 0, so the answer is the first point.
    if (step > 0.0 && std::isfinite(step)) {
        const double q = (x - x0) / step;
        // Beyond the int range the limit below decides anyway.
        if (std::isfinite(q))
            k = std::llround(std::clamp(q, -1e15, 1e15));
    }
    const std::int32_t points = chart_->getInt(2120);
    // Returns before the clamp, whose upper bound of -1 would lie below its lower bound of 0.
    if (points <= 0)
        return 0;
    return static_cast<int>(std::clamp<long long>(k, 0, points - 1));
}

int CPEGraph::ShowTimeCursor(int index)
{
    if (!chart_)
        return -1;
    pe::ChartApi& c = *chart_;
    // Comes before the checks, so a call that finds no point still removes the old cursor line.
    c.clearArray(3218);
    // A negative index stands for the chart's current point, whose index is read from 2619.
    if (index < 0)
        index = c.getInt(2619);
    double x = 0.0;
    // No point there (no data, or no current point): nothing to mark.
    if (index < 0 || !c.get2D(3013, 0, index, x))
        return -1;
    c.setElem(3218, 0, x);
    c.setElem(3221, 0, 0);
    c.setElem(3222, 0, static_cast<std::int32_t>(0xFF000000u));
    // The x value is a date in days, so its fraction is the time of day: 0.5 gives the label "|b
    // 12:00:00".
    c.setElemText(3219, 0, "|b" + fw::OleDateTime(x).Format(" %H:%M:%S"));
    c.setInt(3244, 100);
    c.setInt(3208, 1);
    return index;
}

// ---------------------------------------------------------------- axes

CPEAxis* CPEGraph::AddAxis(int quantity, int number)
{
    // Works as a switch: asking for a quantity already in the stack takes its axis out. A null
    // result therefore means either removed or no room, and the caller has no axis to fill.
    const int found = FindAxisIndex(quantity, number);
    if (found >= 0) {
        RemoveAxis(found);
        return nullptr;
    }
    if (GetAxisCount() >= kMaxAxes) {
        fw::Notify(kMaxAxesMessage, fw::PromptKind::Warning);
        return nullptr;
    }
    UndoZoom();
    auto axis = std::make_unique<CPEAxis>();
    // Both numbers are taken before the axis joins the stack: after two axes with 2 and 3 series,
    // the new one gets index 2 and first subset 5. Nothing is sent yet; the caller adds the series
    // and then calls ApplyAxes.
    axis->Init(chart_.get(), quantity, GetAxisCount(), GetTotalSubsetCount());
    axes_.push_back(std::move(axis));
    return axes_.back().get();
}

void CPEGraph::RemoveAxis(int axisIndex)
{
    // The last axis stays, so switching off the only quantity has no effect.
    if (axes_.size() <= 1)
        return;
    UndoZoom();
    // Looks for the stored axis index, not the position in the vector; ApplyAxes makes the two
    // agree again below. Pointers to the erased axis are dead from then on.
    auto it = std::find_if(axes_.begin(), axes_.end(), [&](const auto& a) { return a->GetAxisIndex() == axisIndex; });
    if (it != axes_.end())
        axes_.erase(it);
    ApplyAxes();
}

void CPEGraph::ApplyAxes()
{
    if (!chart_)
        return;
    pe::ChartApi& c = *chart_;
    // Empties the positions of both kinds of annotation. It has to come before the loop, because
    // an axis with status lines writes 3213 again from ApplyAt. The graph's own annotations come
    // back only when ApplyToChart is called on their sets.
    c.clearArray(3213);
    c.clearArray(3218);
    c.setInt(2115, GetTotalSubsetCount());
    std::vector<std::int32_t> counts;
    std::vector<float> heights;
    for (const auto& a : axes_) {
        counts.push_back(a->GetSubsetCount());
        // All axes share the height equally: four axes get 0.25 each.
        heights.push_back(1.0f / static_cast<float>(axes_.size()));
    }
    c.setArray(3001, std::span<const std::int32_t>(counts));
    c.setArray(3007, std::span<const float>(heights));
    int first = 0;
    for (std::size_t j = 0; j < axes_.size(); ++j) {
        // `first` is the running total of series: counts of 2, 1 and 3 give the axes first subsets
        // 0, 2 and 3.
        axes_[j]->ApplyAt(static_cast<int>(j), first);
        first += axes_[j]->GetSubsetCount();
    }
    // Collected after the loop, which hands the series their new chart indices; lists built
    // earlier could hold the old ones.
    std::vector<std::int32_t> listA, listB;
    GetFlaggedSubsets(listA, listB);
    c.setArray(3080, std::span<const std::int32_t>(listA));
    // An empty second list is sent as a single -1, whereas the first is sent empty.
    if (listB.empty())
        listB.push_back(-1);
    c.setArray(2624, std::span<const std::int32_t>(listB));
}

// A quantity may have several axes, told apart by the number of one of their series; -1 accepts
// the first axis with the quantity. The result is the stored axis index, or -1 for none.
int CPEGraph::FindAxisIndex(int quantity, int number) const
{
    for (const auto& a : axes_) {
        if (a->GetQuantity() != quantity)
            continue;
        if (number == -1)
            return a->GetAxisIndex();
        for (int i = 0; i < a->GetSubsetCount(); ++i)
            if (a->GetSubset(i)->GetNumber() == number)
                return a->GetAxisIndex();
    }
    return -1;
}

CPEAxis* CPEGraph::FindAxis(int axisIndex) const
{
    for (const auto& a : axes_)
        if (a->GetAxisIndex() == axisIndex)
            return a.get();
    return nullptr;
}

// If an id occurs more than once, the topmost axis wins.
CPESubset* CPEGraph::FindSubset(int id) const
{
    for (const auto& a : axes_)
        for (int i = 0; i < a->GetSubsetCount(); ++i)
            if (a->GetSubset(i)->GetId() == id)
                return a->GetSubset(i);
    return nullptr;
}

// Appends to both vectors without clearing them, so entries at the same place belong together only
// if the two came in with equal length. The result counts just the series added here.
int CPEGraph::GetSubsetIds(std::vector<int>& ids, std::vector<int>& numbers) const
{
    int n = 0;
    for (const auto& a : axes_)
        for (int i = 0; i < a->GetSubsetCount(); ++i, ++n) {
            ids.push_back(a->GetSubset(i)->GetId());
            numbers.push_back(a->GetSubset(i)->GetNumber());
        }
    return n;
}

int CPEGraph::GetTotalSubsetCount() const
{
    int n = 0;
    for (const auto& a : axes_)
        n += a->GetSubsetCount();
    return n;
}

// Appends chart indices in stacking order; a series with both flags lands in both lists.
void CPEGraph::GetFlaggedSubsets(std::vector<std::int32_t>& listA, std::vector<std::int32_t>& listB) const
{
    for (const auto& a : axes_)
        for (int i = 0; i < a->GetSubsetCount(); ++i) {
            const CPESubset* s = a->GetSubset(i);
            if (s->GetFlagA())
                listA.push_back(s->GetChartIndex());
            if (s->GetFlagB())
                listB.push_back(s->GetChartIndex());
        }
}

// With -1 Serialize turns on no status lines.
int CPEGraph::QuantityOfAxis(const CPEAxis&) const { return -1; }

// ---------------------------------------------------------------- defaults

void CPEGraph::InitDefaults()
{
    if (!chart_)
        return;
    pe::ChartApi& c = *chart_;
    c.setInt(2632, 0);
    c.setText(2923, "Graphs.hlp");
    for (const auto& s : kDefaultsStep1)
        c.setInt(s.id, s.value);

    for (const auto& s : kDefaultsStep2a)
        c.setInt(s.id, s.value);
    c.setText(2113, "1280");
    c.setText(2114, "768");
    for (const auto& s : kDefaultsStep2b)
        c.setInt(s.id, s.value);

    c.setText(2105, "");
    c.setText(2110, "");
    c.setText(3000, "Time");
    for (const auto& s : kDefaultsStep3)
        c.setInt(s.id, s.value);

    c.setInt(2320, static_cast<std::int32_t>(0xFFFFFFFFu));
    c.setInt(2325, static_cast<std::int32_t>(0xFF000000u));
    c.setInt(2340, kColourTableEntry31);
    c.setInt(2335, static_cast<std::int32_t>(0xFF000000u));

    // Also reinitialises the chart and rebuilds its image; the settings below are sent after that
    // pass.
    SetupMenuFull();
    c.setInt(3149, 0);
    c.setInt(2621, 0);

    for (int id : {3268, 3656, 4050})
        SetOne(c, id, -99999.0);

    const std::string face = StandardFontFace();
    c.setInt(2938, 1);
    // The value 0.9 given with count 0: the array is emptied.
    const float scale = 0.9f;
    c.setArray(2635, std::span<const float>(&scale, 0));
    c.setText(2525, face);
    c.setInt(2450, 1);
    c.setText(2445, face);
    c.setText(2485, face);
    c.setInt(3154, 1);
    c.setInt(2629, 0);
}

void CPEGraph::SetupMenuFull() { SetupMenu(true); }
void CPEGraph::SetupMenuReduced() { SetupMenu(false); }

void CPEGraph::SetupMenu(bool full)
{
    if (!chart_)
        return;
    pe::ChartApi& c = *chart_;
    for (int i = 0; i < static_cast<int>(std::size(kMenuTexts)); ++i)
        c.setElemText(2670, i, kMenuTexts[i]);
    // The tick on "Fixed scaling" describes the axis under the cursor, so it is right only for the
    // moment of the call. With no axis there, the graph's own scales decide.
    const CPEAxis* axis = FindAxis(AxisIndexUnderCursor());
    const bool notFixed = axis ? axis->IsNotFixed() : IsNotFixed();
    // Entry 2 is "Fixed scaling", and 1 ticks it. For an axis that needs both of its range choices
    // to be non-zero.
    c.set2D(2668, 2, 0, notFixed ? 0 : 1);
    c.setArray(2669, std::span<const std::int32_t>(kMenuLocations));
    for (const auto& s : kMenuSwitches)
        c.setInt(s.id, full ? s.full : s.reduced);
    c.reinit(true);
    c.rebuildImage();
}

// ---------------------------------------------------------------- archive

void CPEGraph::Serialize(fw::Archive& ar)
{
    if (ar.IsStoring()) {
        // Of the graph's own scales only x is written here; the axes write their y scales
        // themselves.
        ar << id_ << row_ << column_ << x_.modeA << x_.modeB << x_.minimum << x_.maximum;
        ar.WriteCount(axes_.size());
        for (auto& a : axes_)
            a->Serialize(ar);
        for (CAnnotations* set : {&yLines_, &xLines_}) {
            ar.WriteCount(static_cast<std::uint64_t>(set->GetCount()));
            // Writing goes through the non-const Serialize, so each line is stored from a copy.
            for (CPEAnnotation a : set->GetList())
                a.Serialize(ar);
        }
        std::vector<std::uint8_t> block;
        // Without a chart an empty block is still written, so the reader finds a block in either
        // case.
        if (chart_) {
            chart_->setInt(2617, 0);
            block = chart_->storeState();
        }
        ar.WriteBlock(fw::Bytes(block.data(), block.size()));
        return;
    }

    // Everything is read before anything changes, so that a damaged archive
    // leaves the graph as it was.
    std::int32_t id = 0, row = 0, column = 0, modeA = 0, modeB = 0;
    ar >> id >> row >> column >> modeA >> modeB;
    const double xMin = ReadFinite(ar);
    const double xMax = ReadFinite(ar);
    const std::uint64_t axisCount = ar.ReadCount(CPEAxis::kMinArchiveBytes);
    // Loaded axes join those already in the graph, so the limit applies to the sum, and it is
    // checked before any axis is read.
    if (axisCount + axes_.size() > kMaxAxes)
        throw fw::ArchiveException(fw::ArchiveException::badFormat);
    std::vector<std::unique_ptr<CPEAxis>> axes;
    for (std::uint64_t i = 0; i < axisCount; ++i) {
        axes.push_back(std::make_unique<CPEAxis>());
        axes.back()->Serialize(ar);
    }
    std::vector<CPEAnnotation> lines[2];
    // The same order as when storing, y lines first; lines[0] goes to yLines_ and lines[1] to
    // xLines_.
    CAnnotations* sets[2] = {&yLines_, &xLines_};
    for (int s = 0; s < 2; ++s) {
        const std::uint64_t n = ar.ReadCount(CPEAnnotation::kMinArchiveBytes);
        if (n + static_cast<std::uint64_t>(sets[s]->GetCount()) > CAnnotations::kMaxCount)
            throw fw::ArchiveException(fw::ArchiveException::badFormat);
        for (std::uint64_t i = 0; i < n; ++i) {
            lines[s].emplace_back();
            lines[s].back().Serialize(ar);
        }
    }
    const std::vector<std::uint8_t> block = ar.ReadBlock();

    // The archive is fully read at this point, so bad input can no longer stop the load halfway
    // through these assignments.
    id_ = id;
    row_ = row;
    column_ = column;
    x_.modeA = modeA;
    x_.modeB = modeB;
    x_.minimum = xMin;
    x_.maximum = xMax;
    for (auto& a : axes)
        axes_.push_back(std::move(a));
    for (int s = 0; s < 2; ++s)
        for (const auto& a : lines[s])
            sets[s]->AppendLoaded(a);
    // The new axes were read with no chart; they need it before the calls below can reach it
    // through them.
    SetChartHandle(chart_.get());
    // The quantity is not archived: the family knows it from the series.
    for (auto& a : axes_) {
        // Must come before the chart is rebuilt, because ApplyStatusLines picks its labels by
        // quantity.
        a->SetQuantity(QuantityOfAxis(*a));
        if (a->GetQuantity() == CPEAxis::kInstrumentStatus || a->GetQuantity() == CPEAxis::kWaveErrorCode)
            a->EnableStatusLines(true);
    }
    if (!chart_)
        return;
    // When the block loads, the axes are not sent again, since the chart has its state back.
    if (!chart_->loadState(std::span<const std::uint8_t>(block))) {
        // Not our block (or not one we can read): rebuild the chart from
        // the defaults and what the archive holds.
        InitDefaults();
        ApplyAxes();
    }
    yLines_.ApplyToChart();
    xLines_.ApplyToChart();
    // Status lines share the y-line arrays, which the re-apply just emptied;
    // without y lines of their own they are written again.
    if (yLines_.GetCount() == 0)
        for (auto& a : axes_)
            a->ApplyStatusLines();
}
