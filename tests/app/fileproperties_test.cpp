// The "Properties" pane tells the truth about the file a person opened, in
// the numbers the raw export's header gives for the same file: the
// measurements that hold data, the records refused for their checksum, the
// time gaps and the wave bursts; and one setting shows one value in both
// (the wave sampling rate, the transmit pulse length). The sample deployment
// is a wave-and-current deployment to the program: wave page in the
// processing settings, wave results in the processed file, wave files in
// the processed export. Everything runs through the application's commands;
// the data files come from the test data writer.
#include "app/dialogs/exportdlg.h"
#include "app/infogrid/propertiesgrid.h"
#include "app/mainframe.h"
#include "app/mydoctemplate.h"
#include "app/ombrelguiapp.h"
#include "app/settings/procsettingspsh.h"
#include "appsession.h"
#include "documents/conttsdoc.h"
#include "format/qmconf.h"
#include "format/qmdatabuffer.h"
#include "framework/commandrouter.h"
#include "framework/commandtable.h"
#include "framework/prompter.h"
#include "testdata/datafilewriter.h"
#include "testdata/filewriter.h"
#include "testdata/sampledeployment.h"
#include "workspace/ombrelguidoc.h"

#include <QCheckBox>
#include <QDialog>
#include <QDir>
#include <QDockWidget>
#include <QFile>
#include <QLineEdit>
#include <QTabWidget>
#include <QTest>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <string>
#include <vector>

namespace {

std::string S(const QString& s) { return s.toStdString(); }

const testdata::SampleDeployment& Sample()
{
    static const testdata::SampleDeployment sample = testdata::MakeSampleDeployment();
    return sample;
}

struct ProgramRun : AppSession {
    COmbrelGUIApp& StartProgram()
    {
        COmbrelGUIApp& a = Start();
        // The export commands as the program sets them up.
        a.SetCommandHandler(fw::cmd::kExportRawData, [this] {
            if (COmbrelGUIDoc* ws = app->GetWorkspace())
                OnExportRawData(app->GetMainFrame(), *ws);
        });
        a.SetCommandHandler(fw::cmd::kExportProcessedData, [this] {
            if (COmbrelGUIDoc* ws = app->GetWorkspace())
                OnExportProcessedData(app->GetMainFrame(), *ws);
        });
        return a;
    }
    // "Export Raw Data..." or "Export Processed Data...": the boxes `boxes`
    // alone, the folder `folder`, one "Export", then "Done".
    void Export(bool processed, const std::vector<int>& boxes, const std::string& folder)
    {
        ASSERT_TRUE(QDir().mkpath(QString::fromStdString(folder)));
        prompter.RunDialog([&](QDialog& d) {
            auto* dialog = dynamic_cast<CExportDataDlg*>(&d);
            EXPECT_NE(dialog, nullptr);
            if (dialog == nullptr)
                return static_cast<int>(QDialog::Rejected);
            for (QCheckBox* box : d.findChildren<QCheckBox*>())
                box->setChecked(false);
            for (int id : boxes) {
                auto* box = d.findChild<QCheckBox*>(QString::number(id));
                EXPECT_TRUE(box != nullptr && box->isEnabled()) << id;
                if (box != nullptr)
                    box->setChecked(true);
            }
            d.findChild<QLineEdit*>(QStringLiteral("1135"))->setText(QString::fromStdString(folder));
            dialog->OnOK();
            return static_cast<int>(QDialog::Rejected);
        });
        Router().Execute(processed ? fw::cmd::kExportProcessedData : fw::cmd::kExportRawData);
        EXPECT_EQ(prompter.PendingSteps(), 0u);
    }
    CContTSDoc* RawDocument()
    {
        const auto& docs = app->ContinuousRawTemplate()->GetDocuments();
        return docs.empty() ? nullptr : dynamic_cast<CContTSDoc*>(docs.front());
    }
};

// The rows under a category or row of the pane, caption -> value.
std::map<std::string, std::string> RowsUnder(const std::string& parent)
{
    std::map<std::string, std::string> out;
    const CPropertiesGrid& grid = CPropertiesGrid::Instance();
    const int p = grid.FindItem(parent);
    if (p < 0)
        return out;
    for (const CXTPPropertyGridItemInfo& row : grid.GetRows())
        if (row.parent == p)
            out[row.caption] = row.value;
    return out;
}

// The labelled lines of an export header: label (padded to 38) -> value.
std::map<std::string, std::string> HeaderLines(const std::string& path)
{
    std::map<std::string, std::string> out;
    std::ifstream in(path);
    EXPECT_TRUE(in.good()) << path;
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.size() <= 38 || line[0] == ' ')
            continue;
        std::string label = line.substr(0, 38);
        label.erase(label.find_last_not_of(' ') + 1);
        out.emplace(label, line.substr(38));
    }
    return out;
}

int LineCount(const std::string& path)
{
    std::ifstream in(path);
    int n = 0;
    for (std::string line; std::getline(in, line);)
        if (line.find_first_not_of(" \r") != std::string::npos)
            ++n;
    return n;
}

void GrabPane(ProgramRun& run, const char* name)
{
    CMainFrame& frame = *run.app->GetMainFrame();
    frame.resize(1100, 760);
    frame.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&frame));
    frame.Router().Execute(CMainFrame::kPropertiesPane);
    QTreeWidget* tree = CPropertiesGrid::Instance().GetWidget();
    ASSERT_NE(tree, nullptr);
    QTRY_VERIFY_WITH_TIMEOUT(tree->isVisible() && tree->topLevelItemCount() > 0, 60000);
    tree->expandAll();
    QDockWidget* pane = nullptr;
    for (QWidget* w = tree; w != nullptr && pane == nullptr; w = w->parentWidget())
        pane = qobject_cast<QDockWidget*>(w);
    ASSERT_NE(pane, nullptr);
    // Floated at a size that shows every row and its whole value.
    pane->setFloating(true);
    pane->resize(480, 1000);
    QTRY_VERIFY_WITH_TIMEOUT(pane->isVisible() && pane->height() >= 900, 60000);
    QDir().mkpath(QStringLiteral(KALVO_SCREENSHOT_DIR));
    EXPECT_TRUE(pane->grab().save(QStringLiteral(KALVO_SCREENSHOT_DIR "/") + QLatin1String(name)));
    pane->setFloating(false);
}

} // namespace

// The statistics of three files against the raw export's header and the
// raw window: the sample as it is (three profiles refused for their
// checksum), the same records without damage, and the sample with its first
// and last profile refused as well.
TEST(FileProperties, TheStatisticsAreTheRawExportsCounts)
{
    const testdata::SampleDeployment& sample = Sample();
    const std::size_t lastRecord = sample.writer.RecordCount() - 1;
    testdata::Damage startAndEnd = sample.damage;
    startAndEnd.badChecksum.insert(0);          // the first profile
    startAndEnd.badChecksum.insert(lastRecord); // the last profile, the file's last record

    struct Case {
        const char* name;
        testdata::Damage damage;
        int valid;
        int checksumErrors;
        int gaps;
    };
    const Case cases[] = {
        {"the sample", sample.damage, 430, 3, 3},
        {"no bad record", testdata::Damage{}, 433, 0, 0},
        {"bad records at the start and the end", startAndEnd, 428, 5, 3},
    };
    ProgramRun run;
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string folder = "f" + std::to_string(n++);
        QDir(run.dir.path()).mkpath(QString::fromStdString(folder));
        const std::string path = run.File(folder + "/sample.wpr");
        sample.writer.Write(path, c.damage);

        run.StartProgram();
        run.OpenDataFile(path);
        CContTSDoc* raw = run.RawDocument();
        ASSERT_NE(raw, nullptr);
        const auto profile = RowsUnder("Profile Data");
        const auto wave = RowsUnder("Wave Data");

        const std::string out = run.File(folder + "/out");
        run.Export(false, {1181, 1303, 1309, 1205}, out);
        const auto header = HeaderLines(out + "/sample.hdr");

        EXPECT_EQ(profile.at("# Valid meas"), std::to_string(c.valid));
        EXPECT_EQ(profile.at("# Valid meas"), header.at("Number of measurements"));
        EXPECT_EQ(profile.at("# Checksum errors"), std::to_string(c.checksumErrors));
        EXPECT_EQ(profile.at("# Checksum errors"), header.at("Number of checksum errors"));
        // The gaps are those the raw window draws with "Show data gaps".
        EXPECT_EQ(profile.at("# Time gaps"), std::to_string(c.gaps));
        EXPECT_EQ(raw->GetGapCount(), c.gaps);

        // The bursts the file holds, one line each in the raw export's
        // wave header file.
        const int bursts = static_cast<int>(sample.bursts.size());
        ASSERT_EQ(bursts, 72);
        EXPECT_EQ(wave.at("# Valid meas"), std::to_string(bursts));
        EXPECT_EQ(LineCount(out + "/sample.whd"), bursts);
        EXPECT_EQ(wave.at("# Checksum errors"), "0");
        EXPECT_EQ(wave.at("# Time gaps"), "0");
        EXPECT_EQ(RowsUnder("Data File Statistics").at("Wave Data"), "72 samples");
        if (n == 1)
            GrabPane(run, "fileproperties_sample.png");
    }
}

// One setting, one value: the pane shows the wave sampling rate and the
// transmit pulse length the raw export's header gives, for files recorded
// at 1 Hz and at 2 Hz and with two pulse lengths.
TEST(FileProperties, WaveRateAndPulseLengthAreTheHeadersValues)
{
    struct Case {
        const char* name;
        int samplingMode;     // the configuration's wave sampling mode
        int transmitCount;    // user word 4
        const char* rate;
    };
    const Case cases[] = {
        {"1 Hz, short pulse", 0, 0, "1 Hz"},
        {"2 Hz, short pulse", 1, 0, "2 Hz"},
        {"2 Hz, long pulse", 1, 3, "2 Hz"},
    };
    ProgramRun run;
    std::vector<std::string> pulses;
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string folder = "g" + std::to_string(n++);
        QDir(run.dir.path()).mkpath(QString::fromStdString(folder));
        testdata::DataFileSpec spec = testdata::DataFileSpecFor(".wpr");
        ASSERT_GE(spec.headFrequencyKHz, 410); // 1 Hz, not the low band's 0.75 Hz
        const int burstSeconds = spec.burstEvery * spec.stepSeconds;
        spec.configure = [c, burstSeconds](CQmConf& conf) {
            conf.SetDiagWaveEnabled(1);
            conf.SetWaveSamples(16);
            conf.SetMeasurementInterval(60);
            conf.SetDiagnosticsInterval(static_cast<std::uint32_t>(burstSeconds));
            conf.SetWaveSamplingMode(c.samplingMode);
            if (c.transmitCount > 0)
                conf.SetUser4(conf.GetUser4() * c.transmitCount);
        };
        const std::string path = run.File(folder + "/run.wpr");
        testdata::MakeDataFile(spec).Write(path);

        run.StartProgram();
        run.OpenDataFile(path);
        const auto settings = RowsUnder("User Settings");
        const std::string out = run.File(folder + "/out");
        run.Export(false, {1181, 1303}, out);
        const auto header = HeaderLines(out + "/run.hdr");

        EXPECT_EQ(settings.at("Wave - Sampling rate"), c.rate);
        EXPECT_EQ(settings.at("Wave - Sampling rate"), header.at("Wave - Sampling rate"));
        EXPECT_EQ(settings.at("Transmit pulse length"), header.at("Transmit pulse length"));
        pulses.push_back(settings.at("Transmit pulse length"));
    }
    EXPECT_EQ(pulses[0], pulses[1]);
    EXPECT_NE(pulses[1], pulses[2]);

    // The sample: bursts at 2 Hz, a pulse of 1.35 m vertical.
    const std::string path = run.File("sample.wpr");
    Sample().Write(path);
    run.StartProgram();
    run.OpenDataFile(path);
    const auto settings = RowsUnder("User Settings");
    const std::string out = run.File("sampleout");
    run.Export(false, {1181, 1303}, out);
    const auto header = HeaderLines(out + "/sample.hdr");
    EXPECT_EQ(settings.at("Wave - Sampling rate"), "2 Hz");
    EXPECT_EQ(header.at("Wave - Sampling rate"), "2 Hz");
    EXPECT_EQ(settings.at("Transmit pulse length"), header.at("Transmit pulse length"));
}

// The sample is a wave-and-current deployment: its processing settings have
// the wave page, processing writes a wave result for its bursts and the
// processed export writes the wave files.
TEST(FileProperties, TheSampleTakesTheWaveRoadEndToEnd)
{
    ProgramRun run;
    const std::string path = run.File("sample.wpr");
    Sample().Write(path);
    run.StartProgram();
    run.OpenDataFile(path);
    ASSERT_NE(run.RawDocument(), nullptr);
    EXPECT_TRUE(run.RawDocument()->IsWaveEnabled());
    // The wave settings the instrument was given: a burst an hour of 1024
    // samples at 2 Hz in a cell of 1 m, 8 m above the head.
    const auto settings = RowsUnder("User Settings");
    EXPECT_EQ(settings.at("Wave measurements"), "ENABLED");
    EXPECT_EQ(settings.at("Wave - Interval"), "3600 sec");
    EXPECT_EQ(settings.at("Wave - #Samples"), "1024");
    EXPECT_EQ(settings.at("Wave - Sampling rate"), "2 Hz");
    EXPECT_EQ(settings.at("Wave - Cell size"), "1.00 m");
    EXPECT_EQ(settings.at("Wave - Cell position"), "8.02 m");

    // "&Settings..." shows the processing sheet with its wave page.
    run.Router().Execute(fw::cmd::kProcessingSettings);
    CProcSettingsPsh* sheet = run.app->GetProcessingSheet();
    ASSERT_NE(sheet, nullptr);
    QTRY_VERIFY_WITH_TIMEOUT(sheet->isVisible(), 60000);
    auto* tabs = sheet->findChild<QTabWidget*>();
    ASSERT_NE(tabs, nullptr);
    std::vector<std::string> pages;
    for (int i = 0; i < tabs->count(); ++i)
        pages.push_back(S(tabs->tabText(i)));
    EXPECT_EQ(pages, (std::vector<std::string>{"Current Data Quality Control", "Wave Parameters"}));
    QDir().mkpath(QStringLiteral(KALVO_SCREENSHOT_DIR));
    tabs->setCurrentIndex(1);
    EXPECT_TRUE(sheet->grab().save(QStringLiteral(KALVO_SCREENSHOT_DIR "/fileproperties_wavepage.png")));
    sheet->HideSheet();

    // Processing: a wave result for every burst in the processed file.
    run.Router().Execute(fw::cmd::kProcessingStart);
    const std::string processed = run.File("sample.wpb");
    QTRY_VERIFY_WITH_TIMEOUT(run.app->GetWorkspace()->HasProcessedDataFile(), 60000);
    const std::vector<std::uint8_t> bytes = testdata::ReadFile(processed);
    CQmDataBuffer scanner(bytes.data(), bytes.size());
    int results = 0;
    for (const std::uint8_t* p = scanner.FindFirstRecord(0x60); p != nullptr; p = scanner.FindNextRecord())
        ++results;
    // Every burst that holds all its samples; the one cut short gives none.
    int complete = 0;
    for (const testdata::SampleBurst& b : Sample().bursts)
        complete += b.samplesWritten == b.samplesAnnounced ? 1 : 0;
    EXPECT_EQ(complete, static_cast<int>(Sample().bursts.size()) - 1);
    EXPECT_EQ(results, complete);

    // The processed export: the wave parameters, one line a burst.
    const std::string out = run.File("pout");
    run.Export(true, {1181, 1125}, out);
    EXPECT_EQ(LineCount(out + "/sample.wap"), complete) << S(QDir(QString::fromStdString(out)).entryList().join(' '));
}
