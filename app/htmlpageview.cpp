/*
 * Shows a title and an address in an MDI sub-window through an exchangeable PageBrowser. The
 * view's constructor asks the registered factory for the browser and falls back to a plain text
 * page, so a factory has to be set before the view is made. OnInitialUpdate loads the default page
 * through Navigate, which keeps the stored address, the browser and the captions in step. The
 * nested Frame lets document code read and set the sub-window's placement.
 */
#include "app/htmlpageview.h"

#include "framework/commandtable.h"
#include "framework/doctemplate.h"
#include "framework/placement.h"
#include "framework/printsetup.h"
#include "framework/prompter.h"
#include "platform/shellservices.h"

#include <QMdiSubWindow>
#include <QPrintDialog>
#include <QPrinter>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>

// The plain sub-window of the start page as a document frame: its
// placement is the sub-window's.
class CHtmlPageView::Frame final : public DocumentFrame {
public:
    explicit Frame(CHtmlPageView& view) : view_(view) {}
    bool GetPlacement(fw::WindowPlacement& placement) override
    {
        // Looked up at each call, as the view may not lie in a sub-window. Without one the call
        // returns false and leaves `placement` untouched.
        QMdiSubWindow* w = view_.GetFrameWindow();
        if (!w)
            return false;
        placement = fw::PlacementOf(*w);
        return true;
    }
    bool SetPlacement(const fw::WindowPlacement& placement) override
    {
        QMdiSubWindow* w = view_.GetFrameWindow();
        return w && fw::ApplyPlacement(*w, placement);
    }
    fw::DocumentObserver* GetMainView() override { return static_cast<fw::View*>(&view_); }
    std::vector<ArchivedView*> GetArchivedViews() override { return {}; }

private:
    CHtmlPageView& view_;
};

namespace {

// A local static is made at its first use, so a factory can be set at any time during start-up. It
// begins empty, which means the text page.
PageBrowserFactory& BrowserFactory()
{
    static PageBrowserFactory factory;
    return factory;
}

// The stand-in page: title and address as local text, never fetched.
class TextPageBrowser final : public PageBrowser {
public:
    explicit TextPageBrowser(QWidget* parent) : PageBrowser(parent)
    {
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        browser_ = new QTextBrowser(this);
        browser_->setObjectName(QStringLiteral("HtmlPageBrowser"));
        // Links never load into the view: the desktop's browser opens them.
        browser_->setOpenLinks(false);
        browser_->setOpenExternalLinks(false);
        browser_->setHtml(tr("Loading..."));
        layout->addWidget(browser_);
        connect(browser_, &QTextBrowser::anchorClicked, this, [](const QUrl& url) {
            const std::string address = url.toString().toStdString();
            // Other schemes are dropped without a message.
            if (CHtmlPageView::IsWebAddress(address))
                fw::GetShellServices().OpenUrl(address);
        });
    }
    void Navigate(const std::string& address, const std::string& title) override
    {
        browser_->setHtml(CHtmlPageView::PageHtml(address, title));
    }
    void Print() override
    {
        QPrinter printer;
        // Applied before the dialog is made, so that it opens with the program's print settings.
        // Cancelling prints nothing.
        fw::UsePrintSetup(printer);
        QPrintDialog dialog(&printer, this);
        if (fw::GetPrompter().RunModal(dialog) == QDialog::Accepted)
            browser_->print(&printer);
    }
    QTextBrowser* Browser() const noexcept { return browser_; }

private:
    QTextBrowser* browser_ = nullptr;
};

} // namespace

// Affects only views made afterwards. An empty factory brings back the text page.
void SetPageBrowserFactory(PageBrowserFactory factory) { BrowserFactory() = std::move(factory); }

// The frame keeps a reference to this view, which stays valid because the view owns the frame.
CHtmlPageView::CHtmlPageView(CHtmlPageDoc* document, QWidget* parent)
    : fw::View(document, parent), frame_(std::make_unique<Frame>(*this))
{
    setObjectName(QStringLiteral("HtmlPageView"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    if (const PageBrowserFactory& make = BrowserFactory())
        page_ = make(this);
    // Also covers a factory that returns null. From here on page_ is set, and Print and Navigate
    // use it unchecked.
    if (page_ == nullptr)
        page_ = new TextPageBrowser(this);
    layout->addWidget(page_);
    OnCommand(fw::cmd::kPrint, [this] { page_->Print(); });
}

// Defined here because deleting frame_ needs the complete Frame class.
CHtmlPageView::~CHtmlPageView() = default;

// Null when a factory supplied another kind of browser. TextPageBrowser has no Q_OBJECT, so
// qobject_cast could not be used.
QTextBrowser* CHtmlPageView::Browser() const
{
    auto* text = dynamic_cast<TextPageBrowser*>(page_);
    return text ? text->Browser() : nullptr;
}

void CHtmlPageView::OnInitialUpdate()
{
    Navigate(CHtmlPageDoc::DefaultAddress(), CHtmlPageDoc::kDefaultTitle);
    if (fw::Document* doc = GetDocument())
        doc->SetTitle(CHtmlPageDoc::kDefaultTitle);
}

// Needs a valid address with a host and the scheme http or https. A bare "www" name fails for lack
// of a scheme, a local file for its scheme.
bool CHtmlPageView::IsWebAddress(const std::string& address)
{
    const QUrl url(QString::fromStdString(address), QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    return url.isValid() && !url.host().isEmpty() && (scheme == QLatin1String("http") || scheme == QLatin1String("https"));
}

QString CHtmlPageView::PageHtml(const std::string& address, const std::string& title)
{
    // Escaping also replaces double quotes, so an address cannot end the href attribute early.
    const QString t = QString::fromStdString(title).toHtmlEscaped();
    const QString a = QString::fromStdString(address).toHtmlEscaped();
    QString html = QStringLiteral("<html><head><title>%1</title></head><body style=\"margin:16px\">"
                                  "<h2>%1</h2>").arg(t);
    // The same test as in the click handler, so only an address that a click can open is shown as
    // a link.
    if (IsWebAddress(address))
        html += QStringLiteral("<p><a href=\"%1\">%1</a></p>").arg(a);
    else
        html += QStringLiteral("<p>%1</p>").arg(a);
    html += QStringLiteral("</body></html>");
    return html;
}

void CHtmlPageView::Navigate(const std::string& address, const std::string& title)
{
    address_ = address;
    page_->Navigate(address, title);
    setWindowTitle(QString::fromStdString(title));
    // Before the view is placed in a sub-window only its own title is set.
    if (QMdiSubWindow* frame = GetFrameWindow())
        fw::SetFrameTitle(*frame, title);
}

// frame_ exists from construction on, but is handed out only while a sub-window is there for it to
// act on.
DocumentFrame* CHtmlPageView::GetParentFrame() { return GetFrameWindow() ? frame_.get() : nullptr; }

QMdiSubWindow* CHtmlPageView::GetFrameWindow() const
{
    // Climbs through the parents, as the sub-window need not be the direct one; the nearest wins.
    for (QWidget* w = parentWidget(); w; w = w->parentWidget())
        if (auto* frame = qobject_cast<QMdiSubWindow*>(w))
            return frame;
    return nullptr;
}

// Null when the frame holds no widget or one of another class.
fw::View* CHtmlPageFrame::GetActiveView() const { return qobject_cast<CHtmlPageView*>(widget()); }
