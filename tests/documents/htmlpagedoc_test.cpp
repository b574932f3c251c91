// The start page's share of the workspace file: title, address, 44 bytes of
// frame placement, byte for byte; and what a damaged share does.
#include "documents/htmlpagedoc.h"

#include "platform/archive.h"
#include "platform/settings.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace {

// A view in a frame that records what the document asks of both.
class FakeSite final : public FramedView, public HtmlPageSite, public DocumentFrame {
public:
    void OnUpdate(fw::DocumentObserver*, std::intptr_t) override {}
    // The object stands in for its own frame, so one fake shows what reaches the view and what
    // reaches the frame. Null plays a view that sits in no frame.
    DocumentFrame* GetParentFrame() override { return hasFrame ? this : nullptr; }
    void Navigate(const std::string& address, const std::string& title) override
    {
        shown.push_back(title + " @ " + address);
    }
    bool GetPlacement(fw::WindowPlacement& p) override
    {
        p = framePlacement;
        return true;
    }
    // Writes the same field that GetPlacement reads, so a placement applied by a load comes back
    // out in the next save.
    bool SetPlacement(const fw::WindowPlacement& p) override
    {
        framePlacement = p;
        return true;
    }
    fw::DocumentObserver* GetMainView() override { return this; }
    std::vector<ArchivedView*> GetArchivedViews() override { return {}; }
    bool hasFrame = true;
    fw::WindowPlacement framePlacement;
    std::vector<std::string> shown;
};

// Holds the same eleven values that Golden() lists as words; change the two together.
fw::WindowPlacement SamplePlacement()
{
    fw::WindowPlacement p;
    p.length = 44;
    p.flags = 0;
    p.showCmd = 1;
    p.minPosition[0] = p.minPosition[1] = -1;
    p.maxPosition[0] = p.maxPosition[1] = -1;
    p.normalPosition[0] = 10;
    p.normalPosition[1] = 20;
    p.normalPosition[2] = 410;
    p.normalPosition[3] = 320;
    return p;
}

// Builds the expected share by hand, without fw::Archive, so the writer is held to independent
// bytes. Its size is 1 + 11 + 1 + 26 + 44 = 83.
std::vector<std::uint8_t> Golden()
{
    std::vector<std::uint8_t> b;
    const std::string title = "Quorel Home";
    const std::string address = "https://a.example.invalid/";
    b.push_back(static_cast<std::uint8_t>(title.size()));
    b.insert(b.end(), title.begin(), title.end());
    b.push_back(static_cast<std::uint8_t>(address.size()));
    b.insert(b.end(), address.begin(), address.end());
    const std::int32_t words[11] = {44, 0, 1, -1, -1, -1, -1, 10, 20, 410, 320};
    // Each word goes out low byte first: 410 is 0x19A and becomes 9A 01 00 00. The cast to
    // unsigned makes -1 come out as four FF bytes.
    for (std::int32_t w : words)
        for (int i = 0; i < 4; ++i)
            b.push_back(static_cast<std::uint8_t>(static_cast<std::uint32_t>(w) >> (8 * i)));
    return b;
}

} // namespace

TEST(HtmlPageDoc, DefaultsAreTheHomePageFromTheSettings)
{
    fw::MemorySettings settings;
    fw::ScopedSettings use(settings);
    {
        CHtmlPageDoc doc;
        EXPECT_EQ(doc.GetPageTitle(), "Quorel Home");
        EXPECT_EQ(doc.GetAddress(), CHtmlPageDoc::kDefaultAddress);
        EXPECT_TRUE(doc.GetStoredPlacement().IsEmpty());
    }
    settings.WriteString("Settings", "HomePageAddress", "https://home.example.invalid/start");
    // A new document is made after the setting is written, so the test says nothing about
    // documents that already exist.
    CHtmlPageDoc doc;
    EXPECT_EQ(doc.GetAddress(), "https://home.example.invalid/start");
}

TEST(HtmlPageDoc, StoresTitleAddressAndTheFramesPlacementByteForByte)
{
    CHtmlPageDoc doc;
    FakeSite site;
    site.framePlacement = SamplePlacement();
    doc.AddView(&site);
    // The title is left alone, so the default one has to match the title in Golden().
    doc.SetAddress("https://a.example.invalid/");

    fw::Archive ar;
    doc.Serialize(ar);
    EXPECT_EQ(ar.GetBuffer(), Golden());
    // The site is declared after the document and is destroyed first, so it is detached before the
    // document could be left with a pointer to a dead view.
    doc.RemoveView(&site);
}

TEST(HtmlPageDoc, LoadingMovesTheViewToTheStoredPageAndPlacement)
{
    CHtmlPageDoc doc;
    FakeSite site;
    doc.AddView(&site);
    fw::Archive ar(Golden());
    doc.Serialize(ar);

    EXPECT_EQ(doc.GetAddress(), "https://a.example.invalid/");
    EXPECT_EQ(doc.GetTitle(), "Quorel Home");
    EXPECT_EQ(site.framePlacement, SamplePlacement());
    // One load must navigate once, with title and address already both in place.
    ASSERT_EQ(site.shown.size(), 1u);
    EXPECT_EQ(site.shown[0], "Quorel Home @ https://a.example.invalid/");
    // The share must be consumed to its last byte, since whatever follows in the same archive is
    // read from there.
    EXPECT_EQ(ar.GetRemaining(), 0u);

    // Saved again, the same bytes.
    fw::Archive again;
    doc.Serialize(again);
    EXPECT_EQ(again.GetBuffer(), Golden());
    doc.RemoveView(&site);
}

TEST(HtmlPageDoc, WithoutAFrameTheStoredPlacementIsKept)
{
    CHtmlPageDoc doc;
    {
        fw::Archive ar(Golden());
        // Loaded with no view attached, so the placement can only be held by the document itself.
        doc.Serialize(ar);
    }
    FakeSite site;
    site.hasFrame = false;
    doc.AddView(&site);
    fw::Archive ar;
    doc.Serialize(ar);
    EXPECT_EQ(ar.GetBuffer(), Golden());
    doc.RemoveView(&site);
}

TEST(HtmlPageDoc, ADamagedShareFailsAsTheArchiveAndChangesNothing)
{
    const std::vector<std::uint8_t> golden = Golden();
    struct Case {
        const char* name;
        std::vector<std::uint8_t> bytes;
    };
    std::vector<Case> cases;
    // The cuts fall on different fields: nothing at all, the title's length alone, the whole title
    // without an address length, one byte into the placement (which starts at 39), and one byte
    // short of the end.
    for (std::size_t cut : {std::size_t{0}, std::size_t{1}, std::size_t{12}, std::size_t{40}, golden.size() - 1})
        cases.push_back({"cut", std::vector<std::uint8_t>(golden.begin(), golden.begin() + static_cast<long>(cut))});
    // A title announcing 4 GB.
    cases.push_back({"huge length", {0xFF, 0xFF, 0xFF, 0xFE, 0xFF, 0xFF, 0xFF, 'a'}});

    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " at " + std::to_string(c.bytes.size()));
        CHtmlPageDoc doc;
        fw::Archive ar(c.bytes);
        // At cut 40 title and address are complete, yet the address must still be the default
        // afterwards: a load reads everything before it changes the document.
        EXPECT_THROW(doc.Serialize(ar), fw::ArchiveException);
        EXPECT_EQ(doc.GetPageTitle(), "Quorel Home");
        EXPECT_EQ(doc.GetAddress(), CHtmlPageDoc::DefaultAddress());
        EXPECT_TRUE(doc.GetStoredPlacement().IsEmpty());
    }
}
