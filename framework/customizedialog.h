// The customisation sheet of the bars (command 35001, and "Customize..."
// of the View menu and of the bars' context menu). Its "Toolbars" page:
// which toolbars show and which of their buttons, and a reset of a toolbar
// to its buttons as built. Every change takes effect at once on the bars
// (there is nothing to cancel); the owner saves the bars' state with the
// window. Its "Commands" page: the commands by category (the popups of the
// data windows' menu, "All Commands", "Built-in Menus", "New Menu"), each
// with its description.
#pragma once

#include <QDialog>
#include <QStringList>

#include <vector>

class QLabel;
class QListWidget;
class QListWidgetItem;
class QPushButton;
class QTabWidget;

namespace fw {

class ToolBarSet;

class CustomizeDialog : public QDialog {
    Q_OBJECT

public:
    explicit CustomizeDialog(ToolBarSet& bars, QWidget* parent = nullptr);

    QListWidget* ToolBarList() const { return toolbars_; }
    QListWidget* ButtonList() const { return buttons_; }
    QPushButton* ResetButton() const { return reset_; }
    QTabWidget* Pages() const { return pages_; }
    QListWidget* CategoryList() const { return categories_; }
    QListWidget* CommandList() const { return commands_; }
    QLabel* Description() const { return description_; }

    // The category names in the order the commands page shows them.
    static QStringList Categories();
    // The commands of a category by id, in the order shown (a popup's
    // commands as in its menu, "All Commands" by name); "Built-in Menus"
    // and "New Menu" hold menus, not commands, and give none.
    static std::vector<int> CategoryCommands(const QString& category);

private:
    void MakeCommandsPage(QWidget* page);
    void ShowCategory(int row);
    void ShowDescription(int row);
    void ShowButtonsOf(int row);
    void ToolBarItemChanged(QListWidgetItem* item);
    void ButtonItemChanged(QListWidgetItem* item);
    void ResetCurrent();
    int CurrentToolBarId() const;

    ToolBarSet& bars_;
    QListWidget* toolbars_;
    QListWidget* buttons_;
    QPushButton* reset_;
    QTabWidget* pages_ = nullptr;
    QListWidget* categories_ = nullptr;
    QListWidget* commands_ = nullptr;
    QLabel* description_ = nullptr;
    bool filling_ = false;
};

// Runs the dialog through the prompter in force.
void RunCustomizeDialog(ToolBarSet& bars, QWidget* parent);

} // namespace fw
