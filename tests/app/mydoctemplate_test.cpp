// A template's share of the workspace file: the count, then each document
// behind its class name, last opened first; loading makes the documents
// again through the template their class name chooses.
#include "app/mydoctemplate.h"

#include "documents/htmlpagedoc.h"
#include "framework/prompter.h"
#include "platform/archive.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The cast is unchecked, so pass only lists from a template that makes CHtmlPageDoc. The list's
// own order is kept, because the tests compare order as well as content.
std::vector<std::string> PageTitles(const std::vector<fw::Document*>& docs)
{
    std::vector<std::string> out;
    for (fw::Document* d : docs)
        out.push_back(static_cast<CHtmlPageDoc*>(d)->GetPageTitle());
    return out;
}

// Builds the short string form, a length byte and then the characters: "CHtmlPageDoc" gives 12 and
// its 12 letters, 13 bytes. The length is cast to one byte, so this suits short strings only.
std::vector<std::uint8_t> ArchivedString(const std::string& s)
{
    std::vector<std::uint8_t> b;
    b.reserve(s.size() + 1);
    b.push_back(static_cast<std::uint8_t>(s.size()));
    for (char c : s)
        b.push_back(static_cast<std::uint8_t>(c));
    return b;
}

// Low byte first, so 3 becomes 3, 0, 0, 0. The shift works on the unsigned value, which keeps
// negative counts well defined: -1 gives four bytes of 0xFF.
std::vector<std::uint8_t> Int32(std::int32_t v)
{
    std::vector<std::uint8_t> b;
    for (int i = 0; i < 4; ++i)
        b.push_back(static_cast<std::uint8_t>(static_cast<std::uint32_t>(v) >> (8 * i)));
    return b;
}

void Append(std::vector<std::uint8_t>& to, const std::vector<std::uint8_t>& more)
{
    for (std::uint8_t b : more)
        to.push_back(b);
}

// The finder captures `this`, so an object of this type must stay where it was made. Names are
// compared exactly, and one that neither template owns yields nullptr.
struct Templates {
    Templates()
    {
        RegisterHtmlPageDocumentClass();
        for (CMyMultiDocTemplate* t : {&pages, &other})
            t->SetTemplateFinder([this](const std::string& name) -> CMyMultiDocTemplate* {
                return name == pages.GetDocClassName() ? &pages : name == other.GetDocClassName() ? &other : nullptr;
            });
    }
    CMyMultiDocTemplate pages{CHtmlPageDoc::kClassName};
    CMyMultiDocTemplate other{"CContTSDoc"};
};

} // namespace

TEST(MyMultiDocTemplate, NoDocumentsWriteACountOfZeroAndNothingElse)
{
    Templates t;
    fw::Archive ar;
    t.pages.Serialize(ar);
    EXPECT_EQ(ar.GetBuffer(), (std::vector<std::uint8_t>{0, 0, 0, 0}));
}

TEST(MyMultiDocTemplate, DocumentsAreWrittenLastFirstAndComeBackInThatOrder)
{
    std::vector<std::uint8_t> first;
    {
        // This set of templates ends with the block, so the load below can draw on nothing but the
        // bytes kept in `first`.
        Templates t;
        for (const char* title : {"A", "B", "C"}) {
            auto* doc = static_cast<CHtmlPageDoc*>(t.pages.OpenDocumentFile(std::nullopt));
            ASSERT_NE(doc, nullptr);
            doc->SetPageTitle(title);
        }
        EXPECT_EQ(PageTitles(t.pages.GetDocumentList()), (std::vector<std::string>{"C", "B", "A"}));
        fw::Archive ar;
        t.pages.Serialize(ar);
        first = ar.GetBuffer();
    }
    // Count 3, then "CHtmlPageDoc" and the document's own data, three times.
    ASSERT_GE(first.size(), 4u + 13u);
    EXPECT_EQ(std::vector<std::uint8_t>(first.begin(), first.begin() + 4), Int32(3));
    std::vector<std::uint8_t> name = ArchivedString("CHtmlPageDoc");
    // The name starts behind the 4 count bytes and takes 13: one for the length, 12 for the
    // letters.
    EXPECT_EQ(std::vector<std::uint8_t>(first.begin() + 4, first.begin() + 4 + 13), name);

    Templates t;
    fw::Archive in(first);
    t.pages.Serialize(in);
    EXPECT_EQ(in.GetRemaining(), 0u);
    // Loading opens the documents in file order, C first. Saving then starts from the last one
    // opened, A, so each round of save and load turns the order about.
    EXPECT_EQ(PageTitles(t.pages.GetDocuments()), (std::vector<std::string>{"C", "B", "A"}));
    // A second save writes them in the first order again.
    fw::Archive again;
    t.pages.Serialize(again);
    Templates u;
    fw::Archive back(again.GetBuffer());
    u.pages.Serialize(back);
    EXPECT_EQ(PageTitles(u.pages.GetDocuments()), (std::vector<std::string>{"A", "B", "C"}));
}

TEST(MyMultiDocTemplate, TheClassNameChoosesTheTemplateWhateverShareIsRead)
{
    Templates t;
    CHtmlPageDoc source;
    source.SetPageTitle("Moved");
    fw::Archive store;
    store.WriteInt32(1);
    store.WriteString("CHtmlPageDoc");
    source.Serialize(store);

    fw::Archive in(store.GetBuffer());
    // The share is read by `other`, yet the page must land in `pages`, since the finder maps its
    // class name there.
    t.other.Serialize(in);
    EXPECT_TRUE(t.other.GetDocuments().empty());
    EXPECT_EQ(PageTitles(t.pages.GetDocuments()), (std::vector<std::string>{"Moved"}));
}

TEST(MyMultiDocTemplate, AnUnknownOrDamagedShareIsAnArchiveErrorAndLeavesNoDocument)
{
    // One good page first, so that every case has something to take back.
    std::vector<std::uint8_t> goodPage;
    {
        CHtmlPageDoc page;
        fw::Archive ar;
        ar.WriteString("CHtmlPageDoc");
        page.Serialize(ar);
        goodPage = ar.GetBuffer();
    }
    struct Case {
        const char* name;
        std::vector<std::uint8_t> bytes;
    };
    std::vector<Case> cases;
    // The first two names differ from the real one only in case, which pins the lookup as
    // case-sensitive.
    for (const char* wrong : {"chtmlpagedoc", "CHTMLPAGEDOC", "CSomethingElse", "COmbrelGUIDoc", ""}) {
        Case c{wrong, Int32(2)};
        Append(c.bytes, goodPage);
        Append(c.bytes, ArchivedString(wrong));
        // Padding leaves bytes to read behind the wrong name, so the input does not simply end
        // there.
        Append(c.bytes, std::vector<std::uint8_t>(60, 0));
        cases.push_back(c);
    }
    {
        Case c{"count beyond the bytes", Int32(0x7FFFFFFF)};
        Append(c.bytes, goodPage);
        cases.push_back(c);
    }
    // The name takes 13 bytes, so a cut at 5 falls inside it and one at 17 falls 4 bytes into the
    // page's data. The last cut lacks a single byte.
    for (std::size_t cut : {std::size_t{5}, std::size_t{17}, std::size_t{40}, goodPage.size() - 1}) {
        Case c{"cut", Int32(2)};
        Append(c.bytes, goodPage);
        Append(c.bytes, std::vector<std::uint8_t>(goodPage.begin(), goodPage.begin() + static_cast<long>(cut)));
        cases.push_back(c);
    }

    fw::UnattendedPrompter quiet;
    fw::ScopedPrompter usePrompter(quiet);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Templates t;
        fw::Archive ar(c.bytes);
        EXPECT_THROW(t.pages.Serialize(ar), fw::ArchiveException);
        // The good page may already have been made when the exception comes, so the caller has to
        // discard what was loaded before the lists are empty.
        t.pages.DiscardLoaded();
        EXPECT_TRUE(t.pages.GetDocuments().empty());
        EXPECT_TRUE(t.other.GetDocuments().empty());
    }
}

TEST(MyMultiDocTemplate, ACountOfZeroOrLessReadsNothingMore)
{
    // The lowest 32-bit value is written as a subtraction because 2147483648 does not fit an int
    // before the minus applies.
    for (std::int32_t count : {0, -1, -2147483647 - 1}) {
        Templates t;
        std::vector<std::uint8_t> bytes = Int32(count);
        Append(bytes, ArchivedString("CHtmlPageDoc"));
        fw::Archive ar(bytes);
        t.pages.Serialize(ar);
        // The 13 bytes are the name behind the count, left unread.
        EXPECT_EQ(ar.GetRemaining(), 13u);
        EXPECT_TRUE(t.pages.GetDocuments().empty());
    }
}
