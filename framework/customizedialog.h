// The customisation of the bars (command 35001): which toolbars show and
// which of their buttons, and a reset of a toolbar to its buttons as built.
// Every change takes effect at once on the bars (there is nothing to
// cancel); the owner saves the bars' state with the window.
#pragma once

#include <QDialog>

class QListWidget;
class QListWidgetItem;
class QPushButton;

namespace fw {

class ToolBarSet;

class CustomizeDialog : public QDialog {
    Q_OBJECT

public:
    explicit CustomizeDialog(ToolBarSet& bars, QWidget* parent = nullptr);

    QListWidget* ToolBarList() const { return toolbars_; }
    QListWidget* ButtonList() const { return buttons_; }
    QPushButton* ResetButton() const { return reset_; }

private:
    void ShowButtonsOf(int row);
    void ToolBarItemChanged(QListWidgetItem* item);
    void ButtonItemChanged(QListWidgetItem* item);
    void ResetCurrent();
    int CurrentToolBarId() const;

    ToolBarSet& bars_;
    QListWidget* toolbars_;
    QListWidget* buttons_;
    QPushButton* reset_;
    bool filling_ = false;
};

// Runs the dialog through the prompter in force.
void RunCustomizeDialog(ToolBarSet& bars, QWidget* parent);

} // namespace fw
