// The document of the document/view model, without any window: a title, the
// path it was read from or saved to, a modified flag, and the views that
// observe it. Documents are created by their run-time class name (the
// workspace file stores class names) from a registry that each document
// class joins once.
#pragma once

#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace fw {

class Archive;

// Ends a load whose reader has already told the user why (a wrong marker,
// for example): the open fails without a further message.
class UserException : public std::exception {
public:
    const char* what() const noexcept override { return "the load was abandoned after its message"; }
};

// A view as its document sees it. The window side (framework/) derives its
// view base from this; tests use plain observers.
class DocumentObserver {
public:
    virtual ~DocumentObserver() = default;
    // `sender` is the view that asked for the update (never called for it);
    // `hint` says what changed (0: everything).
    virtual void OnUpdate(DocumentObserver* sender, std::intptr_t hint) = 0;
};

class Document {
public:
    Document() = default;
    virtual ~Document() = default;
    Document(const Document&) = delete;
    Document& operator=(const Document&) = delete;

    // The registry name of the document's class ("COmbrelGUIDoc", ...).
    virtual const char* GetRuntimeClassName() const = 0;

    const std::string& GetTitle() const noexcept { return title_; }
    virtual void SetTitle(const std::string& title) { title_ = title; }
    const std::string& GetPathName() const noexcept { return pathName_; }
    virtual void SetPathName(const std::string& path) { pathName_ = path; }

    bool IsModified() const noexcept { return modified_; }
    void SetModifiedFlag(bool modified = true) noexcept { modified_ = modified; }

    // Views in the order they were attached.
    void AddView(DocumentObserver* view);
    void RemoveView(DocumentObserver* view);
    const std::vector<DocumentObserver*>& GetViews() const noexcept { return views_; }
    // Tells every attached view but `sender`.
    void UpdateAllViews(DocumentObserver* sender, std::intptr_t hint = 0);

    // A fresh, empty document: contents deleted, no path, not modified.
    virtual bool OnNewDocument();
    // Drops the document's data (before new contents are read).
    virtual void DeleteContents() {}
    // Stores the document into, or loads it from, the archive.
    virtual void Serialize(Archive& ar);

    // Opens `path` and loads the document from it: the contents are deleted
    // first; on success the path is set and the modified flag cleared. A
    // file that cannot be opened and a damaged file are reported (the file's
    // name and the cause) through the user prompt, the half-read contents
    // are deleted, and the result is false; a reader that reported its own
    // failure (UserException) adds no message.
    virtual bool OnOpenDocument(const std::string& path);
    // Stores the document into `path`, replacing the file only once the
    // whole new content is written (the old file stays as it was on any
    // failure). On success the path is set and the modified flag cleared;
    // a failure is reported with the file's name and its cause, and the
    // document stays modified.
    virtual bool OnSaveDocument(const std::string& path);
    // The document as the bytes of its file (Serialize into memory).
    std::vector<std::uint8_t> StoreToBytes();

    // How the window side saves a document ("Save", or "Save As" when
    // `saveAs`): set by the framework's document manager; returns false when
    // the save failed or was cancelled. Without a hook, saving fails.
    using SaveHook = std::function<bool(Document& doc, bool saveAs)>;
    static void SetSaveHook(SaveHook hook);
    bool DoSave(bool saveAs);

private:
    std::string title_;
    std::string pathName_;
    bool modified_ = false;
    std::vector<DocumentObserver*> views_;
};

// Creation by run-time class name. Names compare exactly (case-sensitive);
// an unknown name creates nothing.
using DocumentFactory = std::function<std::unique_ptr<Document>()>;
void RegisterDocumentClass(const std::string& className, DocumentFactory factory);
std::unique_ptr<Document> CreateDocumentByClassName(std::string_view className);
bool IsDocumentClassRegistered(std::string_view className);

// Registers a class when constructed. Objects of a static library are linked
// only when referenced, so each library registers its classes from one
// function that the program and the tests call (e.g. RegisterDocumentClasses()),
// not from static objects of otherwise unreferenced files.
struct DocumentClassRegistration {
    DocumentClassRegistration(const std::string& className, DocumentFactory factory)
    {
        RegisterDocumentClass(className, std::move(factory));
    }
};

} // namespace fw
