// What the program asks of the desktop: open a file in the text viewer or
// its application, open a web address, hand a message with an attachment to
// the mail client. The program's implementation (app/) starts xdg-open and
// xdg-email with argument lists, never through a shell; tests record the
// requests. Without one installed, nothing is started.
#pragma once

#include <string>
#include <vector>

namespace fw {

struct ShellResult {
    bool started = false; // the program could be started
    int exitCode = -1;    // its exit status when it was
};

struct MailRequest {
    std::string subject;
    std::string body;
    std::string recipient;
    std::vector<std::string> attachments; // full paths
};

class ShellServices {
public:
    virtual ~ShellServices() = default;
    // Opens a local file (text viewer or its application); the program
    // started runs in `workingFolder` when one is given.
    virtual ShellResult OpenFile(const std::string& path, const std::string& workingFolder) = 0;
    ShellResult OpenFile(const std::string& path) { return OpenFile(path, std::string()); }
    // Opens a web address in the browser.
    virtual ShellResult OpenUrl(const std::string& url) = 0;
    // Whether a mail client can be reached at all.
    virtual bool IsMailAvailable() = 0;
    // Hands the message to the mail client and waits for it.
    virtual ShellResult SendMail(const MailRequest& request) = 0;
};

ShellServices& GetShellServices();
void SetShellServices(ShellServices* services); // not owned; nullptr restores the inert one

// Test double: records every request, answers with presets.
class RecordingShellServices final : public ShellServices {
public:
    using ShellServices::OpenFile;
    ShellResult OpenFile(const std::string& path, const std::string& workingFolder) override
    {
        openedFiles.push_back(path);
        workingFolders.push_back(workingFolder);
        return result;
    }
    ShellResult OpenUrl(const std::string& url) override { openedUrls.push_back(url); return result; }
    bool IsMailAvailable() override { ++availabilityAsked; return mailAvailable; }
    ShellResult SendMail(const MailRequest& request) override { mails.push_back(request); return result; }

    std::vector<std::string> openedFiles;
    std::vector<std::string> workingFolders; // one per opened file
    std::vector<std::string> openedUrls;
    std::vector<MailRequest> mails;
    int availabilityAsked = 0;
    bool mailAvailable = true;
    ShellResult result{true, 0};
};

class ScopedShellServices {
public:
    explicit ScopedShellServices(ShellServices& s) { SetShellServices(&s); }
    ~ScopedShellServices() { SetShellServices(nullptr); }
    ScopedShellServices(const ScopedShellServices&) = delete;
    ScopedShellServices& operator=(const ScopedShellServices&) = delete;
};

} // namespace fw
