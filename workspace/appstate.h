// The application's fields that headless code reads directly: the workspace
// document, the main frame's progress pane, the two settings sheets, the
// file's first and last time and the chosen window, and the loading flags.
// The application object owns one and fills it; tests build their own.
#pragma once

#include "format/systemtime.h"
#include "platform/progresspane.h"
#include "workspace/workspacetemplatepart.h"

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class COmbrelGUIDoc;
class CViewSettings;
class SettingsSheetHandle;

// A data document as a settings sheet binds it: its view settings, the
// title the sheet's caption shows, whether it holds wave data, and the
// reload after the settings were assigned. A sheet outlives the documents
// it is bound to: a target going away tells the sheets bound to it, so that
// none keeps a pointer to it.
class SettingsSheetTarget {
public:
    SettingsSheetTarget() = default;
    // A copy is bound to no sheet.
    SettingsSheetTarget(const SettingsSheetTarget&) {}
    SettingsSheetTarget& operator=(const SettingsSheetTarget&) { return *this; }
    virtual ~SettingsSheetTarget();

    virtual CViewSettings& GetSheetViewSettings() = 0;
    virtual std::string GetSheetTitle() const = 0;
    virtual bool IsWaveDocument() const = 0;
    // Reads the series again with the assigned settings and updates the
    // views with `hint`.
    virtual void ReloadAfterSettings(std::intptr_t hint) = 0;

private:
    friend class SettingsSheetHandle;
    std::vector<SettingsSheetHandle*> boundSheets_;
};

// One of the two modeless settings sheets, as the documents and the
// data-set loading reach it.
class SettingsSheetHandle {
public:
    SettingsSheetHandle() = default;
    SettingsSheetHandle(const SettingsSheetHandle&) = delete;
    SettingsSheetHandle& operator=(const SettingsSheetHandle&) = delete;
    virtual ~SettingsSheetHandle() { NoteBound(nullptr); }

    // Binds `target` (null: unbind) with the page mask; shows page `page`.
    virtual void Bind(SettingsSheetTarget* target, std::uint32_t pageMask, int page) = 0;
    // Makes page `page` the active one, the binding kept; nothing for a
    // page the sheet does not have.
    virtual void SelectPage(int page) { (void)page; }
    virtual void ShowSheet() = 0;
    virtual void HideSheet() = 0;
    // Brings page `page` to the front when the sheet has it, without
    // binding anew (a data document's frame becoming active).
    virtual void ShowPage(int page) { (void)page; }

protected:
    // A sheet that keeps its target calls this on every binding, so that
    // the target's end reaches OnTargetGone.
    void NoteBound(SettingsSheetTarget* target)
    {
        if (bound_ == target)
            return;
        if (bound_ != nullptr)
            std::erase(bound_->boundSheets_, this);
        bound_ = target;
        if (bound_ != nullptr)
            bound_->boundSheets_.push_back(this);
    }
    // The bound target is being destroyed: forget it.
    virtual void OnTargetGone() {}

private:
    friend class SettingsSheetTarget;
    SettingsSheetTarget* bound_ = nullptr;
};

inline SettingsSheetTarget::~SettingsSheetTarget()
{
    // Copied: each sheet takes itself off the list.
    const std::vector<SettingsSheetHandle*> sheets = boundSheets_;
    for (SettingsSheetHandle* sheet : sheets) {
        sheet->NoteBound(nullptr);
        sheet->OnTargetGone();
    }
}

struct AppState {
    COmbrelGUIDoc* workspace = nullptr;
    fw::ProgressPane* progressPane = nullptr;     // null: no main frame
    SettingsSheetHandle* processingSheet = nullptr;
    SettingsSheetHandle* viewSheet = nullptr;

    // The processing command ("S&tart", "Initial data processing"); false
    // when the run failed or was refused.
    std::function<bool()> runProcessing;
    // Shows the loaded file's information in the "Properties" pane again.
    std::function<void()> showFileInfo;

    // The data file's first and last record time and the window the user chose.
    CSystemTime fileFirstTime;
    CSystemTime fileLastTime;
    CSystemTime windowStart;
    CSystemTime windowEnd;

    bool dataSetLoading = true;
    // True while the workspace document reads a workspace file: from the
    // moment its paths are read until its load ends, whichever way.
    bool workspaceLoading = false;

    // The template parts of the workspace file, in its order (WorkspacePart);
    // a null part stands for a template with no documents.
    std::array<WorkspaceTemplatePart*, kWorkspacePartCount> workspaceParts{};
};
