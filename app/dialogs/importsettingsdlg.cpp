/*
 * Builds a small form over four integer warning levels and carries them between the caller and the
 * edits. EditLevels drives the sequence: SetLevels copies the caller's values into the members,
 * the given function runs the dialog, and GetLevels copies the members back only after acceptance.
 * Between members and edits the values travel through m_fields, one edit and member pointer per
 * row, filled on set and on show and taken on accept.
 */
#include "app/dialogs/importsettingsdlg.h"

#include <QContextMenuEvent>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

CImportSettingsDlg::CImportSettingsDlg(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("CImportSettingsDlg"));
    setWindowTitle(QStringLiteral("Data validation"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, true);
    auto* layout = new QVBoxLayout(this);
    auto* group = new QGroupBox(QStringLiteral("Warning levels"), this);
    auto* grid = new QGridLayout(group);
    struct Row {
        int id;
        const char* label;
        std::int32_t* member;
    };
    // Each row points straight at a member of this dialog, so the table alone ties an edit to the
    // level it changes. A new level needs a row here as well as a line in both SetLevels and
    // GetLevels.
    const Row rows[] = {
        {1066, "&Checksum errors", &m_checksumErrors},
        {1067, "&Out of synch errors", &m_outOfSynchErrors},
        {1068, "&SNR threshold errors", &m_snrThresholdErrors},
        {1069, "&Time gap errors", &m_timeGaps},
    };
    int r = 0;
    for (const Row& row : rows) {
        auto* label = new QLabel(QString::fromLatin1(row.label), group);
        auto* edit = new QLineEdit(group);
        edit->setObjectName(QStringLiteral("edit%1").arg(row.id));
        label->setBuddy(edit);
        grid->addWidget(label, r, 0);
        grid->addWidget(edit, r, 1);
        ++r;
        m_fields.emplace_back(edit, row.member);
        // The SNR level is kept but not offered.
        if (row.id == 1068) {
            // Hiding comes after the row has joined m_fields, so the level is still filled and
            // taken with the others and comes back to the caller unchanged.
            label->hide();
            edit->hide();
        }
    }
    layout->addWidget(group);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &CImportSettingsDlg::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CImportSettingsDlg::reject);
    layout->addWidget(buttons);
}

bool CImportSettingsDlg::EditLevels(QWidget* parent, ValidationLevels& levels, const std::function<int(QDialog&)>& run)
{
    CImportSettingsDlg dlg(parent);
    dlg.SetLevels(levels);
    // An empty function counts as Cancel: the caller's levels are written only below this test.
    if (!run || run(dlg) != QDialog::Accepted)
        return false;
    dlg.GetLevels(levels);
    return true;
}

void CImportSettingsDlg::SetLevels(const ValidationLevels& levels)
{
    m_checksumErrors = levels.checksumErrors;
    m_outOfSynchErrors = levels.outOfSynchErrors;
    m_timeGaps = levels.timeGaps;
    m_snrThresholdErrors = levels.snrThresholdErrors;
    for (const DdxField& f : m_fields)
        f.Fill();
}

void CImportSettingsDlg::GetLevels(ValidationLevels& levels) const
{
    levels.checksumErrors = m_checksumErrors;
    levels.outOfSynchErrors = m_outOfSynchErrors;
    levels.timeGaps = m_timeGaps;
    levels.snrThresholdErrors = m_snrThresholdErrors;
}

void CImportSettingsDlg::showEvent(QShowEvent* event)
{
    for (const DdxField& f : m_fields)
        f.Fill();
    QDialog::showEvent(event);
}

// Fields are taken in table order and the first failure stops the loop with the dialog still open.
// If the checksum text is good and the next one is "abc", the checksum member may already hold its
// new value, but the caller's levels stay untouched, because EditLevels copies them only after
// acceptance.
void CImportSettingsDlg::accept()
{
    // No range is checked: 0 and negative levels are accepted.
    for (const DdxField& f : m_fields)
        if (!f.Take())
            return;
    QDialog::accept();
}

// Returning true ends the event here, so neither F1 nor the title bar's help button reaches the
// base class and starts What's This mode.
bool CImportSettingsDlg::event(QEvent* event)
{
    const bool f1 = event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_F1;
    if (f1 || event->type() == QEvent::EnterWhatsThisMode || event->type() == QEvent::WhatsThis)
        return true;
    return QDialog::event(event);
}

void CImportSettingsDlg::contextMenuEvent(QContextMenuEvent* event) { event->accept(); }
