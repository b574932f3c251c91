// The user-prompt seam. Data-file and deployment code never opens a window:
// it hands its notices and questions to the prompt in force. The program
// installs one that shows message boxes; tests install a recording one.
// Texts keep the system's "\r" line breaks; a window-based prompt turns them
// into its own line breaks for display.
#pragma once

#include <string>
#include <vector>

namespace fw {

enum class PromptKind { Information, Warning, Error };

class UserPrompt {
public:
    virtual ~UserPrompt() = default;
    virtual void Notify(const std::string& text, PromptKind kind) = 0;
    // true for Yes.
    virtual bool AskYesNo(const std::string& text) = 0;
};

// The prompt in force; without one installed, notices are dropped and every
// question is answered No (nothing is done behind the user's back).
UserPrompt& GetUserPrompt();
void SetUserPrompt(UserPrompt* prompt); // not owned; nullptr restores the silent prompt

// Shorthands used by the data-file code.
inline void Notify(const std::string& text, PromptKind kind = PromptKind::Information)
{
    GetUserPrompt().Notify(text, kind);
}
inline bool AskYesNo(const std::string& text) { return GetUserPrompt().AskYesNo(text); }

// Test double: records every notice and question, answers with a preset.
class RecordingPrompt final : public UserPrompt {
public:
    struct Entry {
        std::string text;
        PromptKind kind;
        bool question;
    };
    void Notify(const std::string& text, PromptKind kind) override { entries.push_back({text, kind, false}); }
    bool AskYesNo(const std::string& text) override
    {
        entries.push_back({text, PromptKind::Information, true});
        return answer;
    }
    std::vector<std::string> Texts() const
    {
        std::vector<std::string> out;
        for (const auto& e : entries)
            out.push_back(e.text);
        return out;
    }
    std::vector<Entry> entries;
    bool answer = false;
};

// Installs a prompt for the lifetime of the scope (tests).
class ScopedPrompt {
public:
    explicit ScopedPrompt(UserPrompt& p) { SetUserPrompt(&p); }
    ~ScopedPrompt() { SetUserPrompt(nullptr); }
    ScopedPrompt(const ScopedPrompt&) = delete;
    ScopedPrompt& operator=(const ScopedPrompt&) = delete;
};

} // namespace fw
