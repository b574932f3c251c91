// The workspace document's processing operations: each hands the document's
// members to the processing run.
#include "workspace/ombrelguidoc.h"
#include "workspace/processingrun.h"
#include "workspace/recordwalk.h"

// Gathers the members by position, so their order here must follow the declaration of
// ProcessingContext; swapping two neighbours of one type, such as the two quality areas, could
// still compile. Only slot 0 of the profile and sensor arrays goes in. The quality engine is
// dereferenced, so it must exist before an operation that builds a context is called.
ProcessingContext COmbrelGUIDoc::ProcessingMembers()
{
    return ProcessingContext{m_app,
                             m_rawDataPath,
                             m_processedDataPath,
                             m_hasRawFile,
                             m_hasProcessedFile,
                             m_rawFileInfo,
                             m_processedFileInfo,
                             m_profProcParam,
                             m_waveProcParam,
                             m_hardwareConfig,
                             m_headConfig,
                             m_userConfig,
                             m_profileData[0],
                             m_sensorData[0],
                             m_waveData,
                             m_currentDataInfo,
                             m_qualityParams,
                             m_qualityArea1,
                             m_qualityArea2,
                             m_noiseLevel,
                             m_firstInWindowTime,
                             m_lastInWindowTime,
                             *m_qualityEngine};
}

bool COmbrelGUIDoc::PrepareProcessing()
{
    // The context is a named local, so it outlives the temporary run built from it.
    ProcessingContext context = ProcessingMembers();
    return ProcessingRun(context).PrepareProcessing();
}

bool COmbrelGUIDoc::ApplyProcessingSettings(CQmConf& conf)
{
    ProcessingContext context = ProcessingMembers();
    return ProcessingRun(context).ApplyProcessingSettings(conf);
}

bool COmbrelGUIDoc::RunProcessing()
{
    ProcessingContext context = ProcessingMembers();
    return ProcessingRun(context).RunProcessing();
}

// The run lasts for this one call. What must carry over from one record to the next has to live in
// the document's members, the scanner or the output, not in the run.
bool COmbrelGUIDoc::ProcessProfileRecord(CQmDataBuffer& scanner, ProcessedOutput& out)
{
    ProcessingContext context = ProcessingMembers();
    return ProcessingRun(context).ProcessProfileRecord(scanner, out);
}

bool COmbrelGUIDoc::CopyRecord(fw::Bytes record, ProcessedOutput& out)
{
    ProcessingContext context = ProcessingMembers();
    return ProcessingRun(context).CopyRecord(record, out);
}

// The exports test every record: without building a run (and its sample
// block) each time.
bool COmbrelGUIDoc::IsInTimeWindow(const CSystemTime& time, const CSystemTime& start, const CSystemTime& end)
{
    // These are the same two window members that the context carries, so direct callers and the
    // processing run work with one pair.
    return walk::IsInTimeWindow(time, start, end, m_firstInWindowTime, m_lastInWindowTime);
}
