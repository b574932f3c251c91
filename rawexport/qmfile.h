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
    void UpdateWaveSampleTime(std::uint8_t id, const fw::SYSTEMTIME& headerTime);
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
    // One analog input column: scaled "%5.1lf" or counts "%5d".
    void AppendAnalogColumn(std::string& out, int input, std::uint16_t counts, double temperature) const;
    bool ScalesAnalogInputs(int input) const noexcept;
    // Speed and direction of the first two velocity columns (0 and 0 in BEAM
    // coordinates).
    void SpeedAndDirection(double v1, double v2, double& speed, double& direction) const noexcept;
    const char* Sep() const noexcept { return m_columnSeparator.c_str(); }

    // Options and state the conversion sets before the first record.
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
    bool m_recordTimeKnown = false;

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

    // 4 Hz millisecond state of the single-point writers.
    std::uint8_t m_4Hz = 0;
    std::uint16_t m_lastSecond = 0;
    std::uint16_t m_runningMs = 0;

    // ---- end of: export file set, record times, single-point lines ----

public:
    // ---- line writers: profile, CSV, velocimeter, wave, range and stage ----

    // ---- end of: line writers ----

    // ---- header file, format section, configuration sections,
    //      system-state log and native binary file ----

    // ---- end of: header file and logs ----

    // ---- conversion driver and record dispatch ----

    // ---- end of: conversion driver ----
};
