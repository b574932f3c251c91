/*
 * Shows two check lists side by side and writes each change of a check mark straight through to a
 * ToolBarSet, which the dialog borrows and which must outlive it. Selecting a row in the toolbar
 * list refills the button list for that toolbar. Rows in both lists carry their id as item data,
 * and the handlers work from those ids. The filling_ flag is up while code changes the lists, so
 * the change handlers ignore those changes.
 */
#include "framework/customizedialog.h"

#include "framework/commandtable.h"
#include "framework/icontheme.h"
#include "framework/prompter.h"
#include "framework/toolbarset.h"

#include <QAction>
#include <QApplication>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPixmap>
#include <QPushButton>
#include <QToolBar>
#include <QVBoxLayout>

namespace fw {

namespace {

constexpr int kIdRole = Qt::UserRole;

} // namespace

CustomizeDialog::CustomizeDialog(ToolBarSet& bars, QWidget* parent)
    : QDialog(parent), bars_(bars), toolbars_(new QListWidget(this)), buttons_(new QListWidget(this)),
      reset_(new QPushButton(QStringLiteral("&Reset"), this))
{
    setWindowTitle(QStringLiteral("Customize"));
    toolbars_->setObjectName(QStringLiteral("toolbars"));
    buttons_->setObjectName(QStringLiteral("buttons"));
    reset_->setObjectName(QStringLiteral("reset"));
    // The buttons' images are 16 by 16, as on the bars.
    buttons_->setIconSize(QSize(16, 16));

    auto* left = new QVBoxLayout;
    auto* barsLabel = new QLabel(QStringLiteral("Tool&bars:"), this);
    barsLabel->setBuddy(toolbars_);
    left->addWidget(barsLabel);
    left->addWidget(toolbars_);
    left->addWidget(reset_);
    auto* right = new QVBoxLayout;
    auto* buttonsLabel = new QLabel(QStringLiteral("B&uttons:"), this);
    buttonsLabel->setBuddy(buttons_);
    right->addWidget(buttonsLabel);
    right->addWidget(buttons_);
    auto* lists = new QHBoxLayout;
    lists->addLayout(left);
    lists->addLayout(right, 1);
    auto* box = new QDialogButtonBox(QDialogButtonBox::Close, this);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(lists);
    layout->addWidget(box);
    // Close has the reject role, so the box reports it as rejected; the dialog still ends as
    // accepted.
    connect(box, &QDialogButtonBox::rejected, this, &QDialog::accept);

    filling_ = true;
    for (int id : bars_.GetToolBarIds()) {
        QToolBar* bar = bars_.GetToolBar(id);
        auto* item = new QListWidgetItem(bar->windowTitle(), toolbars_);
        item->setData(kIdRole, id);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        // isHidden() tells whether the bar itself was hidden; isVisible() would also be false
        // while the window around it is not shown, and would untick the bars.
        item->setCheckState(bar->isHidden() ? Qt::Unchecked : Qt::Checked);
    }
    filling_ = false;

    connect(toolbars_, &QListWidget::currentRowChanged, this, &CustomizeDialog::ShowButtonsOf);
    connect(toolbars_, &QListWidget::itemChanged, this, &CustomizeDialog::ToolBarItemChanged);
    connect(buttons_, &QListWidget::itemChanged, this, &CustomizeDialog::ButtonItemChanged);
    connect(reset_, &QPushButton::clicked, this, &CustomizeDialog::ResetCurrent);
    // Selected after the connections are made, so that this first change of row runs ShowButtonsOf
    // and fills the button list.
    if (toolbars_->count() > 0)
        toolbars_->setCurrentRow(0);
    reset_->setEnabled(toolbars_->count() > 0);
}

int CustomizeDialog::CurrentToolBarId() const
{
    // 0 stands for no selection; ResetCurrent relies on that.
    const QListWidgetItem* item = toolbars_->currentItem();
    return item ? item->data(kIdRole).toInt() : 0;
}

void CustomizeDialog::ShowButtonsOf(int row)
{
    // Items join the list on construction, so the setters below emit itemChanged. Without the
    // flag, ButtonItemChanged would write half-built rows back to the set.
    filling_ = true;
    buttons_->clear();
    if (row >= 0) {
        const int toolbarId = toolbars_->item(row)->data(kIdRole).toInt();
        for (int c : ToolBarButtons(toolbarId)) {
            if (c == 0)
                continue;
            auto* item = new QListWidgetItem(QString::fromStdString(ToolTipText(c)), buttons_);
            if (const QIcon icon = CommandIcon(c); !icon.isNull()) {
                item->setIcon(icon);
            } else {
                // A blank image keeps the names in one column.
                QPixmap blank(16, 16);
                blank.fill(Qt::transparent);
                item->setIcon(QIcon(blank));
            }
            item->setData(kIdRole, c);
            item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
            item->setCheckState(bars_.IsButtonHidden(toolbarId, c) ? Qt::Unchecked : Qt::Checked);
        }
    }
    filling_ = false;
}

void CustomizeDialog::ToolBarItemChanged(QListWidgetItem* item)
{
    if (filling_ || !item)
        return;
    if (QToolBar* bar = bars_.GetToolBar(item->data(kIdRole).toInt()))
        bar->setVisible(item->checkState() == Qt::Checked);
}

void CustomizeDialog::ButtonItemChanged(QListWidgetItem* item)
{
    if (filling_ || !item)
        return;
    // The item knows just its command; the toolbar is the one selected in the other list, which
    // fits because a change of row there refills this list. A tick means shown while the set is
    // told hidden, hence the inverted test.
    bars_.SetButtonHidden(CurrentToolBarId(), item->data(kIdRole).toInt(), item->checkState() != Qt::Checked);
}

void CustomizeDialog::ResetCurrent()
{
    const int id = CurrentToolBarId();
    if (id == 0)
        return;
    bars_.ResetToolBar(id);
    filling_ = true;
    // Ticked under the flag so that ToolBarItemChanged does not run. ShowButtonsOf raises and
    // lowers the same flag, which does not nest, so it is called after this pair.
    toolbars_->currentItem()->setCheckState(Qt::Checked);
    filling_ = false;
    ShowButtonsOf(toolbars_->currentRow());
}

void RunCustomizeDialog(ToolBarSet& bars, QWidget* parent)
{
    CustomizeDialog dlg(bars, parent);
    GetPrompter().RunModal(dlg);
}

} // namespace fw
