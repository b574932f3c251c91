// The support request by mail: one message to the maker's support address
// with a fixed subject and note and one attached file (the application
// log), handed to the user's mail client through the shell services. The
// command exists only where a mail client can be reached.
#pragma once

#include "platform/progresspane.h"

#include <string>

namespace supportmail {

// Where the support address is kept (the About dialog's e-mail link reads
// the same setting).
inline constexpr const char* kSettingsSection = "Settings";
inline constexpr const char* kAddressKey = "SupportAddress";
inline constexpr const char* kDefaultAddress = "support@example.invalid";

inline constexpr const char* kSubjectPrefix = "Support request - ";
// The note as the instrument maker words it; its "\r" become line breaks.
inline constexpr const char* kNoteText =
    "If you're experiencing a problem with one of our software products, please describe the problem "
    "and how to reproduce it.\r\rPlease send to Quorel together with the attached log file.You may also "
    "attach a datafile if required.";

inline constexpr const char* kLoadFailedText = "Unable to load mail system support.";  // 61840
inline constexpr const char* kSendFailedText = "Send Mail failed to send message.";    // 61842
inline constexpr const char* kNoAddressText = "No support e-mail address is set.";
// The mail client's exit status for a failed log-on.
inline constexpr int kLogonFailure = 3;

// The support address in force (the setting, or the default when unset).
std::string SupportAddress();

// Sends the request with `attachmentPath` attached; messages through the
// prompt seam. The application name completes the subject. While the mail
// client is being handed the message, `pane` (when given) shows the wait
// cursor; it is off again before any message.
void SendSupportRequest(const std::string& applicationName, const std::string& attachmentPath,
                        fw::ProgressPane* pane = nullptr);

// Whether the command is offered: the mail client is asked once per
// process, the answer kept.
bool IsSupportMailAvailable();
// Forgets the kept answer (tests).
void ResetSupportMailAvailability();

} // namespace supportmail
