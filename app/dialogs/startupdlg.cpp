/*
 * Asks at program start whether to open a data file or a workspace and remembers the answer in the
 * settings. The constructor loads the stored choice and the show-again flag into members and sets
 * the widgets from them. While the dialog is open, edits live only in the widgets; accept copies
 * them into the members and then stores the flag and the choice. The workspace path comes from the
 * caller and is left in m_workspacePath, not written to the settings here.
 */
#include "app/dialogs/startupdlg.h"

#include "framework/prompter.h"
#include "platform/settings.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

// The stored value is inverted: 0 means show and anything else means hide. A missing key reads as
// 0, so the dialog appears until the user turns it off.
bool CFarrowlineStartupDlg::IsShownAtStartUp() { return fw::GetSettings().GetInt(kSection, kStartUpKey, 0) == 0; }

CFarrowlineStartupDlg::CFarrowlineStartupDlg(const QString& appName, const QString& recentWorkspace, QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("dialog_%1").arg(kResourceId));
    m_showAtStartUp = IsShownAtStartUp();
    // Only the two choices there are.
    m_choice = fw::GetSettings().GetInt(kSection, kSelectionKey, OpenDataFile) == OpenWorkspace ? OpenWorkspace
                                                                                               : OpenDataFile;
    m_workspacePath = recentWorkspace;

    setWindowTitle(QStringLiteral("Welcome to ") + appName);
    auto* question = new QLabel(tr("What would you like to do?"), this);

    dataFile_ = new QRadioButton(tr("&Open a data file"), this);
    dataFile_->setObjectName(QStringLiteral("ctl_1107"));
    dataFile_->setIcon(style()->standardIcon(QStyle::SP_FileIcon));
    workspace_ = new QRadioButton(tr("Open an existing &workspace"), this);
    workspace_->setObjectName(QStringLiteral("ctl_1106"));
    workspace_->setIcon(style()->standardIcon(QStyle::SP_DirOpenIcon));
    // The group makes the two buttons exclusive, which lets accept decide by looking at workspace_
    // alone.
    auto* group = new QButtonGroup(this);
    group->addButton(dataFile_, OpenDataFile);
    group->addButton(workspace_, OpenWorkspace);

    path_ = new QLineEdit(m_workspacePath, this);
    path_->setObjectName(QStringLiteral("ctl_1060"));
    browse_ = new QToolButton(this);
    browse_->setText(QStringLiteral("..."));
    connect(browse_, &QToolButton::clicked, this, &CFarrowlineStartupDlg::Browse);
    auto* pathRow = new QHBoxLayout;
    pathRow->addSpacing(24);
    pathRow->addWidget(path_, 1);
    pathRow->addWidget(browse_);

    show_ = new QCheckBox(QStringLiteral("&Show this dialog each time ") + appName + QStringLiteral(" is started."),
                          this);
    show_->setObjectName(QStringLiteral("ctl_1063"));

    (m_choice == OpenWorkspace ? workspace_ : dataFile_)->setChecked(true);
    show_->setChecked(m_showAtStartUp);

    // Makes a new frame per call, since a widget can occupy only one place in a layout and two
    // separators are needed.
    auto line = [this] {
        auto* l = new QFrame(this);
        l->setFrameShape(QFrame::HLine);
        l->setFrameShadow(QFrame::Sunken);
        return l;
    };
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &CFarrowlineStartupDlg::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CFarrowlineStartupDlg::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(question);
    layout->addWidget(line());
    layout->addWidget(dataFile_);
    layout->addWidget(workspace_);
    layout->addLayout(pathRow);
    layout->addWidget(show_);
    layout->addWidget(line());
    layout->addWidget(buttons);
}

// The chooser starts from the text now in the edit, typed or preset. A cancelled chooser returns
// no value and leaves that text alone; a chosen file changes only the edit, and the member follows
// on accept.
void CFarrowlineStartupDlg::Browse()
{
    fw::FileChooser request;
    request.title = "Open";
    request.filter = kWorkspaceFilter;
    request.initialPath = path_->text().toStdString();
    request.defaultSuffix = "qwf";
    if (const std::optional<std::string> chosen = fw::GetPrompter().ChooseOpenFile(request); chosen)
        path_->setText(QString::fromStdString(*chosen));
}

// The members are refreshed before anything is stored, because both settings are written from
// them. The path is taken as typed, whichever button is checked.
void CFarrowlineStartupDlg::accept()
{
    m_showAtStartUp = show_->isChecked();
    m_choice = workspace_->isChecked() ? OpenWorkspace : OpenDataFile;
    m_workspacePath = path_->text();
    // Must mirror the inverted test in IsShownAtStartUp: a ticked box writes 0, a cleared one
    // writes 1.
    fw::GetSettings().WriteInt(kSection, kStartUpKey, m_showAtStartUp ? 0 : 1);
    fw::GetSettings().WriteInt(kSection, kSelectionKey, m_choice);
    QDialog::accept();
}

// Escape and the window's close button arrive here too, as QDialog routes them through reject. The
// flag loaded by the constructor is written back in its 0 or 1 form, so a stored 5 would become 1;
// the choice of data file or workspace is not written.
void CFarrowlineStartupDlg::reject()
{
    // The check box is not read on Cancel: the setting stays as it was.
    fw::GetSettings().WriteInt(kSection, kStartUpKey, m_showAtStartUp ? 0 : 1);
    QDialog::reject();
}
