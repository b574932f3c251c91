// "Export Raw Data" and "Export Processed Data": one dialog in two variants.
// The user picks a time span, the file kinds, options, a delimiter and a
// destination folder, presses "Export" as often as wanted (the dialog stays
// open) and opens any file just written from the "&View file" list; "Done"
// closes it. Each "Export" hands everything to the export function given
// (the workspace document's export driver); nothing is taken back from the
// dialog by its caller.
//
// Controls carry their dialog ids as object names ("1303", "1179", ...).
#pragma once

#include "rawexport/exportselection.h"
#include "workspace/ombrelguidoc.h"

#include <QDialog>

#include <array>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

class CAnalogInput;
class QCheckBox;
class QComboBox;
class QDateTimeEdit;
class QLabel;
class QLineEdit;
class QPushButton;

// What "Export" calls: from, to, folder, include velocity time, profile
// interpolation, raw pings, analog input scaling, delimiter, bits, raw,
// processed.
using ExportFunction = std::function<bool(const fw::OleDateTime&, const fw::OleDateTime&, const std::string&,
                                          std::int32_t, std::int32_t, std::int32_t, std::int32_t, const std::string&,
                                          std::uint32_t, bool, bool)>;
// What "Ana&log input scaling" runs on the two scalings; true after OK.
using AnalogScalingEditor = std::function<bool(QWidget*, CAnalogInput&, CAnalogInput&)>;

// The texts and tables that make one variant.
struct ExportDialogVariant {
    int resourceId;
    const char* title;
    bool processed;
    std::span<const ExportBox> boxes;
    std::span<const ViewFileEntry> viewFiles;
    const char* includeVelocityTimeText;
    const char* profileInterpolationText;
    const char* fromText;
    const char* toText;
};

class CExportDataDlg : public QDialog {
    Q_OBJECT

public:
    static constexpr const char* kInvalidSpanText = "Please enter a valid time span.";
    static constexpr const char* kBrowseTitle = "Save in folder";

    CExportDataDlg(const ExportDialogVariant& variant, const COmbrelGUIDoc::ExportDialogInputs& inputs,
                   CAnalogInput& input1, CAnalogInput& input2, ExportFunction exportFunction,
                   QWidget* parent = nullptr);

    // Replaces the analog scaling dialog (tests).
    void SetAnalogScalingEditor(AnalogScalingEditor editor) { analogScalingEditor_ = std::move(editor); }

    // The export base of the last accepted "Export" ("" before).
    const std::string& GetBaseName() const noexcept { return baseName_; }

    // The members, in the dialog's order.
    int m_instrumentKind = 3;
    fw::OleDateTime m_start;
    fw::OleDateTime m_end;
    std::string m_delimiter = ";";
    std::string m_folder;
    std::uint32_t m_bits = 0;
    std::int32_t m_includeVelocityTime = 0;
    std::int32_t m_profileInterpolation = 0;
    std::int32_t m_analogInputScaling = 0;
    std::int32_t m_rawPings = 0;

public slots:
    // "Export": exports and stays open.
    void OnOK();
    void OnBrowseFolder();
    void OnAnalogScaling(bool checked);
    void OnViewFile(int index);

private:
    void BuildLayout();
    void OnInitDialog();
    void ShowValues();
    void TakeValues();
    bool IsSpanValid() const;
    void BuildBaseName();
    void FillViewFileList();
    QCheckBox* Box(int id) const;
    void DisableAndClear(QCheckBox* box);

    const ExportDialogVariant& variant_;
    std::string dataPath_;
    CAnalogInput& input1_;
    CAnalogInput& input2_;
    ExportFunction export_;
    AnalogScalingEditor analogScalingEditor_;
    std::string baseName_;
    bool waveResults_ = false;
    bool astResults_ = false;
    fw::OleDateTime startLimit_;
    fw::OleDateTime endLimit_;

    std::vector<QCheckBox*> boxes_;
    QCheckBox* includeVelocityTime_ = nullptr;
    QCheckBox* profileInterpolation_ = nullptr;
    QCheckBox* analogScaling_ = nullptr;
    QCheckBox* rawPings_ = nullptr;
    QLabel* fromLabel_ = nullptr;
    QLabel* toLabel_ = nullptr;
    QDateTimeEdit* startEdit_ = nullptr;
    QDateTimeEdit* endEdit_ = nullptr;
    QLineEdit* delimiterEdit_ = nullptr;
    QLineEdit* folderEdit_ = nullptr;
    QComboBox* viewFiles_ = nullptr;
};

// Dialog 235, over the raw data file.
class CRawDataExportDlg : public CExportDataDlg {
    Q_OBJECT
public:
    static const ExportDialogVariant kVariant;
    CRawDataExportDlg(const COmbrelGUIDoc::ExportDialogInputs& inputs, CAnalogInput& input1, CAnalogInput& input2,
                      ExportFunction exportFunction, QWidget* parent = nullptr)
        : CExportDataDlg(kVariant, inputs, input1, input2, std::move(exportFunction), parent)
    {
    }
};

// Dialog 229, over the processed data file.
class CProcDataExportDlg : public CExportDataDlg {
    Q_OBJECT
public:
    static const ExportDialogVariant kVariant;
    CProcDataExportDlg(const COmbrelGUIDoc::ExportDialogInputs& inputs, CAnalogInput& input1, CAnalogInput& input2,
                       ExportFunction exportFunction, QWidget* parent = nullptr)
        : CExportDataDlg(kVariant, inputs, input1, input2, std::move(exportFunction), parent)
    {
    }
};

// The two export commands: prepare the document's inputs, run the dialog
// modally through the prompter, every "Export" going to the document's
// export driver.
void OnExportRawData(QWidget* parent, COmbrelGUIDoc& doc);
void OnExportProcessedData(QWidget* parent, COmbrelGUIDoc& doc);
