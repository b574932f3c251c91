// The application's road from "Open Data File" to data on the screen: the
// file's span, the time window asked in "Select Segment", a new workspace
// that takes the file and finds its companions, and the data sets read into
// the data documents; also the processing command, the out-of-memory report,
// the "Properties" pane's feed and the welcome and About dialogs.
#include "app/ombrelguiapp.h"

#include "app/dialogs/aboutdlg.h"
#include "app/dialogs/opensegmentdlg.h"
#include "app/dialogs/startupdlg.h"
#include "app/infogrid/propertiesgrid.h"
#include "app/mainframe.h"
#include "app/mydoctemplate.h"
#include "app/statusprogress.h"
#include "documents/burststsdoc.h"
#include "documents/conttsdoc.h"
#include "framework/commandtable.h"
#include "framework/docmanager.h"
#include "framework/prompter.h"
#include "framework/waitcursor.h"
#include "platform/outofmemory.h"
#include "platform/settings.h"
#include "rawexport/qmfile.h"
#include "workspace/ombrelguidoc.h"
#include "workspace/supportmail.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTreeWidget>

#include <memory>

namespace {

// The progress pane in force: the one the application's fields name, else
// none (no main frame).
void ShowProgress(AppState& state, const char* text)
{
    if (state.progressPane != nullptr)
        state.progressPane->ShowProgress(text);
}

void HideProgress(AppState& state)
{
    if (state.progressPane != nullptr)
        state.progressPane->HideProgress();
}

// The About box's links and notice: settings with the maker's defaults.
constexpr const char* kAboutWebTextKey = "AboutWebText";
constexpr const char* kDefaultAboutWebText = "www.example.invalid";
constexpr const char* kAboutNoticeKey = "AboutNotice";
constexpr const char* kDefaultAboutNotice = "Copyright (C) Quorel. All rights reserved.";

} // namespace

void COmbrelGUIApp::RegisterDataFileCommands()
{
    using namespace fw::cmd;
    OnCommand(kOpenDataFile, [this] { OnOpenDataFile(); });
    OnCommand(kLoadMeasurementPlan, [this] { OnLoadMeasurementPlan(); });
    OnCommand(kStartupDialog, [this] { OnStartupDialog(); });
    OnCommand(kAbout, [this] { OnAppAbout(); });
    m_state.runProcessing = [this] { return RunProcessing(); };
    // The wave reader shows its file information again after it read its
    // bursts: the raw file's when the workspace has one, else the
    // processed file's.
    m_state.showFileInfo = [this] {
        if (COmbrelGUIDoc* ws = m_state.workspace)
            UpdatePropertiesPane(ws->HasRawDataFile() || !ws->HasProcessedDataFile() ? ws->m_rawFileInfo
                                                                                     : ws->m_processedFileInfo);
    };
}

// ------------------------------------------------------------------ the road

void COmbrelGUIApp::OnOpenDataFile()
{
    fw::FileChooser request;
    request.title = kDataFileChooserTitle;
    request.filter = kDataFileFilter;
    const std::optional<std::string> path = fw::GetPrompter().ChooseOpenFile(request);
    if (path && !path->empty())
        OpenDataFile(*path);
}

void COmbrelGUIApp::OnLoadMeasurementPlan()
{
    const COmbrelGUIDoc* ws = m_state.workspace;
    if (ws && !ws->m_dataFilePath.empty())
        OpenDataFile(ws->m_dataFilePath);
}

void COmbrelGUIApp::OpenDataFile(std::string path)
{
    const CSystemTime previous[] = {m_state.fileFirstTime, m_state.fileLastTime, m_state.windowStart,
                                    m_state.windowEnd};
    if (!OpenDataFileWithTimeWindow(path))
        return;
    // The save prompt before anything is closed: Cancel keeps the workspace
    // and its documents, and the window they were read with.
    if (!SaveAllModified()) {
        m_state.fileFirstTime = previous[0];
        m_state.fileLastTime = previous[1];
        m_state.windowStart = previous[2];
        m_state.windowEnd = previous[3];
        return;
    }
    CloseDataDocuments();
    if (!LoadWorkspaceData(path))
        return;
    if (COmbrelGUIDoc* ws = m_state.workspace)
        ws->SetModifiedFlag(true);
    UpdateTitle();
    if (m_mainFrame)
        m_mainFrame->repaint();
}

bool COmbrelGUIApp::OpenDataFileWithTimeWindow(const std::string& path)
{
    CSystemTime first;
    CSystemTime last;
    bool newestFamily = false;
    {
        // Large: on the heap, closed and released after use.
        auto file = std::make_unique<CQmFile>();
        // A file that does not open has told why; no window is asked for it.
        if (!file->OpenDataFile(path))
            return false;
        // Missing or invalid configuration structures make a file that
        // cannot be used.
        if (!file->GetConfigurationNote().empty()) {
            fw::GetPrompter().Notify(file->GetConfigurationNote(), fw::PromptKind::Error);
            file->Close();
            return false;
        }
        // A file without a time-stamped record has no span: both stay empty.
        if (file->GetFirstTime() > 0.0 && file->GetLastTime() > 0.0) {
            first.SetOleDate(file->GetFirstTime());
            last.SetOleDate(file->GetLastTime());
        }
        newestFamily = file->GetConf().IsVl3rxFamily();
        file->Close();
    }

    COpenSegmentDlg dialog(m_mainFrame.get());
    dialog.SetFileSpan(first, last);
    if (fw::GetPrompter().RunModal(dialog) != QDialog::Accepted)
        return false;
    const CSystemTime windowStart = dialog.GetWindowStart();
    const CSystemTime windowEnd = dialog.GetWindowEnd();

    if (newestFamily) {
        fw::GetPrompter().Notify(kNewestFamilyText, fw::PromptKind::Warning);
        return false;
    }
    // Stored only for a file that is taken: a refused one must not leave
    // its window for the next reload of the workspace in force.
    m_state.fileFirstTime = first;
    m_state.fileLastTime = last;
    m_state.windowStart = windowStart;
    m_state.windowEnd = windowEnd;
    return true;
}

void COmbrelGUIApp::CloseDataDocuments()
{
    for (CMyMultiDocTemplate* t : {m_waveProcTemplate, m_contProcTemplate, m_contRawTemplate, m_waveRawTemplate})
        if (t)
            t->CloseAllDocuments();
    // The save prompt has been answered: the rest closes without asking.
    CloseAllDocuments();
    NewUntitledWorkspace();
}

fw::Document* COmbrelGUIApp::DataDocumentOf(CMyMultiDocTemplate* t)
{
    if (!t)
        return nullptr;
    if (!t->GetDocuments().empty())
        return t->GetDocuments().front();
    return t->OpenDocumentFile(std::nullopt, true);
}

void COmbrelGUIApp::BindSheets(fw::Document& doc, bool processingSheet, std::uint32_t viewPages, int page)
{
    // A document the sheets cannot edit leaves them as they are.
    auto* target = dynamic_cast<SettingsSheetTarget*>(&doc);
    if (!target)
        return;
    // The wave settings belong on the sheet of a file that records waves:
    // the processing run processes its bursts with them.
    auto* cont = dynamic_cast<CContTSDoc*>(&doc);
    const bool waves = cont != nullptr ? cont->IsWaveEnabled() : target->IsWaveDocument();
    const std::uint32_t processingPages = kProcessingSheetPages | (waves ? kWaveProcessingPage : 0u);
    if (processingSheet && m_state.processingSheet)
        m_state.processingSheet->Bind(target, processingPages, page);
    if (m_state.viewSheet)
        m_state.viewSheet->Bind(target, viewPages, 0);
    if (m_state.processingSheet)
        m_state.processingSheet->SelectPage(page);
}

bool COmbrelGUIApp::LoadDataSet(unsigned bits)
{
    fw::WaitCursor wait;
    COmbrelGUIDoc* ws = m_state.workspace;
    const bool hasRaw = ws && ws->HasRawDataFile();
    const bool hasProcessed = ws && ws->HasProcessedDataFile();
    const fw::ProgressCallback progress = SetMainFrameProgress;
    const CSystemTime& fileFirst = m_state.fileFirstTime;
    const CSystemTime& fileLast = m_state.fileLastTime;
    // The readers write the window they read back into these copies.
    CSystemTime start = m_state.windowStart;
    CSystemTime end = m_state.windowEnd;
    bool propertiesPending = true;
    bool wavesEnabled = false;

    // Reads one wave data set (raw or processed) over the whole file.
    auto readWaves = [&](CMyMultiDocTemplate* t, const std::string& path) {
        auto* doc = dynamic_cast<CBurstTSDoc*>(DataDocumentOf(t));
        if (!doc)
            return false;
        start.Clear();
        end.Clear();
        if (!doc->OpenDataFile(path, fileFirst, fileLast, start, end))
            return false;
        BindSheets(*doc, propertiesPending, kWaveViewPages, 1);
        if (propertiesPending) {
            UpdatePropertiesPane(doc->GetFileInfo());
            propertiesPending = false;
        }
        return true;
    };

    bool ok = true;
    do {
        if (bits & kRawProfileData) {
            ShowProgress(m_state, kReadingRawProfileText);
            if (hasRaw) {
                auto* doc = dynamic_cast<CContTSDoc*>(DataDocumentOf(m_contRawTemplate));
                if (!doc || !doc->ReadData(ws->GetRawDataPath(), fileFirst, fileLast, start, end, progress)) {
                    ok = false;
                    break;
                }
                wavesEnabled = doc->IsWaveEnabled();
                BindSheets(*doc, true, kContinuousViewPages, 0);
                UpdatePropertiesPane(doc->GetFileInfo());
                propertiesPending = false;
            }
        }
        // Wave data only for a file with waves, as the profile set read in
        // this run tells.
        if ((bits & kRawWaveData) && wavesEnabled) {
            ShowProgress(m_state, kReadingRawWaveText);
            if (hasRaw && !readWaves(m_waveRawTemplate, ws->GetRawDataPath())) {
                ok = false;
                break;
            }
        }
        if (bits & kProcessedProfileData) {
            ShowProgress(m_state, kReadingProcessedProfileText);
            if (hasProcessed) {
                auto* doc = dynamic_cast<CContTSDoc*>(DataDocumentOf(m_contProcTemplate));
                start.Clear();
                end.Clear();
                if (!doc || !doc->ReadData(ws->GetProcessedDataPath(), fileFirst, fileLast, start, end, progress)) {
                    ok = false;
                    break;
                }
                wavesEnabled = doc->IsWaveEnabled();
                BindSheets(*doc, propertiesPending, kContinuousViewPages, 0);
                if (propertiesPending) {
                    UpdatePropertiesPane(doc->GetFileInfo());
                    propertiesPending = false;
                }
                if (hasRaw) {
                    for (CMyMultiDocTemplate* t : {m_waveRawTemplate, m_contProcTemplate})
                        for (fw::Document* d : t->GetDocuments())
                            d->UpdateAllViews(nullptr, CContTSDoc::kHintNewSeries);
                }
            }
        }
        if ((bits & kProcessedWaveData) && wavesEnabled) {
            ShowProgress(m_state, kReadingProcessedWaveText);
            if (hasProcessed && !readWaves(m_waveProcTemplate, ws->GetProcessedDataPath())) {
                ok = false;
                break;
            }
        }
        // The frames were made before the read named the data sets.
        for (CMyMultiDocTemplate* t : {m_contRawTemplate, m_waveRawTemplate, m_contProcTemplate, m_waveProcTemplate})
            if (t != nullptr)
                for (fw::Document* d : t->GetDocuments())
                    for (QMdiSubWindow* frame : t->GetFrames(*d))
                        frame->setWindowTitle(QString::fromStdString(d->GetTitle()));
        if (m_mainFrame && m_mainFrame->MdiArea()) {
            QMdiArea* area = m_mainFrame->MdiArea();
            QMdiSubWindow* active = area->activeSubWindow() ? area->activeSubWindow() : area->currentSubWindow();
            if (active)
                active->showMaximized();
            m_mainFrame->repaint();
        }
    } while (false);
    HideProgress(m_state);
    return ok;
}

bool COmbrelGUIApp::RunProcessing()
{
    COmbrelGUIDoc* ws = m_state.workspace;
    if (!ws)
        return false;
    bool ok = false;
    {
        fw::WaitCursor wait;
        ShowProgress(m_state, kProcessingText);
        ok = ws->RunProcessing();
        HideProgress(m_state);
    }
    return ok && LoadDataSet(kProcessedProfileData);
}

void COmbrelGUIApp::ReportOutOfMemory() { fw::ReportOutOfMemory(); }

void COmbrelGUIApp::UpdatePropertiesPane(const CFileInfo& info) { ::UpdatePropertiesPane(info); }

// ------------------------------------------------------------------ dialogs

void COmbrelGUIApp::OnStartupDialog()
{
    CFarrowlineStartupDlg dialog(QString::fromStdString(m_appName.empty() ? kApplicationName : m_appName),
                                 QString::fromStdString(GetMostRecentWorkspace()), m_mainFrame.get());
    if (fw::GetPrompter().RunModal(dialog) != QDialog::Accepted)
        return;
    if (dialog.m_choice == CFarrowlineStartupDlg::OpenDataFile) {
        ExecuteCommand(fw::cmd::kOpenDataFile);
        return;
    }
    // An empty path makes a new, empty workspace.
    const std::string path = dialog.m_workspacePath.trimmed().toStdString();
    if (path.empty())
        OpenDocumentFile(std::nullopt);
    else
        m_docManager->OpenDocumentFile(path);
}

void COmbrelGUIApp::OnAppAbout()
{
    fw::Settings& settings = fw::GetSettings();
    CAboutDlg::Texts texts;
    texts.appName = QString::fromStdString(m_appName.empty() ? kApplicationName : m_appName);
    texts.versionText = QString::fromStdString(m_versionText);
    texts.webAddress = QString::fromStdString(settings.GetString(kWebSection, kHomePageKey, kDefaultHomePage));
    texts.webText = QString::fromStdString(settings.GetString(kWebSection, kAboutWebTextKey, kDefaultAboutWebText));
    texts.mailAddress = QString::fromStdString(
        settings.GetString(supportmail::kSettingsSection, supportmail::kAddressKey, supportmail::kDefaultAddress));
    texts.notice = QString::fromStdString(settings.GetString(kWebSection, kAboutNoticeKey, kDefaultAboutNotice));
    CAboutDlg dialog(texts, m_mainFrame.get());
    fw::GetPrompter().RunModal(dialog);
}
