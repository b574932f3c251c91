/*
 * Keeps the open documents of one kind together with their frames. docs_ owns the documents,
 * order_ lists them in joining order and frames_ maps each to its frames; ForgetDocument clears
 * all three together. Closing runs two ways: CloseDocument deletes the frames itself with closing_
 * set, while a frame closed by the user passes eventFilter, is destroyed, and reaches FrameGone,
 * which queues CloseDocument after the last one. Frame titles are renumbered whenever a frame
 * joins or leaves by that second way.
 */
#include "framework/doctemplate.h"

#include "framework/docmanager.h"
#include "framework/placement.h"
#include "framework/prompter.h"
#include "framework/view.h"

#include <QCloseEvent>
#include <QFileInfo>
#include <QMdiSubWindow>

#include <algorithm>

namespace fw {

namespace {

constexpr const char* kCreateFailed = "Failed to create empty document.";
// The title a frame was given, and its number among its document's frames
// (0 while it is the only one).
constexpr const char* kBaseTitleProperty = "fwBaseTitle";
constexpr const char* kWindowNumberProperty = "fwWindowNumber";

std::vector<std::string> SplitLines(const std::string& s)
{
    // Empty pieces are kept, because the strings are looked up by position: "A\n\nC" gives "A", ""
    // and "C", with "C" still at index 2. An empty input gives one empty string.
    std::vector<std::string> out;
    std::size_t start = 0;
    for (;;) {
        const std::size_t nl = s.find('\n', start);
        out.push_back(s.substr(start, nl == std::string::npos ? std::string::npos : nl - start));
        if (nl == std::string::npos)
            return out;
        start = nl + 1;
    }
}

} // namespace

void SetFrameTitle(QMdiSubWindow& frame, const std::string& title)
{
    const QString base = QString::fromStdString(title);
    frame.setProperty(kBaseTitleProperty, base);
    // A property never set reads as 0, so a frame not yet numbered gets the plain title. Base
    // "Plan" with number 2 shows as "Plan:2".
    const int number = frame.property(kWindowNumberProperty).toInt();
    frame.setWindowTitle(number > 0 ? base + QLatin1Char(':') + QString::number(number) : base);
}

DocTemplate::DocTemplate(std::string docClassName, const std::string& strings, FrameFactory frames)
    : className_(std::move(docClassName)), strings_(SplitLines(strings)), frameFactory_(std::move(frames))
{
}

// The members' own destruction would delete the documents while their frames and views still
// lived.
DocTemplate::~DocTemplate() { CloseAllDocuments(); }

std::string DocTemplate::GetString(int index) const
{
    if (index < 0 || index >= static_cast<int>(strings_.size()))
        return {};
    return strings_[static_cast<std::size_t>(index)];
}

bool DocTemplate::HasDocument(const Document* doc) const
{
    return std::find(order_.begin(), order_.end(), doc) != order_.end();
}

std::vector<QMdiSubWindow*> DocTemplate::GetFrames(const Document& doc) const
{
    // The cast serves the map's key type alone; the document is not changed. Callers get a copy of
    // the list, so they can delete frames while walking it.
    auto it = frames_.find(const_cast<Document*>(&doc));
    if (it == frames_.end())
        return {};
    return it->second;
}

Document* DocTemplate::CreateNewDocument()
{
    std::unique_ptr<Document> doc = CreateDocumentByClassName(className_);
    if (!doc)
        return nullptr;
    Document* raw = doc.get();
    docs_.push_back(std::move(doc));
    order_.push_back(raw);
    return raw;
}

QMdiSubWindow* DocTemplate::CreateNewFrame(Document& doc)
{
    if (!frameFactory_ || !HasDocument(&doc))
        return nullptr;
    QMdiSubWindow* frame = frameFactory_(doc);
    if (!frame)
        return nullptr;
    // Without this a closed frame would merely be hidden, FrameGone would not run, and the
    // document would stay open.
    frame->setAttribute(Qt::WA_DeleteOnClose);
    TrackNormalGeometry(*frame);
    frame->installEventFilter(this);
    connect(frame, &QObject::destroyed, this, &DocTemplate::FrameGone);
    frames_[&doc].push_back(frame);
    // A second frame renames the first as well: "Plan" becomes "Plan:1" and the new one "Plan:2".
    NumberFrames(doc);
    return frame;
}

Document* DocTemplate::OpenDocumentFile(const std::optional<std::string>& path, bool makeVisible)
{
    Document* doc = CreateNewDocument();
    if (!doc) {
        GetPrompter().Notify(kCreateFailed, PromptKind::Error);
        return nullptr;
    }
    QMdiSubWindow* frame = nullptr;
    if (frameFactory_) {
        // The frame is made before the document has its content, but its views get their initial
        // update only at the end, when the content is there. On the failures in between,
        // CloseDocument removes the frame too.
        frame = CreateNewFrame(*doc);
        if (!frame) {
            GetPrompter().Notify(kCreateFailed, PromptKind::Error);
            CloseDocument(doc);
            return nullptr;
        }
    }
    if (!path) {
        SetDefaultTitle(*doc);
        if (!doc->OnNewDocument()) {
            CloseDocument(doc);
            return nullptr;
        }
        // Counted only after success, so a new document that failed does not use up a number.
        IncUntitledCount();
    } else {
        if (!DocManager::ReadDocumentFile(*doc, *path)) {
            CloseDocument(doc);
            return nullptr;
        }
        doc->SetPathName(*path);
        doc->SetTitle(QFileInfo(QString::fromStdString(*path)).fileName().toStdString());
        // Reading and naming may have set the flag; a document fresh from its file starts
        // unmodified.
        doc->SetModifiedFlag(false);
    }
    if (frame)
        InitialUpdateFrame(*frame, *doc, makeVisible);
    return doc;
}

void DocTemplate::InitialUpdateFrame(QMdiSubWindow& frame, Document& /*doc*/, bool makeVisible)
{
    for (View* v : frame.findChildren<View*>())
        v->OnInitialUpdate();
    if (makeVisible)
        frame.show();
}

std::string DocTemplate::GetDefaultTitle() const
{
    std::string name = GetDocName();
    if (name.empty())
        name = "Untitled";
    // Closing a document does not lower the count: after one untitled document the next is
    // "Untitled2", even if the first is gone.
    if (untitledCount_ > 0)
        name += std::to_string(untitledCount_ + 1);
    return name;
}

void DocTemplate::CloseDocument(Document* doc)
{
    // Null or a document already closed is passed over; the latter happens when a call queued by
    // FrameGone arrives after CloseAllDocuments.
    if (!HasDocument(doc))
        return;
    // The frames (and with them the views) go before the document.
    const bool wasClosing = closing_;
    // Keeps FrameGone from editing the lists, renumbering and queuing another close for the frames
    // deleted here. The earlier value is put back, so a close nested in another leaves the flag
    // set for the outer one.
    closing_ = true;
    for (QMdiSubWindow* f : GetFrames(*doc))
        delete f;
    closing_ = wasClosing;
    ForgetDocument(doc);
}

void DocTemplate::CloseAllDocuments()
{
    // order_ shrinks with each call, so its end is read afresh every round instead of being
    // iterated.
    while (!order_.empty())
        CloseDocument(order_.back());
}

void DocTemplate::ShowAllFrames(int showCmd)
{
    for (Document* doc : order_) {
        for (QMdiSubWindow* f : GetFrames(*doc)) {
            switch (showCmd) {
            case 3: f->showMaximized(); break;
            case 2:
            case 6: f->showMinimized(); break;
            default: f->showNormal(); break;
            }
        }
    }
}

bool DocTemplate::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::Close || closing_)
        return false;
    // The last frame of a document: the document closes with it, so ask
    // first; Cancel keeps everything open.
    for (auto& [doc, list] : frames_) {
        if (std::find(list.begin(), list.end(), watched) == list.end())
            continue;
        // With other frames left, or without a manager, the close goes ahead unasked.
        if (list.size() == 1 && manager_ && !manager_->SaveModified(*doc)) {
            // Both are needed: ignoring the event reports the close as refused, and returning true
            // keeps the frame from handling it.
            event->ignore();
            return true;
        }
        return false;
    }
    return false;
}

void DocTemplate::FrameGone(QObject* frame)
{
    if (closing_)
        return;
    // `frame` is half destroyed: compare addresses only.
    for (auto& [doc, list] : frames_) {
        auto it = std::find_if(list.begin(), list.end(), [frame](QMdiSubWindow* f) { return static_cast<QObject*>(f) == frame; });
        if (it == list.end())
            continue;
        list.erase(it);
        // Closing ":2" of three turns ":3" into ":2"; when one frame is left, its suffix goes.
        NumberFrames(*doc);
        if (list.empty()) {
            // The views of the frame may still be on their way out: the
            // document goes once the event loop is back.
            Document* gone = doc;
            // With this as the context, the queued call is dropped if the template is destroyed
            // first.
            QMetaObject::invokeMethod(this, [this, gone] { CloseDocument(gone); }, Qt::QueuedConnection);
        }
        return;
    }
}

void DocTemplate::NumberFrames(Document& doc)
{
    const std::vector<QMdiSubWindow*>& list = frames_[&doc];
    for (std::size_t i = 0; i < list.size(); ++i) {
        QMdiSubWindow* f = list[i];
        // The title as last set here, unless someone has set another since.
        const QString base = f->property(kBaseTitleProperty).toString();
        const int number = f->property(kWindowNumberProperty).toInt();
        const QString given = number > 0 ? base + QLatin1Char(':') + QString::number(number) : base;
        // A title still equal to base and number, such as "Plan:2", yields "Plan", so suffixes do
        // not pile up as "Plan:2:1". A title set from elsewhere, say "Notes", becomes the new
        // base.
        const QString title = f->windowTitle() == given ? base : f->windowTitle();
        // Stored first, because SetFrameTitle reads the number back from the frame.
        f->setProperty(kWindowNumberProperty, list.size() > 1 ? static_cast<int>(i + 1) : 0);
        SetFrameTitle(*f, title.toStdString());
    }
}

void DocTemplate::ForgetDocument(Document* doc)
{
    frames_.erase(doc);
    order_.erase(std::remove(order_.begin(), order_.end(), doc), order_.end());
    auto it = std::find_if(docs_.begin(), docs_.end(), [doc](const auto& d) { return d.get() == doc; });
    if (it != docs_.end()) {
        // Moved out before the erase, so the document's destructor runs when none of the three
        // containers lists it any more.
        std::unique_ptr<Document> owned = std::move(*it);
        docs_.erase(it);
        owned.reset();
    }
}

} // namespace fw
