// What the two "Scaling" dialogs share (CCustomizeAxisDlg for a time x
// axis, CCustomize2DAxisDlg for a plain x axis): three groups ("Left Y
// Axis", the x axis, "Right Y Axis / Z Axis"), each with a range choice
// ("Auto", "Min", "Max", "Min / Max": 0-3, the graph's and axis's mode B),
// an axis type ("Auto", "Linear", "Log": 0-2, mode A) and a minimum and
// maximum; "Apply", "OK" and "Cancel".
//
// The dialogs are modeless and delete themselves when closed; closing
// tells the owning view (CPEView::OnScalingDialogClosed). "Apply" checks
// every field before it applies any: a field that does not read shows
// "Enter a number." (or "Enter a date and/or time.") and nothing is applied.
//
// Every control carries its dialog id as object name ("1005", "1013", ...).
#pragma once

#include <QDialog>

#include <string>

class CPEAxis;
class CPEGraph;
class CPEView;
class QButtonGroup;
class QGroupBox;
class QLabel;
class QLineEdit;

class CScalingDlg : public QDialog {
    Q_OBJECT

public:
    // The values exchanged with the controls; choices and types -1 for no
    // radio chosen.
    struct Values {
        double rightMax = 0.0, rightMin = 0.0;
        double xMax = 0.0, xMin = 0.0;
        double leftMax = 0.0, leftMin = 0.0;
        int rightChoice = -1, rightType = -1;
        int xChoice = -1, xType = -1;
        int leftChoice = -1, leftType = -1;
    };

    ~CScalingDlg() override;

    // The graph, the axis asked for (or null: the graph's own ranges) and
    // the view to tell when the dialog closes.
    void SetTargets(CPEView* view, CPEGraph* graph, CPEAxis* axis);
    void SetCursorPos(QPoint cursor) { cursor_ = cursor; }
    // Makes the dialog's window, fills it and shows it (modeless).
    void Create();

    virtual bool OnInitDialog();
    // False (nothing applied) when a field does not read.
    virtual bool OnApply();
    void OnOK();
    void OnCancel();

    const Values& GetValues() const noexcept { return values_; }
    int TemplateId() const noexcept { return templateId_; }

protected:
    CScalingDlg(QWidget* parent, int templateId, const char* xGroupTitle);

    // The x range's editor: dates or numbers.
    virtual void FillX() = 0;
    virtual bool TakeX(std::string& error) = 0;
    virtual void ApplyWithoutAxis() = 0;
    virtual void InitRightWithoutAxis() = 0;
    virtual void SetXCaption() = 0;
    // The right axis type radios stay enabled only with an axis entry that
    // has a secondary title (the 2-D dialog).
    virtual bool KeepsRightTypeWithoutSecondary() const { return true; }

    // Values to controls, and back (false with the message's text when a
    // field does not read).
    void FillControls();
    bool TakeControls(std::string& error);
    void SetRightGroupEnabled(bool enabled);
    void SetRightTypeEnabled(bool enabled);
    void closeEvent(QCloseEvent* event) override;
    void reject() override;

    // The axis the dialog was opened on while the graph still holds it (the
    // dialog is modeless: the axis may go, and another take its memory);
    // null once it has gone.
    CPEAxis* LiveAxis() const;

    CPEGraph* graph_ = nullptr;
    CPEAxis* axis_ = nullptr;
    int axisQuantity_ = 0;
    CPEView* view_ = nullptr;
    Values values_;
    QWidget* parentView_;
    int templateId_;
    QPoint cursor_;

    QGroupBox* leftGroup_ = nullptr;
    QGroupBox* xGroup_ = nullptr;
    QGroupBox* rightGroup_ = nullptr;
    QButtonGroup* leftChoice_ = nullptr;
    QButtonGroup* leftType_ = nullptr;
    QButtonGroup* xChoice_ = nullptr;
    QButtonGroup* xType_ = nullptr;
    QButtonGroup* rightChoice_ = nullptr;
    QButtonGroup* rightType_ = nullptr;
    QLineEdit* leftMin_ = nullptr;
    QLineEdit* leftMax_ = nullptr;
    QLineEdit* rightMin_ = nullptr;
    QLineEdit* rightMax_ = nullptr;
    QWidget* xMinSlot_ = nullptr; // the places of the x editors
    QWidget* xMaxSlot_ = nullptr;

private:
    void Build(const char* xGroupTitle);
    bool closed_ = false;
};
