/*
 * Tests the raw and processed export dialogs through their widgets, checking what they hand to the
 * export function. Each test builds a dialog from Inputs and a Harness, finds controls by numeric
 * object name and clicks them where an action is under test. The Harness function records a call
 * when the dialog goes ahead, so an empty call list means that it refused or had nothing to
 * export. Message boxes, the folder chooser and the file viewer are swapped for recording or
 * scripted doubles where needed. The harness is declared before its dialog so that it is destroyed
 * after it.
 */
#include "app/dialogs/exportdlg.h"

#include "framework/prompter.h"
#include "platform/dateformat.h"
#include "platform/prompt.h"
#include "platform/shellservices.h"
#include "records/analoginput.h"

#include "testdata/testdata.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// One recorded export request. Function fills the fields by position, so their order must follow
// the initializer there; two neighbours of the same type swapped here would still compile and
// quietly mix up values.
struct ExportCall {
    fw::OleDateTime from;
    fw::OleDateTime to;
    std::string folder;
    std::int32_t includeVelocityTime;
    std::int32_t profileInterpolation;
    std::int32_t rawPings;
    std::int32_t analogScaling;
    std::string separator;
    std::uint32_t bits;
    bool raw;
    bool processed;
};

// The returned function captures this, so a Harness must neither move nor be destroyed while a
// dialog can still call it. The two inputs play the part of the document's own, which the analog
// scaling test inspects after the editor has run.
struct Harness {
    std::vector<ExportCall> calls;
    CAnalogInput input1;
    CAnalogInput input2;
    ExportFunction Function()
    {
        return [this](const fw::OleDateTime& from, const fw::OleDateTime& to, const std::string& folder,
                      std::int32_t ivt, std::int32_t pi, std::int32_t rp, std::int32_t ais, const std::string& sep,
                      std::uint32_t bits, bool raw, bool processed) {
            // Nothing is written to disk and the answer is true every time, so files that a test
            // expects in the view list must be created by the test itself.
            calls.push_back({from, to, folder, ivt, pi, rp, ais, sep, bits, raw, processed});
            return true;
        };
    }
};

// Common starting point: a four-hour span from 14:07:09 to 18:07:09 and a data file with the base
// name "deploy". Both option values are 1, so a 0 arriving in a recorded call was caused by the
// dialog.
COmbrelGUIDoc::ExportDialogInputs Inputs(int kind, std::uint32_t bits, const std::string& folder)
{
    COmbrelGUIDoc::ExportDialogInputs in;
    in.instrumentKind = kind;
    in.folder = folder;
    in.separator = ";";
    in.start = fw::OleDateTime(2021, 3, 5, 14, 7, 9);
    in.end = fw::OleDateTime(2021, 3, 5, 18, 7, 9);
    in.bits = bits;
    in.includeVelocityTime = 1;
    in.profileInterpolation = 1;
    in.dataPath = "/data/deploy.wpr";
    return in;
}

// Looks among all descendants for a widget named with the decimal id. The result is null when no
// widget has that name or it is not a T, so a wrong type looks the same as a missing control.
template <typename T>
T* Control(const QWidget& w, int id)
{
    return w.findChild<T*>(QString::number(id));
}

// The directory macro must be a string literal, because it is joined to the file name pattern at
// compile time. The dialog stays shown afterwards.
void Grab(QWidget& w, const char* name)
{
    w.show();
    w.adjustSize();
    QDir().mkpath(QStringLiteral(KALVO_SCREENSHOT_DIR));
    const QImage image = w.grab().toImage();
    EXPECT_FALSE(image.isNull());
    EXPECT_TRUE(image.save(QStringLiteral(KALVO_SCREENSHOT_DIR "/%1.png").arg(QLatin1String(name))));
}

// The click is delivered before this returns, so callers can check the recorded calls and prompts
// at once without waiting.
void PressExport(QWidget& dlg)
{
    QTest::mouseClick(Control<QPushButton>(dlg, 1), Qt::LeftButton);
}

// The stored bits are 0x1FFFF, the low 17 all set, so boxes a kind allows come up checked, while
// those it rules out must be both disabled and cleared. Kind 5, for example, loses box 1328, which
// kinds 1, 2 and 3 keep.
TEST(ExportDialogs, RawKindsDisableAndClear)
{
    struct Case {
        int kind;
        std::vector<int> disabled; // and unchecked
        std::vector<int> enabled;
    };
    const Case cases[] = {
        {2, {1311, 1307, 1518}, {1205, 1328, 1336, 1181, 1303}},
        {3, {1311, 1307, 1518}, {1205, 1328, 1336}},
        {5, {1307, 1205, 1311, 1328, 1336, 1518}, {1181, 1303}},
        {1, {1518}, {1311, 1307, 1205, 1328, 1336}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        Harness h;
        CRawDataExportDlg dlg(Inputs(c.kind, 0x1FFFF, "/out"), h.input1, h.input2, h.Function());
        for (int id : c.disabled) {
            auto* box = Control<QCheckBox>(dlg, id);
            // Stops the test before the null pointer would be used below. The id is printed
            // because the trace gives only the kind.
            ASSERT_NE(box, nullptr) << id;
            EXPECT_FALSE(box->isEnabled()) << id;
            EXPECT_FALSE(box->isChecked()) << id;
        }
        for (int id : c.enabled) {
            auto* box = Control<QCheckBox>(dlg, id);
            EXPECT_TRUE(box->isEnabled()) << id;
            EXPECT_TRUE(box->isChecked()) << id;
        }
        if (c.kind == 2)
            Grab(dlg, "export_raw_dialog");
    }
}

// The input bits are 0x8100003 and the first call carries 0x8000003: 0x100000 is dropped, the
// header box 1181 gives 0x8000001 and box 1303 gives 0x2.
TEST(ExportDialogs, ProcessedOffersNoWaveFilesAndSendsBothHeaderBits)
{
    Harness h;
    CProcDataExportDlg dlg(Inputs(3, 0x8100001 | 0x2, "/out"), h.input1, h.input2, h.Function());
    EXPECT_EQ(dlg.windowTitle(), QStringLiteral("Export Processed Data"));
    for (int id : {1125, 1127, 1129, 1130, 1132, 1133, 1138, 1328}) {
        auto* box = Control<QCheckBox>(dlg, id);
        ASSERT_NE(box, nullptr) << id;
        EXPECT_FALSE(box->isEnabled()) << id;
        EXPECT_FALSE(box->isChecked()) << id;
    }
    EXPECT_EQ(Control<QCheckBox>(dlg, 1328)->text(), QStringLiteral("Include velocit&y time"));
    EXPECT_TRUE(Control<QCheckBox>(dlg, 1181)->isChecked());
    Grab(dlg, "export_processed_dialog");

    PressExport(dlg);
    ASSERT_EQ(h.calls.size(), 1u);
    EXPECT_EQ(h.calls[0].bits, 0x8000003u);
    EXPECT_FALSE(h.calls[0].raw);
    EXPECT_TRUE(h.calls[0].processed);
    // The input asked for 1, but box 1328 is disabled and cleared for this dialog, so 0 is sent.
    // The interpolation option passes through unchanged.
    EXPECT_EQ(h.calls[0].includeVelocityTime, 0);
    EXPECT_EQ(h.calls[0].profileInterpolation, 1);
    EXPECT_EQ(h.calls[0].folder, "/out");
    EXPECT_EQ(h.calls[0].separator, ";");

    // Only the header box: 0x8000001.
    Control<QCheckBox>(dlg, 1303)->setChecked(false);
    PressExport(dlg);
    ASSERT_EQ(h.calls.size(), 2u);
    EXPECT_EQ(h.calls[1].bits, 0x8000001u);

    // A header stored as 0x1 alone still checks the box.
    Harness h2;
    // Here 0x8000000 is set and 0x1 is clear: this half of the header pair is enough to check the
    // box.
    CProcDataExportDlg dlg2(Inputs(3, 0x8000000, "/out"), h2.input1, h2.input2, h2.Function());
    EXPECT_TRUE(Control<QCheckBox>(dlg2, 1181)->isChecked());
}

// The allowed span is 14400 seconds and both ends are inclusive: shifts 0 and 14400 pass, while
// 14401 is refused. The start must also lie strictly before the end.
TEST(ExportDialogs, SpansRefused)
{
    struct Case {
        int startShiftSeconds; // from the dialog's first time
        int endShiftSeconds;   // from the dialog's first time
        bool accepted;
    };
    const int span = 4 * 3600;
    const Case cases[] = {
        {-60, span, false},   // a minute before the file's first time
        {0, 0, false},        // start equal to end
        {60, 30, false},      // start after end
        {0, span + 1, false}, // after the file's last time
        {0, span, true},
        {60, span - 60, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.startShiftSeconds << " " << c.endShiftSeconds);
        Harness h;
        CRawDataExportDlg dlg(Inputs(1, 0x2001, "/out"), h.input1, h.input2, h.Function());
        auto* start = Control<QDateTimeEdit>(dlg, 1304);
        auto* end = Control<QDateTimeEdit>(dlg, 1214);
        // Read before either edit, so both shifts count from the same original time.
        const QDateTime first = start->dateTime();
        start->setDateTime(first.addSecs(c.startShiftSeconds));
        end->setDateTime(first.addSecs(c.endShiftSeconds));
        // Taken after the edits, so the later comparison proves that a refusal leaves the user's
        // own entry in place, not that it restores the first time.
        const QString startText = start->text();
        fw::RecordingPrompt prompt;
        fw::ScopedPrompt scoped(prompt);
        // Pressing twice shows that the first answer changes nothing: a bad span is refused with a
        // prompt both times, and a good one exports both times.
        for (int press = 0; press < 2; ++press)
            PressExport(dlg);
        if (c.accepted) {
            EXPECT_EQ(h.calls.size(), 2u);
            EXPECT_TRUE(prompt.entries.empty());
            continue;
        }
        EXPECT_TRUE(h.calls.empty());
        ASSERT_EQ(prompt.entries.size(), 2u);
        EXPECT_EQ(prompt.entries[0].text, "Please enter a valid time span.");
        EXPECT_EQ(prompt.entries[0].kind, fw::PromptKind::Error);
        EXPECT_EQ(start->text(), startText);
        // A refused span also leaves the view list unfilled, unlike a valid press with no box
        // checked.
        EXPECT_EQ(Control<QComboBox>(dlg, 1179)->count(), 0);
    }
}

// List entries come from the data file's base name looked up in the export folder, in the dialog's
// own order rather than that of creation. "other.csv" has another base name and stays out.
TEST(ExportDialogs, ViewFileListHoldsTheFilesThatExist)
{
    testdata::TempDir dir;
    const fs::path folder = dir / "out put";
    fs::create_directory(folder);
    // Written out of table order, with one file of another data set.
    for (const char* name : {"a b;c.sen", "a b;c.hdr", "a b;c.v2", "a b;c.nmea", "other.csv"})
        std::ofstream(folder / name) << "x\n";

    Harness h;
    auto in = Inputs(1, 0, folder.string());
    in.dataPath = "/data/a b;c.wpr";
    CRawDataExportDlg dlg(in, h.input1, h.input2, h.Function());
    auto* list = Control<QComboBox>(dlg, 1179);
    EXPECT_EQ(list->count(), 0);
    // No box checked: nothing exported, the list rebuilt all the same.
    for (auto* box : dlg.findChildren<QCheckBox*>())
        box->setChecked(false);
    PressExport(dlg);
    EXPECT_TRUE(h.calls.empty());
    QStringList texts;
    for (int i = 0; i < list->count(); ++i)
        texts << list->itemText(i);
    EXPECT_EQ(texts, (QStringList{"Header (.hdr)", "Sensor (.sen)", "Velocity (.v2)", "NMEA (.nmea)"}));
    EXPECT_EQ(list->currentIndex(), 0);

    // The viewer gets the path as one argument, blanks and ";" intact.
    fw::RecordingShellServices shell;
    fw::ScopedShellServices scopedShell(shell);
    // Index 2 is the "Velocity (.v2)" entry. The signal is emitted directly, as if a person had
    // picked it.
    emit list->activated(2);
    ASSERT_EQ(shell.openedFiles.size(), 1u);
    EXPECT_EQ(shell.openedFiles[0], (folder / "a b;c.v2").string());
    Grab(dlg, "export_raw_dialog_view_files");
}

// The labels leave out the "_p" that some file names carry, so "Velocity (.v1)" stands for
// "deploy_p.v1", while the wave files have no such suffix.
TEST(ExportDialogs, ProcessedViewFilesAndFolderWithoutSeparator)
{
    testdata::TempDir dir;
    // The files the processed exports write, and two they never write (a
    // ".wbd" and an ".nmea" without "_p" belong to another export).
    for (const char* name : {"deploy_p.v1", "deploy.whr", "deploy_p.csv", "deploy.wst", "deploy_p.nmea", "deploy.wdr",
                             "deploy.wbd", "deploy.nmea"})
        std::ofstream(dir / name) << "x\n";
    Harness h;
    auto in = Inputs(3, 0x8000001, dir.Path().string());
    in.dataPath = "/data/deploy.wpb";
    CProcDataExportDlg dlg(in, h.input1, h.input2, h.Function());
    PressExport(dlg);
    ASSERT_EQ(h.calls.size(), 1u);
    // The folder was given without a trailing separator, so one has to be put in before "deploy";
    // "_p" is not part of the base name.
    EXPECT_EQ(dlg.GetBaseName(), (dir / "deploy").string());
    auto* list = Control<QComboBox>(dlg, 1179);
    QStringList texts;
    for (int i = 0; i < list->count(); ++i)
        texts << list->itemText(i);
    EXPECT_EQ(texts, (QStringList{"Header (.whr)", "Profile (.csv)", "Velocity (.v1)", "Wave directions (.wdr)",
                                  "Wave AST (.wst)", "NMEA (.nmea)"}));
    // The viewer gets the file the export wrote.
    fw::RecordingShellServices shell;
    fw::ScopedShellServices scopedShell(shell);
    emit list->activated(5);
    emit list->activated(3);
    EXPECT_EQ(shell.openedFiles, (std::vector<std::string>{(dir / "deploy_p.nmea").string(), (dir / "deploy.wdr").string()}));
    list->setCurrentIndex(5);
    Grab(dlg, "export_processed_dialog_view_files");
}

// The dot in "run.2024" must not be taken for the start of a file extension: the folder has to
// reach the edit field, the export call and the base name uncut.
TEST(ExportDialogs, BrowseKeepsTheFolderWhole)
{
    Harness h;
    CRawDataExportDlg dlg(Inputs(1, 0x2001, "/out"), h.input1, h.input2, h.Function());
    fw::ScriptedPrompter prompter([](const std::string& m) { ADD_FAILURE() << m; });
    prompter.ChooseDirectory(std::string("/data/run.2024"));
    fw::SetPrompter(&prompter);
    QTest::mouseClick(Control<QPushButton>(dlg, 1136), Qt::LeftButton);
    // The prompter is a local object registered globally, so it is unregistered before any check
    // can leave the test early.
    fw::SetPrompter(nullptr);
    EXPECT_EQ(Control<QLineEdit>(dlg, 1135)->text(), QStringLiteral("/data/run.2024"));
    PressExport(dlg);
    ASSERT_EQ(h.calls.size(), 1u);
    EXPECT_EQ(h.calls[0].folder, "/data/run.2024");
    EXPECT_EQ(dlg.GetBaseName(), "/data/run.2024/deploy");
}

// The editor changes the inputs it is given in both rounds; only an OK may carry the change
// through to the harness. The box ends up checked either way.
TEST(ExportDialogs, AnalogScalingEditsTheDocumentsInputsOnOk)
{
    for (bool ok : {true, false}) {
        Harness h;
        CRawDataExportDlg dlg(Inputs(1, 0x2001, "/out"), h.input1, h.input2, h.Function());
        int runs = 0;
        dlg.SetAnalogScalingEditor([&](QWidget*, CAnalogInput& a, CAnalogInput& b) {
            ++runs;
            a.Set(1, 0.0, 5.0, 0.0, 100.0, 0.5);
            b.Set(2, 1.0, 4.0, -10.0, 10.0, 0.0);
            return ok;
        });
        auto* box = Control<QCheckBox>(dlg, 1517);
        QTest::mouseClick(box, Qt::LeftButton);
        EXPECT_TRUE(box->isChecked());
        EXPECT_EQ(runs, 1);
        // A default-constructed input gives the offset to compare with, so no number has to be
        // written here.
        const CAnalogInput untouched;
        if (ok) {
            EXPECT_NE(h.input1.offset, untouched.offset);
        } else {
            EXPECT_EQ(h.input1.offset, untouched.offset);
        }
        // Clearing the box only clears the option.
        QTest::mouseClick(box, Qt::LeftButton);
        EXPECT_EQ(runs, 1);
        PressExport(dlg);
        ASSERT_EQ(h.calls.size(), 1u);
        EXPECT_EQ(h.calls[0].analogScaling, 0);
    }
}

TEST(ExportDialogs, DoneCloses)
{
    Harness h;
    CRawDataExportDlg dlg(Inputs(1, 0x2001, "/out"), h.input1, h.input2, h.Function());
    // Shown first, since a dialog never shown would be invisible whether or not the button closed
    // it.
    dlg.show();
    QTest::mouseClick(Control<QPushButton>(dlg, 2), Qt::LeftButton);
    EXPECT_FALSE(dlg.isVisible());
    EXPECT_EQ(dlg.result(), QDialog::Rejected);
    EXPECT_TRUE(h.calls.empty());
}

} // namespace
