/*
 * Carries documents between memory and disk and keeps the recent-file list in step. A save runs
 * from SaveModified or the save hook through DoSave, which settles the path, to SaveDocumentFile,
 * which writes; path, title and list change only after the write has succeeded. An open goes to
 * the open handler if one is set, else to a template, which calls back into the static
 * ReadDocumentFile. A false or null result tells the caller to stop.
 */
#include "framework/docmanager.h"

#include "framework/commandtable.h"
#include "framework/doctemplate.h"
#include "framework/prompter.h"
#include "platform/archive.h"
#include "platform/document.h"
#include "platform/file.h"

#include <QFileInfo>
#include <QSaveFile>

#include <algorithm>
#include <exception>
#include <new>

namespace fw {

namespace {

std::string FileNameOf(const std::string& path) { return QFileInfo(QString::fromStdString(path)).fileName().toStdString(); }

bool EndsWith(const std::string& s, const std::string& tail)
{
    // An empty tail never matches, so a template without an extension claims no path. The lengths
    // are compared before the subtraction, which would wrap round for a tail longer than the
    // string. Case counts: "a.QWF" does not end with ".qwf".
    return !tail.empty() && s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

// The proposed name of a save: the title without characters a file name
// cannot hold, with the template's extension.
std::string ProposedName(const Document& doc, const DocTemplate* t)
{
    // Title "a/b" with extension ".qwf" becomes "ab.qwf". A title that already ends with the
    // extension, as after an earlier save, does not get it twice.
    std::string name = doc.GetTitle();
    name.erase(std::remove_if(name.begin(), name.end(), [](char c) { return c == '/' || c == '\\' || c == '\0'; }),
               name.end());
    if (name.empty())
        name = "Untitled";
    const std::string ext = t ? t->GetFilterExtension() : std::string();
    if (!ext.empty() && !EndsWith(name, ext))
        name += ext;
    return name;
}

} // namespace

DocManager::DocManager()
{
    recent_.Load();
    // The hook captures this, so the destructor has to take it out again.
    Document::SetSaveHook([this](Document& doc, bool saveAs) { return DoSave(doc, saveAs); });
    OnCommandRange(cmd::kRecentFile1, cmd::kRecentFileLast, [this](int id) { OpenRecentFile(id - cmd::kRecentFile1); });
    // Commands past the end of the list stay in place but disabled: with two entries, the third
    // and fourth read "Recent File".
    OnUpdateRange(cmd::kRecentFile1, cmd::kRecentFileLast, [this](CommandState& s) {
        const int index = s.id - cmd::kRecentFile1;
        const bool present = index < static_cast<int>(recent_.GetEntries().size());
        s.enabled = present;
        s.text = present ? recent_.GetMenuText(index) : std::string("Recent File");
    });
}

DocManager::~DocManager()
{
    Document::SetSaveHook({});
    // Closed here rather than left to the members' destruction: recent_ and openHandler_ are
    // declared after templates_ and would be gone before the documents.
    for (auto& t : templates_)
        t->CloseAllDocuments();
}

DocTemplate& DocManager::AddTemplate(std::unique_ptr<DocTemplate> t)
{
    // The template reaches the save prompt through this pointer; without it, a document's last
    // frame closes unasked.
    t->manager_ = this;
    templates_.push_back(std::move(t));
    return *templates_.back();
}

DocTemplate* DocManager::GetTemplateOf(const Document* doc) const
{
    for (const auto& t : templates_)
        if (t->HasDocument(doc))
            return t.get();
    return nullptr;
}

int DocManager::GetOpenDocumentCount() const
{
    int n = 0;
    for (const auto& t : templates_)
        n += static_cast<int>(t->GetDocuments().size());
    return n;
}

bool DocManager::SaveModified(Document& doc)
{
    if (!doc.IsModified())
        return true;
    switch (GetPrompter().AskYesNoCancel("Save changes to " + doc.GetTitle() + "?")) {
    // A document without a path asks for a name here, and cancelling that stops the caller just as
    // Cancel does.
    case Answer::Yes: return DoSave(doc, false);
    // The modified flag stays set, so a second call would ask again.
    case Answer::No: return true;
    case Answer::Cancel: break;
    }
    return false;
}

bool DocManager::SaveAllModified()
{
    for (const auto& t : templates_) {
        // A copy, so that the loop does not walk the template's own list while prompts and saves
        // run.
        const std::vector<Document*> docs = t->GetDocuments();
        for (Document* d : docs)
            if (!SaveModified(*d))
                return false;
    }
    return true;
}

void DocManager::CloseAllDocuments()
{
    for (const auto& t : templates_)
        t->CloseAllDocuments();
}

bool DocManager::DoSave(Document& doc, bool saveAs)
{
    std::string path = doc.GetPathName();
    if (saveAs || path.empty()) {
        const DocTemplate* t = GetTemplateOf(&doc);
        FileChooser request;
        request.title = "Save As";
        request.filter = t && !t->GetFilterName().empty() ? t->GetFilterName() : std::string("All Files (*)");
        // A document that has a path starts in its folder: "/w/a.qwf" with the title "a.qwf"
        // proposes "/w/a.qwf".
        request.initialPath = path.empty()
                                  ? ProposedName(doc, t)
                                  : (QFileInfo(QString::fromStdString(path)).absolutePath().toStdString() + "/" +
                                     ProposedName(doc, t));
        // The suffix is passed without its dot, ".qwf" as "qwf"; a lone "." gives none.
        if (t && t->GetFilterExtension().size() > 1)
            request.defaultSuffix = t->GetFilterExtension().substr(1);
        const std::optional<std::string> chosen = GetPrompter().ChooseSaveFile(request);
        if (!chosen || chosen->empty())
            return false;
        path = *chosen;
    }
    if (!SaveDocumentFile(doc, path))
        return false;
    doc.SetPathName(path);
    doc.SetTitle(FileNameOf(path));
    recent_.Add(path);
    recent_.Save();
    return true;
}

bool DocManager::SaveDocumentFile(Document& doc, const std::string& path)
{
    // Empty means success so far; the failing branches and the handlers put their text here, and
    // one message is shown at the end.
    std::string reason;
    try {
        Archive ar;
        doc.Serialize(ar);
        const std::vector<std::uint8_t>& bytes = ar.GetBuffer();
        QSaveFile file(QString::fromStdString(path));
        if (!file.open(QIODevice::WriteOnly)) {
            reason = file.errorString().toStdString();
        } else if (file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<qint64>(bytes.size())) !=
                   static_cast<qint64>(bytes.size())) {
            reason = file.errorString().toStdString();
            file.cancelWriting();
        } else if (!file.flush() || !file.commit()) {
            // A failed flush does not stop the commit renaming the cut-short
            // file over the old one, so the buffer is flushed and checked first.
            reason = file.errorString().toStdString();
            file.cancelWriting();
        }
    } catch (const FileException& e) {
        reason = e.GetErrorText();
    } catch (const ArchiveException& e) {
        reason = e.what();
    } catch (const std::bad_alloc&) {
        reason = "Not enough memory.";
    } catch (const std::exception& e) {
        // Whatever stopped the document's own writing: the file stays as it was.
        reason = e.what();
    }
    // A last check that something stands at the path after a commit that reported success; it
    // tests existence, not content.
    if (reason.empty() && !QFileInfo::exists(QString::fromStdString(path)))
        reason = "The file was not written.";
    if (!reason.empty()) {
        GetPrompter().Notify(path + "\r" + reason, PromptKind::Error);
        return false;
    }
    doc.SetModifiedFlag(false);
    return true;
}

bool DocManager::ReadDocumentFile(Document& doc, const std::string& path)
{
    std::string cause;
    try {
        FileException error(FileException::none, path);
        File file;
        if (!file.Open(path, File::modeRead, &error)) {
            cause = error.GetMessageText();
        } else {
            // Emptied only once the file is open, so that Serialize reads into an empty document.
            doc.DeleteContents();
            Archive ar(file, Archive::load);
            doc.Serialize(ar);
        }
    } catch (const FileException& e) {
        cause = e.GetMessageText();
    } catch (const ArchiveException& e) {
        // Archive errors are turned into the file errors' texts: a premature end keeps its own
        // message, any other cause reads as an invalid file.
        cause = e.GetCause() == ArchiveException::endOfFile
                    ? FileException(FileException::endOfFile, path).GetMessageText()
                    : FileException(FileException::invalidFile, path).GetMessageText();
    } catch (const std::bad_alloc&) {
        // Starts with "\r" because the text is appended directly to the path below. This handler
        // must stand before the one for std::exception, the base class of bad_alloc.
        cause = "\rNot enough memory.";
    } catch (const UserException&) {
        // The reader has said why already: no second message.
        doc.DeleteContents();
        return false;
    } catch (const std::exception&) {
        cause = FileException(FileException::invalidFile, path).GetMessageText();
    }
    if (cause.empty())
        return true;
    // Drops whatever was read before the failure, so no half-filled document is left.
    doc.DeleteContents();
    GetPrompter().Notify(path + cause, PromptKind::Error);
    return false;
}

Document* DocManager::OpenDocumentFile(const std::string& path)
{
    Document* doc = nullptr;
    if (openHandler_) {
        doc = openHandler_(path);
    } else if (!templates_.empty()) {
        // The first template is the fallback when no extension matches; among several matches, the
        // one added first wins.
        DocTemplate* chosen = templates_.front().get();
        for (const auto& t : templates_)
            if (EndsWith(path, t->GetFilterExtension())) {
                chosen = t.get();
                break;
            }
        doc = chosen->OpenDocumentFile(path);
    }
    if (doc) {
        recent_.Add(path);
        recent_.Save();
    }
    return doc;
}

Document* DocManager::OpenRecentFile(int index)
{
    if (index < 0 || index >= static_cast<int>(recent_.GetEntries().size()))
        return nullptr;
    // A copy, since OpenDocumentFile adds to recent_ and a reference into the list could then show
    // another entry.
    const std::string path = recent_.GetEntries()[static_cast<std::size_t>(index)];
    Document* doc = OpenDocumentFile(path);
    if (!doc) {
        // The entry may have moved while opening: drop it by its path.
        const auto& entries = recent_.GetEntries();
        const auto it = std::find(entries.begin(), entries.end(), path);
        if (it != entries.end())
            recent_.Remove(static_cast<int>(it - entries.begin()));
        recent_.Save();
    }
    return doc;
}

} // namespace fw
