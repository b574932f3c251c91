// What a data document reads and writes of the workspace document: the file
// information of the raw and the processed data file, the current-quality
// settings (their compass offset turns the headings; a data-set load resets
// them) and whether the data set is an averaged file.
#pragma once

#include "format/fileinfo.h"
#include "records/profprocparam.h"

#include <memory>

class COmbrelGUIDoc;

class DataSetSource {
public:
    virtual ~DataSetSource() = default;
    virtual CFileInfo& GetRawFileInfo() = 0;
    virtual CFileInfo& GetProcessedFileInfo() = 0;
    virtual CProfProcParam& GetProfProcParam() = 0;
    virtual bool IsAveragedData() const = 0;
};

// A data set that keeps its own records: a document without a workspace
// reads into these, and tests fill them.
class OwnedDataSet final : public DataSetSource {
public:
    CFileInfo& GetRawFileInfo() override { return raw; }
    CFileInfo& GetProcessedFileInfo() override { return processed; }
    CProfProcParam& GetProfProcParam() override { return profProcParam; }
    bool IsAveragedData() const override { return averaged; }

    CFileInfo raw;
    CFileInfo processed;
    CProfProcParam profProcParam;
    bool averaged = false;
};

// The workspace document's records.
class WorkspaceDataSet final : public DataSetSource {
public:
    explicit WorkspaceDataSet(COmbrelGUIDoc& workspace) noexcept : workspace_(&workspace) {}
    // The application replaces its workspace document with every data file
    // and workspace it opens.
    void SetWorkspace(COmbrelGUIDoc& workspace) noexcept { workspace_ = &workspace; }

    CFileInfo& GetRawFileInfo() override;
    CFileInfo& GetProcessedFileInfo() override;
    CProfProcParam& GetProfProcParam() override;
    bool IsAveragedData() const override;

private:
    COmbrelGUIDoc* workspace_;
};

// Where a data document reads its file information: a source a test set,
// else the application's workspace document in force, else settings of its
// own.
class DataSetChoice {
public:
    void Set(DataSetSource* source) noexcept { m_given = source; }
    DataSetSource& Get(COmbrelGUIDoc* workspace);

private:
    DataSetSource* m_given = nullptr;
    std::unique_ptr<WorkspaceDataSet> m_workspace;
    std::unique_ptr<OwnedDataSet> m_own;
};
