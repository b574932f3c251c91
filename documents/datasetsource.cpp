#include "documents/datasetsource.h"

#include "workspace/ombrelguidoc.h"

CFileInfo& WorkspaceDataSet::GetRawFileInfo() { return workspace_->m_rawFileInfo; }

CFileInfo& WorkspaceDataSet::GetProcessedFileInfo() { return workspace_->m_processedFileInfo; }

CProfProcParam& WorkspaceDataSet::GetProfProcParam() { return workspace_->m_profProcParam; }

bool WorkspaceDataSet::IsAveragedData() const { return workspace_->IsAveragedDataSet(); }
