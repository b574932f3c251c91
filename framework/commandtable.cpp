/*
 * Holds the commands, keys, menus and toolbars as constant tables, with small functions that look
 * rows up or hand out a whole table. Command ids tie the tables together: menus, toolbars and keys
 * name an id, and FindCommand supplies its text, prompt, icon and check flag. Menus are flat lists
 * in which a Popup opens a level and an End closes it; toolbars are lists of ids in which 0 is a
 * separator. The spans and pointers given out refer to static data, so callers may keep them for
 * the life of the program and own nothing.
 */
#include "framework/commandtable.h"

#include <algorithm>
#include <array>

namespace fw {

namespace {

// A null icon name rather than an empty one, so that PaneIconName can tell a row without an icon
// by comparing with nullptr.
constexpr const char* kNoIcon = nullptr;
// A pane of the image strip that has no command row of its own.
constexpr const char* kPaneIcon = "kalvo-pane";

// Menu texts are the program's own; prompts say what the command does.
constexpr CommandInfo kCommands[] = {
    // File
    {cmd::kNewWorkspace, "&New Workspace\tCtrl+N", "Create a new workspace", "document-new", false},
    {cmd::kOpenWorkspace, "&Open Workspace...\tCtrl+O", "Open an existing workspace", "document-open", false},
    {cmd::kFileSave, "&Save\tCtrl+S", "Save the active document", "document-save", false},
    {cmd::kFileSaveAs, "Save &As...", "Save the active document with a new name", "document-save-as", false},
    {cmd::kSaveWorkspace, "&Save Workspace\tCtrl+S", "Save the workspace", "document-save", false},
    {cmd::kSaveWorkspaceAs, "Save Workspace &As...", "Save the workspace with a new name", "document-save-as", false},
    {cmd::kOpenDataFile, "Open &Data File...", "Open an instrument data file", "kalvo-data-file-open", false},
    {cmd::kLoadMeasurementPlan, "Load Measurement P&lan...", "Open the data file again with a new time window", "kalvo-measurement-plan", false},
    {cmd::kDataValidation, "Data &Validation...", "Set the warning levels of the data validation", "kalvo-data-validation", false},
    {cmd::kExportGraphData, "&Export Graph Data...", "Export the data of the active graph", "document-export", false},
    {cmd::kExportRawData, "Export Ra&w Data...", "Export the raw data as ASCII files", "document-export", false},
    {cmd::kExportProcessedData, "Expor&t Processed Data...", "Export the processed data as ASCII files", "document-export", false},
    {cmd::kPrint, "&Print...\tCtrl+P", "Print the active document", "document-print", false},
    {cmd::kPrintPreview, "Print Pre&view", "Display full pages", "document-print-preview", false},
    {cmd::kPrintSetup, "P&rint Setup...", "Change the printer and printing options", "configure", false},
    {cmd::kRecentFile1, "Recent File", "Open this workspace", kNoIcon, false},
    {cmd::kRecentFile1 + 1, "Recent File", "Open this workspace", kNoIcon, false},
    {cmd::kRecentFile1 + 2, "Recent File", "Open this workspace", kNoIcon, false},
    {cmd::kRecentFileLast, "Recent File", "Open this workspace", kNoIcon, false},
    {cmd::kExit, "E&xit", "Quit the application; prompts to save the workspace", "application-exit", false},
    // Edit: keys only
    {cmd::kEditCopy, "&Copy\tCtrl+C", "Copy the selection to the clipboard", "edit-copy", false},
    {cmd::kEditCut, "Cu&t\tCtrl+X", "Cut the selection to the clipboard", "edit-cut", false},
    {cmd::kEditPaste, "&Paste\tCtrl+V", "Insert the clipboard contents", "edit-paste", false},
    {cmd::kEditUndo, "&Undo\tCtrl+Z", "Undo the last action", "edit-undo", false},
    {cmd::kNextPane, "Next Pane", "Switch to the next window pane", kNoIcon, false},
    {cmd::kPrevPane, "Previous Pane", "Switch back to the previous window pane", kNoIcon, false},
    // View
    {cmd::kPaneProperties, "&Properties", "Show the properties pane", "document-properties", false},
    {cmd::kPaneHelp, "&Help", "Show the help pane", "help-contextual", false},
    {cmd::kToolbar, "Toolbar", "Show or hide the toolbar", kNoIcon, true},
    {cmd::kStatusBar, "Status Bar", "Show or hide the status bar", kNoIcon, true},
    {cmd::kCustomizeMenu, "Customize...", "Customize the toolbars", "configure-toolbars", false},
    {cmd::kCustomize, "Customize...", "Show or hide toolbar buttons", "configure-toolbars", false},
    {cmd::kTheme1, "Theme 1", "Switch to theme 1", kNoIcon, false},
    {cmd::kTheme2, "Theme 2", "Switch to theme 2", kNoIcon, false},
    {cmd::kTheme3, "Theme 3", "Switch to theme 3", kNoIcon, false},
    {cmd::kViewSettings, "&View Settings...", "Edit the view settings of the active document", "kalvo-view-settings", false},
    {cmd::kHistoryMode, "History mode", "Switch to History mode", kNoIcon, true},
    {cmd::kProcessingMode, "Processing mode", "Switch to Processing mode", kNoIcon, true},
    {cmd::kImportMode, "Import mode", "Switch to Import mode", kNoIcon, true},
    // Processing
    {cmd::kProcessingSettings, "&Settings...", "Edit the processing settings", "kalvo-processing-settings", false},
    {cmd::kProcessingStart, "S&tart", "Process the data set", "kalvo-processing-start", false},
    // Data
    {cmd::kStop, "Stop", "Stop the playback", "media-playback-stop", true},
    {cmd::kFirst, "&First", "Move to the first point", "media-skip-backward", false},
    {cmd::kPrevious, "P&revious", "Move back one playback step", "media-seek-backward", false},
    {cmd::kPlay, "&Play", "Play the data through", "media-playback-start", true},
    {cmd::kPause, "P&ause", "Pause the playback", "media-playback-pause", true},
    {cmd::kNext, "&Next", "Move on one playback step", "media-seek-forward", false},
    {cmd::kLast, "&Last", "Move to the last point", "media-skip-forward", false},
    {cmd::kSelectProfile, "&Select Profile", "Select time points with the mouse", "kalvo-select-profile", true},
    {cmd::kSelectTimeseries, "Select &Timeseries", "Select cells with the mouse", "kalvo-select-timeseries", true},
    {cmd::kClearProfileGraphs, "&Clear Profile Graphs", "Remove the time markers", "kalvo-clear-profile-graphs", false},
    {cmd::kClearTimeseriesGraphs, "Cl&ear Timeseries Graphs", "Remove the cell markers", "kalvo-clear-timeseries-graphs", false},
    {cmd::kShowRawPings, "S&how Raw Pings", "Show the raw pings", "kalvo-raw-pings", true},
    {cmd::kZoomOut, "Zoom Out", "Undo the last zoom", "zoom-out", false},
    {cmd::kShowDataGaps, "Show data gaps", "Show the gaps in the data", "kalvo-data-gaps", true},
    // The "Current" toolbar: time series of one quantity (per picked cell for
    // the single quantities, for one chosen cell for the groups).
    {32968, "Speed", "Show or remove the time series of Speed of the picked cells", "kalvo-speed", true},
    {32969, "Direction", "Show or remove the time series of Direction of the picked cells", "kalvo-direction", true},
    {32970, "Velocity East", "Show or remove the time series of Velocity East of the picked cells", "kalvo-velocity-east", true},
    {32971, "Velocity North", "Show or remove the time series of Velocity North of the picked cells", "kalvo-velocity-north", true},
    {32972, "Velocity Up", "Show or remove the time series of Velocity Up of the picked cells", "kalvo-velocity-up", true},
    {32973, "Velocity Y", "Show or remove the time series of Velocity Y of the picked cells", "kalvo-velocity-y", true},
    {32974, "Velocity X", "Show or remove the time series of Velocity X of the picked cells", "kalvo-velocity-x", true},
    {32975, "Velocity Z", "Show or remove the time series of Velocity Z of the picked cells", "kalvo-velocity-z", true},
    {32976, "Velocity beam 1", "Show or remove the time series of Velocity beam 1 of the picked cells", "kalvo-velocity-beam-1", true},
    {32977, "Velocity beam 2", "Show or remove the time series of Velocity beam 2 of the picked cells", "kalvo-velocity-beam-2", true},
    {32978, "Velocity beam 3", "Show or remove the time series of Velocity beam 3 of the picked cells", "kalvo-velocity-beam-3", true},
    {32979, "Velocity beam 4", "Show or remove the time series of Velocity beam 4 of the picked cells", "kalvo-velocity-beam-4", true},
    {32980, "SNR beam 1", "Show or remove the time series of SNR beam 1 of the picked cells", "kalvo-snr-beam-1", true},
    {32981, "SNR beam 2", "Show or remove the time series of SNR beam 2 of the picked cells", "kalvo-snr-beam-2", true},
    {32982, "SNR beam 3", "Show or remove the time series of SNR beam 3 of the picked cells", "kalvo-snr-beam-3", true},
    {32983, "SNR beam 4", "Show or remove the time series of SNR beam 4 of the picked cells", "kalvo-snr-beam-4", true},
    {32984, "Average SNR", "Show or remove the time series of Average SNR of the picked cells", "kalvo-snr-average", true},
    {32985, "Correlation beam 1", "Show or remove the time series of Correlation beam 1 of the picked cells", "kalvo-correlation-beam-1", true},
    {32986, "Correlation beam 2", "Show or remove the time series of Correlation beam 2 of the picked cells", "kalvo-correlation-beam-2", true},
    {32987, "Correlation beam 3", "Show or remove the time series of Correlation beam 3 of the picked cells", "kalvo-correlation-beam-3", true},
    {32988, "Correlation beam 4", "Show or remove the time series of Correlation beam 4 of the picked cells", "kalvo-correlation-beam-4", true},
    {32989, "Average correlation", "Show or remove the time series of Average correlation of the picked cells", "kalvo-correlation-average", true},
    {32990, "Status", "Show or remove the Status axis", "kalvo-status", true},
    {32991, "System", "Show or remove the System axis", "kalvo-system", true},
    {32992, "Ensemble counter", "Show or remove the Ensemble counter axis", "kalvo-ensemble-counter", true},
    {32993, "Speed/Direction", "Show or remove the Speed/Direction axis", "kalvo-speed-direction", true},
    {32994, "ENU velocity", "Show or remove the ENU velocity axis", "kalvo-velocity-enu", true},
    {32995, "XYZ velocity", "Show or remove the XYZ velocity axis", "kalvo-velocity-xyz", true},
    {32996, "Beam velocity", "Show or remove the Beam velocity axis", "kalvo-velocity-beams", true},
    {32997, "Amp all beams", "Show or remove the Amp all beams axis", "kalvo-amplitude-beams", true},
    {32998, "SNR all beams", "Show or remove the SNR all beams axis", "kalvo-snr-beams", true},
    {32999, "Sensors", "Show or remove the Sensors axis", "kalvo-sensors", true},
    {33000, "Attitude", "Show or remove the Attitude axis", "kalvo-attitude", true},
    {33001, "Analog inputs", "Show or remove the Analog inputs axis", "kalvo-analog-inputs", true},
    // The "Profile" toolbar: the quantity of the contour.
    {33002, "Speed", "Show Speed in the contour", "kalvo-speed", true},
    {33003, "Direction", "Show Direction in the contour", "kalvo-direction", true},
    {33004, "Velocity East", "Show Velocity East in the contour", "kalvo-velocity-east", true},
    {33005, "Velocity North", "Show Velocity North in the contour", "kalvo-velocity-north", true},
    {33006, "Velocity Up", "Show Velocity Up in the contour", "kalvo-velocity-up", true},
    {33007, "Velocity X", "Show Velocity X in the contour", "kalvo-velocity-x", true},
    {33008, "Velocity Z", "Show Velocity Z in the contour", "kalvo-velocity-z", true},
    {33009, "Velocity Y", "Show Velocity Y in the contour", "kalvo-velocity-y", true},
    {33010, "Velocity beam 1", "Show Velocity beam 1 in the contour", "kalvo-velocity-beam-1", true},
    {33011, "Velocity beam 2", "Show Velocity beam 2 in the contour", "kalvo-velocity-beam-2", true},
    {33012, "Velocity beam 3", "Show Velocity beam 3 in the contour", "kalvo-velocity-beam-3", true},
    {33013, "Velocity beam 4", "Show Velocity beam 4 in the contour", "kalvo-velocity-beam-4", true},
    {33014, "SNR beam 1", "Show SNR beam 1 in the contour", "kalvo-snr-beam-1", true},
    {33015, "SNR beam 2", "Show SNR beam 2 in the contour", "kalvo-snr-beam-2", true},
    {33016, "SNR beam 3", "Show SNR beam 3 in the contour", "kalvo-snr-beam-3", true},
    {33017, "SNR beam 4", "Show SNR beam 4 in the contour", "kalvo-snr-beam-4", true},
    {33018, "Average SNR", "Show Average SNR in the contour", "kalvo-snr-average", true},
    {33019, "Correlation beam 1", "Show Correlation beam 1 in the contour", "kalvo-correlation-beam-1", true},
    {33020, "Correlation beam 2", "Show Correlation beam 2 in the contour", "kalvo-correlation-beam-2", true},
    {33021, "Correlation beam 3", "Show Correlation beam 3 in the contour", "kalvo-correlation-beam-3", true},
    {33022, "Correlation beam 4", "Show Correlation beam 4 in the contour", "kalvo-correlation-beam-4", true},
    {33023, "Average correlation", "Show Average correlation in the contour", "kalvo-correlation-average", true},
    // The wave toolbars; the prompt is the button's tool tip.
    {33024, "Status", "Status", "kalvo-status", true},
    {33025, "Attitude", "Attitude", "kalvo-attitude", true},
    {33026, "Sensors", "Sensors", "kalvo-sensors", true},
    {33027, "Pressure", "Pressure", "kalvo-pressure", true},
    {33028, "Position", "Position", "kalvo-position", true},
    {33029, "Beam noise", "Beam noise", "kalvo-beam-noise", true},
    {33030, "Beam velocity", "Beam velocity", "kalvo-velocity-beams", true},
    {33031, "SNR all beams", "SNR all beams", "kalvo-snr-beams", true},
    {33032, "Amplitude all beams", "Amplitude all beams", "kalvo-amplitude-beams", true},
    {33033, "Correlation all beams", "Correlation all beams", "kalvo-correlation-beams", true},
    {33034, "Position", "Position", "kalvo-position", true},
    {33035, "Wave count", "Wave count", "kalvo-wave-count", true},
    {33036, "Wave status", "Wave status", "kalvo-wave-status", true},
    {33037, "Wave height", "Wave height", "kalvo-wave-height", true},
    {33038, "Wave period - spectra based", "Wave period - spectra based", "kalvo-wave-period-spectrum", true},
    {33039, "Wave period - timeseries based", "Wave period - timeseries based", "kalvo-wave-period-timeseries", true},
    {33040, "Wave direction", "Wave direction", "kalvo-wave-direction", true},
    {33041, "Wave pressure", "Wave pressure", "kalvo-wave-pressure", true},
    {33042, "Energy Spectrogram", "Energy Spectrogram", "kalvo-energy-spectrogram", true},
    {33043, "Frequency Diagram", "Frequency Diagram", "kalvo-frequency-diagram", true},
    {33044, "Direction Spectrogram", "Direction Spectrogram", "kalvo-direction-spectrogram", true},
    {33045, "Directional Spread", "Directional Spread", "kalvo-directional-spread", true},
    {33046, "Energy density", "Energy density", "kalvo-energy-density", true},
    {33047, "Direction and spread", "Direction and spread", "kalvo-direction-spread", true},
    {33048, "ASTdirection spectrum", "AST direction spectrum", "kalvo-dirspectrum-surface", true},
    {33049, "Velocity diirection spectrum", "Velocity direction spectrum", "kalvo-dirspectrum-velocity", true},
    {33050, "Pressure direction spectrum", "Pressure direction spectrum", "kalvo-dirspectrum-pressure", true},
    // Window
    {cmd::kNewWindow, "&New Window", "Open another window for the active document", "window-new", false},
    {cmd::kArrangeIcons, "&Arrange Icons", "Arrange the minimised windows", "view-list-icons", false},
    {cmd::kCascade, "&Cascade", "Arrange the windows so they overlap", "kalvo-cascade", false},
    {cmd::kTileHorizontally, "&Tile Horizontally", "Arrange the windows one above the other", "view-split-top-bottom", false},
    {cmd::kTileVertically, "Tile &Vertically", "Arrange the windows side by side", "view-split-left-right", false},
    {cmd::kAutoHideAll, "A&uto Hide All", "Hide every open pane at the frame's edge", "view-left-close", false},
    {cmd::kShowTabs, "&Show Tabs", "Show or hide the window tabs", "kalvo-window-tabs", true},
    {cmd::kRefreshWindow, "&Refresh Window\tF5", "Draw the active window again", "view-refresh", false},
    {cmd::kWindowsList, "Windows List", "Activate this window", kNoIcon, false},
    {cmd::kMoreWindows, "More Windows...", "List every open window", "kalvo-window-list", false},
    {cmd::kActivateView, "&Activate View", "Activate this window", kNoIcon, false},
    {cmd::kCloseDocument, "Close Document", "Close this document", "document-close", false},
    {cmd::kHideTabs, "Hide Tabs", "Hide the window tabs", "tab-close", false},
    {cmd::kAlignTop, "Align Top", "Show the window tabs at the top", "align-vertical-top", true},
    {cmd::kAlignBottom, "Align Bottom", "Show the window tabs at the bottom", "align-vertical-bottom", true},
    {cmd::kAlignLeft, "Align Left", "Show the window tabs at the left", "align-horizontal-left", true},
    {cmd::kAlignRight, "Align Right", "Show the window tabs at the right", "align-horizontal-right", true},
    // Help
    {cmd::kHelpContents, "&Contents and Index\tF1", "Show the help contents", "help-contents", false},
    {cmd::kHelpSearch, "Display Search", "Search the help", "search", false},
    {cmd::kHelpFinder, "Help Topics", "List the help topics", "help-contents", false},
    {cmd::kContextHelp, "What's This?\tShift+F1", "Click a button, menu or window to see what it does", "help-whatsthis", false},
    {cmd::kHelp, "Help\tF1", "Show help for the current task", "help-contents", false},
    {cmd::kDefaultHelp, "Help", "Show the help contents", "help-contents", false},
    {cmd::kWebSupport, "Online Support", "Open the support web page", "internet-services", false},
    {cmd::kWebHomePage, "Quorel &Home Page", "Open the Quorel home page", "go-home", false},
    {cmd::kWebForum, "Quorel &FAQ", "Open the Quorel forum web page", "help-feedback", false},
    {cmd::kTechnicalSupport, "Technical &Support...", "Mail a support request with the application log", "mail-send", false},
    {cmd::kReleaseNotes, "&Release Notes", "Open the release notes", kNoIcon, false},
    {cmd::kStartupDialog, "Startup &Dialog...", "Show the welcome dialog", kNoIcon, true},
    {cmd::kAbout, "&About Ombrel...", "Show the program's name, version and copyright", "help-about", false},
    {cmd::kTipOfTheDay, "Tip of the Day", "Show a tip", "help-hint", true},
};

// An id may have several rows, and MakeAction gathers them in this order: copy gets Ctrl+C and
// then Ctrl+Ins, cut gets Shift+Del and then Ctrl+X. The first one becomes the action's main
// shortcut in Qt. A key must stand here only once, because two enabled actions with the same key
// are ambiguous to Qt and neither runs. The key written after a tab in a menu text is display
// only; a row here is what binds it. The names are parsed by QKeySequence, so they must use Qt's
// spelling.
constexpr Accelerator kAccelerators[] = {
    {"Ctrl+C", cmd::kEditCopy},
    {"Ctrl+N", cmd::kNewWorkspace},
    {"Ctrl+O", cmd::kOpenWorkspace},
    {"Ctrl+P", cmd::kPrint},
    // The key table names the framework's save; the program saves the workspace.
    {"Ctrl+S", cmd::kSaveWorkspace},
    {"Ctrl+V", cmd::kEditPaste},
    {"Alt+Backspace", cmd::kEditUndo},
    {"Shift+Del", cmd::kEditCut},
    {"F1", cmd::kHelp},
    {"Shift+F1", cmd::kContextHelp},
    {"F5", cmd::kRefreshWindow},
    {"F6", cmd::kNextPane},
    {"Shift+F6", cmd::kPrevPane},
    {"Ctrl+Ins", cmd::kEditCopy},
    {"Shift+Ins", cmd::kEditPaste},
    {"Ctrl+X", cmd::kEditCut},
    {"Ctrl+Z", cmd::kEditUndo},
};

// With no text the menu shares the id's one action and the wording of kCommands. With a text it
// gets a further action: the document menu passes "Data Val&idation..." and so has its mnemonic on
// the i, while the main menu keeps the table's "Data &Validation...".
constexpr MenuEntry Cmd(int id, const char* text = nullptr) { return {MenuEntryKind::Command, id, text}; }
// Carries no command; AddEntries asks the menu itself for a separator, so id and text are unused.
constexpr MenuEntry Sep() { return {MenuEntryKind::Separator, 0, nullptr}; }
// Opens a level that needs its own End(). If the End() of "Tool&bars" were left out, the End() of
// "&View" would close the submenu instead, and the popups after it would land inside "&View". The
// text must not be null, as it becomes the title.
constexpr MenuEntry Pop(const char* text) { return {MenuEntryKind::Popup, 0, text}; }
// Closes the innermost open level only, so a submenu that ends its parent popup is followed by two
// of these, as after the themes.
constexpr MenuEntry End() { return {MenuEntryKind::End, 0, nullptr}; }
// AddEntries goes by the kind alone and puts an invisible anchor here; the id is not turned into
// an action at this point.
constexpr MenuEntry Mru() { return {MenuEntryKind::RecentFiles, cmd::kRecentFile1, nullptr}; }
// Like Mru(), it becomes an invisible anchor, before which the open windows are listed; in the
// document menu that puts them above "More Windows...".
constexpr MenuEntry WindowList() { return {MenuEntryKind::WindowList, cmd::kWindowsList, nullptr}; }

// Menu 128: while no child window is active.
constexpr MenuEntry kMainMenu[] = {
    Pop("&File"),
      Cmd(cmd::kNewWorkspace), Cmd(cmd::kOpenWorkspace), Cmd(cmd::kSaveWorkspace), Cmd(cmd::kSaveWorkspaceAs), Sep(),
      Cmd(cmd::kOpenDataFile), Cmd(cmd::kDataValidation), Sep(),
      Cmd(cmd::kPrintSetup), Sep(),
      Mru(), Sep(),
      Cmd(cmd::kExit),
    End(),
    Pop("&View"),
      Cmd(cmd::kPaneProperties), Cmd(cmd::kPaneHelp), Sep(),
      Pop("Tool&bars"), Cmd(cmd::kToolbar), Cmd(cmd::kCustomizeMenu), End(), Sep(),
      Pop("The&mes"), Cmd(cmd::kTheme1), Cmd(cmd::kTheme2), Cmd(cmd::kTheme3), End(),
    End(),
    Pop("&Help"),
      Cmd(cmd::kHelpContents), Sep(),
      Pop("Quorel on the &Web"), Cmd(cmd::kWebSupport), Cmd(cmd::kWebForum, "Quorel &FAQ"), Sep(), Cmd(cmd::kWebHomePage), End(),
      Cmd(cmd::kTechnicalSupport), Cmd(cmd::kReleaseNotes), Cmd(cmd::kStartupDialog), Sep(),
      Cmd(cmd::kAbout),
    End(),
};

// Menu 129: while a child window is active.
constexpr MenuEntry kDocumentMenu[] = {
    Pop("&File"),
      Cmd(cmd::kNewWorkspace), Cmd(cmd::kOpenWorkspace), Cmd(cmd::kSaveWorkspace), Cmd(cmd::kSaveWorkspaceAs), Sep(),
      Cmd(cmd::kOpenDataFile), Cmd(cmd::kLoadMeasurementPlan), Cmd(cmd::kDataValidation, "Data Val&idation..."), Sep(),
      Cmd(cmd::kExportGraphData), Cmd(cmd::kExportRawData), Cmd(cmd::kExportProcessedData), Sep(),
      Cmd(cmd::kPrint), Cmd(cmd::kPrintPreview), Cmd(cmd::kPrintSetup), Sep(),
      Mru(), Sep(),
      Cmd(cmd::kExit),
    End(),
    Pop("&View"),
      Cmd(cmd::kPaneProperties), Cmd(cmd::kPaneHelp), Sep(),
      Pop("Tool&bars"), Cmd(cmd::kToolbar), Cmd(cmd::kCustomizeMenu), End(), Sep(),
      Cmd(cmd::kViewSettings),
      Pop("The&mes"), Cmd(cmd::kTheme1), Cmd(cmd::kTheme2), Cmd(cmd::kTheme3), End(),
    End(),
    Pop("Processing"),
      Cmd(cmd::kProcessingSettings), Sep(), Cmd(cmd::kProcessingStart),
    End(),
    Pop("Data"),
      Cmd(cmd::kFirst), Cmd(cmd::kPrevious), Cmd(cmd::kPlay), Sep(),
      Cmd(cmd::kPause), Cmd(cmd::kNext), Cmd(cmd::kLast), Sep(),
      Cmd(cmd::kSelectProfile), Cmd(cmd::kSelectTimeseries), Cmd(cmd::kClearProfileGraphs), Cmd(cmd::kClearTimeseriesGraphs), Sep(),
      Cmd(cmd::kShowRawPings),
    End(),
    Pop("&Window"),
      Cmd(cmd::kNewWindow), Cmd(cmd::kCascade), Cmd(cmd::kTileHorizontally), Cmd(cmd::kTileVertically), Cmd(cmd::kArrangeIcons), Sep(),
      Cmd(cmd::kAutoHideAll), Cmd(cmd::kShowTabs), Sep(),
      Cmd(cmd::kRefreshWindow), Sep(),
      WindowList(), Cmd(cmd::kMoreWindows),
    End(),
    Pop("&Help"),
      Cmd(cmd::kHelpContents), Sep(),
      Pop("Quorel on the &Web"), Cmd(cmd::kWebSupport), Cmd(cmd::kWebForum, "Quorel &Forum"), Sep(), Cmd(cmd::kWebHomePage), End(),
      Cmd(cmd::kTechnicalSupport), Cmd(cmd::kReleaseNotes), Cmd(cmd::kStartupDialog), Sep(),
      Cmd(cmd::kAbout),
    End(),
};

// Menu 187: the context menu of the window tabs.
constexpr MenuEntry kTabMenu[] = {
    Pop("Tabs"),
      Cmd(cmd::kActivateView), Cmd(cmd::kCloseDocument), Cmd(cmd::kAlignLeft), Cmd(cmd::kAlignTop),
      Cmd(cmd::kAlignRight), Cmd(cmd::kAlignBottom), Cmd(cmd::kHideTabs),
    End(),
};

// A 0 asks for a separator, but FillToolBar draws it only between two visible buttons. With
// kOpenDataFile and kLoadMeasurementPlan both hidden, the zeros on either side of them give one
// separator between kSaveWorkspace and kViewSettings; with kNewWorkspace hidden, the first 0 gives
// none. With the last two commands hidden, the 0 before them gives none either, so the groups can
// be written without regard to what is hidden.
constexpr int kStandardBar[] = {
    cmd::kNewWorkspace, 0,
    cmd::kOpenWorkspace, cmd::kSaveWorkspace, 0,
    cmd::kOpenDataFile, cmd::kLoadMeasurementPlan, 0,
    cmd::kViewSettings, cmd::kProcessingSettings, cmd::kProcessingStart, 0,
    cmd::kHelpContents, cmd::kShowTabs, cmd::kMoreWindows, 0,
    cmd::kPrint, cmd::kHelpSearch, cmd::kAbout, 0,
    cmd::kZoomOut, cmd::kShowDataGaps,
};

// The same commands, order and groups as the "Data" popup of the document menu. Nothing links the
// two lists, so a command added to one must be added to the other by hand. The button and the menu
// item are the same action, hence show the same check mark.
constexpr int kDataBar[] = {
    cmd::kFirst, cmd::kPrevious, cmd::kPlay, 0,
    cmd::kPause, cmd::kNext, cmd::kLast, 0,
    cmd::kSelectProfile, cmd::kSelectTimeseries, cmd::kClearProfileGraphs, cmd::kClearTimeseriesGraphs, 0,
    cmd::kShowRawPings,
};

// The child frame's toolbars.
constexpr int kCurrentBar[] = {
    32968, 32969, 32970, 32971, 32972, 32974, 32973, 32975,
    32976, 32977, 32978, 32979, 32980, 32981, 32982, 32983, 32984, 32985, 32986, 32987, 32988, 32989, 0,
    32993, 32994, 32995, 32996, 32998, 32997, 32999, 33000, 33001, 32990, 32991, 32992,
};
// The order here is the order on the bar, not that of the ids: 33009 stands before 33008 so that
// the buttons read Velocity X, Y, Z. There is no 0, so the bar has no separators.
constexpr int kProfileBar[] = {
    33002, 33003, 33004, 33005, 33006, 33007, 33009, 33008, 33010, 33011, 33012, 33013,
    33014, 33015, 33016, 33017, 33018, 33019, 33020, 33021, 33022, 33023,
};
// Each number needs its row in kCommands; an id without one still gets a button, but with the bare
// number as its text and no icon from the table.
constexpr int kWaveHeaderBar[] = {33024, 33025, 33026, 33027, 33028, 33029};
// 33034 has the same name and icon as 33028 of the header bar but is a command of its own. A
// shared id would mean a shared action, and with it one check mark and one enabled state for both
// bars.
constexpr int kWaveBurstBar[] = {33030, 33031, 33032, 33033, 33034};
// The 0 sets 33041 apart from the six before it; if 33041 is hidden, the separator goes with it.
constexpr int kWaveParametersBar[] = {33035, 33036, 33037, 33038, 33039, 33040, 0, 33041};
// Four buttons, two of them spectrograms. The bar is found by its id, as another one has the same
// title.
constexpr int kWaveSpectrumBar[] = {33042, 33043, 33044, 33045};
// Shown under the same title as the bar above, so code that looks for one of the two must compare
// ids, not titles.
constexpr int kSpectrumBar[] = {33046, 33047};
// The names differ only in the source of the spectrum, which is why the text beside the icon
// matters on this bar.
constexpr int kDirSpectrumBar[] = {33048, 33049, 33050};

// Two of them share the title "Wave spectrum". Each holds buttons of alike
// quantities (four beams, two spectrograms, three direction spectra): their
// names stand beside the icons.
constexpr ChildToolBar kChildToolBars[] = {
    {res::kCurrentBar, "Current", false, true},
    {res::kProfileBar, "Profile", true, true},
    {res::kWaveHeaderBar, "Wave header", true, true},
    {res::kWaveBurstBar, "Wave burst", true, true},
    {res::kWaveParametersBar, "Wave parameters", true, true},
    {res::kWaveSpectrumBar, "Wave spectrum", true, true},
    {res::kSpectrumBar, "Wave spectrum", true, true},
    {res::kDirSpectrumBar, "Dir spectrum", true, true},
};

// The main frame's pane icons in the order of its image strip; only the
// "Properties" and "Help" panes have commands of their own with a name.
constexpr int kPaneIconOrder[] = {32958, cmd::kPaneProperties, 32957, 32959, cmd::kPanePropertiesFirst, 32956,
                                  cmd::kPaneHelp};

} // namespace

// A linear search that takes the first row with the id, so a second row for the same id would
// never be seen. The pointer leads into the static table and stays valid. The router asks again
// whenever it applies a state to an action that is not removed, so the cost of this search counts
// at every update.
const CommandInfo* FindCommand(int id)
{
    for (const CommandInfo& c : kCommands)
        if (c.id == id)
            return &c;
    // Null is an ordinary answer: MakeAction then labels the action with its number, ToolTipText
    // gives an empty string, and PaneIconName falls back to the common pane icon.
    return nullptr;
}

// In table order, and including commands that stand in no menu, such as the editing commands that
// have keys only.
std::span<const CommandInfo> AllCommands() { return kCommands; }

// Made from the row's menu text and not from its prompt, which serves as status tip and
// What's-This text. "Save Workspace &As..." gives "Save Workspace As".
std::string ToolTipText(int id)
{
    const CommandInfo* c = FindCommand(id);
    // The text turns into a std::string here, which must not be built from null, so each row in
    // kCommands needs a text even when it has no icon.
    return c != nullptr ? ToolTipFromMenuText(c->text) : std::string();
}

// Reduces a menu text to the plain name: "&Open Workspace...\tCtrl+O" becomes "Open Workspace".
// The router also passes it texts that come from update rules, so a button whose menu item changes
// its wording gets a matching tooltip. An empty text gives an empty result.
std::string ToolTipFromMenuText(const std::string& menuText)
{
    std::string out;
    // The tab separates the name from the key shown beside it, so the loop ends there and the key
    // never reaches the tooltip.
    for (std::size_t i = 0; i < menuText.size() && menuText[i] != '\t'; ++i) {
        if (menuText[i] == '&') {
            // The bound is tested before looking ahead, so a lone ampersand at the very end is
            // simply dropped. In "A&&B" the first ampersand sees the second, the index moves onto
            // it, one ampersand is written, and the loop goes on at B, giving "A&B".
            if (i + 1 < menuText.size() && menuText[i + 1] == '&')
                out += menuText[++i]; // "&&" is a literal ampersand
            continue;
        }
        // Copying byte by byte keeps UTF-8 intact, since the bytes of a multi-byte character never
        // equal the ASCII tab or ampersand.
        out += menuText[i];
    }
    // Has to wait until the loop is done: in "&Print...\tCtrl+P" the dots are at the end only once
    // the key is cut off. The length test comes first because size() is unsigned and size() - 3
    // would wrap round for a shorter text. Just one group of three dots is taken off, so a text of
    // only "..." becomes empty.
    if (out.size() >= 3 && out.compare(out.size() - 3, 3, "...") == 0)
        out.resize(out.size() - 3);
    return out;
}

// The order of the rows matters to the caller, which hands an id's keys to its action as they
// come.
std::span<const Accelerator> AllAccelerators() { return kAccelerators; }

// Gives the flat list for a menu id. In the cases the res:: name is the id and the bare name is
// the array of this file, though the two are spelled alike. Each array turns into a span with its
// own length, so the builders know where a table stops even without a closing End.
std::span<const MenuEntry> MenuEntries(int menuId)
{
    switch (menuId) {
    case res::kMainMenu: return kMainMenu;
    case res::kDocumentMenu: return kDocumentMenu;
    // A single popup, meant for BuildPopupMenu, which takes the first popup of a table and ignores
    // its siblings.
    case res::kTabMenu: return kTabMenu;
    // With the empty span BuildPopupMenu returns null, while BuildMenuBar leaves the bar cleared.
    default: return {};
    }
}

// Gives the ids for a toolbar, zeros included; FillToolBar turns them into buttons and separators.
// A new bar needs its array and a case here, and a child frame's bar also a row in kChildToolBars,
// or one side will not know of it.
std::span<const int> ToolBarButtons(int toolbarId)
{
    switch (toolbarId) {
    case res::kStandardBar: return kStandardBar;
    case res::kDataBar: return kDataBar;
    case res::kCurrentBar: return kCurrentBar;
    case res::kProfileBar: return kProfileBar;
    case res::kWaveHeaderBar: return kWaveHeaderBar;
    case res::kWaveBurstBar: return kWaveBurstBar;
    case res::kWaveParametersBar: return kWaveParametersBar;
    case res::kWaveSpectrumBar: return kWaveSpectrumBar;
    // Not the same as kWaveSpectrumBar above: this one holds energy density and direction with
    // spread, the other the spectrograms, the frequency diagram and the directional spread.
    case res::kSpectrumBar: return kSpectrumBar;
    case res::kDirSpectrumBar: return kDirSpectrumBar;
    // FillToolBar then clears the bar and adds nothing, so a wrong id shows as an empty toolbar
    // and not as an error.
    default: return {};
    }
}

// The bars of the child frame only; the standard and data bars have button lists but no row here.
// The id in a row is the one that ToolBarButtons expects.
std::span<const ChildToolBar> ChildToolBars() { return kChildToolBars; }

// The position in the list is the position in the image strip: kPaneProperties is image 1 and
// kPaneHelp image 6, counted from 0. Inserting or moving an id therefore shifts the images of
// those behind it.
std::span<const int> PaneIconOrder() { return kPaneIconOrder; }

// Has three outcomes: null for an id that is not in the strip, the icon of the command row when
// there is one, and otherwise the common pane icon. So kPaneProperties gives "document-properties"
// and kPaneHelp gives "help-contextual".
const char* PaneIconName(int paneId)
{
    // Tested before the command table, so an ordinary command such as kFileSave gives null here
    // although its row has an icon.
    if (std::find(std::begin(kPaneIconOrder), std::end(kPaneIconOrder), paneId) == std::end(kPaneIconOrder))
        return nullptr;
    const CommandInfo* c = FindCommand(paneId);
    // The row may be missing, or be there with kNoIcon; both lead to the common icon, so a pane of
    // the strip never yields null.
    return c != nullptr && c->icon != nullptr ? c->icon : kPaneIcon;
}

} // namespace fw
