/*
 * Builds four settings pages and moves their values between the controls, the page members and the
 * sheet's shared CViewSettings record. LoadSettings copies the record into the members and
 * FillControls shows them; TakeControls reads the controls back and StoreSettings writes the
 * members to the record. Text edits are bound to members through m_fields, while radio buttons and
 * check boxes are carried by the overrides that have them. Each constructor calls ConnectChanges
 * last, and from then on a user change runs OnChange, which updates the members but not the
 * record.
 */
#include "app/settings/viewpages.h"

#include "records/viewsettings.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>

namespace {
// One flag serves all four pages, so an exchange running on one page also holds back an exchange
// started from another.
bool g_viewExchanging = false;
}

// The record is only pointed to, not copied or deleted here, so it must outlive the page.
ViewSettingsPage::ViewSettingsPage(CProcSettingsPsh* sheet, const QString& caption, CViewSettings* record)
    : SettingsPage(sheet, caption), m_record(record)
{
}

// Call this after the last control is made and the last entry is in m_fields: both loops see only
// what exists at that moment, and a control added later would change without OnChange running.
void ViewSettingsPage::ConnectChanges()
{
    for (const DdxField& f : m_fields) {
        // textEdited comes from typing, not from setText, so text put in by the program starts no
        // exchange.
        connect(f.Edit(), &QLineEdit::textEdited, this, [this] { OnChange(); });
        // Leaving the edit or pressing Return checks the text once more, even if nothing was typed
        // since the last exchange.
        connect(f.Edit(), &QLineEdit::editingFinished, this, [this] { OnChange(); });
    }
    // The search is recursive and covers radio buttons and check boxes alike, including those
    // inside a group box. The clicked signal follows a user action, not setChecked, so
    // FillControls does not come back here, and the button already has its new state when the
    // handler reads it.
    for (QAbstractButton* b : findChildren<QAbstractButton*>())
        connect(b, &QAbstractButton::clicked, this, [this] { OnChange(); });
}

void ViewSettingsPage::OnChange()
{
    // Emitted ahead of the guard, so a change that arrives during an exchange still marks the page
    // as modified.
    emit Modified();
    // A message box or its focus change must not start a second exchange.
    if (g_viewExchanging)
        return;
    g_viewExchanging = true;
    // The call is virtual, so a page with buttons reads those too. Only the page's members change
    // here; the record waits for StoreSettings.
    TakeControls();
    g_viewExchanging = false;
}

// ---- Averaging ----------------------------------------------------------------

CProcAvgPpg::CProcAvgPpg(CProcSettingsPsh* sheet, CViewSettings* record)
    : ViewSettingsPage(sheet, QStringLiteral("Averaging"), record)
{
    setObjectName(QStringLiteral("page%1").arg(kResourceId));
    auto* grid = new QGridLayout(this);
    // TakeControls and FillControls read and set the averaging mode through this group, so all
    // four radio buttons must be given it.
    m_modeGroup = new QButtonGroup(this);
    QLineEdit* samples = AddEdit(1039);
    QLineEdit* hours = AddEdit(1044);
    QLineEdit* minutes = AddEdit(1045);
    QLineEdit* seconds = AddEdit(1046);
    grid->addWidget(AddRadio(1038, QStringLiteral("&Average over"), m_modeGroup, 0), 0, 0);
    grid->addWidget(samples, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("sample(s)"), this), 0, 2);
    // One row high and three columns wide, so the caption runs across the edit and unit columns
    // instead of widening the first one.
    grid->addWidget(AddRadio(1041, QStringLiteral("&Hourly mean values"), m_modeGroup, 1), 1, 0, 1, 3);
    grid->addWidget(AddRadio(1042, QStringLiteral("&Daily mean values"), m_modeGroup, 2), 2, 0, 1, 3);
    grid->addWidget(AddRadio(1043, QStringLiteral("A&verage over"), m_modeGroup, 3), 3, 0);
    grid->addWidget(hours, 3, 1);
    grid->addWidget(new QLabel(QStringLiteral("hours"), this), 3, 2);
    grid->addWidget(minutes, 4, 1);
    grid->addWidget(new QLabel(QStringLiteral("minutes"), this), 4, 2);
    grid->addWidget(seconds, 5, 1);
    grid->addWidget(new QLabel(QStringLiteral("seconds"), this), 5, 2);
    m_gapsBox = AddCheck(1111, QStringLiteral("&Show data gaps"));
    grid->addWidget(m_gapsBox, 6, 0, 1, 3);
    // Row 7 is empty and takes all spare height, which keeps the controls together at the top.
    grid->setRowStretch(7, 1);

    // Each entry pairs an edit with the address of a member of this page, so the member must have
    // the type the field is meant to hold: whole numbers here, doubles on the scaling and profile
    // pages.
    m_fields.emplace_back(hours, &m_hours);
    m_fields.emplace_back(minutes, &m_minutes);
    m_fields.emplace_back(seconds, &m_seconds);
    m_fields.emplace_back(samples, &m_samples);
    ConnectChanges();
}

void CProcAvgPpg::LoadSettings()
{
    m_hours = m_record->m_hours;
    m_minutes = m_record->m_minutes;
    m_seconds = m_record->m_seconds;
    m_samples = m_record->m_samples;
    m_mode = m_record->m_averagingMode;
    // Any non-zero value counts as true and is stored back as 1, so a record holding 2 holds 1
    // after a load and a store.
    m_showGaps = m_record->m_showDataGaps != 0;
}

// Copies the members without checking them, so the controls must have been taken successfully
// before.
bool CProcAvgPpg::StoreSettings()
{
    m_record->m_hours = m_hours;
    m_record->m_minutes = m_minutes;
    m_record->m_seconds = m_seconds;
    m_record->m_samples = m_samples;
    m_record->m_averagingMode = m_mode;
    m_record->m_showDataGaps = m_showGaps ? 1 : 0;
    return true;
}

bool CProcAvgPpg::TakeControls()
{
    // The base exchange goes first; if it fails, the mode and the gaps flag keep their earlier
    // values.
    if (!SettingsPage::TakeControls())
        return false;
    m_mode = CheckedIndex(m_modeGroup);
    m_showGaps = m_gapsBox->isChecked();
    return true;
}

void CProcAvgPpg::FillControls()
{
    SettingsPage::FillControls();
    CheckIndex(m_modeGroup, m_mode);
    m_gapsBox->setChecked(m_showGaps);
}

// ---- Analog Inputs ------------------------------------------------------------

CProcAnalogInPpg::CProcAnalogInPpg(CProcSettingsPsh* sheet, CViewSettings* record)
    : ViewSettingsPage(sheet, QStringLiteral("Analog Inputs"), record)
{
    setObjectName(QStringLiteral("page%1").arg(kResourceId));
    auto* outer = new QGridLayout(this);
    auto* group = new QGroupBox(QStringLiteral("Scaling"), this);
    // Widgets added to this layout become children of the group box. The edits are still
    // connected, since ConnectChanges reaches them through m_fields.
    auto* grid = new QGridLayout(group);
    QLineEdit* scale1 = AddEdit(1047);
    QLineEdit* scale2 = AddEdit(1048);
    grid->addWidget(AddLabel(0, QStringLiteral("Analog input &1"), scale1), 0, 0);
    grid->addWidget(scale1, 0, 1);
    grid->addWidget(AddLabel(0, QStringLiteral("Analog input &2"), scale2), 1, 0);
    grid->addWidget(scale2, 1, 1);
    outer->addWidget(group, 0, 0);
    outer->setRowStretch(1, 1);
    m_fields.emplace_back(scale1, &m_scale1);
    m_fields.emplace_back(scale2, &m_scale2);
    ConnectChanges();
}

// This page has edits only, so it needs no TakeControls or FillControls of its own.
void CProcAnalogInPpg::LoadSettings()
{
    m_scale1 = m_record->m_analogScale1;
    m_scale2 = m_record->m_analogScale2;
}

bool CProcAnalogInPpg::StoreSettings()
{
    m_record->m_analogScale1 = m_scale1;
    m_record->m_analogScale2 = m_scale2;
    return true;
}

// ---- Playback Control -----------------------------------------------------------

CProcPlaybackPpg::CProcPlaybackPpg(CProcSettingsPsh* sheet, CViewSettings* record)
    : ViewSettingsPage(sheet, QStringLiteral("Playback Control"), record)
{
    setObjectName(QStringLiteral("page%1").arg(kResourceId));
    auto* grid = new QGridLayout(this);
    QLineEdit* interval = AddEdit(1074);
    QLineEdit* rate = AddEdit(1104);
    grid->addWidget(AddLabel(0, QStringLiteral("&Interval"), interval), 0, 0);
    grid->addWidget(interval, 0, 1);
    grid->addWidget(AddLabel(0, QStringLiteral("&Rate (ms)"), rate), 1, 0);
    grid->addWidget(rate, 1, 1);
    grid->setRowStretch(2, 1);
    // Both edits share the bounds 0 and 32768, given with the Ranged kind.
    m_fields.emplace_back(interval, &m_interval, DdxField::Kind::Ranged, kLowest, kHighest);
    m_fields.emplace_back(rate, &m_rate, DdxField::Kind::Ranged, kLowest, kHighest);
    ConnectChanges();
}

void CProcPlaybackPpg::LoadSettings()
{
    m_interval = m_record->m_playbackInterval;
    m_rate = m_record->m_playbackRate;
}

bool CProcPlaybackPpg::StoreSettings()
{
    m_record->m_playbackInterval = m_interval;
    m_record->m_playbackRate = m_rate;
    return true;
}

// ---- Profile ----------------------------------------------------------------------

CProcMountingPpg::CProcMountingPpg(CProcSettingsPsh* sheet, CViewSettings* record)
    : ViewSettingsPage(sheet, QStringLiteral("Profile"), record)
{
    setObjectName(QStringLiteral("page%1").arg(kResourceId));
    auto* outer = new QGridLayout(this);
    auto* group = new QGroupBox(QStringLiteral("Profile axis"), this);
    // The two check boxes end up inside the group box, where ConnectChanges finds them by its
    // recursive search.
    auto* grid = new QGridLayout(group);
    QLineEdit* depth = AddEdit(1105);
    m_depthAxisBox = AddCheck(1114, QStringLiteral("&Depth axis"));
    m_downLookingBox = AddCheck(1120, QStringLiteral("Do&wnlooking"));
    grid->addWidget(AddLabel(0, QStringLiteral("&Mounting depth (m)"), depth), 0, 0);
    grid->addWidget(depth, 0, 1);
    grid->addWidget(m_depthAxisBox, 1, 0, 1, 2);
    grid->addWidget(m_downLookingBox, 2, 0, 1, 2);
    outer->addWidget(group, 0, 0);
    outer->setRowStretch(1, 1);
    m_fields.emplace_back(depth, &m_mountingDepth);
    ConnectChanges();
}

void CProcMountingPpg::LoadSettings()
{
    m_mountingDepth = m_record->m_mountingDepth;
    m_depthAxis = m_record->m_depthAxis != 0;
    m_downLooking = m_record->m_downLooking != 0;
}

bool CProcMountingPpg::StoreSettings()
{
    m_record->m_mountingDepth = m_mountingDepth;
    m_record->m_depthAxis = m_depthAxis ? 1 : 0;
    m_record->m_downLooking = m_downLooking ? 1 : 0;
    return true;
}

bool CProcMountingPpg::TakeControls()
{
    // As on the averaging page, a failed base exchange leaves both flags as they were.
    if (!SettingsPage::TakeControls())
        return false;
    m_depthAxis = m_depthAxisBox->isChecked();
    m_downLooking = m_downLookingBox->isChecked();
    return true;
}

void CProcMountingPpg::FillControls()
{
    SettingsPage::FillControls();
    m_depthAxisBox->setChecked(m_depthAxis);
    m_downLookingBox->setChecked(m_downLooking);
}
