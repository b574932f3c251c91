/*
 * Holds the pointer to the application's printer, copies its settings to print jobs, and runs the
 * dialog that edits them. In the dialog the printer list drives the paper list: each change of
 * printer refills the papers, and nothing reaches the printer until accept(). An empty queue name
 * stands for PDF output throughout, both as the list entry's data and when a printer is examined.
 * Wherever settings are written, the printer is chosen before paper and orientation.
 */
#include "framework/printsetup.h"

#include "framework/prompter.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPageLayout>
#include <QPageSize>
#include <QPrinter>
#include <QPrinterInfo>
#include <QRadioButton>
#include <QVBoxLayout>

namespace fw {

namespace {

QPrinter* g_printer = nullptr;

// The paper sizes offered when the printer names none (a PDF file).
constexpr QPageSize::PageSizeId kStandardSizes[] = {
    QPageSize::A3,     QPageSize::A4,    QPageSize::A5,        QPageSize::B5,
    QPageSize::Letter, QPageSize::Legal, QPageSize::Executive, QPageSize::Tabloid,
};

// A printer without a queue name counts as PDF too, whatever its output format says.
bool PrintsToPdf(const QPrinter& printer)
{
    return printer.outputFormat() == QPrinter::PdfFormat || printer.printerName().isEmpty();
}

} // namespace

void SetApplicationPrinter(QPrinter* printer) { g_printer = printer; }

QPrinter* ApplicationPrinter() { return g_printer; }

void UsePrintSetup(QPrinter& job)
{
    const QPrinter* setup = g_printer;
    // The printer may be passed as its own job; it then already has the set-up.
    if (setup == nullptr || setup == &job)
        return;
    // The printer first: a print queue brings its own default paper.
    if (PrintsToPdf(*setup))
        job.setOutputFormat(QPrinter::PdfFormat);
    else
        job.setPrinterName(setup->printerName());
    // Only page size and orientation are taken from the layout; the margins are not copied.
    const QPageLayout layout = setup->pageLayout();
    job.setPageSize(layout.pageSize());
    job.setPageOrientation(layout.orientation());
}

QString PrintSetupDialog::PdfEntry() { return QStringLiteral("Print to File (PDF)"); }

PrintSetupDialog::PrintSetupDialog(QPrinter& printer, QWidget* parent)
    : QDialog(parent), printer_(printer), printers_(new QComboBox(this)), papers_(new QComboBox(this)),
      portrait_(new QRadioButton(QStringLiteral("P&ortrait"), this)),
      landscape_(new QRadioButton(QStringLiteral("L&andscape"), this))
{
    setObjectName(QStringLiteral("PrintSetup"));
    setWindowTitle(QStringLiteral("Print Setup"));
    printers_->setObjectName(QStringLiteral("printer"));
    papers_->setObjectName(QStringLiteral("paper"));
    portrait_->setObjectName(QStringLiteral("portrait"));
    landscape_->setObjectName(QStringLiteral("landscape"));

    for (const QString& name : QPrinterInfo::availablePrinterNames())
        printers_->addItem(name, name);
    // The empty data marks this entry as PDF for FillPapers and accept. It comes last, so its
    // index is count - 1: after two queues, 2.
    printers_->addItem(PdfEntry(), QString());
    // findData gives -1 for a queue the system does not list; the selection then falls to the PDF
    // entry.
    const int current = PrintsToPdf(printer_) ? printers_->count() - 1 : printers_->findData(printer_.printerName());
    printers_->setCurrentIndex(current >= 0 ? current : printers_->count() - 1);
    // Filled once by hand before the signal is connected, so that setting the initial printer does
    // not fill the list as well.
    FillPapers();
    connect(printers_, &QComboBox::currentIndexChanged, this, [this] { FillPapers(); });
    (printer_.pageLayout().orientation() == QPageLayout::Landscape ? landscape_ : portrait_)->setChecked(true);

    auto* printerBox = new QGroupBox(QStringLiteral("Printer"), this);
    auto* printerForm = new QFormLayout(printerBox);
    printerForm->addRow(QStringLiteral("&Name:"), printers_);
    auto* paperBox = new QGroupBox(QStringLiteral("Paper"), this);
    auto* paperForm = new QFormLayout(paperBox);
    paperForm->addRow(QStringLiteral("Si&ze:"), papers_);
    auto* orientationBox = new QGroupBox(QStringLiteral("Orientation"), this);
    auto* orientation = new QVBoxLayout(orientationBox);
    orientation->addWidget(portrait_);
    orientation->addWidget(landscape_);
    auto* lower = new QHBoxLayout;
    lower->addWidget(paperBox, 1);
    lower->addWidget(orientationBox);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    // accept() is virtual, so OK reaches the override below, which writes the settings before
    // closing.
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(printerBox);
    layout->addLayout(lower);
    layout->addWidget(buttons);
}

void PrintSetupDialog::FillPapers()
{
    // Read before the list is cleared. On the first call the list is empty and the printer's own
    // paper is the starting choice; later calls carry over the user's.
    const QPageSize::PageSizeId chosen =
        papers_->count() > 0 ? static_cast<QPageSize::PageSizeId>(papers_->currentData().toInt())
                             : printer_.pageLayout().pageSize().id();
    QList<QPageSize> sizes;
    const QString name = printers_->currentData().toString();
    if (!name.isEmpty())
        sizes = QPrinterInfo::printerInfo(name).supportedPageSizes();
    // Reached for the PDF entry and for a queue that reports no sizes.
    if (sizes.isEmpty())
        for (QPageSize::PageSizeId id : kStandardSizes)
            sizes.append(QPageSize(id));
    papers_->clear();
    // Custom is left out because its id alone carries no dimensions, and accept() rebuilds the
    // size from the id. A repeated id is added once.
    for (const QPageSize& size : sizes)
        if (size.id() != QPageSize::Custom && papers_->findData(static_cast<int>(size.id())) < 0)
            papers_->addItem(size.name(), static_cast<int>(size.id()));
    // A paper the new printer lacks gives way to the first one offered, and is not remembered:
    // going from A4 to a printer with only Letter and back leaves Letter chosen.
    const int at = papers_->findData(static_cast<int>(chosen));
    papers_->setCurrentIndex(at >= 0 ? at : 0);
}

void PrintSetupDialog::accept()
{
    // The printer is switched first, since a queue may bring its own paper, which would replace a
    // size set earlier.
    const QString name = printers_->currentData().toString();
    if (name.isEmpty())
        printer_.setOutputFormat(QPrinter::PdfFormat);
    else
        printer_.setPrinterName(name);
    // With an empty paper list the index is -1 and the printer keeps its page size.
    if (papers_->currentIndex() >= 0)
        printer_.setPageSize(QPageSize(static_cast<QPageSize::PageSizeId>(papers_->currentData().toInt())));
    printer_.setPageOrientation(landscape_->isChecked() ? QPageLayout::Landscape : QPageLayout::Portrait);
    QDialog::accept();
}

bool RunPrintSetup(QPrinter& printer, QWidget* parent)
{
    PrintSetupDialog dialog(printer, parent);
    // An unattended prompter calls accept() without showing the dialog, so the initial selections
    // are then written to the printer.
    return GetPrompter().RunModal(dialog) == QDialog::Accepted;
}

} // namespace fw
