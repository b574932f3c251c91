/*
 * Pins down small platform pieces that the workspace builds on: the start values of the
 * application state, view notification, the document class registry and the byte form of a window
 * placement. PlainDocument only adds a class name to the document base. CountingView keeps the
 * last sender and hint, so a test can tell who was notified and with what.
 */
#include "platform/document.h"
#include "platform/windowplacement.h"
#include "workspace/appstate.h"

#include <gtest/gtest.h>

namespace {

class PlainDocument : public fw::Document {
public:
    const char* GetRuntimeClassName() const override { return "PlainDocument"; }
};

struct CountingView : fw::DocumentObserver {
    void OnUpdate(fw::DocumentObserver* sender, std::intptr_t hint) override
    {
        lastSender = sender;
        lastHint = hint;
        ++calls;
    }
    fw::DocumentObserver* lastSender = nullptr;
    // Starts at -1 so that a delivered hint of 0 would still show.
    std::intptr_t lastHint = -1;
    int calls = 0;
};

} // namespace

TEST(AppState, StartsWhileDataSetsLoad)
{
    AppState state;
    EXPECT_TRUE(state.dataSetLoading);
    EXPECT_FALSE(state.workspaceLoading);
    EXPECT_EQ(state.workspace, nullptr);
    EXPECT_TRUE(state.windowStart.IsNull());
}

TEST(Document, UpdateAllViewsSkipsTheSender)
{
    PlainDocument doc;
    CountingView a, b, c;
    doc.AddView(&a);
    doc.AddView(&b);
    doc.AddView(&c);
    doc.AddView(&b); // once only
    ASSERT_EQ(doc.GetViews().size(), 3u);
    // b is the sender and gets no call, while a and c receive its address along with the hint.
    doc.UpdateAllViews(&b, 7);
    EXPECT_EQ(a.calls, 1);
    EXPECT_EQ(b.calls, 0);
    EXPECT_EQ(c.calls, 1);
    EXPECT_EQ(a.lastHint, 7);
    EXPECT_EQ(c.lastSender, &b);
}

TEST(Document, RegistryIsExactAndCaseSensitive)
{
    fw::RegisterDocumentClass("PlainDocument", [] { return std::make_unique<PlainDocument>(); });
    EXPECT_NE(fw::CreateDocumentByClassName("PlainDocument"), nullptr);
    EXPECT_EQ(fw::CreateDocumentByClassName("plaindocument"), nullptr);
    EXPECT_EQ(fw::CreateDocumentByClassName("PlainDocumen"), nullptr);
    EXPECT_EQ(fw::CreateDocumentByClassName(""), nullptr);
}

TEST(WindowPlacement, FortyFourLittleEndianBytesBothWays)
{
    fw::WindowPlacement p;
    EXPECT_TRUE(p.IsEmpty());
    p.length = 44;
    p.showCmd = 3;
    p.minPosition[0] = -1;
    p.normalPosition[2] = 0x01020304;
    const auto bytes = p.ToBytes();
    EXPECT_EQ(bytes[0], 44);
    EXPECT_EQ(bytes[8], 3);
    EXPECT_EQ(bytes[12], 0xFF);
    EXPECT_EQ(bytes[15], 0xFF);
    // normalPosition starts at byte 28, so its index 2 fills bytes 36 to 39, low byte first.
    EXPECT_EQ(bytes[36], 0x04);
    EXPECT_EQ(bytes[39], 0x01);
    EXPECT_EQ(fw::WindowPlacement::FromBytes(bytes), p);
    EXPECT_FALSE(p.IsEmpty());
}
