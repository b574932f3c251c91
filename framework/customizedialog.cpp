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
#include <QTabWidget>
#include <QToolBar>
#include <QVBoxLayout>

#include <algorithm>
#include <set>

namespace fw {

namespace {

constexpr int kIdRole = Qt::UserRole;

const QString kAllCommands = QStringLiteral("All Commands");
const QString kBuiltInMenus = QStringLiteral("Built-in Menus");
const QString kNewMenu = QStringLiteral("New Menu");

// A menu text as a list shows it: without its mnemonic and its key.
QString PlainText(const char* text)
{
    QString t = QString::fromUtf8(text);
    if (const qsizetype tab = t.indexOf(QLatin1Char('\t')); tab >= 0)
        t.truncate(tab);
    t.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
    t.remove(QLatin1Char('&'));
    t.replace(QStringLiteral("\x01"), QStringLiteral("&"));
    return t;
}

// The popups of the data windows' menu: the title, then its commands in
// menu order (submenus flattened, each command once).
std::vector<std::pair<QString, std::vector<int>>> MenuCategories()
{
    std::vector<std::pair<QString, std::vector<int>>> out;
    int depth = 0;
    for (const MenuEntry& e : MenuEntries(res::kDocumentMenu)) {
        switch (e.kind) {
        case MenuEntryKind::Popup:
            if (depth++ == 0)
                out.emplace_back(PlainText(e.text), std::vector<int>{});
            break;
        case MenuEntryKind::End: --depth; break;
        case MenuEntryKind::Command:
            if (!out.empty() && std::find(out.back().second.begin(), out.back().second.end(), e.id) ==
                                    out.back().second.end())
                out.back().second.push_back(e.id);
            break;
        default: break;
        }
    }
    return out;
}

QString CommandName(int id)
{
    const CommandInfo* info = FindCommand(id);
    return info != nullptr ? PlainText(info->text) : QString::number(id);
}

// A command's icon in a list; a command without one gets a blank image,
// which keeps the names in one column.
QIcon ListIcon(int id)
{
    if (const QIcon icon = CommandIcon(id); !icon.isNull())
        return icon;
    QPixmap blank(16, 16);
    blank.fill(Qt::transparent);
    return QIcon(blank);
}

} // namespace

QStringList CustomizeDialog::Categories()
{
    QStringList names;
    for (const auto& [title, ids] : MenuCategories())
        names << title;
    names << kAllCommands << kBuiltInMenus << kNewMenu;
    return names;
}

std::vector<int> CustomizeDialog::CategoryCommands(const QString& category)
{
    const auto menus = MenuCategories();
    if (category == kAllCommands) {
        std::set<int> seen;
        std::vector<int> all;
        for (const auto& [title, ids] : menus)
            for (int id : ids)
                if (seen.insert(id).second)
                    all.push_back(id);
        std::stable_sort(all.begin(), all.end(), [](int a, int b) {
            return QString::localeAwareCompare(CommandName(a), CommandName(b)) < 0;
        });
        return all;
    }
    for (const auto& [title, ids] : menus)
        if (title == category)
            return ids;
    return {};
}

CustomizeDialog::CustomizeDialog(ToolBarSet& bars, QWidget* parent)
    : QDialog(parent), bars_(bars), toolbars_(new QListWidget(this)), buttons_(new QListWidget(this)),
      reset_(new QPushButton(QStringLiteral("&Reset"), this))
{
    setWindowTitle(QStringLiteral("Customize"));
    setObjectName(QStringLiteral("CustomizeSheet"));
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
    pages_ = new QTabWidget(this);
    pages_->setObjectName(QStringLiteral("pages"));
    auto* toolbarsPage = new QWidget(pages_);
    auto* lists = new QHBoxLayout(toolbarsPage);
    lists->addLayout(left);
    lists->addLayout(right, 1);
    pages_->addTab(toolbarsPage, QStringLiteral("&Toolbars"));
    auto* commandsPage = new QWidget(pages_);
    MakeCommandsPage(commandsPage);
    pages_->addTab(commandsPage, QStringLiteral("C&ommands"));
    auto* box = new QDialogButtonBox(QDialogButtonBox::Close, this);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(pages_);
    layout->addWidget(box);
    connect(box, &QDialogButtonBox::rejected, this, &QDialog::accept);

    filling_ = true;
    for (int id : bars_.GetToolBarIds()) {
        QToolBar* bar = bars_.GetToolBar(id);
        auto* item = new QListWidgetItem(bar->windowTitle(), toolbars_);
        item->setData(kIdRole, id);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        item->setCheckState(bar->isHidden() ? Qt::Unchecked : Qt::Checked);
    }
    filling_ = false;

    connect(toolbars_, &QListWidget::currentRowChanged, this, &CustomizeDialog::ShowButtonsOf);
    connect(toolbars_, &QListWidget::itemChanged, this, &CustomizeDialog::ToolBarItemChanged);
    connect(buttons_, &QListWidget::itemChanged, this, &CustomizeDialog::ButtonItemChanged);
    connect(reset_, &QPushButton::clicked, this, &CustomizeDialog::ResetCurrent);
    if (toolbars_->count() > 0)
        toolbars_->setCurrentRow(0);
    reset_->setEnabled(toolbars_->count() > 0);
}

void CustomizeDialog::MakeCommandsPage(QWidget* page)
{
    categories_ = new QListWidget(page);
    categories_->setObjectName(QStringLiteral("categories"));
    commands_ = new QListWidget(page);
    commands_->setObjectName(QStringLiteral("commands"));
    commands_->setIconSize(QSize(16, 16));
    description_ = new QLabel(page);
    description_->setObjectName(QStringLiteral("description"));
    description_->setWordWrap(true);

    auto* left = new QVBoxLayout;
    auto* categoriesLabel = new QLabel(QStringLiteral("Cate&gories:"), page);
    categoriesLabel->setBuddy(categories_);
    left->addWidget(categoriesLabel);
    left->addWidget(categories_);
    auto* right = new QVBoxLayout;
    auto* commandsLabel = new QLabel(QStringLiteral("Comman&ds:"), page);
    commandsLabel->setBuddy(commands_);
    right->addWidget(commandsLabel);
    right->addWidget(commands_);
    auto* lists = new QHBoxLayout;
    lists->addLayout(left);
    lists->addLayout(right, 1);
    auto* layout = new QVBoxLayout(page);
    layout->addLayout(lists);
    layout->addWidget(new QLabel(QStringLiteral("Description:"), page));
    layout->addWidget(description_);

    categories_->addItems(Categories());
    connect(categories_, &QListWidget::currentRowChanged, this, &CustomizeDialog::ShowCategory);
    connect(commands_, &QListWidget::currentRowChanged, this, &CustomizeDialog::ShowDescription);
    categories_->setCurrentRow(0);
}

void CustomizeDialog::ShowCategory(int row)
{
    commands_->clear();
    description_->clear();
    if (row < 0)
        return;
    const QString category = categories_->item(row)->text();
    if (category == kBuiltInMenus) {
        for (const auto& [title, ids] : MenuCategories())
            commands_->addItem(title);
        return;
    }
    if (category == kNewMenu) {
        commands_->addItem(kNewMenu);
        return;
    }
    for (int id : CategoryCommands(category)) {
        auto* item = new QListWidgetItem(ListIcon(id), CommandName(id), commands_);
        item->setData(kIdRole, id);
    }
}

void CustomizeDialog::ShowDescription(int row)
{
    const QListWidgetItem* item = row >= 0 ? commands_->item(row) : nullptr;
    const CommandInfo* info = item != nullptr ? FindCommand(item->data(kIdRole).toInt()) : nullptr;
    description_->setText(info != nullptr ? QString::fromUtf8(info->prompt) : QString());
}

int CustomizeDialog::CurrentToolBarId() const
{
    const QListWidgetItem* item = toolbars_->currentItem();
    return item ? item->data(kIdRole).toInt() : 0;
}

void CustomizeDialog::ShowButtonsOf(int row)
{
    filling_ = true;
    buttons_->clear();
    if (row >= 0) {
        const int toolbarId = toolbars_->item(row)->data(kIdRole).toInt();
        for (int c : ToolBarButtons(toolbarId)) {
            if (c == 0)
                continue;
            auto* item = new QListWidgetItem(ListIcon(c), QString::fromStdString(ToolTipText(c)), buttons_);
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
    bars_.SetButtonHidden(CurrentToolBarId(), item->data(kIdRole).toInt(), item->checkState() != Qt::Checked);
}

void CustomizeDialog::ResetCurrent()
{
    const int id = CurrentToolBarId();
    if (id == 0)
        return;
    bars_.ResetToolBar(id);
    filling_ = true;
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
