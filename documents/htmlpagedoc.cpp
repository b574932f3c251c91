/*
 * Keeps a start page's title and address and hands them to the first view, when that view can
 * navigate. A new document takes its address from the settings, with the built-in one as fallback.
 * Serialize writes title, address and frame placement in the order it reads them back, and a load
 * ends by showing the page.
 */
#include "documents/htmlpagedoc.h"

#include "platform/archive.h"
#include "platform/settings.h"

#include <array>
#include <memory>

const char* const CHtmlPageDoc::kDefaultAddress = KALVO_HOME_PAGE_ADDRESS;

CHtmlPageDoc::CHtmlPageDoc() : m_address(DefaultAddress()) { m_title = kDefaultTitle; }

std::string CHtmlPageDoc::DefaultAddress()
{
    return fw::GetSettings().GetString(kSettingsSection, kAddressKey, kDefaultAddress);
}

HtmlPageSite* CHtmlPageDoc::GetSite() const
{
    const auto& views = GetViews();
    return views.empty() ? nullptr : dynamic_cast<HtmlPageSite*>(views.front());
}

void CHtmlPageDoc::ShowPage()
{
    if (HtmlPageSite* site = GetSite()) {
        site->Navigate(m_address, m_title);
        SetTitle(m_title);
    }
}

void CHtmlPageDoc::Serialize(fw::Archive& ar)
{
    if (ar.IsStoring()) {
        GetFramePlacement(&m_framePlacement);
        ar << m_title << m_address;
        const std::array<std::uint8_t, fw::WindowPlacement::kSize> bytes = m_framePlacement.ToBytes();
        ar.WriteBytes(bytes);
        return;
    }
    // Everything is read into locals first, so a read that throws leaves the members as they were.
    std::string title = ar.ReadString();
    std::string address = ar.ReadString();
    std::array<std::uint8_t, fw::WindowPlacement::kSize> bytes{};
    ar.ReadBytes(bytes);
    m_title = std::move(title);
    m_address = std::move(address);
    m_framePlacement = fw::WindowPlacement::FromBytes(bytes);
    SetFramePlacement(&m_framePlacement);
    ShowPage();
}

void RegisterHtmlPageDocumentClass()
{
    fw::RegisterDocumentClass(CHtmlPageDoc::kClassName, [] { return std::make_unique<CHtmlPageDoc>(); });
}
