#include "app/mainframe.h"

#include "app/appinfo.h"
#include "app/helpsystem.h"
#include "app/helpwindow.h"
#include "app/infogrid/propertiesgrid.h"
#include "framework/commandbars.h"
#include "framework/commandrouter.h"
#include "framework/commandtable.h"
#include "framework/icontheme.h"
#include "framework/customizedialog.h"
#include "framework/prompter.h"
#include "framework/recentfiles.h"
#include "framework/toolbarset.h"
#include "platform/settings.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDockWidget>
#include <QFileInfo>
#include <QLabel>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QGuiApplication>
#include <QHeaderView>
#include <QPainter>
#include <QScreen>
#include <QStatusBar>
#include <QStatusTipEvent>
#include <QStyle>
#include <QStyleFactory>
#include <QStyleOptionToolButton>
#include <QStylePainter>
#include <QTabBar>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <QWhatsThis>

#include <algorithm>

namespace {

// The entries of the window list in the "Window" menu.
constexpr const char* kWindowEntryName = "fw_window_entry";

// Version of the bars' stored state; a state of another version is ignored.
constexpr int kStateVersion = 1;
constexpr int kDefaultWidth = 1100;
constexpr int kDefaultHeight = 760;

std::vector<std::uint8_t> ToBytes(const QByteArray& a)
{
    return {reinterpret_cast<const std::uint8_t*>(a.constData()),
            reinterpret_cast<const std::uint8_t*>(a.constData()) + a.size()};
}

QByteArray FromBytes(const std::vector<std::uint8_t>& v)
{
    return QByteArray(reinterpret_cast<const char*>(v.data()), static_cast<qsizetype>(v.size()));
}

// The tab of a closed pane at the frame's edge: a flat button whose text
// runs upwards.
class CPaneTabButton final : public QToolButton {
public:
    explicit CPaneTabButton(QWidget* parent) : QToolButton(parent) { setAutoRaise(true); }

    QSize sizeHint() const override
    {
        const QSize s = QToolButton::sizeHint();
        const int length = kIconSize + kGap + fontMetrics().horizontalAdvance(text()) + 16;
        return {std::max(fontMetrics().height(), kIconSize) + 10, std::max(length, s.width())};
    }

protected:
    // The pane's icon stands upright at the foot of the tab, its name runs
    // upwards above it.
    void paintEvent(QPaintEvent*) override
    {
        QStylePainter painter(this);
        QStyleOptionToolButton option;
        initStyleOption(&option);
        option.text.clear();
        option.icon = QIcon();
        painter.drawComplexControl(QStyle::CC_ToolButton, option);
        const int textLength = fontMetrics().horizontalAdvance(text());
        const int run = kIconSize + kGap + textLength;
        const int foot = height() - std::max(0, (height() - run) / 2);
        icon().paint(&painter, QRect((width() - kIconSize) / 2, foot - kIconSize, kIconSize, kIconSize));
        painter.translate(0, foot - kIconSize - kGap);
        painter.rotate(-90.0);
        painter.setPen(palette().color(QPalette::ButtonText));
        painter.drawText(QRect(0, 0, textLength, width()), Qt::AlignCenter, text());
    }

private:
    static constexpr int kIconSize = 16;
    static constexpr int kGap = 4;
};

// The three looks: the plain one, the start-up look, and a cooler one.
void ApplyLook(int theme)
{
    const QString name = theme == 1 ? QStringLiteral("Windows") : QStringLiteral("Fusion");
    QStyle* style = QStyleFactory::create(name);
    if (style == nullptr)
        return;
    QPalette palette = style->standardPalette();
    if (theme == 3) {
        palette.setColor(QPalette::Window, QColor(0xDD, 0xE4, 0xEE));
        palette.setColor(QPalette::Button, QColor(0xD3, 0xDC, 0xE8));
        palette.setColor(QPalette::Base, QColor(0xF7, 0xF9, 0xFC));
        palette.setColor(QPalette::AlternateBase, QColor(0xE9, 0xEE, 0xF5));
        palette.setColor(QPalette::Highlight, QColor(0x2F, 0x5F, 0x9E));
    }
    QApplication::setStyle(style);
    QApplication::setPalette(palette);
}

} // namespace

CMainFrame::CMainFrame(QWidget* parent)
    : QMainWindow(parent), router_(std::make_unique<fw::CommandRouter>()), progress_(statusBar())
{
    setObjectName(QStringLiteral("MainFrame"));
    router_->SetMainFrame(this);
    router_->SetActiveFrameSource([this]() -> fw::RoutedFrame* {
        return mdi_ != nullptr ? dynamic_cast<fw::RoutedFrame*>(mdi_->currentSubWindow()) : nullptr;
    });
    const int mode = fw::GetSettings().GetInt("Settings", "ViewMode", ImportMode);
    viewMode_ = mode >= ImportMode && mode <= HistoryMode ? mode : ImportMode;
    SetMainFrameProgressPane(&progress_);
    help_ = std::make_unique<CHelpSystem>(this);
    help_->SetCollectionFile(QCoreApplication::applicationDirPath() + QLatin1Char('/') +
                             QString::fromLatin1(app::kHelpFile));
    SetFrameTitle(QString::fromLatin1(app::kApplicationName));
    RegisterCommands();
}

CMainFrame::~CMainFrame()
{
    qApp->removeEventFilter(this);
    fw::GetSettings().WriteInt("Settings", "ViewMode", viewMode_);
    // The base class hides and closes the children after this destructor:
    // their signals must no longer reach this object.
    for (QObject* source : std::initializer_list<QObject*>{mdi_, properties_, paneTab_}) {
        if (source != nullptr)
            source->disconnect(this);
    }
}

QLabel* CMainFrame::StatusPane(int id) const
{
    switch (id) {
    case kCompanyPane: return company_;
    case kMessagePane: return message_;
    case kCapsPane: return caps_;
    case kNumPane: return num_;
    default: return nullptr;
    }
}

bool CMainFrame::Create()
{
    CreateStatusBar();
    CreateBars();
    if (menuBar()->actions().isEmpty() || standard_->actions().isEmpty() || data_->actions().isEmpty())
        return false;

    mdi_ = new QMdiArea(this);
    mdi_->setObjectName(QStringLiteral("MdiArea"));
    setCentralWidget(mdi_);
    connect(mdi_, &QMdiArea::subWindowActivated, this, &CMainFrame::OnChildActivated);

    CreatePane();
    RestoreBars();

    tabSides_ = {0, 0, 0, 1};
    AttachTabs();
    ApplyTheme(2);
    // The lock keys change with any key pressed in any of the program's
    // windows, and may have changed while the program was in the background.
    qApp->installEventFilter(this);
    UpdateLockKeys();
    router_->UpdateAll();
    router_->SetIdleUpdateInterval(300);
    return true;
}

void CMainFrame::CreateStatusBar()
{
    QStatusBar* bar = statusBar();
    bar->setObjectName(QStringLiteral("pane_59393"));
    const auto label = [bar](const QString& text, int id) {
        auto* l = new QLabel(text, bar);
        l->setObjectName(QStringLiteral("pane_%1").arg(id));
        return l;
    };
    company_ = label(QString::fromUtf8(app::kCompanyName), kCompanyPane);
    message_ = label(tr("Ready"), kMessagePane);
    caps_ = label(QStringLiteral("CAP"), kCapsPane);
    num_ = label(QStringLiteral("NUM"), kNumPane);
    for (QLabel* lock : {caps_, num_}) {
        lock->setFixedWidth(kLockPaneWidth);
        lock->setAlignment(Qt::AlignCenter);
        // Greyed until the lock keys are read (UpdateLockKeys).
        lock->setEnabled(false);
    }
    bar->addWidget(company_);
    bar->addWidget(message_, 1);
    bar->addPermanentWidget(caps_);
    bar->addPermanentWidget(num_);
}

void CMainFrame::CreateBars()
{
    menuBar()->setObjectName(QStringLiteral("Menu Bar"));
    SetMenu(fw::res::kMainMenu);

    bars_ = new fw::ToolBarSet(*this, *router_);
    standard_ = bars_->AddToolBar(fw::res::kStandardBar, tr("Standard"));
    // Beside "Standard": in its row when it lies along the top.
    data_ = bars_->AddToolBar(fw::res::kDataBar, tr("Data"));
    HideProgramButtons(fw::res::kStandardBar);
    HideProgramButtons(fw::res::kDataBar);
    bars_->SetResetRule([this](int toolbarId) { HideProgramButtons(toolbarId); });

    // Keys work wherever the focus is in the window, also for commands on no
    // menu (the edit keys, F6).
    for (const fw::Accelerator& a : fw::AllAccelerators())
        addAction(router_->Action(a.id));
}

void CMainFrame::HideProgramButtons(int toolbarId)
{
    if (toolbarId == fw::res::kStandardBar)
        bars_->SetButtonHidden(toolbarId, fw::cmd::kLoadMeasurementPlan, true);
    else if (toolbarId == fw::res::kDataBar)
        bars_->SetButtonHidden(toolbarId, fw::cmd::kShowRawPings, true);
}

void CMainFrame::CreatePane()
{
    properties_ = new QDockWidget(tr("Properties"), this);
    properties_->setObjectName(QStringLiteral("pane_%1").arg(kPropertiesPane));
    auto* holder = new QWidget(properties_);
    auto* layout = new QVBoxLayout(holder);
    layout->setContentsMargins(0, 0, 0, 0);
    if (CPropertiesGrid::Instance().Create(holder) && CPropertiesGrid::Instance().GetWidget() != nullptr)
        layout->addWidget(CPropertiesGrid::Instance().GetWidget());
    properties_->setWidget(holder);
    addDockWidget(Qt::LeftDockWidgetArea, properties_);
    resizeDocks({properties_}, {kPropertiesPaneWidth}, Qt::Horizontal);

    // The closed pane keeps a tab at the left edge.
    paneTabs_ = new QToolBar(tr("Panes"), this);
    paneTabs_->setObjectName(QStringLiteral("PaneTabs"));
    paneTabs_->setMovable(false);
    paneTabs_->setFloatable(false);
    paneTabs_->setOrientation(Qt::Vertical);
    paneTabs_->toggleViewAction()->setVisible(false);
    addToolBar(Qt::LeftToolBarArea, paneTabs_);
    paneTab_ = new CPaneTabButton(paneTabs_);
    paneTab_->setObjectName(QStringLiteral("pane_tab_%1").arg(kPropertiesPane));
    paneTab_->setText(tr("Properties"));
    paneTab_->setToolTip(tr("Properties"));
    paneTab_->setIcon(fw::PaneIcon(kPropertiesPane));
    properties_->setWindowIcon(paneTab_->icon());
    paneTabs_->addWidget(paneTab_);
    connect(paneTab_, &QToolButton::clicked, this, [this] { ShowPane(kPropertiesPane); });
    connect(properties_, &QDockWidget::visibilityChanged, this,
            [this] { paneTabs_->setVisible(properties_->isHidden()); });
}

void CMainFrame::RestoreBars()
{
    // A damaged state is refused: the bars stay as built.
    bars_->RestoreState(fw::GetSettings(), "CommandBars");
    // The pane starts closed at every start, its tab at the left edge.
    properties_->hide();
    paneTabs_->show();
}

void CMainFrame::RestorePlacement()
{
    std::vector<std::uint8_t> placement;
    bool restored = false;
    if (fw::GetSettings().GetBinary("Settings", "Window Position", placement) && !placement.empty())
        restored = restoreGeometry(FromBytes(placement));
    if (!restored) {
        // The first start uses the screen: four fifths of its free area,
        // in the middle.
        QRect area(0, 0, kDefaultWidth * 5 / 4, kDefaultHeight * 5 / 4);
        if (const QScreen* s = screen() != nullptr ? screen() : QGuiApplication::primaryScreen())
            area = s->availableGeometry();
        const QSize size(area.width() * 4 / 5, area.height() * 4 / 5);
        resize(size);
        move(area.center() - QPoint(size.width() / 2, size.height() / 2));
    }
    show();
}

void CMainFrame::SaveBarsAndPlacement()
{
    fw::Settings& settings = fw::GetSettings();
    bars_->SaveState(settings, "CommandBars");
    // Written for the record; the program takes the pane layout back with
    // the bars.
    settings.WriteBinary("DockingPaneLayouts", "NormalLayout", ToBytes(saveState(kStateVersion)));
    settings.WriteBinary("Settings", "Window Position", ToBytes(saveGeometry()));
}

void CMainFrame::closeEvent(QCloseEvent* event)
{
    // Saved before the save prompts: also a cancelled closing keeps them.
    SaveBarsAndPlacement();
    if (closeQuery_ && !closeQuery_()) {
        event->ignore();
        return;
    }
    if (CHelpWindow* help = HelpWindow())
        help->close();
    QMainWindow::closeEvent(event);
}

void CMainFrame::UpdateLockKeys()
{
    const std::optional<LockKeyState> state = lockKeys_ ? lockKeys_() : std::nullopt;
    if (caps_ != nullptr)
        caps_->setEnabled(state && state->caps);
    if (num_ != nullptr)
        num_->setEnabled(state && state->num);
}

bool CMainFrame::event(QEvent* e)
{
    // The prompts of the commands go to the message pane; the other panes
    // stay where they are.
    if (e->type() == QEvent::StatusTip) {
        const QString tip = static_cast<QStatusTipEvent*>(e)->tip();
        if (message_ != nullptr)
            message_->setText(tip.isEmpty() ? tr("Ready") : tip);
        return true;
    }
    return QMainWindow::event(e);
}

void CMainFrame::contextMenuEvent(QContextMenuEvent* event)
{
    // The frame has no context menu of its own; its bars have theirs.
    event->accept();
    if (bars_ != nullptr && bars_->IsOnBar(childAt(event->pos())))
        bars_->CreateContextMenu(this, [this] { fw::RunCustomizeDialog(*bars_, this); })->popup(event->globalPos());
}

// ------------------------------------------------------------------ title

void CMainFrame::SetFrameTitle(const QString& text)
{
    QString version = QString::fromStdString(app::VersionText());
    version.replace(QStringLiteral("Version "), QStringLiteral("v"));
    setWindowTitle(text + QStringLiteral(" - ") + version);
}

void CMainFrame::UpdateTitle(const std::string& workspaceTitle)
{
    const QString current = windowTitle();
    const qsizetype blank = current.indexOf(QLatin1Char(' '));
    const QString head = blank < 0 ? current : current.left(blank);
    SetFrameTitle(head + QStringLiteral(" - [") + QString::fromStdString(workspaceTitle) + QLatin1Char(']'));
}

// ------------------------------------------------------------------ menus and children

void CMainFrame::SetMenu(int menuId)
{
    if (menuId == currentMenu_)
        return;
    fw::BuildMenuBar(*menuBar(), *router_, menuId);
    currentMenu_ = menuId;
    // The recent files and the windows are put in each time their menu
    // opens, after the router's update of the menu.
    for (QAction* a : menuBar()->actions()) {
        QMenu* menu = a->menu();
        if (menu == nullptr)
            continue;
        if (menu->findChild<QAction*>(QString::fromLatin1(fw::kRecentFilesAnchor)) != nullptr)
            connect(menu, &QMenu::aboutToShow, this, [this, menu] { FillRecentFiles(*menu); });
        if (menu->findChild<QAction*>(QString::fromLatin1(fw::kWindowListAnchor)) != nullptr)
            connect(menu, &QMenu::aboutToShow, this, [this, menu] { FillWindowList(*menu); });
    }
}

void CMainFrame::FillRecentFiles(QMenu& menu)
{
    if (recentFiles_ != nullptr)
        recentFiles_->FillMenu(menu, *router_);
}

void CMainFrame::FillWindowList(QMenu& menu)
{
    for (QAction* a : menu.actions())
        if (a->objectName() == QLatin1String(kWindowEntryName))
            delete a;
    QAction* anchor = menu.findChild<QAction*>(QString::fromLatin1(fw::kWindowListAnchor));
    if (anchor == nullptr || mdi_ == nullptr)
        return;
    // Numbered in the order the windows were opened, the active one
    // checked; choosing one activates it (a minimised one comes back).
    int number = 0;
    for (QMdiSubWindow* w : mdi_->subWindowList(QMdiArea::CreationOrder)) {
        if (w->isHidden() && !w->isMinimized())
            continue;
        if (++number > kMaxWindowListEntries)
            break;
        QString title = w->windowTitle();
        title.replace(QLatin1Char('&'), QStringLiteral("&&"));
        auto* entry = new QAction(QStringLiteral("&%1 %2").arg(number).arg(title), &menu);
        entry->setObjectName(QString::fromLatin1(kWindowEntryName));
        entry->setCheckable(true);
        entry->setChecked(w == mdi_->currentSubWindow());
        connect(entry, &QAction::triggered, this, [this, target = QPointer<QMdiSubWindow>(w)] {
            if (target == nullptr)
                return;
            if (target->isMinimized())
                target->showNormal();
            mdi_->setActiveSubWindow(target);
        });
        menu.insertAction(anchor, entry);
    }
}

void CMainFrame::OnChildActivated(QMdiSubWindow* window)
{
    // The area also reports no active child while the whole program is in
    // the background; the menu and title follow the current child.
    if (window == nullptr && !mdi_->subWindowList().isEmpty() && mdi_->currentSubWindow() != nullptr)
        return;
    SetMenu(window != nullptr ? fw::res::kDocumentMenu : fw::res::kMainMenu);
    ShowChildTitle(window);
    SyncTabToolTips();
    router_->UpdateAll();
}

void CMainFrame::ShowChildTitle(const QMdiSubWindow* window)
{
    const QString name = QString::fromLatin1(app::kApplicationName);
    SetFrameTitle(window != nullptr && !window->windowTitle().isEmpty()
                      ? name + QStringLiteral(" - ") + window->windowTitle()
                      : name);
}

void CMainFrame::SyncTabToolTips()
{
    if (QTabBar* tabs = TabBar()) {
        for (int i = 0; i < tabs->count(); ++i)
            tabs->setTabToolTip(i, tabs->tabText(i));
    }
}

void CMainFrame::AddChildWindow(QMdiSubWindow* window)
{
    mdi_->addSubWindow(window);
    // The area renames the tab with the window; its tooltip follows, and
    // so does the main title while the window is the active one (a window
    // is often named after it shows: its document's title, ":1" and ":2"
    // while a document has two windows).
    connect(window, &QWidget::windowTitleChanged, this, [this, window] {
        SyncTabToolTips();
        if (mdi_->currentSubWindow() == window)
            ShowChildTitle(window);
    });
    SyncTabToolTips();
}

// ------------------------------------------------------------------ commands

void CMainFrame::RegisterCommands()
{
    using namespace fw::cmd;
    OnCommandRange(kPanePropertiesFirst, kPaneHelp, [this](int id) { ShowPane(id); });
    // Only the "Properties" pane exists: the others' commands find no pane
    // to show and stay off.
    OnUpdateRange(kPanePropertiesFirst, kPaneHelp,
                  [](fw::CommandState& s) { s.enabled = s.id == kPaneProperties; });
    OnCommand(kTheme1, [this] { ApplyTheme(1); });
    OnCommand(kTheme2, [this] { ApplyTheme(2); });
    OnCommand(kTheme3, [this] { ApplyTheme(3); });
    OnCommand(kAutoHideAll, [this] { AutoHideAll(); });

    OnCommand(kShowTabs, [this] {
        if (tabsAttached_)
            DetachTabs();
        else
            AttachTabs();
    });
    OnUpdate(kShowTabs, [this](fw::CommandState& s) {
        s.enabled = mdi_ != nullptr && mdi_->currentSubWindow() != nullptr;
        s.checked = tabsAttached_;
    });
    OnCommand(kHideTabs, [this] { DetachTabs(); });
    const std::pair<int, int> aligns[] = {
        {kAlignLeft, TabLeft}, {kAlignTop, TabTop}, {kAlignRight, TabRight}, {kAlignBottom, TabBottom}};
    for (const auto& [id, side] : aligns) {
        OnCommand(id, [this, s = side] { AlignTabs(s); });
        OnUpdate(id, [this, s = side](fw::CommandState& st) {
            st.radio = true;
            st.checked = tabSides_[static_cast<std::size_t>(s)] != 0;
        });
    }
    OnCommand(kActivateView, [this] {
        if (tabMenuTarget_ != nullptr)
            mdi_->setActiveSubWindow(tabMenuTarget_);
    });
    // The document of the tab goes: its window closes (and with the last
    // window, the document).
    OnCommand(kCloseDocument, [this] {
        if (tabMenuTarget_ != nullptr)
            tabMenuTarget_->close();
    });

    OnCommand(kMoreWindows, [this] { ShowWindowList(); });
    OnCommand(kNewWindow, [this] {
        if (newWindow_ && mdi_ != nullptr && mdi_->currentSubWindow() != nullptr)
            newWindow_(*mdi_->currentSubWindow());
    });
    OnUpdate(kNewWindow, [this](fw::CommandState& s) {
        s.enabled = newWindow_ && mdi_ != nullptr && mdi_->currentSubWindow() != nullptr;
    });
    OnCommand(kArrangeIcons, [this] { ArrangeIcons(); });
    OnUpdate(kArrangeIcons, [this](fw::CommandState& s) { s.enabled = mdi_ != nullptr && !mdi_->subWindowList().isEmpty(); });
    for (int id : {kCascade, kTileHorizontally, kTileVertically}) {
        OnCommand(id, [this, id] { ArrangeChildren(id); });
        OnUpdate(id, [this](fw::CommandState& s) { s.enabled = mdi_ != nullptr && mdi_->currentSubWindow() != nullptr; });
    }
    // The help finder and the default help open the contents, as the
    // contents command does.
    for (int id : {kHelpContents, kHelpFinder, kDefaultHelp})
        OnCommand(id, [this] { help_->ShowContents(); });
    OnCommand(kHelpSearch, [this] { help_->ShowSearch(); });
    OnCommand(kHelp, [this] { ShowContextHelp(); });
    OnCommand(kContextHelp, [this] {
        setFocus();
        QWhatsThis::enterWhatsThisMode();
    });

    const std::pair<int, int> modes[] = {
        {kImportMode, ImportMode}, {kProcessingMode, ProcessingMode}, {kHistoryMode, HistoryMode}};
    for (const auto& [id, mode] : modes) {
        OnCommand(id, [this, m = mode] { SetViewMode(m); });
        OnUpdate(id, [this, m = mode](fw::CommandState& s) { s.checked = viewMode_ == m; });
    }

    OnCommand(kToolbar, [this] {
        if (standard_ != nullptr)
            standard_->setVisible(!standard_->isVisible());
    });
    OnUpdate(kToolbar, [this](fw::CommandState& s) { s.checked = standard_ != nullptr && standard_->isVisible(); });
    OnCommand(kExit, [this] { close(); });
    // "Customize..." of the View menu is the kit's customisation, as 35001.
    for (int id : {kCustomize, kCustomizeMenu})
        OnCommand(id, [this] { fw::RunCustomizeDialog(*bars_, this); });
}

void CMainFrame::ShowPane(int id)
{
    // Only the "Properties" pane exists; the other pane commands find none.
    if (id != kPropertiesPane || properties_ == nullptr)
        return;
    properties_->show();
    properties_->raise();
    resizeDocks({properties_}, {PropertiesPaneWidth()}, Qt::Horizontal);
    if (QTreeWidget* tree = CPropertiesGrid::Instance().GetWidget()) {
        // In a pane narrower than its texts each column keeps the width of
        // its longest text and the grid scrolls across.
        const int scrollBar = tree->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, tree);
        const int whole = CPropertiesGrid::Instance().WidthShowingAll() - 2 * tree->frameWidth() - scrollBar;
        tree->header()->setMinimumSectionSize(std::max(whole / 2, tree->header()->minimumSectionSize()));
    }
    if (QWidget* w = properties_->widget())
        w->setFocus();
}

void CMainFrame::ArrangeChildren(int id)
{
    if (mdi_ == nullptr)
        return;
    // Tabs show one window at a time: arranged windows stand side by side
    // in the area, so the tabs go (the "Show Tabs" mark follows).
    if (tabsAttached_)
        DetachTabs();
    QList<QMdiSubWindow*> windows;
    for (QMdiSubWindow* w : mdi_->subWindowList())
        if (!w->isMinimized() && !w->isHidden())
            windows.push_back(w);
    for (QMdiSubWindow* w : windows)
        if (w->isMaximized())
            w->showNormal();
    if (id == fw::cmd::kCascade) {
        mdi_->cascadeSubWindows();
        return;
    }
    if (windows.isEmpty())
        return;
    // One strip per window, across (one above the other) or down (side by
    // side), in the area's order of the windows.
    const QRect area = mdi_->viewport()->rect();
    const bool above = id == fw::cmd::kTileHorizontally;
    const auto n = static_cast<int>(windows.size());
    const int extent = above ? area.height() : area.width();
    for (int i = 0; i < n; ++i) {
        const int from = extent * i / n;
        const int to = extent * (i + 1) / n;
        windows[i]->setGeometry(above ? QRect(area.left(), area.top() + from, area.width(), to - from)
                                      : QRect(area.left() + from, area.top(), to - from, area.height()));
    }
}

void CMainFrame::ArrangeIcons()
{
    if (mdi_ == nullptr)
        return;
    QList<QMdiSubWindow*> icons;
    for (QMdiSubWindow* w : mdi_->subWindowList(QMdiArea::CreationOrder))
        if (w->isMinimized() && !w->isHidden())
            icons.push_back(w);
    if (icons.isEmpty())
        return;
    // Tabs show no minimised windows: the icons stand in the area itself.
    if (tabsAttached_)
        DetachTabs();
    // One cell as large as the largest icon; as many cells to a row as the
    // area is wide (at least one), the rows from the bottom up.
    QSize cell(1, 1);
    for (QMdiSubWindow* w : icons)
        cell = cell.expandedTo(w->size());
    const QRect area = mdi_->viewport()->rect();
    const int perRow = std::max(1, area.width() / cell.width());
    for (int i = 0; i < static_cast<int>(icons.size()); ++i) {
        const int column = i % perRow;
        const int row = i / perRow;
        icons[i]->move(area.left() + column * cell.width(), area.bottom() + 1 - (row + 1) * cell.height());
    }
}

int CMainFrame::PropertiesPaneWidth() const
{
    // 250 pixels of the small font the grid was laid out for cut this
    // font's names and values short: the pane opens as wide as its widest
    // name and value need, within a share of the window.
    // A quarter of the window at most, so that the data windows keep
    // their room; a narrower pane scrolls its names and values.
    const int need = CPropertiesGrid::Instance().WidthShowingAll();
    const int most = std::max(1, width() / 4);
    return std::clamp(need, std::min(kPropertiesPaneWidth, most), most);
}

void CMainFrame::AutoHideAll()
{
    // Every open pane folds away to its tab.
    if (properties_ != nullptr && properties_->isVisible())
        properties_->hide();
}

// ------------------------------------------------------------------ tabs

int CMainFrame::TabSideNow() const
{
    // The first set flag in the order left, right, top; otherwise bottom.
    if (tabSides_[TabLeft] != 0)
        return TabLeft;
    if (tabSides_[TabRight] != 0)
        return TabRight;
    if (tabSides_[TabTop] != 0)
        return TabTop;
    return TabBottom;
}

QTabBar* CMainFrame::TabBar() const
{
    if (!tabsAttached_ || mdi_ == nullptr)
        return nullptr;
    return mdi_->findChild<QTabBar*>(QString(), Qt::FindDirectChildrenOnly);
}

void CMainFrame::AttachTabs()
{
    static constexpr QTabWidget::TabPosition kPositions[] = {QTabWidget::West, QTabWidget::North, QTabWidget::East,
                                                             QTabWidget::South};
    mdi_->setViewMode(QMdiArea::TabbedView);
    mdi_->setTabPosition(kPositions[TabSideNow()]);
    mdi_->setDocumentMode(true);
    tabsAttached_ = true;
    if (QTabBar* tabs = TabBar()) {
        tabs->removeEventFilter(this);
        tabs->installEventFilter(this);
    }
    SyncTabToolTips();
}

void CMainFrame::DetachTabs()
{
    mdi_->setViewMode(QMdiArea::SubWindowView);
    tabsAttached_ = false;
}

void CMainFrame::AlignTabs(int side)
{
    if (side < TabLeft || side > TabBottom || tabSides_[static_cast<std::size_t>(side)] != 0)
        return;
    tabSides_ = {0, 0, 0, 0};
    tabSides_[static_cast<std::size_t>(side)] = 1;
    DetachTabs();
    AttachTabs();
}

QMenu* CMainFrame::ShowTabMenu(int tabIndex, const QPoint& globalPos)
{
    const QList<QMdiSubWindow*> windows = mdi_->subWindowList();
    if (tabIndex < 0 || tabIndex >= windows.size())
        return nullptr;
    tabMenuTarget_ = windows[tabIndex];
    mdi_->setActiveSubWindow(tabMenuTarget_);
    QMenu* menu = fw::BuildPopupMenu(this, *router_, fw::res::kTabMenu);
    if (menu == nullptr)
        return nullptr;
    menu->setObjectName(QStringLiteral("menu_%1").arg(fw::res::kTabMenu));
    menu->setAttribute(Qt::WA_DeleteOnClose);
    router_->UpdateMenu(menu);
    menu->popup(globalPos);
    return menu;
}

bool CMainFrame::eventFilter(QObject* watched, QEvent* e)
{
    switch (e->type()) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ApplicationActivate:
    case QEvent::WindowActivate:
        UpdateLockKeys();
        break;
    default:
        break;
    }
    if (e->type() == QEvent::ContextMenu && tabsAttached_ && watched == TabBar()) {
        auto* c = static_cast<QContextMenuEvent*>(e);
        ShowTabMenu(TabBar()->tabAt(c->pos()), c->globalPos());
        return true;
    }
    return QMainWindow::eventFilter(watched, e);
}

// ------------------------------------------------------------------ look and modes

void CMainFrame::ApplyTheme(int theme)
{
    if (theme < 1 || theme > 3)
        return;
    theme_ = theme;
    ApplyLook(theme);
    update();
}

void CMainFrame::SetViewMode(int mode)
{
    if (mode < ImportMode || mode > HistoryMode)
        return;
    viewMode_ = mode;
    // Raw windows: maximised in Import and Processing; processed windows:
    // maximised in Processing and History; the others minimised.
    if (dataFrames_ && mdi_ != nullptr) {
        // The area maximises only the active window of its own accord; here
        // every window takes the state the mode gives it.
        const bool keep = mdi_->testOption(QMdiArea::DontMaximizeSubWindowOnActivation);
        mdi_->setOption(QMdiArea::DontMaximizeSubWindowOnActivation, true);
        for (const DataFrame& f : dataFrames_()) {
            if (f.frame == nullptr)
                continue;
            const bool maximise = f.processed ? mode != ImportMode : mode != HistoryMode;
            if (maximise)
                f.frame->showMaximized();
            else
                f.frame->showMinimized();
        }
        mdi_->setOption(QMdiArea::DontMaximizeSubWindowOnActivation, keep);
    }
    update();
    if (mdi_ != nullptr)
        mdi_->update();
}

// ------------------------------------------------------------------ windows and help

void CMainFrame::ShowWindowList()
{
    QDialog dialog(this);
    dialog.setObjectName(QStringLiteral("WindowList"));
    dialog.setWindowTitle(tr("Windows"));
    auto* layout = new QVBoxLayout(&dialog);
    auto* list = new QListWidget(&dialog);
    const QList<QMdiSubWindow*> windows = mdi_->subWindowList();
    for (QMdiSubWindow* w : windows)
        list->addItem(w->windowTitle());
    if (QMdiSubWindow* current = mdi_->currentSubWindow())
        list->setCurrentRow(static_cast<int>(windows.indexOf(current)));
    layout->addWidget(list);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    layout->addWidget(buttons);
    if (fw::GetPrompter().RunModal(dialog) != QDialog::Accepted)
        return;
    const int row = list->currentRow();
    if (row >= 0 && row < windows.size())
        mdi_->setActiveSubWindow(windows[row]);
}

void CMainFrame::ShowContextHelp()
{
    QWidget* origin = QApplication::focusWidget();
    if (origin == nullptr || origin->window() != this)
        origin = mdi_ != nullptr && mdi_->currentSubWindow() != nullptr ? mdi_->currentSubWindow()->widget() : this;
    help_->ShowContextHelp(origin);
}

QString CMainFrame::HelpFilePath() const { return help_->CollectionFile(); }

void CMainFrame::SetHelpFile(const QString& path) { help_->SetCollectionFile(path); }

CHelpWindow* CMainFrame::HelpWindow() const { return help_->Window(); }
