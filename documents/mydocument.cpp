#include "documents/mydocument.h"

namespace {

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
    for (fw::DocumentObserver* view : GetViews()) {
        auto* framed = dynamic_cast<FramedView*>(view);
        DocumentFrame* frame = framed != nullptr ? framed->GetParentFrame() : nullptr;
        if (frame != nullptr && frame->GetMainView() == view)
            frames.push_back(frame);
    }
    return frames;
}

DocumentFrame* CMyDocument::OpenFrame() { return m_frameOpener ? m_frameOpener(*this) : nullptr; }

bool IsTimeInRange(const CSystemTime& time, const CSystemTime& start, const CSystemTime& end)
{
    if (time.IsNull() || start.IsNull() || end.IsNull())
        return false;
    fw::SYSTEMTIME st = time.GetSystemTime();
    st.wMilliseconds = 0;
    const CSystemTime t(st);
    return !(t < start) && !(t > end);
}
