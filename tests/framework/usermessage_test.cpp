/*
 * Posts numbered messages to views through Qt's event queue and sends document updates to views
 * directly. A recording view writes what it receives into a log that belongs to the test. Posted
 * messages wait until the test flushes the queue, so the log can be compared before and after
 * delivery, while document updates arrive within the call.
 */
#include "framework/usermessage.h"
#include "framework/view.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class PlainDocument : public fw::Document {
public:
    const char* GetRuntimeClassName() const override { return "PlainDocument"; }
};

class RecordingView : public fw::View {
public:
    // The log is held by reference and must outlive the view.
    RecordingView(fw::Document* doc, std::vector<std::string>& log) : fw::View(doc), log_(log) {}
    void OnUpdate(fw::DocumentObserver* sender, std::intptr_t hint) override
    {
        // The text notes only whether there was a sender, not which view it was.
        log_.push_back("update " + std::to_string(hint) + (sender ? " from a view" : ""));
    }
    std::vector<double> lastValues;

protected:
    bool OnUserMessage(const fw::UserMessageEvent& m) override
    {
        log_.push_back(std::to_string(m.Message()) + " " + std::to_string(m.WParam()) + " " + std::to_string(m.LParam()));
        // Replaced by every message, so one without values leaves the vector empty.
        lastValues = m.Values();
        return true;
    }

private:
    std::vector<std::string>& log_;
};

TEST(UserMessage, ArrivesAfterTheSenderReturnsInPostingOrder)
{
    std::vector<std::string> log;
    RecordingView view(nullptr, log);
    auto sender = [&] {
        std::vector<double> range{1.0, 2.0, 3.0, 4.0};
        EXPECT_TRUE(fw::PostUserMessage(&view, fw::msg::kRelayRange, 5, 0, range));
        range.assign(4, -1.0); // the sender's own values change before delivery
        EXPECT_TRUE(fw::PostUserMessage(&view, fw::msg::kMovePlayback, 0, 17));
        EXPECT_TRUE(fw::PostUserMessage(&view, fw::msg::kCellsChanged, 3, 0));
        log.push_back("sender returns");
    };
    sender();
    // Nothing may arrive while the sender is still running; the flush in the next line delivers
    // all three.
    EXPECT_EQ(log, std::vector<std::string>{"sender returns"});
    QCoreApplication::sendPostedEvents(&view);
    EXPECT_EQ(log, (std::vector<std::string>{"sender returns", "2024 5 0", "2025 0 17", "2026 3 0"}));
    // Empty because the last of the three messages carried no values; it says nothing about those
    // of the first.
    EXPECT_EQ(view.lastValues, std::vector<double>{});
}

TEST(UserMessage, CarriesValuesByCopy)
{
    std::vector<std::string> log;
    RecordingView view(nullptr, log);
    {
        // The vector is gone before delivery, so the event must hold its own copy.
        std::vector<double> range{0.5, 9.5, -1.0, 1.0};
        fw::PostUserMessage(&view, fw::msg::kRelayRange, 1, 0, range);
    }
    QCoreApplication::sendPostedEvents(&view);
    EXPECT_EQ(view.lastValues, (std::vector<double>{0.5, 9.5, -1.0, 1.0}));
}

struct RangeCase {
    int message;
    bool posted;
};

class UserMessageRange : public ::testing::TestWithParam<RangeCase> {};

TEST_P(UserMessageRange, OnlyTheUserRangeIsPosted)
{
    std::vector<std::string> log;
    RecordingView view(nullptr, log);
    EXPECT_EQ(fw::PostUserMessage(&view, GetParam().message), GetParam().posted);
    QCoreApplication::sendPostedEvents(&view);
    // A refused number must also leave nothing in the queue, not just return false.
    EXPECT_EQ(log.size(), GetParam().posted ? 1u : 0u);
}

// Both ends of the accepted range are tested with their outer neighbours: 0x400 and 0x7FFF are
// posted, 0x3FF and 0x8000 are not.
INSTANTIATE_TEST_SUITE_P(Numbers, UserMessageRange,
                         ::testing::Values(RangeCase{0x3FF, false}, RangeCase{0x400, true}, RangeCase{2027, true},
                                           RangeCase{0x7FFF, true}, RangeCase{0x8000, false}, RangeCase{-1, false}));

TEST(UserMessage, NoReceiverNoMessageAndADestroyedReceiverGetsNothing)
{
    EXPECT_FALSE(fw::PostUserMessage(nullptr, fw::msg::kMovePlayback));
    std::vector<std::string> log;
    // Created on the heap so that it can be destroyed between posting and delivery.
    auto* view = new RecordingView(nullptr, log);
    fw::PostUserMessage(view, fw::msg::kMovePlayback);
    // Qt drops the events still queued for an object when that object is destroyed, so the flush
    // finds nothing for it.
    delete view;
    QCoreApplication::sendPostedEvents();
    EXPECT_TRUE(log.empty());
}

TEST(View, UpdateAllViewsReachesEveryViewButTheSenderWithItsHint)
{
    PlainDocument doc;
    // The logs and the document are declared outside the block because the views use them until
    // they are destroyed.
    std::vector<std::string> logA, logB, logC;
    {
        RecordingView a(&doc, logA), b(&doc, logB), c(&doc, logC);
        EXPECT_EQ(doc.GetViews().size(), 3u);
        // The sender b is skipped, so a and c log "update 1 from a view". The next call has no
        // sender and reaches all three, which leaves b with "update 0" alone.
        doc.UpdateAllViews(&b, 1);
        doc.UpdateAllViews(nullptr, 0);
        EXPECT_EQ(logA, (std::vector<std::string>{"update 1 from a view", "update 0"}));
        EXPECT_EQ(logB, (std::vector<std::string>{"update 0"}));
        EXPECT_EQ(logC, logA);
        EXPECT_EQ(a.GetDocument(), &doc);
    }
    // The views detached themselves when they went.
    EXPECT_TRUE(doc.GetViews().empty());
}

} // namespace
