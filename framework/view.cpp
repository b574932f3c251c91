/*
 * Connects a widget to its document for the widget's lifetime and passes posted user messages to a
 * virtual method. The first update goes through OnUpdate, so a view that overrides just OnUpdate
 * handles both.
 */
#include "framework/view.h"

#include "framework/usermessage.h"

namespace fw {

View::View(Document* document, QWidget* parent) : QWidget(parent), document_(document)
{
    if (document_)
        document_->AddView(this);
}

View::~View()
{
    if (document_)
        document_->RemoveView(this);
}

// Gives null for a null document as well.
CommandTarget* View::GetDocumentTarget() const noexcept { return dynamic_cast<CommandTarget*>(document_); }

void View::OnInitialUpdate() { OnUpdate(nullptr, 0); }

void View::OnUpdate(DocumentObserver*, std::intptr_t) { update(); }

bool View::OnUserMessage(const UserMessageEvent&) { return false; }

void View::customEvent(QEvent* event)
{
    if (const UserMessageEvent* m = UserMessageEvent::From(event)) {
        // The result is not used: the message ends here even if the view returns false.
        OnUserMessage(*m);
        return;
    }
    QWidget::customEvent(event);
}

} // namespace fw
