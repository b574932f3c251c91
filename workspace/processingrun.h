// The processing run: turns the raw data file of the workspace into the
// processed data file (".wpb") beside it. Inside the user's time window
// every current profile is rated through the current-quality engine and
// written with its quality record (0x6A), and every wave burst is processed
// through the wave record and its results written (processedrecords.h).
//
// The run works on what the workspace document holds, named one by one in
// `ProcessingContext`; the document builds the context from its members.
//
// Safety of the user's files:
//   - the raw file is only mapped read-only: never written, truncated or
//     replaced; a processed path naming the raw file itself (also through a
//     link) refuses the run before anything is created;
//   - the processed file is written to a temporary file in its folder and
//     renamed over the target only when complete: a failure removes the
//     temporary file and leaves an earlier processed file as it was;
//   - every failure gives false and a message (the file and its cause, or
//     the out-of-memory text); none is reported as success.
#pragma once

#include "format/fileinfo.h"
#include "format/qmdatabuffer.h"
#include "format/systemtime.h"
#include "platform/le.h"
#include "records/profiledata.h"
#include "records/profprocparam.h"
#include "records/sensordata.h"
#include "records/wavedataex.h"
#include "records/waveprocparam.h"
#include "records/wavesetup.h"
#include "records/sensorsetup.h"
#include "records/setupblocks.h"
#include "workspace/appstate.h"
#include "workspace/currentquality.h"

#include <cstdint>
#include <memory>
#include <span>
#include <string>

// What the run reads and fills of the workspace document, by reference.
struct ProcessingContext {
    AppState& app;                    // progress pane, the file's times and the window
    const std::string& rawPath;
    const std::string& processedPath;
    const bool& rawFileFlag;
    bool& processedFileFlag;          // set after a complete run
    CFileInfo& rawInfo;
    CFileInfo& processedInfo;
    CProfProcParam& profParam;
    CWaveProcParam& waveParam;
    // The configuration structures as the processed file begins with them.
    std::span<std::uint8_t, CQmConf::kHardwareSize> hardwareCopy;
    std::span<std::uint8_t, CQmConf::kHeadSize> headCopy;
    std::span<std::uint8_t, CQmConf::kUserSize> userCopy;
    CProfileData& profile;            // the first profile record of the document
    CSensorData& sensor;              // the first sensor record
    CWaveDataEx& wave;
    CurrentDataInfo& currentDataInfo;
    CurrentQualityParams& qualityParams;
    CurrentQualityArea1& qualityArea1;
    CurrentQualityArea2& qualityArea2;
    std::uint16_t& noiseLevel;
    CSystemTime& firstInWindow;       // kept for the life of the document
    CSystemTime& lastInWindow;
    CurrentQualityEngine& engine;
};

// Where the run writes the processed file. Write raises fw::FileException
// when the bytes cannot be written.
class ProcessedOutput {
public:
    virtual ~ProcessedOutput() = default;
    virtual void Write(fw::Bytes bytes) = 0;
};

// What the last run met, for its caller and the tests.
struct ProcessingCounts {
    int profiles = 0;        // profiles written with their quality record
    int skippedProfiles = 0; // profile records too short for beams x cells
    int bursts = 0;          // wave bursts whose results were written
    int burstsWithoutResults = 0; // collected bursts that gave no results
    int outsideWindow = 0;        // profiles and burst headers the time window left out
};

class ProcessingRun {
public:
    explicit ProcessingRun(ProcessingContext& context) : m_ctx(context) {}

    // Sets up the record objects and the engine from the raw file's
    // configuration (the processed file's when there is no raw file: that
    // copy lasts for the life of the document). Always true.
    bool PrepareProcessing();
    // Writes the workspace's settings into `conf` (user words 344 to 424)
    // and sets the noise level. Always true.
    bool ApplyProcessingSettings(CQmConf& conf);
    // The whole run; true when the processed file was written completely.
    // Refused (false, a message, no file touched) without a raw file. A run
    // that met profiles or bursts and wrote none of them keeps the earlier
    // processed file and fails; one that skipped profiles says how many
    // once the file is in place.
    bool RunProcessing();
    // Rates the scanner's current record and writes it and its quality
    // record. False (nothing written) for a record too short for the beams
    // and cells of the current-data information; it is counted.
    bool ProcessProfileRecord(CQmDataBuffer& scanner, ProcessedOutput& out);
    // Writes the record unchanged: 2 x its size word bytes (bounded by
    // `record`; false and nothing written when they do not fit).
    bool CopyRecord(fw::Bytes record, ProcessedOutput& out);
    // Both ends included, the time's milliseconds dropped; false when any of
    // the three is empty. An accepted time becomes the last in-window time,
    // and the first when none was kept yet.
    bool IsInTimeWindow(const CSystemTime& time, const CSystemTime& start, const CSystemTime& end);
    // Processes the collected burst and writes its result group; false (and
    // nothing written) when the burst gives no results.
    bool WriteWaveResults(ProcessedOutput& out);

    const ProcessingCounts& Counts() const noexcept { return m_counts; }

    // The blocks PrepareProcessing hands over, built from a configuration
    // and its deployment model (kept apart for the tests).
    static CurrentSetup BuildCurrentSetup(CQmConf& conf, const CConfig& model);
    static SensorSetup BuildSensorSetup(CQmConf& conf);
    static WaveBurstSettings BuildWaveSetup(CQmConf& conf, const CConfig& model);
    static CurrentDataInfo BuildCurrentDataInfo(CQmConf& conf, const CConfig& model);

    // Velocity data offset of a profile kind, 0 for other ids.
    static std::size_t ProfileDataOffset(int id) noexcept;
    static bool IsProfileId(int id) noexcept { return ProfileDataOffset(id) != 0; }
    // Fills the sample block from a profile record that holds `beams` x
    // `cells` values from its data offset (checked by the caller).
    void FillSampleBlock(fw::Bytes record, int beams, int cells, CurrentQualitySample& block) const;

private:
    bool Run();
    void ReportProgress(std::uint64_t position, double expected);
    double ExpectedLength(std::uint64_t mappingLength) const;
    void ProcessRecords(CQmDataBuffer& scanner, ProcessedOutput& out, double expected);
    // Profiles or bursts were met and not one of them was written.
    bool WroteNothingOfWhatItMet() const noexcept;
    // What the run skipped and why, each part led by a blank; empty when
    // nothing was skipped.
    std::string SkippedText() const;
    std::string NoRawFileText() const;

    ProcessingContext& m_ctx;
    ProcessingCounts m_counts;
    // The sample block, filled anew for every profile.
    std::unique_ptr<CurrentQualitySample> m_block = std::make_unique<CurrentQualitySample>();
    std::int32_t m_lastProgress = 0;
};
