// A document template: what the program knows about one kind of document
// (its class in the document registry, its file type strings) and how it
// makes a frame with views for it; it keeps the open documents of its kind.
//
// The template owns its documents. A document's frames (QMdiSubWindow, made
// by the frame factory, which also puts them into the area) own the views.
// Closing a document closes its frames first, so no view ever outlives its
// document. When the person closes a document's last frame, the template
// asks the document manager's save prompt first (Cancel keeps the frame),
// and the document closes once the frame is gone.
#pragma once

#include "platform/document.h"

#include <QObject>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class QMdiSubWindow;

namespace fw {

class DocManager;

// Sets the title of a document's frame: `title`, followed by ":n" while
// the document has several frames (n: the frame's number, from 1), so the
// windows of one document can be told apart in the tabs and the window list.
void SetFrameTitle(QMdiSubWindow& frame, const std::string& title);

class DocTemplate : public QObject {
    Q_OBJECT

public:
    // Makes a frame with its views for `doc` and adds it to the area;
    // null when that fails.
    using FrameFactory = std::function<QMdiSubWindow*(Document& doc)>;

    // `docClassName`: the name in the document registry. `strings`: the
    // "\n"-separated strings of the template: window title, document name
    // ("Untitled"), file type name, filter name ("Workspaces (*.qwf)"),
    // filter extension (".qwf"), registry type id, registry type name.
    // Without a frame factory the documents have no frame and no view.
    DocTemplate(std::string docClassName, const std::string& strings, FrameFactory frames = {});
    ~DocTemplate() override;

    const std::string& GetDocClassName() const noexcept { return className_; }
    // One of the strings above by index (0..6); empty when absent.
    std::string GetString(int index) const;
    std::string GetDocName() const { return GetString(1); }
    std::string GetFilterName() const { return GetString(3); }
    std::string GetFilterExtension() const { return GetString(4); }

    // The open documents in the order they joined.
    const std::vector<Document*>& GetDocuments() const noexcept { return order_; }
    bool HasDocument(const Document* doc) const;
    std::vector<QMdiSubWindow*> GetFrames(const Document& doc) const;

    // A new empty document of the template's class, joined to the template;
    // null when the registry does not know the class.
    Document* CreateNewDocument();
    // A further frame for `doc`; null without a factory or when it fails.
    QMdiSubWindow* CreateNewFrame(Document& doc);
    // Puts up a frame made for `doc`: its views' initial update, then, with
    // `makeVisible`, the frame shown. A template whose frames decide how
    // they show themselves lets them.
    virtual void InitialUpdateFrame(QMdiSubWindow& frame, Document& doc, bool makeVisible);
    // The framework's open: a new document (with a frame when the template
    // has a factory), new and empty with the default title when `path` is
    // none, else read from the file (errors are shown through the prompter).
    // Null on failure; the document is then gone again.
    Document* OpenDocumentFile(const std::optional<std::string>& path, bool makeVisible = true);

    // The document name, numbered from the second untitled document on:
    // "Untitled", "Untitled2", "Untitled3", ...
    std::string GetDefaultTitle() const;
    void SetDefaultTitle(Document& doc) const { doc.SetTitle(GetDefaultTitle()); }
    int GetUntitledCount() const noexcept { return untitledCount_; }
    void IncUntitledCount() noexcept { ++untitledCount_; }

    // Closes `doc` (its frames, then the document) without asking.
    void CloseDocument(Document* doc);
    void CloseAllDocuments();

    // Shows every frame of every document: 3 maximised, 2 or 6 minimised,
    // else normal.
    void ShowAllFrames(int showCmd);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    friend class DocManager;
    void FrameGone(QObject* frame);
    // Numbers the frames of `doc` (":1", ":2", ... in their titles) while
    // it has more than one.
    void NumberFrames(Document& doc);
    void ForgetDocument(Document* doc);

    std::string className_;
    std::vector<std::string> strings_;
    FrameFactory frameFactory_;
    std::vector<std::unique_ptr<Document>> docs_;
    std::vector<Document*> order_;
    // Each frame leaves its list when destroyed (FrameGone).
    std::map<Document*, std::vector<QMdiSubWindow*>> frames_;
    int untitledCount_ = 0;
    DocManager* manager_ = nullptr;
    bool closing_ = false;
};

} // namespace fw
