// Everything that asks the person at the screen: messages, questions, file
// and folder choosers and modal dialogs. Code of the window layers never
// calls QMessageBox, QFileDialog or QDialog::exec itself; it asks the
// prompter in force, so that tests script the answers and runs without a
// person never block.
//
// Three forms:
//   DialogPrompter     the real one: message boxes and file dialogs;
//   ScriptedPrompter   tests: each call must have been scripted, in order;
//                      an unscripted call or an unused step fails the test;
//   UnattendedPrompter runs without a person: messages go to standard
//                      error, questions are answered No, choosers are
//                      cancelled, dialogs are accepted as they stand.
// A prompter is also the user-prompt seam of the layers below
// (platform/prompt.h): installing one with SetPrompter installs both.
// Texts keep the system's "\r" line breaks; the real prompter shows each as
// a line break.
#pragma once

#include "platform/prompt.h"

#include <QString>

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

class QDialog;
class QWidget;

namespace fw {

enum class Answer { Yes, No, Cancel };

struct FileChooser {
    std::string title;
    std::string filter;      // "Workspaces (*.qwf)"; ";;" between several
    std::string initialPath; // folder or proposed file
    std::string defaultSuffix; // "qwf": added to a typed name without one
};

class Prompter : public UserPrompt {
public:
    // Yes, No or Cancel.
    virtual Answer AskYesNoCancel(const std::string& text) = 0;
    // The chosen path, or none when cancelled.
    virtual std::optional<std::string> ChooseOpenFile(const FileChooser& request) = 0;
    virtual std::optional<std::string> ChooseSaveFile(const FileChooser& request) = 0;
    virtual std::optional<std::string> ChooseFolder(const std::string& title, const std::string& initialPath) = 0;
    // Runs `dialog` modally; QDialog::Accepted or QDialog::Rejected.
    virtual int RunModal(QDialog& dialog) = 0;
};

// The prompter in force; without one installed, an unattended one.
Prompter& GetPrompter();
// Installs `prompter` (not owned) as the prompter and as the user prompt;
// nullptr restores the defaults of both.
void SetPrompter(Prompter* prompter);

class ScopedPrompter {
public:
    explicit ScopedPrompter(Prompter& p) { SetPrompter(&p); }
    ~ScopedPrompter() { SetPrompter(nullptr); }
    ScopedPrompter(const ScopedPrompter&) = delete;
    ScopedPrompter& operator=(const ScopedPrompter&) = delete;
};

// The system's "\r" (and "\r\n") as line breaks.
QString DisplayText(const std::string& text);

class DialogPrompter final : public Prompter {
public:
    // `parent` owns the boxes and dialogs while they show (the main window).
    explicit DialogPrompter(QWidget* parent = nullptr) : parent_(parent) {}
    void SetParent(QWidget* parent) { parent_ = parent; }

    void Notify(const std::string& text, PromptKind kind) override;
    bool AskYesNo(const std::string& text) override;
    Answer AskYesNoCancel(const std::string& text) override;
    std::optional<std::string> ChooseOpenFile(const FileChooser& request) override;
    std::optional<std::string> ChooseSaveFile(const FileChooser& request) override;
    std::optional<std::string> ChooseFolder(const std::string& title, const std::string& initialPath) override;
    int RunModal(QDialog& dialog) override;

private:
    QWidget* parent_;
};

class UnattendedPrompter final : public Prompter {
public:
    void Notify(const std::string& text, PromptKind kind) override;
    bool AskYesNo(const std::string& text) override;
    Answer AskYesNoCancel(const std::string& text) override;
    std::optional<std::string> ChooseOpenFile(const FileChooser& request) override;
    std::optional<std::string> ChooseSaveFile(const FileChooser& request) override;
    std::optional<std::string> ChooseFolder(const std::string& title, const std::string& initialPath) override;
    int RunModal(QDialog& dialog) override;
};

class ScriptedPrompter final : public Prompter {
public:
    enum class Call { Notify, AskYesNo, AskYesNoCancel, ChooseOpenFile, ChooseSaveFile, ChooseFolder, RunModal };

    struct Record {
        Call call;
        std::string text; // the message, question, or the chooser's title
        PromptKind kind = PromptKind::Information;
        FileChooser chooser;
    };

    // `fail` reports a broken script (a test passes ADD_FAILURE or FAIL).
    explicit ScriptedPrompter(std::function<void(const std::string&)> fail);
    // Steps never reached fail too.
    ~ScriptedPrompter() override;

    // Script steps, in the order the calls must come. `containing`, when
    // not empty, must be part of the text asked.
    ScriptedPrompter& ExpectMessage(std::string containing = {});
    ScriptedPrompter& AnswerYesNo(bool yes, std::string containing = {});
    ScriptedPrompter& AnswerYesNoCancel(Answer answer, std::string containing = {});
    ScriptedPrompter& ChooseOpen(std::optional<std::string> path);
    ScriptedPrompter& ChooseSave(std::optional<std::string> path);
    ScriptedPrompter& ChooseDirectory(std::optional<std::string> path);
    // `run` gets the dialog (not shown), may set its widgets, and returns
    // QDialog::Accepted or QDialog::Rejected.
    ScriptedPrompter& RunDialog(std::function<int(QDialog&)> run);

    void Notify(const std::string& text, PromptKind kind) override;
    bool AskYesNo(const std::string& text) override;
    Answer AskYesNoCancel(const std::string& text) override;
    std::optional<std::string> ChooseOpenFile(const FileChooser& request) override;
    std::optional<std::string> ChooseSaveFile(const FileChooser& request) override;
    std::optional<std::string> ChooseFolder(const std::string& title, const std::string& initialPath) override;
    int RunModal(QDialog& dialog) override;

    // Every call made, scripted or not.
    const std::vector<Record>& Calls() const noexcept { return calls_; }
    std::size_t PendingSteps() const noexcept { return steps_.size() - next_; }

private:
    struct Step {
        Call call;
        std::string containing;
        Answer answer = Answer::No;
        std::optional<std::string> path;
        std::function<int(QDialog&)> run;
    };
    // The next step when it is of `call` and matches `text`; else reports
    // the failure and returns null.
    const Step* Take(Call call, const std::string& text);

    std::function<void(const std::string&)> fail_;
    std::vector<Step> steps_;
    std::size_t next_ = 0;
    std::vector<Record> calls_;
};

const char* CallName(ScriptedPrompter::Call call);

} // namespace fw
