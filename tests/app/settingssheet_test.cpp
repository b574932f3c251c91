/*
 * Drives the settings sheet, its pages and the validation dialog through their real widgets with
 * typed keys, clicks and tab switches, then checks the records behind them. The sheet tests build
 * a SheetFixture, bind a sheet to a FakeTarget with a page mask, edit, and finish with OK, Apply
 * or Cancel. Processing values land in the workspace's records, view values in the FakeTarget's
 * settings, and messages in a recording prompt whose list can be checked for silence too. The wave
 * page tests run the page alone on a bare record, and the dialog tests need no sheet.
 */
#include "app/dialogs/ddxfield.h"
#include "app/dialogs/importsettingsdlg.h"
#include "app/settings/processingpages.h"
#include "app/settings/procsettingspsh.h"
#include "app/settings/viewpages.h"
#include "platform/prompt.h"
#include "workspace/appstate.h"
#include "workspace/ombrelguidoc.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QTabWidget>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

// Plays the document a sheet is bound to. The settings are handed out by reference, so what a view
// page stores can be read back directly from the field, and a reload is only counted, with its
// hint kept.
class FakeTarget : public SettingsSheetTarget {
public:
    CViewSettings& GetSheetViewSettings() override { return settings; }
    std::string GetSheetTitle() const override { return title; }
    bool IsWaveDocument() const override { return wave; }
    void ReloadAfterSettings(std::intptr_t hint) override
    {
        ++reloads;
        lastHint = hint;
    }
    CViewSettings settings;
    std::string title = "t";
    bool wave = false;
    int reloads = 0;
    // Starts at -1 so that a hint of 1 in a test can only have come from a reload.
    std::intptr_t lastHint = -1;
};

// Member order matters here: the workspace is constructed from app, and scope takes prompt by
// reference, so each must be declared after what it uses. The processing callback captures this,
// so a fixture must stay where it was built and outlive the sheets that use its app.
struct SheetFixture {
    SheetFixture() : workspace(app)
    {
        app.workspace = &workspace;
        app.runProcessing = [this] {
            ++processed;
            return true;
        };
    }
    AppState app;
    COmbrelGUIDoc workspace;
    int processed = 0;
    fw::RecordingPrompt prompt;
    fw::ScopedPrompt scope{prompt};
};

// Builds the object name from prefix and id, so "edit" and 1071 look up "edit1071", and searches
// all descendants. The result is null if no child has both that name and type W. Ids 1182 and 1206
// occur on the quality and the wave page alike, so a test with both pages must search from the
// page, not from the sheet.
template <typename W = QLineEdit>
W* Find(const QWidget& w, const char* prefix, int id)
{
    return w.findChild<W*>(QStringLiteral("%1%2").arg(QLatin1String(prefix)).arg(id));
}
QLineEdit* Edit(const QWidget& w, int id) { return Find<QLineEdit>(w, "edit", id); }
QCheckBox* Check(const QWidget& w, int id) { return Find<QCheckBox>(w, "check", id); }
QRadioButton* Radio(const QWidget& w, int id) { return Find<QRadioButton>(w, "radio", id); }

// Selecting everything first makes the text replace the old value. Empty text needs a Backspace,
// as keyClicks would send no key at all. Keys arrive one at a time, so the edit passes through
// each prefix: "250" is seen as "2", "25" and "250", and a check made on every change runs on all
// three.
void Type(QLineEdit* edit, const QString& text)
{
    edit->selectAll();
    if (text.isEmpty())
        QTest::keyClick(edit, Qt::Key_Backspace);
    else
        QTest::keyClicks(edit, text);
}

// Returns the captions in display order, so comparing the vectors checks the order of the pages as
// well as their presence.
std::vector<QString> TabTexts(const CProcSettingsPsh& sheet)
{
    std::vector<QString> out;
    for (int i = 0; i < sheet.Tabs()->count(); ++i)
        out.push_back(sheet.Tabs()->tabText(i));
    return out;
}

// Renders the widget at its size hint, but at least 420 x 300, and saves it as a PNG. An image
// that can't be written fails the test. The widget keeps the new size afterwards.
void Grab(QWidget& w, const QString& name)
{
    QDir().mkpath(KALVO_SCREENSHOT_DIR);
    w.resize(w.sizeHint().expandedTo(QSize(420, 300)));
    const QImage image = w.grab().toImage();
    EXPECT_FALSE(image.isNull());
    EXPECT_TRUE(image.save(QString(KALVO_SCREENSHOT_DIR) + "/" + name + ".png"));
}

} // namespace

// ---- DdxField -------------------------------------------------------------------

TEST(DdxField, ReadsStrictlyAndNamesTheFramework_sMessages)
{
    using K = DdxField::Kind;
    struct Case {
        const char* text;
        K kind;
        std::optional<double> value;
    };
    // The edges are the point of this table. Spaces around a number are accepted, a decimal comma,
    // "nan" and "inf" are not. 2147483648 is one above the largest 32-bit signed integer. The
    // range includes both ends, so 0 and 32768 pass while -1 and 32769 fail.
    const Case cases[] = {
        {"90", K::Number, 90.0},      {" -1.5 ", K::Number, -1.5}, {"1e3", K::Number, 1000.0},
        {"-", K::Number, {}},         {"", K::Number, {}},         {"a", K::Number, {}},
        {"1,5", K::Number, {}},       {"nan", K::Number, {}},      {"inf", K::Number, {}},
        {"12", K::Integer, 12},       {"-3", K::Integer, -3},      {"1.5", K::Integer, {}},
        {"2147483648", K::Integer, {}}, {"-1", K::Unsigned, {}},   {"0", K::Unsigned, 0},
        {"32768", K::Ranged, 32768},  {"32769", K::Ranged, {}},    {"-1", K::Ranged, {}},
        {"0", K::Ranged, 0},
    };
    for (const Case& c : cases) {
        // Stays empty when the reader refuses the text, which then equals a case with no value.
        // The bounds 0 and 32768 are passed for all three integer kinds, yet "-3" must pass as
        // Integer: they bind only the Ranged kind.
        std::optional<double> got;
        if (c.kind == K::Number)
            got = DdxField::ReadNumber(c.text);
        else if (auto v = DdxField::ReadInteger(c.text, c.kind, 0, 32768))
            got = *v;
        EXPECT_EQ(got, c.value) << c.text;
    }
    EXPECT_EQ(DdxField::Message(K::Number, 0, 0), "Enter a number.");
    EXPECT_EQ(DdxField::Message(K::Integer, 0, 0), "Enter an integer.");
    EXPECT_EQ(DdxField::Message(K::Unsigned, 0, 0), "Enter a positive integer.");
    EXPECT_EQ(DdxField::Message(K::Ranged, 0, 32768), "Enter an integer between 0 and 32768.");
    // A whole result is written without a decimal point or trailing zeros.
    EXPECT_EQ(DdxField::FormatNumber(0.9 * 100.0), "90");
    EXPECT_EQ(DdxField::FormatNumber(0.02), "0.02");
}

// ---- The sheet ------------------------------------------------------------------

TEST(ProcSettingsPsh, MasksGiveTabsCaptionAndApplyTitle)
{
    struct Case {
        std::uint32_t mask;
        bool wave;
        std::vector<QString> tabs;
        QString apply;
        QString caption;
    };
    // The mask picks pages by bit: 1 is Averaging, 4 Current Data Quality Control, 8 Wave
    // Parameters and 0x20 Profile, while 2 and 16 bring Analog Inputs and Playback Control. So 51
    // = 1 + 2 + 16 + 32 gives four tabs and 50 gives three. A wave document loses Averaging even
    // when its bit is set. The button reads "Process" where a processing page is present, and the
    // Profile page alone is still captioned as processing settings.
    const Case cases[] = {
        {4, false, {"Current Data Quality Control"}, "Process", "Processing settings - [t]"},
        {51, true, {"Analog Inputs", "Playback Control", "Profile"}, "&Apply", "View settings - [t]"},
        {51, false, {"Averaging", "Analog Inputs", "Playback Control", "Profile"}, "&Apply", "View settings - [t]"},
        {50, false, {"Analog Inputs", "Playback Control", "Profile"}, "&Apply", "View settings - [t]"},
        {0x20, false, {"Profile"}, "&Apply", "Processing settings - [t]"},
        {0x0C, false, {"Current Data Quality Control", "Wave Parameters"}, "Process", "Processing settings - [t]"},
    };
    for (const Case& c : cases) {
        SheetFixture f;
        CProcSettingsPsh sheet(f.app, 1);
        EXPECT_EQ(sheet.windowTitle(), "Processing Settings");
        // Declared after the sheet, so it is destroyed first while still bound. Each round
        // therefore also relies on the sheet letting go of a document that ends.
        FakeTarget doc;
        doc.wave = c.wave;
        sheet.Bind(&doc, c.mask, 0);
        EXPECT_EQ(TabTexts(sheet), c.tabs) << c.mask;
        EXPECT_EQ(sheet.ApplyButton()->text(), c.apply) << c.mask;
        // Binding fills the edits, and that must not count as a change: Apply stays disabled until
        // the user edits something.
        EXPECT_FALSE(sheet.ApplyButton()->isEnabled());
        EXPECT_EQ(sheet.windowTitle(), c.caption) << c.mask;

        // A null document changes nothing.
        sheet.Bind(nullptr, 4, 0);
        EXPECT_EQ(TabTexts(sheet), c.tabs);
        EXPECT_EQ(sheet.windowTitle(), c.caption);
        EXPECT_EQ(sheet.Document(), &doc);
    }
}

// OK stores and hides, without processing. Apply stores, stays open and, on a processing sheet,
// also runs the processing. On a view sheet Apply reloads the document instead, which is why the
// processing count is still 1 at the end.
TEST(ProcSettingsPsh, OkAssignsProcessAlsoRunsApplyReloadsTheDocument)
{
    SheetFixture f;
    FakeTarget doc;
    CProcSettingsPsh processing(f.app, 4);
    processing.Bind(&doc, 4, 0);
    processing.ShowSheet();
    Type(Edit(processing, 1071), "60");
    EXPECT_TRUE(processing.ApplyButton()->isEnabled());
    QTest::mouseClick(processing.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok), Qt::LeftButton);
    EXPECT_DOUBLE_EQ(f.workspace.m_profProcParam.m_echoSpikeThreshold, 60.0);
    EXPECT_EQ(f.processed, 0);
    EXPECT_FALSE(processing.isVisible());
    EXPECT_EQ(doc.reloads, 0); // no view page on this sheet

    processing.ShowSheet();
    Type(Edit(processing, 1068), "4.5");
    QTest::mouseClick(processing.ApplyButton(), Qt::LeftButton);
    EXPECT_DOUBLE_EQ(f.workspace.m_profProcParam.m_lowSnrThreshold, 4.5);
    EXPECT_EQ(f.processed, 1);
    EXPECT_TRUE(processing.isVisible());

    // Cancel and the close box hide without applying.
    Type(Edit(processing, 1068), "9");
    QTest::mouseClick(processing.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Cancel), Qt::LeftButton);
    EXPECT_FALSE(processing.isVisible());
    processing.ShowSheet();
    processing.close();
    EXPECT_FALSE(processing.isVisible());
    EXPECT_DOUBLE_EQ(f.workspace.m_profProcParam.m_lowSnrThreshold, 4.5);

    CProcSettingsPsh view(f.app, 1);
    view.Bind(&doc, 51, 0);
    view.ShowSheet();
    // With mask 51 and a document that is not a wave document, the tabs are Averaging, Analog
    // Inputs, Playback Control and Profile, so index 2 is the playback page that holds edit 1104.
    view.Tabs()->setCurrentIndex(2);
    Type(Edit(view, 1104), "250");
    QTest::mouseClick(view.ApplyButton(), Qt::LeftButton);
    EXPECT_EQ(doc.settings.m_playbackRate, 250);
    EXPECT_EQ(doc.reloads, 1);
    EXPECT_EQ(doc.lastHint, 1);
    EXPECT_EQ(f.processed, 1);
    EXPECT_TRUE(view.isVisible());
}

TEST(ProcSettingsPsh, ADocumentThatClosesIsForgottenBySheetsThatStay)
{
    SheetFixture f;
    FakeTarget kept;
    CProcSettingsPsh view(f.app, 1);
    CProcSettingsPsh other(f.app, 1);
    {
        // Lives only to the end of this block, so it is destroyed while both sheets still exist
        // and one is still bound to it.
        FakeTarget closing;
        view.Bind(&closing, 51, 0);
        other.Bind(&closing, 50, 0);
        // Rebound: the first document's end no longer concerns this sheet.
        other.Bind(&kept, 51, 0);
        view.ShowSheet();
        view.Tabs()->setCurrentIndex(2);
        Type(Edit(view, 1104), "250");
    }
    EXPECT_EQ(view.Document(), nullptr);
    EXPECT_EQ(other.Document(), &kept);
    // OK and Apply store the pages but reach no document.
    QTest::mouseClick(view.ApplyButton(), Qt::LeftButton);
    view.OnOK();
    EXPECT_FALSE(view.isVisible());
    EXPECT_EQ(kept.reloads, 0);
    // The rebound sheet still reaches its second document, so forgetting the first one has not cut
    // the later binding.
    other.ApplySettings(false);
    EXPECT_EQ(kept.reloads, 1);

    // A sheet that goes first leaves its document nothing to call.
    auto target = std::make_unique<FakeTarget>();
    {
        CProcSettingsPsh brief(f.app, 1);
        brief.Bind(target.get(), 51, 0);
    }
    target.reset();
    EXPECT_TRUE(f.prompt.entries.empty());
}

// The compass and pressure offsets appear on both processing pages but must act as one value.
// Switching tabs carries the text across in either direction, and OK writes the compass offset to
// both the profile and the wave record.
TEST(ProcSettingsPsh, OffsetsAreOneSettingOnBothPages)
{
    SheetFixture f;
    FakeTarget doc;
    CProcSettingsPsh sheet(f.app, 4);
    sheet.Bind(&doc, 0x0C, 0);
    sheet.ShowSheet();
    Type(Edit(*sheet.m_currentPage, 1182), "12.5");
    Type(Edit(*sheet.m_currentPage, 1206), "-0.25");
    sheet.Tabs()->setCurrentIndex(1);
    // A switch is refused while the page holds unreadable input. Stopping here keeps the next
    // checks from reading a page that was not refreshed.
    ASSERT_EQ(sheet.Tabs()->currentIndex(), 1);
    EXPECT_EQ(Edit(*sheet.m_wavePage, 1182)->text(), "12.5");
    EXPECT_EQ(Edit(*sheet.m_wavePage, 1206)->text(), "-0.25");

    Type(Edit(*sheet.m_wavePage, 1182), "7");
    sheet.Tabs()->setCurrentIndex(0);
    ASSERT_EQ(sheet.Tabs()->currentIndex(), 0);
    EXPECT_EQ(Edit(*sheet.m_currentPage, 1182)->text(), "7");

    // Without the wave page, OK carries the offsets into the wave record too.
    CProcSettingsPsh qc(f.app, 4);
    qc.Bind(&doc, 4, 0);
    Type(Edit(qc, 1182), "33");
    Type(Edit(qc, 1206), "1.5");
    qc.OnOK();
    EXPECT_DOUBLE_EQ(f.workspace.m_profProcParam.m_compassOffset, 33.0);
    EXPECT_DOUBLE_EQ(f.workspace.m_waveProcParam.m_directionalOffset, 33.0);
    EXPECT_DOUBLE_EQ(f.workspace.m_waveProcParam.m_pressureOffset, 1.5);
}

// ---- Quality-control page ---------------------------------------------------------

TEST(ProcCurrentPpg, ShowsAndStoresTheRecordThroughItsMappings)
{
    SheetFixture f;
    FakeTarget doc;
    CProfProcParam& r = f.workspace.m_profProcParam;
    // The record holds a fraction and the edit shows a percentage: 0.9 appears as "90" and is
    // stored as 0.9 again. The page has one value for both sidelobe factors, so OK replaces the
    // second one, 0.5, with 0.9.
    r.m_sidelobeFactor = 0.9;
    r.m_secondSidelobeFactor = 0.5;
    r.m_beamSubset = 1;
    r.m_beamMask = 7;
    r.m_lowCorrelationCheck = 1;
    r.m_correlationThreshold = 70;
    // The page keeps whole units and cuts the fraction instead of rounding: 5.9 is shown as "5",
    // and a plain OK stores 5.0.
    r.m_velocityVariationThreshold = 5.9;
    CProcSettingsPsh sheet(f.app, 4);
    sheet.Bind(&doc, 4, 0);
    EXPECT_EQ(Edit(sheet, 1073)->text(), "90");
    EXPECT_EQ(Edit(sheet, 1089)->text(), "5");
    EXPECT_TRUE(Radio(sheet, 1194)->isChecked());
    // Hidden controls still carry their values, so OK writes the correlation check and threshold
    // back unchanged. isHidden is used because the sheet was not shown, and isVisible would be
    // false for every control on it.
    for (const char* hidden : {"radio1198", "check1126", "edit1078"})
        EXPECT_TRUE(sheet.findChild<QWidget*>(hidden)->isHidden()) << hidden;
    EXPECT_EQ(Edit(sheet, 1078)->text(), "70");
    sheet.OnOK();
    EXPECT_DOUBLE_EQ(r.m_sidelobeFactor, 0.9);
    EXPECT_DOUBLE_EQ(r.m_secondSidelobeFactor, 0.9);
    EXPECT_EQ(r.m_beamSubset, 0);
    EXPECT_EQ(r.m_beamMask, 0);
    EXPECT_EQ(r.m_lowCorrelationCheck, 1);
    EXPECT_EQ(r.m_correlationThreshold, 70);
    EXPECT_DOUBLE_EQ(r.m_velocityVariationThreshold, 5.0);

    struct Beam {
        std::uint8_t subset;
        std::int32_t mask;
        int choice;
    };
    // Masks 3, 5 and 6 are the pairs of three beams: bits 0 and 1, 0 and 2, 1 and 2. Any other
    // mask here, such as 7 or -1, falls back to choice 0, as does a subset flag of 0 whatever the
    // mask says.
    for (const Beam& b : {Beam{0, 3, 0}, Beam{1, 3, 1}, Beam{1, 5, 2}, Beam{1, 6, 3}, Beam{1, 7, 0}, Beam{1, -1, 0}})
        EXPECT_EQ(CProcCurrentPpg::BeamChoiceFromRecord(b.subset, b.mask), b.choice);
    struct Store {
        int choice;
        std::uint8_t subset;
        std::int32_t mask;
    };
    for (const Store& s : {Store{0, 0, 0}, Store{1, 1, 3}, Store{2, 1, 5}, Store{3, 1, 6}, Store{4, 0, 0}, Store{-1, 0, 0}}) {
        // Both start at 9, a value no case expects, so a conversion that left either output
        // unwritten would fail. Choices outside 0 to 3 must write 0 to both.
        std::uint8_t subset = 9;
        std::int32_t mask = 9;
        CProcCurrentPpg::BeamChoiceToRecord(s.choice, subset, mask);
        EXPECT_EQ(subset, s.subset) << s.choice;
        EXPECT_EQ(mask, s.mask) << s.choice;
    }
}

// Pins down when a message appears. A lone "-" is tolerated while typing and on losing focus, and
// is reported only when the tab switch needs the value. A letter, or an emptied edit, is reported
// at once. Unreadable input also blocks the switch.
TEST(SettingsMessages, WhenEachPageSpeaks)
{
    SheetFixture f;
    FakeTarget doc;
    CProcSettingsPsh sheet(f.app, 4);
    sheet.Bind(&doc, 0x0C, 0);
    sheet.ShowSheet();
    QLineEdit* echo = Edit(*sheet.m_currentPage, 1071);
    Type(echo, "-");
    EXPECT_TRUE(f.prompt.entries.empty());
    echo->clearFocus();
    EXPECT_TRUE(f.prompt.entries.empty());
    sheet.Tabs()->setCurrentIndex(1);
    EXPECT_EQ(sheet.Tabs()->currentIndex(), 0); // the switch refused
    EXPECT_EQ(f.prompt.Texts(), std::vector<std::string>{"Enter a number."});
    f.prompt.entries.clear();
    Type(echo, "a");
    EXPECT_EQ(f.prompt.Texts(), std::vector<std::string>{"Enter a number."});
    // The page variable keeps its last readable value, here the one loaded at binding, since
    // neither "-" nor "a" could be read.
    EXPECT_DOUBLE_EQ(sheet.m_currentPage->m_echoSpikeThreshold, 70.0);

    FakeTarget current;
    CProcSettingsPsh view(f.app, 1);
    view.Bind(&current, 51, 0);
    view.ShowSheet();
    // The expected texts are compared as a whole list, so messages from earlier steps have to be
    // cleared before each new check.
    f.prompt.entries.clear();
    view.Tabs()->setCurrentIndex(3);
    Type(Edit(view, 1105), "");
    EXPECT_EQ(f.prompt.Texts(), std::vector<std::string>{"Enter a number."});
    // Puts a readable value back, as the page could not be left otherwise. It is also what the
    // mounting depth is checked against at the end.
    Type(Edit(view, 1105), "12");

    view.Tabs()->setCurrentIndex(2);
    ASSERT_EQ(view.Tabs()->currentIndex(), 2);
    f.prompt.entries.clear();
    // The prefixes 3, 32, 327 and 3276 are all in range, and so is 32768 itself, the upper limit.
    // No message may appear at any step.
    Type(Edit(view, 1104), "32768");
    EXPECT_EQ(Edit(view, 1104)->text(), "32768");
    EXPECT_TRUE(f.prompt.entries.empty());
    EXPECT_EQ(view.m_playbackPage->m_rate, 32768);
    // Pasted whole, as a typed "32769" passes through "3276" first.
    Edit(view, 1104)->selectAll();
    Edit(view, 1104)->insert("32769");
    EXPECT_EQ(f.prompt.Texts().back(), "Enter an integer between 0 and 32768.");
    EXPECT_EQ(view.m_playbackPage->m_rate, 32768);
    view.Tabs()->setCurrentIndex(0);
    EXPECT_EQ(view.Tabs()->currentIndex(), 2);
    Type(Edit(view, 1104), "x");
    EXPECT_EQ(f.prompt.Texts().back(), "Enter an integer.");
    Type(Edit(view, 1104), "100");

    view.Tabs()->setCurrentIndex(0);
    ASSERT_EQ(view.Tabs()->currentIndex(), 0);
    f.prompt.entries.clear();
    Radio(view, 1041)->click();
    Type(Edit(view, 1044), "5");
    EXPECT_TRUE(f.prompt.entries.empty());
    // One OK gathers edits from three pages, averaging, playback and profile, and reloads the
    // document once, not once per page. Minutes and samples were not touched and keep their value
    // of 1.
    view.OnOK();
    EXPECT_EQ(current.settings.m_averagingMode, 1);
    EXPECT_EQ(current.settings.m_hours, 5);
    EXPECT_EQ(current.settings.m_minutes, 1);
    EXPECT_EQ(current.settings.m_samples, 1);
    EXPECT_EQ(current.settings.m_playbackRate, 100);
    EXPECT_DOUBLE_EQ(current.settings.m_mountingDepth, 12.0);
    EXPECT_EQ(current.reloads, 1);
}

// ---- Wave page ------------------------------------------------------------------

TEST(ProcWavePpg, ChoicesFollowTheInstrument)
{
    struct Case {
        const char* name;
        int kind;
        bool ast;
        std::int32_t method;
        std::int32_t basis;
        std::vector<int> enabledMethods; // ids
        std::vector<int> enabledSpectra;
        int checkedMethod;
    };
    // The instrument decides what is enabled, and a recorded method that is not on offer gives way
    // to one that is: method 4 ends on 1116 for the current meter and on 1119 without AST. The
    // last row checks that out-of-range numbers, 99 and 77, still lead to a valid choice, 1118.
    const Case cases[] = {
        {"current meter", 0, false, 4, 3, {1116}, {1173}, 1116},
        {"tavo ast mlm", 3, true, 3, 2, {1117, 1118}, {1173, 1175, 1177, 1115}, 1118},
        {"tavo no ast", 3, false, 4, 3, {1119}, {1173}, 1119},
        {"hostile method", 3, true, 99, 77, {1117, 1118}, {1173, 1175, 1177, 1115}, 1118},
    };
    for (const Case& c : cases) {
        CWaveProcParam record;
        record.m_method = c.method;
        record.m_spectrumBasis = c.basis;
        record.m_beamBits = 0x1A;
        CProcWavePpg page(nullptr, &record);
        // Kind and AST must be set before OnInitPage, which settles the enabled choices from them.
        page.m_instrumentKind = c.kind;
        page.m_hasAst = c.ast;
        page.OnInitPage();
        // Walks all four methods, so those absent from the case's list are checked to be disabled.
        // The spectra below are treated the same way.
        for (int id : {1116, 1117, 1119, 1118}) {
            const bool want = std::find(c.enabledMethods.begin(), c.enabledMethods.end(), id) != c.enabledMethods.end();
            EXPECT_EQ(Radio(page, id)->isEnabled(), want) << c.name << " " << id;
        }
        for (int id : {1173, 1175, 1177, 1115}) {
            const bool want = std::find(c.enabledSpectra.begin(), c.enabledSpectra.end(), id) != c.enabledSpectra.end();
            EXPECT_EQ(Radio(page, id)->isEnabled(), want) << c.name << " " << id;
        }
        EXPECT_TRUE(Radio(page, c.checkedMethod)->isChecked()) << c.name;
        EXPECT_TRUE(Check(page, 1155)->isHidden());
        // For the current meter the beams are fixed at 1 to 3 and locked, whatever the record
        // says: 0x1A has bits 1, 3 and 4 set, which would leave beams 1 and 3 off and beam 4 on.
        if (c.kind == 0) {
            EXPECT_TRUE(Radio(page, 1173)->isChecked());
            for (int id : {1147, 1149, 1151, 1152})
                EXPECT_FALSE(Check(page, id)->isEnabled()) << id;
            EXPECT_TRUE(Check(page, 1147)->isChecked() && Check(page, 1149)->isChecked() && Check(page, 1151)->isChecked());
            EXPECT_FALSE(Check(page, 1152)->isChecked());
        }
    }
    // "Optimi&zed" stays checked though disabled on a TAVO without AST.
    CWaveProcParam record; // basis 2: optimised
    CProcWavePpg page(nullptr, &record);
    page.m_hasAst = false;
    page.OnInitPage();
    EXPECT_TRUE(Radio(page, 1115)->isChecked());
    EXPECT_FALSE(Radio(page, 1115)->isEnabled());

    // SUV forces beam 4 and an AST or optimised spectrum.
    CWaveProcParam suvRecord;
    // The record starts without what SUV needs: bits 0x07 are beams 1 to 3 only. The checks after
    // the click therefore show that choosing 1117 itself added beam 4 and moved the spectrum to
    // 1177.
    suvRecord.m_spectrumBasis = 0;
    suvRecord.m_beamBits = 0x07;
    CProcWavePpg suv(nullptr, &suvRecord);
    suv.m_hasAst = true;
    suv.OnInitPage();
    suv.show();
    QTest::mouseClick(Radio(suv, 1117), Qt::LeftButton);
    EXPECT_TRUE(Radio(suv, 1117)->isChecked());
    EXPECT_TRUE(Radio(suv, 1177)->isChecked());
    EXPECT_TRUE(Check(suv, 1152)->isChecked());
    EXPECT_FALSE(Check(suv, 1152)->isEnabled());
    EXPECT_FALSE(Radio(suv, 1173)->isEnabled());
}

TEST(ProcWavePpg, FrequenciesSmoothingAndBeams)
{
    CWaveProcParam record;
    // Start above end is not a usable range, so the page opens with 0.02 to 0.49, the upper end
    // being m_highestFrequency. The two smoothing values differ on purpose: 100 belongs to slider
    // position 4 and 16 to position 1, and the slider must follow the first.
    record.m_startFrequency = 0.3;
    record.m_endFrequency = 0.2;
    record.m_smoothingBins = 100;
    record.m_smoothingBinsAst = 16;
    record.m_beamBits = 0x0F;
    CProcWavePpg page(nullptr, &record);
    page.m_hasAst = true;
    page.m_highestFrequency = 0.49;
    page.LoadSettings(); // as the record shows before any edit is left
    EXPECT_EQ(page.findChild<QSlider*>("slider1100")->value(), 4);
    page.OnInitPage();
    page.show();
    EXPECT_EQ(Edit(page, 1159)->text(), "0.02");
    EXPECT_EQ(Edit(page, 1157)->text(), "0.49");

    // Start above end: the range becomes 0.02 to 0.49 when the edit is left.
    Type(Edit(page, 1159), "0.3");
    Type(Edit(page, 1157), "0.2");
    EXPECT_EQ(Edit(page, 1159)->text(), "0.3");
    // Typing alone does not emit editingFinished, which takes Enter or a loss of focus. The signal
    // is sent by hand, and the check just before it shows that the range is left alone until then.
    emit Edit(page, 1157)->editingFinished();
    EXPECT_EQ(Edit(page, 1159)->text(), "0.02");
    EXPECT_EQ(Edit(page, 1157)->text(), "0.49");

    page.StoreSettings();
    // The slider has only a few steps, so 100 comes back as the value of position 4, which is 128.
    // It is written to both smoothing fields, replacing the 16 as well.
    EXPECT_EQ(record.m_smoothingBins, 128);
    EXPECT_EQ(record.m_smoothingBinsAst, 128);
    EXPECT_DOUBLE_EQ(record.m_endFrequency, 0.49);
    EXPECT_NEAR(record.m_astEndFrequency, 0.99, 1e-12);
    EXPECT_DOUBLE_EQ(record.m_astStartFrequency, 0.02);

    // Clearing beam 2 checks the other three.
    Check(page, 1147)->setChecked(false);
    QTest::mouseClick(Check(page, 1149), Qt::LeftButton);
    EXPECT_FALSE(Check(page, 1149)->isChecked());
    for (int id : {1147, 1151, 1152})
        EXPECT_TRUE(Check(page, id)->isChecked()) << id;
    page.StoreSettings();
    EXPECT_EQ(record.m_beamBits, 0x0D);

    struct Slider {
        std::int32_t smoothing;
        int position;
    };
    // Each position covers a span up to and including its limit: up to 16 is 1, up to 32 is 2, up
    // to 64 is 3, and anything larger is 4.
    for (const Slider& s : {Slider{0, 1}, Slider{16, 1}, Slider{17, 2}, Slider{32, 2}, Slider{64, 3}, Slider{65, 4}, Slider{1 << 30, 4}}) {
        EXPECT_EQ(CProcWavePpg::SliderFromSmoothing(s.smoothing), s.position);
    }
    // Runs past both ends of the valid bases: the index must stay within 0 to 3 even for -2 or 5,
    // while bases 0 to 3 must survive the trip there and back.
    for (int basis = -2; basis < 6; ++basis) {
        const int index = CProcWavePpg::SpectrumIndexFromBasis(basis);
        EXPECT_TRUE(index >= 0 && index <= 3);
        if (basis >= 0 && basis <= 3)
            EXPECT_EQ(CProcWavePpg::BasisFromSpectrumIndex(index), basis);
    }
}

// ---- Validation dialog -------------------------------------------------------------

TEST(ImportSettingsDlg, KeepsTheLevelsOfTheRun)
{
    fw::RecordingPrompt prompt;
    fw::ScopedPrompt scope(prompt);
    ValidationLevels levels;
    // The first round shows the defaults, and later rounds open with what the previous one stored,
    // since levels outlives each dialog. The SNR level, which is not edited here, must stay at 10
    // throughout.
    for (int round = 0; round < 3; ++round) {
        CImportSettingsDlg dlg;
        dlg.SetLevels(levels);
        dlg.show();
        EXPECT_EQ(Edit(dlg, 1066)->text(), round == 0 ? "50" : "7");
        EXPECT_EQ(Edit(dlg, 1067)->text(), "10");
        EXPECT_EQ(Edit(dlg, 1069)->text(), round == 0 ? "500" : "-4");
        EXPECT_TRUE(Edit(dlg, 1068)->isHidden());
        // The picture is taken before anything is typed, so it shows the default values.
        if (round == 0)
            Grab(dlg, "importsettingsdlg");
        Type(Edit(dlg, 1066), "7");
        Type(Edit(dlg, 1069), "-4");
        dlg.accept();
        EXPECT_EQ(dlg.result(), QDialog::Accepted);
        dlg.GetLevels(levels);
        EXPECT_EQ(levels.snrThresholdErrors, 10);
    }
    EXPECT_TRUE(prompt.entries.empty());

    CImportSettingsDlg cancelled;
    cancelled.SetLevels(levels);
    cancelled.show();
    Type(Edit(cancelled, 1066), "x");
    // Unreadable input keeps the dialog open, with a single message for typing and OK together. F1
    // adds none, and after the rejection levels still holds the 7 and -4 of the rounds above.
    cancelled.accept();
    EXPECT_EQ(prompt.Texts(), std::vector<std::string>{"Enter an integer."});
    EXPECT_TRUE(cancelled.isVisible());
    QTest::keyClick(&cancelled, Qt::Key_F1);
    EXPECT_EQ(prompt.entries.size(), 1u);
    cancelled.reject();
    EXPECT_EQ(levels.checksumErrors, 7);
    EXPECT_EQ(levels.timeGaps, -4);
}

TEST(ImportSettingsDlg, TheCommandTakesTheLevelsOnlyAfterOk)
{
    ValidationLevels levels;
    // Makes the function that EditLevels uses to run the dialog, so no modal loop has to be ended
    // from outside. The inner lambda copies result because it is called after typeAnd has
    // returned.
    const auto typeAnd = [](int result) {
        return [result](QDialog& dlg) {
            dlg.show();
            Type(Edit(dlg, 1067), "0");
            if (result == QDialog::Accepted)
                dlg.accept();
            else
                dlg.reject();
            return dlg.result();
        };
    };
    // The typed 0 must be dropped on Cancel and taken on OK, where the other three levels keep
    // their defaults.
    EXPECT_FALSE(CImportSettingsDlg::EditLevels(nullptr, levels, typeAnd(QDialog::Rejected)));
    EXPECT_EQ(levels.outOfSynchErrors, 10);
    EXPECT_TRUE(CImportSettingsDlg::EditLevels(nullptr, levels, typeAnd(QDialog::Accepted)));
    EXPECT_EQ(levels.outOfSynchErrors, 0);
    EXPECT_EQ(levels.checksumErrors, 50);
    EXPECT_EQ(levels.timeGaps, 500);
    EXPECT_EQ(levels.snrThresholdErrors, 10);
}

// ---- Pictures ------------------------------------------------------------------------

TEST(ProcSettingsPsh, PicturesOfEveryPage)
{
    SheetFixture f;
    FakeTarget doc;
    CProcSettingsPsh processing(f.app, 4);
    processing.Bind(&doc, 0x0C, 0);
    processing.ShowSheet();
    Grab(processing, "settings_quality");
    processing.Tabs()->setCurrentIndex(1);
    Grab(processing, "settings_wave");
    CProcSettingsPsh view(f.app, 1);
    view.Bind(&doc, 51, 0);
    view.ShowSheet();
    // In the tab order of mask 51 for a document that is not a wave document. A change in that
    // order would save pictures under the wrong names.
    const char* names[] = {"settings_averaging", "settings_analog", "settings_playback", "settings_profile"};
    for (int i = 0; i < 4; ++i) {
        view.Tabs()->setCurrentIndex(i);
        // Stops if a page refuses to be left, as the picture would otherwise show the previous
        // page under this name.
        ASSERT_EQ(view.Tabs()->currentIndex(), i);
        Grab(view, names[i]);
    }
    EXPECT_TRUE(f.prompt.entries.empty());
}

TEST(ProcSettingsPsh, HelpGoesToTheCallbackAndTheRequestedPageIsShown)
{
    SheetFixture f;
    FakeTarget wave;
    wave.wave = true;
    CProcSettingsPsh sheet(f.app, 4);
    int helps = 0;
    sheet.helpRequested = [&helps] { ++helps; };
    // The last argument is the index of the page to open on, here the wave page. ShowSheet must
    // leave that choice alone.
    sheet.Bind(&wave, 0x0C, 1);
    sheet.ShowSheet();
    EXPECT_EQ(sheet.Tabs()->currentIndex(), 1);
    EXPECT_EQ(sheet.ActivePage(), sheet.m_wavePage);
    QTest::keyClick(&sheet, Qt::Key_F1);
    EXPECT_EQ(helps, 1);
    // A page the sheet does not have leaves the first one active.
    FakeTarget current;
    // Mask 4 gives a single tab, so the requested index 1 does not exist and the sheet falls back
    // to 0, though it was showing page 1 just before.
    sheet.Bind(&current, 4, 1);
    EXPECT_EQ(sheet.Tabs()->currentIndex(), 0);
    EXPECT_EQ(sheet.ActivePage(), sheet.m_currentPage);
    EXPECT_TRUE(f.prompt.entries.empty());
}
