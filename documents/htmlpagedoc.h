// The start page: a document with a title and a page address, shown in a
// child frame. It belongs to the workspace: its title, address and frame
// placement are stored in the workspace file with the other open documents.
//
// The document holds no window. Its first view, when that view is an
// HtmlPageSite, shows the page; the frame's placement goes through the
// document base.
#pragma once

#include "documents/mydocument.h"

#include <string>

namespace fw {
class Archive;
}

// The view of a start page as the document reaches it (a view of the
// window layer that also implements this).
class HtmlPageSite {
public:
    virtual ~HtmlPageSite() = default;
    // Shows the page of `address` under `title`.
    virtual void Navigate(const std::string& address, const std::string& title) = 0;
};

class CHtmlPageDoc : public CMyDocument {
public:
    static constexpr const char* kClassName = "CHtmlPageDoc";
    static constexpr const char* kDefaultTitle = "Quorel Home";
    // Where the home page's address is kept, and the build's default (a
    // page shipped inside the program, so that the start page shows
    // something without a network).
    static constexpr const char* kSettingsSection = "Settings";
    static constexpr const char* kAddressKey = "HomePageAddress";
    static const char* const kDefaultAddress;

    CHtmlPageDoc();

    const char* GetRuntimeClassName() const override { return kClassName; }

    // The home page's address in force (the setting, else the default).
    static std::string DefaultAddress();

    const std::string& GetPageTitle() const noexcept { return m_title; }
    void SetPageTitle(const std::string& title) { m_title = title; }
    const std::string& GetAddress() const noexcept { return m_address; }
    void SetAddress(const std::string& address) { m_address = address; }
    const fw::WindowPlacement& GetStoredPlacement() const noexcept { return m_framePlacement; }

    // The first view, when it is a start-page view; else null.
    HtmlPageSite* GetSite() const;
    // The first view shows the address, and the document takes the title.
    void ShowPage();

    // Title and address as archived strings, then the frame placement as
    // its 44 raw bytes. Storing takes the child frame's placement first;
    // loading applies the stored one to the child frame and shows the page.
    void Serialize(fw::Archive& ar) override;

private:
    std::string m_address;
};

// Registers "CHtmlPageDoc" with the document class registry.
void RegisterHtmlPageDocumentClass();
