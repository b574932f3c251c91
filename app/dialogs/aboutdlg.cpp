/*
 * Builds a fixed dialog from texts the caller supplies: a painted banner, the version line, a
 * description, two rich-text links, a notice and an OK button. The widgets are children of the
 * dialog and are deleted with it. A click on a link travels from the label's signal to OpenLink,
 * which hands the target to the shell services.
 */
#include "app/dialogs/aboutdlg.h"

#include "platform/shellservices.h"

#include <QDialogButtonBox>
#include <QFontDatabase>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QVBoxLayout>

namespace {

// A link as rich text; the target and the text are escaped, so a setting
// cannot inject markup.
QString LinkMarkup(const QString& target, const QString& text)
{
    // Both values go in through one two-argument call, so a "%2" inside the address is not
    // replaced a second time.
    return QStringLiteral("<a href=\"%1\">%2</a>").arg(target.toHtmlEscaped(), text.toHtmlEscaped());
}

// The logo: the program's name on a band of the sea's colours.
QPixmap Logo(const QString& name)
{
    QPixmap logo(320, 56);
    logo.fill(QColor(0x0B, 0x4F, 0x71));
    QPainter p(&logo);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(0x6F, 0xC3, 0xDF), 3));
    // Eight arcs of 40 pixels fill the width of 320. Angles count in sixteenths of a degree, so
    // 180 * 16 draws the upper half of each ellipse, with crests at y 36 and ends at y 48.
    for (int x = 0; x < 320; x += 40)
        p.drawArc(x, 36, 40, 24, 0, 180 * 16);
    QFont font = p.font();
    font.setPointSize(20);
    font.setBold(true);
    p.setFont(font);
    p.setPen(Qt::white);
    // Drawn after the waves, because the text box reaches down to y 40 and would otherwise have
    // crests running over the letters.
    p.drawText(QRect(12, 0, 300, 40), Qt::AlignLeft | Qt::AlignVCenter, name);
    return logo;
}

} // namespace

CAboutDlg::CAboutDlg(const Texts& texts, QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("dialog_%1").arg(kResourceId));
    // The caption and the version line follow the application's name.
    setWindowTitle(texts.appName);

    auto* logo = new QLabel(this);
    logo->setPixmap(Logo(texts.appName));

    version_ = new QLabel(texts.appName + QLatin1Char(' ') + texts.versionText + QStringLiteral(" (x64)"), this);
    version_->setObjectName(QStringLiteral("ctl_1006"));
    version_->setFont(QFontDatabase::systemFont(QFontDatabase::GeneralFont));
    description_ = new QLabel(QString::fromLatin1(kDescription), this);
    description_->setObjectName(QStringLiteral("ctl_1103"));

    web_ = new QLabel(LinkMarkup(texts.webAddress, texts.webText), this);
    web_->setObjectName(QStringLiteral("ctl_1000"));
    // The scheme goes into the target alone; the label shows the bare address.
    const QString mailTarget = QStringLiteral("mailto:") + texts.mailAddress;
    mail_ = new QLabel(LinkMarkup(mailTarget, texts.mailAddress), this);
    mail_->setObjectName(QStringLiteral("ctl_1002"));
    for (QLabel* link : {web_, mail_}) {
        link->setTextFormat(Qt::RichText);
        link->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
        // Never the desktop's own handler: the program's shell seam opens it.
        link->setOpenExternalLinks(false);
        // QLabel emits this signal only while it does not open links itself, so the connection
        // depends on the setting above.
        connect(link, &QLabel::linkActivated, this, [](const QString& target) { OpenLink(target); });
    }

    auto* links = new QGridLayout;
    links->addWidget(new QLabel(tr("email:"), this), 0, 0);
    links->addWidget(mail_, 0, 1);
    links->addWidget(new QLabel(tr("website:"), this), 1, 0);
    links->addWidget(web_, 1, 1);
    links->setColumnStretch(1, 1);

    auto* line = new QFrame(this);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    notice_ = new QLabel(texts.notice, this);
    notice_->setObjectName(QStringLiteral("ctl_1004"));
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(logo);
    layout->addWidget(version_);
    layout->addWidget(description_);
    layout->addLayout(links);
    layout->addWidget(line);
    layout->addWidget(notice_);
    layout->addWidget(buttons);
}

void CAboutDlg::OpenLink(const QString& target)
{
    if (!target.isEmpty())
        fw::GetShellServices().OpenUrl(target.toStdString());
}
