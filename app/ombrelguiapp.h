// The program's one application object: it starts the program, registers
// the six document templates, makes the main frame, keeps what the whole
// program shares (name, version, help file, the data file's times and the
// chosen window, the loading flags, the data-validation warning levels, the
// log) and handles the application's commands: workspaces (New, Open, Save,
// Save As, the recent list), opening a data file and loading its data sets,
// Load Measurement Plan, Print Setup, release notes, tips, the web pages,
// technical support and the welcome and About dialogs.
//
// Commands whose work lives elsewhere (the exports) keep their update
// rules here and are enabled once their handler is set (SetCommandHandler).
// The application also makes the two modeless settings sheets and runs the
// data-validation dialog on its warning levels.
#pragma once

#include "app/appinfo.h"
#include "app/dialogs/importsettingsdlg.h"
#include "app/support/logfile.h"
#include "platform/commandtarget.h"
#include "workspace/appstate.h"

#include <QObject>
#include <QString>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

class CFileInfo;
class CMainFrame;
class CMyMultiDocTemplate;
class COmbrelGUIDoc;
class CProcSettingsPsh;
class QMdiSubWindow;
class QPrinter;

namespace fw {
class DocManager;
class Document;
}

class COmbrelGUIApp final : public QObject, public fw::CommandTarget {
    Q_OBJECT

public:
    static constexpr const char* kApplicationName = "Kalvo";
    static constexpr std::uint16_t kVersionNumber = app::kVersionNumber;
    // The application name + ".qhc": the help collection.
    static constexpr const char* kHelpFileName = app::kHelpFile;
    static constexpr const char* kTipsFileName = "KalvoTips.txt";
    static constexpr const char* kReleaseNotesPattern = "*ReadMe.txt";
    static constexpr const char* kCreateFailedText = "Failed to create empty document.";
    static constexpr const char* kLogUnwritableText = "\rUnable to write the log file.";
    static constexpr const char* kFileNotFoundText = "\rFile not found.";
    static constexpr const char* kUnableToOpenText = "\rUnable to open file.";

    // The settings of the web pages (addresses of the maker) and their
    // defaults, and of the tips shown at start-up.
    static constexpr const char* kWebSection = "Settings";
    static constexpr const char* kSupportPageKey = "SupportPageAddress";
    static constexpr const char* kHomePageKey = "HomePageAddress";
    static constexpr const char* kForumPageKey = "ForumPageAddress";
    static constexpr const char* kDefaultSupportPage = "https://www.example.invalid/support";
    static constexpr const char* kDefaultHomePage = "https://www.example.invalid/";
    static constexpr const char* kDefaultForumPage = "https://www.example.invalid/forum";
    static constexpr const char* kTipsSection = "Tips";
    static constexpr const char* kTipsStartUpKey = "StartUp";

    // Where the program's files lie; the defaults are the program's folder
    // and the application data folder. Tests give temporary folders.
    struct Options {
        QString programFolder;
        QString logFolder;
    };

    explicit COmbrelGUIApp(Options options = {});
    ~COmbrelGUIApp() override;
    COmbrelGUIApp(const COmbrelGUIApp&) = delete;
    COmbrelGUIApp& operator=(const COmbrelGUIApp&) = delete;

    // The one application object while it lives, else null.
    static COmbrelGUIApp* Instance();

    // Start-up: names, templates, the main frame, the command line, the
    // window shown. `file`: a workspace to open, or a data file (by its
    // extension) opened as "Open Data File" opens one once the window
    // shows. False ends the program (the reason has been shown).
    bool InitInstance(const std::optional<std::string>& file);
    // Closes every document, then the main frame.
    int ExitInstance();

    // Name, help file, version number and text.
    void InitAppInfo();

    // Replaces the workspace: the save prompt (Cancel stops before anything
    // is closed), all documents closed, then a new untitled workspace (no
    // path) or the one read from `path` with its data. A workspace that
    // cannot be opened leaves a fresh untitled one and gives null.
    COmbrelGUIDoc* OpenDocumentFile(const std::optional<std::string>& path);
    // The document manager's save prompt for every modified document; true
    // when there is no manager.
    bool SaveAllModified();
    void OnFileNew();
    // The first recent workspace's full path, or empty.
    std::string GetMostRecentWorkspace() const;
    // Runs the welcome dialog's command when its setting asks for it.
    void ShowStartupDialog();

    // The data of an opened workspace: the data file `path` as opened is
    // attached to the workspace (a path missing here is reported as a
    // missing file, and nothing else is searched). An empty path has no
    // data to load. The data sets themselves come from the loader set with
    // SetWorkspaceDataLoader.
    bool LoadWorkspaceData(const std::string& path);
    using WorkspaceDataLoader = std::function<bool(const std::string& path)>;
    void SetWorkspaceDataLoader(WorkspaceDataLoader loader) { workspaceDataLoader_ = std::move(loader); }
    // "Open Data File" for a named file (the command line's data files).
    using DataFileOpener = std::function<void(const std::string& path)>;
    void SetDataFileOpener(DataFileOpener opener) { dataFileOpener_ = std::move(opener); }
    // True for the endings of the data files the program opens.
    static bool IsDataFileName(const std::string& path);

    // A handler for one of the application's commands whose work lives
    // elsewhere (33096, 33092).
    void SetCommandHandler(int id, std::function<void()> handler);

    // --- the commands ---------------------------------------------------
    void OnFileOpen();
    void OnSaveWorkspace();
    void OnSaveWorkspaceAs();
    void OnFilePrintSetup();
    void OnReleaseNotes();
    void OnTipOfTheDay();
    void OnTechnicalSupport();
    void OnWebSupport();
    void OnWebHomePage();
    void OnWebForum();

    // --- opening a data file and loading its data sets -------------------
    // The data sets LoadDataSet reads, one bit each.
    enum DataSetBits : unsigned {
        kRawProfileData = 0x1,
        kRawWaveData = 0x2,
        kProcessedProfileData = 0x4,
        kProcessedWaveData = 0x8,
    };
    static constexpr const char* kDataFileChooserTitle = "Select data file to open";
    static constexpr const char* kDataFileFilter =
        "Data Files (*.wpr *.wpb *.prf *.pnx *.svt *.ywt *.cpr *.vl3rx);;All Files (*)";
    static constexpr const char* kNewestFamilyText = "VL3RX data files are not supported by this version.";
    static constexpr const char* kReadingRawProfileText = "Reading raw profile data...  ";
    static constexpr const char* kReadingRawWaveText = "Reading raw wave data...  ";
    static constexpr const char* kReadingProcessedProfileText = "Reading processed profile data...  ";
    static constexpr const char* kReadingProcessedWaveText = "Reading processed wave data...  ";
    static constexpr const char* kProcessingText = "Processing data...  ";
    // The sheets' page masks of a continuous and of a wave document.
    static constexpr std::uint32_t kProcessingSheetPages = 4;
    // The wave processing page, added for a file that records waves.
    static constexpr std::uint32_t kWaveProcessingPage = 8;
    static constexpr std::uint32_t kContinuousViewPages = 51;
    static constexpr std::uint32_t kWaveViewPages = 50;

    // "Open &Data File...": the chooser, then OpenDataFile on the choice.
    void OnOpenDataFile();
    // The whole road for one data file: its span and the window asked,
    // the data documents closed, a new workspace with the file and its
    // data sets. Nothing changes before the window is accepted.
    // (`path` by value: the workspace that holds it is replaced on the way.)
    void OpenDataFile(std::string path);
    // Opens the file, asks for the window in "Select Segment" and stores
    // the file's span and the window; false (nothing stored) when the file
    // does not open, is of the newest family or the dialog is cancelled.
    bool OpenDataFileWithTimeWindow(const std::string& path);
    // Closes every data document and starts a new, empty workspace.
    void CloseDataDocuments();
    // Reads the data sets of `bits` into the first document of each
    // template (a new visible one when there is none). False when it
    // stopped at a data set that could not be read.
    bool LoadDataSet(unsigned bits);
    // The processing run with its status text, then the processed profile
    // data read again; false when either fails.
    bool RunProcessing();
    // After a failed read or write: tells of a lack of memory when the
    // platform's out-of-memory mark says so.
    void ReportOutOfMemory();
    // Shows a file's information in the "Properties" pane.
    void UpdatePropertiesPane(const CFileInfo& info);
    void OnLoadMeasurementPlan();
    // The welcome dialog; after OK its choice is carried out.
    void OnStartupDialog();
    void OnAppAbout();

    // --- what the program shares ------------------------------------------
    const std::string& GetAppName() const noexcept { return m_appName; }
    const std::string& GetVersionText() const noexcept { return m_versionText; }
    std::uint16_t GetVersionNumber() const noexcept { return m_versionNumber; }
    const std::string& GetHelpFilePath() const noexcept { return m_helpFilePath; }
    const QString& GetProgramFolder() const noexcept { return m_programFolder; }
    QString GetTipsFilePath() const;

    AppState& State() noexcept { return m_state; }
    COmbrelGUIDoc* GetWorkspace() const noexcept { return m_state.workspace; }
    CMainFrame* GetMainFrame() const noexcept { return m_mainFrame.get(); }
    fw::DocManager& GetDocManager() noexcept { return *m_docManager; }
    CLogFile& GetLog() noexcept { return m_log; }
    QPrinter& GetPrinter();

    CMyMultiDocTemplate* WorkspaceTemplate() const noexcept { return m_workspaceTemplate; }
    CMyMultiDocTemplate* StartPageTemplate() const noexcept { return m_startPageTemplate; }
    CMyMultiDocTemplate* ContinuousRawTemplate() const noexcept { return m_contRawTemplate; }
    CMyMultiDocTemplate* WaveRawTemplate() const noexcept { return m_waveRawTemplate; }
    CMyMultiDocTemplate* ContinuousProcessedTemplate() const noexcept { return m_contProcTemplate; }
    CMyMultiDocTemplate* WaveProcessedTemplate() const noexcept { return m_waveProcTemplate; }
    // The template of a class name among the six, or null.
    CMyMultiDocTemplate* FindTemplate(const std::string& className) const;

    // The document of the active child window, or null.
    fw::Document* GetActiveDocument() const;

    // The data-validation warning levels (not saved).
    ValidationLevels m_validationLevels;

    // --- the settings sheets and the data validation ----------------------
    // The two modeless sheets, made hidden at start-up and kept until the
    // end; null before start-up and after the exit.
    CProcSettingsPsh* GetProcessingSheet() const noexcept { return m_processingSheet.get(); }
    CProcSettingsPsh* GetViewSheet() const noexcept { return m_viewSheet.get(); }
    // "Data &Validation..." (32896): the levels in the dialog; OK takes them.
    void OnDataValidation();

private:
    void RegisterCommands();
    void CreateTemplates();
    QMdiSubWindow* MakeStartPageFrame(fw::Document& doc);
    // The child frame of a data document.
    QMdiSubWindow* MakeChildFrame(fw::Document& doc);
    // A fresh, untitled workspace after everything was closed.
    COmbrelGUIDoc* NewUntitledWorkspace();
    // Empties the data file's first and last time and the chosen window.
    void ForgetDataFileTimes();
    void CloseAllDocuments();
    void UpdateTitle();
    // True when some target on the command's route has a handler for it.
    bool IsHandledOnRoute(int id) const;
    void OpenWebPage(const char* key, const char* def);
    void OpenDataFileFromCommandLine(const std::string& path);
    // The commands of opening a data file, the welcome and About dialogs.
    void RegisterDataFileCommands();
    // The first document of `t`, or a new visible one; null when none can
    // be made.
    fw::Document* DataDocumentOf(CMyMultiDocTemplate* t);
    // Binds both sheets (or only the view sheet) to `doc` and selects
    // `page` of the processing sheet.
    void BindSheets(fw::Document& doc, bool processingSheet, std::uint32_t viewPages, int page);
    void CreateSettingsSheets();
    void DestroySettingsSheets();

    Options m_options;
    std::string m_appName;
    std::string m_versionText;
    std::uint16_t m_versionNumber = 0;
    std::string m_helpFilePath;
    QString m_programFolder;

    AppState m_state;
    CLogFile m_log;
    std::unique_ptr<fw::DocManager> m_docManager;
    std::unique_ptr<CMainFrame> m_mainFrame;
    std::unique_ptr<QPrinter> m_printer;
    std::unique_ptr<CProcSettingsPsh> m_processingSheet;
    std::unique_ptr<CProcSettingsPsh> m_viewSheet;

    CMyMultiDocTemplate* m_workspaceTemplate = nullptr;
    CMyMultiDocTemplate* m_startPageTemplate = nullptr;
    CMyMultiDocTemplate* m_contRawTemplate = nullptr;
    CMyMultiDocTemplate* m_waveRawTemplate = nullptr;
    CMyMultiDocTemplate* m_contProcTemplate = nullptr;
    CMyMultiDocTemplate* m_waveProcTemplate = nullptr;

    WorkspaceDataLoader workspaceDataLoader_;
    DataFileOpener dataFileOpener_;
};
