// The start page in the embedded web browser. The browser loads the page's
// address by itself, off the user-interface thread; "Loading..." covers the
// view until the page (or the browser's error page) has arrived. What a
// page that cannot be loaded shows is the browser's business. An address
// that is no URL (or a script) is not handed over as it stands: it goes to
// a scheme of the program's own whose every request fails, so that the
// browser shows its error page for an invalid address and the workspace
// opens as usual.
//
// The program calls PrepareWebPageBrowser() before its QApplication exists
// and InstallWebPageBrowser() after.
#pragma once

#include "app/htmlpageview.h"

#include <QString>
#include <QUrl>

#include <memory>
#include <string>

class QLabel;
class QPrinter;
class QWebEngineView;

class WebPageBrowser final : public PageBrowser {
    Q_OBJECT

public:
    // The scheme that stands for addresses that are no URL.
    static constexpr const char* kInvalidScheme = "invalid-address";

    explicit WebPageBrowser(QWidget* parent = nullptr);
    ~WebPageBrowser() override;

    void Navigate(const std::string& address, const std::string& title) override;
    // The printer dialog through the prompter; the browser prints when the
    // person accepts it.
    void Print() override;

    // What the browser is given for `address`.
    static QUrl PageUrl(const std::string& address);

    QWebEngineView* View() const noexcept { return view_; }
    QLabel* LoadingLabel() const noexcept { return loading_; }
    // True once the page of the last navigation has arrived or failed.
    bool IsLoaded() const noexcept { return loaded_; }
    // True when that load succeeded.
    bool LoadSucceeded() const noexcept { return succeeded_; }
    // True when the page process ended since the last navigation.
    bool PageProcessEnded() const noexcept { return processEnded_; }
    // True while a print job runs.
    bool IsPrinting() const noexcept { return printer_ != nullptr; }

signals:
    void Printed(bool ok);

private:
    void Arrived(bool ok);

    QWebEngineView* view_ = nullptr;
    QLabel* loading_ = nullptr;
    std::unique_ptr<QPrinter> printer_;
    bool loaded_ = false;
    bool succeeded_ = false;
    bool processEnded_ = false;
};

// Registers the program's scheme with the browser; before QApplication.
void PrepareWebPageBrowser();
// Makes start pages show in the web browser; after QApplication. The
// browser starts with the first start page; where it cannot run (its page
// process missing, or run as root with its sandbox on) start pages show as
// text.
void InstallWebPageBrowser();
