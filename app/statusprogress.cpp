#include "app/statusprogress.h"

#include <QApplication>
#include <QStatusBar>

namespace {

CStatusProgress* g_mainFramePane = nullptr;

} // namespace

void SetMainFrameProgress(std::int32_t percentage)
{
    if (g_mainFramePane != nullptr)
        g_mainFramePane->StepProgress(percentage);
}

void SetMainFrameProgressPane(CStatusProgress* pane) { g_mainFramePane = pane; }

CStatusProgress::~CStatusProgress()
{
    if (g_mainFramePane == this)
        g_mainFramePane = nullptr;
    SetWaitCursor(false);
}

void CStatusProgress::ShowProgress(const std::string& text)
{
    HideProgress();
    if (bar_ == nullptr)
        return;
    auto* ctrl = new CTextProgressCtrl(bar_);
    ctrl->setObjectName(QStringLiteral("pane_%1").arg(kPaneId));
    ctrl->setFixedWidth(kPaneWidth);
    ctrl->SetRange(0, 100);
    ctrl->SetPos(0);
    ctrl->SetStep(1);
    ctrl->SetText(QString::fromStdString(text));
    ctrl->SetBarColor(QColor());
    bar_->insertWidget(kPaneIndex, ctrl);
    ctrl->show();
    ctrl_ = ctrl;
}

void CStatusProgress::ShowBusy(const std::string& text)
{
    ShowProgress(text);
    if (ctrl_ == nullptr)
        return;
    ctrl_->SetMarquee(true, kMarqueePeriod);
    // The block starts whole at the left end.
    ctrl_->SetPos(ctrl_->GetRange(false) * ctrl_->GetMarqueeBlock() / 100);
}

void CStatusProgress::HideProgress()
{
    if (ctrl_ == nullptr)
        return;
    // Deleting the pane takes it out of the bar (the bar lets go of a child
    // that goes). The bar's removeWidget is not used: the Qt of Debian 12
    // hides the widget after the removed one with it, here the message pane.
    delete ctrl_.data();
    ctrl_ = nullptr;
}

void CStatusProgress::SetWaitCursor(bool on)
{
    if (on == waitCursor_)
        return;
    waitCursor_ = on;
    if (on)
        QApplication::setOverrideCursor(Qt::WaitCursor);
    else
        QApplication::restoreOverrideCursor();
}
