// What the six pages of the settings sheet share: members exchanged with
// their controls (DdxField for the edits), LoadSettings from the sheet's
// record copy, StoreSettings back into it, and the page-changed signal that
// makes the sheet's Apply button available. Controls are named by their
// dialog ids ("edit1071", "check1094", "radio1194", "slider1100",
// "label1181") so that tests and callers find them as the resources name them.
#pragma once

#include "app/dialogs/ddxfield.h"

#include <QWidget>

#include <vector>

class CProcSettingsPsh;
class QAbstractButton;
class QButtonGroup;
class QCheckBox;
class QLabel;
class QLineEdit;
class QRadioButton;
class QString;

class SettingsPage : public QWidget {
    Q_OBJECT

public:
    SettingsPage(CProcSettingsPsh* sheet, const QString& caption);

    const QString& Caption() const { return m_caption; }

    // Fills the members from the record copy.
    virtual void LoadSettings() = 0;
    // Writes the members into the record copy.
    virtual bool StoreSettings() = 0;
    // The members from the controls; false (message shown) at the first
    // field that does not read.
    virtual bool TakeControls();
    // The controls from the members.
    virtual void FillControls();

    // The page's first showing: members loaded, controls filled.
    virtual void OnInitPage();
    // The page becomes the active tab again.
    virtual void OnSetActive() {}
    // The page is about to be left: false keeps it active.
    virtual bool OnKillActive();

signals:
    void Modified();

protected:
    QLineEdit* AddEdit(int id);
    QCheckBox* AddCheck(int id, const QString& text);
    QRadioButton* AddRadio(int id, const QString& text, QButtonGroup* group, int index);
    // A label whose mnemonic moves the focus to `buddy`.
    QLabel* AddLabel(int id, const QString& text, QWidget* buddy = nullptr);
    // The checked button's index in `group`, -1 for none.
    static int CheckedIndex(const QButtonGroup* group);
    // Checks the button of `index`; -1 (or an index beyond the group)
    // checks none.
    static void CheckIndex(QButtonGroup* group, int index);

    CProcSettingsPsh* m_sheet;
    std::vector<DdxField> m_fields;

private:
    QString m_caption;
};
