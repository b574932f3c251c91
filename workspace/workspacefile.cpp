// The workspace file: COmbrelGUIDoc::Serialize and the document count of the
// template parts.
#include "workspace/appstate.h"
#include "workspace/ombrelguidoc.h"
#include "workspace/workspacetemplatepart.h"

#include "platform/archive.h"
#include "platform/prompt.h"

namespace {

// The application's workspace-loading flag is down again on every way out
// of a load: a damaged file must not leave later views believing that a
// workspace is still being read.
class LoadingFlagGuard {
public:
    explicit LoadingFlagGuard(bool& flag) : flag_(flag) {}
    ~LoadingFlagGuard() { flag_ = false; }
    LoadingFlagGuard(const LoadingFlagGuard&) = delete;
    LoadingFlagGuard& operator=(const LoadingFlagGuard&) = delete;

private:
    bool& flag_;
};

// A template the application does not have: no documents either way.
void SerializeEmptyPart(fw::Archive& ar)
{
    if (ar.IsStoring()) {
        ar.WriteInt32(0);
    } else if (ReadWorkspaceDocumentCount(ar) > 0) {
        // The documents' data carries no length: it cannot be skipped.
        throw fw::ArchiveException(fw::ArchiveException::badFormat);
    }
}

} // namespace

std::int32_t ReadWorkspaceDocumentCount(fw::Archive& ar)
{
    const std::int32_t count = ar.ReadInt32();
    if (count <= 0)
        return 0;
    if (static_cast<std::uint64_t>(count) > ar.GetRemaining())
        throw fw::ArchiveException(fw::ArchiveException::badFormat);
    return count;
}

void COmbrelGUIDoc::Serialize(fw::Archive& ar)
{
    LoadingFlagGuard loadingFlag(m_app.workspaceLoading);

    if (ar.IsStoring()) {
        ar.WriteInt32(kWorkspaceMarker);
        ar << m_dataFilePath << m_rawDataPath << m_processedDataPath;
    } else {
        if (ar.ReadInt32() != kWorkspaceMarker) {
            fw::Notify(kInvalidWorkspaceText, fw::PromptKind::Warning);
            SetModifiedFlag(false);
            // Nothing else is read; the open fails without a second message.
            throw fw::UserException();
        }
        std::string dataFilePath = ar.ReadString();
        std::string rawDataPath = ar.ReadString();
        std::string processedDataPath = ar.ReadString();
        m_dataFilePath = std::move(dataFilePath);
        m_rawDataPath = std::move(rawDataPath);
        m_processedDataPath = std::move(processedDataPath);
        m_app.workspaceLoading = true;
    }

    m_rawFileInfo.Serialize(ar);
    m_processedFileInfo.Serialize(ar);
    m_profProcParam.Serialize(ar);
    m_waveProcParam.Serialize(ar);
    m_viewSettings.Serialize(ar);

    std::size_t begun = 0;
    try {
        for (WorkspaceTemplatePart* part : m_app.workspaceParts) {
            ++begun;
            if (part)
                part->Serialize(ar);
            else
                SerializeEmptyPart(ar);
        }
    } catch (...) {
        // No half-built workspace: every part read so far closes what it
        // made, the failing one included.
        if (ar.IsLoading()) {
            for (std::size_t i = 0; i < begun; ++i) {
                if (WorkspaceTemplatePart* part = m_app.workspaceParts[i])
                    part->DiscardLoaded();
            }
        }
        throw;
    }

    m_app.workspaceLoading = false;
    // The framework's open and save clear the mark again when they succeed.
    SetModifiedFlag(true);
}
