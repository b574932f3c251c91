// The start page's view: a local page with the page's title and its web
// address as a link. The program never fetches the page itself: the link
// goes to the desktop's browser through the shell services, and only http
// and https addresses become a link. Print (57607) prints the page.
#pragma once

#include "documents/htmlpagedoc.h"
#include "framework/view.h"

#include <QPointer>
#include <QString>

#include <memory>

class QTextBrowser;
class QMdiSubWindow;
class QUrl;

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
    QTextBrowser* Browser() const noexcept { return browser_; }

    // True for the addresses that become the page's link.
    static bool IsWebAddress(const std::string& address);
    // The local page for `title` and `address`.
    static QString PageHtml(const std::string& address, const std::string& title);

    // The sub-window the view sits in, or null.
    QMdiSubWindow* GetFrameWindow() const;

private:
    class Frame;
    void OnLinkActivated(const QUrl& url);
    void Print();

    QTextBrowser* browser_ = nullptr;
    std::string address_;
    std::unique_ptr<Frame> frame_;
};
