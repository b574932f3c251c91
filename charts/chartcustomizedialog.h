// The chart's own customisation dialog (entry 25): titles and axis labels.
// It works on what the chart holds and writes the user's changes back into
// the chart's properties on apply, so that a get returns them and the state
// block keeps them.
#pragma once

#include <QDialog>

#include <vector>

class QLineEdit;

namespace pe {

class ChartApi;

class ChartCustomizeDialog : public QDialog {
    Q_OBJECT
public:
    ChartCustomizeDialog(QWidget* parent, ChartApi& chart);

    QLineEdit* titleEdit() const { return title_; }
    QLineEdit* subtitleEdit() const { return subtitle_; }
    QLineEdit* xLabelEdit() const { return xLabel_; }
    // One per stacked axis, top first.
    const std::vector<QLineEdit*>& yLabelEdits() const { return yLabels_; }

    // Writes every field into the chart.
    void apply();

private:
    ChartApi& chart_;
    QLineEdit* title_;
    QLineEdit* subtitle_;
    QLineEdit* xLabel_;
    std::vector<QLineEdit*> yLabels_;
};

} // namespace pe
