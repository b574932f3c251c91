// CDepthCellDlg: "Depth cell" (dialog 178) asks for a cell number and shows
// the distance of that cell: cell x cell size + blanking, or, with a
// reference distance above 0, the reference minus that. The spin control
// runs 0 .. count - 1 when cells count from 0 (a second head), else
// 1 .. count. Whatever the count, OK takes only a cell of 0 .. 128: another
// keeps the dialog open with "Enter an integer between 0 and 128.".
// Modal: the caller sets the inputs, runs it through the prompter and reads
// the cell after OK.
#pragma once

#include <QDialog>

class QLineEdit;
class QSpinBox;

class CDepthCellDlg : public QDialog {
    Q_OBJECT

public:
    static constexpr int kTemplate = 178;
    static constexpr int kMaxCell = 128;
    explicit CDepthCellDlg(QWidget* parent = nullptr);

    // Inputs (before the dialog shows).
    int m_spinMoved = 0;
    int m_secondHead = 0;
    int m_cellCount = 128;
    double m_reference = 0.0;
    double m_cellSize = 1.0;
    double m_blanking = 1.0;
    // The exchanged values.
    int m_cell = 0;
    double m_distance = 0.0;

    bool OnInitDialog();
    void UpdateDistance();
    // The spin arrows were used; the next change of the edit follows them.
    void OnSpinClicked() { m_spinMoved = 1; }
    void OnCellTextChanged();
    void OnCellEditLeft();

    QSpinBox* CellSpin() const { return cell_; }
    QLineEdit* DistanceEdit() const { return distance_; }

    int exec() override;
    void accept() override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    // Controls to values; false with the framework's message when the cell
    // is out of range.
    bool TakeControls();
    void FillControls();

    QSpinBox* cell_ = nullptr;
    QLineEdit* distance_ = nullptr;
    bool initialised_ = false;
};
