// CChildFrame: the window of one document in the main window's area. A
// QMdiSubWindow that holds an inner QMainWindow with the frame's eight
// toolbars (the command table's child bars, shown by document class at each
// activation) and three docked panes around the document's main view:
//
//   32792  top            "Timeseries"   time-series pane view
//   32793  right          "Profile"      profile pane view
//   32794  below 32793    (wave documents only; a continuous frame drops it)
//
// The pane views are made with the frame, by class name, once each; the
// workspace file stores every view of every frame, so none may be missing.
//
// The frame also plays the document's time points back (a timer of at least
// kMinPlaybackPeriod ms), keeps the main view's mouse selection mode, clears
// its markers, relays the messages 2024-2027 of its views and offers the
// quantity commands 32968-33050 to its pane views before anything else.
//
// The documents see it as their DocumentFrame: the 44-byte placement, the
// main view and the archived views in the file's order.
#pragma once

#include "documents/mydocument.h"
#include "framework/commandrouter.h"

#include <QMdiSubWindow>
#include <QPointer>

#include <array>
#include <cstdint>
#include <memory>
#include <string>

class CBurstTSDoc;
class CContTSDoc;
class CPEView;
class CProfileView;
class QDockWidget;
class QMainWindow;
class QTimer;
class QToolBar;

namespace fw {
class Document;
class ToolBarSet;
class UserMessageEvent;
class View;
} // namespace fw

class CChildFrame : public QMdiSubWindow, public fw::RoutedFrame, public DocumentFrame {
    Q_OBJECT

public:
    // Panes.
    static constexpr int kTimeSeriesPane = 32792;
    static constexpr int kProfilePane = 32793;
    static constexpr int kSpectrumPane = 32794;
    // The playback timer's identifier, and its shortest period: a rate of 0
    // would run the timer without pause and starve the event loop.
    static constexpr int kPlaybackTimerId = 1;
    static constexpr int kMinPlaybackPeriod = 10;
    // Play states and selection modes.
    enum PlayState : int { kStopped = 0, kPlaying = 1, kPaused = 2 };
    enum SelectionMode : int { kModeNone = 0, kModeTimeseries = 1, kModeProfile = 2 };

    // A frame around `mainView` (taken over) for `doc`, with its toolbars
    // made on `router`'s actions and its pane views made by class.
    CChildFrame(fw::Document& doc, std::unique_ptr<fw::View> mainView, fw::CommandRouter& router,
                QWidget* parent = nullptr);
    ~CChildFrame() override;

    // The frame of `doc` with its main view chosen by the document's class
    // (the contour view for continuous documents, a plain view otherwise);
    // null when the main view cannot be made.
    // The views get their initial update from whoever puts the frame up
    // (InitialUpdateFrame, or the document template).
    static CChildFrame* Create(fw::Document& doc, fw::CommandRouter& router);
    // The main view's initial update, then the pane views'.
    void InitialUpdateFrame();
    // The class names of the pane views of `doc`'s class; empty where the
    // class has none.
    static std::array<std::string, 3> PaneViewClasses(const fw::Document& doc);

    // Shown maximised while a workspace is read, else by `showCmd`
    // (3 maximised, 2 or 6 minimised, else normal).
    void ActivateFrame(int showCmd);
    // What activation does: hides buttons, titles and drops panes, shows
    // the toolbars of the document's class and binds the settings sheets.
    // Runs each time the frame becomes the active sub-window.
    void OnActivate();

    // Playback: -1 first, -2 back one interval, -6 on one interval, -7 last,
    // else a point index. Reaching the end stops and shows the first point.
    void MovePlayback(int code);

    // The handlers of the frame's commands, timer and messages.
    void OnFirst();     // 32915: the first point or burst
    void OnPrevious();  // 32916: back one playback interval
    void OnNext();      // 32919: on one playback interval
    void OnLast();      // 32920: the last point or burst
    void OnStop();      // 32914: the timer stops, then the first point
    void OnPlay();      // 32917
    void OnPause();     // 32918
    // The playback timer's tick: on one playback interval.
    void OnTimer();
    // Message 2025: the point or burst `lParam`; the result is 1.
    std::intptr_t OnMovePlayback(std::intptr_t lParam);
    void OnSelectProfile();         // 32921: mode 2, or 0 when it was 2
    void OnSelectTimeseries();      // 32922: mode 1, or 0 when it was 1
    void OnClearProfileGraphs();    // 32923: the main view's time markers
    void OnClearTimeseriesGraphs(); // 32924: the main view's cell markers
    void OnShowRawPings();          // 32925
    void OnCustomize();             // 35001, 33085 and the bars' menu: the frame's own bars

    // fw::RoutedFrame
    fw::View* GetActiveView() const override;
    std::vector<fw::CommandTarget*> PreRouteTargets(int id) const override;
    fw::CommandTarget* DocumentTarget(fw::View& view) const override;

    // DocumentFrame
    bool GetPlacement(fw::WindowPlacement& placement) override;
    bool SetPlacement(const fw::WindowPlacement& placement) override;
    fw::DocumentObserver* GetMainView() override;
    std::vector<ArchivedView*> GetArchivedViews() override;

    fw::Document* GetDocument() const { return document_; }
    QMainWindow* InnerWindow() const { return inner_; }
    fw::ToolBarSet& ToolBars() const { return *bars_; }
    QToolBar* ToolBar(int toolbarId) const;
    // The pane's dock, or null once dropped.
    QDockWidget* Pane(int paneId) const;
    // The view made for the pane, or null.
    CPEView* PaneView(int paneId) const;
    CPEView* TimeSeriesView() const { return PaneView(kTimeSeriesPane); }
    CProfileView* ProfileView() const;
    fw::View* MainView() const { return mainView_; }
    int GetPlayState() const noexcept { return playState_; }
    int GetSelectionMode() const noexcept { return selectionMode_; }
    bool GetRawPingsFlag() const noexcept { return rawPings_ != 0; }
    // The running playback timer's identifier, 0 when none runs.
    int GetPlaybackTimerId() const noexcept;
    QTimer* PlaybackTimer() const { return timer_; }

protected:
    void customEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    class DocumentCommands;

    void MakeToolBars();
    // Names beside the icons of the named bars where the window has the room.
    void FitBarNames();
    void MakePanes();
    void MakePaneViews();
    void SizePanes();
    // The pane sizes the person left (or the opening ones), and putting
    // them back after the frame was laid out anew: hidden behind a tab,
    // shown, made smaller or larger. A window that is briefly too small
    // squeezes the panes; they grow back to these sizes afterwards.
    void RecordPaneSizes();
    void RestorePaneSizes();
    void QueueRestorePaneSizes();
    bool PaneAtHome(int paneId) const;
    void RegisterCommands();
    // The continuous document of the frame, or null.
    CContTSDoc* ContinuousDocument() const;
    // The wave document (raw or processed) of the frame, or null.
    CBurstTSDoc* WaveDocument() const;
    // Tells a wave view its frame (on) or that the frame is going (off).
    void LinkWaveView(QObject* view, bool on);
    // Playback of a wave document: the current burst moves, the burst panes
    // refill and the main view is told the burst.
    void MoveWavePlayback(CBurstTSDoc& doc, int code, bool stopAtEnd);
    bool MainViewTakesPlayback() const;
    bool MainGraphHasLines(bool timeMarkers) const;

    void MovePlaybackOnce(int code, bool stopAtEnd);
    void StopPlayback();
    void SetSelectionMode(int mode);
    void ClearMarkers(bool timeMarkers);

    bool OnUserMessage(const fw::UserMessageEvent& message);
    void OnRelayRange(int kind, const double range[4]);
    void OnCellsChanged(int contourQuantity);
    void OnTimePointsChanged();

    fw::Document* document_;
    fw::CommandRouter& router_;
    QMainWindow* inner_ = nullptr;
    fw::ToolBarSet* bars_ = nullptr; // owned by the inner window
    fw::View* mainView_ = nullptr;
    std::array<QPointer<QDockWidget>, 3> panes_{};
    std::array<QPointer<CPEView>, 3> paneViews_{};
    std::unique_ptr<DocumentCommands> documentCommands_;
    QTimer* timer_ = nullptr;
    std::int32_t playState_ = kStopped;
    std::int32_t selectionMode_ = kModeNone;
    std::int32_t rawPings_ = 0;
    bool panesSized_ = false;
    // Time-series height, profile width, profile height, spectrum height.
    std::array<int, 4> paneSizes_{};
    // The time-series height and profile width last set, and whether the
    // person dragged them to their sizes.
    std::array<int, 2> shownSizes_{};
    std::array<bool, 2> personSized_{};
    // The largest room (in steps) the two divided with the main view.
    std::array<int, 2> firstRoom_{};
    bool restoreQueued_ = false;
    // A press on the inner window between its panes: a separator drag.
    bool separatorPressed_ = false;
};
