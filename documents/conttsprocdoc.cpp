#include "documents/conttsprocdoc.h"

bool CContTSProcDoc::OnNewDocument() { return CMyDocument::OnNewDocument(); }

CFileInfo& CContTSProcDoc::GetFileInfo() { return GetDataSet().GetProcessedFileInfo(); }

void CContTSProcDoc::UpdateTitle() { SetDocumentTitle(GetFileInfo().GetFileTitle() + ":curr(proc)"); }

bool CContTSProcDoc::ReadData(const std::string& path, const CSystemTime& fileFirst, const CSystemTime& fileLast,
                              CSystemTime& windowStart, CSystemTime& windowEnd, const fw::ProgressCallback& progress)
{
    return CContTSDoc::ReadData(path, fileFirst, fileLast, windowStart, windowEnd, progress);
}

int CContTSProcDoc::ReadSeries(const fw::ProgressCallback& progress)
{
    // Refused and out-of-span records pass without a count or a progress
    // report; every late record gets gap points; the file information's
    // counters stay as they are.
    SeriesRules rules;
    rules.qualityLookAhead = true;
    rules.countUndecodable = false;
    rules.averagedThreshold = false;
    rules.writeCounters = false;
    return ReadSeriesWith(rules, progress);
}
