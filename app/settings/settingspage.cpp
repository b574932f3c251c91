/*
 * Moves values between a page's members and its controls, and gives the pages helpers for making
 * named controls. OnInitPage loads the record and then fills the controls; OnKillActive goes the
 * other way and stops before storing if a field does not read. Only the edits in m_fields are
 * handled here, so a page with other controls must override TakeControls and FillControls.
 */
#include "app/settings/settingspage.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>

SettingsPage::SettingsPage(CProcSettingsPsh* sheet, const QString& caption) : m_sheet(sheet), m_caption(caption) {}

bool SettingsPage::TakeControls()
{
    // Fields before the failing one have already updated their members; nothing is rolled back.
    for (const DdxField& f : m_fields)
        if (!f.Take())
            return false;
    return true;
}

void SettingsPage::FillControls()
{
    for (const DdxField& f : m_fields)
        f.Fill();
}

void SettingsPage::OnInitPage()
{
    LoadSettings();
    FillControls();
}

bool SettingsPage::OnKillActive()
{
    if (!TakeControls())
        return false;
    StoreSettings();
    // Rewrites the controls from the members, so the page shows the values as they were read.
    FillControls();
    return true;
}

QLineEdit* SettingsPage::AddEdit(int id)
{
    auto* e = new QLineEdit(this);
    e->setObjectName(QStringLiteral("edit%1").arg(id));
    return e;
}

QCheckBox* SettingsPage::AddCheck(int id, const QString& text)
{
    auto* c = new QCheckBox(text, this);
    c->setObjectName(QStringLiteral("check%1").arg(id));
    return c;
}

QRadioButton* SettingsPage::AddRadio(int id, const QString& text, QButtonGroup* group, int index)
{
    auto* r = new QRadioButton(text, this);
    r->setObjectName(QStringLiteral("radio%1").arg(id));
    // The index becomes the button's id, which CheckedIndex returns. It must not be negative,
    // since QButtonGroup uses -1 for none.
    group->addButton(r, index);
    return r;
}

QLabel* SettingsPage::AddLabel(int id, const QString& text, QWidget* buddy)
{
    auto* l = new QLabel(text, this);
    if (buddy != nullptr)
        l->setBuddy(buddy);
    l->setObjectName(QStringLiteral("label%1").arg(id));
    return l;
}

int SettingsPage::CheckedIndex(const QButtonGroup* group) { return group->checkedId(); }

void SettingsPage::CheckIndex(QButtonGroup* group, int index)
{
    QAbstractButton* b = group->button(index);
    if (b != nullptr) {
        b->setChecked(true);
        return;
    }
    // No choice: an exclusive group cannot clear its last button itself.
    group->setExclusive(false);
    for (QAbstractButton* other : group->buttons())
        other->setChecked(false);
    // Without this, later clicks would no longer uncheck the other buttons.
    group->setExclusive(true);
}
