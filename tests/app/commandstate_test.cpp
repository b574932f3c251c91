// Every command of the menus and toolbars as a user meets it: enabled
// exactly where something acts on it, with no data window, with a
// continuous data window and with a wave data window active. Then the
// commands this table found wanting: the wave window's document commands,
// the profile's scaling dialog, Print Setup, Print Preview and the
// customisation sheet with the bars' context menu.
#include "screenshots.h"
#include "apptestrun.h"

#include "app/mainframe.h"
#include "app/mydoctemplate.h"
#include "app/ombrelguiapp.h"
#include "app/settings/procsettingspsh.h"
#include "charts/chart.h"
#include "charts/customize2daxisdlg.h"
#include "documents/burststsdoc.h"
#include "documents/conttsdoc.h"
#include "framework/commandbars.h"
#include "framework/commandrouter.h"
#include "framework/commandtable.h"
#include "framework/customizedialog.h"
#include "framework/printsetup.h"
#include "framework/prompter.h"
#include "framework/usermessage.h"
#include "testdata/datafilewriter.h"
#include "testdata/sampledeployment.h"
#include "views/childframe.h"
#include "views/pecontourview.h"
#include "views/profileview.h"
#include "workspace/ombrelguidoc.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTest>
#include <QToolBar>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace {

std::string S(const QString& s) { return s.toStdString(); }

bool WaitFor(const std::function<bool()>& condition)
{
    return QTest::qWaitFor(condition, 60000);
}

// Every command of menus 128 and 129 and of every toolbar, each once.
std::vector<int> AllMenuAndToolbarCommands()
{
    std::vector<int> ids;
    const auto add = [&ids](int id) {
        if (id != 0 && std::find(ids.begin(), ids.end(), id) == ids.end())
            ids.push_back(id);
    };
    for (int menu : {fw::res::kMainMenu, fw::res::kDocumentMenu})
        for (const fw::MenuEntry& e : fw::MenuEntries(menu))
            if (e.kind == fw::MenuEntryKind::Command)
                add(e.id);
    for (int bar : {fw::res::kStandardBar, fw::res::kDataBar})
        for (int id : fw::ToolBarButtons(bar))
            add(id);
    for (const fw::ChildToolBar& bar : fw::ChildToolBars())
        for (int id : fw::ToolBarButtons(bar.id))
            add(id);
    return ids;
}


enum class Data { Sample, Waves };

// The program on the sample deployment (or on a small file with waves):
// nothing open at first, then the raw profile window opened as a user opens
// it, then the raw wave window.
struct SampleRun : AppTestRun {
    explicit SampleRun(Data data = Data::Sample)
    {
        NoWelcomeDialog();
        path = dir.filePath(QStringLiteral("sample.wpr"));
        if (data == Data::Sample)
            testdata::MakeSampleDeployment().Write(S(path));
        else
            testdata::MakeWaveDataFile(".wpr").Write(S(path));
        Start();
        Main().resize(1200, 800);
        Main().show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&Main()));
    }

    CMainFrame& Main() { return *app->GetMainFrame(); }
    fw::CommandRouter& Router() { return Main().Router(); }

    // Open Data File through its command; the segment dialog accepted.
    bool OpenSample()
    {
        prompter.ChooseOpen(S(path));
        prompter.RunDialog([](QDialog&) { return static_cast<int>(QDialog::Accepted); });
        Router().Execute(fw::cmd::kOpenDataFile);
        EXPECT_EQ(prompter.PendingSteps(), 0u);
        const auto& docs = app->ContinuousRawTemplate()->GetDocuments();
        if (docs.size() != 1u)
            return false;
        contDoc = dynamic_cast<CContTSDoc*>(docs.front());
        contFrame = dynamic_cast<CChildFrame*>(app->ContinuousRawTemplate()->GetFrames(*docs.front()).at(0));
        return contDoc != nullptr && contFrame != nullptr &&
               WaitFor([this] { return Main().MdiArea()->currentSubWindow() == contFrame; });
    }
    // The raw wave data set read into its window (after OpenSample); the
    // waves come with the profiles of the same read.
    bool OpenWaves()
    {
        if (!app->LoadDataSet(COmbrelGUIApp::kRawProfileData | COmbrelGUIApp::kRawWaveData)) {
            ADD_FAILURE() << "the raw wave data set was not read";
            return false;
        }
        const auto& docs = app->WaveRawTemplate()->GetDocuments();
        if (docs.size() != 1u) {
            ADD_FAILURE() << docs.size() << " raw wave documents";
            return false;
        }
        waveDoc = dynamic_cast<CBurstTSDoc*>(docs.front());
        waveFrame = dynamic_cast<CChildFrame*>(app->WaveRawTemplate()->GetFrames(*docs.front()).at(0));
        EXPECT_NE(waveFrame, nullptr);
        EXPECT_GT(waveDoc != nullptr ? waveDoc->GetBurstCount() : 0, 0);
        return waveDoc != nullptr && waveFrame != nullptr && waveDoc->GetBurstCount() > 0 && Activate(waveFrame);
    }
    bool Activate(QMdiSubWindow* frame)
    {
        Main().MdiArea()->setActiveSubWindow(frame);
        return WaitFor([this, frame] { return Main().MdiArea()->currentSubWindow() == frame; });
    }
    // The enabled state of every action of `id` as the menus and bars show
    // it now.
    bool Enabled(int id)
    {
        QAction* action = Router().Action(id);
        Router().UpdateAction(id);
        return action->isEnabled();
    }

    QString path;
    CContTSDoc* contDoc = nullptr;
    CChildFrame* contFrame = nullptr;
    CBurstTSDoc* waveDoc = nullptr;
    CChildFrame* waveFrame = nullptr;
};

} // namespace

// What a command shows in the three states: no data window, a continuous
// (raw profile) window active, a raw wave window active. '+' enabled, '-'
// disabled.
struct Row {
    int first;
    int last; // a run of commands with the same states; 0: just `first`
    const char* states;
};

// Every command of menus 128 and 129 and of every toolbar. Rows marked
// "(changes)" are built by work in progress elsewhere and will change with it.
constexpr Row kCommandStates[] = {
    // File
    {57600, 0, "+++"}, // New Workspace
    {57601, 0, "+++"}, // Open Workspace
    {32841, 0, "+++"}, // Save Workspace
    {32842, 0, "+++"}, // Save Workspace As
    {32927, 0, "+++"}, // Open Data File
    {33134, 0, "-++"}, // Load Measurement Plan: a workspace with a data file
    {32896, 0, "+++"}, // Data Validation
    {32840, 0, "-++"}, // Export Graph Data: a chart view
    // The two exports get their handlers from the program's main(), which
    // the application started here leaves out.
    {33096, 0, "---"}, // Export Raw Data
    {33092, 0, "---"}, // Export Processed Data (also: no processed data file)
    {57607, 0, "-++"}, // Print: a chart view
    {57609, 0, "-+-"}, // Print Preview: the contour view only
    {57606, 0, "+++"}, // Print Setup
    {57665, 0, "+++"}, // Exit
    // View
    {32960, 0, "+++"}, // Properties pane
    {32961, 0, "---"}, // Help pane: there is none
    {59392, 0, "+++"}, // Toolbar
    {33085, 0, "+++"}, // Customize...
    {33082, 33084, "+++"}, // Themes
    {32908, 0, "-++"}, // View Settings: the data document
    // Processing
    {32876, 0, "-++"}, // Settings: the data document
    {32862, 0, "-++"}, // Start
    // Data
    {32915, 32922, "-++"}, // playback and selection modes
    {32923, 32924, "---"}, // Clear Profile / Timeseries Graphs: no markers yet
    {32925, 0, "-+-"},     // Show Raw Pings: a continuous window
    // Window
    {57648, 0, "-++"},     // New Window: a data window
    {57650, 57652, "-++"}, // Cascade, Tile
    {57649, 0, "-++"},     // Arrange Icons: a data window
    {32818, 0, "+++"},     // Auto Hide All
    {32932, 0, "-++"},     // Show Tabs
    {32852, 0, "-++"},     // Refresh Window
    {32822, 0, "+++"},     // More Windows (changes with the window list)
    // Help
    {32856, 0, "+++"}, // Contents and Index
    {32844, 0, "+++"}, // Online Support
    {32846, 0, "+++"}, // FAQ / Forum
    {32845, 0, "+++"}, // Home Page
    {32900, 0, "+++"}, // Technical Support: a mail interface here (changes)
    {33105, 0, "+++"}, // Release Notes
    {32898, 0, "+++"}, // Startup Dialog
    {57664, 0, "+++"}, // About
    // Standard toolbar, besides the menus' commands
    {33140, 0, "+++"}, // Display Search
    {32950, 0, "---"}, // Zoom Out: nothing zoomed
    {33127, 0, "-+-"}, // Show data gaps: continuous documents only
    // "Current": the time-series pane of a continuous window; the per-cell
    // quantities need a cell marked in the contour first.
    {32968, 32989, "---"},
    {32990, 33001, "-+-"},
    // "Profile": the contour of a continuous window; beam 4, SNR beam 4 and
    // the correlations have no quantity of the contour.
    {33002, 33012, "-+-"},
    {33013, 0, "---"},
    {33014, 33016, "-+-"},
    {33017, 0, "---"},
    {33018, 0, "-+-"},
    {33019, 33023, "---"},
    // The wave windows' bars.
    {33024, 33029, "--+"}, // Wave header: the raw wave window's main view
    {33030, 33034, "--+"}, // Wave burst: its burst pane
    {33035, 33041, "---"}, // Wave parameters: a processed wave window's pane
    {33042, 33045, "---"}, // Wave spectrum: a processed wave window's contour
    {33046, 33050, "--+"}, // spectrum and directional-spectrum panes
};

TEST(CommandState, EveryMenuAndToolbarCommandIsEnabledExactlyWhereItActs)
{
    SampleRun run(Data::Waves);
    std::map<int, std::string> expected;
    for (const Row& row : kCommandStates)
        for (int id = row.first; id <= std::max(row.first, row.last); ++id)
            expected[id] = row.states;
    const std::vector<int> ids = AllMenuAndToolbarCommands();
    // The table holds every command, and no other.
    for (int id : ids)
        EXPECT_EQ(expected.count(id), 1u) << "no row for " << id;
    for (const auto& [id, states] : expected)
        EXPECT_NE(std::find(ids.begin(), ids.end(), id), ids.end()) << id << " is on no menu or toolbar";

    std::map<int, std::string> seen;
    const auto record = [&] {
        for (int id : ids) {
            const bool on = run.Enabled(id);
            seen[id] += on ? '+' : '-';
            // Nothing enabled without something on its route to act on it.
            if (on) {
                const std::vector<fw::CommandTarget*> route = run.Router().Route(id);
                EXPECT_TRUE(std::any_of(route.begin(), route.end(),
                                        [id](fw::CommandTarget* t) { return t->HasCommandHandler(id); }))
                    << id << " is enabled with no handler";
            }
        }
    };
    record();
    ASSERT_TRUE(run.OpenSample());
    record();
    ASSERT_TRUE(run.OpenWaves());
    record();
    for (int id : ids) {
        const fw::CommandInfo* info = fw::FindCommand(id);
        EXPECT_EQ(seen[id], expected[id]) << id << " " << (info != nullptr ? info->text : "?");
    }
}

// ---------------------------------------------------------------- the wave window's document commands

TEST(CommandState, TheWaveWindowsDocumentCommandsReachTheWaveDocument)
{
    SampleRun run(Data::Waves);
    ASSERT_TRUE(run.OpenSample());
    ASSERT_TRUE(run.OpenWaves());
    CProcSettingsPsh* processing = run.app->GetProcessingSheet();
    CProcSettingsPsh* view = run.app->GetViewSheet();
    ASSERT_NE(processing, nullptr);
    ASSERT_NE(view, nullptr);
    for (int id : {fw::cmd::kProcessingSettings, fw::cmd::kViewSettings, fw::cmd::kProcessingStart,
                   ContTSCommand::kInitialProcessing})
        EXPECT_TRUE(run.Enabled(id)) << id;

    // "&Settings..." of the Processing menu: the processing sheet on the
    // wave document, its processing page and its wave page (as the sheet
    // stood after the wave data were read).
    run.Router().Action(fw::cmd::kProcessingSettings)->trigger();
    EXPECT_EQ(processing->Document(), run.waveDoc);
    EXPECT_EQ(processing->PageMask(), CProcSettingsPsh::kProcessingMask | CProcSettingsPsh::kWavePage);
    EXPECT_TRUE(WaitFor([processing] { return processing->isVisible(); }));
    SaveScreenshot(processing->grab().toImage(), "commandstate_wave_processing_sheet");
    processing->hide();

    // "&View Settings..." of the View menu: the view sheet with the wave
    // pages, on the wave document.
    run.Router().Action(fw::cmd::kViewSettings)->trigger();
    EXPECT_EQ(view->Document(), run.waveDoc);
    EXPECT_EQ(view->PageMask(), CProcSettingsPsh::kWaveViewMask);
    EXPECT_TRUE(WaitFor([view] { return view->isVisible(); }));
    SaveScreenshot(view->grab().toImage(), "commandstate_wave_view_sheet");
    view->hide();

    // "S&tart" processes the workspace's data file from the wave window:
    // the processed profiles arrive in a window of their own.
    ASSERT_TRUE(run.Activate(run.waveFrame));
    run.Router().Action(fw::cmd::kProcessingStart)->trigger();
    EXPECT_TRUE(WaitFor([&run] { return run.app->ContinuousProcessedTemplate()->GetDocuments().size() == 1u; }));
    // "Preview" (initial data processing) runs the same processing again.
    ASSERT_TRUE(run.Activate(run.waveFrame));
    EXPECT_TRUE(run.Router().Execute(ContTSCommand::kInitialProcessing));
    EXPECT_EQ(run.app->ContinuousProcessedTemplate()->GetDocuments().size(), 1u);
    EXPECT_TRUE(run.app->GetWorkspace()->HasProcessedDataFile());
}

// ---------------------------------------------------------------- the profile's scaling dialog

TEST(CommandState, TheProfilesScalingDialogSetsTheValueAxisAsNumbers)
{
    SampleRun run;
    ASSERT_TRUE(run.OpenSample());
    auto* contour = dynamic_cast<CPEContourView*>(run.contFrame->MainView());
    CProfileView* profile = run.contFrame->ProfileView();
    ASSERT_NE(contour, nullptr);
    ASSERT_NE(profile, nullptr);
    ASSERT_NE(profile->GetGraph(), nullptr);
    auto* chart = dynamic_cast<pe::Chart*>(profile->GetGraph()->GetChart());
    ASSERT_NE(chart, nullptr);
    // A profile to look at: the one of time point 200.
    fw::PostUserMessage(contour, fw::msg::kMovePlayback, 0, 200);
    ASSERT_TRUE(WaitFor([chart] { return !chart->getFloats(2135).empty(); }));
    ASSERT_TRUE(WaitFor([chart] { return chart->isVisible() && chart->getInts(3049).size() == 4u; }));

    // "Scaling..." of the chart's own menu, over the grid.
    const std::vector<std::int32_t> grid = chart->getInts(3049);
    const QPoint inside((grid[0] + grid[2]) / 2, (grid[1] + grid[3]) / 2);
    QTest::mouseClick(chart->plot(), Qt::RightButton, {}, inside);
    QMenu* menu = nullptr;
    ASSERT_TRUE(WaitFor([&] {
        menu = chart->findChild<QMenu*>();
        return menu != nullptr && menu->isVisible();
    }));
    QAction* scaling = nullptr;
    for (QAction* a : menu->actions())
        if (a->text() == QStringLiteral("Scaling..."))
            scaling = a;
    ASSERT_NE(scaling, nullptr);
    scaling->trigger();
    menu->close();

    CCustomize2DAxisDlg* dialog = profile->GetAxisDialog();
    ASSERT_NE(dialog, nullptr);
    ASSERT_TRUE(WaitFor([dialog] { return dialog->isVisible(); }));
    // The x group is titled as the chart's x axis and shows numbers.
    auto* xGroup = dialog->findChild<QGroupBox*>(QStringLiteral("1110"));
    auto* xMin = dialog->findChild<QLineEdit*>(QStringLiteral("1025"));
    auto* xMax = dialog->findChild<QLineEdit*>(QStringLiteral("1026"));
    ASSERT_NE(xGroup, nullptr);
    ASSERT_NE(xMin, nullptr);
    ASSERT_NE(xMax, nullptr);
    EXPECT_EQ(S(xGroup->title()), chart->getText(3000));
    bool minIsNumber = false;
    bool maxIsNumber = false;
    xMin->text().toDouble(&minIsNumber);
    xMax->text().toDouble(&maxIsNumber);
    EXPECT_TRUE(minIsNumber) << S(xMin->text());
    EXPECT_TRUE(maxIsNumber) << S(xMax->text());
    // A second "Scaling..." brings the same dialog forward.
    profile->ShowScalingDialog(profile->GetGraph(), 0, {});
    EXPECT_EQ(profile->GetAxisDialog(), dialog);

    // A range typed there reaches the profile's value axis.
    xMin->setText(QStringLiteral("0.25"));
    xMax->setText(QStringLiteral("1.5"));
    auto* minMax = dialog->findChild<QRadioButton*>(QStringLiteral("1022"));
    ASSERT_NE(minMax, nullptr);
    minMax->click();
    SaveScreenshot(dialog->grab().toImage(), "commandstate_profile_scaling_dialog");
    auto* apply = dialog->findChild<QPushButton*>(QStringLiteral("1035"));
    ASSERT_NE(apply, nullptr);
    apply->click();
    const QCPRange x = chart->axisRects().front()->axis(QCPAxis::atBottom)->range();
    EXPECT_NEAR(x.lower, 0.25, 1e-9);
    EXPECT_NEAR(x.upper, 1.5, 1e-9);
    SaveScreenshot(profile->grab().toImage(), "commandstate_profile_scaled");

    // OK closes it and the view forgets it.
    auto* ok = dialog->findChild<QPushButton*>(QStringLiteral("1"));
    ASSERT_NE(ok, nullptr);
    ok->click();
    EXPECT_EQ(profile->GetAxisDialog(), nullptr);
}

// ---------------------------------------------------------------- print setup, print and preview

namespace {

// The page sizes of a PDF in points, from its /MediaBox entries.
std::vector<QSizeF> PdfPageSizes(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QString bytes = QString::fromLatin1(file.readAll());
    std::vector<QSizeF> sizes;
    static const QRegularExpression box(
        QStringLiteral(R"(/MediaBox\s*\[\s*([-\d.]+)\s+([-\d.]+)\s+([-\d.]+)\s+([-\d.]+)\s*\])"));
    for (auto it = box.globalMatch(bytes); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        sizes.emplace_back(m.captured(3).toDouble() - m.captured(1).toDouble(),
                           m.captured(4).toDouble() - m.captured(2).toDouble());
    }
    return sizes;
}

} // namespace

TEST(CommandState, PrintSetupsPaperAndOrientationReachTheNextPreviewAndPrint)
{
    SampleRun run;
    ASSERT_TRUE(run.OpenSample());

    // "P&rint Setup...": a PDF file, A5, landscape.
    run.prompter.RunDialog([](QDialog& d) {
        auto* setup = qobject_cast<fw::PrintSetupDialog*>(&d);
        EXPECT_NE(setup, nullptr);
        if (setup == nullptr)
            return static_cast<int>(QDialog::Rejected);
        EXPECT_EQ(S(setup->windowTitle()), "Print Setup");
        setup->PrinterList()->setCurrentIndex(setup->PrinterList()->findText(fw::PrintSetupDialog::PdfEntry()));
        const int a5 = setup->PaperList()->findData(static_cast<int>(QPageSize::A5));
        EXPECT_GE(a5, 0);
        setup->PaperList()->setCurrentIndex(a5);
        setup->Landscape()->click();
        setup->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(setup));
        SaveScreenshot(setup->grab().toImage(), "commandstate_print_setup");
        setup->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
        return setup->result();
    });
    run.Router().Action(fw::cmd::kPrintSetup)->trigger();
    ASSERT_EQ(run.prompter.PendingSteps(), 0u);

    // The preview of the contour shows A5 pages across.
    ASSERT_TRUE(run.Enabled(fw::cmd::kPrintPreview));
    run.prompter.RunDialog([](QDialog& d) {
        auto* preview = qobject_cast<QPrintPreviewDialog*>(&d);
        EXPECT_NE(preview, nullptr);
        if (preview == nullptr)
            return static_cast<int>(QDialog::Rejected);
        const QPageLayout layout = preview->printer()->pageLayout();
        EXPECT_EQ(layout.pageSize().id(), QPageSize::A5);
        EXPECT_EQ(layout.orientation(), QPageLayout::Landscape);
        preview->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(preview));
        SaveScreenshot(preview->grab().toImage(), "commandstate_print_preview_a5");
        return static_cast<int>(QDialog::Rejected);
    });
    run.Router().Action(fw::cmd::kPrintPreview)->trigger();
    ASSERT_EQ(run.prompter.PendingSteps(), 0u);

    // So does the print: one A5 page across (595 by 420 points).
    const QString pdf = run.dir.filePath(QStringLiteral("printed.pdf"));
    run.prompter.RunDialog([&pdf](QDialog& d) {
        auto* print = qobject_cast<QPrintDialog*>(&d);
        EXPECT_NE(print, nullptr);
        if (print == nullptr)
            return static_cast<int>(QDialog::Rejected);
        EXPECT_EQ(print->printer()->outputFormat(), QPrinter::PdfFormat);
        print->printer()->setOutputFileName(pdf);
        return static_cast<int>(QDialog::Accepted);
    });
    run.Router().Action(fw::cmd::kPrint)->trigger();
    ASSERT_EQ(run.prompter.PendingSteps(), 0u);
    const std::vector<QSizeF> pages = PdfPageSizes(pdf);
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_NEAR(pages[0].width(), 595.3, 1.0);
    EXPECT_NEAR(pages[0].height(), 419.5, 1.0);
}

TEST(CommandState, PrintPreviewIsOffWhereNothingPreviews)
{
    SampleRun run(Data::Waves);
    EXPECT_FALSE(run.Enabled(fw::cmd::kPrintPreview));
    ASSERT_TRUE(run.OpenSample());
    EXPECT_TRUE(run.Enabled(fw::cmd::kPrintPreview));
    // The raw wave window's header view has no preview.
    ASSERT_TRUE(run.OpenWaves());
    EXPECT_FALSE(run.Enabled(fw::cmd::kPrintPreview));
    EXPECT_FALSE(run.Router().Execute(fw::cmd::kPrintPreview));
    // File > Print Pre&view shows it greyed.
    QMenu* file = fw::FindPopup(run.Main().menuBar(), QStringLiteral("File"));
    ASSERT_NE(file, nullptr);
    file->popup(run.Main().mapToGlobal(QPoint(10, 10)));
    ASSERT_TRUE(WaitFor([file] { return file->isVisible(); }));
    QAction* preview = run.Router().Action(fw::cmd::kPrintPreview);
    EXPECT_TRUE(file->actions().contains(preview));
    EXPECT_FALSE(preview->isEnabled());
    SaveScreenshot(file->grab().toImage(), "commandstate_wave_file_menu");
    file->close();
}

// ---------------------------------------------------------------- customisation

namespace {

QStringList Texts(const QListWidget* list)
{
    QStringList out;
    for (int i = 0; i < list->count(); ++i)
        out << list->item(i)->text();
    return out;
}

QStringList MenuTexts(const QMenu* menu)
{
    QStringList out;
    for (const QAction* a : menu->actions())
        out << (a->isSeparator() ? QStringLiteral("|") : a->text() + (a->isChecked() ? QStringLiteral("*") : QString()));
    return out;
}

// A right click on `widget` at its centre, as the window system sends it.
void RightClick(QWidget* widget)
{
    const QPoint pos = widget->rect().center();
    QContextMenuEvent event(QContextMenuEvent::Mouse, pos, widget->mapToGlobal(pos));
    QApplication::sendEvent(widget, &event);
}

QMenu* OpenBarsMenu(QWidget* owner)
{
    QMenu* menu = nullptr;
    const bool shown = WaitFor([&] {
        menu = owner->findChild<QMenu*>(QStringLiteral("bars_context_menu"));
        return menu != nullptr && menu->isVisible();
    });
    return shown ? menu : nullptr;
}

QAction* MenuAction(QMenu* menu, const QString& text)
{
    for (QAction* a : menu->actions())
        if (a->text() == text)
            return a;
    return nullptr;
}

// The toolbars listed by the customisation sheet that `open` brings up.
QStringList BarsOfSheetOpenedBy(SampleRun& run, const std::function<void()>& open)
{
    QStringList bars;
    run.prompter.RunDialog([&bars](QDialog& d) {
        auto* sheet = qobject_cast<fw::CustomizeDialog*>(&d);
        bars = sheet != nullptr ? Texts(sheet->ToolBarList()) : QStringList();
        return static_cast<int>(QDialog::Accepted);
    });
    open();
    EXPECT_TRUE(WaitFor([&run] { return run.prompter.PendingSteps() == 0u; }));
    return bars;
}

const QStringList kChildBars = {"Current",       "Profile",       "Wave header",   "Wave burst",
                                "Wave parameters", "Wave spectrum", "Wave spectrum", "Dir spectrum"};

} // namespace

TEST(CommandState, ViewToolbarsCustomizeOpensTheSheetWithItsCommandCategories)
{
    SampleRun run;
    ASSERT_TRUE(run.Enabled(fw::cmd::kCustomizeMenu));
    QStringList bars;
    run.prompter.RunDialog([&bars](QDialog& d) {
        auto* sheet = qobject_cast<fw::CustomizeDialog*>(&d);
        EXPECT_NE(sheet, nullptr);
        if (sheet == nullptr)
            return static_cast<int>(QDialog::Rejected);
        bars = Texts(sheet->ToolBarList());
        EXPECT_EQ(sheet->Pages()->count(), 2);
        EXPECT_EQ(S(sheet->Pages()->tabText(0)), "&Toolbars");
        EXPECT_EQ(S(sheet->Pages()->tabText(1)), "C&ommands");
        sheet->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(sheet));
        SaveScreenshot(sheet->grab().toImage(), "commandstate_customize_toolbars");

        sheet->Pages()->setCurrentIndex(1);
        EXPECT_EQ(Texts(sheet->CategoryList()),
                  (QStringList{"File", "View", "Processing", "Data", "Window", "Help", "All Commands", "Built-in Menus",
                               "New Menu"}));
        sheet->CategoryList()->setCurrentRow(2);
        EXPECT_EQ(Texts(sheet->CommandList()), (QStringList{"Settings...", "Start"}));
        sheet->CommandList()->setCurrentRow(0);
        EXPECT_EQ(sheet->Description()->text(),
                  QString::fromUtf8(fw::FindCommand(fw::cmd::kProcessingSettings)->prompt));
        sheet->CategoryList()->setCurrentRow(7);
        EXPECT_EQ(Texts(sheet->CommandList()),
                  (QStringList{"File", "View", "Processing", "Data", "Window", "Help"}));
        sheet->CategoryList()->setCurrentRow(6);
        const QStringList all = Texts(sheet->CommandList());
        EXPECT_TRUE(all.contains(QStringLiteral("New Workspace")));
        EXPECT_TRUE(all.contains(QStringLiteral("Show Raw Pings")));
        QStringList sorted = all;
        std::sort(sorted.begin(), sorted.end(),
                  [](const QString& a, const QString& b) { return QString::localeAwareCompare(a, b) < 0; });
        EXPECT_EQ(all, sorted);
        sheet->CategoryList()->setCurrentRow(0);
        sheet->CommandList()->setCurrentRow(0);
        SaveScreenshot(sheet->grab().toImage(), "commandstate_customize_commands");
        return static_cast<int>(QDialog::Accepted);
    });
    run.Router().Action(fw::cmd::kCustomizeMenu)->trigger();
    ASSERT_EQ(run.prompter.PendingSteps(), 0u);
    EXPECT_EQ(bars, (QStringList{"Standard", "Data"}));

    // With a data window active it customises the window's own bars.
    ASSERT_TRUE(run.OpenSample());
    EXPECT_EQ(BarsOfSheetOpenedBy(run, [&run] { run.Router().Action(fw::cmd::kCustomizeMenu)->trigger(); }),
              kChildBars);
}

TEST(CommandState, TheBarsContextMenuListsTheBarsThenCustomize)
{
    SampleRun run;
    // The main frame's toolbars and its menu bar.
    for (QWidget* on : {static_cast<QWidget*>(run.Main().StandardBar()), static_cast<QWidget*>(run.Main().menuBar())}) {
        RightClick(on);
        QMenu* menu = OpenBarsMenu(&run.Main());
        ASSERT_NE(menu, nullptr);
        EXPECT_EQ(MenuTexts(menu), (QStringList{"Standard*", "Data*", "|", "Customize..."}));
        menu->close();
        ASSERT_TRUE(WaitFor([&run] { return run.Main().findChild<QMenu*>(QStringLiteral("bars_context_menu")) == nullptr; }));
    }
    // Nothing on the window's own area.
    RightClick(run.Main().MdiArea()->viewport());
    EXPECT_EQ(run.Main().findChild<QMenu*>(QStringLiteral("bars_context_menu")), nullptr);

    // A bar taken off and put back with its check mark.
    RightClick(run.Main().DataBar());
    QMenu* menu = OpenBarsMenu(&run.Main());
    ASSERT_NE(menu, nullptr);
    SaveScreenshot(menu->grab().toImage(), "commandstate_main_bars_menu");
    MenuAction(menu, QStringLiteral("Data"))->trigger();
    menu->close();
    EXPECT_TRUE(run.Main().DataBar()->isHidden());
    ASSERT_TRUE(WaitFor([&run] { return run.Main().findChild<QMenu*>(QStringLiteral("bars_context_menu")) == nullptr; }));
    RightClick(run.Main().StandardBar());
    menu = OpenBarsMenu(&run.Main());
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(MenuTexts(menu), (QStringList{"Standard*", "Data", "|", "Customize..."}));
    MenuAction(menu, QStringLiteral("Data"))->trigger();
    EXPECT_FALSE(run.Main().DataBar()->isHidden());

    // "Customize..." opens the sheet of these bars.
    QAction* customize = MenuAction(menu, QStringLiteral("Customize..."));
    EXPECT_EQ(BarsOfSheetOpenedBy(run,
                                  [customize, menu] {
                                      customize->trigger();
                                      menu->close();
                                  }),
              (QStringList{"Standard", "Data"}));

    // A data window's bars: its own eight, and its own sheet.
    ASSERT_TRUE(run.OpenSample());
    QToolBar* current = run.contFrame->ToolBar(fw::res::kCurrentBar);
    ASSERT_NE(current, nullptr);
    ASSERT_TRUE(WaitFor([current] { return current->isVisible(); }));
    RightClick(current);
    menu = OpenBarsMenu(run.contFrame);
    ASSERT_NE(menu, nullptr);
    // Every bar of the window, checked where it shows.
    QStringList expected;
    for (const fw::ChildToolBar& bar : fw::ChildToolBars())
        expected << QString::fromUtf8(bar.title) +
                        (run.contFrame->ToolBar(bar.id)->isHidden() ? QString() : QStringLiteral("*"));
    expected << QStringLiteral("|") << QStringLiteral("Customize...");
    EXPECT_EQ(MenuTexts(menu), expected);
    EXPECT_TRUE(MenuAction(menu, QStringLiteral("Current"))->isChecked());
    EXPECT_FALSE(MenuAction(menu, QStringLiteral("Wave header"))->isChecked());
    // Only this menu: not the inner window's list of bars and panes.
    EXPECT_EQ(QApplication::activePopupWidget(), menu);
    SaveScreenshot(menu->grab().toImage(), "commandstate_child_bars_menu");
    customize = MenuAction(menu, QStringLiteral("Customize..."));
    EXPECT_EQ(BarsOfSheetOpenedBy(run,
                                  [customize, menu] {
                                      customize->trigger();
                                      menu->close();
                                  }),
              kChildBars);
}
