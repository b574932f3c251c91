// The process-wide seams that have no home of their own: settings, shell
// services, the out-of-memory mark and its report.
#include "platform/outofmemory.h"
#include "platform/prompt.h"
#include "platform/settings.h"
#include "platform/shellservices.h"

#include <atomic>
#include <cerrno>
#include <string>

namespace fw {

namespace {

// A default ShellResult carries started = false and exit code -1, so callers see a program that
// did not start, not a success.
class InertShellServices final : public ShellServices {
public:
    ShellResult OpenFile(const std::string&, const std::string&) override { return {}; }
    ShellResult OpenUrl(const std::string&) override { return {}; }
    bool IsMailAvailable() override { return false; }
    ShellResult SendMail(const MailRequest&) override { return {}; }
};

// None of these objects is owned. The atomics cover only the pointer swap, so an installed object
// must outlive every reference handed out from it.
std::atomic<Settings*> g_settings{nullptr};
std::atomic<ShellServices*> g_shell{nullptr};
std::atomic<bool> g_outOfMemory{false};

} // namespace

Settings& GetSettings()
{
    // Built on first use and kept for the process: values written while nothing is installed are
    // still there after an install and a reset to nullptr.
    static MemorySettings fallback;
    Settings* s = g_settings.load();
    return s ? *s : fallback;
}

void SetSettings(Settings* settings) { g_settings.store(settings); }

ShellServices& GetShellServices()
{
    static InertShellServices inert;
    ShellServices* s = g_shell.load();
    return s ? *s : inert;
}

void SetShellServices(ShellServices* services) { g_shell.store(services); }

void SetOutOfMemoryMark() noexcept { g_outOfMemory.store(true); }
void ClearOutOfMemoryMark() noexcept { g_outOfMemory.store(false); }
bool IsOutOfMemoryMarkSet() noexcept { return g_outOfMemory.load(); }

void MarkOutOfMemoryIf(int err) noexcept
{
    if (err == ENOMEM)
        SetOutOfMemoryMark();
}

bool ReportOutOfMemory()
{
    // exchange reads and clears in one step, so of two concurrent callers only one reports.
    if (!g_outOfMemory.exchange(false))
        return false;
    Notify(std::string(kOutOfMemoryText), PromptKind::Error);
    return true;
}

} // namespace fw
