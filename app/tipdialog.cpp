/*
 * Shows one tip at a time from a text file that is read once, in the constructor, so an open
 * dialog does not notice later changes to the file. CurrentTip() turns the index into the text to
 * show, and NextTip() moves the index and refreshes the label. The start-up setting travels
 * separately: it is read when the check box is made and written back in done().
 */
#include "app/tipdialog.h"

#include "app/ombrelguiapp.h"
#include "platform/settings.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

CTipDialog::CTipDialog(const QString& tipsFile, QWidget* parent) : QDialog(parent), tips_(ReadTips(tipsFile))
{
    setObjectName(QStringLiteral("TipDialog"));
    setWindowTitle(tr("Tip of the Day"));
    auto* layout = new QVBoxLayout(this);
    auto* heading = new QLabel(tr("Did you know..."), this);
    QFont bold = heading->font();
    bold.setBold(true);
    heading->setFont(bold);
    layout->addWidget(heading);
    text_ = new QLabel(this);
    text_->setObjectName(QStringLiteral("TipText"));
    text_->setWordWrap(true);
    text_->setMinimumSize(320, 80);
    text_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    text_->setTextFormat(Qt::PlainText);
    layout->addWidget(text_, 1);
    showAtStartup_ = new QCheckBox(tr("&Show tips on startup"), this);
    showAtStartup_->setChecked(
        fw::GetSettings().GetInt(COmbrelGUIApp::kTipsSection, COmbrelGUIApp::kTipsStartUpKey, 1) != 0);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    QPushButton* next = buttons->addButton(tr("&Next Tip"), QDialogButtonBox::ActionRole);
    next->setObjectName(QStringLiteral("NextTip"));
    connect(next, &QPushButton::clicked, this, &CTipDialog::NextTip);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* row = new QHBoxLayout;
    row->addWidget(showAtStartup_);
    row->addStretch(1);
    row->addWidget(buttons);
    layout->addLayout(row);
    text_->setText(CurrentTip());
}

QStringList CTipDialog::ReadTips(const QString& path)
{
    QStringList tips;
    QFile file(path);
    // A file that cannot be opened gives an empty list, which CurrentTip() turns into a message
    // instead of a tip.
    if (!file.open(QIODevice::ReadOnly))
        return tips;
    while (!file.atEnd() && tips.size() < kMaxTips) {
        // One line at a time, never more than a tip's length plus its end.
        const QByteArray raw = file.readLine(kMaxTipLength + 2);
        const QString line = QString::fromUtf8(raw).trimmed();
        // Lines left empty by trimmed() are dropped, so they do not count towards kMaxTips.
        if (!line.isEmpty())
            tips << line.left(kMaxTipLength);
    }
    return tips;
}

QString CTipDialog::CurrentTip() const
{
    if (tips_.isEmpty())
        return tr("No tips are available.");
    return tips_.at(current_);
}

void CTipDialog::NextTip()
{
    // The modulus wraps the walk: with 3 tips, index 2 is followed by 0. An empty list would
    // divide by zero, hence the test.
    if (!tips_.isEmpty())
        current_ = (current_ + 1) % static_cast<int>(tips_.size());
    text_->setText(CurrentTip());
}

// QDialog::reject() ends here too, so the check box is stored when the person presses Close or
// Escape.
void CTipDialog::done(int result)
{
    fw::GetSettings().WriteInt(COmbrelGUIApp::kTipsSection, COmbrelGUIApp::kTipsStartUpKey,
                               showAtStartup_->isChecked() ? 1 : 0);
    QDialog::done(result);
}
