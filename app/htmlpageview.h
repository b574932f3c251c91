// The start page's view. The page itself shows in a PageBrowser: the
// program's is the embedded web browser (app/webpage), which loads the
// page's address, shows "Loading..." until the page arrives and prints
// through the browser (57607). Where no browser is installed (the shell's
// own tests), a local text page with the page's title and its web address
// as a link stands in: it never fetches anything, the link goes to the
// desktop's browser through the shell services and only http and https
// addresses become a link.
#pragma once

#include "documents/htmlpagedoc.h"
#include "framework/commandrouter.h"
#include "framework/view.h"

#include <QMdiSubWindow>
#include <QString>
#include <QWidget>

#include <functional>
#include <memory>

class QTextBrowser;
class QUrl;

// What shows a start page inside its view.
class PageBrowser : public QWidget {
    Q_OBJECT

public:
    using QWidget::QWidget;
    // Shows the page of `address`; `title` names the page.
    virtual void Navigate(const std::string& address, const std::string& title) = 0;
    // Asks for a printer and prints the page.
    virtual void Print() = 0;
};

// Makes the page browser of a new start-page view, a child of `parent`.
using PageBrowserFactory = std::function<PageBrowser*(QWidget* parent)>;
// The browser of the start pages made from now on; an empty factory gives
// the text page.
void SetPageBrowserFactory(PageBrowserFactory factory);

class CHtmlPageView final : public fw::View, public FramedView, public HtmlPageSite {
    Q_OBJECT

public:
    explicit CHtmlPageView(CHtmlPageDoc* document, QWidget* parent = nullptr);
    ~CHtmlPageView() override;

    // Shows the default home page under the default title.
    void OnInitialUpdate() override;

    void OnUpdate(fw::DocumentObserver* sender, std::intptr_t hint) override { fw::View::OnUpdate(sender, hint); }
    void Navigate(const std::string& address, const std::string& title) override;
    // The sub-window the view sits in, as the document base sees a frame.
    DocumentFrame* GetParentFrame() override;

    // What the view shows now.
    const std::string& GetAddress() const noexcept { return address_; }
    // The browser that shows the page.
    PageBrowser* Page() const noexcept { return page_; }
    // The text page's browser, or null when the page shows in another.
    QTextBrowser* Browser() const;

    // True for the addresses that become the text page's link.
    static bool IsWebAddress(const std::string& address);
    // The text page for `title` and `address`.
    static QString PageHtml(const std::string& address, const std::string& title);

    // The sub-window the view sits in, or null.
    QMdiSubWindow* GetFrameWindow() const;

private:
    class Frame;
    PageBrowser* page_ = nullptr;
    std::string address_;
    std::unique_ptr<Frame> frame_;
};

// The start page's child frame: a plain sub-window whose view takes the
// commands routed to the active child (Print, Ctrl+P).
class CHtmlPageFrame final : public QMdiSubWindow, public fw::RoutedFrame {
    Q_OBJECT

public:
    using QMdiSubWindow::QMdiSubWindow;
    fw::View* GetActiveView() const override;
};
