#include "app/webpage/webpagebrowser.h"

#include "framework/printsetup.h"
#include "framework/prompter.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QLabel>
#include <QLibraryInfo>
#include <QPrintDialog>
#include <QPrinter>
#include <QStackedLayout>
#include <QWebEngineLoadingInfo>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineUrlRequestJob>
#include <QWebEngineUrlScheme>
#include <QWebEngineUrlSchemeHandler>
#include <QWebEngineView>

#include <cstdio>

#include <unistd.h>

namespace {

// Every request of the program's scheme fails as an invalid URL: the
// browser then shows its own error page for the address.
class InvalidAddressScheme final : public QWebEngineUrlSchemeHandler {
public:
    using QWebEngineUrlSchemeHandler::QWebEngineUrlSchemeHandler;
    void requestStarted(QWebEngineUrlRequestJob* job) override { job->fail(QWebEngineUrlRequestJob::UrlInvalid); }
};

// The browser's page process, looked for where the browser looks for it.
bool PageProcessFound()
{
    const QString name = QStringLiteral("QtWebEngineProcess");
    if (qEnvironmentVariableIsSet("QTWEBENGINEPROCESS_PATH"))
        return QFileInfo(qEnvironmentVariable("QTWEBENGINEPROCESS_PATH")).isFile();
    for (const QString& folder : {QLibraryInfo::path(QLibraryInfo::LibraryExecutablesPath), QCoreApplication::applicationDirPath()})
        if (QFileInfo(folder + QLatin1Char('/') + name).isFile())
            return true;
    return false;
}

// The browser's sandbox is off only when the person running the program
// says so, by the browser's own switches.
bool SandboxOff()
{
    const QString noSandbox = QStringLiteral("--no-sandbox");
    return qEnvironmentVariableIsSet("QTWEBENGINE_DISABLE_SANDBOX") ||
           qEnvironmentVariable("QTWEBENGINE_CHROMIUM_FLAGS").split(QLatin1Char(' ')).contains(noSandbox) ||
           QCoreApplication::arguments().contains(noSandbox);
}

// Whether the browser can run here, decided at the first start page. The
// browser ends the program when its page process is missing, and when it
// runs as root with its sandbox on: then the start pages show as text.
bool BrowserUsable()
{
    static const bool usable = [] {
        if (!PageProcessFound()) {
            std::fprintf(stderr, "kalvo: the web browser's page process is missing; start pages show as text\n");
            return false;
        }
        if (::geteuid() == 0 && !SandboxOff()) {
            std::fprintf(stderr, "kalvo: the web browser does not run as root with its sandbox on; start pages show as text\n");
            return false;
        }
        // The handler lives with the application; the profile lets go of
        // it when it goes.
        auto* handler = new InvalidAddressScheme(QCoreApplication::instance());
        QWebEngineProfile::defaultProfile()->installUrlSchemeHandler(WebPageBrowser::kInvalidScheme, handler);
        return true;
    }();
    return usable;
}

} // namespace

WebPageBrowser::WebPageBrowser(QWidget* parent) : PageBrowser(parent)
{
    setObjectName(QStringLiteral("WebPageBrowser"));
    auto* layout = new QStackedLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // Both stay shown: the text lies over the browser until the page is there.
    layout->setStackingMode(QStackedLayout::StackAll);
    view_ = new QWebEngineView(this);
    view_->setObjectName(QStringLiteral("HtmlPageWebView"));
    loading_ = new QLabel(tr("Loading..."), this);
    loading_->setObjectName(QStringLiteral("HtmlPageLoading"));
    loading_->setAlignment(Qt::AlignCenter);
    loading_->setAutoFillBackground(true);
    loading_->setBackgroundRole(QPalette::Base);
    layout->addWidget(view_);
    layout->addWidget(loading_);
    layout->setCurrentWidget(loading_);

    // A navigation that a newer one replaced reports "stopped": only the
    // page that arrives or fails ends the loading text.
    connect(view_->page(), &QWebEnginePage::loadingChanged, this, [this](const QWebEngineLoadingInfo& info) {
        if (info.status() == QWebEngineLoadingInfo::LoadSucceededStatus)
            Arrived(true);
        else if (info.status() == QWebEngineLoadingInfo::LoadFailedStatus)
            Arrived(false);
    });
    // No page process (it could not start, or it ended): what the browser
    // shows then is shown, never the loading text for ever.
    connect(view_, &QWebEngineView::renderProcessTerminated, this, [this] {
        processEnded_ = true;
        Arrived(false);
    });
    connect(view_, &QWebEngineView::printFinished, this, [this](bool ok) {
        printer_.reset();
        emit Printed(ok);
    });
}

WebPageBrowser::~WebPageBrowser()
{
    // The browser goes before the printer it may still be printing into.
    delete view_;
}

QUrl WebPageBrowser::PageUrl(const std::string& address)
{
    const QString text = QString::fromStdString(address);
    const QUrl url(text, QUrl::StrictMode);
    // A scheme of one letter is a Windows drive, not a URL; a script runs
    // in a page instead of loading one.
    const QString scheme = url.scheme().toLower();
    if (url.isValid() && !url.isRelative() && scheme.size() > 1 && scheme != QLatin1String("javascript"))
        return url;
    QUrl invalid;
    invalid.setScheme(QString::fromLatin1(kInvalidScheme));
    invalid.setPath(text);
    return invalid;
}

void WebPageBrowser::Navigate(const std::string& address, const std::string& /*title*/)
{
    loaded_ = false;
    succeeded_ = false;
    processEnded_ = false;
    loading_->show();
    loading_->raise();
    view_->load(PageUrl(address));
}

void WebPageBrowser::Arrived(bool ok)
{
    loaded_ = true;
    succeeded_ = ok;
    loading_->hide();
}

void WebPageBrowser::Print()
{
    // One job at a time: the browser prints asynchronously into the printer.
    if (printer_)
        return;
    auto printer = std::make_unique<QPrinter>();
    fw::UsePrintSetup(*printer);
    QPrintDialog dialog(printer.get(), this);
    if (fw::GetPrompter().RunModal(dialog) != QDialog::Accepted)
        return;
    printer_ = std::move(printer);
    view_->print(printer_.get());
}

void PrepareWebPageBrowser()
{
    QWebEngineUrlScheme scheme(WebPageBrowser::kInvalidScheme);
    scheme.setSyntax(QWebEngineUrlScheme::Syntax::Path);
    scheme.setFlags(QWebEngineUrlScheme::LocalScheme);
    QWebEngineUrlScheme::registerScheme(scheme);
}

void InstallWebPageBrowser()
{
    SetPageBrowserFactory([](QWidget* parent) -> PageBrowser* {
        return BrowserUsable() ? new WebPageBrowser(parent) : nullptr;
    });
}
