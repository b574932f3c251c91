// The chart's own dialogs, export and print, driven directly.
#include "chartfixture.h"

#include "charts/chartcustomizedialog.h"
#include "charts/chartexportdialog.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPrinter>
#include <QSpinBox>
#include <QTemporaryDir>

namespace pe::test {
namespace {

// A file that can't be opened reads as empty, so a missing export fails its caller's check of the
// contents without a separate existence test.
QByteArray ReadFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// 2115 sets two subsets and 2120 three points, so 2140 must hold 2 * 3 = 6 values: the three of
// Speed first, then the three of Temp. The -99999 is Speed's value at the middle point, where Temp
// still has 12.125.
void TwoSubsetsWithAGap(Chart& chart)
{
    chart.setInt(3016, 1);
    chart.setInt(2115, 2);
    chart.setInt(2120, 3);
    chart.setText(3000, "Time");
    chart.setElemText(2125, 0, "Speed");
    chart.setElemText(2125, 1, "Temp");
    Set<double>(chart, 3013, {kDay0, kDay0 + kHour / 2, kDay0 + kHour});
    Set<float>(chart, 2140, {0.25f, -99999.0f, 1.5f, 12.0f, 12.125f, 11.75f});
}

// One row per point and one column per subset, so the values of 2140 appear here transposed. The
// gap is written out as -99999 and not left blank, and 12.0f is written as 12. Tabs and CRLF are
// part of the comparison.
const char kText[] = "Time\tSpeed\tTemp\r\n"
                     "2026-03-01 00:00:00\t0.25\t12\r\n"
                     "2026-03-01 00:30:00\t-99999\t12.125\r\n"
                     "2026-03-01 01:00:00\t1.5\t11.75\r\n";

TEST(ChartExport, DataTextInTheFileAndOnTheClipboard)
{
    QTemporaryDir dir;
    auto chart = MakeChart();
    TwoSubsetsWithAGap(*chart);
    std::string path = (dir.path() + "/data.txt").toStdString();
    ASSERT_TRUE(chart->exportData(1, path));
    EXPECT_EQ(ReadFile(QString::fromStdString(path)), QByteArray(kText));
    std::string none;
    // 0 sends the data to the clipboard, so the path stays empty. The same clipboard object must
    // offer the text beside a vector and a bitmap picture, and the text must equal the file's byte
    // for byte.
    ASSERT_TRUE(chart->exportData(0, none));
    const QMimeData* mime = QApplication::clipboard()->mimeData();
    ASSERT_NE(mime, nullptr);
    EXPECT_EQ(mime->text().toStdString(), kText);
    EXPECT_TRUE(mime->hasFormat("image/svg+xml"));
    EXPECT_TRUE(mime->hasImage());
}

TEST(ChartExport, PicturesHaveTheSizeAsked)
{
    QTemporaryDir dir;
    auto chart = MakeChart();
    TimeSeries(*chart);
    Draw(*chart);
    struct Case {
        Chart::ExportFormat format;
        const char* name;
    };
    for (const Case c : {Case{Chart::ExportFormat::Png, "chart.png"}, Case{Chart::ExportFormat::Svg, "chart.svg"},
                         Case{Chart::ExportFormat::Pdf, "chart.pdf"}}) {
        const QString path = dir.path() + "/" + c.name;
        ASSERT_TRUE(chart->exportTo(c.format, path, 640, 360)) << c.name;
        const QByteArray bytes = ReadFile(path);
        // The .part name beside the target must be gone once an export has succeeded.
        EXPECT_FALSE(QFile::exists(path + ".part"));
        if (c.format == Chart::ExportFormat::Png) {
            const QImage image(path);
            EXPECT_EQ(image.size(), QSize(640, 360));
            image.save(QStringLiteral(KALVO_SCREENSHOT_DIR) + "/export_640x360.png");
        } else if (c.format == Chart::ExportFormat::Svg) {
            // The size asked for is looked for in the viewBox; the value of the width attribute is
            // left open. On failure the first 400 bytes are printed, enough to show the SVG
            // header.
            EXPECT_TRUE(bytes.contains("width=\"") && bytes.contains("viewBox=\"0 0 640 360\"")) << bytes.left(400).data();
        } else {
            EXPECT_TRUE(bytes.startsWith("%PDF"));
        }
    }
}

TEST(ChartExport, AnUnwritablePathReturnsFalseAndLeavesNoFile)
{
    QTemporaryDir dir;
    auto chart = MakeChart();
    TimeSeries(*chart);
    Draw(*chart);
    // The parent folders don't exist, so no format can create its file, neither under the final
    // name nor under the .part name.
    const QString path = dir.path() + "/no/such/folder/chart";
    for (auto format : {Chart::ExportFormat::Png, Chart::ExportFormat::Svg, Chart::ExportFormat::Pdf,
                        Chart::ExportFormat::Text}) {
        EXPECT_FALSE(chart->exportTo(format, path, 400, 300));
        EXPECT_FALSE(QFile::exists(path));
        EXPECT_FALSE(QFile::exists(path + ".part"));
    }
    // Here the folder is writable and the width of 100000 alone makes the export fail, again
    // without leaving a file.
    EXPECT_FALSE(chart->exportTo(Chart::ExportFormat::Png, dir.path() + "/big.png", 100000, 300));
    EXPECT_FALSE(QFile::exists(dir.path() + "/big.png"));
}

TEST(ChartExportDialog, DefaultsAndAnExport)
{
    QTemporaryDir dir;
    auto chart = MakeChart();
    TimeSeries(*chart);
    // The dialog takes its starting size from these two texts, so they are set before it is
    // constructed.
    chart->setText(2113, "1280");
    chart->setText(2114, "768");
    Draw(*chart);
    ChartExportDialog dialog(nullptr, *chart);
    EXPECT_EQ(dialog.widthBox()->value(), 1280);
    EXPECT_EQ(dialog.heightBox()->value(), 768);
    // An empty path is refused with a message in the status label, and the dialog can still be
    // used: the same object exports further down.
    EXPECT_FALSE(dialog.exportNow()); // no file name
    EXPECT_FALSE(dialog.statusLabel()->text().isEmpty());
    dialog.formatBox()->setCurrentIndex(0);
    dialog.widthBox()->setValue(300);
    dialog.heightBox()->setValue(200);
    dialog.pathEdit()->setText(dir.path() + "/dialog.png");
    ASSERT_TRUE(dialog.exportNow());
    EXPECT_EQ(QImage(dir.path() + "/dialog.png").size(), QSize(300, 200));
    dialog.show();
    SaveScreenshot(dialog.grab().toImage(), "export_dialog");
}

TEST(ChartCustomizeDialog, ATitleEditedComesBackAndSurvivesTheStateBlock)
{
    auto chart = MakeChart();
    TimeSeries(*chart);
    Draw(*chart);
    ChartCustomizeDialog dialog(nullptr, *chart);
    EXPECT_EQ(dialog.titleEdit()->text(), "Current and sensor data");
    // Two edits for three subsets, because TimeSeries puts two subsets on the first axis and one
    // on the second; labels belong to axes.
    ASSERT_EQ(dialog.yLabelEdits().size(), 2u);
    EXPECT_EQ(dialog.yLabelEdits()[1]->text(), "Pressure (dbar)");
    dialog.titleEdit()->setText("Mooring A, spring tide");
    dialog.yLabelEdits()[1]->setText("Depth (m)");
    dialog.show();
    SaveScreenshot(dialog.grab().toImage(), "customize_dialog");
    dialog.apply();
    EXPECT_EQ(chart->getText(2105), "Mooring A, spring tide");
    // 3005 is the label of whichever axis 3006 selects. Writing the second label needs axis 1, yet
    // after apply() the selection must be back at 0, or later calls would change the wrong axis.
    EXPECT_EQ(chart->getInt(3006), 0);
    chart->setInt(3006, 1);
    EXPECT_EQ(chart->getText(3005), "Depth (m)");
    chart->setInt(3006, 0);
    auto other = MakeChart();
    // The second chart gets nothing but the state block, so its title can only have come from
    // there.
    ASSERT_TRUE(other->loadState(chart->storeState()));
    EXPECT_EQ(other->getText(2105), "Mooring A, spring tide");
}

TEST(ChartPrint, OnePageToAPdfPrinter)
{
    QTemporaryDir dir;
    auto chart = MakeChart();
    TimeSeries(*chart);
    Draw(*chart);
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    const QString path = dir.path() + "/print.pdf";
    printer.setOutputFileName(path);
    ASSERT_TRUE(chart->printTo(printer));
    // The printer is still alive here, so printTo must have finished the document itself before it
    // returned.
    const QByteArray pdf = ReadFile(path);
    ASSERT_TRUE(pdf.startsWith("%PDF"));
    // "/Type /Page" is also the start of "/Type /Pages", the page tree node. Counting it only with
    // a line end or a space behind it leaves the real pages. The message prints the plain count,
    // tree node included.
    EXPECT_EQ(pdf.count("/Type /Page\n") + pdf.count("/Type /Page\r") + pdf.count("/Type /Page "), 1)
        << pdf.count("/Type /Page");
}

} // namespace
} // namespace pe::test
