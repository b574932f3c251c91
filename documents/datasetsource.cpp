/*
 * Forwards the data-set queries to the workspace document's members and decides anew on each Get
 * which source answers, so a changed workspace takes effect at the next call.
 */
#include "documents/datasetsource.h"

#include "workspace/ombrelguidoc.h"

CFileInfo& WorkspaceDataSet::GetRawFileInfo() { return workspace_->m_rawFileInfo; }

CFileInfo& WorkspaceDataSet::GetProcessedFileInfo() { return workspace_->m_processedFileInfo; }

CProfProcParam& WorkspaceDataSet::GetProfProcParam() { return workspace_->m_profProcParam; }

bool WorkspaceDataSet::IsAveragedData() const { return workspace_->IsAveragedDataSet(); }

DataSetSource& DataSetChoice::Get(COmbrelGUIDoc* workspace)
{
    if (m_given != nullptr)
        return *m_given;
    if (workspace != nullptr) {
        // Repointing the existing adapter keeps references handed out earlier valid.
        if (m_workspace)
            m_workspace->SetWorkspace(*workspace);
        else
            m_workspace = std::make_unique<WorkspaceDataSet>(*workspace);
        return *m_workspace;
    }
    if (!m_own)
        m_own = std::make_unique<OwnedDataSet>();
    return *m_own;
}
