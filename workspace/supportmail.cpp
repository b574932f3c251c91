/*
 * Builds one mail from the configured recipient, fixed texts and a single attachment, hands it to
 * the shell services and turns a failure into one message. The availability query stands apart
 * from sending: its answer is kept in a process-wide atomic, which sending neither reads nor sets.
 */
#include "workspace/supportmail.h"

#include "platform/prompt.h"
#include "platform/settings.h"
#include "platform/shellservices.h"

#include <atomic>

namespace supportmail {

namespace {

// 0 not yet known, 1 available, 2 not available.
std::atomic<int> g_availability{0};

std::string WithLineBreaks(std::string text)
{
    for (char& c : text) {
        if (c == '\r')
            c = '\n';
    }
    return text;
}

// The wait cursor for the scope's life, also when the launch throws.
class WaitCursorScope {
public:
    explicit WaitCursorScope(fw::ProgressPane* pane) : pane_(pane)
    {
        if (pane_ != nullptr)
            pane_->SetWaitCursor(true);
    }
    ~WaitCursorScope()
    {
        if (pane_ != nullptr)
            pane_->SetWaitCursor(false);
    }
    WaitCursorScope(const WaitCursorScope&) = delete;
    WaitCursorScope& operator=(const WaitCursorScope&) = delete;

private:
    fw::ProgressPane* pane_;
};

} // namespace

std::string SupportAddress()
{
    return fw::GetSettings().GetString(kSettingsSection, kAddressKey, kDefaultAddress);
}

void SendSupportRequest(const std::string& applicationName, const std::string& attachmentPath, fw::ProgressPane* pane)
{
    fw::MailRequest request;
    request.recipient = SupportAddress();
    // Stops before the wait cursor is touched or the shell services are called.
    if (request.recipient.empty()) {
        fw::Notify(kNoAddressText, fw::PromptKind::Warning);
        return;
    }
    request.subject = kSubjectPrefix + applicationName;
    request.body = WithLineBreaks(kNoteText);
    request.attachments.push_back(attachmentPath);

    // Declared outside the block so that the result outlives the cursor scope, which must end
    // before a message appears.
    fw::ShellResult result;
    {
        WaitCursorScope wait(pane);
        result = fw::GetShellServices().SendMail(request);
    }
    // The log-on status is tested before the general non-zero case, so 3 gives the load text and 1
    // the send text.
    if (!result.started || result.exitCode == kLogonFailure)
        fw::Notify(kLoadFailedText, fw::PromptKind::Error);
    else if (result.exitCode != 0)
        fw::Notify(kSendFailedText, fw::PromptKind::Error);
}

bool IsSupportMailAvailable()
{
    int known = g_availability.load();
    if (known == 0) {
        // Both answers are non-zero, so "not available" is remembered too.
        known = fw::GetShellServices().IsMailAvailable() ? 1 : 2;
        g_availability.store(known);
    }
    return known == 1;
}

void ResetSupportMailAvailability() { g_availability.store(0); }

} // namespace supportmail
