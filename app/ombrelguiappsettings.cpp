// The application's settings windows: the two modeless settings sheets it
// keeps from start-up to the end, and the data-validation dialog over the
// warning levels it keeps while the program runs.
#include "app/ombrelguiapp.h"

#include "app/helpsystem.h"
#include "app/mainframe.h"
#include "app/settings/procsettingspsh.h"
#include "framework/prompter.h"

void COmbrelGUIApp::CreateSettingsSheets()
{
    if (!m_mainFrame || m_processingSheet)
        return;
    auto make = [this](std::uint32_t pageMask) {
        // Owned by the main window: the sheet floats over it and stays
        // hidden until a command shows it.
        auto sheet = std::make_unique<CProcSettingsPsh>(m_state, pageMask, m_mainFrame.get());
        sheet->setObjectName(pageMask == CProcSettingsPsh::kProcessingMask ? QStringLiteral("ProcessingSettingsSheet")
                                                                           : QStringLiteral("ViewSettingsSheet"));
        // The context-help button: the sheet's own page, as F1 gives.
        sheet->helpRequested = [this, window = sheet.get()] {
            if (m_mainFrame)
                m_mainFrame->Help().ShowContextHelp(window);
        };
        sheet->hide();
        return sheet;
    };
    // The processing sheet with the quality-control page, the view sheet
    // with the averaging page; each is built anew when a document binds it.
    m_processingSheet = make(CProcSettingsPsh::kProcessingMask);
    m_viewSheet = make(CProcSettingsPsh::kAveragingPage);
    m_state.processingSheet = m_processingSheet.get();
    m_state.viewSheet = m_viewSheet.get();
}

void COmbrelGUIApp::DestroySettingsSheets()
{
    m_state.processingSheet = nullptr;
    m_state.viewSheet = nullptr;
    // Before the main frame, whose children they are.
    m_viewSheet.reset();
    m_processingSheet.reset();
}

void COmbrelGUIApp::OnDataValidation()
{
    CImportSettingsDlg::EditLevels(m_mainFrame.get(), m_validationLevels,
                                   [](QDialog& dialog) { return fw::GetPrompter().RunModal(dialog); });
}
