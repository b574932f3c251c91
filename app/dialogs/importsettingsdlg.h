// "Data validation": the four warning levels for the validation of a data
// file. The application keeps the levels for as long as it runs; they are
// never stored.
#pragma once

#include "app/dialogs/ddxfield.h"

#include <QDialog>

#include <cstdint>
#include <functional>
#include <vector>

class QLineEdit;

// The application's levels, in its order.
struct ValidationLevels {
    std::int32_t checksumErrors = 50;
    std::int32_t outOfSynchErrors = 10;
    std::int32_t timeGaps = 500;
    std::int32_t snrThresholdErrors = 10;
};

class CImportSettingsDlg : public QDialog {
    Q_OBJECT

public:
    static constexpr int kResourceId = 172;

    explicit CImportSettingsDlg(QWidget* parent = nullptr);

    // The whole command: shows the levels, runs the dialog through `run`
    // (the prompter's modal run in the program) and on OK takes the four
    // values back; Cancel changes nothing. True after OK.
    static bool EditLevels(QWidget* parent, ValidationLevels& levels, const std::function<int(QDialog&)>& run);

    void SetLevels(const ValidationLevels& levels);
    void GetLevels(ValidationLevels& levels) const;

    std::int32_t m_checksumErrors = 0;
    std::int32_t m_outOfSynchErrors = 0;
    std::int32_t m_snrThresholdErrors = 0;
    std::int32_t m_timeGaps = 0;

public slots:
    // Takes the four edits; a text that is no integer keeps the dialog open.
    void accept() override;

protected:
    void showEvent(QShowEvent* event) override;
    // Help requests and the context menu show nothing.
    bool event(QEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    std::vector<DdxField> m_fields;
};
