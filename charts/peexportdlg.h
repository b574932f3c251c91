// CPEExportDlg: how a chart is exported (dialog 234): the format ("&EMF",
// "&WMF", "&BMP", "&JPG", "&PNG", "&Text / Data": 0-5), the destination
// ("&ClipBoard", "&File", "Pr&inter": 0-2), the file path, and a size with
// its unit (0 pixels or a text set at run time, 1 "Millimeters",
// 2 "Inches", 3 "Points"), DPI and "Large Font". Only text data go to a
// file; "&JPG" and "&PNG" are never offered. On this platform "&EMF" and
// "&WMF" both give a scalable picture (SVG) plus an image; the caller acts
// on format, destination and path after OK.
//
// UpdateControls keeps the controls consistent with the choice (which
// controls show, which are enabled, and the destination or unit it forces);
// the size, unit, DPI and font stay as the caller set them.
// Every control carries its dialog id as object name ("1141", ...).
#pragma once

#include <QDialog>

#include <string>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLineEdit;

class CPEExportDlg : public QDialog {
    Q_OBJECT

public:
    static constexpr int kTemplate = 234;
    enum Format { kEmf = 0, kWmf = 1, kBmp = 2, kJpg = 3, kPng = 4, kTextData = 5 };
    enum Destination { kClipboard = 0, kFile = 1, kPrinter = 2 };

    explicit CPEExportDlg(QWidget* parent = nullptr);

    // The exchanged values, in the dialog's order.
    int m_dpi = -1; // index in the DPI list
    bool m_largeFont = false;
    std::string m_path;
    double m_height = 0.0;
    double m_width = 0.0;
    int m_destination = -1;
    int m_format = 0;
    int m_unit = -1;

    bool OnInitDialog();
    void UpdateControls();
    void OnOptionChanged();
    void OnBrowse();

    int exec() override;
    void accept() override;

    // The texts of the DPI list.
    QStringList DpiTexts() const;

protected:
    void showEvent(QShowEvent* event) override;

private:
    // false with "Enter a number." when a size does not read.
    bool TakeControls(bool quiet);
    void FillControls();
    QWidget* W(int id) const;

    QComboBox* dpi_ = nullptr;
    QCheckBox* largeFont_ = nullptr;
    QLineEdit* path_ = nullptr;
    QLineEdit* height_ = nullptr;
    QLineEdit* width_ = nullptr;
    QButtonGroup* destination_ = nullptr;
    QButtonGroup* format_ = nullptr;
    QButtonGroup* unit_ = nullptr;
    bool initialised_ = false;
    bool filling_ = false;
};
