#include "views/pecontourview.h"

#include "charts/chart.h"
#include "charts/chartapi.h"
#include "documents/burststsprocdoc.h"
#include "documents/conttsdoc.h"
#include "documents/conttsprocdoc.h"
#include "documents/graphdata.h"
#include "framework/usermessage.h"
#include "platform/archive.h"
#include "platform/calendar.h"
#include "platform/dateformat.h"
#include "platform/progresspane.h"
#include "platform/strformat.h"
#include "charts/peexportdlg.h"
#include "framework/commandtable.h"
#include "framework/printsetup.h"
#include "framework/prompter.h"
#include "views/pecontourgraph.h"
#include "workspace/appstate.h"

#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QGuiApplication>
#include <QMetaObject>
#include <QMimeData>
#include <QPainter>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QScreen>
#include <QPrinter>
#include <QResizeEvent>
#include <QSvgGenerator>

#include <algorithm>
#include <cmath>
#include <limits>
#include <span>

namespace {

// Commands of the "Profile" toolbar and their quantities. The SNR commands
// show the SNR quantities (12-14, 16).
struct CommandQuantity {
    int command;
    int quantity;
};
constexpr CommandQuantity kCommands[] = {
    {33002, 0},  {33003, 1},  {33004, 2},  {33005, 3},  {33006, 4},  {33007, 5},
    {33008, 7},  {33009, 6},  {33010, 8},  {33011, 9},  {33012, 10}, {33014, 12},
    {33015, 13}, {33016, 14}, {33018, 16}, {33042, 230}, {33043, 231}, {33044, 235},
    {33045, 236},
};

constexpr int kFirstQuantityCommand = 33002;
constexpr int kLastQuantityCommand = 33023;
constexpr int kFirstWaveCommand = 33042;
constexpr int kLastWaveCommand = 33045;

// Hot-spot types of a click on a marker line.
constexpr int kHotCellLine = 9;
constexpr int kHotTimeLine = 10;
// The table text of the read-out.
constexpr int kTableText = 2954;
// The chart's own marker line style and automatic colour.
constexpr int kSolidLine = 0;

// The processed wave document: its spectrogram quantities, the burst marker
// (a thick cyan line) and the surface-track method, whose direction
// quantities reach half as far in frequency.
constexpr int kEnergySpectrogram = 230;
constexpr int kDirectionSpectrogram = 235;
constexpr int kDirectionalSpread = 236;
constexpr int kMethodMlmst = 4;
constexpr int kThickLine = 5;
constexpr std::int32_t kBurstMarkerColour = static_cast<std::int32_t>(0xFF00FFFFu);

// Rounds half away from zero.
long long RoundHalfAway(double v)
{
    return static_cast<long long>(v < 0.0 ? std::ceil(v - 0.5) : std::floor(v + 0.5));
}

bool ReadOne(pe::ChartApi& chart, int id, double& v)
{
    return chart.getElem(id, 0, v) && std::isfinite(v);
}

void WriteOne(pe::ChartApi& chart, int id, double v) { chart.setArray(id, std::span<const double>(&v, 1)); }

} // namespace

CPEContourView::CPEContourView(fw::Document* document, QWidget* parent) : CPEView(document, parent)
{
    const auto quantity = [this](int id) { OnQuantityCommand(id); };
    OnCommandRange(kFirstQuantityCommand, kLastQuantityCommand, quantity);
    OnCommandRange(kFirstWaveCommand, kLastWaveCommand, quantity);
    const auto check = [this](fw::CommandState& state) {
        const CPEContourGraph* graph = GetContourGraph();
        state.checked = graph != nullptr && QuantityOfCommand(state.id) >= 0 &&
                        QuantityOfCommand(state.id) == graph->GetQuantity();
        // A command offers a quantity the view's data hold: the profile
        // quantities for a continuous document, the spectra for a processed
        // wave document; one without a quantity changes nothing.
        const bool waveCommand = state.id >= kFirstWaveCommand && state.id <= kLastWaveCommand;
        state.enabled = QuantityOfCommand(state.id) >= 0 && waveCommand == (WaveDocument() != nullptr);
    };
    OnUpdateRange(kFirstQuantityCommand, kLastQuantityCommand, check);
    OnUpdateRange(kFirstWaveCommand, kLastWaveCommand, check);
    OnCommand(fw::cmd::kRefreshWindow, [this] { OnUpdate(nullptr, 1); });
    // The one view with a print preview.
    OnCommand(fw::cmd::kPrintPreview, [this] { OnFilePrintPreview(); });
}

CPEContourView::~CPEContourView()
{
    // The overlays are children of the chart window, which the base
    // destroys; nothing of theirs is left to paint.
    image_ = nullptr;
}

int CPEContourView::QuantityOfCommand(int command) noexcept
{
    for (const auto& c : kCommands)
        if (c.command == command)
            return c.quantity;
    return -1;
}

std::string CPEContourView::FormatReadout(double oleTime, double position, double value, const char* positionName)
{
    fw::SYSTEMTIME st{};
    std::string date = "Invalid DateTime";
    std::string time = date;
    if (fw::OleDateToSystemTime(oleTime, st)) {
        date = fw::FormatLocaleDate(st);
        time = fw::FormatFields(st, "%H:%M:%S");
    }
    return fw::Format("Time: %s %s, %s: %7.2f, Value: %7.3f", date.c_str(), time.c_str(), positionName, position,
                      value);
}

CPEContourGraph* CPEContourView::GetContourGraph() const
{
    return dynamic_cast<CPEContourGraph*>(GetGraph());
}

CContTSDoc* CPEContourView::ContinuousDocument() const
{
    return dynamic_cast<CContTSDoc*>(GetDocument());
}

CBurstTSProcDoc* CPEContourView::WaveDocument() const
{
    return dynamic_cast<CBurstTSProcDoc*>(GetDocument());
}

void CPEContourView::SetWaveGeometry(CBurstTSProcDoc& doc, int quantity)
{
    double last = doc.GetWaveEndFrequency();
    const double highest = doc.GetFileInfo().m_config.GetHalfWaveSamplingRate();
    if (highest > 0.0 && last > highest)
        last = highest;
    if ((quantity == kDirectionSpectrogram || quantity == kDirectionalSpread) && doc.GetWaveMethod() == kMethodMlmst)
        last /= 2.0;
    grid_.SetFrequencyGeometry(doc.GetWaveStartFrequency(), last, doc.GetWaveFrequencyStep());
}

QObject* CPEContourView::FrameReceiver() const
{
    return frameObject != nullptr ? frameObject : parentWidget();
}

void CPEContourView::CreateOverlays()
{
    CPEGraph* graph = GetGraph();
    QWidget* chartWindow = nullptr;
    if (graph != nullptr && graph->GetChart() != nullptr)
        chartWindow = dynamic_cast<QWidget*>(graph->GetChart());
    // A chart without a window (tests on the fake) gets its overlays on the
    // view itself.
    QWidget* parent = chartWindow != nullptr ? chartWindow : this;
    image_ = new CContourWnd(this, this, parent);
    legend_ = new CLegendWnd(this, parent);
    mask_ = new CTickMaskWnd(parent);
    for (QWidget* w : {static_cast<QWidget*>(image_), static_cast<QWidget*>(legend_), static_cast<QWidget*>(mask_)})
        w->show();
    // A picture of the chart (an export, the clipboard, a print) shows the
    // cells, the markers and the colour legend as the screen does.
    if (auto* chart = dynamic_cast<pe::Chart*>(chartWindow))
        chart->setPictureOverlay([this] { return PictureOverlay(); });
}

pe::Chart::OverlayPainter CPEContourView::PictureOverlay()
{
    // Taken from the windows before the picture is drawn: the image as it
    // is painted now (with its marker lines), the legend's bands.
    QImage image;
    QImage legend;
    int legendWidth = 0;
    QColor mask;
    if (image_ && !image_->isHidden() && !image_->size().isEmpty())
        image = image_->grab().toImage();
    if (legend_ && !legend_->isHidden() && !legend_->size().isEmpty()) {
        legend = legend_->grab().toImage();
        legendWidth = legend_->width();
    }
    if (mask_ && !mask_->isHidden())
        mask = mask_->Colour();
    return [image, legend, legendWidth, mask](QPainter& p, const QRect& grid, const QSize& picture) {
        if (grid.width() < 2 || grid.height() < 2)
            return;
        // Cells stay cells: no smoothing when the picture's grid is larger
        // or smaller than the screen's.
        p.setRenderHint(QPainter::SmoothPixmapTransform, false);
        if (!image.isNull())
            p.drawImage(QRect(grid.left() + 1, grid.top() + 1, grid.width() - 1, grid.height() - 1), image);
        if (mask.isValid())
            p.fillRect(QRect(grid.right() + 2, grid.top(), 6, grid.height() + 1), mask);
        if (!legend.isNull())
            p.drawImage(QRect(picture.width() - legendWidth, grid.top(), legendWidth, grid.height()), legend);
    };
}

CPEContourGraph* CPEContourView::MakeGraph()
{
    auto* graph = dynamic_cast<CPEContourGraph*>(AddGraph("CPEContourGraph"));
    if (graph == nullptr)
        return nullptr;
    CreateOverlays();
    graph->InitDefaults();
    graph->SetQuantity(WaveDocument() != nullptr ? kEnergySpectrogram : 0);
    graph->SetXScale(1, 3, 32000.0, 32001.0);
    graph->SetYScale(1, 3, 0.0, -40.0);
    graph->Refresh();
    return graph;
}

void CPEContourView::OnInitialUpdate()
{
    // While a workspace is read the graph comes from its archive.
    if (!CMyDocument::IsReadingWorkspace(GetDocument()))
        MakeGraph();
    CPEView::OnInitialUpdate();
}

void CPEContourView::OnUpdate(fw::DocumentObserver* sender, std::intptr_t hint)
{
    CPEView::OnUpdate(sender, hint);
    if (hint == 0)
        return;
    CContTSDoc* doc = ContinuousDocument();
    CBurstTSProcDoc* wave = WaveDocument();
    CPEContourGraph* graph = GetContourGraph();
    if (doc != nullptr) {
        grid_.SetTimeRange(doc->GetFirstTime().GetOleDate(), doc->GetLastTime().GetOleDate(),
                           doc->GetAveragingWindow());
        grid_.SetGeometry(doc->GetVerticalBlanking(), doc->GetVerticalCellSize(), doc->GetMountingDepth(),
                          doc->GetCellCount(), doc->HasSecondHead(), doc->IsDownLooking(), doc->IsDepthAxis());
    } else if (wave != nullptr) {
        grid_.SetTimeRange(wave->GetFirstTime().GetOleDate(), wave->GetLastTime().GetOleDate(),
                           wave->GetBurstInterval());
        SetWaveGeometry(*wave, graph != nullptr ? graph->GetQuantity() : kEnergySpectrogram);
    } else {
        return;
    }
    if (graph == nullptr)
        return;
    const CPEScaleRange& colour = graph->Y2Range();
    grid_.SetColourRange(colour.minimum, colour.maximum);
    graph->SetXScale(1, 3, grid_.GetXStart(), grid_.GetXEnd());
    graph->SetYScale(1, 3, grid_.GetYMinimum(), grid_.GetYMaximum());
    graph->SetYScale2(1, 3, colour.minimum, colour.maximum);
    range_[0] = grid_.GetXStart();
    range_[1] = grid_.GetXEnd();
    range_[2] = grid_.GetYMinimum();
    range_[3] = grid_.GetYMaximum();
    fw::PostUserMessage(FrameReceiver(), kMessageRange, 2, 0, {range_[0], range_[1], range_[2], range_[3]});
    if (hint == 2) {
        fullGrid_ = true;
        if (doc != nullptr)
            graph->FillFromCurrentDocument(*doc, false);
        else
            graph->FillFromWaveDocument(*wave);
        rebuild_ = false;
        return;
    }
    if (doc != nullptr) {
        const double* times = nullptr;
        const float* values = nullptr;
        const int points = doc->GetGraphData().GetSeries(0, 0, &times, &values);
        graph->SetFrame(points, doc->GetAveragingWindowDays(), doc->GetFirstTime().GetOleDate(),
                        doc->IsDepthAxis() ? "Depth (m)" : "Distance (m)", doc->IsDownLooking() ? 1 : 0,
                        points > 0 ? times : nullptr);
    } else {
        // One point per burst slot, a slot every burst interval.
        graph->SetFrame(wave->GetBurstCount(), wave->GetBurstIntervalDays(), wave->GetFirstTime().GetOleDate(),
                        "Frequency (Hz)", 0, nullptr);
    }
    rebuild_ = true;
    PlaceOverlays(true);
}

bool CPEContourView::RebuildContour(const QRect& rect)
{
    paint_ = true;
    CPEContourGraph* graph = GetContourGraph();
    CContTSDoc* doc = ContinuousDocument();
    CBurstTSProcDoc* wave = WaveDocument();
    if (graph == nullptr || (doc == nullptr && wave == nullptr))
        return false;
    double x0 = 0.0;
    double x1 = 0.0;
    double y0 = 0.0;
    double y1 = 0.0;
    if (!graph->GetViewRange(x0, x1, y0, y1))
        return false;
    if (fullGrid_) {
        x0 -= grid_.GetStepDays() / 2.0;
        x1 += grid_.GetStepDays() / 2.0;
    }
    grid_.SetXRange(x0, x1);
    grid_.SetYView(std::min(y0, y1), std::max(y0, y1));
    if (grid_.GetColumns() == lastColumns_ && grid_.GetVisibleRows() == lastRows_ && rect == lastRect_ && !rebuild_)
        return true;
    lastColumns_ = grid_.GetColumns();
    lastRows_ = grid_.GetVisibleRows();
    lastRect_ = rect;
    if (!grid_.FitToRect({0, 0, rect.width(), rect.height()}))
        return false;
    CSystemTime from;
    CSystemTime to;
    from.SetOleDate(grid_.GetFirstColumnTime());
    to.SetOleDate(grid_.GetLastColumnTime());
    std::vector<double> times;
    std::vector<float> values;
    int columns = 0;
    int perColumn = 0;
    fw::ProgressPane* pane = nullptr;
    if (doc != nullptr) {
        CGraphData& store = doc->GetGraphData();
        if (store.GetPointCount() <= 0)
            return false;
        AppState* app = doc->GetAppState();
        pane = app != nullptr ? app->progressPane : nullptr;
        // The grid reports no share of its work: the bar runs as a busy
        // indicator.
        if (pane != nullptr)
            pane->ShowBusy(dynamic_cast<CContTSProcDoc*>(doc) != nullptr ? "Reading processed profile data...  "
                                                                         : "Reading raw profile data...  ");
        columns = store.GetGrid(graph->GetQuantity(), grid_.GetFirstVisibleRow(), grid_.GetLastVisibleRow(), from, to,
                                static_cast<float>(grid_.GetColumnStep()), static_cast<float>(grid_.GetImageRowStep()),
                                times, values);
        perColumn = columns > 0 ? static_cast<int>(values.size() / static_cast<std::size_t>(columns)) : 0;
    } else {
        if (wave->GetBurstCount() <= 0)
            return false;
        AppState* app = wave->GetAppState();
        pane = app != nullptr ? app->progressPane : nullptr;
        if (pane != nullptr)
            pane->ShowProgress("Reading processed wave data...  ");
        if (!wave->BuildSpectrogram(graph->GetQuantity(), grid_.GetFirstVisibleRow(), grid_.GetLastVisibleRow(), from,
                                    to, grid_.GetColumnStep(), grid_.GetImageRowStep(), times, values, &columns))
            columns = 0;
        perColumn = CBurstTSProcDoc::SpectrogramRows(grid_.GetFirstVisibleRow(), grid_.GetLastVisibleRow(),
                                                     grid_.GetImageRowStep());
        columns = std::min<int>(columns, static_cast<int>(times.size()));
        if (perColumn <= 0 || static_cast<std::size_t>(columns) * static_cast<std::size_t>(perColumn) > values.size())
            columns = 0;
    }
    if (pane != nullptr)
        pane->HideProgress();
    // Copy what fits: the store's thinning may give a column or a row
    // more or fewer than the image.
    const int ic = grid_.GetImageColumns();
    const int ir = grid_.GetImageRows();
    std::fill(grid_.Grid().begin(), grid_.Grid().end(), CContourData::kMissing);
    for (int c = 0; c < std::min(columns, ic); ++c) {
        grid_.Times()[static_cast<std::size_t>(c)] = times[static_cast<std::size_t>(c)];
        for (int r = 0; r < std::min(perColumn, ir); ++r)
            grid_.Grid()[static_cast<std::size_t>(c) * static_cast<std::size_t>(ir) + static_cast<std::size_t>(r)] =
                values[static_cast<std::size_t>(c) * static_cast<std::size_t>(perColumn) + static_cast<std::size_t>(r)];
    }
    // The read-out follows the image: the rebuild runs inside the image
    // window's paint, so it is written once that paint is over.
    QMetaObject::invokeMethod(this, [this] { RefreshReadout(); }, Qt::QueuedConnection);
    if (rebuild_) {
        rebuild_ = false;
        if (!zoomHold_) {
            paint_ = false;
            double lo = 0.0;
            double hi = 0.0;
            grid_.GetColourRange(lo, hi);
            grid_.AutoRange(lo, hi);
            graph->SetValueRange(lo, hi);
            grid_.SetColourRange(lo, hi);
            if (graph->Y2Range().modeB == 3) {
                graph->SetYScale2(1, 3, lo, hi);
                // The rebuild runs inside the image window's paint: the
                // chart redraws once that paint is over.
                QMetaObject::invokeMethod(
                    this,
                    [this] {
                        if (CPEGraph* g = GetGraph())
                            g->Refresh();
                    },
                    Qt::QueuedConnection);
            }
        }
    }
    return true;
}

bool CPEContourView::OnQuantityCommand(int command)
{
    if (command < kFirstQuantityCommand ||
        (command > kLastQuantityCommand && (command < kFirstWaveCommand || command > kLastWaveCommand)))
        return false;
    CPEContourGraph* graph = GetContourGraph();
    const int quantity = QuantityOfCommand(command);
    if (graph == nullptr || quantity < 0)
        return true;
    // The range shown is kept for the quantity left, and the one kept for
    // the new quantity (its default at first) comes back.
    double lo = graph->Y2Range().minimum;
    double hi = graph->Y2Range().maximum;
    if (grid_.HasColourRange())
        grid_.GetColourRange(lo, hi);
    graph->StoreColourRange(graph->GetQuantity(), lo, hi);
    graph->SetQuantity(quantity);
    rebuild_ = true;
    const CPEScaleRange& colour = graph->Y2Range();
    grid_.SetColourRange(colour.minimum, colour.maximum);
    graph->SetYScale2(1, 3, colour.minimum, colour.maximum);
    if (CBurstTSProcDoc* wave = WaveDocument()) {
        SetWaveGeometry(*wave, quantity);
        graph->SetYScale(1, 3, grid_.GetYMinimum(), grid_.GetYMaximum());
    }
    if (IsZoomed())
        AfterZoom(*graph);
    graph->Refresh();
    fw::PostUserMessage(FrameReceiver(), kMessageTimePoint);
    if (image_)
        image_->update();
    return true;
}

bool CPEContourView::ExecuteCommand(int id)
{
    switch (id) {
    case fw::cmd::kPrint: OnFilePrint(); return true;
    case kPrintDirect: {
        QPrinter printer(QPrinter::HighResolution);
        fw::UsePrintSetup(printer);
        PrintTo(printer);
        return true;
    }
    case fw::cmd::kZoomOut:
        CPEView::ExecuteCommand(id);
        // The panes and the image follow the contour out of its zoom as
        // they followed it in.
        if (CPEGraph* graph = GetGraph())
            AfterZoom(*graph);
        return true;
    default: return CPEView::ExecuteCommand(id);
    }
}

void CPEContourView::PlaceOverlays(bool repaint)
{
    CPEGraph* graph = GetGraph();
    pe::ChartApi* chart = graph != nullptr ? graph->GetChart() : nullptr;
    if (chart == nullptr)
        return;
    if (image_)
        image_->PlaceOverGrid(chart, repaint);
    if (legend_)
        legend_->PlaceBesideChart(chart);
    if (mask_)
        mask_->PlaceBesideChart(chart);
}

void CPEContourView::resizeEvent(QResizeEvent* event)
{
    CPEView::resizeEvent(event);
    PlaceOverlays(false);
}

void CPEContourView::Serialize(fw::Archive& ar)
{
    if (ar.IsStoring()) {
        // The reader always expects a graph: a view that was never given
        // one stores one with its defaults.
        CPEGraph* graph = GetGraph();
        if (graph == nullptr)
            graph = MakeGraph();
        if (graph == nullptr)
            throw fw::ArchiveException(fw::ArchiveException::genericException);
        graph->Serialize(ar);
        std::int32_t quantity = graph->GetQuantity();
        ar.Exchange(quantity);
        return;
    }
    CPEGraph* graph = LoadGraph(ar, "CPEContourGraph");
    CreateOverlays();
    graph->SetupMenuFull();
    std::int32_t quantity = 0;
    ar.Exchange(quantity);
    if (auto* contour = dynamic_cast<CPEContourGraph*>(graph))
        contour->SetQuantity(quantity);
    graph->ApplyAxes();
    graph->Refresh();
}

// ---------------------------------------------------------------- zoom

void CPEContourView::SnapZoom(pe::ChartApi& chart, bool x)
{
    const int fromId = x ? 3248 : 3284;
    const int toId = x ? 3249 : 3285;
    double from = 0.0;
    double to = 0.0;
    if (!ReadOne(chart, fromId, from) || !ReadOne(chart, toId, to))
        return;
    // Outward to whole cells, so that no cell shows in part.
    WriteOne(chart, fromId, x ? grid_.FloorX(from) : grid_.FloorY(from));
    WriteOne(chart, toId, x ? grid_.CeilX(to) : grid_.CeilY(to));
}

void CPEContourView::RedrawAfterSnap(CPEGraph& graph)
{
    pe::ChartApi* chart = graph.GetChart();
    if (chart == nullptr)
        return;
    chart->reinit(true);
    chart->rebuildImage();
    PlaceOverlays(true);
}

void CPEContourView::AfterZoom(CPEGraph& graph)
{
    pe::ChartApi* chart = graph.GetChart();
    if (chart == nullptr)
        return;
    WriteOne(*chart, 3073, graph.XRange().minimum);
    WriteOne(*chart, 3074, graph.XRange().maximum);
    SnapZoom(*chart, true);
    SnapZoom(*chart, false);
    const CContTSDoc* doc = ContinuousDocument();
    if (doc != nullptr && !doc->GetRawPings()) {
        // The zoom window, or the whole range when the zoom was undone.
        graph.GetViewRange(range_[0], range_[1], range_[2], range_[3]);
        fw::PostUserMessage(FrameReceiver(), kMessageRange, 2, 0, {range_[0], range_[1], range_[2], range_[3]});
    }
    RedrawAfterSnap(graph);
}

void CPEContourView::OnChartNotify3966(CPEGraph* graph)
{
    CPEView::OnChartNotify3966(graph);
    // The release that ends the zoom is no selection, and the image keeps
    // its colours.
    zoomHold_ = true;
    AfterZoom(*graph);
}

void CPEContourView::OnChartNotify3967(CPEGraph* graph) { AfterZoom(*graph); }

void CPEContourView::OnChartNotify3981(CPEGraph* graph)
{
    pe::ChartApi* chart = graph->GetChart();
    if (chart == nullptr || chart->getInt(2106) != 8)
        return;
    SnapZoom(*chart, true);
    RedrawAfterSnap(*graph);
}

void CPEContourView::OnChartNotify3982(CPEGraph* graph)
{
    pe::ChartApi* chart = graph->GetChart();
    if (chart == nullptr || chart->getInt(2106) != 8)
        return;
    SnapZoom(*chart, false);
    RedrawAfterSnap(*graph);
}

void CPEContourView::OnChartNotify3961(CPEGraph*, int) { PlaceOverlays(false); }

void CPEContourView::OnChartNotify3954(CPEGraph*) { buttonHeld_ = true; }

bool CPEContourView::SetColourRange(CPEGraph&, double minimum, double maximum)
{
    grid_.SetColourRange(minimum, maximum);
    if (image_)
        image_->update();
    return true;
}

// ---------------------------------------------------------------- mouse

void CPEContourView::ClearMouseState(pe::ChartApi& chart, CPEGraph& graph)
{
    chart.setInt(2618, 0);
    chart.setInt(2619, 0);
    chart.setInt(2617, 0);
    chart.setInt(2622, 0);
    graph.RefreshPartial();
}

void CPEContourView::OnChartNotify3969(CPEGraph* graph)
{
    if (!grid_.HasColourRange())
        return;
    if (fullGrid_) {
        // Back from the full grid of a text export to the image.
        OnUpdate(nullptr, 1);
        fullGrid_ = false;
    }
    const int mode = GetMouseMode();
    pe::ChartApi* chart = graph->GetChart();
    if (chart == nullptr || !ReadoutRuns())
        return;
    double x = 0.0;
    double y = 0.0;
    if (!graph->PixelToGraph(x, y)) {
        if (chart->getInt(2617) != 0 && !buttonHeld_) {
            chart->setInt(2617, 0);
            chart->setInt(2622, 0);
            graph->RefreshPartial();
        }
        return;
    }
    const int b = graph->IndexFromX(x);
    double pointY = 0.0;
    chart->getElem(2140, b, pointY);
    if (pointY != static_cast<double>(CContourData::kMissing)) {
        if (chart->getInt(2617) == 0)
            chart->setInt(2617, mode == 2 ? 1 : 4);
        // The read-out above is the one read-out: the chart's own prompt at
        // its current point would name a point of the frame series, another
        // time and no value of the image.
        chart->setInt(2622, 0);
        if (!buttonHeld_) {
            chart->setInt(2618, 0);
            chart->setInt(2619, mode == 2 ? b : 0);
        }
    }
    // Off the image the read-out keeps what it showed.
    const std::string text = ReadoutAt(*graph, x, y);
    if (!text.empty())
        ShowReadout(*chart, text);
}

bool CPEContourView::ReadoutRuns() const
{
    const int mode = GetMouseMode();
    // The profile documents read out in every mouse mode but 0, the wave
    // spectrogram in the cursor mode only.
    if (WaveDocument() != nullptr)
        return mode == 2;
    return ContinuousDocument() != nullptr && mode != 0;
}

std::string CPEContourView::ReadoutAt(CPEGraph& graph, double x, double y) const
{
    pe::ChartApi* chart = graph.GetChart();
    double x0 = 0.0;
    double x1 = 0.0;
    double y0 = 0.0;
    double y1 = 0.0;
    if (chart == nullptr || !grid_.HasColourRange() || !graph.GetViewRange(x0, x1, y0, y1))
        return {};
    const int b = graph.IndexFromX(x);
    double pointTime = 0.0;
    chart->get2D(3013, 0, b, pointTime);
    const double yLow = std::min(y0, y1);
    const double yHigh = std::max(y0, y1);
    const double column = static_cast<double>(b - graph.IndexFromX(x0)) / std::max(grid_.GetColumnStep(), 1.0);
    const int cursorRow = grid_.RowFromY(y);
    const double row = grid_.IsDownLooking() ? cursorRow - grid_.RowFromY(yLow) : grid_.RowFromY(yHigh) - cursorRow;
    // The image may hold fewer rows than are visible: rows thin as columns do.
    const long long c = RoundHalfAway(column);
    const long long r = RoundHalfAway(row / std::max(grid_.GetImageRowStep(), 1.0));
    if (c < 0 || c >= grid_.GetImageColumns() || r < 0 || r >= grid_.GetImageRows())
        return {};
    const float value = grid_.GetValue(static_cast<int>(c), static_cast<int>(r));
    // A wave row's frequency lies at its centre.
    return WaveDocument() != nullptr
               ? FormatReadout(pointTime, grid_.GetYMinimum() + (cursorRow + 0.5) * grid_.GetRowStep(), value,
                               "Frequency")
               : FormatReadout(pointTime, grid_.GetCellPosition(cursorRow), value);
}

void CPEContourView::ShowReadout(pe::ChartApi& chart, const std::string& text)
{
    chart.setInt(2977, 0);
    chart.setElem(2959, 0, static_cast<double>(text.size()));
    chart.set2DText(kTableText, 0, 0, text);
    chart.redraw();
}

void CPEContourView::RefreshReadout()
{
    CPEGraph* graph = GetGraph();
    pe::ChartApi* chart = graph != nullptr ? graph->GetChart() : nullptr;
    std::string shown;
    if (chart == nullptr || !chart->get2DText(kTableText, 0, 0, shown) || shown.empty())
        return;
    // The value under the mouse as the image now shows it: another
    // quantity, new data or another cut of the grid. Without one the old
    // text goes, as it no longer tells what is drawn.
    double x = 0.0;
    double y = 0.0;
    std::string text;
    if (ReadoutRuns() && graph->PixelToGraph(x, y))
        text = ReadoutAt(*graph, x, y);
    if (text != shown)
        ShowReadout(*chart, text);
}

void CPEContourView::TimeMarkerRemoved(int index)
{
    for (std::int32_t* kept : {&timeAnnotation_, &nextTimeAnnotation_}) {
        if (*kept == index)
            *kept = -1;
        else if (*kept > index)
            --*kept;
    }
}

void CPEContourView::OnChartNotify3971(CPEGraph* graph)
{
    buttonHeld_ = false;
    // The chart reports the release that ends a rubber-band zoom before the
    // zoom itself: the pick runs once the release has been handled, so that
    // such a release is seen as the end of a zoom and picks nothing.
    const bool shift = (QGuiApplication::keyboardModifiers() & Qt::ShiftModifier) != 0;
    QMetaObject::invokeMethod(
        this,
        [this, graph, shift] {
            for (int i = 0; i < GetGraphCount(); ++i)
                if (GetGraphAt(i) == graph)
                    PickAt(graph, shift);
        },
        Qt::QueuedConnection);
}

void CPEContourView::PickAt(CPEGraph* graph, bool shift)
{
    if (zoomHold_) {
        zoomHold_ = false;
        return;
    }
    pe::ChartApi* chart = graph->GetChart();
    CContTSDoc* doc = ContinuousDocument();
    const int mode = GetMouseMode();
    double x = 0.0;
    double y = 0.0;
    if (WaveDocument() != nullptr) {
        if (mode == 2 && chart != nullptr && graph->PixelToGraph(x, y))
            PickWavePoint(*graph, x);
        return;
    }
    if (mode == 0 || chart == nullptr || doc == nullptr || !graph->PixelToGraph(x, y))
        return;
    const std::vector<std::int32_t> hot = chart->getInts(2610);
    const int hotType = hot.size() >= 2 ? hot[0] : 0;
    if (hotType == kHotCellLine) {
        graph->YLines().Remove(hot[1]);
        graph->Refresh();
        fw::PostUserMessage(FrameReceiver(), kMessageCell, graph->GetQuantity());
    } else if (hotType == kHotTimeLine) {
        if (graph->XLines().Remove(hot[1]) >= 0)
            TimeMarkerRemoved(hot[1]);
        graph->Refresh();
        fw::PostUserMessage(FrameReceiver(), kMessageTimePoint);
    } else if (shift || mode == 1) {
        const int cell = grid_.RowFromY(y);
        const int label = cell + (doc->HasSecondHead() ? 0 : 1);
        const double position = grid_.GetCellPosition(cell);
        graph->YLines().Add(fw::Format("|RC%d", label).c_str(), doc->IsDepthAxis() ? -position : position, cell,
                            kSolidLine, CAnnotations::kAutomaticColour);
        fw::PostUserMessage(FrameReceiver(), kMessageCell, graph->GetQuantity());
        chart->setText(3054, "C999");
        ClearMouseState(*chart, *graph);
    } else {
        const int point = graph->IndexFromX(x);
        double pointX = 0.0;
        if (!chart->get2D(3013, 0, point, pointX))
            return;
        const int count = graph->XLines().Add(fw::Format("|TP%d", point + 1).c_str(), pointX, point, kSolidLine,
                                              CAnnotations::kAutomaticColour);
        if (count > 0 && mode == 2) {
            nextTimeAnnotation_ = count - 1;
            doc->SetPlaybackPosition(point);
        }
        fw::PostUserMessage(FrameReceiver(), kMessageTimePoint);
        ClearMouseState(*chart, *graph);
    }
    if (image_)
        image_->update();
}

void CPEContourView::PickWavePoint(CPEGraph& graph, double x)
{
    pe::ChartApi& chart = *graph.GetChart();
    const int point = graph.IndexFromX(x);
    double pointX = 0.0;
    // A chart without points has no burst to pick.
    if (graph.ShowTimeCursor(point) < 0 || !chart.get2D(3013, 0, point, pointX))
        return;
    // One burst marker: the one before goes.
    if (graph.XLines().GetCount() > 0)
        graph.XLines().Remove(0);
    graph.XLines().Add(fw::Format("|TP%d", point + 1).c_str(), pointX, point, kThickLine, kBurstMarkerColour);
    graph.Refresh();
    fw::PostUserMessage(FrameReceiver(), kMessagePlayback, 0, point);
    if (image_)
        image_->update();
}

void CPEContourView::MoveTimeMarker(int point)
{
    CPEGraph* graph = GetGraph();
    pe::ChartApi* chart = graph != nullptr ? graph->GetChart() : nullptr;
    if (chart == nullptr)
        return;
    double pointX = 0.0;
    if (point < 0 || !chart->get2D(3013, 0, point, pointX))
        return;
    // One marker follows the playback; the marker the playback started
    // from stays.
    if (timeAnnotation_ >= 0 && graph->XLines().Remove(timeAnnotation_) >= 0)
        TimeMarkerRemoved(timeAnnotation_);
    timeAnnotation_ = nextTimeAnnotation_;
    const int count = graph->XLines().Add(fw::Format("|TP%d", point + 1).c_str(), pointX, point, kSolidLine,
                                          CAnnotations::kAutomaticColour);
    if (count > 0)
        timeAnnotation_ = count - 1;
    graph->Refresh();
    fw::PostUserMessage(FrameReceiver(), kMessageTimePoint);
    if (image_)
        image_->update();
}

bool CPEContourView::OnUserMessage(const fw::UserMessageEvent& message)
{
    switch (message.Message()) {
    case kMessagePlayback:
        if (message.LParam() < 0 || message.LParam() > std::numeric_limits<std::int32_t>::max())
            return true;
        if (WaveDocument() != nullptr) {
            // The wave spectrogram shows the current burst as its time cursor.
            if (CPEGraph* graph = GetGraph()) {
                graph->ShowTimeCursor(static_cast<int>(message.LParam()));
                graph->Refresh();
            }
            return true;
        }
        MoveTimeMarker(static_cast<int>(message.LParam()));
        return true;
    case kMessageQuery: return true;
    case kMessageClipboard: CopyToClipboard(static_cast<int>(message.WParam())); return true;
    default: return CPEView::OnUserMessage(message);
    }
}

// ---------------------------------------------------------------- menu and export

void CPEContourView::OnChartNotify3980(CPEGraph* graph)
{
    pe::ChartApi* chart = graph->GetChart();
    if (chart == nullptr || GetMenuAxis() < 0)
        return;
    switch (chart->getInt(2675)) {
    case 5:
        chart->setInt(2170, 0);
        graph->SetupMenuFull();
        chart->customize();
        chart->setInt(2170, 1);
        break;
    case 6: OnExportDialog(); break;
    case 7: OnFilePrint(); break;
    default: CPEView::OnChartNotify3980(graph); break;
    }
}

void CPEContourView::OnExportDialog()
{
    CPEExportDlg dialog(this);
    dialog.m_format = CPEExportDlg::kBmp;
    dialog.m_destination = CPEExportDlg::kClipboard;
    dialog.m_path.clear();
    dialog.m_width = 152.4;
    dialog.m_height = 101.6;
    dialog.m_largeFont = false;
    dialog.m_unit = 1;
    dialog.OnInitDialog();
    if (fw::GetPrompter().RunModal(dialog) != QDialog::Accepted)
        return;
    switch (dialog.m_destination) {
    case CPEExportDlg::kClipboard:
        switch (dialog.m_format) {
        case CPEExportDlg::kEmf:
        case CPEExportDlg::kWmf:
            // Posted: the copy shows the view once the dialog is gone.
            fw::PostUserMessage(this, kMessageClipboard, dialog.m_format);
            break;
        case CPEExportDlg::kBmp: fw::PostUserMessage(this, kMessageClipboard, 2); break;
        case CPEExportDlg::kTextData: ExportGridText(0, {}); break;
        default: break;
        }
        break;
    case CPEExportDlg::kFile:
        if (dialog.m_format == CPEExportDlg::kTextData)
            ExportGridText(1, dialog.m_path);
        break;
    case CPEExportDlg::kPrinter: OnFilePrint(); break;
    default: break;
    }
}

void CPEContourView::ExportGridText(int destination, const std::string& path)
{
    // The chart takes the full grid; the next mouse move brings the image
    // back.
    OnUpdate(nullptr, 2);
    QMetaObject::invokeMethod(
        this,
        [this, destination, path] {
            CPEGraph* graph = GetGraph();
            if (graph == nullptr || graph->GetChart() == nullptr)
                return;
            std::string target = path;
            graph->GetChart()->exportData(destination, target);
        },
        Qt::QueuedConnection);
}

void CPEContourView::CopyToClipboard(int kind)
{
    const QSize client = size();
    if (client.isEmpty())
        return;
    auto* mime = new QMimeData;
    if (kind == 0 || kind == 1) {
        QByteArray svgBytes;
        QBuffer buffer(&svgBytes);
        buffer.open(QIODevice::WriteOnly);
        QSvgGenerator svg;
        svg.setOutputDevice(&buffer);
        svg.setSize(client);
        svg.setViewBox(QRect(QPoint(0, 0), client));
        QPainter painter;
        if (painter.begin(&svg)) {
            render(&painter, QPoint(), QRegion(), QWidget::DrawChildren);
            painter.end();
        }
        mime->setData(QStringLiteral("image/svg+xml"), svgBytes);
    }
    mime->setImageData(grab().toImage());
    QApplication::clipboard()->setMimeData(mime);
}

// ---------------------------------------------------------------- printing

QRect CPEContourView::FitToPage(const QSize& client, const QSize& page, double dotsPerMm, const QPoint& offset)
{
    if (client.isEmpty() || page.isEmpty() || !std::isfinite(dotsPerMm) || dotsPerMm <= 0.0)
        return {};
    const double margin = kPrintMarginMm * dotsPerMm;
    const double mx = std::max(0.0, margin - offset.x());
    const double my = std::max(0.0, margin - offset.y());
    const double width = page.width() - 2.0 * mx;
    const double height = page.height() - 2.0 * my;
    if (width < 1.0 || height < 1.0)
        return {};
    const double scale = std::min(width / client.width(), height / client.height());
    return {static_cast<int>(std::lround(mx)), static_cast<int>(std::lround(my)),
            static_cast<int>(std::lround(client.width() * scale)), static_cast<int>(std::lround(client.height() * scale))};
}

bool CPEContourView::RenderPage(QPainter& painter, const QSize& page, double dotsPerMm)
{
    const QRect target = FitToPage(size(), page, dotsPerMm, QPoint(0, 0));
    if (target.isEmpty())
        return false;
    painter.save();
    painter.translate(target.topLeft());
    painter.scale(static_cast<double>(target.width()) / width(), static_cast<double>(target.height()) / height());
    render(&painter, QPoint(), QRegion(), QWidget::DrawChildren);
    painter.restore();
    return true;
}

bool CPEContourView::PrintTo(QPrinter& printer)
{
    // Page coordinates from the paper's corner: the margin is measured from
    // the edge of the sheet.
    printer.setFullPage(true);
    const int dpi = printer.resolution();
    const QSize paper = printer.pageLayout().fullRectPixels(dpi).size();
    if (FitToPage(size(), paper, dpi / 25.4, QPoint(0, 0)).isEmpty())
        return false;
    QPainter painter;
    if (!painter.begin(&printer))
        return false;
    RenderPage(painter, paper, dpi / 25.4);
    return painter.end();
}

void CPEContourView::OnFilePrint()
{
    QPrinter printer(QPrinter::HighResolution);
    fw::UsePrintSetup(printer);
    QPrintDialog dialog(&printer, this);
    // One page only.
    dialog.setMinMax(1, 1);
    if (fw::GetPrompter().RunModal(dialog) != QDialog::Accepted)
        return;
    // The page shows the view as it is now.
    repaint();
    PrintTo(printer);
}

void CPEContourView::OnFilePrintPreview()
{
    QPrinter printer(QPrinter::HighResolution);
    fw::UsePrintSetup(printer);
    QPrintPreviewDialog preview(&printer, this);
    connect(&preview, &QPrintPreviewDialog::paintRequested, this, [this](QPrinter* p) { PrintTo(*p); });
    // Left to itself the dialog opens at the size of its toolbar, with the
    // page shrunk to a few per cent: it opens as large as the program's
    // window (within the screen), the whole page fitted in.
    QSize size = window()->size().expandedTo(QSize(kPreviewMinWidth, kPreviewMinHeight));
    if (const QScreen* screen = this->screen())
        size = size.boundedTo(screen->availableGeometry().size());
    preview.resize(size);
    if (auto* page = preview.findChild<QPrintPreviewWidget*>())
        page->setZoomMode(QPrintPreviewWidget::FitInView);
    fw::GetPrompter().RunModal(preview);
}
