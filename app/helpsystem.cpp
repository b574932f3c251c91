/*
 * Turns requests for help into a topic string and shows that topic's page in one help window,
 * which is opened at the first request and reused while it lives. Requests come through the
 * handler given to fw::SetHelpHandler, through an event filter on the whole application, or
 * through the Show methods directly. These call EnsureWindow before anything else, because Present
 * and the page calls use window_ unchecked. dialog_ is the modal dialog that the help window
 * currently belongs to: Present sets it and ReleaseFromDialog clears it.
 */
#include "app/helpsystem.h"

#include "app/helpwindow.h"
#include "framework/commandrouter.h"
#include "framework/helprequest.h"
#include "framework/prompter.h"

#include <QAction>
#include <QApplication>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QTabWidget>
#include <QToolButton>
#include <QWhatsThis>

#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <typeinfo>

namespace {

// Innermost first: a view's topic wins over its frame's.
constexpr CHelpSystem::Topic kTopics[] = {
    // Windows and panes
    {"CMainFrame", "window.main"},
    {"CChildFrame", "window.data"},
    {"CPEContourView", "view.contour"},
    {"CContTSView", "view.timeseries"},
    {"CProfileView", "view.profile"},
    {"CBurstTSView", "window.wave"},
    {"CBurstTSProcView", "window.wave"},
    {"CBurstView", "window.wave"},
    {"CBurstContourView", "window.wave"},
    {"CBurstProcView", "window.wave"},
    {"CHtmlPageView", "window.startpage"},
    {"CHelpWindow", "window.help"},
    {"CDynamicHelpView", "window.help"},
    {"pane_32960", "pane.properties"},
    // Dialogs
    {"CAboutDlg", "dialog.about"},
    {"CAnalogScalingDlg", "dialog.analogscaling"},
    {"CRawDataExportDlg", "dialog.rawexport"},
    {"CProcDataExportDlg", "dialog.processedexport"},
    {"CImportSettingsDlg", "dialog.datavalidation"},
    {"COpenSegmentDlg", "dialog.timesegment"},
    {"CFarrowlineStartupDlg", "dialog.welcome"},
    {"CTipDialog", "dialog.tip"},
    {"ViewSettingsSheet", "dialog.viewsettings"},
    {"ProcessingSettingsSheet", "dialog.processingsettings"},
    {"CProcSettingsPsh", "dialog.processingsettings"},
    {"fw::CustomizeDialog", "dialog.customize"},
    {"WindowList", "dialog.windowlist"},
    {"CCustomizeAxisDlg", "dialog.scaling"},
    {"CCustomize2DAxisDlg", "dialog.scaling"},
    {"CDepthCellDlg", "dialog.depthcell"},
    {"CPEExportDlg", "dialog.chartexport"},
    {"pe::ChartExportDialog", "dialog.chartimage"},
    {"pe::ChartCustomizeDialog", "dialog.chartcustomize"},
};

// typeid on a reference gives the widget's real class, even for one without Q_OBJECT. The
// demangled name keeps its namespace, which is why kTopics spells "fw::CustomizeDialog" in full.
QString ClassName(const QWidget& widget)
{
    const char* mangled = typeid(widget).name();
    int status = 0;
    // __cxa_demangle allocates the text with malloc, so it must be released with free, not delete.
    std::unique_ptr<char, void (*)(void*)> name(abi::__cxa_demangle(mangled, nullptr, nullptr, &status), std::free);
    return QString::fromLatin1(status == 0 && name ? name.get() : mangled);
}

// The comparison is exact and the first match wins. An unnamed widget's empty object name matches
// no entry, so TopicOf goes on to its class name.
const char* TopicOfKind(const QString& kind)
{
    for (const auto& t : kTopics) {
        if (kind == QLatin1String(t.kind))
            return t.id;
    }
    return nullptr;
}

void LeaveContextHelpMode()
{
    // Not from inside the mode's own event handling, which is on the stack.
    QMetaObject::invokeMethod(
        qApp,
        [] {
            // Tested when the queued call runs, as the mode may have ended by then.
            if (QWhatsThis::inWhatsThisMode())
                QWhatsThis::leaveWhatsThisMode();
        },
        Qt::QueuedConnection);
}

} // namespace

std::span<const CHelpSystem::Topic> CHelpSystem::Topics() { return kTopics; }

QString CHelpSystem::CommandTopic(int id) { return QStringLiteral("command.%1").arg(id); }

QString CHelpSystem::TopicOf(const QWidget* widget)
{
    // The object name is tried before the class at each level, so a plain widget named
    // "pane_32960" is found too. The walk crosses window borders: an unlisted dialog whose parent
    // is the main window ends at "window.main".
    for (const QWidget* w = widget; w != nullptr; w = w->parentWidget()) {
        if (const char* id = TopicOfKind(w->objectName()))
            return QString::fromLatin1(id);
        if (const char* id = TopicOfKind(ClassName(*w)))
            return QString::fromLatin1(id);
    }
    return {};
}

CHelpSystem::CHelpSystem(QWidget* mainWindow) : QObject(nullptr), mainWindow_(mainWindow)
{
    qApp->installEventFilter(this);
    // The handler captures this object, so the destructor must clear it.
    fw::SetHelpHandler([this](QWidget* origin) { ShowContextHelp(origin); });
}

CHelpSystem::~CHelpSystem()
{
    fw::SetHelpHandler({});
    qApp->removeEventFilter(this);
    // The filter is gone by now, so the dying window's events no longer come here. Deleting null
    // is harmless when help was never opened.
    delete window_.data();
}

CHelpWindow* CHelpSystem::Window() const { return window_.data(); }

bool CHelpSystem::EnsureWindow()
{
    // The guarded pointer turns null if the window was deleted elsewhere, for example with a
    // dialog that was its parent; the next request then opens a new one.
    if (window_ != nullptr)
        return true;
    QString error;
    std::unique_ptr<CHelpWindow> window = CHelpWindow::Open(collectionFile_, &error);
    if (!window) {
        // window_ stays null after a failure, so the next request tries again.
        fw::GetPrompter().Notify(error.toStdString(), fw::PromptKind::Warning);
        return false;
    }
    window_ = window.release();
    return true;
}

void CHelpSystem::Present()
{
    // A modal dialog blocks every window but its own: while one runs, the
    // help is shown as a window of that dialog, so that it can be read and
    // scrolled, and becomes a window of its own again when the dialog goes.
    QWidget* modal = QApplication::activeModalWidget();
    // Nothing moves when the help window is itself the modal one or already belongs to this
    // dialog. With a second dialog over the first, the window is released from the first and
    // attached to the second.
    if (modal != nullptr && modal != window_ && !modal->isAncestorOf(window_) && modal != dialog_) {
        ReleaseFromDialog();
        // Qt::Window keeps it a separate window in spite of its parent. setParent hides it, so the
        // show below is needed even if it was visible.
        window_->setParent(modal, Qt::Window);
        dialog_ = modal;
        modal->installEventFilter(this);
    }
    window_->show();
    window_->raise();
    window_->activateWindow();
}

// Must run before the dialog is destroyed, since Qt deletes children with their parent.
void CHelpSystem::ReleaseFromDialog()
{
    if (dialog_ == nullptr)
        return;
    dialog_->removeEventFilter(this);
    // Cleared before the window moves, so that a further Hide event of the dialog finds nothing to
    // do.
    dialog_ = nullptr;
    if (window_ == nullptr)
        return;
    // Read before setParent, which hides the window; a help window the user had closed stays
    // closed.
    const bool shown = window_->isVisible();
    window_->setParent(nullptr, Qt::Window);
    if (shown)
        window_->show();
}

bool CHelpSystem::ShowContents()
{
    if (!EnsureWindow())
        return false;
    window_->ShowTab(CHelpWindow::kContentsTab);
    Present();
    return true;
}

bool CHelpSystem::ShowSearch()
{
    if (!EnsureWindow())
        return false;
    // The window is activated first, so the search field then takes the focus in an active window.
    Present();
    window_->ShowTab(CHelpWindow::kSearchTab);
    return true;
}

// True means that the help window is up, not that the topic was found.
bool CHelpSystem::ShowTopic(const QString& id)
{
    if (!EnsureWindow())
        return false;
    const QUrl page = window_->PageOfTopic(id);
    // A topic the collection does not know opens the help at its first page.
    window_->ShowPage(page.isEmpty() ? window_->HomePage() : page);
    window_->ShowTab(CHelpWindow::kContentsTab);
    Present();
    return true;
}

bool CHelpSystem::ShowContextHelp(QWidget* origin)
{
    QString topic = TopicOf(origin);
    // A null origin, or one in no listed kind, gives an empty topic and falls back to the main
    // window.
    if (topic.isEmpty())
        topic = TopicOf(mainWindow_);
    return ShowTopic(topic);
}

// A command beats the place it sits in: a toolbar button with command 32927 gives "command.32927",
// while a button without a positive id gives the topic of the window around it. `pos` is in the
// widget's own coordinates.
QString CHelpSystem::TopicOfClick(QWidget* widget, const QPoint& pos) const
{
    if (auto* button = qobject_cast<QToolButton*>(widget)) {
        if (const int id = fw::CommandIdOf(button->defaultAction()); id > 0)
            return CommandTopic(id);
    }
    if (auto* menu = qobject_cast<QMenu*>(widget)) {
        if (const int id = fw::CommandIdOf(menu->actionAt(pos)); id > 0)
            return CommandTopic(id);
    }
    return TopicOf(widget);
}

bool CHelpSystem::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == dialog_ && event->type() == QEvent::Hide) {
        ReleaseFromDialog();
        // The dialog still has to receive its own Hide event.
        return false;
    }
    // The filter sees the events of every object, the embedded browser's
    // own too (built without type information): an object is looked at only
    // when its event concerns the help.
    switch (event->type()) {
    case QEvent::KeyPress: {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() != Qt::Key_F1 || key->modifiers() != Qt::NoModifier)
            return false;
        break;
    }
    case QEvent::WhatsThis: break;
    case QEvent::MouseButtonRelease:
        if (!QWhatsThis::inWhatsThisMode())
            return false;
        break;
    default: return false;
    }
    // Keys and mouse events also reach window objects that are not widgets. This test is what
    // makes the static_cast below valid.
    if (!watched->isWidgetType())
        return false;
    auto* widget = static_cast<QWidget*>(watched);
    switch (event->type()) {
    case QEvent::KeyPress:
        // F1 where the main window's key does not reach: the dialogs and
        // the other windows.
        ShowContextHelp(widget);
        // Consuming the key keeps it from passing on to the parent widgets, where each would ask
        // for help again.
        return true;
    case QEvent::WhatsThis: {
        const QString topic = TopicOfClick(widget, static_cast<QHelpEvent*>(event)->pos());
        if (topic.isEmpty())
            return false;
        LeaveContextHelpMode();
        ShowTopic(topic);
        return true;
    }
    case QEvent::MouseButtonRelease: {
        // Menus handle the context-help mode themselves: a command chosen
        // in it opens that command's page.
        auto* menu = qobject_cast<QMenu*>(widget);
        if (menu == nullptr)
            return false;
        const int id = fw::CommandIdOf(menu->actionAt(static_cast<QMouseEvent*>(event)->position().toPoint()));
        if (id <= 0)
            return false;
        // Closes the submenu and then each parent menu, stopping at the first parent that is not a
        // menu.
        for (QWidget* w = menu; qobject_cast<QMenu*>(w) != nullptr; w = w->parentWidget())
            w->close();
        LeaveContextHelpMode();
        ShowTopic(CommandTopic(id));
        return true;
    }
    default: break;
    }
    return false;
}
