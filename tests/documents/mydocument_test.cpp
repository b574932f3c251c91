/*
 * Tests what the data documents share: the check of a time against a range, the passing of a
 * window placement between document and frame, the archive, and creation by class name. Fake
 * frames with three integer views each attach to a CContTSDoc, which stores its title, a
 * placement, two counts and the view values. On loading, values go to the frames already attached,
 * and a frame factory supplies those that are lacking. Damaged archives must end in an
 * fw::ArchiveException with a definite cause.
 */
#include "documents/conttsdoc.h"
#include "documents/documentclasses.h"
#include "documents/mydocument.h"
#include "documentfakes.h"

#include "platform/archive.h"
#include "testdata/times.h"

#include <gtest/gtest.h>

namespace {

using docfakes::FakeFrame;
using docfakes::FrameFactory;

// The date is fixed, so the cases differ in time of day only.
CSystemTime T(int hour, int minute, int second, int ms)
{
    return CSystemTime(testdata::MakeTime(2021, 3, 5, hour, minute, second, ms));
}

TEST(IsTimeInRange, DropsTheTestedMillisecondsAndKeepsBothBoundsInclusive)
{
    struct Case {
        CSystemTime time;
        bool in;
    };
    // The start carries 200 ms because only the tested time loses its milliseconds. 12:00:00.500
    // is thus compared as .000 and falls before the start, though as given it lies after it.
    const CSystemTime start = T(12, 0, 0, 200);
    const CSystemTime end = T(12, 0, 5, 0);
    const Case cases[] = {
        {T(12, 0, 0, 500), false}, // 12:00:00.000 is before .200
        {T(12, 0, 5, 999), true},  // 12:00:05.000 equals the end
        {T(12, 0, 1, 0), true},
        {T(12, 0, 6, 0), false},
        {T(11, 59, 59, 999), false},
        {CSystemTime(), false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.time.Format());
        EXPECT_EQ(IsTimeInRange(k.time, start, end), k.in);
    }
    // A null bound does not mean an open range: with either bound null nothing is in range.
    EXPECT_FALSE(IsTimeInRange(T(12, 0, 1, 0), CSystemTime(), end));
    EXPECT_FALSE(IsTimeInRange(T(12, 0, 1, 0), start, CSystemTime()));
}

// Two seeds give records that differ in four fields, so a mix-up of placements shows in a
// comparison. Seed 5 gives -5, 5, 15 and 605.
fw::WindowPlacement Placement(int seed)
{
    fw::WindowPlacement p;
    p.length = 44;
    p.flags = 2;
    p.showCmd = 3;
    p.minPosition[0] = -1;
    p.minPosition[1] = -seed;
    p.maxPosition[0] = seed;
    p.normalPosition[0] = 10 + seed;
    p.normalPosition[3] = 600 + seed;
    return p;
}

TEST(MyDocument, FramePlacementNeedsAFrame)
{
    CContTSDoc doc;
    const fw::WindowPlacement before = Placement(7);
    fw::WindowPlacement p = before;
    EXPECT_EQ(doc.GetChildFrame(), nullptr);
    // A failed read must leave the caller's record as it was, which is why p starts out filled and
    // is compared with its copy.
    EXPECT_FALSE(doc.GetFramePlacement(&p));
    EXPECT_EQ(p, before);
    EXPECT_FALSE(doc.SetFramePlacement(&p));

    // A frame whose placement cannot be read leaves the record too.
    FakeFrame frame;
    frame.readable = false;
    frame.AttachTo(doc);
    EXPECT_EQ(doc.GetChildFrame(), &frame);
    EXPECT_FALSE(doc.GetFramePlacement(&p));
    EXPECT_EQ(p, before);

    frame.readable = true;
    frame.placement = Placement(3);
    EXPECT_TRUE(doc.GetFramePlacement(&p));
    EXPECT_EQ(p, Placement(3));
    EXPECT_TRUE(doc.SetFramePlacement(&before));
    EXPECT_EQ(frame.placement, before);
}

// Title, placement, N, 3N and the frames' views in order.
std::vector<std::uint8_t> ExpectedArchive(const std::string& title, const fw::WindowPlacement& p,
                                          const std::vector<std::int32_t>& viewValues)
{
    fw::Archive ar;
    ar.WriteString(title);
    const auto bytes = p.ToBytes();
    ar.WriteBytes(fw::Bytes(bytes.data(), bytes.size()));
    // Each frame has three views, so six values mean two frames, and the counts written are 2 and
    // then 6.
    const auto n = static_cast<std::int32_t>(viewValues.size() / 3);
    ar.WriteInt32(n);
    ar.WriteInt32(3 * n);
    for (std::int32_t v : viewValues)
        ar.WriteInt32(v);
    return ar.GetBuffer();
}

TEST(MyDocument, ArchiveKeepsTitlePlacementAndTheViewsOfEveryFrame)
{
    CContTSDoc doc;
    doc.SetTitle("run:curr(raw)");
    FakeFrame first, second;
    // Gives the three views 11, 12 and 13 in archive order; main is the first and profile the
    // third.
    first.SetValues(11);
    second.SetValues(21);
    // Only the first frame gets a placement, and that is the one the archive must hold: the frame
    // attached first speaks for the document.
    first.placement = Placement(5);
    first.AttachTo(doc);
    second.AttachTo(doc);
    fw::Archive out;
    doc.Serialize(out);
    const auto stored = out.GetBuffer();
    EXPECT_EQ(stored, ExpectedArchive("run:curr(raw)", Placement(5), {11, 12, 13, 21, 22, 23}));
    // Storing also updates the document's own record of the title, not just the archive.
    EXPECT_EQ(doc.GetStoredTitle(), "run:curr(raw)");

    // Loading into a document with one frame opens the second.
    FrameFactory factory;
    CContTSDoc loaded;
    loaded.SetFrameOpener(factory.Opener());
    FakeFrame own;
    own.AttachTo(loaded);
    fw::Archive in(stored);
    loaded.Serialize(in);
    EXPECT_EQ(in.GetRemaining(), 0u);
    EXPECT_EQ(loaded.GetTitle(), "run:curr(raw)");
    EXPECT_EQ(loaded.GetStoredPlacement(), Placement(5));
    EXPECT_EQ(own.placement, Placement(5)); // the frame takes the placement back
    // The archive holds two frames and one was attached, so the opener is called for exactly one
    // more.
    ASSERT_EQ(factory.frames.size(), 1u);
    EXPECT_EQ(own.main.value, 11);
    EXPECT_EQ(own.profile.value, 13);
    EXPECT_EQ(factory.frames[0].main.value, 21);
    EXPECT_EQ(factory.frames[0].profile.value, 23);

    // Stored again, the same bytes.
    fw::Archive again;
    // Equal bytes also need the frames in the same order: the attached one first, then the opened
    // one.
    loaded.Serialize(again);
    EXPECT_EQ(again.GetBuffer(), stored);
}

TEST(MyDocument, ArchiveWithoutFramesStoresNoViews)
{
    CContTSDoc doc;
    doc.SetTitle("t");
    fw::Archive out;
    doc.Serialize(out);
    // Without a frame the placement is a default record, still written in full, followed by two
    // zero counts.
    EXPECT_EQ(out.GetBuffer(), ExpectedArchive("t", fw::WindowPlacement{}, {}));
    CContTSDoc loaded;
    fw::Archive in(out.GetBuffer());
    loaded.Serialize(in);
    EXPECT_EQ(loaded.GetTitle(), "t");
}

TEST(MyDocument, LoadEndsWithAnArchiveErrorWhenViewsCannotBeRead)
{
    struct Case {
        std::int32_t n;
        std::size_t viewBytes;
        bool opener;
        fw::ArchiveException::Cause cause;
    };
    // Two frames of three 4-byte views need 24 bytes. With 8 bytes the data ends before the first
    // frame's third view. A count of 1000000000 would need 12 GB, and three times that count no
    // longer fits in 32 bits.
    const Case cases[] = {
        {2, 24, false, fw::ArchiveException::genericException}, // no frame can be opened
        {1000000000, 24, true, fw::ArchiveException::badFormat}, // more views than bytes
        {2, 8, true, fw::ArchiveException::endOfFile},           // the file ends inside the views
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.n);
        fw::Archive ar;
        ar.WriteString("x");
        const std::array<std::uint8_t, 44> zero{};
        ar.WriteBytes(fw::Bytes(zero.data(), zero.size()));
        ar.WriteInt32(k.n);
        // The second count stays 6 in every case; only the frame count and the bytes behind it
        // vary.
        ar.WriteInt32(3 * 2);
        for (std::size_t i = 0; i < k.viewBytes; ++i)
            ar.WriteByte(0);
        FrameFactory factory;
        CContTSDoc doc;
        if (k.opener)
            doc.SetFrameOpener(factory.Opener());
        else
            doc.SetFrameOpener(nullptr);
        fw::Archive in(ar.GetBuffer());
        try {
            doc.Serialize(in);
            ADD_FAILURE() << "no archive error";
        } catch (const fw::ArchiveException& e) {
            EXPECT_EQ(e.GetCause(), k.cause);
        }
        // Holds for the huge count as well: it must be refused before frames are opened in bulk.
        EXPECT_LE(factory.frames.size(), 2u);
    }
}

TEST(MyDocument, DataDocumentsAreCreatedByClassName)
{
    // The class names have to be registered before a document can be created from one.
    RegisterDocumentClasses();
    for (const char* name : {"CContTSDoc", "CContTSProcDoc", "CBurstTSDoc", "CBurstTSProcDoc"}) {
        auto doc = fw::CreateDocumentByClassName(name);
        ASSERT_NE(doc, nullptr) << name;
        EXPECT_STREQ(doc->GetRuntimeClassName(), name);
        EXPECT_NE(dynamic_cast<CMyDocument*>(doc.get()), nullptr);
    }
    // Names are matched with their case, and an unknown one gives null.
    EXPECT_EQ(fw::CreateDocumentByClassName("ccontTSDoc"), nullptr);
}

} // namespace
