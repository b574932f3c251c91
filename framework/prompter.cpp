/*
 * Routes messages, questions, choosers and modal dialogs to whichever prompter is installed, with
 * an unattended one as the fallback. The dialog prompter turns a request into a Qt box and maps
 * its result back, so that a cancelled chooser yields no path. The scripted prompter keeps a list
 * of expected steps and a cursor: each call is first recorded, then matched against the step at
 * the cursor, which moves on only when kind and text fit. A call that does not fit is reported and
 * gets a negative or empty answer, so the code under test can carry on.
 */
#include "framework/prompter.h"

#include <QCoreApplication>
#include <QDialog>
#include <QFileDialog>
#include <QMessageBox>

#include <atomic>
#include <cstdio>

namespace fw {

namespace {

// Atomic for the pointer itself only; the prompter it points to must stay alive while it is
// installed.
std::atomic<Prompter*> g_prompter{nullptr};

QString BoxTitle()
{
    const QString name = QCoreApplication::applicationName();
    return name.isEmpty() ? QStringLiteral("Kalvo") : name;
}

QMessageBox::Icon IconOf(PromptKind kind)
{
    switch (kind) {
    case PromptKind::Warning: return QMessageBox::Warning;
    case PromptKind::Error: return QMessageBox::Critical;
    case PromptKind::Information: break;
    }
    return QMessageBox::Information;
}

// Gives callers one sign for "nothing chosen": getExistingDirectory, for one, returns an empty
// string on cancel.
std::optional<std::string> PathOrNone(const QString& path)
{
    if (path.isEmpty())
        return std::nullopt;
    return path.toStdString();
}

} // namespace

Prompter& GetPrompter()
{
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid.
    static UnattendedPrompter unattended;
    Prompter* p = g_prompter.load();
    return p ? *p : unattended;
}

void SetPrompter(Prompter* prompter)
{
    g_prompter.store(prompter);
    // Passes null on as well, so the two seams are set and reset together.
    SetUserPrompt(prompter);
}

QString DisplayText(const std::string& text)
{
    QString s = QString::fromStdString(text);
    // The pair goes first: the other way round, "a\r\nb" would become "a\n\nb" and show an empty
    // line.
    s.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    s.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return s;
}

// ---- DialogPrompter

void DialogPrompter::Notify(const std::string& text, PromptKind kind)
{
    QMessageBox box(IconOf(kind), BoxTitle(), DisplayText(text), QMessageBox::Ok, parent_);
    box.exec();
}

bool DialogPrompter::AskYesNo(const std::string& text)
{
    QMessageBox box(QMessageBox::Question, BoxTitle(), DisplayText(text), QMessageBox::Yes | QMessageBox::No, parent_);
    // Any result other than Yes counts as No, including closing the box.
    return box.exec() == QMessageBox::Yes;
}

Answer DialogPrompter::AskYesNoCancel(const std::string& text)
{
    QMessageBox box(QMessageBox::Question, BoxTitle(), DisplayText(text),
                    QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, parent_);
    // Escape or closing the window must mean Cancel, not an answer to the question.
    box.setEscapeButton(QMessageBox::Cancel);
    switch (box.exec()) {
    case QMessageBox::Yes: return Answer::Yes;
    case QMessageBox::No: return Answer::No;
    default: return Answer::Cancel;
    }
}

std::optional<std::string> DialogPrompter::ChooseOpenFile(const FileChooser& request)
{
    QFileDialog dlg(parent_, QString::fromStdString(request.title), QString::fromStdString(request.initialPath),
                    QString::fromStdString(request.filter));
    dlg.setAcceptMode(QFileDialog::AcceptOpen);
    dlg.setFileMode(QFileDialog::ExistingFile);
    if (dlg.exec() != QDialog::Accepted || dlg.selectedFiles().isEmpty())
        return std::nullopt;
    return PathOrNone(dlg.selectedFiles().front());
}

std::optional<std::string> DialogPrompter::ChooseSaveFile(const FileChooser& request)
{
    QFileDialog dlg(parent_, QString::fromStdString(request.title), QString::fromStdString(request.initialPath),
                    QString::fromStdString(request.filter));
    dlg.setAcceptMode(QFileDialog::AcceptSave);
    // Allows a name that does not exist yet, which ExistingFile would refuse.
    dlg.setFileMode(QFileDialog::AnyFile);
    // With the suffix "qwf", a typed "run" comes back as "run.qwf".
    if (!request.defaultSuffix.empty())
        dlg.setDefaultSuffix(QString::fromStdString(request.defaultSuffix));
    if (dlg.exec() != QDialog::Accepted || dlg.selectedFiles().isEmpty())
        return std::nullopt;
    return PathOrNone(dlg.selectedFiles().front());
}

std::optional<std::string> DialogPrompter::ChooseFolder(const std::string& title, const std::string& initialPath)
{
    return PathOrNone(QFileDialog::getExistingDirectory(parent_, QString::fromStdString(title),
                                                        QString::fromStdString(initialPath)));
}

// The dialog keeps the parent it was built with; parent_ plays no part here.
int DialogPrompter::RunModal(QDialog& dialog) { return dialog.exec(); }

// ---- UnattendedPrompter

void UnattendedPrompter::Notify(const std::string& text, PromptKind)
{
    // The text is an argument and not the format, so a percent sign in it prints as it is. It is
    // converted to the local 8-bit encoding for the terminal.
    std::fprintf(stderr, "%s\n", DisplayText(text).toLocal8Bit().constData());
}

bool UnattendedPrompter::AskYesNo(const std::string& text)
{
    // Printed so that the log shows which question was answered No.
    Notify(text, PromptKind::Information);
    return false;
}

Answer UnattendedPrompter::AskYesNoCancel(const std::string& text)
{
    Notify(text, PromptKind::Information);
    // No rather than Cancel, unlike the scripted prompter's answer to an unscripted question.
    return Answer::No;
}

std::optional<std::string> UnattendedPrompter::ChooseOpenFile(const FileChooser&) { return std::nullopt; }
std::optional<std::string> UnattendedPrompter::ChooseSaveFile(const FileChooser&) { return std::nullopt; }
std::optional<std::string> UnattendedPrompter::ChooseFolder(const std::string&, const std::string&)
{
    return std::nullopt;
}

int UnattendedPrompter::RunModal(QDialog& dialog)
{
    // Accept as it stands: the dialog's own accept() takes its values over.
    dialog.accept();
    // accept() sets the result only if the dialog's override goes on to QDialog::accept; an
    // override that refuses its values leaves the result at Rejected.
    return dialog.result();
}

// ---- ScriptedPrompter

const char* CallName(ScriptedPrompter::Call call)
{
    // The names are worded to follow "a", "scripted" or "unscripted" in the failure texts.
    switch (call) {
    case ScriptedPrompter::Call::Notify: return "message";
    case ScriptedPrompter::Call::AskYesNo: return "yes/no question";
    case ScriptedPrompter::Call::AskYesNoCancel: return "yes/no/cancel question";
    case ScriptedPrompter::Call::ChooseOpenFile: return "open-file chooser";
    case ScriptedPrompter::Call::ChooseSaveFile: return "save-file chooser";
    case ScriptedPrompter::Call::ChooseFolder: return "folder chooser";
    case ScriptedPrompter::Call::RunModal: return "modal dialog";
    }
    return "?";
}

// `fail` must hold a callable: it is called without a check, and an empty std::function would
// throw.
ScriptedPrompter::ScriptedPrompter(std::function<void(const std::string&)> fail) : fail_(std::move(fail)) {}

ScriptedPrompter::~ScriptedPrompter()
{
    // Starts at the first step not taken: of three steps with one taken, two are reported. A step
    // that a call failed to match was not taken either, so it appears here again. `fail` must not
    // throw here, as an exception leaving a destructor ends the program.
    for (std::size_t i = next_; i < steps_.size(); ++i)
        fail_(std::string("scripted ") + CallName(steps_[i].call) + " never came" +
              (steps_[i].containing.empty() ? "" : " (\"" + steps_[i].containing + "\")"));
}

ScriptedPrompter& ScriptedPrompter::ExpectMessage(std::string containing)
{
    // Step fields in order: call, containing, answer, path, run. Those the call does not use get
    // neutral values, here and in the functions below.
    steps_.push_back({Call::Notify, std::move(containing), Answer::No, {}, {}});
    return *this;
}

ScriptedPrompter& ScriptedPrompter::AnswerYesNo(bool yes, std::string containing)
{
    steps_.push_back({Call::AskYesNo, std::move(containing), yes ? Answer::Yes : Answer::No, {}, {}});
    return *this;
}

ScriptedPrompter& ScriptedPrompter::AnswerYesNoCancel(Answer answer, std::string containing)
{
    steps_.push_back({Call::AskYesNoCancel, std::move(containing), answer, {}, {}});
    return *this;
}

ScriptedPrompter& ScriptedPrompter::ChooseOpen(std::optional<std::string> path)
{
    // An empty optional scripts a cancelled chooser.
    steps_.push_back({Call::ChooseOpenFile, {}, Answer::No, std::move(path), {}});
    return *this;
}

ScriptedPrompter& ScriptedPrompter::ChooseSave(std::optional<std::string> path)
{
    steps_.push_back({Call::ChooseSaveFile, {}, Answer::No, std::move(path), {}});
    return *this;
}

ScriptedPrompter& ScriptedPrompter::ChooseDirectory(std::optional<std::string> path)
{
    steps_.push_back({Call::ChooseFolder, {}, Answer::No, std::move(path), {}});
    return *this;
}

ScriptedPrompter& ScriptedPrompter::RunDialog(std::function<int(QDialog&)> run)
{
    steps_.push_back({Call::RunModal, {}, Answer::No, {}, std::move(run)});
    return *this;
}

// The pointer leads into steps_, so it holds only until another step is appended.
const ScriptedPrompter::Step* ScriptedPrompter::Take(Call call, const std::string& text)
{
    if (next_ >= steps_.size()) {
        fail_(std::string("unscripted ") + CallName(call) + ": \"" + text + "\"");
        return nullptr;
    }
    const Step& step = steps_[next_];
    // The order is strict: a later step of the right kind is not searched for.
    if (step.call != call) {
        fail_(std::string("expected a ") + CallName(step.call) + ", got a " + CallName(call) + ": \"" + text + "\"");
        return nullptr;
    }
    if (!step.containing.empty() && text.find(step.containing) == std::string::npos) {
        fail_(std::string(CallName(call)) + " \"" + text + "\" does not contain \"" + step.containing + "\"");
        return nullptr;
    }
    // Passed only after a full match; a failed call leaves the step in place for the next one.
    ++next_;
    return &step;
}

void ScriptedPrompter::Notify(const std::string& text, PromptKind kind)
{
    // Recorded before matching, so that Calls() also shows a call that fails.
    calls_.push_back({Call::Notify, text, kind, {}});
    Take(Call::Notify, text);
}

bool ScriptedPrompter::AskYesNo(const std::string& text)
{
    calls_.push_back({Call::AskYesNo, text, PromptKind::Information, {}});
    const Step* s = Take(Call::AskYesNo, text);
    // A null step, already reported by Take, reads as No.
    return s && s->answer == Answer::Yes;
}

// Unscripted questions and choosers get the answer that changes nothing.
Answer ScriptedPrompter::AskYesNoCancel(const std::string& text)
{
    calls_.push_back({Call::AskYesNoCancel, text, PromptKind::Information, {}});
    const Step* s = Take(Call::AskYesNoCancel, text);
    return s ? s->answer : Answer::Cancel;
}

std::optional<std::string> ScriptedPrompter::ChooseOpenFile(const FileChooser& request)
{
    calls_.push_back({Call::ChooseOpenFile, request.title, PromptKind::Information, request});
    // Choosers are matched by kind alone, as their steps carry no text to look for; the title
    // serves the failure report.
    const Step* s = Take(Call::ChooseOpenFile, request.title);
    return s ? s->path : std::nullopt;
}

std::optional<std::string> ScriptedPrompter::ChooseSaveFile(const FileChooser& request)
{
    calls_.push_back({Call::ChooseSaveFile, request.title, PromptKind::Information, request});
    const Step* s = Take(Call::ChooseSaveFile, request.title);
    return s ? s->path : std::nullopt;
}

std::optional<std::string> ScriptedPrompter::ChooseFolder(const std::string& title, const std::string& initialPath)
{
    // Fields in order: title, filter, initialPath, defaultSuffix; a folder chooser has no filter
    // or suffix.
    FileChooser request{title, {}, initialPath, {}};
    calls_.push_back({Call::ChooseFolder, title, PromptKind::Information, request});
    const Step* s = Take(Call::ChooseFolder, title);
    return s ? s->path : std::nullopt;
}

int ScriptedPrompter::RunModal(QDialog& dialog)
{
    calls_.push_back({Call::RunModal, dialog.windowTitle().toStdString(), PromptKind::Information, {}});
    const Step* s = Take(Call::RunModal, dialog.windowTitle().toStdString());
    // Without a matching step or a function to run, the dialog counts as cancelled and its
    // accept() is not called.
    if (!s || !s->run)
        return QDialog::Rejected;
    // The step may script further steps: call a copy.
    const std::function<int(QDialog&)> run = s->run;
    // The function's return value is passed on as it is. Nothing here calls accept(), so a script
    // that wants the dialog's values taken over must call it itself.
    return run(dialog);
}

} // namespace fw
