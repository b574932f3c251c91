#include "platform/document.h"

#include <algorithm>
#include <map>
#include <mutex>

namespace fw {

namespace {

struct Registry {
    std::mutex lock;
    std::map<std::string, DocumentFactory, std::less<>> factories;
};

Registry& GetRegistry()
{
    static Registry registry;
    return registry;
}

Document::SaveHook& GetSaveHookSlot()
{
    static Document::SaveHook hook;
    return hook;
}

} // namespace

void Document::AddView(DocumentObserver* view)
{
    if (view && std::find(views_.begin(), views_.end(), view) == views_.end())
        views_.push_back(view);
}

void Document::RemoveView(DocumentObserver* view)
{
    views_.erase(std::remove(views_.begin(), views_.end(), view), views_.end());
}

void Document::UpdateAllViews(DocumentObserver* sender, std::intptr_t hint)
{
    // A view may detach itself while it updates: walk a copy.
    const std::vector<DocumentObserver*> views = views_;
    for (DocumentObserver* view : views) {
        if (view != sender && std::find(views_.begin(), views_.end(), view) != views_.end())
            view->OnUpdate(sender, hint);
    }
}

bool Document::OnNewDocument()
{
    DeleteContents();
    pathName_.clear();
    modified_ = false;
    return true;
}

void Document::Serialize(Archive&) {}

void Document::SetSaveHook(SaveHook hook) { GetSaveHookSlot() = std::move(hook); }

bool Document::DoSave(bool saveAs)
{
    const SaveHook& hook = GetSaveHookSlot();
    return hook ? hook(*this, saveAs) : false;
}

void RegisterDocumentClass(const std::string& className, DocumentFactory factory)
{
    Registry& r = GetRegistry();
    std::lock_guard<std::mutex> guard(r.lock);
    r.factories[className] = std::move(factory);
}

std::unique_ptr<Document> CreateDocumentByClassName(std::string_view className)
{
    DocumentFactory factory;
    {
        Registry& r = GetRegistry();
        std::lock_guard<std::mutex> guard(r.lock);
        auto it = r.factories.find(className);
        if (it == r.factories.end())
            return nullptr;
        factory = it->second;
    }
    return factory ? factory() : nullptr;
}

bool IsDocumentClassRegistered(std::string_view className)
{
    Registry& r = GetRegistry();
    std::lock_guard<std::mutex> guard(r.lock);
    return r.factories.find(className) != r.factories.end();
}

} // namespace fw
