/*
 * Runs the document's technical support command against recorded shell services, a recorded prompt
 * and in-memory settings, so no mail client starts. A call to OnTechnicalSupport ends as an entry
 * in shell.mails, a message in the prompt, or both, and the tests compare these with the address
 * setting and the result preset in shell. The menu state from OnUpdateTechnicalSupport rests on an
 * availability answer that outlives the single document, so the fixture resets it before and after
 * each test.
 */
#include "workspace/supportmail.h"

#include "platform/progresspane.h"
#include "platform/prompt.h"
#include "platform/settings.h"
#include "platform/shellservices.h"
#include "workspace/appstate.h"
#include "workspace/ombrelguidoc.h"

#include <gtest/gtest.h>

namespace {

struct MailFixture : ::testing::Test {
    void SetUp() override { supportmail::ResetSupportMailAvailability(); }
    void TearDown() override { supportmail::ResetSupportMailAvailability(); }

    // Declaration order matters: each scoped object takes a reference to the recorder above it, so
    // the recorder must be built first and destroyed last.
    fw::RecordingPrompt prompt;
    fw::ScopedPrompt scopedPrompt{prompt};
    fw::MemorySettings settings;
    fw::ScopedSettings scopedSettings{settings};
    fw::RecordingShellServices shell;
    fw::ScopedShellServices scopedShell{shell};
    AppState app;
    COmbrelGUIDoc doc{app};
};

} // namespace

TEST_F(MailFixture, TheRequestCarriesSubjectNoteAddressAndTheLogWhole)
{
    settings.WriteString("Settings", "SupportAddress", "help@quorel.example");
    doc.SetPathName("/data/my deploy;1.qwf");
    doc.SetModifiedFlag(true);
    const std::string log = "/home/user/.local/share/Kalvo/log dir/OmbrelLog.log";
    doc.OnTechnicalSupport(log);

    ASSERT_EQ(shell.mails.size(), 1u);
    const fw::MailRequest& m = shell.mails[0];
    EXPECT_EQ(m.subject, "Support request - Kalvo");
    EXPECT_EQ(m.recipient, "help@quorel.example");
    EXPECT_EQ(m.body,
              "If you're experiencing a problem with one of our software products, please describe the problem and "
              "how to reproduce it.\n\nPlease send to Quorel together with the attached log file.You may also attach "
              "a datafile if required.");
    // The log path contains a space and the document path a semicolon, yet the attachments must
    // hold exactly one entry, the log path unchanged.
    EXPECT_EQ(m.attachments, std::vector<std::string>{log});
    EXPECT_TRUE(prompt.entries.empty());
    // The document is left as it was.
    EXPECT_EQ(doc.GetPathName(), "/data/my deploy;1.qwf");
    EXPECT_TRUE(doc.IsModified());
}

TEST_F(MailFixture, TheMailClientsAnswerDecidesTheMessage)
{
    struct Case {
        bool started;
        int exitCode;
        const char* message; // nullptr: nothing shown
    };
    // Exit code 3 gives the same text as a client that never started, while 1, 2 and 5 give the
    // sending failure. Code 0 stays silent.
    const Case cases[] = {
        {true, 0, nullptr},
        {false, -1, "Unable to load mail system support."},
        {true, 3, "Unable to load mail system support."},
        {true, 1, "Send Mail failed to send message."},
        {true, 2, "Send Mail failed to send message."},
        {true, 5, "Send Mail failed to send message."},
    };
    for (const Case& c : cases) {
        // The recorder accumulates over calls, so without this the silent and one-message checks
        // would see earlier cases.
        prompt.entries.clear();
        shell.result = {c.started, c.exitCode};
        doc.OnTechnicalSupport("/tmp/OmbrelLog.log");
        if (c.message)
            EXPECT_EQ(prompt.Texts(), std::vector<std::string>{c.message}) << c.exitCode;
        else
            EXPECT_TRUE(prompt.entries.empty()) << c.exitCode;
    }
}

TEST_F(MailFixture, AnEmptyAddressLaunchesNothing)
{
    // Written explicitly as empty: the wait cursor test sets no address at all and still gets a
    // mail request.
    settings.WriteString("Settings", "SupportAddress", "");
    doc.OnTechnicalSupport("/tmp/OmbrelLog.log");
    EXPECT_TRUE(shell.mails.empty());
    EXPECT_EQ(prompt.Texts(), std::vector<std::string>{"No support e-mail address is set."});
}

TEST_F(MailFixture, AvailabilityIsAskedOncePerProcess)
{
    shell.mailAvailable = false;
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(doc.OnUpdateTechnicalSupport(), COmbrelGUIDoc::SupportCommandState::Removed);
    EXPECT_EQ(shell.availabilityAsked, 1);
    // A mail client installed while the program runs changes nothing.
    shell.mailAvailable = true;
    EXPECT_EQ(doc.OnUpdateTechnicalSupport(), COmbrelGUIDoc::SupportCommandState::Removed);
    supportmail::ResetSupportMailAvailability();
    EXPECT_EQ(doc.OnUpdateTechnicalSupport(), COmbrelGUIDoc::SupportCommandState::Enabled);
    // Five queries cost one question to the shell; the second one comes from the reset.
    EXPECT_EQ(shell.availabilityAsked, 2);
}

namespace {

// Notes whether the wait cursor was showing when a message came.
struct CursorWatchingPrompt final : fw::UserPrompt {
    explicit CursorWatchingPrompt(const fw::RecordingProgressPane& p) : pane(p) {}
    void Notify(const std::string&, fw::PromptKind) override
    {
        // Calling back() on an empty vector is undefined, so emptiness is tested first; a cursor
        // that was never switched counts as not showing.
        cursorAtMessage.push_back(!pane.waitCursor.empty() && pane.waitCursor.back());
    }
    bool AskYesNo(const std::string&) override { return false; }
    const fw::RecordingProgressPane& pane;
    std::vector<bool> cursorAtMessage;
};

} // namespace

TEST_F(MailFixture, TheWaitCursorShowsWhileTheMailClientHasTheMessage)
{
    fw::RecordingProgressPane pane;
    app.progressPane = &pane;
    CursorWatchingPrompt watching(pane);
    fw::ScopedPrompt scoped(watching);
    // Started with exit code 1, so a message is due; with 0 there would be none and
    // cursorAtMessage would stay empty.
    shell.result = {true, 1};
    doc.OnTechnicalSupport("/tmp/OmbrelLog.log");
    EXPECT_EQ(shell.mails.size(), 1u);
    // Switched on once and off once, and the single message comes after the switch off.
    EXPECT_EQ(pane.waitCursor, (std::vector<bool>{true, false}));
    EXPECT_EQ(watching.cursorAtMessage, std::vector<bool>{false});
}
