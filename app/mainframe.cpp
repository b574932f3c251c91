#include "app/mainframe.h"

#include "app/appinfo.h"
#include "app/helpwindow.h"
#include "app/infogrid/propertiesgrid.h"
#include "framework/commandbars.h"
#include "framework/commandrouter.h"
#include "framework/commandtable.h"
#include "framework/customizedialog.h"
#include "framework/prompter.h"
#include "framework/toolbarset.h"
#include "platform/settings.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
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

#include <algorithm>

namespace {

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
        const int length = fontMetrics().horizontalAdvance(text()) + 16;
        return {fontMetrics().height() + 10, std::max(length, s.width())};
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QStylePainter painter(this);
        QStyleOptionToolButton option;
        initStyleOption(&option);
        option.text.clear();
        option.icon = QIcon();
        painter.drawComplexControl(QStyle::CC_ToolButton, option);
        painter.translate(0, height());
        painter.rotate(-90.0);
        painter.setPen(palette().color(QPalette::ButtonText));
        painter.drawText(QRect(0, 0, height(), width()), Qt::AlignCenter, text());
    }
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
    SetFrameTitle(QString::fromLatin1(app::kApplicationName));
    RegisterCommands();
}

CMainFrame::~CMainFrame()
{
    fw::GetSettings().WriteInt("Settings", "ViewMode", viewMode_);
    // The base class hides and closes the children after this destructor:
    // their signals must no longer reach this object.
    for (QObject* source : std::initializer_list<QObject*>{mdi_, properties_, paneTab_}) {
        if (source != nullptr)
            source->disconnect(this);
    }
    delete helpWindow_.data();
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
        // The platform tells no lock-key state: both are shown greyed.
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
    if (helpWindow_ != nullptr)
        helpWindow_->close();
    QMainWindow::closeEvent(event);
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
    // The frame has no context menu of its own.
    event->accept();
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
}

void CMainFrame::OnChildActivated(QMdiSubWindow* window)
{
    // The area also reports no active child while the whole program is in
    // the background; the menu and title follow the current child.
    if (window == nullptr && !mdi_->subWindowList().isEmpty() && mdi_->currentSubWindow() != nullptr)
        return;
    SetMenu(window != nullptr ? fw::res::kDocumentMenu : fw::res::kMainMenu);
    const QString name = QString::fromLatin1(app::kApplicationName);
    SetFrameTitle(window != nullptr && !window->windowTitle().isEmpty()
                      ? name + QStringLiteral(" - ") + window->windowTitle()
                      : name);
    SyncTabToolTips();
    router_->UpdateAll();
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
    // The area renames the tab with the window; its tooltip follows.
    connect(window, &QWidget::windowTitleChanged, this, [this] { SyncTabToolTips(); });
    SyncTabToolTips();
}

// ------------------------------------------------------------------ commands

void CMainFrame::RegisterCommands()
{
    using namespace fw::cmd;
    OnCommandRange(kPanePropertiesFirst, kPaneHelp, [this](int id) { ShowPane(id); });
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
    for (int id : {kCascade, kTileHorizontally, kTileVertically}) {
        OnCommand(id, [this, id] { ArrangeChildren(id); });
        OnUpdate(id, [this](fw::CommandState& s) { s.enabled = mdi_ != nullptr && mdi_->currentSubWindow() != nullptr; });
    }
    for (int id : {kHelpContents, kHelpSearch, kHelp, kHelpFinder, kDefaultHelp})
        OnCommand(id, [this] { ShowHelp(); });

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
    OnCommand(kCustomize, [this] { fw::RunCustomizeDialog(*bars_, this); });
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

void CMainFrame::ShowHelp()
{
    const QString path = HelpPagePath();
    const QFileInfo info(path);
    if (!info.isFile() || !info.isReadable()) {
        fw::GetPrompter().Notify(path.toStdString() + "\rFile not found.", fw::PromptKind::Warning);
        return;
    }
    if (helpWindow_ == nullptr) {
        auto* help = new CHelpWindow(nullptr);
        help->setAttribute(Qt::WA_DeleteOnClose);
        helpWindow_ = help;
    }
    static_cast<CHelpWindow*>(helpWindow_.data())->ShowPage(path);
    helpWindow_->show();
    helpWindow_->raise();
}

QString CMainFrame::HelpPagePath() const
{
    if (!helpPage_.isEmpty())
        return helpPage_;
    return QCoreApplication::applicationDirPath() + QLatin1Char('/') + QString::fromLatin1(app::kHelpPage);
}
