// "Analog Inputs": the scaling of the two analog inputs into engineering
// units and their conversion. The caller fills the members, runs the dialog
// modally and reads the members back after OK.
#pragma once

#include "records/analoginput.h"

#include <QDialog>
#include <QString>

#include <array>
#include <cstdint>

class QComboBox;
class QLineEdit;

class CAnalogScalingDlg : public QDialog {
    Q_OBJECT

public:
    static constexpr int kResourceId = 286;
    static constexpr int kInputs = 2;

    explicit CAnalogScalingDlg(QWidget* parent = nullptr);

    // Copies the two inputs into the members.
    void SetInputs(const CAnalogInput& input1, const CAnalogInput& input2);
    // Hands the members to both inputs (`CAnalogInput::Set`).
    void GetInputs(CAnalogInput& input1, CAnalogInput& input2) const;
    // The whole command: fills the dialog from the inputs, runs it, and on OK
    // sets both inputs; Cancel changes nothing. True after OK.
    static bool EditAnalogInputs(QWidget* parent, CAnalogInput& input1, CAnalogInput& input2);

    // One input's values, as the edits show them; the label and units texts
    // are shown only for the user's notes and kept nowhere else.
    struct InputValues {
        QString label;
        QString units;
        double lowestVoltage = 0.0;
        double highestVoltage = 0.0;
        double engineeringLow = 0.0;
        double engineeringHigh = 0.0;
        double offset = 0.0;
        std::int32_t conversion = CAnalogInput::kNoConversion;
    };
    std::array<InputValues, kInputs> m_inputs;

    static const char* const kExplanation;

public slots:
    // Takes the selections and the numbers; a text that is not a number
    // keeps the dialog open with that edit selected.
    void accept() override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    struct InputControls {
        QComboBox* conversion = nullptr;
        QLineEdit* label = nullptr;
        QLineEdit* units = nullptr;
        QLineEdit* lowestVoltage = nullptr;
        QLineEdit* highestVoltage = nullptr;
        QLineEdit* engineeringLow = nullptr;
        QLineEdit* engineeringHigh = nullptr;
        QLineEdit* offset = nullptr;
    };

    void BuildLayout();
    // Members to controls.
    void ShowValues();
    // Controls to members; false (nothing changed) when an edit holds no
    // number.
    bool TakeValues();

    std::array<InputControls, kInputs> controls_;
};
