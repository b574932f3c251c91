/*
 * Links a document to the frames that show its views, and archives its title together with those
 * frames. Frames aren't stored here: each lookup walks the current view list, so the answer
 * follows the views as they come and go. Loading opens frames through the frame opener until there
 * are enough, and then lets each view read its own part. The application state and the opener come
 * from process-wide defaults, which are to be set before documents are constructed.
 */
#include "documents/mydocument.h"

#include "platform/archive.h"
#include "workspace/appstate.h"

#include <algorithm>
#include <array>

namespace {

// Returns a reference to the static pointer, so the setter can assign through the call; the
// pointer is null until then.
AppState*& DefaultAppState()
{
    static AppState* app = nullptr;
    return app;
}

FrameOpener& DefaultFrameOpener()
{
    static FrameOpener opener;
    return opener;
}

} // namespace

CMyDocument::CMyDocument() : m_app(DefaultAppState()), m_frameOpener(DefaultFrameOpener()) {}

void CMyDocument::SetDefaultAppState(AppState* app) noexcept { DefaultAppState() = app; }

void CMyDocument::SetDefaultFrameOpener(FrameOpener opener) { DefaultFrameOpener() = std::move(opener); }

bool CMyDocument::OnNewDocument() { return fw::Document::OnNewDocument(); }

// Takes the first view that has a frame; views of other kinds, or without a frame yet, are passed
// over.
DocumentFrame* CMyDocument::GetChildFrame() const
{
    for (fw::DocumentObserver* view : GetViews()) {
        auto* framed = dynamic_cast<FramedView*>(view);
        if (framed == nullptr)
            continue;
        if (DocumentFrame* frame = framed->GetParentFrame())
            return frame;
    }
    return nullptr;
}

bool CMyDocument::GetFramePlacement(fw::WindowPlacement* placement) const
{
    DocumentFrame* frame = GetChildFrame();
    if (frame == nullptr || placement == nullptr)
        return false;
    // The frame fills a copy, so when it fails the caller's placement stays as it was. Storing
    // relies on this: it ignores the result and writes the placement held before.
    fw::WindowPlacement read = *placement;
    if (!frame->GetPlacement(read))
        return false;
    *placement = read;
    return true;
}

bool CMyDocument::SetFramePlacement(const fw::WindowPlacement* placement) const
{
    DocumentFrame* frame = GetChildFrame();
    return frame != nullptr && placement != nullptr && frame->SetPlacement(*placement);
}

std::vector<DocumentFrame*> CMyDocument::GetFrames() const
{
    std::vector<DocumentFrame*> frames;
    // A frame is listed only through its main view, so one holding three views of this document
    // appears once. The list follows the order of the views.
    for (fw::DocumentObserver* view : GetViews()) {
        auto* framed = dynamic_cast<FramedView*>(view);
        DocumentFrame* frame = framed != nullptr ? framed->GetParentFrame() : nullptr;
        if (frame != nullptr && frame->GetMainView() == view)
            frames.push_back(frame);
    }
    return frames;
}

bool CMyDocument::IsReadingWorkspace(const fw::Document* doc)
{
    // The cast yields null for a null document as well as for one of another class, and both give
    // false.
    const auto* data = dynamic_cast<const CMyDocument*>(doc);
    const AppState* app = data != nullptr ? data->GetAppState() : nullptr;
    return app != nullptr && app->workspaceLoading;
}

DocumentFrame* CMyDocument::OpenFrame() { return m_frameOpener ? m_frameOpener(*this) : nullptr; }

bool IsTimeInRange(const CSystemTime& time, const CSystemTime& start, const CSystemTime& end)
{
    if (time.IsNull() || start.IsNull() || end.IsNull())
        return false;
    fw::SYSTEMTIME st = time.GetSystemTime();
    // With milliseconds cleared, 10:00:05.700 is compared as 10:00:05.000 and still meets an end
    // of 10:00:05.000. Both bounds are inclusive.
    st.wMilliseconds = 0;
    const CSystemTime t(st);
    return !(t < start) && !(t > end);
}

// Both branches must keep the same order: title, placement, frame count, view count, then the
// views frame by frame. Two frames of three views store the counts 2 and 6.
void CMyDocument::SerializeTitleAndFrames(fw::Archive& ar, std::int32_t viewsPerFrame)
{
    if (ar.IsStoring()) {
        m_title = GetTitle();
        ar.WriteString(m_title);
        GetFramePlacement(&m_framePlacement);
        const auto placement = m_framePlacement.ToBytes();
        ar.WriteBytes(fw::Bytes(placement.data(), placement.size()));
        const std::vector<DocumentFrame*> frames = GetFrames();
        const auto n = static_cast<std::int32_t>(frames.size());
        ar.WriteInt32(n);
        ar.WriteInt32(viewsPerFrame * n);
        for (DocumentFrame* frame : frames) {
            const std::vector<ArchivedView*> views = frame->GetArchivedViews();
            // A frame missing a view would put the file out of step.
            if (views.size() != static_cast<std::size_t>(viewsPerFrame) ||
                std::find(views.begin(), views.end(), nullptr) != views.end())
                throw fw::ArchiveException(fw::ArchiveException::genericException);
            for (ArchivedView* view : views)
                view->Serialize(ar);
        }
        return;
    }

    m_title = ar.ReadString();
    SetTitle(m_title);
    std::array<std::uint8_t, fw::WindowPlacement::kSize> placement{};
    ar.ReadBytes(fw::MutableBytes(placement.data(), placement.size()));
    m_framePlacement = fw::WindowPlacement::FromBytes(placement);
    const std::int32_t n = ar.ReadInt32();
    ar.ReadInt32(); // the view count, views per frame x N
    // A count of zero or below opens no frame and reads no view; the title and placement still
    // apply.
    if (n > 0) {
        // Every view's archive takes at least a byte: a count the file
        // cannot hold is no count.
        if (static_cast<std::uint64_t>(n) * viewsPerFrame > ar.GetRemaining())
            throw fw::ArchiveException(fw::ArchiveException::badFormat);
        // Frames already open are reused and only the shortfall is opened. The list is fetched
        // again after each OpenFrame, because a new frame counts only once its main view is among
        // this document's views.
        std::vector<DocumentFrame*> frames = GetFrames();
        while (frames.size() < static_cast<std::size_t>(n)) {
            const std::size_t before = frames.size();
            OpenFrame();
            frames = GetFrames();
            // The views of a frame that cannot be made cannot be read.
            if (frames.size() <= before)
                throw fw::ArchiveException(fw::ArchiveException::genericException);
        }
        for (std::int32_t i = 0; i < n; ++i) {
            const std::vector<ArchivedView*> views = frames[static_cast<std::size_t>(i)]->GetArchivedViews();
            if (views.size() != static_cast<std::size_t>(viewsPerFrame) ||
                std::find(views.begin(), views.end(), nullptr) != views.end())
                throw fw::ArchiveException(fw::ArchiveException::genericException);
            for (ArchivedView* view : views)
                view->Serialize(ar);
        }
    }
    // Applied last, since a document that had no frame at the start has one only after the loop
    // above; without a frame the call does nothing.
    SetFramePlacement(&m_framePlacement);
}
