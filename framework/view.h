// The base of every view: a widget that shows one document, observes it and
// handles commands. The view attaches itself to its document when made and
// detaches when destroyed; the document tells it of changes through
// OnUpdate (fw::Document::UpdateAllViews). Posted user messages
// (framework/usermessage.h) arrive in OnUserMessage.
//
// A view never outlives its document: the document manager closes a
// document's frames (and with them its views) before it deletes the
// document.
#pragma once

#include "platform/commandtarget.h"
#include "platform/document.h"

#include <QWidget>

namespace fw {

class UserMessageEvent;

class View : public QWidget, public DocumentObserver, public CommandTarget {
    Q_OBJECT

public:
    // Attaches to `document` when it is not null.
    explicit View(Document* document, QWidget* parent = nullptr);
    ~View() override;

    Document* GetDocument() const noexcept { return document_; }
    // The document as a command target (documents that handle commands
    // derive from both), or null.
    CommandTarget* GetDocumentTarget() const noexcept;

    // Called once by the frame after the view is made and placed; the
    // default asks for a full update.
    virtual void OnInitialUpdate();
    // The document changed (`hint` 0: everything); the default repaints.
    void OnUpdate(DocumentObserver* sender, std::intptr_t hint) override;

protected:
    // A posted user message for this view; return true when handled.
    virtual bool OnUserMessage(const UserMessageEvent& message);
    void customEvent(QEvent* event) override;

private:
    Document* document_ = nullptr;
};

} // namespace fw
