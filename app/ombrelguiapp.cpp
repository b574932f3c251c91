#include "app/ombrelguiapp.h"

#include "app/commandline.h"
#include "app/htmlpageview.h"
#include "app/mainframe.h"
#include "app/mydoctemplate.h"
#include "app/settings/procsettingspsh.h"
#include "app/tipdialog.h"
#include "charts/chart.h"
#include "charts/pegraph.h"
#include "documents/documentclasses.h"
#include "documents/htmlpagedoc.h"
#include "documents/mydocument.h"
#include "framework/commandrouter.h"
#include "framework/commandtable.h"
#include "framework/docmanager.h"
#include "framework/icontheme.h"
#include "framework/printsetup.h"
#include "framework/prompter.h"
#include "framework/waitcursor.h"
#include "platform/settings.h"
#include "platform/shellservices.h"
#include "rawexport/qmfile.h"
#include "views/childframe.h"
#include "views/conttsview.h"
#include "views/profileview.h"
#include "workspace/ombrelguidoc.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPrinter>
#include <QStandardPaths>
#include <QTimer>

#include <algorithm>
#include <cctype>
#include <cstdio>

namespace {

// Whether the data file opens and is of a family this version reads; a
// file that does not open has told why, one of the newest family is said
// here.
bool OfAFamilyThisVersionReads(const std::string& path)
{
    // Large: on the heap, closed and released after use.
    auto file = std::make_unique<CQmFile>();
    if (!file->OpenDataFile(path))
        return false;
    const bool newestFamily = file->GetConf().IsVl3rxFamily();
    file->Close();
    if (newestFamily)
        fw::GetPrompter().Notify(COmbrelGUIApp::kNewestFamilyText, fw::PromptKind::Warning);
    return !newestFamily;
}

COmbrelGUIApp* g_app = nullptr;

// The endings "Open Data File" accepts, and the two it opens though its
// filter does not list them.
constexpr const char* kDataFileEndings[] = {".wpr", ".wpb", ".prf", ".pnx", ".svt", ".ywt", ".cpr", ".vl3rx",
                                            ".sld", ".qtr"};

std::string Lower(std::string s)
{
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

std::string FormatVersion(std::uint16_t number)
{
    char text[64];
    std::snprintf(text, sizeof text, "Version %d.%2.2d.%2.2d", number / 10000, (number % 10000) / 100, number % 100);
    return text;
}

} // namespace

COmbrelGUIApp::COmbrelGUIApp(Options options) : m_options(std::move(options))
{
    g_app = this;
    m_docManager = std::make_unique<fw::DocManager>();
    RegisterCommands();
    RegisterDataFileCommands();
}

COmbrelGUIApp::~COmbrelGUIApp()
{
    ExitInstance();
    m_docManager.reset();
    if (g_app == this)
        g_app = nullptr;
    CMyDocument::SetDefaultAppState(nullptr);
    CMyDocument::SetDefaultFrameOpener({});
    if (m_printer && fw::ApplicationPrinter() == m_printer.get())
        fw::SetApplicationPrinter(nullptr);
}

COmbrelGUIApp* COmbrelGUIApp::Instance() { return g_app; }

void COmbrelGUIApp::InitAppInfo()
{
    m_appName = kApplicationName;
    m_programFolder = m_options.programFolder.isEmpty() ? QCoreApplication::applicationDirPath() : m_options.programFolder;
    m_helpFilePath = QDir(m_programFolder).filePath(QString::fromLatin1(kHelpFileName)).toStdString();
    m_versionNumber = kVersionNumber;
    m_versionText = FormatVersion(m_versionNumber);
}

QString COmbrelGUIApp::GetTipsFilePath() const
{
    return QDir(m_programFolder).filePath(QString::fromLatin1(kTipsFileName));
}

bool COmbrelGUIApp::IsDataFileName(const std::string& path)
{
    const std::string name = Lower(QFileInfo(QString::fromStdString(path)).fileName().toStdString());
    return std::any_of(std::begin(kDataFileEndings), std::end(kDataFileEndings), [&name](const char* ending) {
        const std::string e(ending);
        return name.size() > e.size() && name.compare(name.size() - e.size(), e.size(), e) == 0;
    });
}

// ------------------------------------------------------------------ start-up

bool COmbrelGUIApp::InitInstance(const std::optional<std::string>& file)
{
    InitAppInfo();
    // Before any button or window is made: their icons and the window icon.
    fw::UseProgramIconTheme();

    const QString logFolder = m_options.logFolder.isEmpty()
                                  ? QStandardPaths::writableLocation(QStandardPaths::AppDataLocation)
                                  : m_options.logFolder;
    QDir().mkpath(logFolder);
    m_log.SetLogName(logFolder.toStdString());

    RegisterWorkspaceDocumentClass(m_state);
    RegisterDocumentClasses();
    RegisterChartClasses();
    RegisterViewClasses();
    RegisterTimeSeriesClasses();
    CMyDocument::SetDefaultAppState(&m_state);
    // One more frame for a document (a workspace that stores several): made
    // by the document's template and brought up as the template's own.
    CMyDocument::SetDefaultFrameOpener([this](CMyDocument& doc) -> DocumentFrame* {
        CMyMultiDocTemplate* t = FindTemplate(doc.GetRuntimeClassName());
        auto* frame = t != nullptr ? dynamic_cast<CChildFrame*>(t->CreateNewFrame(doc)) : nullptr;
        if (frame == nullptr)
            return nullptr;
        t->InitialUpdateFrame(*frame, doc, true);
        return frame;
    });
    m_docManager->SetOpenHandler([this](const std::string& path) -> fw::Document* { return OpenDocumentFile(path); });
    CreateTemplates();

    m_mainFrame = std::make_unique<CMainFrame>();
    if (!m_mainFrame->Create())
        return false;
    m_state.progressPane = &m_mainFrame->Progress();
    m_mainFrame->SetHelpFile(QString::fromStdString(m_helpFilePath));
    fw::CommandRouter& router = m_mainFrame->Router();
    router.SetApplication(this);
    router.AddFrameworkTarget(m_docManager.get());
    m_mainFrame->SetCloseQuery([this] { return SaveAllModified(); });
    m_mainFrame->SetNewWindowOpener([this](QMdiSubWindow& active) { return OpenNewWindow(active); });
    m_mainFrame->SetRecentFiles(&m_docManager->GetRecentFiles());
    m_mainFrame->SetDataFrameSource([this] {
        std::vector<CMainFrame::DataFrame> frames;
        const std::pair<CMyMultiDocTemplate*, bool> kinds[] = {
            {m_contRawTemplate, false}, {m_waveRawTemplate, false}, {m_contProcTemplate, true}, {m_waveProcTemplate, true}};
        for (const auto& [t, processed] : kinds)
            for (fw::Document* doc : t->GetDocuments())
                for (QMdiSubWindow* f : t->GetFrames(*doc))
                    frames.push_back({f, processed});
        return frames;
    });

    // The window shows before the command line is processed, so that the
    // frames a workspace brings back are placed in an area of its real size.
    m_mainFrame->RestorePlacement();
    m_mainFrame->update();
    CreateSettingsSheets();

    // The command line: nothing makes a new workspace, a workspace file is
    // opened (a failure ends the program), a data file is opened as "Open
    // Data File" opens one once the window shows.
    if (!file || file->empty()) {
        OnFileNew();
    } else if (IsDataFileName(*file)) {
        OnFileNew();
        const std::string path = *file;
        // The welcome dialog follows the file, as it follows a workspace of
        // the command line, rather than standing under the file's dialogs.
        QTimer::singleShot(0, this, [this, path] {
            OpenDataFileFromCommandLine(path);
            ShowStartupDialog();
        });
        router.UpdateAll();
        return true;
    } else if (!m_docManager->OpenDocumentFile(*file)) {
        return false;
    }

    // The application's commands joined the route after the frame's first
    // update.
    router.UpdateAll();
    ShowStartupDialog();
    return true;
}

int COmbrelGUIApp::ExitInstance()
{
    // The frames of the documents live in the main frame's area: they go
    // with their documents before the main frame does.
    CloseAllDocuments();
    DestroySettingsSheets();
    if (m_mainFrame) {
        m_state.progressPane = nullptr;
        m_mainFrame->SetCloseQuery({});
        m_mainFrame->SetDataFrameSource({});
        m_mainFrame->SetNewWindowOpener({});
        m_mainFrame->SetRecentFiles(nullptr);
        m_mainFrame.reset();
    }
    return 0;
}

void COmbrelGUIApp::CreateTemplates()
{
    auto add = [this](const char* className, CMyMultiDocTemplate::FrameFactory frames) {
        auto t = std::make_unique<CMyMultiDocTemplate>(className, std::move(frames));
        t->SetTemplateFinder([this](const std::string& name) { return FindTemplate(name); });
        return static_cast<CMyMultiDocTemplate*>(&m_docManager->AddTemplate(std::move(t)));
    };
    // Every data document shows in a child frame; the frame chooses the
    // main view by the document's class.
    auto child = [this](fw::Document& doc) { return MakeChildFrame(doc); };
    m_workspaceTemplate = add(COmbrelGUIDoc::kClassName, {});
    m_contRawTemplate = add("CContTSDoc", child);
    m_waveRawTemplate = add("CBurstTSDoc", child);
    m_contProcTemplate = add("CContTSProcDoc", child);
    m_waveProcTemplate = add("CBurstTSProcDoc", child);
    m_startPageTemplate = add(CHtmlPageDoc::kClassName, [this](fw::Document& doc) { return MakeStartPageFrame(doc); });

    m_state.workspaceParts[static_cast<std::size_t>(WorkspacePart::StartPage)] = m_startPageTemplate;
    m_state.workspaceParts[static_cast<std::size_t>(WorkspacePart::ContinuousRaw)] = m_contRawTemplate;
    m_state.workspaceParts[static_cast<std::size_t>(WorkspacePart::WaveRaw)] = m_waveRawTemplate;
    m_state.workspaceParts[static_cast<std::size_t>(WorkspacePart::ContinuousProcessed)] = m_contProcTemplate;
    m_state.workspaceParts[static_cast<std::size_t>(WorkspacePart::WaveProcessed)] = m_waveProcTemplate;
}

CMyMultiDocTemplate* COmbrelGUIApp::FindTemplate(const std::string& className) const
{
    for (CMyMultiDocTemplate* t : {m_workspaceTemplate, m_startPageTemplate, m_contRawTemplate, m_waveRawTemplate,
                                   m_contProcTemplate, m_waveProcTemplate})
        if (t && t->GetDocClassName() == className)
            return t;
    return nullptr;
}

QMdiSubWindow* COmbrelGUIApp::MakeStartPageFrame(fw::Document& doc)
{
    auto* page = dynamic_cast<CHtmlPageDoc*>(&doc);
    if (!page || !m_mainFrame || !m_mainFrame->MdiArea())
        return nullptr;
    auto* frame = new CHtmlPageFrame;
    frame->setWidget(new CHtmlPageView(page, frame));
    fw::SetFrameTitle(*frame, page->GetPageTitle());
    m_mainFrame->AddChildWindow(frame);
    return frame;
}

QMdiSubWindow* COmbrelGUIApp::MakeChildFrame(fw::Document& doc)
{
    if (!m_mainFrame || !m_mainFrame->MdiArea())
        return nullptr;
    CChildFrame* frame = CChildFrame::Create(doc, m_mainFrame->Router());
    if (frame == nullptr)
        return nullptr;
    m_mainFrame->AddChildWindow(frame);
    return frame;
}

// ------------------------------------------------------------------ workspaces

void COmbrelGUIApp::CloseAllDocuments()
{
    // Forgotten first: closing the frames activates others, and the update
    // rules that run then must not reach a workspace already gone.
    m_state.workspace = nullptr;
    if (m_docManager)
        m_docManager->CloseAllDocuments();
}

COmbrelGUIDoc* COmbrelGUIApp::NewUntitledWorkspace()
{
    auto* doc = m_workspaceTemplate ? dynamic_cast<COmbrelGUIDoc*>(m_workspaceTemplate->CreateNewDocument()) : nullptr;
    if (!doc) {
        fw::GetPrompter().Notify(kCreateFailedText, fw::PromptKind::Error);
        return nullptr;
    }
    m_state.workspace = doc;
    // "Untitled" as the template's document name; the counter still counts.
    doc->SetTitle(m_workspaceTemplate->GetDocName());
    if (!doc->OnNewDocument())
        return nullptr;
    m_workspaceTemplate->IncUntitledCount();
    UpdateTitle();
    return doc;
}

COmbrelGUIDoc* COmbrelGUIApp::OpenDocumentFile(const std::optional<std::string>& path)
{
    // Cancel in the save prompt keeps everything as it is.
    if (!SaveAllModified())
        return nullptr;
    CloseAllDocuments();
    // The times of a data file opened before belong to that file: a
    // workspace reads its own files over their whole span, as in a fresh
    // run, and a new workspace has no file.
    ForgetDataFileTimes();
    if (!path)
        return NewUntitledWorkspace();

    COmbrelGUIDoc* doc = nullptr;
    {
        fw::WaitCursor wait;
        auto* created = dynamic_cast<COmbrelGUIDoc*>(m_workspaceTemplate->CreateNewDocument());
        if (!created) {
            fw::GetPrompter().Notify(kCreateFailedText, fw::PromptKind::Error);
            return nullptr;
        }
        m_state.workspace = created;
        bool ok = fw::DocManager::ReadDocumentFile(*created, *path);
        if (ok) {
            created->SetPathName(*path);
            created->SetTitle(QFileInfo(QString::fromStdString(*path)).fileName().toStdString());
            m_docManager->GetRecentFiles().Add(*path);
            m_docManager->GetRecentFiles().Save();
            ok = LoadWorkspaceData(created->m_dataFilePath);
        }
        if (ok)
            doc = created;
    }
    if (!doc) {
        // Never a half-read workspace: a fresh one takes its place.
        CloseAllDocuments();
        NewUntitledWorkspace();
        return nullptr;
    }
    // A workspace from a file counts as changed: closing asks to save it.
    doc->SetModifiedFlag(true);
    UpdateTitle();
    return doc;
}

void COmbrelGUIApp::ForgetDataFileTimes()
{
    m_state.fileFirstTime.Clear();
    m_state.fileLastTime.Clear();
    m_state.windowStart.Clear();
    m_state.windowEnd.Clear();
}

bool COmbrelGUIApp::LoadWorkspaceData(const std::string& path)
{
    fw::WaitCursor wait;
    m_state.dataSetLoading = true;
    bool ok = true;
    if (!path.empty()) {
        COmbrelGUIDoc* ws = m_state.workspace;
        if (!QFileInfo::exists(QString::fromStdString(path))) {
            fw::GetPrompter().Notify(path + kFileNotFoundText, fw::PromptKind::Error);
            ok = false;
        } else if (workspaceDataLoader_) {
            ok = workspaceDataLoader_(path);
        } else if (!OfAFamilyThisVersionReads(path)) {
            // A workspace may name a file "Open Data File" refuses: it is
            // refused here too, and a fresh workspace takes its place.
            ok = false;
        } else if (!ws || !ws->SetDataFile(path)) {
            // No raw or processed file of the name (a velocimeter file
            // opened alone): said, and the empty workspace stays.
            fw::GetPrompter().Notify(path + COmbrelGUIDoc::kNoCompanionText, fw::PromptKind::Error);
            ok = false;
        } else {
            const unsigned bits = (ws->HasRawDataFile() ? kRawProfileData : 0u) |
                                  (ws->HasProcessedDataFile() ? kProcessedProfileData : 0u);
            // The file is attached: a data set that stops has told why, and
            // the workspace keeps what was read.
            LoadDataSet(bits);
        }
    }
    m_state.dataSetLoading = false;
    return ok;
}

void COmbrelGUIApp::OpenDataFileFromCommandLine(const std::string& path)
{
    if (dataFileOpener_) {
        dataFileOpener_(path);
        return;
    }
    if (const auto problem = StartupFileProblem(QString::fromStdString(path))) {
        fw::GetPrompter().Notify(*problem, fw::PromptKind::Warning);
        return;
    }
    OpenDataFile(path);
}

bool COmbrelGUIApp::SaveAllModified() { return m_docManager ? m_docManager->SaveAllModified() : true; }

void COmbrelGUIApp::OnFileNew() { OpenDocumentFile(std::nullopt); }

std::string COmbrelGUIApp::GetMostRecentWorkspace() const
{
    const auto& entries = m_docManager->GetRecentFiles().GetEntries();
    return entries.empty() ? std::string() : entries.front();
}

void COmbrelGUIApp::ShowStartupDialog()
{
    if (HasCommandHandler(fw::cmd::kStartupDialog) && fw::GetSettings().GetInt("StartupDlg", "StartUp", 0) == 0)
        ExecuteCommand(fw::cmd::kStartupDialog);
}

void COmbrelGUIApp::UpdateTitle()
{
    if (m_mainFrame && m_state.workspace)
        m_mainFrame->UpdateTitle(m_state.workspace->GetTitle());
}

fw::Document* COmbrelGUIApp::GetActiveDocument() const
{
    if (!m_mainFrame || !m_mainFrame->MdiArea())
        return nullptr;
    return DocumentOfFrame(m_mainFrame->MdiArea()->activeSubWindow());
}

fw::Document* COmbrelGUIApp::DocumentOfFrame(const QMdiSubWindow* frame) const
{
    if (!frame)
        return nullptr;
    for (const auto& t : m_docManager->GetTemplates())
        for (fw::Document* doc : t->GetDocuments()) {
            const auto frames = t->GetFrames(*doc);
            if (std::find(frames.begin(), frames.end(), frame) != frames.end())
                return doc;
        }
    return nullptr;
}

QMdiSubWindow* COmbrelGUIApp::OpenNewWindow(QMdiSubWindow& active)
{
    fw::Document* doc = DocumentOfFrame(&active);
    fw::DocTemplate* t = doc != nullptr ? m_docManager->GetTemplateOf(doc) : nullptr;
    if (t == nullptr)
        return nullptr;
    QMdiSubWindow* frame = t->CreateNewFrame(*doc);
    if (frame == nullptr)
        return nullptr;
    t->InitialUpdateFrame(*frame, *doc, true);
    // Every view of the document, the new window's and the old ones', takes
    // the data afresh.
    doc->UpdateAllViews(nullptr, kHintNewWindow);
    if (m_mainFrame && m_mainFrame->MdiArea())
        m_mainFrame->MdiArea()->setActiveSubWindow(frame);
    return frame;
}

QPrinter& COmbrelGUIApp::GetPrinter()
{
    // The printer of the run: every later print and preview starts from
    // what Print Setup chose on it.
    if (!m_printer) {
        m_printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
        fw::SetApplicationPrinter(m_printer.get());
        pe::setPrintSetup([](QPrinter& job) { fw::UsePrintSetup(job); });
    }
    return *m_printer;
}

// ------------------------------------------------------------------ commands

void COmbrelGUIApp::SetCommandHandler(int id, std::function<void()> handler) { OnCommand(id, std::move(handler)); }

bool COmbrelGUIApp::IsHandledOnRoute(int id) const
{
    if (HasCommandHandler(id))
        return true;
    if (!m_mainFrame)
        return false;
    for (fw::CommandTarget* target : m_mainFrame->Router().Route(id))
        if (target && target != this && target->HasCommandHandler(id))
            return true;
    return false;
}

void COmbrelGUIApp::RegisterCommands()
{
    using namespace fw::cmd;
    OnCommand(kNewWorkspace, [this] { OnFileNew(); });
    OnCommand(kOpenWorkspace, [this] { OnFileOpen(); });
    OnCommand(kSaveWorkspace, [this] { OnSaveWorkspace(); });
    OnCommand(kSaveWorkspaceAs, [this] { OnSaveWorkspaceAs(); });
    OnCommand(kPrintSetup, [this] { OnFilePrintSetup(); });
    OnCommand(kReleaseNotes, [this] { OnReleaseNotes(); });
    OnCommand(kTipOfTheDay, [this] { OnTipOfTheDay(); });
    OnCommand(kTechnicalSupport, [this] { OnTechnicalSupport(); });
    OnCommand(kDataValidation, [this] { OnDataValidation(); });
    OnCommand(kWebSupport, [this] { OnWebSupport(); });
    OnCommand(kWebHomePage, [this] { OnWebHomePage(); });
    OnCommand(kWebForum, [this] { OnWebForum(); });

    // The rules of the commands whose handlers come from elsewhere: never
    // enabled before a handler exists.
    OnUpdate(kLoadMeasurementPlan, [this](fw::CommandState& s) {
        const COmbrelGUIDoc* ws = m_state.workspace;
        s.enabled = IsHandledOnRoute(s.id) && ws && !ws->m_dataFilePath.empty();
    });
    OnUpdate(kExportProcessedData, [this](fw::CommandState& s) {
        const COmbrelGUIDoc* ws = m_state.workspace;
        s.enabled = IsHandledOnRoute(s.id) && ws && ws->HasProcessedDataFile();
    });
    OnUpdate(kProcessingSettings, [this](fw::CommandState& s) {
        const fw::Document* active = GetActiveDocument();
        const COmbrelGUIDoc* ws = m_state.workspace;
        s.enabled = IsHandledOnRoute(s.id) && active && !dynamic_cast<const CHtmlPageDoc*>(active) &&
                    !(ws && ws->IsAveragedDataSet());
    });
    OnUpdate(kAbout, [this](fw::CommandState& s) {
        s.text = "&About " + (m_appName.empty() ? std::string(kApplicationName) : m_appName) + "...";
        s.enabled = IsHandledOnRoute(s.id);
    });
    OnUpdate(kStartupDialog, [this](fw::CommandState& s) {
        s.checked = fw::GetSettings().GetInt("StartupDlg", "StartUp", 0) == 0;
        s.enabled = IsHandledOnRoute(s.id);
    });
    OnUpdate(kTipOfTheDay, [](fw::CommandState& s) {
        s.checked = fw::GetSettings().GetInt(kTipsSection, kTipsStartUpKey, 1) != 0;
    });
    OnUpdate(kTechnicalSupport, [this](fw::CommandState& s) {
        const COmbrelGUIDoc* ws = m_state.workspace;
        if (!ws) {
            s.enabled = false;
            return;
        }
        if (ws->OnUpdateTechnicalSupport() == COmbrelGUIDoc::SupportCommandState::Removed) {
            s.enabled = false;
            s.removed = true;
        }
    });
}

void COmbrelGUIApp::OnFileOpen()
{
    fw::FileChooser request;
    request.title = "Open";
    request.filter = m_workspaceTemplate ? m_workspaceTemplate->GetFilterName() : std::string("Workspaces (*.qwf)");
    request.defaultSuffix = "qwf";
    const std::optional<std::string> path = fw::GetPrompter().ChooseOpenFile(request);
    if (path && !path->empty())
        m_docManager->OpenDocumentFile(*path);
}

void COmbrelGUIApp::OnSaveWorkspace()
{
    if (COmbrelGUIDoc* ws = m_state.workspace)
        ws->OnFileSaveWorkspace();
    UpdateTitle();
}

void COmbrelGUIApp::OnSaveWorkspaceAs()
{
    if (COmbrelGUIDoc* ws = m_state.workspace)
        ws->OnFileSaveWorkspaceAs();
    UpdateTitle();
}

void COmbrelGUIApp::OnFilePrintSetup() { fw::RunPrintSetup(GetPrinter(), m_mainFrame.get()); }

void COmbrelGUIApp::OnReleaseNotes()
{
    // The notes lie beside the help file; of several, the one written last
    // (of equal times, the first by name).
    const QString folder = QFileInfo(QString::fromStdString(m_helpFilePath)).absolutePath();
    const QFileInfoList found = QDir(folder).entryInfoList({QString::fromLatin1(kReleaseNotesPattern)},
                                                           QDir::Files | QDir::Readable, QDir::Name);
    const QFileInfo* newest = nullptr;
    for (const QFileInfo& info : found)
        if (!newest || info.lastModified() > newest->lastModified())
            newest = &info;
    if (!newest) {
        fw::GetPrompter().Notify("No release notes were found in " + folder.toStdString() + ".",
                                 fw::PromptKind::Information);
        return;
    }
    const std::string name = newest->fileName().toStdString();
    const fw::ShellResult result =
        fw::GetShellServices().OpenFile(newest->absoluteFilePath().toStdString(), folder.toStdString());
    if (result.started && result.exitCode == 0)
        return;
    // The opener's status 2: the file is not there.
    const bool missing = result.started && result.exitCode == 2;
    fw::GetPrompter().Notify(name + (missing ? kFileNotFoundText : kUnableToOpenText), fw::PromptKind::Error);
}

void COmbrelGUIApp::OnTipOfTheDay()
{
    const QString path = GetTipsFilePath();
    if (!QFileInfo::exists(path)) {
        // A file that cannot be made is no reason to skip the tips.
        QFile file(path);
        if (file.open(QIODevice::WriteOnly | QIODevice::Text))
            file.write("Tip #1\nTip #2\nTip #3\nTip #4\n");
    }
    CTipDialog dialog(path, m_mainFrame.get());
    fw::GetPrompter().RunModal(dialog);
}

void COmbrelGUIApp::OnTechnicalSupport()
{
    COmbrelGUIDoc* ws = m_state.workspace;
    if (!ws)
        return;
    if (!m_log.WriteSystemInfo()) {
        fw::GetPrompter().Notify(m_log.GetLogPath() + kLogUnwritableText, fw::PromptKind::Error);
        return;
    }
    const std::string path = m_log.GetLogPath();
    // The mail client reads the file: it is closed first, and the next
    // entry opens it again.
    m_log.Close();
    ws->OnTechnicalSupport(path);
}

void COmbrelGUIApp::OpenWebPage(const char* key, const char* def)
{
    const std::string address = fw::GetSettings().GetString(kWebSection, key, def);
    if (!address.empty())
        fw::GetShellServices().OpenUrl(address);
}

void COmbrelGUIApp::OnWebSupport() { OpenWebPage(kSupportPageKey, kDefaultSupportPage); }
void COmbrelGUIApp::OnWebHomePage() { OpenWebPage(kHomePageKey, kDefaultHomePage); }
void COmbrelGUIApp::OnWebForum() { OpenWebPage(kForumPageKey, kDefaultForumPage); }
