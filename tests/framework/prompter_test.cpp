/*
 * Puts the same questions to three prompters: one that replays a script, one that answers with
 * nobody present, and one that opens real dialogs. The scripted cases collect failure texts in a
 * list that is read after the prompter has gone, so that steps left unused are counted too. Free
 * functions reach whichever prompter is installed at the moment, and a scope object swaps it in
 * and out.
 */
#include "framework/prompter.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct Failures {
    std::vector<std::string> list;
    // The returned function keeps a pointer to this object, so a Failures must be declared before
    // the prompter that reports to it and outlive it.
    std::function<void(const std::string&)> Sink()
    {
        return [this](const std::string& m) { list.push_back(m); };
    }
};

TEST(ScriptedPrompter, AnswersInScriptOrder)
{
    Failures f;
    {
        fw::ScriptedPrompter p(f.Sink());
        // The text given with a step need only be a part of the question: "Save changes" accepts
        // "Save changes to Untitled?", and "File not found." is found behind the path and the line
        // break.
        p.AnswerYesNoCancel(fw::Answer::Cancel, "Save changes")
            .ChooseSave(std::string("/tmp/a.qwf"))
            .ExpectMessage("File not found.")
            .AnswerYesNo(true)
            .ChooseOpen(std::nullopt)
            .RunDialog([](QDialog&) { return int(QDialog::Accepted); });
        EXPECT_EQ(p.AskYesNoCancel("Save changes to Untitled?"), fw::Answer::Cancel);
        EXPECT_EQ(p.ChooseSaveFile({"Save As", "Workspaces (*.qwf)", "", "qwf"}), std::string("/tmp/a.qwf"));
        p.Notify("/x/y.qwf\rFile not found.", fw::PromptKind::Error);
        EXPECT_TRUE(p.AskYesNo("Go on?"));
        EXPECT_EQ(p.ChooseOpenFile({}), std::nullopt);
        QDialog dlg;
        EXPECT_EQ(p.RunModal(dlg), QDialog::Accepted);
        EXPECT_EQ(p.PendingSteps(), 0u);
        EXPECT_EQ(p.Calls().size(), 6u);
        // Calls are kept in the order they were made, so index 1 is the save chooser, with the
        // request it was given.
        EXPECT_EQ(p.Calls()[1].chooser.filter, "Workspaces (*.qwf)");
    }
    // The streamed front() is evaluated only when the expectation fails, so it is not called on an
    // empty list.
    EXPECT_TRUE(f.list.empty()) << f.list.front();
}

TEST(ScriptedPrompter, UnscriptedWrongOrMismatchedOrUnusedStepsFail)
{
    Failures f;
    {
        fw::ScriptedPrompter p(f.Sink());
        // Unscripted: the answer that changes nothing.
        EXPECT_EQ(p.AskYesNoCancel("Save changes to A?"), fw::Answer::Cancel);
        EXPECT_FALSE(p.AskYesNo("Delete?"));
        EXPECT_EQ(p.ChooseSaveFile({}), std::nullopt);
        QDialog dlg;
        EXPECT_EQ(p.RunModal(dlg), QDialog::Rejected);
        p.AnswerYesNo(true);
        // A call of the wrong kind gets the fallback answer and does not use up the waiting step,
        // which the next line then takes.
        EXPECT_EQ(p.AskYesNoCancel("Save changes to B?"), fw::Answer::Cancel); // wrong kind of call
        EXPECT_TRUE(p.AskYesNo("Now?"));                                      // the step is still there
        p.AnswerYesNo(true, "Really");
        EXPECT_FALSE(p.AskYesNo("Sure?")); // text does not match; the step stays unused
    }
    // Four unscripted, one of the wrong kind, one mismatch, one never reached.
    EXPECT_EQ(f.list.size(), 7u);
}

TEST(UnattendedPrompter, NoOneAnswers)
{
    fw::UnattendedPrompter p;
    EXPECT_FALSE(p.AskYesNo("Q?"));
    // Here the answer is No, where a scripted prompter without a step gives Cancel.
    EXPECT_EQ(p.AskYesNoCancel("Save changes to X?"), fw::Answer::No);
    EXPECT_EQ(p.ChooseOpenFile({}), std::nullopt);
    EXPECT_EQ(p.ChooseSaveFile({}), std::nullopt);
    EXPECT_EQ(p.ChooseFolder("", ""), std::nullopt);
    QDialog dlg;
    bool accepted = false;
    // The return code alone is not enough: code connected to the dialog's accepted signal must be
    // told as well.
    QObject::connect(&dlg, &QDialog::accepted, [&] { accepted = true; });
    EXPECT_EQ(p.RunModal(dlg), QDialog::Accepted);
    EXPECT_TRUE(accepted);
}

TEST(Prompter, TheInstalledOneIsAlsoTheUserPrompt)
{
    Failures f;
    fw::ScriptedPrompter p(f.Sink());
    p.AnswerYesNo(true, "Create");
    {
        fw::ScopedPrompter scope(p);
        EXPECT_EQ(&fw::GetPrompter(), &p);
        EXPECT_TRUE(fw::AskYesNo("Create a truncated copy?"));
    }
    EXPECT_NE(&fw::GetPrompter(), &p);
    EXPECT_FALSE(fw::AskYesNo("Nobody is asked")); // the silent prompt again
    EXPECT_TRUE(f.list.empty());
}

TEST(Prompter, LineBreaksOfTheSystemAreShown)
{
    // The pair "\r\n" counts as one break, while "\r\r" in the next line stays two.
    EXPECT_EQ(fw::DisplayText("a\rb\r\nc\nd"), QStringLiteral("a\nb\nc\nd"));
    EXPECT_EQ(fw::DisplayText("Invalid configuration!\r\r"), QStringLiteral("Invalid configuration!\n\n"));
}

// The real prompter shows a message box with three buttons; a timer answers
// it as a person would, after grabbing it for a look.
TEST(DialogPrompter, YesNoCancelBoxShowsTheTextWithLineBreaks)
{
    fw::DialogPrompter p;
    QString shownText;
    // The timer must be queued before the question is asked, because AskYesNoCancel blocks; the
    // event loop of the open box then fires it.
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        shownText = box->text();
        QDir().mkpath(QStringLiteral(KALVO_SCREENSHOT_DIR));
        box->grab().save(QStringLiteral(KALVO_SCREENSHOT_DIR "/prompter_yesnocancel.png"));
        box->button(QMessageBox::No)->click();
    });
    EXPECT_EQ(p.AskYesNoCancel("Save changes to Untitled?\rSecond line"), fw::Answer::No);
    EXPECT_EQ(shownText, QStringLiteral("Save changes to Untitled?\nSecond line"));
}

} // namespace
