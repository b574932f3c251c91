// The progress pane of the main frame's status bar (pane 59143): shown with
// a status text for one long operation, moved through the progress
// callback, removed when the operation ends. The main frame owns one and
// answers ShowProgress, HideProgress and StepProgress through it.
#pragma once

#include "app/textprogressctrl.h"
#include "platform/progresspane.h"

#include <QPointer>

#include <cstdint>
#include <string>

class QStatusBar;

class CStatusProgress final : public fw::ProgressPane {
public:
    static constexpr int kPaneId = 59143;
    static constexpr int kPaneIndex = 1; // after the company-name pane
    static constexpr int kPaneWidth = 300;
    static constexpr int kMarqueePeriod = 30;

    explicit CStatusProgress(QStatusBar* bar) : bar_(bar) {}
    ~CStatusProgress() override;
    CStatusProgress(const CStatusProgress&) = delete;
    CStatusProgress& operator=(const CStatusProgress&) = delete;

    // A fresh bar at pane index 1, 300 wide, range 0..100, position 0,
    // step 1, the system's bar colour and `text` in front of the percentage.
    void ShowProgress(const std::string& text) override;
    // Removes and destroys the bar; nothing when none is shown.
    void HideProgress() override;
    // 1..100 (outside: clamped by the bar) sets the position, 0 steps by
    // one; nothing while no bar is shown.
    // A bar without a percentage whose block runs to and fro (the marquee,
    // a step every kMarqueePeriod ms), for work of no known length.
    void ShowBusy(const std::string& text) override;
    void SetProgress(std::int32_t percentage) override { StepProgress(percentage); }
    // While the marquee runs the work's reports move its block on in time.
    void StepProgress(std::int32_t value)
    {
        if (ctrl_ == nullptr)
            return;
        if (ctrl_->IsMarquee())
            ctrl_->MarqueeTick();
        else if (value != 0)
            ctrl_->SetPos(value);
        else
            ctrl_->StepIt();
    }
    void SetWaitCursor(bool on) override;

    // The bar while shown, else null.
    CTextProgressCtrl* Control() const { return ctrl_.data(); }

private:
    QStatusBar* bar_;
    QPointer<CTextProgressCtrl> ctrl_;
    bool waitCursor_ = false;
};

// The progress callback that every reader, exporter and the processing run
// get (a plain function): a percentage 1..100 moves the main frame's bar
// there, 0 advances it by one. Harmless while no bar is shown or no main
// frame exists.
void SetMainFrameProgress(std::int32_t percentage);
// The pane the callback moves: the main frame's, set while it exists.
void SetMainFrameProgressPane(CStatusProgress* pane);
