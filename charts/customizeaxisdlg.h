// CCustomizeAxisDlg: the "Scaling" dialog of a graph whose x axis is time
// (dialog 132). The x range shows as two dates (the graph's x values are
// OLE dates); the x group reads "Time (<minimum> - <maximum>)" in the
// user's locale. Without an axis entry the right group edits the graph's
// secondary y range, and a contour view also takes it as its colour range
// (CPEView::SetColourRange), re-running its zoom handler when zoomed; a
// left range choice of "Auto" then becomes "Min / Max".
#pragma once

#include "charts/scalingdlg.h"

class QDateTimeEdit;

class CCustomizeAxisDlg : public CScalingDlg {
    Q_OBJECT

public:
    static constexpr int kTemplate = 132;
    explicit CCustomizeAxisDlg(QWidget* parent);

    QDateTimeEdit* XMinEdit() const { return xMin_; }
    QDateTimeEdit* XMaxEdit() const { return xMax_; }

protected:
    void FillX() override;
    bool TakeX(std::string& error) override;
    void ApplyWithoutAxis() override;
    void InitRightWithoutAxis() override;
    void SetXCaption() override;

private:
    QDateTimeEdit* xMin_ = nullptr;
    QDateTimeEdit* xMax_ = nullptr;
};
