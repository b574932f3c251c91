// The two pages that edit the processing records: "Current Data Quality
// Control" (the sheet's CProfProcParam copy) and "Wave Parameters" (its
// CWaveProcParam copy).
#pragma once

#include "app/settings/settingspage.h"

#include <array>
#include <cstdint>

class CProfProcParam;
class CWaveProcParam;
class QSlider;

// Holds the quality-control values between the controls and the record. TakeControls fills these
// members from the controls and StoreSettings writes them to m_record; LoadSettings and
// FillControls go the other way. A member changed without a later FillControls leaves the screen
// out of step.
class CProcCurrentPpg : public SettingsPage {
    Q_OBJECT

public:
    static constexpr int kResourceId = 180;

    CProcCurrentPpg(CProcSettingsPsh* sheet, CProfProcParam* record);

    void LoadSettings() override;
    bool StoreSettings() override;
    bool TakeControls() override;
    void FillControls() override;
    void OnSetActive() override;

    // Beam choice <-> subset flag and mask.
    static int BeamChoiceFromRecord(std::uint8_t subset, std::int32_t mask);
    static void BeamChoiceToRecord(int choice, std::uint8_t& subset, std::int32_t& mask);

    double m_echoSpikeThreshold = 0.0;
    double m_lowSnrThreshold = 0.0;
    std::int32_t m_velocityVariation = 0;
    double m_sidelobePercent = 0.0;
    // -1 is what CheckedIndex returns for a group with no checked button, and CheckIndex given -1
    // clears the group.
    int m_surfaceOrBottom = -1;
    bool m_removeTilt = false;
    int m_beamChoice = -1;
    bool m_sidelobeCheck = false;
    bool m_lowSnrCheck = false;
    double m_compassOffset = 0.0;
    double m_pressureOffset = 0.0;
    bool m_velocityVariationCheck = false;
    bool m_echoSpikeCheck = false;
    // Points at the sheet's own m_profProcParam and is not owned. The sheet destroys that record
    // before its child widgets, so a destructor of this page must not touch it.
    CProfProcParam* m_record;
    bool m_lowCorrelationCheck = false;
    std::int32_t m_correlationThreshold = 0;

private:
    void OnClicked();
    void OnEditChange(QLineEdit* edit);

    QButtonGroup* m_surfaceGroup;
    QButtonGroup* m_beamGroup;
    QCheckBox* m_removeTiltBox;
    QCheckBox* m_sidelobeBox;
    QCheckBox* m_lowSnrBox;
    QCheckBox* m_velocityVariationBox;
    QCheckBox* m_echoSpikeBox;
    QCheckBox* m_lowCorrelationBox;
};

class CProcWavePpg : public SettingsPage {
    Q_OBJECT

public:
    static constexpr int kResourceId = 163;
    static constexpr int kTavo = 3;

    CProcWavePpg(CProcSettingsPsh* sheet, CWaveProcParam* record);

    void LoadSettings() override;
    bool StoreSettings() override;
    bool TakeControls() override;
    void FillControls() override;
    void OnInitPage() override;
    // Runs when a tab switch reaches this page, not when the sheet is bound: binding blocks the
    // tab signals and calls OnInitPage instead.
    void OnSetActive() override;

    // Enables the choices the instrument offers and keeps the frequencies
    // inside what the data resolve.
    void UpdateControls();

    static int SliderFromSmoothing(std::int32_t smoothing);
    static std::int32_t SmoothingFromSlider(int position);
    static int SpectrumIndexFromBasis(std::int32_t basis);
    static std::int32_t BasisFromSpectrumIndex(int index);

    std::array<bool, 5> m_beams{};
    double m_frequencyStep = 0.01;
    double m_startFrequency = 0.02;
    double m_endFrequency = 0.49;
    int m_spectrumIndex = -1;
    double m_waveCellMinDepth = 80.0;
    double m_compassOffset = 0.0;
    double m_pressureOffset = 0.0;
    double m_mountingHeight = 0.0;
    int m_methodIndex = -1;
    int m_astDetectionIndex = -1;
    CWaveProcParam* m_record;
    std::int32_t m_smoothing = 0;
    // Facts of the raw data file, set by the sheet.
    int m_instrumentKind = kTavo;
    // The sheet sets this after construction but before OnInitPage, so the constructor sees only
    // the default.
    bool m_hasAst = false;
    // Upper limit for the frequencies. The sheet replaces it with half the wave sampling rate less
    // 0.01, so a half rate of 1.0 gives 0.99; the default 0.5 stays when the rate gives nothing
    // usable.
    double m_highestFrequency = 0.5;

private:
    void OnButtonClicked(QAbstractButton* button);
    void OnEditChange(QLineEdit* edit);
    void OnEditKillFocus(QLineEdit* edit);

    QSlider* m_slider;
    std::array<QCheckBox*, 5> m_beamBoxes{};
    QButtonGroup* m_spectrumGroup;
    QButtonGroup* m_methodGroup;
    QButtonGroup* m_astGroup;
};
