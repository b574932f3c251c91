/*
 * Drives the document manager, its templates and the recent file list through saving, opening,
 * closing and menus, with real files in a temporary folder. A Fixture wires a test together: it
 * installs temporary settings and a scripted prompter, then builds a manager with one template
 * whose documents are TextDocument objects shown in an MDI area. A test first queues the answers,
 * file names or messages it expects, then calls the code, and then compares return values, bytes
 * on disk, document flags and frames. The failure tests also change process-wide state such as the
 * file-size limit and signal handling, and put it back before they check results.
 */
#include "framework/commandbars.h"
#include "framework/commandrouter.h"
#include "framework/commandtable.h"
#include "framework/docmanager.h"
#include "framework/doctemplate.h"
#include "framework/prompter.h"
#include "framework/qtsettings.h"
#include "framework/view.h"
#include "platform/archive.h"
#include "platform/settings.h"
#include "testdata/filemodes.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <csignal>
#include <optional>
#include <stdexcept>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The account "nobody": an owner that is not the test process.
constexpr uid_t kOtherUser = 65534;

// A document whose contents are one string.
class TextDocument : public fw::Document {
public:
    // The same spelling goes to RegisterDocumentClass and to the templates; a template naming
    // "textdocument" finds no class, as AnUnknownClassCreatesNothing shows.
    const char* GetRuntimeClassName() const override { return "TextDocument"; }
    void Serialize(fw::Archive& ar) override
    {
        // One method serves both directions, so the storing and the loading branch must keep the
        // same layout. The throw comes before the first write, so a failing document puts nothing
        // into the archive.
        if (ar.IsStoring()) {
            if (failStoring)
                throw std::runtime_error("no");
            ar.WriteString(text);
        } else {
            text = ar.ReadString();
        }
    }
    void DeleteContents() override { text.clear(); }
    std::string text;
    bool failStoring = false;
};

void RegisterOnce()
{
    // The initialiser of a static local runs once per process, so each Fixture may call this and
    // the class is still registered a single time.
    static const bool done = [] {
        fw::RegisterDocumentClass("TextDocument", [] { return std::make_unique<TextDocument>(); });
        return true;
    }();
    (void)done;
}

// An unreadable file gives "<missing>" instead of an empty array, so a comparison that fails tells
// a lost file from an empty one.
QByteArray ReadAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// WriteOnly truncates an existing file, and the bytes reach the disk when f closes at the end of
// the function. The ASSERT leaves only this helper; the calling test runs on, with a failure
// recorded.
void WriteAll(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

std::string S(const QString& s) { return s.toStdString(); }

// Settings in a temporary file, a scripted prompter and a manager with one
// template of text documents (".txd") whose frames hold one view.
struct Fixture {
    // Relies on the declaration order of the members: dir must exist before settings takes a path
    // in it, and settings and prompter before the scoped objects that install them.
    Fixture() : settings(dir.filePath(QStringLiteral("kalvo.ini"))), useSettings(settings), prompter(Fail()), usePrompter(prompter)
    {
        RegisterOnce();
        area.resize(640, 480);
        manager = std::make_unique<fw::DocManager>();
        // The manager takes ownership of the template, and tmpl is a plain pointer to it, valid as
        // long as the manager. Of the newline-separated parts, the tests see the second as the
        // title of new documents, the fourth as the chooser's filter and the fifth as the suffix
        // of the suggested file name.
        tmpl = &manager->AddTemplate(std::make_unique<fw::DocTemplate>(
            "TextDocument", "Text\nUntitled\nText Document\nText documents (*.txd)\n.txd\nText.Document\nText Document",
            [this](fw::Document& doc) -> QMdiSubWindow* {
                auto* view = new fw::View(&doc);
                // addSubWindow wraps the view in a new frame that the area owns; the view belongs
                // to that frame.
                return area.addSubWindow(view);
            }));
    }
    static std::function<void(const std::string&)> Fail()
    {
        return [](const std::string& m) { ADD_FAILURE() << m; };
    }
    QString Path(const char* name) const { return dir.filePath(QString::fromLatin1(name)); }
    // Makes an untitled document through the template. The cast holds because the factory
    // registered for this template's class makes a TextDocument. Writing to text does not touch
    // the modified flag, so the flag is set explicitly, to either value.
    TextDocument* NewDoc(const std::string& text, bool modified)
    {
        auto* doc = static_cast<TextDocument*>(tmpl->OpenDocumentFile(std::nullopt));
        EXPECT_NE(doc, nullptr);
        doc->text = text;
        doc->SetModifiedFlag(modified);
        return doc;
    }

    // Members are destroyed from the bottom up: the manager with its documents goes first, while
    // the area, the prompter and the settings still exist, and the folder goes last.
    QTemporaryDir dir;
    fw::QtSettings settings;
    fw::ScopedSettings useSettings;
    fw::ScriptedPrompter prompter;
    fw::ScopedPrompter usePrompter;
    QMdiArea area;
    std::unique_ptr<fw::DocManager> manager;
    fw::DocTemplate* tmpl = nullptr;
};

// One answer to the save question with the expected outcome. The result tells the caller whether
// it may go on, not whether a file was written: No gives true with nothing written and the
// document still modified.
struct PromptCase {
    fw::Answer answer;
    bool hasPath;
    bool chooserGivesName; // when asked for a name
    bool result;
    bool written;
    bool stillModified;
};

class SavePrompt : public ::testing::TestWithParam<PromptCase> {};

TEST_P(SavePrompt, YesSavesNoGoesOnCancelStops)
{
    const PromptCase& c = GetParam();
    Fixture f;
    TextDocument* doc = f.NewDoc("contents", true);
    const QString path = f.Path("a.txd");
    if (c.hasPath)
        doc->SetPathName(S(path));
    // The question says Untitled in the cases with a path too, since SetPathName alone does not
    // change the title; the title becomes a.txd only once the file is written.
    f.prompter.AnswerYesNoCancel(c.answer, "Save changes to Untitled?");
    // A file name is scripted only where one is needed: on Yes without a path. No and Cancel must
    // not reach the chooser, and a document with a path is saved there directly.
    if (c.answer == fw::Answer::Yes && !c.hasPath)
        f.prompter.ChooseSave(c.chooserGivesName ? std::optional<std::string>(S(path)) : std::nullopt);
    EXPECT_EQ(f.manager->SaveModified(*doc), c.result);
    EXPECT_EQ(QFile::exists(path), c.written);
    EXPECT_EQ(doc->IsModified(), c.stillModified);
    // A successful save also renames the document and puts its path at the front of the recent
    // files.
    if (c.written) {
        EXPECT_EQ(doc->GetTitle(), "a.txd");
        EXPECT_EQ(f.manager->GetRecentFiles().GetEntries().front(), S(path));
    }
}

// In the third case the user says Yes but then leaves the chooser without a name: that counts as a
// cancel, so the result is false, no file appears and the document stays modified.
INSTANTIATE_TEST_SUITE_P(Answers, SavePrompt,
                         ::testing::Values(PromptCase{fw::Answer::Yes, true, false, true, true, false},
                                           PromptCase{fw::Answer::Yes, false, true, true, true, false},
                                           PromptCase{fw::Answer::Yes, false, false, false, false, true},
                                           PromptCase{fw::Answer::No, true, false, true, false, true},
                                           PromptCase{fw::Answer::Cancel, true, false, false, false, true}));

TEST(DocManager, AnUnmodifiedDocumentIsNotAskedAbout)
{
    Fixture f;
    TextDocument* doc = f.NewDoc("x", false);
    EXPECT_TRUE(f.manager->SaveModified(*doc));
    EXPECT_TRUE(f.prompter.Calls().empty());
}

TEST(DocManager, CancelStopsSaveAllBeforeTheNextDocument)
{
    Fixture f;
    f.NewDoc("1", true);
    f.NewDoc("2", true);
    // With the question mark the text fits only the first document, because the second one is
    // titled Untitled2. A single recorded call then proves that the second was not asked about.
    f.prompter.AnswerYesNoCancel(fw::Answer::Cancel, "Untitled?");
    EXPECT_FALSE(f.manager->SaveAllModified());
    EXPECT_EQ(f.prompter.Calls().size(), 1u);
}

TEST(DocManager, SaveAsCancelledWritesNothing)
{
    Fixture f;
    TextDocument* doc = f.NewDoc("contents", true);
    const QString old = f.Path("old.txd");
    WriteAll(old, "old bytes");
    doc->SetPathName(S(old));
    f.prompter.ChooseSave(std::nullopt);
    // The argument true asks for a name although the document already has a path, and leaving the
    // chooser makes the save return false.
    EXPECT_FALSE(doc->DoSave(true));
    EXPECT_EQ(ReadAll(old), QByteArray("old bytes"));
    // The listing holds old.txd alone, so the cancelled save has left no temporary file and no
    // settings file either.
    EXPECT_EQ(QDir(f.dir.path()).entryList(QDir::Files | QDir::NoDotAndDotDot),
              QStringList({QStringLiteral("old.txd")}));
    EXPECT_TRUE(doc->IsModified());
    ASSERT_EQ(f.prompter.Calls().size(), 1u);
    EXPECT_EQ(f.prompter.Calls()[0].chooser.filter, "Text documents (*.txd)");
    // The suggested name is the title plus the template's suffix, not the name of the old file.
    EXPECT_EQ(f.prompter.Calls()[0].chooser.initialPath, S(f.dir.path()) + "/Untitled.txd");
}

TEST(DocManager, SaveWritesTheDocumentsBytes)
{
    Fixture f;
    TextDocument* doc = f.NewDoc("abc", true);
    const QString path = f.Path("doc.txd");
    f.prompter.ChooseSave(S(path));
    // With false the chooser is asked only because this document has no path yet.
    EXPECT_TRUE(doc->DoSave(false));
    // A string is stored as its length and then its characters, here 3 and abc. The literal is
    // split because a, b and c are hex digits and would otherwise be read as part of the escape.
    EXPECT_EQ(ReadAll(path), QByteArray("\x03" "abc"));
    EXPECT_EQ(doc->GetPathName(), S(path));
    EXPECT_FALSE(doc->IsModified());
}

// Ways to make a save fail at different stages: while the new file is created, while it is
// written, inside Serialize, and in the two parts of commit(), writing out the buffer and
// renaming.
enum class Failure { ReadOnlyFolder, DiskFull, SerializeThrows, RenameRefused, DiskFullAtCommit };

class FailedSave : public ::testing::TestWithParam<Failure> {};

// The old file stays byte for byte, no temporary file is left, the
// document stays modified and the message names the file.
TEST_P(FailedSave, KeepsTheOldFile)
{
    Fixture f;
    const QString folder = f.Path("out");
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString path = folder + QStringLiteral("/ws.txd");
    WriteAll(path, "old bytes");
    // 100000 characters are far above the 4096-byte limit set below, so the write itself fails.
    // DiskFullAtCommit replaces them with 8000, which is still above the limit.
    TextDocument* doc = f.NewDoc(std::string(100000, 'x'), true);
    doc->SetPathName(S(path));

    // Declared outside the switch so that the values saved in the disk-full cases can be restored
    // after the save.
    rlimit oldLimit{};
    void (*oldHandler)(int) = nullptr;
    // The tests may run as root, who writes into any folder.
    std::optional<testdata::ScopedFileModesApply> modes;
    switch (GetParam()) {
    case Failure::ReadOnlyFolder: {
        // Without write permission the folder can still be entered and listed, but no new file can
        // be made in it. The old file's own mode stays as it was.
        QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner);
        modes.emplace();
        // Tries whether the mode really binds this process. If the probe can be created, the save
        // would succeed and the test would prove nothing, so it is skipped.
        QFile probe(folder + QStringLiteral("/probe"));
        if (probe.open(QIODevice::WriteOnly)) {
            probe.remove();
            modes.reset();
            // GTEST_SKIP leaves the function at once, so everything must be undone before it,
            // including the write permission that the temporary folder needs for its removal.
            QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
            GTEST_SKIP() << "the folder's mode does not bind this process";
        }
        break;
    }
    case Failure::DiskFullAtCommit:
        // Smaller than the file's write buffer: the write is taken whole,
        // and the disk runs full only when commit() writes the buffer out.
        doc->text = std::string(8000, 'x');
        // Both disk-full cases use the same limit; only the length of the text differs.
        [[fallthrough]];
    case Failure::DiskFull:
        // A file-size limit fails the write as a full disk would.
        getrlimit(RLIMIT_FSIZE, &oldLimit);
        // A write past the limit raises SIGXFSZ, whose default action ends the process. With the
        // signal ignored, the write returns an error instead.
        oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        {
            rlimit small = oldLimit;
            // Only the soft limit is lowered. The hard limit stays, so the process may raise the
            // soft one again without special rights.
            small.rlim_cur = 4096;
            setrlimit(RLIMIT_FSIZE, &small);
        }
        break;
    // Serialize throws a std::runtime_error; the save has to turn it into a message and a false
    // result like the other causes.
    case Failure::SerializeThrows: doc->failStoring = true; break;
    case Failure::RenameRefused: {
        // A folder open to all with the sticky bit, owned like the old
        // file by another user: the new file is written in full, and only
        // the last step of commit(), the rename over the old file, is
        // refused.
        const QByteArray folderName = QFile::encodeName(folder);
        const QByteArray fileName = QFile::encodeName(path);
        // The file is handed over first: if that is refused, nothing has been changed yet and the
        // test can be skipped without cleaning up.
        if (chown(fileName.constData(), kOtherUser, kOtherUser) != 0)
            GTEST_SKIP() << "only an administrator gives a file to another user";
        // Anyone may write to the old file, so its own mode cannot be what stops the save. In a
        // sticky folder only the owner of the file, the owner of the folder or an administrator
        // may replace an entry, and the first two are the other user here.
        ASSERT_EQ(chmod(fileName.constData(), 0666), 0);
        ASSERT_EQ(chown(folderName.constData(), kOtherUser, kOtherUser), 0);
        ASSERT_EQ(chmod(folderName.constData(), 01777), 0);
        // Comes after the chown and chmod calls, which need an administrator's rights.
        modes.emplace();
        break;
    }
    }

    // The causes give different texts, so only the path and the separator after it are expected
    // here.
    f.prompter.ExpectMessage(S(path) + "\r");
    EXPECT_FALSE(doc->DoSave(false));

    // The limit and the handler hold for the whole process and would hit later tests and any
    // report being written. The limit is lifted first, so that no write can meet the restored
    // default action.
    if (GetParam() == Failure::DiskFull || GetParam() == Failure::DiskFullAtCommit) {
        setrlimit(RLIMIT_FSIZE, &oldLimit);
        std::signal(SIGXFSZ, oldHandler);
    }
    // The rights come back before the mode is changed, because in the rename case the folder
    // belongs to another user. After that the folder can be read and removed again.
    modes.reset();
    QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    EXPECT_EQ(ReadAll(path), QByteArray("old bytes"));
    // Hidden files are listed too, so a leftover temporary file with a leading dot would also
    // show.
    EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList({QStringLiteral("ws.txd")}));
    EXPECT_TRUE(doc->IsModified());
}

INSTANTIATE_TEST_SUITE_P(Causes, FailedSave,
                         ::testing::Values(Failure::ReadOnlyFolder, Failure::DiskFull, Failure::SerializeThrows,
                                           Failure::RenameRefused, Failure::DiskFullAtCommit));

// A damaged or absent file and the end of the message it must give. The cause starts with the
// carriage return that separates it from the path.
struct OpenCase {
    const char* name;
    QByteArray bytes; // empty: no file at all
    const char* cause;
};

class FailedOpen : public ::testing::TestWithParam<OpenCase> {};

TEST_P(FailedOpen, ShowsThePathAndTheCause)
{
    Fixture f;
    const QString path = f.Path(GetParam().name);
    if (!GetParam().bytes.isEmpty())
        WriteAll(path, GetParam().bytes);
    f.prompter.ExpectMessage(S(path) + GetParam().cause);
    // A failed open must return null and also take back what it had begun: no document stays in
    // the template and no frame in the area.
    EXPECT_EQ(f.tmpl->OpenDocumentFile(S(path)), nullptr);
    EXPECT_TRUE(f.tmpl->GetDocuments().empty());
    EXPECT_TRUE(f.area.subWindowList().isEmpty());
}

INSTANTIATE_TEST_SUITE_P(
    Files, FailedOpen,
    ::testing::Values(OpenCase{"missing.txd", {}, "\rFile not found."},
                      // A length of 10 with 2 characters after it.
                      OpenCase{"short.txd", QByteArray("\x0A" "ab"), "\rInvalid file."},
                      // The long length form cut off.
                      OpenCase{"cut.txd", QByteArray("\xFF\x01"), "\rEnd of file."}));

TEST(DocManager, OpensWhatItSaved)
{
    Fixture f;
    const QString path = f.Path("round.txd");
    // Written by hand in the layout that SaveWritesTheDocumentsBytes expects, so reading is tested
    // without relying on a save.
    WriteAll(path, QByteArray("\x05" "hello"));
    auto* doc = static_cast<TextDocument*>(f.tmpl->OpenDocumentFile(S(path)));
    ASSERT_NE(doc, nullptr);
    EXPECT_EQ(doc->text, "hello");
    EXPECT_EQ(doc->GetTitle(), "round.txd");
    EXPECT_FALSE(doc->IsModified());
    EXPECT_EQ(f.area.subWindowList().size(), 1);
}

TEST(DocTemplate, UntitledCounterCountsAndTitlesFollowIt)
{
    Fixture f;
    EXPECT_EQ(f.tmpl->GetDefaultTitle(), "Untitled");
    fw::Document* a = f.tmpl->OpenDocumentFile(std::nullopt);
    fw::Document* b = f.tmpl->OpenDocumentFile(std::nullopt);
    // Uses up number 3 without making a document: a took 1 and shows no number, b took 2, and c
    // therefore becomes Untitled4.
    f.tmpl->IncUntitledCount();
    fw::Document* c = f.tmpl->OpenDocumentFile(std::nullopt);
    EXPECT_EQ(a->GetTitle(), "Untitled");
    EXPECT_EQ(b->GetTitle(), "Untitled2");
    EXPECT_EQ(c->GetTitle(), "Untitled4");
    EXPECT_EQ(f.tmpl->GetUntitledCount(), 4);
    EXPECT_EQ(f.tmpl->GetDocuments(), (std::vector<fw::Document*>{a, b, c}));
    EXPECT_EQ(f.area.subWindowList().size(), 3);
    EXPECT_EQ(a->GetViews().size(), 1u);
}

TEST(DocTemplate, AnUnknownClassCreatesNothing)
{
    Fixture f;
    // A template of its own, outside the manager, whose class name differs from the registered one
    // only in case. One message is scripted, for OpenDocumentFile; CreateNewDocument is just
    // expected to return null.
    fw::DocTemplate wrong("textdocument", "\nUntitled");
    f.prompter.ExpectMessage("Failed to create empty document.");
    EXPECT_EQ(wrong.OpenDocumentFile(std::nullopt), nullptr);
    EXPECT_EQ(wrong.CreateNewDocument(), nullptr);
    EXPECT_TRUE(wrong.GetDocuments().empty());
}

TEST(DocTemplate, ClosingTheLastFrameAsksAndCancelKeepsIt)
{
    Fixture f;
    TextDocument* doc = f.NewDoc("x", true);
    QMdiSubWindow* frame = f.tmpl->GetFrames(*doc).front();
    // A second frame closes without a question.
    QMdiSubWindow* second = f.tmpl->CreateNewFrame(*doc);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(doc->GetViews().size(), 2u);
    EXPECT_TRUE(second->close());
    // No event loop runs here, so the deletion of the closed frame is carried out by hand. Only
    // then has its view left the document.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(doc->GetViews().size(), 1u);

    f.prompter.AnswerYesNoCancel(fw::Answer::Cancel, "Save changes to Untitled?");
    // Cancel refuses the close, so the same frame and document serve for the second question
    // below.
    EXPECT_FALSE(frame->close());
    EXPECT_EQ(f.tmpl->GetDocuments().size(), 1u);

    f.prompter.AnswerYesNoCancel(fw::Answer::No, "Save changes to Untitled?");
    EXPECT_TRUE(frame->close());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // The document closes by a call queued once its last frame has gone.
    (void)QTest::qWaitFor([&] { return f.tmpl->GetDocuments().empty() && f.area.subWindowList().isEmpty(); }, 60000);
    // The result of the wait is dropped because these two checks repeat its condition and show
    // which half did not come true.
    EXPECT_TRUE(f.tmpl->GetDocuments().empty());
    EXPECT_TRUE(f.area.subWindowList().isEmpty());
}

TEST(DocTemplate, CloseAllTakesFramesThenDocuments)
{
    Fixture f;
    // This document is modified and no answer is scripted: CloseAllDocuments discards changes, so
    // a caller that wants to keep them has to run SaveAllModified first.
    f.NewDoc("a", true);
    f.NewDoc("b", false);
    f.manager->CloseAllDocuments(); // no question
    EXPECT_EQ(f.manager->GetOpenDocumentCount(), 0);
    EXPECT_TRUE(f.area.subWindowList().isEmpty());
}

// Frames of their own (the area's rule of one maximised child aside): each
// gets the show command.
TEST(DocTemplate, ShowAllFramesShowsEveryFrame)
{
    Fixture f;
    // Declared before the template, whose frame function holds a reference to it, so it outlives
    // the template.
    std::vector<QMdiSubWindow*> made; // the template deletes them
    fw::DocTemplate own("TextDocument", "\nUntitled", [&made](fw::Document& doc) -> QMdiSubWindow* {
        made.push_back(new QMdiSubWindow);
        made.back()->setWidget(new fw::View(&doc));
        return made.back();
    });
    fw::Document* a = own.OpenDocumentFile(std::nullopt);
    own.OpenDocumentFile(std::nullopt);
    // A second frame on the first document makes three frames for two documents, so a loop that
    // shows one frame per document would fail the test.
    own.CreateNewFrame(*a)->show();
    ASSERT_EQ(made.size(), 3u);
    struct Case {
        int showCmd;
        Qt::WindowState state;
    };
    // The order matters because the frames carry their state from one case to the next: the last
    // step, for example, goes from minimised straight to maximised. Commands 2 and 6 both
    // minimise.
    for (const Case c : {Case{3, Qt::WindowMaximized}, Case{6, Qt::WindowMinimized}, Case{1, Qt::WindowNoState},
                         Case{2, Qt::WindowMinimized}, Case{3, Qt::WindowMaximized}}) {
        own.ShowAllFrames(c.showCmd);
        for (QMdiSubWindow* w : made) {
            // A minimised window keeps its maximised mark for the restore.
            const Qt::WindowState shown = w->isMinimized()   ? Qt::WindowMinimized
                                          : w->isMaximized() ? Qt::WindowMaximized
                                                             : Qt::WindowNoState;
            EXPECT_EQ(shown, c.state) << c.showCmd;
        }
    }
}

// ---- Recent files

std::vector<std::string> Names(const fw::RecentFileList& list)
{
    // Only file names are compared, since the temporary folder has another path in each run.
    std::vector<std::string> out;
    for (const std::string& p : list.GetEntries())
        out.push_back(QFileInfo(QString::fromStdString(p)).fileName().toStdString());
    return out;
}

TEST(RecentFiles, NewestFirstReopenedMovesUpFourAtMost)
{
    fw::RecentFileList list;
    for (const char* n : {"/w/a.qwf", "/w/b.qwf", "/w/c.qwf"})
        list.Add(n);
    EXPECT_EQ(Names(list), (std::vector<std::string>{"c.qwf", "b.qwf", "a.qwf"}));
    // Adding a known path moves it to the front and makes no second entry.
    list.Add("/w/a.qwf");
    EXPECT_EQ(Names(list), (std::vector<std::string>{"a.qwf", "c.qwf", "b.qwf"}));
    list.Add("/w/d.qwf");
    // The fifth different path pushes out the oldest: from d, a, c, b the list becomes e, d, a, c.
    list.Add("/w/e.qwf");
    EXPECT_EQ(Names(list), (std::vector<std::string>{"e.qwf", "d.qwf", "a.qwf", "c.qwf"}));
    EXPECT_EQ(list.GetMenuText(0), "&1 /w/e.qwf");
    list.Add("/w/R&D.qwf");
    // The index counts from 0 and the number shown from 1. An ampersand in the path is doubled,
    // because a menu would take a single one as the mark of a shortcut key; the one before the
    // number is such a mark.
    EXPECT_EQ(list.GetMenuText(0), "&1 /w/R&&D.qwf");
    // An index past the last entry gives an empty text and no error.
    EXPECT_EQ(list.GetMenuText(4), "");
}

TEST(RecentFiles, OrderSurvivesARestartAndDamagedEntriesAreDropped)
{
    QTemporaryDir dir;
    const QString ini = dir.filePath(QStringLiteral("kalvo.ini"));
    {
        // Each block uses its own settings object and list on the same file and so stands for one
        // run of the program.
        fw::QtSettings s(ini);
        fw::RecentFileList list;
        for (const char* n : {"/w/a.qwf", "/w/b.qwf", "/w/c.qwf"})
            list.Add(n);
        list.Save(s);
    }
    {
        fw::QtSettings s(ini);
        fw::RecentFileList list;
        list.Load(s);
        EXPECT_EQ(Names(list), (std::vector<std::string>{"c.qwf", "b.qwf", "a.qwf"}));
        EXPECT_EQ(s.GetString("Recent File List", "File1", ""), "/w/c.qwf");
        // The default "?" would come back if the key were missing, so the empty result shows that
        // saving three entries also writes the unused fourth one.
        EXPECT_EQ(s.GetString("Recent File List", "File4", "?"), "");
        // A hand-edited file: a repeated entry, an empty one, a list.
        s.WriteString("Recent File List", "File2", "/w/c.qwf");
        // Goes to the store directly because WriteString takes a single string. QSettings reads a
        // value with an unquoted comma as such a list.
        s.Store().setValue(QStringLiteral("Recent File List/File3"), QStringList{QStringLiteral("x"), QStringLiteral("y")});
        s.WriteString("Recent File List", "File4", "/w/z.qwf");
    }
    fw::QtSettings s(ini);
    fw::RecentFileList list;
    list.Load(s);
    // File2 repeats File1 and File3 is not a single string, so File1 and File4 remain and close up
    // without a gap.
    EXPECT_EQ(Names(list), (std::vector<std::string>{"c.qwf", "z.qwf"}));
}

TEST(RecentFiles, AFailedOpenDropsItsEntryAndASuccessMovesItUp)
{
    Fixture f;
    const QString good = f.Path("good.txd");
    WriteAll(good, QByteArray("\x01" "g"));
    fw::RecentFileList& recent = f.manager->GetRecentFiles();
    recent.Add(S(good));
    recent.Add(S(f.Path("gone.txd")));
    recent.Add(S(f.Path("other.txd")));
    // The newest stands first, so index 1 is gone.txd.
    EXPECT_EQ(Names(recent), (std::vector<std::string>{"other.txd", "gone.txd", "good.txd"}));

    f.prompter.ExpectMessage("gone.txd\rFile not found.");
    EXPECT_EQ(f.manager->OpenRecentFile(1), nullptr);
    EXPECT_EQ(Names(recent), (std::vector<std::string>{"other.txd", "good.txd"}));

    // The same index now means good.txd, which moved up when the failed entry was dropped.
    EXPECT_NE(f.manager->OpenRecentFile(1), nullptr);
    EXPECT_EQ(Names(recent), (std::vector<std::string>{"good.txd", "other.txd"}));
    // Written through at once: a restart finds the same order.
    fw::RecentFileList again;
    again.Load(f.settings);
    EXPECT_EQ(Names(again), Names(recent));
}

// Hidden entries are left out, so the result is what a user would see, with "|" for a separator.
QStringList MenuTexts(const QMenu& menu)
{
    QStringList out;
    for (QAction* a : menu.actions())
        if (a->isVisible())
            out << (a->isSeparator() ? QStringLiteral("|") : a->text());
    return out;
}

TEST(RecentFiles, StandBeforeTheAnchorOfTheFileMenu)
{
    fw::CommandRouter router;
    QMenuBar bar;
    fw::BuildMenuBar(bar, router, fw::res::kMainMenu);
    QMenu* file = fw::FindPopup(&bar, QStringLiteral("File"));
    ASSERT_NE(file, nullptr);
    fw::RecentFileList list;
    list.FillMenu(*file, router);
    // The first eight visible entries are skipped. An empty list shows one disabled placeholder
    // between the separators.
    EXPECT_EQ(MenuTexts(*file).mid(8).join(QLatin1Char(',')).toStdString(), "P&rint Setup...,|,Recent File,|,E&xit");
    EXPECT_FALSE(router.Action(fw::cmd::kRecentFile1)->isEnabled());
    list.Add("/w/a.qwf");
    list.Add("/w/b.qwf");
    // Filling the same menu again must replace the earlier entries: the placeholder is gone and
    // the separators are not doubled.
    list.FillMenu(*file, router);
    EXPECT_EQ(MenuTexts(*file).mid(8).join(QLatin1Char(',')).toStdString(),
              "P&rint Setup...,|,&1 /w/b.qwf,&2 /w/a.qwf,|,E&xit");
}

TEST(RecentFiles, MenuEntriesAreRoutedCommands)
{
    Fixture f;
    const QString good = f.Path("good.txd");
    WriteAll(good, QByteArray("\x01" "g"));
    fw::CommandRouter router;
    router.AddFrameworkTarget(f.manager.get());
    QAction* first = router.Action(fw::cmd::kRecentFile1);
    // The router asks its targets for the state of the commands only on an update, so one is
    // needed again after the list changes.
    router.UpdateAll();
    EXPECT_FALSE(first->isEnabled());
    EXPECT_EQ(first->text(), QStringLiteral("Recent File"));
    f.manager->GetRecentFiles().Add(S(good));
    router.UpdateAll();
    EXPECT_TRUE(first->isEnabled());
    EXPECT_EQ(first->text(), QStringLiteral("&1 ") + QString::fromStdString(fw::RecentFileList::AbbreviatePath(S(good))));
    // Triggering the action goes through the router to the manager, which opens the first recent
    // file.
    first->trigger();
    EXPECT_EQ(f.tmpl->GetDocuments().size(), 1u);
}

} // namespace
