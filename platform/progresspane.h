// The status bar's progress pane as headless code sees it: long operations
// show it with a text, move its bar through the progress callback and hide
// it when done. The main frame implements it; tests record the calls.
#pragma once

#include "platform/progress.h"

#include <string>
#include <vector>

namespace fw {

class ProgressPane {
public:
    virtual ~ProgressPane() = default;
    // Shows the pane with `text` and the bar at 0.
    virtual void ShowProgress(const std::string& text) = 0;
    // Shows the pane with `text` for work of no known length: a busy
    // indicator that moves, without a percentage.
    virtual void ShowBusy(const std::string& text) { ShowProgress(text); }
    // Removes the pane; harmless when none is shown.
    virtual void HideProgress() = 0;
    // A percentage 1..100 moves the bar there; 0 advances it one step.
    virtual void SetProgress(std::int32_t percentage) = 0;
    // The wait cursor over the application while `on`.
    virtual void SetWaitCursor(bool on) { (void)on; }

    ProgressCallback Callback()
    {
        return [this](std::int32_t p) { SetProgress(p); };
    }
};

// Test double.
class RecordingProgressPane final : public ProgressPane {
public:
    void ShowProgress(const std::string& text) override { shown.push_back(text); visible = true; }
    void ShowBusy(const std::string& text) override
    {
        busy.push_back(text);
        ShowProgress(text);
    }
    void HideProgress() override { ++hides; visible = false; }
    void SetProgress(std::int32_t percentage) override { values.push_back(percentage); }
    void SetWaitCursor(bool on) override { waitCursor.push_back(on); }

    std::vector<std::string> shown;
    // The texts of the panes shown as busy indicators (also in `shown`).
    std::vector<std::string> busy;
    std::vector<std::int32_t> values;
    std::vector<bool> waitCursor;
    int hides = 0;
    bool visible = false;
};

} // namespace fw
