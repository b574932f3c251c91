// The processed continuous document: the quality-controlled current data of
// the processed data file, shown exactly as the raw document shows the raw
// data. Its reader applies the current-quality record (0x6A) that follows
// each profile record, so that the charts show the processed velocities and
// leave out the cells the quality check rejected.
#pragma once

#include "documents/conttsdoc.h"

class CContTSProcDoc : public CContTSDoc {
public:
    static constexpr const char* kClassName = "CContTSProcDoc";

    const char* GetRuntimeClassName() const override { return kClassName; }
    bool OnNewDocument() override;

    void UpdateTitle() override;
    bool ReadData(const std::string& path, const CSystemTime& fileFirst, const CSystemTime& fileLast,
                  CSystemTime& windowStart, CSystemTime& windowEnd, const fw::ProgressCallback& progress) override;
    int ReadSeries(const fw::ProgressCallback& progress) override;
    CFileInfo& GetFileInfo() override;
};
