// The chart's own export dialog (entry 26): the picture as PNG, SVG or PDF,
// or the data as text, at the size asked (defaults 2113 and 2114), to a
// file or the clipboard. It stays open after a failed export and says why.
#pragma once

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QSpinBox;

namespace pe {

class Chart;

class ChartExportDialog : public QDialog {
    Q_OBJECT
public:
    ChartExportDialog(QWidget* parent, Chart& chart);

    QComboBox* formatBox() const { return format_; }
    QSpinBox* widthBox() const { return width_; }
    QSpinBox* heightBox() const { return height_; }
    QLineEdit* pathEdit() const { return path_; }
    QCheckBox* clipboardBox() const { return clipboard_; }
    QLabel* statusLabel() const { return status_; }

    // Runs the export with the fields as they are; true when written.
    bool exportNow();

private:
    Chart& chart_;
    QComboBox* format_;
    QSpinBox* width_;
    QSpinBox* height_;
    QLineEdit* path_;
    QCheckBox* clipboard_;
    QLabel* status_;
};

} // namespace pe
