/*
 * Keeps a document's path, modified flag and views in step with loading and saving, and creates
 * documents by class name. A load opens the file before it drops the old contents, then lets the
 * virtual Serialize read from an archive. A save runs Serialize into memory first and hands the
 * finished bytes to SaveFileAtomically, so an error while serializing leaves the file alone. The
 * class registry is shared by the whole program and guarded by a mutex.
 */
#include "platform/document.h"

#include "platform/archive.h"
#include "platform/file.h"
#include "platform/prompt.h"

#include <algorithm>
#include <map>
#include <new>
#include <mutex>

namespace fw {

namespace {

struct Registry {
    std::mutex lock;
    // std::less<> lets find() take a string_view without building a std::string.
    std::map<std::string, DocumentFactory, std::less<>> factories;
};

Registry& GetRegistry()
{
    // Built on the first call, so a registration made during static initialisation already finds a
    // usable map.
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
    // Null and views already attached are ignored, so a view gets at most one OnUpdate per update.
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
        // The search in the live list compares pointers only, so a view that an earlier OnUpdate
        // detached, or even destroyed after detaching it, is skipped without being touched. Views
        // attached during the walk are not in the copy and wait for the next update.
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

namespace {

void ReportFileFailure(const std::string& path, const std::string& cause)
{
    Notify(path + "\r" + cause, PromptKind::Error);
}

} // namespace

bool Document::OnOpenDocument(const std::string& path)
{
    File file;
    FileException openError(FileException::none, path);
    // Tried before DeleteContents, so a path that cannot be opened leaves the present contents,
    // path and flag as they were.
    if (!file.Open(path, File::modeRead, &openError)) {
        ReportFileFailure(path, openError.GetErrorText());
        return false;
    }
    DeleteContents();
    // Modified while loading, so that a failed load is never taken as the
    // saved state of the file.
    modified_ = true;
    try {
        Archive ar(file, Archive::load);
        Serialize(ar);
    } catch (const UserException&) {
        DeleteContents();
        // Cleared after the deletion, because an override of DeleteContents may set the flag
        // itself; the handlers below keep the same order.
        modified_ = false;
        return false;
    } catch (const ArchiveException& e) {
        DeleteContents();
        modified_ = false;
        ReportFileFailure(path, ArchiveException::CauseText(e.GetCause()));
        return false;
    } catch (const FileException& e) {
        DeleteContents();
        modified_ = false;
        ReportFileFailure(path, e.GetErrorText());
        return false;
    } catch (const std::bad_alloc&) {
        DeleteContents();
        modified_ = false;
        ReportFileFailure(path, "Not enough memory.");
        return false;
    }
    SetPathName(path);
    // Last for the same reason: SetPathName is virtual too, and whatever an override does to the
    // flag must not outlast a successful load.
    modified_ = false;
    return true;
}

std::vector<std::uint8_t> Document::StoreToBytes()
{
    Archive ar;
    Serialize(ar);
    return ar.GetBuffer();
}

bool Document::OnSaveDocument(const std::string& path)
{
    try {
        const std::vector<std::uint8_t> bytes = StoreToBytes();
        SaveFileAtomically(path, bytes.data(), bytes.size());
    } catch (const FileException& e) {
        ReportFileFailure(path, e.GetErrorText());
        modified_ = true;
        return false;
    } catch (const ArchiveException& e) {
        ReportFileFailure(path, ArchiveException::CauseText(e.GetCause()));
        modified_ = true;
        return false;
    } catch (const std::bad_alloc&) {
        ReportFileFailure(path, "Not enough memory.");
        modified_ = true;
        return false;
    }
    SetPathName(path);
    modified_ = false;
    return true;
}

void Document::SetSaveHook(SaveHook hook) { GetSaveHookSlot() = std::move(hook); }

bool Document::DoSave(bool saveAs)
{
    const SaveHook& hook = GetSaveHookSlot();
    // Calling an empty std::function would throw std::bad_function_call, hence the test.
    return hook ? hook(*this, saveAs) : false;
}

void RegisterDocumentClass(const std::string& className, DocumentFactory factory)
{
    Registry& r = GetRegistry();
    std::lock_guard<std::mutex> guard(r.lock);
    // A second registration under the same name replaces the first.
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
        // Copied out so that the lock ends with this block and the factory runs without it. A
        // factory may then register or create other classes; with the lock held, that would lock a
        // non-recursive mutex twice.
        factory = it->second;
    }
    // A name registered with an empty factory also gives null, although IsDocumentClassRegistered
    // reports it as present.
    return factory ? factory() : nullptr;
}

bool IsDocumentClassRegistered(std::string_view className)
{
    Registry& r = GetRegistry();
    std::lock_guard<std::mutex> guard(r.lock);
    return r.factories.find(className) != r.factories.end();
}

} // namespace fw
