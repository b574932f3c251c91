// The modeless settings sheet. One class serves the processing-settings
// sheet (quality control, wave processing) and the view-settings sheet
// (averaging, analog inputs, playback, profile). It works on its own copies
// of the three settings records and writes them back only on OK or Apply
// ("Process" on the processing sheet, which then runs the processing).
// Cancel and the close box hide it; the application keeps both sheets for
// as long as it runs.
#pragma once

#include "records/profprocparam.h"
#include "records/viewsettings.h"
#include "records/waveprocparam.h"
#include "workspace/appstate.h"

#include <QDialog>

#include <cstdint>
#include <functional>

class CProcAnalogInPpg;
class CProcAvgPpg;
class CProcCurrentPpg;
class CProcMountingPpg;
class CProcPlaybackPpg;
class CProcWavePpg;
class QDialogButtonBox;
class QPushButton;
class QTabWidget;
class SettingsPage;

class CProcSettingsPsh : public QDialog, public SettingsSheetHandle {
    Q_OBJECT

public:
    // Page bits, tested in this order (the order of the tabs).
    static constexpr std::uint32_t kQualityPage = 0x04;
    static constexpr std::uint32_t kWavePage = 0x08;
    static constexpr std::uint32_t kAveragingPage = 0x01;
    static constexpr std::uint32_t kAnalogPage = 0x02;
    static constexpr std::uint32_t kPlaybackPage = 0x10;
    static constexpr std::uint32_t kProfilePage = 0x20;
    // The masks the application binds with.
    static constexpr std::uint32_t kProcessingMask = 4;
    static constexpr std::uint32_t kCurrentViewMask = 51;
    static constexpr std::uint32_t kWaveViewMask = 50;
    // The usable wave frequency lies this far below half the sampling rate.
    static constexpr double kFrequencyMargin = 0.01;

    // `app` gives the workspace document and the processing command; the
    // pages of `pageMask` are made at once, on default records.
    CProcSettingsPsh(AppState& app, std::uint32_t pageMask, QWidget* parent = nullptr);
    ~CProcSettingsPsh() override;

    // SettingsSheetHandle: Bind rebuilds the sheet for `target` (null:
    // nothing happens) and makes page `page` active when there is one.
    void Bind(SettingsSheetTarget* target, std::uint32_t pageMask, int page) override;
    void SelectPage(int page) override;
    void ShowSheet() override;
    void HideSheet() override;
    void ShowPage(int page) override;

    void SetDocument(SettingsSheetTarget* doc, std::uint32_t pageMask);
    // Stores the pages into the copies and assigns them: the processing
    // records to the workspace document (then runs the processing when
    // `process` is set), the view settings to the bound document (then
    // reloads it).
    void ApplySettings(bool process);
    // The compass and pressure offsets are one setting shown on two pages:
    // the page that stored last gives them to the other record copy.
    void SyncOffsets();

    void OnOK();
    void OnCancel();
    void OnProcess();

    // Help (F1, the context-help button) goes here.
    std::function<void()> helpRequested;

    std::uint32_t PageMask() const { return m_pageMask; }
    SettingsSheetTarget* Document() const { return m_document; }
    QTabWidget* Tabs() const { return m_tabs; }
    QPushButton* ApplyButton() const;
    SettingsPage* ActivePage() const;

    CProcCurrentPpg* m_currentPage = nullptr;
    CProfProcParam m_profProcParam;
    CProcWavePpg* m_wavePage = nullptr;
    CWaveProcParam m_waveProcParam;
    CProcAvgPpg* m_avgPage = nullptr;
    CProcAnalogInPpg* m_analogPage = nullptr;
    CProcPlaybackPpg* m_playbackPage = nullptr;
    CProcMountingPpg* m_mountingPage = nullptr;
    CViewSettings m_viewSettings;

protected:
    // The bound document is closing: the sheet forgets it.
    void OnTargetGone() override;
    void reject() override;
    void closeEvent(QCloseEvent* event) override;
    bool event(QEvent* event) override;

private:
    void BuildPages(std::uint32_t pageMask);
    void RemoveAllPages();
    void AddPage(SettingsPage* page);
    void OnTabChanged(int index);

    AppState& m_app;
    std::uint32_t m_pageMask = 0;
    SettingsSheetTarget* m_document = nullptr;
    QTabWidget* m_tabs;
    QDialogButtonBox* m_buttons;
    int m_activeIndex = -1;
    bool m_switching = false;
};
