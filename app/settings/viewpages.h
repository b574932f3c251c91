// The four pages that edit the sheet's CViewSettings copy: "Averaging",
// "Analog Inputs", "Playback Control" and "Profile". Every change is
// exchanged at once, so an unreadable text shows its message while typing.
#pragma once

#include "app/settings/settingspage.h"

#include <cstdint>

class CViewSettings;

class ViewSettingsPage : public SettingsPage {
    Q_OBJECT

public:
    ViewSettingsPage(CProcSettingsPsh* sheet, const QString& caption, CViewSettings* record);

protected:
    // Connects every control made so far to the change handler.
    void ConnectChanges();
    void OnChange();

    CViewSettings* m_record;
};

class CProcAvgPpg : public ViewSettingsPage {
    Q_OBJECT

public:
    static constexpr int kResourceId = 108;
    CProcAvgPpg(CProcSettingsPsh* sheet, CViewSettings* record);
    void LoadSettings() override;
    bool StoreSettings() override;
    bool TakeControls() override;
    void FillControls() override;

    std::int32_t m_hours = 0;
    std::int32_t m_minutes = 0;
    std::int32_t m_seconds = 0;
    std::int32_t m_samples = 0;
    int m_mode = -1;
    bool m_showGaps = false;

private:
    QButtonGroup* m_modeGroup;
    QCheckBox* m_gapsBox;
};

class CProcAnalogInPpg : public ViewSettingsPage {
    Q_OBJECT

public:
    static constexpr int kResourceId = 135;
    CProcAnalogInPpg(CProcSettingsPsh* sheet, CViewSettings* record);
    void LoadSettings() override;
    bool StoreSettings() override;

    double m_scale1 = 0.0;
    double m_scale2 = 0.0;
};

class CProcPlaybackPpg : public ViewSettingsPage {
    Q_OBJECT

public:
    static constexpr int kResourceId = 182;
    // Both values lie in 0..32768 inclusive.
    static constexpr std::int32_t kLowest = 0;
    static constexpr std::int32_t kHighest = 32768;
    CProcPlaybackPpg(CProcSettingsPsh* sheet, CViewSettings* record);
    void LoadSettings() override;
    bool StoreSettings() override;

    std::int32_t m_interval = 0;
    std::int32_t m_rate = 0;
};

class CProcMountingPpg : public ViewSettingsPage {
    Q_OBJECT

public:
    static constexpr int kResourceId = 105;
    CProcMountingPpg(CProcSettingsPsh* sheet, CViewSettings* record);
    void LoadSettings() override;
    bool StoreSettings() override;
    bool TakeControls() override;
    void FillControls() override;

    double m_mountingDepth = 0.0;
    bool m_depthAxis = false;
    bool m_downLooking = false;

private:
    QCheckBox* m_depthAxisBox;
    QCheckBox* m_downLookingBox;
};
