// The base of every data document and of the start page: the title as the
// workspace file keeps it and the saved placement of the document's child
// frame; and the time test of the readers of a time window.
//
// The child frame lives in the window layer above this library. The
// documents reach it through DocumentFrame, which the frame implements, and
// find it through their views (a view that sits in a frame is a
// FramedView). Further frames for a document are opened through a
// FrameOpener, which the document templates provide.
#pragma once

#include "format/systemtime.h"
#include "platform/document.h"
#include "platform/windowplacement.h"

#include <functional>
#include <string>
#include <vector>

struct AppState;
class CMyDocument;

namespace fw {
class Archive;
}

// A view that stores itself in the workspace file.
class ArchivedView {
public:
    virtual ~ArchivedView() = default;
    virtual void Serialize(fw::Archive& ar) = 0;
};

// A document's child frame as the documents see it.
class DocumentFrame {
public:
    virtual ~DocumentFrame() = default;
    // The frame's placement; false (record unchanged) when it cannot be read.
    virtual bool GetPlacement(fw::WindowPlacement& placement) = 0;
    virtual bool SetPlacement(const fw::WindowPlacement& placement) = 0;
    // The view the frame was made around (a continuous document's contour
    // view).
    virtual fw::DocumentObserver* GetMainView() = 0;
    // The views whose archives the workspace file holds for this frame, in
    // the file's order (continuous documents: the main view, the time-series
    // pane view, the profile pane view). Null entries are views that could
    // not be made.
    virtual std::vector<ArchivedView*> GetArchivedViews() = 0;
};

// A view inside a child frame.
class FramedView : public fw::DocumentObserver {
public:
    // The frame the view sits in, or null.
    virtual DocumentFrame* GetParentFrame() = 0;
};

// Opens one more frame (with its views attached) for a document; null when
// none can be made.
using FrameOpener = std::function<DocumentFrame*(CMyDocument& doc)>;

class CMyDocument : public fw::Document {
public:
    CMyDocument();

    bool OnNewDocument() override;

    // The parent frame of the first view (in view order) that sits in one.
    DocumentFrame* GetChildFrame() const;
    // True when the document has a child frame whose placement could be
    // read; false leaves the record as it was.
    bool GetFramePlacement(fw::WindowPlacement* placement) const;
    bool SetFramePlacement(const fw::WindowPlacement* placement) const;

    const std::string& GetStoredTitle() const noexcept { return m_title; }
    const fw::WindowPlacement& GetStoredPlacement() const noexcept { return m_framePlacement; }

    // The application's fields and the frame opener. Each document takes the
    // defaults the application set when it was made; tests set their own.
    static void SetDefaultAppState(AppState* app) noexcept;
    static void SetDefaultFrameOpener(FrameOpener opener);
    void SetAppState(AppState* app) noexcept { m_app = app; }
    AppState* GetAppState() const noexcept { return m_app; }
    void SetFrameOpener(FrameOpener opener) { m_frameOpener = std::move(opener); }
    // Opens one more frame for the document; null when none can be made.
    DocumentFrame* OpenFrame();
    // Whether the document's views are being read from a workspace file
    // (they then take their graphs from the archive, not their defaults).
    static bool IsReadingWorkspace(const fw::Document* doc);
    // The frames of the document in the order of their main views among
    // the document's views.
    std::vector<DocumentFrame*> GetFrames() const;

protected:
    // The data documents' archive: the title, the 44 placement bytes, the
    // frame count N and the view count, then `viewsPerFrame` views of each
    // frame; loading opens frames until N exist.
    void SerializeTitleAndFrames(fw::Archive& ar, std::int32_t viewsPerFrame);

    std::string m_title;
    fw::WindowPlacement m_framePlacement; // all 44 bytes zero until a frame saves one

private:
    AppState* m_app = nullptr;
    FrameOpener m_frameOpener;
};

// True when `time`, with its milliseconds dropped, lies within [start, end]
// (both bounds inclusive, milliseconds of the bounds kept); false when any
// of the three is the empty time.
bool IsTimeInRange(const CSystemTime& time, const CSystemTime& start, const CSystemTime& end);
