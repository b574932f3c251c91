#include "views/childframe.h"

#include "charts/peview.h"
#include "documents/burststsprocdoc.h"
#include "documents/conttsdoc.h"
#include "framework/commandtable.h"
#include "framework/customizedialog.h"
#include "framework/doctemplate.h"
#include "framework/placement.h"
#include "framework/toolbarset.h"
#include "framework/usermessage.h"
#include "framework/view.h"
#include "views/burststsprocview.h"
#include "views/burststsview.h"
#include "views/burstview.h"
#include "views/conttsview.h"
#include "views/pecontourview.h"
#include "views/profilegraph.h"
#include "views/profileview.h"
#include "views/waveview.h"
#include "workspace/appstate.h"
#include "workspace/ombrelguidoc.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QDockWidget>
#include <QLayout>
#include <QMainWindow>
#include <QMdiArea>
#include <QMenu>
#include <QMouseEvent>
#include <QScreen>
#include <QTimer>
#include <QToolBar>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

using fw::cmd::kQuantityFirst;
using fw::cmd::kQuantityLast;

constexpr int kPaneIds[3] = {CChildFrame::kTimeSeriesPane, CChildFrame::kProfilePane, CChildFrame::kSpectrumPane};

// The buttons each activation hides again (the person may show them through
// the customisation, but they belong to data no current instrument gives).
struct HiddenButtons {
    int toolbar;
    std::initializer_list<int> buttons;
};
const HiddenButtons kHiddenButtons[] = {
    {fw::res::kCurrentBar, {32979, 32983, 32985, 32986, 32987, 32988, 32989, 32992}},
    {fw::res::kProfileBar, {33013, 33017, 33019, 33020, 33021, 33022, 33023}},
    {fw::res::kWaveBurstBar, {33033}},
};

// The mask of the view-settings pages of a continuous document, and the
// processing sheet's page of its quality settings.
constexpr std::uint32_t kContinuousViewPages = 51;
constexpr int kContinuousProcessingPage = 0;
constexpr std::uint32_t kWaveViewPages = 50;
constexpr int kWaveProcessingPage = 1;

// The quantity axis of the profile curves.
constexpr int kProfileAxisQuantity = 51;

// The opening width of the right-hand panes and the height of each of the
// two stacked there.
constexpr int kProfilePaneWidth = 330;
constexpr int kLowerPaneHeight = 120;
// The share of the room a pane and the main view divide between them that
// the pane takes at most: at its opening size half the height (the
// time series) or a third of the width (the right-hand panes), at a size the
// person dragged three fifths. In a frame too small for their sizes the
// panes so shrink in proportion and the main view keeps its plot area.
struct Share {
    int numerator;
    int denominator;
};
constexpr Share kOpeningHeightShare{1, 2};
constexpr Share kOpeningWidthShare{1, 3};
constexpr Share kPersonShare{3, 5};
// The room the opening sizes follow grows in steps of a tenth.
constexpr int kRoomSteps = 10;
// Below this width the named bars at the sides show their icons alone (with
// the names in the tool tips): with names they would take most of a narrow
// window from the contour.
constexpr int kNamesBesideMinWidth = 760;

int PaneIndex(int paneId)
{
    for (int i = 0; i < 3; ++i)
        if (kPaneIds[i] == paneId)
            return i;
    return -1;
}

int ClampToInt(std::intptr_t value)
{
    return static_cast<int>(std::clamp<std::intptr_t>(value, std::numeric_limits<int>::min(),
                                                       std::numeric_limits<int>::max()));
}

// Half the height of the window the frames live in; the screen's when the
// frame is not in one yet.
int HalfMainWindowHeight(const QWidget* frame)
{
    const QWidget* top = frame != nullptr ? frame->window() : nullptr;
    if (top != nullptr && top != frame && top->height() > 0)
        return top->height() / 2;
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        return screen->availableGeometry().height() / 2;
    return 300;
}

} // namespace

// The data documents (continuous and wave alike) offer their commands
// through OnCommand and GetCommandState; this puts them at the router's
// document step.
class CChildFrame::DocumentCommands final : public fw::CommandTarget {
public:
    explicit DocumentCommands(DataDocumentCommands& doc) : doc_(doc) {}

    bool ExecuteCommand(int id) override { return HasCommandHandler(id) && doc_.OnCommand(id); }
    bool HasCommandHandler(int id) const override
    {
        DocumentCommandState state;
        return doc_.GetCommandState(id, state);
    }
    bool UpdateCommand(fw::CommandState& state) override
    {
        // Only "S&tart" and "Show data gaps" have update rules of the
        // document; the others are decided further along the route (the
        // application disables "&Settings..." for an averaged data set).
        if (state.id != ContTSCommand::kStart && state.id != ContTSCommand::kShowDataGaps)
            return false;
        DocumentCommandState s;
        if (!doc_.GetCommandState(state.id, s))
            return false;
        state.enabled = s.enabled;
        state.checked = s.checked;
        return true;
    }

private:
    DataDocumentCommands& doc_;
};

CChildFrame::CChildFrame(fw::Document& doc, std::unique_ptr<fw::View> mainView, fw::CommandRouter& router,
                         QWidget* parent)
    : QMdiSubWindow(parent), document_(&doc), router_(router), inner_(new QMainWindow(nullptr)),
      timer_(new QTimer(this))
{
    setAttribute(Qt::WA_DeleteOnClose);
    fw::SetFrameTitle(*this, doc.GetTitle());
    inner_->setObjectName(QStringLiteral("childframe_inner"));
    // The inner window is a widget of the frame, not a window of its own.
    inner_->setWindowFlags(Qt::Widget);
    setWidget(inner_);
    bars_ = new fw::ToolBarSet(*inner_, router_);

    if (mainView) {
        mainView_ = mainView.release();
        mainView_->setParent(inner_);
        inner_->setCentralWidget(mainView_);
    }
    if (auto* contour = dynamic_cast<CPEContourView*>(mainView_)) {
        contour->frame = this;
        contour->frameObject = this;
    }
    LinkWaveView(mainView_, true);
    if (auto* commands = dynamic_cast<DataDocumentCommands*>(document_))
        documentCommands_ = std::make_unique<DocumentCommands>(*commands);

    timer_->setObjectName(QStringLiteral("playback_timer"));
    connect(timer_, &QTimer::timeout, this, &CChildFrame::OnTimer);
    connect(this, &QMdiSubWindow::windowStateChanged, this,
            [this](Qt::WindowStates before, Qt::WindowStates now) {
                if (!(before & Qt::WindowActive) && (now & Qt::WindowActive))
                    OnActivate();
            });

    MakeToolBars();
    MakePanes();
    MakePaneViews();
    RegisterCommands();
    fw::TrackNormalGeometry(*this);
    inner_->installEventFilter(this);
}

CChildFrame::~CChildFrame()
{
    timer_->stop();
    // The views go with the inner window; none of them may reach the frame
    // while it is half destroyed.
    if (auto* contour = dynamic_cast<CPEContourView*>(mainView_)) {
        contour->frame = nullptr;
        contour->frameObject = nullptr;
    }
    LinkWaveView(mainView_, false);
    for (const QPointer<CPEView>& view : paneViews_)
        LinkWaveView(view.data(), false);
    if (CProfileView* profile = ProfileView())
        profile->frame = nullptr;
    if (auto* ts = dynamic_cast<CContTSView*>(TimeSeriesView()))
        ts->frame = nullptr;
    delete inner_;
    inner_ = nullptr;
    bars_ = nullptr;
}

CChildFrame* CChildFrame::Create(fw::Document& doc, fw::CommandRouter& router)
{
    std::unique_ptr<fw::View> main;
    // The processed wave document draws its spectrograms in the contour
    // view; the raw one shows its burst headers.
    const char* mainClass = dynamic_cast<CContTSDoc*>(&doc) != nullptr || dynamic_cast<CBurstTSProcDoc*>(&doc) != nullptr
                                ? "CPEContourView"
                            : dynamic_cast<CBurstTSDoc*>(&doc) != nullptr ? "CBurstTSView"
                                                                          : nullptr;
    if (mainClass != nullptr) {
        main = CreateView(mainClass, &doc, nullptr);
        if (!main)
            return nullptr;
    } else {
        main = std::make_unique<fw::View>(&doc);
    }
    return new CChildFrame(doc, std::move(main), router);
}

void CChildFrame::InitialUpdateFrame()
{
    fw::SetFrameTitle(*this, document_->GetTitle());
    if (mainView_ != nullptr)
        mainView_->OnInitialUpdate();
    for (const QPointer<CPEView>& view : paneViews_)
        if (view)
            view->OnInitialUpdate();
}

std::array<std::string, 3> CChildFrame::PaneViewClasses(const fw::Document& doc)
{
    if (dynamic_cast<const CContTSDoc*>(&doc) != nullptr)
        return {"CContTSView", "CProfileView", ""};
    if (dynamic_cast<const CBurstTSProcDoc*>(&doc) != nullptr)
        return {"CBurstTSProcView", "CBurstProcView", "CBurstContourView"};
    if (dynamic_cast<const CBurstTSDoc*>(&doc) != nullptr)
        return {"CBurstView", "CBurstProcView", "CBurstContourView"};
    return {};
}

// ------------------------------------------------------------------ creation

void CChildFrame::MakeToolBars()
{
    for (const fw::ChildToolBar& bar : fw::ChildToolBars()) {
        QToolBar* t = bars_->AddToolBar(bar.id, QString::fromUtf8(bar.title),
                                        bar.right ? Qt::RightToolBarArea : Qt::LeftToolBarArea);
        if (bar.namesBeside)
            t->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    }
    FitBarNames();
    // Shown by class at activation.
    for (const fw::ChildToolBar& bar : fw::ChildToolBars())
        bars_->GetToolBar(bar.id)->hide();
    bars_->SetResetRule([this](int toolbarId) {
        for (const HiddenButtons& h : kHiddenButtons)
            if (h.toolbar == toolbarId)
                for (int id : h.buttons)
                    bars_->SetButtonHidden(toolbarId, id, true);
    });
}

void CChildFrame::FitBarNames()
{
    if (bars_ == nullptr || inner_ == nullptr)
        return;
    const Qt::ToolButtonStyle style =
        inner_->width() >= kNamesBesideMinWidth ? Qt::ToolButtonTextBesideIcon : Qt::ToolButtonIconOnly;
    for (const fw::ChildToolBar& bar : fw::ChildToolBars())
        if (QToolBar* t = bar.namesBeside ? bars_->GetToolBar(bar.id) : nullptr; t != nullptr && t->toolButtonStyle() != style)
            t->setToolButtonStyle(style);
}

void CChildFrame::MakePanes()
{
    const char* const names[3] = {"pane_32792", "pane_32793", "pane_32794"};
    for (int i = 0; i < 3; ++i) {
        auto* dock = new QDockWidget(inner_);
        dock->setObjectName(QString::fromLatin1(names[i]));
        // No close button: a pane leaves only with its frame.
        dock->setFeatures(QDockWidget::DockWidgetMovable | QDockWidget::DockWidgetFloatable);
        panes_[static_cast<std::size_t>(i)] = dock;
    }
    QDockWidget* top = panes_[0];
    QDockWidget* right = panes_[1];
    QDockWidget* below = panes_[2];
    inner_->addDockWidget(Qt::TopDockWidgetArea, top);
    inner_->addDockWidget(Qt::RightDockWidgetArea, right);
    inner_->splitDockWidget(right, below, Qt::Vertical);
}

void CChildFrame::SizePanes()
{
    // The sizes take once the window is laid out, so the first activation
    // of a shown frame gives them.
    if (panesSized_ || !inner_->isVisible())
        return;
    panesSized_ = true;
    // The opening sizes are the ones to keep, whatever room the window has
    // at this moment.
    paneSizes_ = {HalfMainWindowHeight(this), kProfilePaneWidth, kLowerPaneHeight, kLowerPaneHeight};
    RestorePaneSizes();
}

bool CChildFrame::PaneAtHome(int paneId) const
{
    // A pane the person moved elsewhere or floated keeps whatever size it
    // has there.
    QDockWidget* pane = Pane(paneId);
    if (pane == nullptr || pane->isHidden() || pane->isFloating())
        return false;
    const Qt::DockWidgetArea home = paneId == kTimeSeriesPane ? Qt::TopDockWidgetArea : Qt::RightDockWidgetArea;
    return inner_->dockWidgetArea(pane) == home;
}

void CChildFrame::RecordPaneSizes()
{
    if (!panesSized_ || !inner_->isVisible())
        return;
    // A size the drag changed is the person's; the others keep their
    // opening sizes, to grow back to when the window has the room.
    const auto take = [this](int index, int now) {
        const auto i = static_cast<std::size_t>(index);
        if (std::abs(now - shownSizes_[i]) > 1) {
            paneSizes_[i] = now;
            personSized_[i] = true;
        }
    };
    if (PaneAtHome(kTimeSeriesPane))
        take(0, Pane(kTimeSeriesPane)->height());
    if (PaneAtHome(kProfilePane)) {
        take(1, Pane(kProfilePane)->width());
        paneSizes_[2] = Pane(kProfilePane)->height();
    }
    if (PaneAtHome(kSpectrumPane))
        paneSizes_[3] = Pane(kSpectrumPane)->height();
}

void CChildFrame::RestorePaneSizes()
{
    if (!panesSized_)
        return;
    // Only what differs is set again: each setting lays the window out.
    const auto differs = [](int now, int wanted) { return std::abs(now - wanted) > 1; };
    // The room a pane divides with the main view: the main view's extent
    // and its own, along the side they share.
    // The room as the window is laid out now, not as it was before the
    // change that brought us here.
    if (QLayout* layout = inner_->layout())
        layout->activate();
    const QWidget* main = inner_->centralWidget();
    const auto limited = [this](std::size_t i, int room) {
        if (personSized_[i])
            return std::min(paneSizes_[i], room * kPersonShare.numerator / kPersonShare.denominator);
        // The opening size: its share of the largest room the frame has
        // had, kept when the room grows only a little (a tab bar going) and
        // shrunk in proportion with a smaller room.
        const Share share = i == 0 ? kOpeningHeightShare : kOpeningWidthShare;
        if (room * kRoomSteps > firstRoom_[i] * (kRoomSteps + 1))
            firstRoom_[i] = room;
        const int opening = std::min(paneSizes_[i], firstRoom_[i] * share.numerator / share.denominator);
        return std::min(opening, room * share.numerator / share.denominator);
    };
    const int sharedHeight = main != nullptr ? main->height() + Pane(kTimeSeriesPane)->height() : 0;
    const int sharedWidth = main != nullptr ? main->width() + Pane(kProfilePane)->width() : 0;
    // A window not laid out yet has no room to divide: the next layout
    // brings the sizes.
    if (sharedHeight > 0 && PaneAtHome(kTimeSeriesPane)) {
        const int height = limited(0, sharedHeight);
        shownSizes_[0] = height;
        if (differs(Pane(kTimeSeriesPane)->height(), height))
            inner_->resizeDocks({Pane(kTimeSeriesPane)}, {height}, Qt::Vertical);
    }
    if (sharedWidth > 0 && PaneAtHome(kProfilePane)) {
        const int width = limited(1, sharedWidth);
        shownSizes_[1] = width;
        if (differs(Pane(kProfilePane)->width(), width))
            inner_->resizeDocks({Pane(kProfilePane)}, {width}, Qt::Horizontal);
    }
    if (PaneAtHome(kProfilePane) && PaneAtHome(kSpectrumPane) &&
        (differs(Pane(kProfilePane)->height(), paneSizes_[2]) || differs(Pane(kSpectrumPane)->height(), paneSizes_[3])))
        inner_->resizeDocks({Pane(kProfilePane), Pane(kSpectrumPane)}, {paneSizes_[2], paneSizes_[3]}, Qt::Vertical);
}

void CChildFrame::QueueRestorePaneSizes()
{
    // After the layout has taken the new size.
    if (restoreQueued_ || !panesSized_)
        return;
    restoreQueued_ = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            restoreQueued_ = false;
            if (inner_ != nullptr && inner_->isVisible())
                RestorePaneSizes();
        },
        Qt::QueuedConnection);
}

bool CChildFrame::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != inner_ || inner_ == nullptr)
        return QMdiSubWindow::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::Resize:
    case QEvent::Show:
        FitBarNames();
        QueueRestorePaneSizes();
        break;
    case QEvent::ContextMenu: {
        // The bars have the kit's context menu; nothing else in the window
        // has one of the frame's (not the inner window's list of bars and
        // panes either).
        const auto* menu = static_cast<QContextMenuEvent*>(event);
        if (bars_ != nullptr && bars_->IsOnBar(inner_->childAt(menu->pos())))
            bars_->CreateContextMenu(this, [this] { OnCustomize(); })->popup(menu->globalPos());
        event->accept();
        return true;
    }
    case QEvent::MouseButtonPress: {
        // The separators are the window's own: no child lies under them.
        const auto* mouse = static_cast<QMouseEvent*>(event);
        separatorPressed_ = mouse->button() == Qt::LeftButton && inner_->childAt(mouse->position().toPoint()) == nullptr;
        break;
    }
    case QEvent::MouseButtonRelease:
        if (separatorPressed_) {
            separatorPressed_ = false;
            // The sizes the drag left, once the window has taken them.
            QMetaObject::invokeMethod(this, [this] { RecordPaneSizes(); }, Qt::QueuedConnection);
        }
        break;
    default: break;
    }
    return QMdiSubWindow::eventFilter(watched, event);
}

void CChildFrame::MakePaneViews()
{
    const std::array<std::string, 3> classes = PaneViewClasses(*document_);
    auto* contour = dynamic_cast<CPEView*>(mainView_);
    for (int i = 0; i < 3; ++i) {
        const auto index = static_cast<std::size_t>(i);
        if (classes[index].empty() || !panes_[index])
            continue;
        std::unique_ptr<CPEView> view = CreateView(classes[index], document_, panes_[index]);
        if (!view)
            continue;
        CPEView* made = view.release();
        panes_[index]->setWidget(made);
        paneViews_[index] = made;
        if (auto* ts = dynamic_cast<CContTSView*>(made)) {
            ts->mainView = contour;
            ts->frame = this;
        }
        if (auto* profile = dynamic_cast<CProfileView*>(made)) {
            profile->mainView = contour;
            profile->frame = this;
        }
        LinkWaveView(made, true);
    }
}

void CChildFrame::RegisterCommands()
{
    using namespace fw::cmd;
    OnCommand(kStop, [this] { OnStop(); });
    OnCommand(kFirst, [this] { OnFirst(); });
    OnCommand(kPrevious, [this] { OnPrevious(); });
    OnCommand(kPlay, [this] { OnPlay(); });
    OnCommand(kPause, [this] { OnPause(); });
    OnCommand(kNext, [this] { OnNext(); });
    OnCommand(kLast, [this] { OnLast(); });
    OnCommand(kSelectProfile, [this] { OnSelectProfile(); });
    OnCommand(kSelectTimeseries, [this] { OnSelectTimeseries(); });
    OnCommand(kClearProfileGraphs, [this] { OnClearProfileGraphs(); });
    OnCommand(kClearTimeseriesGraphs, [this] { OnClearTimeseriesGraphs(); });
    OnCommand(kShowRawPings, [this] { OnShowRawPings(); });
    // "Customize..." of the View menu is the kit's customisation, as 35001:
    // with a data window active it customises the window's own bars.
    OnCommand(kCustomize, [this] { OnCustomize(); });
    OnCommand(kCustomizeMenu, [this] { OnCustomize(); });

    for (int id : {kFirst, kPrevious, kNext, kLast})
        OnUpdate(id, [this](fw::CommandState& s) { s.enabled = MainViewTakesPlayback(); });
    OnUpdate(kStop, [this](fw::CommandState& s) {
        s.enabled = MainViewTakesPlayback();
        s.checked = playState_ == kStopped;
    });
    OnUpdate(kPlay, [this](fw::CommandState& s) {
        s.enabled = MainViewTakesPlayback();
        s.checked = playState_ == kPlaying;
    });
    OnUpdate(kPause, [this](fw::CommandState& s) {
        s.enabled = MainViewTakesPlayback();
        s.checked = playState_ == kPaused;
    });
    OnUpdate(kSelectProfile, [this](fw::CommandState& s) {
        s.enabled = MainViewTakesPlayback();
        s.checked = selectionMode_ == kModeProfile;
    });
    OnUpdate(kSelectTimeseries, [this](fw::CommandState& s) {
        s.enabled = MainViewTakesPlayback();
        s.checked = selectionMode_ == kModeTimeseries;
    });
    OnUpdate(kClearProfileGraphs, [this](fw::CommandState& s) { s.enabled = MainGraphHasLines(true); });
    OnUpdate(kClearTimeseriesGraphs, [this](fw::CommandState& s) { s.enabled = MainGraphHasLines(false); });
    OnUpdate(kShowRawPings, [this](fw::CommandState& s) {
        auto* doc = dynamic_cast<CMyDocument*>(document_);
        const AppState* app = doc != nullptr ? doc->GetAppState() : nullptr;
        // Only a continuous document's window does something with it (its
        // time series are loaded again); elsewhere it would only flip a
        // check mark.
        s.enabled = ContinuousDocument() != nullptr &&
                    !(app != nullptr && app->workspace != nullptr && app->workspace->IsAveragedDataSet());
        s.checked = rawPings_ != 0;
    });
    // Reached only when no pane view took the update first: the buttons of a
    // pane view that does not exist are off.
    OnUpdateRange(kQuantityFirst, 33001,
                  [this](fw::CommandState& s) { s.enabled = ContinuousDocument() != nullptr && TimeSeriesView(); });
    // The top pane holds the burst view of a raw wave document and the wave
    // parameter view of a processed one: each bar's buttons need their own.
    OnUpdateRange(33030, 33034, [this](fw::CommandState& s) {
        s.enabled = dynamic_cast<CBurstView*>(PaneView(kTimeSeriesPane)) != nullptr;
    });
    OnUpdateRange(33035, 33041, [this](fw::CommandState& s) {
        s.enabled = dynamic_cast<CBurstTSProcView*>(PaneView(kTimeSeriesPane)) != nullptr;
    });
    OnUpdateRange(33046, 33047, [this](fw::CommandState& s) {
        s.enabled = ContinuousDocument() == nullptr && PaneView(kProfilePane) != nullptr;
    });
    OnUpdateRange(33048, kQuantityLast, [this](fw::CommandState& s) { s.enabled = PaneView(kSpectrumPane) != nullptr; });
}

// ------------------------------------------------------------------ activation

void CChildFrame::ActivateFrame(int showCmd)
{
    if (CMyDocument::IsReadingWorkspace(document_))
        showCmd = 3;
    switch (showCmd) {
    case 3: showMaximized(); break;
    case 2:
    case 6: showMinimized(); break;
    default: showNormal(); break;
    }
    if (QMdiArea* area = mdiArea())
        area->setActiveSubWindow(this);
}

void CChildFrame::OnActivate()
{
    for (const HiddenButtons& h : kHiddenButtons)
        for (int id : h.buttons)
            bars_->SetButtonHidden(h.toolbar, id, true);
    if (mainView_ == nullptr || document_ == nullptr)
        return;
    fw::SetFrameTitle(*this, document_->GetTitle());

    CContTSDoc* cont = ContinuousDocument();
    if (QDockWidget* ts = Pane(kTimeSeriesPane))
        ts->setWindowTitle(QStringLiteral("Timeseries"));
    if (cont != nullptr) {
        if (QDockWidget* profile = Pane(kProfilePane))
            profile->setWindowTitle(QStringLiteral("Profile"));
        // A continuous frame has no third pane; it goes for good.
        if (QDockWidget* spectrum = Pane(kSpectrumPane)) {
            inner_->removeDockWidget(spectrum);
            panes_[2] = nullptr;
            delete spectrum;
        }
        for (const QPointer<QDockWidget>& pane : panes_)
            if (pane)
                pane->show();
    } else if (WaveDocument() != nullptr) {
        if (QDockWidget* spectrum = Pane(kProfilePane))
            spectrum->setWindowTitle(QStringLiteral("Energy spectrum"));
        if (QDockWidget* contour = Pane(kSpectrumPane))
            contour->setWindowTitle(QStringLiteral("Spectrum contour"));
        for (const QPointer<QDockWidget>& pane : panes_)
            if (pane)
                pane->show();
    } else {
        // The start page and the documents without pane views show none.
        for (const QPointer<QDockWidget>& pane : panes_)
            if (pane)
                pane->hide();
    }

    SizePanes();
    // Showing and hiding toolbars lays the window out anew.
    QueueRestorePaneSizes();

    // A wave frame's toolbars stand one below the other in this order.
    const bool processedWave = dynamic_cast<CBurstTSProcDoc*>(document_) != nullptr;
    const bool rawWave = !processedWave && WaveDocument() != nullptr;
    constexpr int kRawWaveBars[] = {211, 212, 221, 228};
    constexpr int kProcessedWaveBars[] = {214, 213, 221, 228};
    if (rawWave || processedWave)
        for (int id : processedWave ? kProcessedWaveBars : kRawWaveBars)
            if (QToolBar* t = bars_->GetToolBar(id))
                inner_->addToolBar(Qt::RightToolBarArea, t);
    for (const fw::ChildToolBar& bar : fw::ChildToolBars()) {
        bool visible = cont != nullptr && (bar.id == fw::res::kCurrentBar || bar.id == fw::res::kProfileBar);
        if (rawWave)
            visible = std::find(std::begin(kRawWaveBars), std::end(kRawWaveBars), bar.id) != std::end(kRawWaveBars);
        if (processedWave)
            visible = std::find(std::begin(kProcessedWaveBars), std::end(kProcessedWaveBars), bar.id) !=
                      std::end(kProcessedWaveBars);
        if (QToolBar* t = bars_->GetToolBar(bar.id))
            t->setVisible(visible);
    }

    auto* doc = dynamic_cast<CMyDocument*>(document_);
    AppState* app = doc != nullptr ? doc->GetAppState() : nullptr;
    if (cont != nullptr && app != nullptr) {
        if (app->viewSheet != nullptr)
            app->viewSheet->Bind(cont, kContinuousViewPages, 0);
        if (app->processingSheet != nullptr)
            app->processingSheet->ShowPage(kContinuousProcessingPage);
    }
    if (CBurstTSDoc* wave = WaveDocument(); wave != nullptr && app != nullptr) {
        if (app->viewSheet != nullptr)
            app->viewSheet->Bind(wave, kWaveViewPages, 0);
        if (app->processingSheet != nullptr)
            app->processingSheet->ShowPage(kWaveProcessingPage);
    }
}

// ------------------------------------------------------------------ the views

fw::View* CChildFrame::GetActiveView() const { return mainView_; }

std::vector<fw::CommandTarget*> CChildFrame::PreRouteTargets(int id) const
{
    std::vector<fw::CommandTarget*> targets;
    if (id >= kQuantityFirst && id <= kQuantityLast) {
        // Each pane's view in pane order: the time-series (or wave burst, or
        // wave parameter) view, the spectrum view, the directional-spectrum
        // view. The profile view takes no part.
        for (const QPointer<CPEView>& view : paneViews_) {
            if (!view || view->GetGraph() == nullptr || dynamic_cast<CProfileView*>(view.data()) != nullptr)
                continue;
            targets.push_back(view.data());
        }
    } else if (id == fw::cmd::kZoomOut) {
        const QWidget* focus = QApplication::focusWidget();
        for (std::size_t i = 0; i < panes_.size(); ++i) {
            if (!panes_[i] || !paneViews_[i] || focus == nullptr)
                continue;
            if (panes_[i] == focus || panes_[i]->isAncestorOf(focus)) {
                targets.push_back(paneViews_[i].data());
                break;
            }
        }
    }
    return targets;
}

fw::CommandTarget* CChildFrame::DocumentTarget(fw::View& view) const
{
    if (documentCommands_ && view.GetDocument() == document_)
        return documentCommands_.get();
    return fw::RoutedFrame::DocumentTarget(view);
}

QToolBar* CChildFrame::ToolBar(int toolbarId) const { return bars_->GetToolBar(toolbarId); }

QDockWidget* CChildFrame::Pane(int paneId) const
{
    const int i = PaneIndex(paneId);
    return i >= 0 ? panes_[static_cast<std::size_t>(i)].data() : nullptr;
}

CPEView* CChildFrame::PaneView(int paneId) const
{
    const int i = PaneIndex(paneId);
    return i >= 0 ? paneViews_[static_cast<std::size_t>(i)].data() : nullptr;
}

CProfileView* CChildFrame::ProfileView() const { return dynamic_cast<CProfileView*>(PaneView(kProfilePane)); }

CContTSDoc* CChildFrame::ContinuousDocument() const { return dynamic_cast<CContTSDoc*>(document_); }

bool CChildFrame::MainViewTakesPlayback() const
{
    return dynamic_cast<CPEContourView*>(mainView_) != nullptr || dynamic_cast<CBurstTSView*>(mainView_) != nullptr;
}

CBurstTSDoc* CChildFrame::WaveDocument() const { return dynamic_cast<CBurstTSDoc*>(document_); }

void CChildFrame::LinkWaveView(QObject* view, bool on)
{
    if (auto* wave = dynamic_cast<CWaveView*>(view)) {
        wave->frame = on ? this : nullptr;
        wave->frameObject = on ? this : nullptr;
    }
}

bool CChildFrame::MainGraphHasLines(bool timeMarkers) const
{
    auto* view = dynamic_cast<CPEView*>(mainView_);
    CPEGraph* graph = view != nullptr ? view->GetGraph() : nullptr;
    if (graph == nullptr)
        return false;
    return (timeMarkers ? graph->XLines() : graph->YLines()).GetCount() > 0;
}

// ------------------------------------------------------------------ DocumentFrame

bool CChildFrame::GetPlacement(fw::WindowPlacement& placement)
{
    placement = fw::PlacementOf(*this);
    return true;
}

bool CChildFrame::SetPlacement(const fw::WindowPlacement& placement) { return fw::ApplyPlacement(*this, placement); }

fw::DocumentObserver* CChildFrame::GetMainView() { return mainView_; }

std::vector<ArchivedView*> CChildFrame::GetArchivedViews()
{
    std::vector<ArchivedView*> views{dynamic_cast<ArchivedView*>(mainView_)};
    const std::array<std::string, 3> classes = PaneViewClasses(*document_);
    for (std::size_t i = 0; i < classes.size(); ++i)
        if (!classes[i].empty())
            views.push_back(dynamic_cast<ArchivedView*>(paneViews_[i].data()));
    return views;
}

// ------------------------------------------------------------------ playback

int CChildFrame::GetPlaybackTimerId() const noexcept { return timer_->isActive() ? kPlaybackTimerId : 0; }

void CChildFrame::MovePlayback(int code) { MovePlaybackOnce(code, true); }

void CChildFrame::MovePlaybackOnce(int code, bool stopAtEnd)
{
    if (CBurstTSDoc* wave = WaveDocument()) {
        MoveWavePlayback(*wave, code, stopAtEnd);
        return;
    }
    CContTSDoc* doc = ContinuousDocument();
    if (doc == nullptr)
        return;
    const bool end = doc->SetPlaybackPosition(code);
    if (CProfileView* profile = ProfileView())
        if (CProfileGraph* graph = profile->GetProfileGraph())
            graph->SetProfileData(*doc);
    if (MainViewTakesPlayback())
        fw::PostUserMessage(mainView_, fw::msg::kMovePlayback, 0, doc->GetPlaybackPosition());
    // The move back to the first point reports the end again when there
    // are no points; it must not stop (and move) once more.
    if (end && stopAtEnd) {
        StopPlayback();
        MovePlaybackOnce(CContTSDoc::kFirstPoint, false);
    }
}

void CChildFrame::MoveWavePlayback(CBurstTSDoc& doc, int code, bool stopAtEnd)
{
    const bool end = doc.SetCurrentBurst(code);
    // The burst panes show the new current burst.
    for (const QPointer<CPEView>& view : paneViews_) {
        if (!view || dynamic_cast<CBurstTSView*>(view.data()) != nullptr)
            continue;
        if (CPEGraph* graph = view->GetGraph())
            view->LoadData(graph);
    }
    if (MainViewTakesPlayback())
        fw::PostUserMessage(mainView_, fw::msg::kMovePlayback, 0, doc.GetCurrentBurst());
    if (end && stopAtEnd) {
        StopPlayback();
        MoveWavePlayback(doc, CBurstTSDoc::kFirstBurst, false);
    }
}

void CChildFrame::StopPlayback()
{
    timer_->stop();
    playState_ = kStopped;
}

void CChildFrame::OnFirst() { MovePlayback(CContTSDoc::kFirstPoint); }

void CChildFrame::OnPrevious() { MovePlayback(CContTSDoc::kStepBack); }

void CChildFrame::OnNext() { MovePlayback(CContTSDoc::kStepForward); }

void CChildFrame::OnLast() { MovePlayback(CContTSDoc::kLastPoint); }

void CChildFrame::OnStop()
{
    StopPlayback();
    MovePlayback(CContTSDoc::kFirstPoint);
}

// A playback tick is a step forward.
void CChildFrame::OnTimer() { OnNext(); }

std::intptr_t CChildFrame::OnMovePlayback(std::intptr_t lParam)
{
    MovePlayback(ClampToInt(lParam));
    return 1;
}

void CChildFrame::OnPlay()
{
    if (timer_->isActive() || document_ == nullptr)
        return;
    if (CContTSDoc* doc = ContinuousDocument()) {
        timer_->start(std::max(kMinPlaybackPeriod, doc->GetViewSettings().m_playbackRate));
    } else if (CBurstTSDoc* wave = WaveDocument()) {
        timer_->start(std::max(kMinPlaybackPeriod, wave->GetViewSettings().m_playbackRate));
    }
    playState_ = kPlaying;
}

void CChildFrame::OnPause()
{
    timer_->stop();
    playState_ = kPaused;
}

// ------------------------------------------------------------------ selection and markers

void CChildFrame::SetSelectionMode(int mode)
{
    selectionMode_ = mode;
    if (MainViewTakesPlayback())
        static_cast<CPEView*>(mainView_)->SetMouseMode(mode);
}

void CChildFrame::OnSelectProfile() { SetSelectionMode(selectionMode_ == kModeProfile ? kModeNone : kModeProfile); }

void CChildFrame::OnSelectTimeseries()
{
    SetSelectionMode(selectionMode_ == kModeTimeseries ? kModeNone : kModeTimeseries);
}

void CChildFrame::OnClearProfileGraphs() { ClearMarkers(true); }

void CChildFrame::OnClearTimeseriesGraphs() { ClearMarkers(false); }

void CChildFrame::OnCustomize() { fw::RunCustomizeDialog(*bars_, this); }

void CChildFrame::ClearMarkers(bool timeMarkers)
{
    auto* view = dynamic_cast<CPEView*>(mainView_);
    CPEGraph* graph = view != nullptr ? view->GetGraph() : nullptr;
    if (graph == nullptr)
        return;
    (timeMarkers ? graph->XLines() : graph->YLines()).RemoveAll();
    graph->RefreshPartial();
    if (timeMarkers)
        fw::PostUserMessage(this, fw::msg::kTimePointsChanged);
    else
        fw::PostUserMessage(this, fw::msg::kCellsChanged, 0);
}

void CChildFrame::OnShowRawPings()
{
    rawPings_ = rawPings_ != 0 ? 0 : 1;
    CContTSDoc* doc = ContinuousDocument();
    if (doc == nullptr)
        return;
    // A continuous data set has no raw pings to show: both flags end off
    // and the time series are loaded again.
    doc->SetRawPings(false);
    rawPings_ = 0;
    if (CPEView* ts = TimeSeriesView())
        if (CPEGraph* graph = ts->GetGraph())
            ts->LoadData(graph);
}

// ------------------------------------------------------------------ messages

void CChildFrame::customEvent(QEvent* event)
{
    if (const fw::UserMessageEvent* m = fw::UserMessageEvent::From(event)) {
        OnUserMessage(*m);
        return;
    }
    QMdiSubWindow::customEvent(event);
}

bool CChildFrame::OnUserMessage(const fw::UserMessageEvent& message)
{
    switch (message.Message()) {
    case fw::msg::kRelayRange: {
        // The four doubles of the range; a message without them carries none.
        const std::vector<double>& v = message.Values();
        if (v.size() < 4)
            return true;
        const double range[4] = {v[0], v[1], v[2], v[3]};
        OnRelayRange(ClampToInt(message.WParam()), range);
        return true;
    }
    case fw::msg::kMovePlayback: OnMovePlayback(message.LParam()); return true;
    case fw::msg::kCellsChanged: OnCellsChanged(ClampToInt(message.WParam())); return true;
    case fw::msg::kTimePointsChanged: OnTimePointsChanged(); return true;
    default: return false;
    }
}

void CChildFrame::OnRelayRange(int kind, const double range[4])
{
    // The time-series pane, or the wave parameter pane; the wave burst pane
    // shows one burst and follows no time range.
    CPEView* top = PaneView(kTimeSeriesPane);
    if (top != nullptr && (ContinuousDocument() != nullptr || dynamic_cast<CBurstTSView*>(top) != nullptr))
        SyncZoom(*top, kind, range);
    if (CProfileView* profile = ProfileView())
        profile->OnScaleMessage(kind, range);
}

void CChildFrame::OnCellsChanged(int contourQuantity)
{
    if (ContinuousDocument() == nullptr)
        return;
    CPEView* view = TimeSeriesView();
    if (view == nullptr || view->GetGraph() == nullptr)
        return;
    if (auto* ts = dynamic_cast<CContTSView*>(view))
        ts->OnCellsChanged(contourQuantity);
}

void CChildFrame::OnTimePointsChanged()
{
    CContTSDoc* doc = ContinuousDocument();
    CProfileView* profile = ProfileView();
    CProfileGraph* graph = profile != nullptr ? profile->GetProfileGraph() : nullptr;
    if (doc == nullptr || graph == nullptr)
        return;
    profile->SwitchSeries(graph, kProfileAxisQuantity, doc->HasSecondHead());
    graph->SetProfileData(*doc);
}
