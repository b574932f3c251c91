// Fakes of the window layer for the document tests: a child frame with its
// three archived views, views that record their updates, and settings
// sheets that record their bindings.
#pragma once

#include "documents/mydocument.h"
#include "platform/archive.h"
#include "workspace/appstate.h"

#include <cstdint>
#include <deque>
#include <vector>

namespace docfakes {

class FakeFrame;

class FakeView : public FramedView, public ArchivedView {
public:
    // Keeps the hints in call order and drops the sender, so a test can tell which updates arrived
    // but not who sent them.
    void OnUpdate(fw::DocumentObserver*, std::intptr_t hint) override { hints.push_back(hint); }
    DocumentFrame* GetParentFrame() override;
    void Serialize(fw::Archive& ar) override { ar.Exchange(value); }

    FakeFrame* frame = nullptr;
    std::int32_t value = 0;
    std::vector<std::intptr_t> hints;
};

class FakeFrame : public DocumentFrame {
public:
    FakeFrame()
    {
        // Without this way back to the frame, GetParentFrame would return null.
        for (FakeView* v : {&main, &series, &profile})
            v->frame = this;
    }
    // A copied frame's views would still point back at the source frame, so copying is ruled out,
    // and moving with it.
    FakeFrame(const FakeFrame&) = delete;
    FakeFrame& operator=(const FakeFrame&) = delete;

    // With readable false the call fails and leaves the caller's placement untouched.
    bool GetPlacement(fw::WindowPlacement& out) override
    {
        if (!readable)
            return false;
        out = placement;
        return true;
    }
    bool SetPlacement(const fw::WindowPlacement& p) override
    {
        placement = p;
        ++placementsSet;
        return true;
    }
    fw::DocumentObserver* GetMainView() override { return &main; }
    std::vector<ArchivedView*> GetArchivedViews() override { return {&main, &series, &profile}; }

    void AttachTo(fw::Document& doc)
    {
        doc.AddView(&main);
        doc.AddView(&series);
        doc.AddView(&profile);
    }
    // The three values differ so that mixed-up views show: SetValues(7) gives main 7, series 8 and
    // profile 9.
    void SetValues(std::int32_t first)
    {
        main.value = first;
        series.value = first + 1;
        profile.value = first + 2;
    }

    FakeView main, series, profile;
    fw::WindowPlacement placement;
    bool readable = true;
    int placementsSet = 0;
};

// Defined down here because the conversion to DocumentFrame* needs the complete FakeFrame.
inline DocumentFrame* FakeView::GetParentFrame() { return frame; }

// Opens frames into a list it owns.
struct FrameFactory {
    // A deque because emplace_back neither moves the earlier frames, which cannot be moved, nor
    // invalidates the pointers already handed out.
    std::deque<FakeFrame> frames;
    // The opener captures this, so the factory must outlive it and stay at its address.
    FrameOpener Opener()
    {
        return [this](CMyDocument& doc) -> DocumentFrame* {
            FakeFrame& f = frames.emplace_back();
            f.AttachTo(doc);
            return &f;
        };
    }
};

class FakeSheet : public SettingsSheetHandle {
public:
    void Bind(SettingsSheetTarget* t, std::uint32_t mask, int p) override
    {
        target = t;
        pageMask = mask;
        page = p;
        ++binds;
    }
    void ShowSheet() override { ++shows; }
    void HideSheet() override { ++hides; }

    SettingsSheetTarget* target = nullptr;
    std::uint32_t pageMask = 0;
    int page = -1;
    int binds = 0;
    int shows = 0;
    int hides = 0;
};

} // namespace docfakes
