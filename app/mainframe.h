// The program's main window: the menu bar and the "Standard" and "Data"
// toolbars made from the command table, the status bar (company name,
// message, CAP, NUM, and the progress pane while a long operation runs), the
// "Properties" pane with the information grid, the tabbed area of the child
// windows, the look (three themes), the three view modes of the data
// windows and the title with the workspace's name and the version. It keeps
// its bars, panes and place in the settings when it closes and takes them
// back at the next start.
#pragma once

#include "app/lockkeys.h"
#include "app/statusprogress.h"
#include "platform/commandtarget.h"

#include <QMainWindow>
#include <QPointer>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class CHelpSystem;
class CHelpWindow;
class QDockWidget;
class QLabel;
class QMdiArea;
class QMdiSubWindow;
class QTabBar;
class QToolBar;
class QToolButton;

namespace fw {
class CommandRouter;
class RecentFileList;
class ToolBarSet;
}

class CMainFrame : public QMainWindow, public fw::CommandTarget {
    Q_OBJECT

public:
    // Status-bar panes, ids as the command table's prompts know them.
    static constexpr int kCompanyPane = 59142;
    static constexpr int kMessagePane = 0;
    static constexpr int kCapsPane = 59137;
    static constexpr int kNumPane = 59138;
    static constexpr int kLockPaneWidth = 50;
    static constexpr int kPropertiesPane = 32960;
    // The least width the "Properties" pane opens at.
    static constexpr int kPropertiesPaneWidth = 250;

    enum ViewMode { ImportMode = 0, ProcessingMode = 1, HistoryMode = 2 };
    enum TabSide { TabLeft = 0, TabTop = 1, TabRight = 2, TabBottom = 3 };

    // A data window as the view modes see it: raw (continuous or wave raw)
    // or processed.
    struct DataFrame {
        QMdiSubWindow* frame = nullptr;
        bool processed = false;
    };

    explicit CMainFrame(QWidget* parent = nullptr);
    ~CMainFrame() override;

    // Builds bars, status bar, pane, tabs and look, then takes back the
    // stored bars; false when a part could not be made.
    bool Create();
    // Applies the stored window place (maximised included) and shows the
    // window; a missing or damaged one gives the normal window.
    void RestorePlacement();

    fw::CommandRouter& Router() { return *router_; }
    QMdiArea* MdiArea() const { return mdi_; }
    QDockWidget* PropertiesPane() const { return properties_; }
    fw::ToolBarSet& ToolBars() { return *bars_; }
    QToolBar* StandardBar() const { return standard_; }
    QToolBar* DataBar() const { return data_; }
    QLabel* StatusPane(int id) const;
    // The button at the left edge that stands for the closed pane's tab.
    QToolButton* PaneTabButton() const { return paneTab_; }
    // The menu bar's resource now: 128 without, 129 with an active child.
    int CurrentMenu() const { return currentMenu_; }

    // --- title ---------------------------------------------------------
    // Sets the window title `text` followed by " - " and the version with
    // "Version " written "v" (" - v1.15.07").
    void SetFrameTitle(const QString& text);
    // The title cut before its first blank, then " - [" + the workspace's
    // title + "]".
    void UpdateTitle(const std::string& workspaceTitle);

    // --- progress (pane 59143) -----------------------------------------
    void ShowProgress(const std::string& text) { progress_.ShowProgress(text); }
    void HideProgress() { progress_.HideProgress(); }
    void StepProgress(std::int32_t value) { progress_.StepProgress(value); }
    CStatusProgress& Progress() { return progress_; }

    // --- view modes ----------------------------------------------------
    int GetViewMode() const { return viewMode_; }
    // Stores the mode and maximises or minimises each data window by it.
    void SetViewMode(int mode);
    // Where the data windows come from (the document templates).
    void SetDataFrameSource(std::function<std::vector<DataFrame>()> source) { dataFrames_ = std::move(source); }

    // --- windows -------------------------------------------------------
    // "&New Window": another window on the active child's document, made
    // by whoever knows the documents (the application); the new window or
    // null.
    using NewWindowOpener = std::function<QMdiSubWindow*(QMdiSubWindow& active)>;
    void SetNewWindowOpener(NewWindowOpener opener) { newWindow_ = std::move(opener); }
    // The window list of the "Window" menu holds at most this many windows;
    // "More Windows..." lists them all.
    static constexpr int kMaxWindowListEntries = 9;
    // "&Arrange Icons": the minimised child windows in rows along the
    // bottom of the area, from the left, the first row lowest.
    void ArrangeIcons();
    // The recent-file list the "File" menu shows (the document manager's).
    void SetRecentFiles(const fw::RecentFileList* list) { recentFiles_ = list; }

    // --- lock keys (panes 59137 "CAP", 59138 "NUM") ---------------------
    // Each pane is shown greyed while its lock key is off, and always where
    // the windowing system does not tell the keys' state.
    using LockKeySource = std::function<std::optional<LockKeyState>()>;
    void SetLockKeySource(LockKeySource source) { lockKeys_ = std::move(source); }
    void UpdateLockKeys();

    // --- tabs ----------------------------------------------------------
    bool TabsShown() const { return tabsAttached_; }
    int TabSideNow() const;
    // The tabs' bar while shown, else null.
    QTabBar* TabBar() const;
    // A data or start-page window into the area; its tab's tooltip follows
    // its title.
    void AddChildWindow(QMdiSubWindow* window);
    // The context menu of the tab at `tabIndex` (menu 187), shown at
    // `globalPos` without waiting; the sub-window of that tab is activated.
    QMenu* ShowTabMenu(int tabIndex, const QPoint& globalPos);

    // --- look ----------------------------------------------------------
    int Theme() const { return theme_; }
    // 1, 2 or 3: the bars, panes and the grid change together.
    void ApplyTheme(int theme);

    // --- help ----------------------------------------------------------
    // The program's help collection: "Kalvo.qhc" in the program's folder
    // unless the application names another.
    QString HelpFilePath() const;
    void SetHelpFile(const QString& path);
    CHelpSystem& Help() { return *help_; }
    // The help window once a help command has opened it.
    CHelpWindow* HelpWindow() const;

    // What closing asks before the window goes (the documents' save
    // prompts); false stops the closing. The bars, panes and place are
    // saved before it is asked.
    void SetCloseQuery(std::function<bool()> query) { closeQuery_ = std::move(query); }

    // Saves the bars ("CommandBars"), the pane layout ("DockingPaneLayouts" /
    // "NormalLayout") and the place ("Settings" / "Window Position").
    void SaveBarsAndPlacement();

protected:
    void closeEvent(QCloseEvent* event) override;
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    // Each tab's tooltip says the tab's text.
    void SyncTabToolTips();
    void CreateStatusBar();
    void CreateBars();
    void CreatePane();
    void RegisterCommands();
    void OnChildActivated(QMdiSubWindow* window);
    // The main title names the active window (the program alone without one).
    void ShowChildTitle(const QMdiSubWindow* window);
    void SetMenu(int menuId);
    void AttachTabs();
    void DetachTabs();
    void AlignTabs(int side);
    void ShowPane(int id);
    void AutoHideAll();
    // The width the "Properties" pane opens at.
    int PropertiesPaneWidth() const;
    // Cascade, Tile Horizontally (one above the other), Tile Vertically
    // (side by side): the windows come out of the tabs first.
    void ArrangeChildren(int id);
    // F1: the page of the window or pane with the focus.
    void ShowContextHelp();
    void ShowWindowList();
    // The menus' run-time entries, made each time the menu opens.
    void FillWindowList(QMenu& menu);
    void FillRecentFiles(QMenu& menu);
    void RestoreBars();
    // Load Measurement Plan and Show Raw Pings have no buttons, also after a
    // reset of their toolbar.
    void HideProgramButtons(int toolbarId);

    std::unique_ptr<fw::CommandRouter> router_;
    fw::ToolBarSet* bars_ = nullptr;
    CStatusProgress progress_;
    QMdiArea* mdi_ = nullptr;
    QDockWidget* properties_ = nullptr;
    QToolBar* standard_ = nullptr;
    QToolBar* data_ = nullptr;
    QToolBar* paneTabs_ = nullptr;
    QToolButton* paneTab_ = nullptr;
    QLabel* company_ = nullptr;
    QLabel* message_ = nullptr;
    QLabel* caps_ = nullptr;
    QLabel* num_ = nullptr;
    std::unique_ptr<CHelpSystem> help_;
    QPointer<QMdiSubWindow> tabMenuTarget_;
    int currentMenu_ = 0;
    int viewMode_ = ImportMode;
    std::array<int, 4> tabSides_{0, 0, 0, 1}; // left, top, right, bottom
    bool tabsAttached_ = false;
    int theme_ = 0;
    std::function<std::vector<DataFrame>()> dataFrames_;
    std::function<bool()> closeQuery_;
    NewWindowOpener newWindow_;
    const fw::RecentFileList* recentFiles_ = nullptr;
    LockKeySource lockKeys_ = ReadLockKeyState;
};
