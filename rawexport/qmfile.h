// The data file with its raw conversion into ASCII export files: the reading
// side (CQmFileBase) extended by the conversion driver, the record dispatch,
// the export file set, the record-time rules, the line writers, the header
// file and the system-state log.
//
// Line writers return text and write no file; the driver writes their text
// into the export file the record's structure id and the selection open.
// Every writer reads only inside the record it is handed.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "format/qmfile.h"
#include "format/stdiofileext.h"
#include "format/systemtime.h"
#include "platform/calendar.h"
#include "platform/clock.h"
#include "platform/file.h"
#include "platform/le.h"
#include "rawexport/exportselection.h"
#include "records/currentdata.h"
#include "records/insdata.h"
#include "records/scourdata.h"
#include "records/sensordata.h"
#include "records/wavedata.h"

// Replaces `kept` by the mean of itself and `next`, two profile records of the
// same structure id: midpoint time, mean pressure and sensor words, circular
// mean heading, mean cell data of `beams` x `cells`, and a fresh checksum.
// False (nothing changed) when the records differ in size or id, or do not
// hold the cell data the counts announce.
bool AverageProfileRecords(fw::MutableBytes kept, fw::Bytes next, int beams, int cells);

class CQmFile : public CQmFileBase {
public:
    // The per-beam and range slot arrays hold four files each.
    static constexpr int kMaxSlotBeams = 4;

    CQmFile();
    ~CQmFile() override;

    // ---- export file set, record times and numbering, profile interpolation,
    //      single-point lines and the conversion's options ----

    // Base name of the export files: the path without the extension of its
    // last component (a dot in a folder name is never cut).
    static std::string ExportBaseName(const std::string& path);

    // Opens every file the structure id needs under the selection that is
    // not open yet. `count`: per-beam or range files to open, capped at four.
    // False when a file cannot be opened; `error` then names the last file
    // that failed, followed by "\rUnable to open file.".
    bool OpenExportFiles(std::uint8_t id, std::int32_t selection, std::int32_t count, const std::string& baseName,
                         std::string& error, std::int32_t reserved = 0);
    // Closes every open slot in a fixed order (the header file only when
    // `closeHeader`). Returns false when a buffered write could not be
    // completed; every slot is closed all the same.
    bool CloseExportFiles(bool closeHeader);
    std::int32_t GetSelection() const noexcept { return m_selection; }
    // Marks every slot closed without closing it and clears the written
    // flags (the start of a conversion; the previous one closed its files).
    void ResetExportFiles();

    // Record-time rules. Result -1: skip the record; 0: convert it; 1: the
    // window has been passed, stop.
    fw::OleDateTime CheckRecordTime(const fw::SYSTEMTIME& time, const fw::OleDateTime& from,
                                    const fw::OleDateTime& to, int& result);
    CSystemTime CheckRecordSystemTime(const CSystemTime& time, const CSystemTime& from, const CSystemTime& to,
                                      int& result);
    // Clears the converted times and the previous record times.
    void ResetRecordTimes();

    // Burst and sample numbering of the records (0x81, 0x12, 0x10, 0x50,
    // 0x51, 0x31, 0x30, 0x36, 0x39); other ids leave the numbers. Returns
    // true when a velocimeter header found a data gap before it.
    bool UpdateRecordNumbering(fw::Bytes record);
    // Numbering of a high-resolution profile (0x2A) of time `time`.
    void NumberHrProfile(fw::Bytes record, const fw::OleDateTime& time);
    // Wave sample time: a burst header (0x31) restarts it at `headerTime`;
    // a sample (0x30, 0x36, 0x39) advances it by the sampling period.
    // Samples advance only once the conversion has met a record time.
    void UpdateWaveSampleTime(std::uint8_t id, const fw::SYSTEMTIME& headerTime, bool recordTimeKnown = true);
    void ResetRecordNumbering();
    std::int32_t GetBurstNumber() const noexcept { return m_burstNumber; }
    std::int32_t GetSampleNumber() const noexcept { return m_sampleNumber; }
    void SetRecordNumbers(std::int32_t burst, std::int32_t sample) noexcept
    {
        m_burstNumber = burst;
        m_sampleNumber = sample;
    }
    const fw::SYSTEMTIME& GetWaveSampleTime() const noexcept { return m_waveSampleTime; }

    // Profile interpolation. Returns true when exactly one profile is missing
    // before `record` (time `time`) and the kept copy of the previous profile
    // has become the mean of both (GetKeptProfile), to be written first.
    bool InterpolateMissingProfile(fw::Bytes record, const fw::OleDateTime& time);
    // Keeps a copy of a converted profile for the next interpolation.
    void KeepProfile(fw::Bytes record, const fw::OleDateTime& time);
    fw::Bytes GetKeptProfile() const noexcept { return fw::Bytes(m_keptProfile.data(), m_keptProfile.size()); }

    // Velocimeter burst distances.
    void ResetBurstDistances();
    void SetSoundSpeed(double metresPerSecond) noexcept { m_distanceSoundSpeed = metresPerSecond; }
    void UpdateProbeEstimate(fw::Bytes record);
    void StoreBoundaryDistance();

    // Line writers of the single-point current meter and of id 0x02. Each
    // appends its line to `out`; the one-argument forms return it.
    void FormatVelocityLine(std::string& out, const fw::SYSTEMTIME& time, fw::Bytes record);
    std::string FormatVelocityLine(const fw::SYSTEMTIME& time, fw::Bytes record);
    void FormatDiagnosticsLine(std::string& out, const fw::SYSTEMTIME& time, fw::Bytes record, std::int32_t burst,
                               std::int32_t sample);
    std::string FormatDiagnosticsLine(const fw::SYSTEMTIME& time, fw::Bytes record, std::int32_t burst,
                                      std::int32_t sample);
    void FormatSensorRecordLine(std::string& out, fw::Bytes record);
    std::string FormatSensorRecordLine(fw::Bytes record);
    void FormatDistanceRecordLine(std::string& out, fw::Bytes record);
    std::string FormatDistanceRecordLine(fw::Bytes record);

    // Common column rules, shared by every line writer.
    // Month, day, year, hour, minute and second columns (with ".mmm" on the
    // second when `milliseconds` >= 0).
    void AppendTimeColumns(std::string& out, const fw::SYSTEMTIME& time, int milliseconds = -1) const;
    // One analog input column (input 1 or 2): scaled "%5.1lf" or counts
    // "%5d". `withSecond`: the line prints both inputs, so scaling needs both
    // scaling objects.
    void AppendAnalogColumn(std::string& out, int input, std::uint16_t counts, double temperature,
                            bool withSecond = true) const;
    bool ScalesAnalogInputs(bool withSecond = true) const noexcept;
    // Speed and direction of the first two velocity columns (0 and 0 in BEAM
    // coordinates).
    void SpeedAndDirection(double v1, double v2, double& speed, double& direction) const noexcept;
    const char* Sep() const noexcept { return m_columnSeparator.c_str(); }

    // Options and state the conversion sets before the first record: stores
    // the selection and options (the CSV separator included), clears the
    // skip-time-order flag and starts the 4 Hz milliseconds at 0.
    void SetConversionOptions(std::int32_t selection, const ConversionOptions& options);
    void Set4HzSampling(bool on) noexcept { m_4Hz = on ? 1 : 0; }
    void ResetMillisecondState() noexcept
    {
        m_lastSecond = 0;
        m_runningMs = 0;
    }
    void SetEnuOption(bool on) noexcept { m_enuOption = on ? 1 : 0; }
    // Position of the header of the record being dispatched: what a time
    // discrepancy remembers, so a truncated copy ends on a whole record.
    void SetRecordStart(std::int64_t position) noexcept { m_recordStart = position; }

    // Converted times, for the header writer and the caller.
    const fw::OleDateTime& GetFirstConvertedTime() const noexcept { return m_firstConverted; }
    const fw::OleDateTime& GetLastConvertedTime() const noexcept { return m_lastConverted; }
    const CSystemTime& GetFirstConvertedSystemTime() const noexcept { return m_firstConvertedSt; }
    const CSystemTime& GetLastConvertedSystemTime() const noexcept { return m_lastConvertedSt; }

protected:
    // Conversion options (set by the conversion).
    std::int32_t m_selection = 0;
    std::int32_t m_includeVelocityTime = 0;
    std::int32_t m_profileInterpolation = 0;
    std::int32_t m_rawPings = 0;
    std::int32_t m_analogScaling = 0;
    std::uint8_t m_enuOption = 0;
    std::int32_t m_skipTimeOrderCheck = 0;

    // Record objects of the conversion.
    CCurrentData m_currentData;
    CSensorData m_sensorData;
    CINSData m_insData;
    CScourData m_scourData;
    CWaveData m_waveData;

    // Export file slots.
    CStdioFileExt m_headerFile;       // .hdr
    CStdioFileExt m_systemStateFile;  // .ssl
    CStdioFileExt m_dataFile;         // .dat
    CStdioFileExt m_enuFile;          // _ENU.dat
    CStdioFileExt m_csvFile;          // .csv
    CStdioFileExt m_nmeaFile;         // .nmea
    CStdioFileExt m_diagnosticsFile;  // .dia
    CStdioFileExt m_sensorFile;       // .sen
    CStdioFileExt m_velocityHeaderFile; // .vhd
    std::array<CStdioFileExt, kMaxSlotBeams> m_velocityFiles;    // .v1-.v4
    std::array<CStdioFileExt, kMaxSlotBeams> m_amplitudeFiles;   // .a1-.a4
    std::array<CStdioFileExt, kMaxSlotBeams> m_correlationFiles; // .c1-.c4
    CStdioFileExt m_waveHeaderFile;   // .whd
    CStdioFileExt m_waveDataFile;     // .wad
    CStdioFileExt m_waveParameterFile; // .wap
    CStdioFileExt m_waveBandFile;     // .wbd
    CStdioFileExt m_energySpectrumFile; // .was
    CStdioFileExt m_fourierFile;      // .wcf
    CStdioFileExt m_levelFile;        // .lev
    CStdioFileExt m_unusedFile;       // never opened; closed with the others
    CStdioFileExt m_stageFile;        // .stg
    CStdioFileExt m_probeCheckFile;   // .pck
    std::array<CStdioFileExt, kMaxSlotBeams> m_rangeFiles;       // .ra1-.ra4
    CStdioFileExt m_hrLag2File;       // .hr2
    fw::File m_nativeFile;            // .adv (binary)

    // Written flags, set by the driver where it writes.
    std::int32_t m_dataWritten = 0;
    std::int32_t m_csvWritten = 0;
    std::int32_t m_nmeaWritten = 0;
    std::int32_t m_diagnosticsWritten = 0;
    std::int32_t m_sensorWritten = 0;
    std::int32_t m_velocityHeaderWritten = 0;
    std::int32_t m_velocityWritten = 0;
    std::int32_t m_amplitudeWritten = 0;
    std::int32_t m_correlationWritten = 0;
    std::int32_t m_waveHeaderSeen = 0;
    std::int32_t m_waveDataWritten = 0;
    std::int32_t m_stageWritten = 0;
    std::int32_t m_rangeWritten = 0;
    std::int32_t m_probeCheckWritten = 0;
    std::int32_t m_nativeHeaderWritten = 0; // the native file's headers

    // Record times.
    fw::OleDateTime m_firstConverted = InvalidDateTime();
    fw::OleDateTime m_lastConverted = InvalidDateTime();
    fw::OleDateTime m_previousRecordTime = InvalidDateTime();
    CSystemTime m_firstConvertedSt;
    CSystemTime m_lastConvertedSt;
    CSystemTime m_previousRecordSt;
    std::int64_t m_recordStart = 0;

    // Burst and sample numbering.
    std::int32_t m_burstNumber = 0;
    std::int32_t m_sampleNumber = 0;
    std::int32_t m_sampleWrap = 0;
    fw::OleDateTime m_hrBurstStart = InvalidDateTime();
    fw::OleDateTime m_hrPreviousTime = InvalidDateTime();
    std::uint16_t m_hrPreviousWord = 0;
    fw::SYSTEMTIME m_waveSampleTime{};
    std::int32_t m_waveBurstSamples = 0;

    // Kept copy of the last converted profile (sized to its record).
    std::vector<std::uint8_t> m_keptProfile;
    fw::OleDateTime m_keptProfileTime = InvalidDateTime();

    // Velocimeter burst distances.
    std::uint8_t m_distanceStartMarker = 1;
    double m_distanceSoundSpeed = 1500.0;
    float m_probeEstimate = 0.0F;
    std::array<float, 4> m_probeBeamValues{};
    std::array<float, 4> m_startBeamValues{};
    std::array<float, 4> m_endBeamValues{};
    float m_boundaryDistanceStart = 0.0F;
    float m_boundaryDistanceEnd = 0.0F;
    float m_distanceMinusOffsetStart = 0.0F;
    float m_distanceMinusOffsetEnd = 0.0F;

    // Shared body of FormatVelocityLine and FormatDiagnosticsLine.
    void FormatPointLine(std::string& out, const fw::SYSTEMTIME& time, fw::Bytes record, bool diagnostics,
                         std::int32_t burst, std::int32_t sample);

    // 4 Hz millisecond state of the single-point writers.
    std::uint8_t m_4Hz = 0;
    std::uint16_t m_lastSecond = 0;
    std::uint16_t m_runningMs = 0;

    // ---- end of: export file set, record times, single-point lines ----

public:
    // ---- line writers: profile, CSV, velocimeter, wave, range and stage ----

    // Every writer below reads only inside the record it is handed. A record
    // whose counts (beams, cells, bins, samples) do not fit in it is refused:
    // the appending forms return false and append nothing, the text forms
    // return an empty text.

    // Profile records (0x20, 0x21, 0x24, 0x28, 0x29, 0x2A), with the
    // object's beams and cells.
    enum class ProfileColumns { kVelocity, kAmplitude, kCorrelation };
    // Sensor line into the sensor file (bit 0x8), one per-beam line into the
    // open velocity (0x2), amplitude (0x4) and correlation (0x800, 0x2A only)
    // files, and one more converted measurement. False for a refused record
    // (nothing written, nothing counted).
    bool WriteProfileBeamLines(fw::Bytes record, std::int32_t selection, std::int32_t burst, std::int32_t sample);
    // One per-beam line (beam from 0) with its line end.
    bool AppendProfileBeamLine(std::string& out, fw::Bytes record, ProfileColumns columns, int beam,
                               std::int32_t burst, std::int32_t sample) const;
    // The sensor columns of a profile, without a line end.
    bool FormatProfileSensorLine(std::string& out, const fw::SYSTEMTIME& time, fw::Bytes record,
                                 std::int32_t burst, std::int32_t sample) const;
    std::string FormatProfileSensorLine(const fw::SYSTEMTIME& time, fw::Bytes record, std::int32_t burst,
                                        std::int32_t sample) const;
    // The profile block of the data file: the sensor line with beams and
    // cells, then one row per cell.
    bool FormatProfileBlock(std::string& out, fw::Bytes record, std::int32_t burst, std::int32_t sample) const;
    std::string FormatProfileBlock(fw::Bytes record, std::int32_t burst, std::int32_t sample) const;
    // The lag-2 line of a high-resolution profile (0x2A).
    bool FormatHrLag2Line(std::string& out, const fw::SYSTEMTIME& time, fw::Bytes record) const;
    std::string FormatHrLag2Line(const fw::SYSTEMTIME& time, fw::Bytes record) const;
    // The CSV line of a profile, headed by the column titles while the CSV
    // file has not been written. The time and numbers are not used: the
    // date-time column comes from the record's own clock.
    bool FormatProfileCsvLine(std::string& out, const fw::SYSTEMTIME& recordTime, fw::Bytes record,
                              std::int32_t burst, std::int32_t sample) const;
    std::string FormatProfileCsvLine(const fw::SYSTEMTIME& recordTime, fw::Bytes record, std::int32_t burst,
                                     std::int32_t sample) const;

    // Velocimeter records.
    // 0x10; ends in "\n", or in the separator when inertial columns follow.
    bool FormatPellanVelocityLine(std::string& out, fw::Bytes record, std::int32_t burst, std::int32_t sample,
                                  int velocityValid, double temperature, bool endWithNewline) const;
    std::string FormatPellanVelocityLine(fw::Bytes record, std::int32_t burst, std::int32_t sample,
                                         int velocityValid, double temperature, bool endWithNewline) const;
    // 0x11.
    bool FormatSystemDataLine(std::string& out, const fw::SYSTEMTIME& time, fw::Bytes record, int systemValid) const;
    std::string FormatSystemDataLine(const fw::SYSTEMTIME& time, fw::Bytes record, int systemValid) const;
    // 0x12; the line stays open (ends in the separator).
    bool FormatVelocityHeaderLine(std::string& out, const fw::SYSTEMTIME& time, fw::Bytes record,
                                  std::int32_t burst) const;
    std::string FormatVelocityHeaderLine(const fw::SYSTEMTIME& time, fw::Bytes record, std::int32_t burst) const;
    // Closes a velocity-header line with the ten burst distances.
    void FormatBurstDistanceColumns(std::string& out) const;
    std::string FormatBurstDistanceColumns() const;
    // 0x71; advances the inertial ensemble counter.
    bool FormatInertialLine(std::string& out, fw::Bytes record, bool endWithNewline);
    std::string FormatInertialLine(fw::Bytes record, bool endWithNewline);
    void FormatAttitudeLine(std::string& out, double heading, double pitch, double roll) const;
    std::string FormatAttitudeLine(double heading, double pitch, double roll) const;
    // 0x50: the seven lines of the header file's "Velocity header" section.
    bool FormatQuintaroHeaderText(std::string& out, fw::Bytes record) const;
    std::string FormatQuintaroHeaderText(fw::Bytes record) const;
    // 0x51, with the beams and cells of its own layout byte.
    bool FormatQuintaroVelocityLine(std::string& out, fw::Bytes record, std::int32_t sample,
                                    std::int32_t fileMark = 0) const;
    std::string FormatQuintaroVelocityLine(fw::Bytes record, std::int32_t sample, std::int32_t fileMark = 0) const;
    // 0x07: one line per sample.
    bool FormatProbeCheckLines(std::string& out, fw::Bytes record) const;
    std::string FormatProbeCheckLines(fw::Bytes record) const;
    // The inertial ensemble counter restarts (every velocimeter header).
    void ResetInertialEnsemble() noexcept
    {
        m_inertialWrap = 0;
        m_inertialLastCounter = 0;
    }
    // Noise amplitudes of beams 1-4 (counts), from each velocity header.
    void SetNoiseAmplitudes(const std::array<std::uint16_t, 4>& noise) noexcept { m_noiseAmplitude = noise; }
    const std::array<std::uint16_t, 4>& GetNoiseAmplitudes() const noexcept { return m_noiseAmplitude; }
    // Seconds between laboratory velocimeter samples.
    void SetSampleInterval(double seconds) noexcept { m_sampleInterval = seconds; }

    // Wave bursts. `velocities`: the sample's velocities in m/s as the
    // conversion passes them (three, or four without surface tracking).
    bool FormatWaveHeaderLine(std::string& out, const fw::SYSTEMTIME& time, fw::Bytes record, std::int32_t burst,
                              std::int32_t selection) const;
    std::string FormatWaveHeaderLine(const fw::SYSTEMTIME& time, fw::Bytes record, std::int32_t burst,
                                     std::int32_t selection) const;
    bool FormatConvertedWaveHeaderLine(std::string& out, const fw::SYSTEMTIME& time, fw::Bytes record,
                                       std::int32_t burst) const;
    std::string FormatConvertedWaveHeaderLine(const fw::SYSTEMTIME& time, fw::Bytes record, std::int32_t burst) const;
    bool FormatPressureBurstTitle(std::string& out, const fw::SYSTEMTIME& time, fw::Bytes record) const;
    std::string FormatPressureBurstTitle(const fw::SYSTEMTIME& time, fw::Bytes record) const;
    bool FormatWaveSampleLine(std::string& out, const fw::SYSTEMTIME& sampleTime, fw::Bytes record,
                              const std::array<double, 4>& velocities) const;
    std::string FormatWaveSampleLine(const fw::SYSTEMTIME& sampleTime, fw::Bytes record,
                                     const std::array<double, 4>& velocities) const;
    bool FormatWaveSampleLineNumbered(std::string& out, fw::Bytes record, const std::array<double, 4>& velocities,
                                      std::int32_t burst, std::int32_t sample) const;
    std::string FormatWaveSampleLineNumbered(fw::Bytes record, const std::array<double, 4>& velocities,
                                             std::int32_t burst, std::int32_t sample) const;
    bool FormatSuvWaveSampleLine(std::string& out, const fw::SYSTEMTIME& sampleTime, fw::Bytes record,
                                 const std::array<double, 4>& velocities) const;
    std::string FormatSuvWaveSampleLine(const fw::SYSTEMTIME& sampleTime, fw::Bytes record,
                                        const std::array<double, 4>& velocities) const;
    bool FormatSuvWaveSampleLineNumbered(std::string& out, fw::Bytes record, const std::array<double, 4>& velocities,
                                         std::int32_t burst, std::int32_t sample) const;
    std::string FormatSuvWaveSampleLineNumbered(fw::Bytes record, const std::array<double, 4>& velocities,
                                                std::int32_t burst, std::int32_t sample) const;
    // 0x39, with the object's beams and cells.
    bool FormatWaveCellBlock(std::string& out, fw::Bytes record, std::int32_t burst, std::int32_t sample) const;
    std::string FormatWaveCellBlock(fw::Bytes record, std::int32_t burst, std::int32_t sample) const;

    // Wave results (0x60-0x63). The first spectrum and the first coefficient
    // record of a conversion head their files with a frequency row.
    bool FormatWaveParameterLine(std::string& out, fw::Bytes record) const;
    std::string FormatWaveParameterLine(fw::Bytes record) const;
    bool FormatWaveBandLine(std::string& out, fw::Bytes record) const;
    std::string FormatWaveBandLine(fw::Bytes record) const;
    bool FormatFrequencyRow(std::string& out, fw::Bytes record) const;
    std::string FormatFrequencyRow(fw::Bytes record) const;
    bool FormatEnergySpectrumLine(std::string& out, fw::Bytes record);
    std::string FormatEnergySpectrumLine(fw::Bytes record);
    bool FormatFourierCoefficientLines(std::string& out, fw::Bytes record);
    std::string FormatFourierCoefficientLines(fw::Bytes record);
    // Both frequency rows pending again (the start of a conversion).
    void ResetFrequencyRows() noexcept
    {
        m_spectrumRowPending = true;
        m_fourierRowPending = true;
    }

    // Range (0x40, 0x41) and stage (0x42) records.
    bool FormatRangeProfileLine(std::string& out, const fw::SYSTEMTIME& time, fw::Bytes record) const;
    std::string FormatRangeProfileLine(const fw::SYSTEMTIME& time, fw::Bytes record) const;
    // Range beam `beam` (from 0) with `samples` amplitude samples per beam.
    bool FormatRangeBeamLine(std::string& out, const fw::SYSTEMTIME& time, fw::Bytes record, int samples,
                             int beam) const;
    std::string FormatRangeBeamLine(const fw::SYSTEMTIME& time, fw::Bytes record, int samples, int beam) const;
    bool FormatStageLine(std::string& out, fw::Bytes record) const;
    std::string FormatStageLine(fw::Bytes record) const;
    bool FormatStageLineNumbered(std::string& out, fw::Bytes record, std::int32_t burst, std::int32_t sample) const;
    std::string FormatStageLineNumbered(fw::Bytes record, std::int32_t burst, std::int32_t sample) const;
    bool FormatStageSensorLine(std::string& out, const fw::SYSTEMTIME& time, fw::Bytes record) const;
    std::string FormatStageSensorLine(const fw::SYSTEMTIME& time, fw::Bytes record) const;

protected:
    std::array<std::uint16_t, 4> m_noiseAmplitude{45, 45, 45, 45};
    double m_sampleInterval = 0.0;        // s, laboratory velocimeter
    std::int32_t m_inertialWrap = 0;      // 0..255
    std::int32_t m_inertialLastCounter = 0;
    bool m_spectrumRowPending = true;
    bool m_fourierRowPending = true;
    std::string m_beamLineBuffer;         // reused by WriteProfileBeamLines
    // Formats of the profile rows with the column separator written in,
    // rebuilt when the separator changes (linereading.h).
    struct HotFormats;
    const HotFormats& GetHotFormats() const;
    mutable std::shared_ptr<HotFormats> m_hotFormats;

public:

    // ---- end of: line writers ----

    // ---- header file, format section, configuration sections,
    //      system-state log and native binary file ----

    // A header-only export: the selection, bit 0x8000 cleared, is 0x1. Such
    // an export converts no record.
    static bool IsHeaderOnlySelection(std::int32_t selection) noexcept;

    // The header file (.hdr): title and statistics, user setup, hardware and
    // head configuration, and unless header-only the velocity header, the
    // processing configuration, the cell distances and the data file format.
    // Does nothing when the header file is not open.
    void WriteHeaderFile(std::int32_t selection, std::string baseName);
    // The text WriteHeaderFile writes (changes nothing).
    std::string FormatHeaderFile(std::int32_t selection, const std::string& baseName) const;
    // Pieces of the header text.
    std::string FormatStatistics(std::int32_t selection) const;
    std::string FormatUserSetup() const;
    std::string FormatHardwareConfiguration() const;
    std::string FormatHeadConfiguration() const;
    std::string FormatVelocityHeaderSection() const;
    std::string FormatProcessingConfiguration() const;
    // The cell distance table; with the HR option FormatHrCellDistances.
    std::string FormatCellDistances() const;
    std::string FormatHrCellDistances() const;
    // Current-data quality-control settings; reads only its argument (also
    // the processed export's header).
    static std::string FormatCurrentQcSettings(const CQmConf& conf);

    // The "Data file format" section: the column list of every export file
    // the conversion wrote.
    void WriteDataFileFormats(CStdioFileExt& header, const std::string& baseName, std::int32_t selection) const;
    std::string FormatDataFileFormats(const std::string& baseName, std::int32_t selection) const;

    // System-state log (.ssl). Opening resets the log state; kind 6 opens
    // nothing and succeeds.
    bool OpenSystemStateLog(std::string baseName);
    // Logs the events of one record. False when the log is not open, the
    // record time is empty or before `start`. `recordPosition` (the record's
    // offset in the data file, -1 unknown): a record at or before the last
    // logged position has been logged already and is not logged again.
    bool LogRecordState(fw::Bytes record, const fw::OleDateTime& start, std::int64_t recordPosition = -1);
    // Writes the "Last measurement" line and, after error or suspicious
    // events, tells the user. -1 when the log is not open, else 0.
    int CloseSystemStateLog();
    bool HasSystemStateEvents() const noexcept { return m_sslEventsFound; }

    // Native binary file (.adv) of the Quintaro: two headers, written once
    // per conversion at the first velocity header record (0x50), then one
    // 20-byte sample per velocity record (0x51); samples before the headers
    // are dropped, so the file always begins with its headers.
    static constexpr std::size_t kNativeHeader1Size = 300;
    static constexpr std::size_t kNativeHeader2Size = 254;
    static constexpr std::size_t kNativeSampleSize = 20;
    void WriteNativeHeader(fw::Bytes velocityHeader);
    void WriteNativeSample(fw::Bytes velocityData);
    std::array<std::uint8_t, kNativeHeader1Size> BuildNativeHeader1(fw::Bytes velocityHeader) const;
    std::array<std::uint8_t, kNativeHeader2Size> BuildNativeHeader2(fw::Bytes velocityHeader) const;
    std::array<std::uint8_t, kNativeSampleSize> BuildNativeSample(fw::Bytes velocityData) const;

protected:
    // Filled by the conversion driver, read by the header file.
    std::int32_t m_sensorChecksumErrorCount = 0;
    std::int32_t m_dataGapCount = 0;
    // Text of the last Quintaro velocity header record (FormatQuintaroHeaderText).
    std::string m_velocityHeaderText;

    // System-state log state, reset when the log is opened.
    bool m_sslEventsFound = false;
    bool m_sslFirstLogged = false;
    std::uint8_t m_sslPreviousWakeup = 0;
    std::uint16_t m_sslPreviousError = 0;
    std::uint8_t m_sslPreviousStatus = 0;
    CSystemTime m_sslLastRecordTime;
    std::int64_t m_sslLastPosition = -1;
    std::string m_sslLine; // reused line buffer

public:
    // ---- end of: header file and logs ----

    // ---- conversion driver and record dispatch ----

    // The raw export: reads the open data file once, record by record (only
    // the records of the window when `request.from` and `request.to` are
    // valid), and writes the export files the selection bits ask for, the
    // header file last. True when the conversion ran to its end and every
    // export file was flushed and closed without error; `from` and `to` then
    // hold the first and last converted times. False when it could not start
    // (file not open, no selection bit) or was ended by an error; the message
    // (GetConversionMessage) is shown when messages are on.
    bool ConvertToAscii(RawExportRequest& request);
    // The workspace's positional form; the reserved arguments are not used.
    bool ConvertToAscii(const std::string& baseName, std::int32_t reserved1, fw::OleDateTime& from,
                        fw::OleDateTime& to, std::int32_t selection, std::int32_t reserved2, std::int32_t reserved3,
                        std::int32_t includeVelocityTime, std::int32_t profileInterpolation, std::int32_t rawPings,
                        std::int32_t reserved4, std::int32_t analogScaling, std::int32_t reserved5,
                        const char* csvSeparator, const fw::ProgressCallback& progress);
    // The scaling objects of analog inputs 1 and 2 (not owned; they must
    // outlive the conversion).
    void SetAnalogInputs(CAnalogInput& first, CAnalogInput& second) noexcept;
    // Set-up blocks of the current, sensor and wave record objects from the
    // configuration and the deployment model.
    void InitRecordDecoders();
    // The outputs of a newest-family burst ping (0x2B) from the decoded
    // current and sensor record objects.
    void WriteDecodedProfileOutputs(std::int32_t selection, std::int32_t burst, std::int32_t sample);

    std::int32_t GetSensorChecksumErrorCount() const noexcept { return m_sensorChecksumErrorCount; }
    std::int32_t GetDataGapCount() const noexcept { return m_dataGapCount; }
    // The text of the error that ended the last conversion ("" when none).
    const std::string& GetConversionMessage() const noexcept { return m_conversionMessage; }
    // Messages of the conversion shown through the user prompt (default on).
    void SetShowMessages(bool on) noexcept { m_showMessages = on ? 1 : 0; }

    // The data file is read through a window of this many bytes; with the
    // record buffer it bounds the memory a conversion takes.
    static constexpr std::size_t kReadWindowSize = 256 * 1024;

protected:
    // State of one conversion (rawexport/conversionstate.h).
    struct ConversionState;
    // One record that passed the size and checksum tests, by its structure
    // id. True when the window has been passed (end of the record loop).
    bool DispatchRecord(ConversionState& state, std::uint8_t id, fw::MutableBytes record);
    // Rules of the record loop: sync search, size and checksum policy,
    // counts and progress.
    void RunRecordLoop(ConversionState& state);
    // After an inertial record cut by the end of the file: the data and ENU
    // data files lose the lines of its velocity record.
    void CutBackVelocityFiles(const ConversionState& state);
    // Writes `text` into `file` when it is open.
    static void Put(CStdioFileExt& file, std::string_view text);
    // Pushes every open export file's buffered text to disk; a failure
    // raises the file's error.
    void FlushExportFiles();

    std::string m_conversionMessage;
    std::int32_t m_levelValues = 0; // pressure values on the current level-file line

public:
    // ---- end of: conversion driver ----
};
