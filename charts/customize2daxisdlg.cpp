/*
 * Gives the scaling dialog an x range of plain numbers: two line edits are filled from values_ and
 * parsed back into it. Where no axis entry is shown, the right group is loaded from the graph's z
 * range and written back to it. The overrides meet only in values_, so typed text reaches the
 * graph after TakeX has stored it. ShowAxisDialog keeps one open dialog per pointer that its
 * caller holds.
 */
#include "charts/customize2daxisdlg.h"

#include "charts/chartapi.h"
#include "charts/pegraph.h"
#include "charts/peview.h"
#include "platform/strformat.h"

#include <QGroupBox>
#include <QLayout>
#include <QLineEdit>

#include <cmath>

CCustomize2DAxisDlg::CCustomize2DAxisDlg(QWidget* parent) : CScalingDlg(parent, kTemplate, "X Axis")
{
    xMin_ = new QLineEdit(xMinSlot_);
    xMin_->setObjectName(QStringLiteral("1025"));
    xMinSlot_->layout()->addWidget(xMin_);
    xMax_ = new QLineEdit(xMaxSlot_);
    xMax_->setObjectName(QStringLiteral("1026"));
    xMaxSlot_->layout()->addWidget(xMax_);
}

void CCustomize2DAxisDlg::FillX()
{
    xMin_->setText(QString::fromStdString(fw::Format("%.15g", values_.xMin)));
    xMax_->setText(QString::fromStdString(fw::Format("%.15g", values_.xMax)));
}

bool CCustomize2DAxisDlg::TakeX(std::string& error)
{
    const auto lo = fw::ParseDouble(std::string(fw::Trim(xMin_->text().toStdString())));
    const auto hi = fw::ParseDouble(std::string(fw::Trim(xMax_->text().toStdString())));
    // Both ends are checked before either is stored, so a bad maximum also leaves the old minimum
    // in values_.
    if (!lo || !hi || !std::isfinite(*lo) || !std::isfinite(*hi)) {
        error = "Enter a number.";
        return false;
    }
    values_.xMin = *lo;
    values_.xMax = *hi;
    return true;
}

void CCustomize2DAxisDlg::InitRightWithoutAxis()
{
    const CPEScaleRange& z = graph_->ZRange();
    // The z range has its range choice in modeA, and rightType stays as it was.
    values_.rightChoice = z.modeA;
    values_.rightMin = z.minimum;
    values_.rightMax = z.maximum;
}

void CCustomize2DAxisDlg::SetXCaption()
{
    pe::ChartApi* c = graph_->GetChart();
    xGroup_->setTitle(c ? QString::fromStdString(c->getText(3000).substr(0, 255)) : QString());
}

void CCustomize2DAxisDlg::ApplyWithoutAxis()
{
    const Values& v = values_;
    graph_->SetYScale(v.leftType, v.leftChoice, v.leftMin, v.leftMax);
    graph_->SetZScale(v.rightChoice, v.rightMin, v.rightMax);
}

void ShowAxisDialog(CPEView& view, QPointer<CCustomize2DAxisDlg>& dialog, CPEGraph* graph, int axisIndex,
                    QPoint cursor)
{
    // An open dialog keeps the graph and axis it was opened with; the new arguments are ignored.
    // The QPointer turns null when the dialog is destroyed, so the next call builds a new one.
    if (dialog) {
        dialog->raise();
        dialog->activateWindow();
        return;
    }
    if (graph == nullptr)
        return;
    auto* created = new CCustomize2DAxisDlg(&view);
    created->SetCursorPos(cursor);
    created->SetTargets(&view, graph, graph->FindAxis(axisIndex));
    dialog = created;
    created->Create();
}
