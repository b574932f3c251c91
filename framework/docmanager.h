// The document manager: the templates of the program, the save prompt, Save
// and Save As, reading a document from its file, closing everything, and
// the recent-file list with its commands (57616..57619).
//
// Saving writes the whole document into memory first and then to the file
// through QSaveFile: the file is replaced only when everything was written,
// so a failed save leaves an earlier file byte for byte as it was, leaves no
// temporary file behind, keeps the document modified and says which file
// failed and why. The manager installs itself as the documents' save hook
// (fw::Document::DoSave) while it lives.
//
// Put the manager on the router's route (CommandRouter::AddFrameworkTarget)
// so that the recent-file commands reach it.
#pragma once

#include "framework/recentfiles.h"
#include "platform/commandtarget.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace fw {

class Document;
class DocTemplate;

class DocManager : public CommandTarget {
public:
    DocManager();
    ~DocManager() override;

    // Takes `t` over; templates are asked in the order added.
    DocTemplate& AddTemplate(std::unique_ptr<DocTemplate> t);
    const std::vector<std::unique_ptr<DocTemplate>>& GetTemplates() const noexcept { return templates_; }
    DocTemplate* GetTemplateOf(const Document* doc) const;
    int GetOpenDocumentCount() const;

    // Asks "Save changes to <title>?" for a modified document: Yes saves
    // (false when the save fails or is cancelled), No goes on, Cancel stops
    // (false). An unmodified document is not asked about.
    bool SaveModified(Document& doc);
    // SaveModified for every document; false at the first that stops.
    bool SaveAllModified();
    // Closes every document of every template without asking.
    void CloseAllDocuments();

    // Save (under the document's path; a name is asked first when it has
    // none) or Save As (a name is always asked). False when cancelled or
    // failed. On success the document takes the path, the file name as its
    // title, is not modified, and the path joins the recent-file list.
    bool DoSave(Document& doc, bool saveAs);
    // Writes `doc` to `path`; false (with the message shown) on failure.
    bool SaveDocumentFile(Document& doc, const std::string& path);
    // Reads `doc` from `path`; on failure the message shows the path and
    // "\rFile not found.", "\rInvalid file.", "\rEnd of file." or another
    // cause's text, and false is returned.
    static bool ReadDocumentFile(Document& doc, const std::string& path);

    // What opening a file means for the program (the application replaces
    // the framework's way). The default lets the template whose filter
    // extension the path ends with (else the first) open it.
    using OpenHandler = std::function<Document*(const std::string& path)>;
    void SetOpenHandler(OpenHandler handler) { openHandler_ = std::move(handler); }
    Document* OpenDocumentFile(const std::string& path);
    // Opens entry `index` of the recent-file list; an entry whose file
    // cannot be opened is dropped from the list.
    Document* OpenRecentFile(int index);

    RecentFileList& GetRecentFiles() noexcept { return recent_; }

private:
    std::vector<std::unique_ptr<DocTemplate>> templates_;
    RecentFileList recent_;
    OpenHandler openHandler_;
};

} // namespace fw
