// CCustomize2DAxisDlg: the "Scaling" dialog of a graph with a plain x axis
// (dialog 177). The x range shows as two numbers under the chart's x label
// (3000). Without an axis entry the right group edits the graph's z
// (colour) range, which has no axis type: those radios are disabled unless
// an axis entry with a secondary title is shown.
#pragma once

#include "charts/scalingdlg.h"

#include <QPointer>

class CPEGraph;
class CPEView;

class CCustomize2DAxisDlg : public CScalingDlg {
    Q_OBJECT

public:
    static constexpr int kTemplate = 177;
    explicit CCustomize2DAxisDlg(QWidget* parent);

protected:
    void FillX() override;
    bool TakeX(std::string& error) override;
    void ApplyWithoutAxis() override;
    void InitRightWithoutAxis() override;
    void SetXCaption() override;
    bool KeepsRightTypeWithoutSecondary() const override { return false; }

private:
    QLineEdit* xMin_ = nullptr;
    QLineEdit* xMax_ = nullptr;
};

// Opens a view's modeless 2-D "Scaling" dialog for the axis `axisIndex` of
// `graph`, or brings the open one forward: the scaling of every view whose
// x axis is a plain number (the profile and the spectrum views).
void ShowAxisDialog(CPEView& view, QPointer<CCustomize2DAxisDlg>& dialog, CPEGraph* graph, int axisIndex,
                    QPoint cursor);
