// The printer set-up of a run ("P&rint Setup...", 57606): the printer, the
// page size and the orientation chosen there are where every later print
// and print preview starts, until the program ends.
//
// The application keeps the one printer that holds the set-up and registers
// it here; the views give each print job (a printer of its own, at high
// resolution) the set-up with UsePrintSetup before they show the print
// dialog or the preview.
#pragma once

#include <QDialog>

class QComboBox;
class QPrinter;
class QRadioButton;

namespace fw {

// The application's printer, or null (no set-up: the printers' defaults).
// The printer stays the caller's; it unregisters it (null) before it goes.
void SetApplicationPrinter(QPrinter* printer);
QPrinter* ApplicationPrinter();

// Gives `job` the application printer's printer (a print queue, or a PDF
// file), page size and orientation; nothing without an application printer.
void UsePrintSetup(QPrinter& job);

// The set-up dialog: the printer by name (the print queues the system
// offers, then "Print to File (PDF)"), the paper size, the orientation.
// OK writes them to the printer; Cancel leaves it as it was.
class PrintSetupDialog : public QDialog {
    Q_OBJECT

public:
    explicit PrintSetupDialog(QPrinter& printer, QWidget* parent = nullptr);

    QComboBox* PrinterList() const { return printers_; }
    QComboBox* PaperList() const { return papers_; }
    QRadioButton* Portrait() const { return portrait_; }
    QRadioButton* Landscape() const { return landscape_; }

    // The entry that prints to a PDF file.
    static QString PdfEntry();

    void accept() override;

private:
    // The paper sizes of the printer chosen, the current one kept where it
    // is offered.
    void FillPapers();

    QPrinter& printer_;
    QComboBox* printers_;
    QComboBox* papers_;
    QRadioButton* portrait_;
    QRadioButton* landscape_;
};

// Runs the dialog on `printer` through the prompter; true when accepted.
bool RunPrintSetup(QPrinter& printer, QWidget* parent);

} // namespace fw
