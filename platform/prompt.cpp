/*
 * Keeps the installed prompt as a bare pointer; while it is null, callers get a static silent
 * object, so they need no null test.
 */
#include "platform/prompt.h"

namespace fw {
namespace {

class SilentPrompt final : public UserPrompt {
public:
    void Notify(const std::string&, PromptKind) override {}
    bool AskYesNo(const std::string&) override { return false; }
};

SilentPrompt g_silent;
UserPrompt* g_prompt = nullptr;

} // namespace

UserPrompt& GetUserPrompt() { return g_prompt ? *g_prompt : g_silent; }

void SetUserPrompt(UserPrompt* prompt) { g_prompt = prompt; }

} // namespace fw
