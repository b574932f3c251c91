/*
 * Collects format, size and target from the user and hands them to the Chart, which does the
 * writing. The Export button runs exportNow(), which can also be called directly; it reads the
 * widgets as they stand and leaves its outcome in the status label. The chart is held by reference
 * and must outlive the dialog.
 */
#include "charts/chartexportdialog.h"

#include "charts/chart.h"
#include "platform/strformat.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace pe {
namespace {

constexpr int kMaxSide = 20000;

// The sizes are stored as text, so "800" gives 800, while "0", "20001" or text that is no number
// gives the fallback. The range is tested before the cast to int.
int SizeOr(const std::string& text, int otherwise)
{
    const auto v = fw::ParseInt(text);
    return v && *v > 0 && *v <= kMaxSide ? static_cast<int>(*v) : otherwise;
}

} // namespace

ChartExportDialog::ChartExportDialog(QWidget* parent, Chart& chart) : QDialog(parent), chart_(chart)
{
    setWindowTitle(tr("Export"));
    format_ = new QComboBox;
    // exportNow() uses the position in this list as an index into its formats array, so both must
    // keep the same order.
    format_->addItems({QStringLiteral("PNG"), QStringLiteral("SVG"), QStringLiteral("PDF"), tr("Text (data)")});
    width_ = new QSpinBox;
    height_ = new QSpinBox;
    width_->setRange(1, kMaxSide);
    height_->setRange(1, kMaxSide);
    width_->setValue(SizeOr(chart.getText(prop::kExportWidth), 1280));
    height_->setValue(SizeOr(chart.getText(prop::kExportHeight), 768));
    path_ = new QLineEdit;
    clipboard_ = new QCheckBox(tr("To the &clipboard"));
    status_ = new QLabel;
    auto* form = new QFormLayout;
    form->addRow(tr("&Format:"), format_);
    form->addRow(tr("&Width (pixels):"), width_);
    form->addRow(tr("&Height (pixels):"), height_);
    form->addRow(tr("&File:"), path_);
    form->addRow(QString(), clipboard_);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close);
    QPushButton* run = buttons->addButton(tr("&Export"), QDialogButtonBox::ActionRole);
    // An ActionRole button does not close the dialog by itself, so it closes only after a
    // successful export and otherwise stays open with the message showing.
    connect(run, &QPushButton::clicked, this, [this] {
        if (exportNow())
            accept();
    });
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(status_);
    layout->addWidget(buttons);
}

bool ChartExportDialog::exportNow()
{
    // The clipboard wins over a file: format and path are not looked at, so an empty path is no
    // obstacle here.
    if (clipboard_->isChecked()) {
        chart_.exportToClipboard(width_->value(), height_->value());
        status_->setText(tr("Copied to the clipboard."));
        return true;
    }
    const Chart::ExportFormat formats[] = {Chart::ExportFormat::Png, Chart::ExportFormat::Svg,
                                           Chart::ExportFormat::Pdf, Chart::ExportFormat::Text};
    // A combo box with nothing selected reports -1, which becomes 0 and so PNG.
    const int i = std::clamp(format_->currentIndex(), 0, 3);
    const QString path = path_->text().trimmed();
    if (path.isEmpty()) {
        status_->setText(tr("Please enter a file name."));
        return false;
    }
    const bool ok = chart_.exportTo(formats[i], path, width_->value(), height_->value());
    status_->setText(ok ? tr("Written: %1").arg(path) : tr("Could not write %1.").arg(path));
    return ok;
}

} // namespace pe
