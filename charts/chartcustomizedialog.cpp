/*
 * Fills line edits from the chart's properties when built and writes them back only in apply(). Y
 * labels share one id, so both directions move the working axis to reach each of them and then put
 * it back. OK merely closes the dialog; the code that opened it has to call apply() while the
 * chart still exists.
 */
#include "charts/chartcustomizedialog.h"

#include "charts/chartapi.h"
#include "charts/propertystore.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QVBoxLayout>

namespace pe {
namespace {

QString Text(ChartApi& chart, int id) { return QString::fromStdString(chart.getText(id)); }

} // namespace

ChartCustomizeDialog::ChartCustomizeDialog(QWidget* parent, ChartApi& chart) : QDialog(parent), chart_(chart)
{
    setWindowTitle(tr("Customization"));
    // The fields are created without a parent; the dialog becomes their owner once the form is
    // added to its layout below.
    auto* form = new QFormLayout;
    title_ = new QLineEdit(Text(chart, prop::kTitle));
    subtitle_ = new QLineEdit(Text(chart, prop::kSubtitle));
    xLabel_ = new QLineEdit(Text(chart, prop::kXLabel));
    form->addRow(tr("&Title:"), title_);
    form->addRow(tr("&Subtitle:"), subtitle_);
    form->addRow(tr("&X axis label:"), xLabel_);
    const int working = chart.getInt(prop::kWorkingAxis);
    // Walk the axes the way the chart allows: until 3006 refuses an index.
    for (int a = 0; a < kMaxAxes && chart.setInt(prop::kWorkingAxis, a) != 0; ++a) {
        auto* edit = new QLineEdit(Text(chart, prop::kYLabel));
        form->addRow(tr("Y axis %1 label:").arg(a + 1), edit);
        yLabels_.push_back(edit);
    }
    // The walk left the working axis on the last one accepted, which would redirect the caller's
    // next per-axis calls.
    chart.setInt(prop::kWorkingAxis, working);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons);
}

void ChartCustomizeDialog::apply()
{
    chart_.setText(prop::kTitle, title_->text().toStdString());
    chart_.setText(prop::kSubtitle, subtitle_->text().toStdString());
    chart_.setText(prop::kXLabel, xLabel_->text().toStdString());
    const int working = chart_.getInt(prop::kWorkingAxis);
    // An axis refused by now is skipped; otherwise its label would overwrite that of the axis
    // selected before.
    for (std::size_t a = 0; a < yLabels_.size(); ++a)
        if (chart_.setInt(prop::kWorkingAxis, static_cast<int>(a)) != 0)
            chart_.setText(prop::kYLabel, yLabels_[a]->text().toStdString());
    chart_.setInt(prop::kWorkingAxis, working);
}

} // namespace pe
