/*
 * Writes and reads one template's share of a workspace archive and brings up the frames of its
 * documents. Loading opens each document through the template found for its class name, then hands
 * it the archive to read its own data. The documents made are kept in a list, through which
 * DiscardLoaded can close them again.
 */
#include "app/mydoctemplate.h"

#include "documents/mydocument.h"
#include "platform/archive.h"
#include "platform/document.h"
#include "views/childframe.h"

#include <QMdiSubWindow>

#include <algorithm>
#include <iterator>

CMyMultiDocTemplate::CMyMultiDocTemplate(std::string docClassName, FrameFactory frames)
    : fw::DocTemplate(std::move(docClassName), kTemplateStrings, std::move(frames))
{
}

std::vector<fw::Document*> CMyMultiDocTemplate::GetDocumentList() const
{
    const std::vector<fw::Document*>& docs = GetDocuments();
    // Documents held as A, B, C come back as C, B, A, in a copy of the list.
    return {docs.rbegin(), docs.rend()};
}

void CMyMultiDocTemplate::Serialize(fw::Archive& ar)
{
    if (ar.IsStoring()) {
        const std::vector<fw::Document*> list = GetDocumentList();
        ar.WriteInt32(static_cast<std::int32_t>(list.size()));
        for (fw::Document* doc : list) {
            ar.WriteString(doc->GetRuntimeClassName());
            doc->Serialize(ar);
        }
        return;
    }

    loaded_.clear();
    const std::int32_t count = ReadWorkspaceDocumentCount(ar);
    for (std::int32_t i = 0; i < count; ++i) {
        const std::string name = ar.ReadString();
        // Checked before the finder is asked, since the application's finder also knows the
        // workspace's own template.
        const bool known = std::any_of(std::begin(kKnownClasses), std::end(kKnownClasses),
                                       [&name](const char* k) { return name == k; });
        CMyMultiDocTemplate* owner = nullptr;
        if (known)
            owner = finder_ ? finder_(name) : (name == GetDocClassName() ? this : nullptr);
        if (!owner)
            throw fw::ArchiveException(fw::ArchiveException::badFormat);
        fw::Document* doc = owner->OpenDocumentFile(std::nullopt, true);
        if (!doc)
            throw fw::ArchiveException(fw::ArchiveException::badFormat);
        // Noted before its data is read, so that a document whose reading throws can still be
        // discarded.
        loaded_.emplace_back(owner, doc);
        doc->Serialize(ar);
    }
}

void CMyMultiDocTemplate::DiscardLoaded()
{
    for (auto it = loaded_.rbegin(); it != loaded_.rend(); ++it) {
        // A document closed since the load is passed over; its stored pointer is only compared.
        if (it->first->HasDocument(it->second))
            it->first->CloseDocument(it->second);
    }
    loaded_.clear();
}

void CMyMultiDocTemplate::InitialUpdateFrame(QMdiSubWindow& frame, fw::Document& doc, bool makeVisible)
{
    if (auto* child = dynamic_cast<CChildFrame*>(&frame)) {
        child->InitialUpdateFrame();
        if (makeVisible)
            child->ActivateFrame(1);
        return;
    }
    // Passed false because the choice between maximised and normal is made below.
    fw::DocTemplate::InitialUpdateFrame(frame, doc, false);
    if (makeVisible && CMyDocument::IsReadingWorkspace(&doc))
        frame.showMaximized();
    else if (makeVisible)
        frame.show();
}
