// The program's commands as data: one row per command id (menu text with its
// "&" mnemonic, status-bar prompt, icon, whether it carries a check mark),
// the accelerator keys, the menus by resource id and the toolbars by
// resource id. Actions, menus, toolbars and the router's lookups are all
// made from these tables (framework/commandrouter.h, framework/commandbars.h);
// nothing else spells a command's text.
#pragma once

#include <span>
#include <string>

namespace fw {

// Command ids, named for the code that handles them.
namespace cmd {
// File
inline constexpr int kNewWorkspace = 57600;
inline constexpr int kOpenWorkspace = 57601;
inline constexpr int kFileSave = 57603;     // the accelerator's id; built as kSaveWorkspace
inline constexpr int kFileSaveAs = 57604;
inline constexpr int kSaveWorkspace = 32841;
inline constexpr int kSaveWorkspaceAs = 32842;
inline constexpr int kOpenDataFile = 32927;
inline constexpr int kLoadMeasurementPlan = 33134;
inline constexpr int kDataValidation = 32896;
inline constexpr int kExportGraphData = 32840;
inline constexpr int kExportRawData = 33096;
inline constexpr int kExportProcessedData = 33092;
inline constexpr int kPrint = 57607;
inline constexpr int kPrintPreview = 57609;
inline constexpr int kPrintSetup = 57606;
inline constexpr int kRecentFile1 = 57616;  // the recent-file entries are 57616..57619
inline constexpr int kRecentFileLast = 57619;
inline constexpr int kExit = 57665;
// Edit (keys only; nothing handles them)
inline constexpr int kEditCopy = 57634;
inline constexpr int kEditCut = 57635;
inline constexpr int kEditPaste = 57637;
inline constexpr int kEditUndo = 57643;
inline constexpr int kNextPane = 57680;
inline constexpr int kPrevPane = 57681;
// View
inline constexpr int kPanePropertiesFirst = 32954; // pane commands 32954..32961
inline constexpr int kPaneProperties = 32960;
inline constexpr int kPaneHelp = 32961;
inline constexpr int kToolbar = 59392;
inline constexpr int kStatusBar = 59393;
inline constexpr int kCustomizeMenu = 33085;
inline constexpr int kCustomize = 35001;
inline constexpr int kTheme1 = 33082;
inline constexpr int kTheme2 = 33083;
inline constexpr int kTheme3 = 33084;
inline constexpr int kViewSettings = 32908;
inline constexpr int kHistoryMode = 32905;
inline constexpr int kProcessingMode = 32906;
inline constexpr int kImportMode = 32907;
// Processing
inline constexpr int kProcessingSettings = 32876;
inline constexpr int kProcessingStart = 32862;
// Data (playback and selection of the child frame)
inline constexpr int kStop = 32914;
inline constexpr int kFirst = 32915;
inline constexpr int kPrevious = 32916;
inline constexpr int kPlay = 32917;
inline constexpr int kPause = 32918;
inline constexpr int kNext = 32919;
inline constexpr int kLast = 32920;
inline constexpr int kSelectProfile = 32921;
inline constexpr int kSelectTimeseries = 32922;
inline constexpr int kClearProfileGraphs = 32923;
inline constexpr int kClearTimeseriesGraphs = 32924;
inline constexpr int kShowRawPings = 32925;
inline constexpr int kZoomOut = 32950;
inline constexpr int kShowDataGaps = 33127;
inline constexpr int kQuantityFirst = 32968; // the child frame's quantity commands
inline constexpr int kQuantityLast = 33050;
// Window
inline constexpr int kNewWindow = 57648;
inline constexpr int kArrangeIcons = 57649;
inline constexpr int kCascade = 57650;
inline constexpr int kTileHorizontally = 57651;
inline constexpr int kTileVertically = 57652;
inline constexpr int kAutoHideAll = 32818;
inline constexpr int kShowTabs = 32932;
inline constexpr int kRefreshWindow = 32852;
inline constexpr int kWindowsList = 35000;
inline constexpr int kMoreWindows = 32822;
inline constexpr int kActivateView = 32937;
inline constexpr int kCloseDocument = 32938;
inline constexpr int kHideTabs = 32939;
inline constexpr int kAlignTop = 32940;
inline constexpr int kAlignBottom = 32941;
inline constexpr int kAlignLeft = 32942;
inline constexpr int kAlignRight = 32943;
// Help
inline constexpr int kHelpContents = 32856;
inline constexpr int kHelpSearch = 33140;
inline constexpr int kHelpFinder = 57667;
inline constexpr int kContextHelp = 57669; // Shift+F1: What's-This mode
inline constexpr int kHelp = 57670;        // F1
inline constexpr int kDefaultHelp = 57671;
inline constexpr int kWebSupport = 32844;
inline constexpr int kWebHomePage = 32845;
inline constexpr int kWebForum = 32846;
inline constexpr int kTechnicalSupport = 32900;
inline constexpr int kReleaseNotes = 33105;
inline constexpr int kStartupDialog = 32898;
inline constexpr int kAbout = 57664;
inline constexpr int kTipOfTheDay = 32771;
} // namespace cmd

// Resource ids of the menus and toolbars.
namespace res {
inline constexpr int kMainMenu = 128;     // no child window active
inline constexpr int kDocumentMenu = 129; // a child window active
inline constexpr int kTabMenu = 187;      // context menu of the window tabs
inline constexpr int kStandardBar = 128;
inline constexpr int kDataBar = 184;
// The child frame's own toolbars.
inline constexpr int kCurrentBar = 208;
inline constexpr int kProfileBar = 210;
inline constexpr int kWaveHeaderBar = 211;
inline constexpr int kWaveBurstBar = 212;
inline constexpr int kWaveParametersBar = 213;
inline constexpr int kWaveSpectrumBar = 214;
inline constexpr int kSpectrumBar = 221;
inline constexpr int kDirSpectrumBar = 228;
} // namespace res

// The toolbars of a child frame in the order it makes them: title and the
// side it docks on at first.
struct ChildToolBar {
    int id;
    const char* title;
    bool right; // false: left
    bool namesBeside; // the buttons show their names beside the icons
};
std::span<const ChildToolBar> ChildToolBars();

// The ids of the main frame's panes in the order of their icons.
std::span<const int> PaneIconOrder();
// The icon name of a pane of that list (its command's, or a plain pane's
// when it has no command row); null for any other id.
const char* PaneIconName(int paneId);

struct CommandInfo {
    int id;
    const char* text;    // menu text; "&" marks the mnemonic, "\t" the key shown
    const char* prompt;  // status-bar prompt, also the What's-This text
    const char* icon;    // icon name in the program's icon theme (framework/icontheme.h); null: none
    bool checkable;
};

// The row of `id`, or null.
const CommandInfo* FindCommand(int id);
std::span<const CommandInfo> AllCommands();
// The tooltip of a toolbar button: the menu text without its mnemonic, its
// key and a trailing "..." (UTF-8); empty for an unknown id.
std::string ToolTipText(int id);
// The same made of a menu text (one an update rule set, say).
std::string ToolTipFromMenuText(const std::string& menuText);

struct Accelerator {
    const char* key; // in QKeySequence's portable form
    int id;
};
std::span<const Accelerator> AllAccelerators();

enum class MenuEntryKind {
    Command,     // `id`, with `text` replacing the table's text when given
    Separator,
    Popup,       // a submenu titled `text`; its entries follow up to End
    End,
    RecentFiles, // where the recent-file entries go (57616..57619)
    WindowList,  // where the list of child windows goes (35000)
};

struct MenuEntry {
    MenuEntryKind kind;
    int id;
    const char* text;
};

// The entries of a menu (the top-level popups of a menu bar, or a context
// menu's popup); empty for an unknown id.
std::span<const MenuEntry> MenuEntries(int menuId);

// Toolbar buttons in order; 0 is a separator.
std::span<const int> ToolBarButtons(int toolbarId);

} // namespace fw
