// What the program keeps per opened data file: the path, the configuration,
// the deployment model, the newest family's text configuration and the
// counts and times of two data kinds; and the small descriptor of the open
// command. Both are archived in the workspace file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "format/config.h"
#include "format/qmconf.h"
#include "format/systemtime.h"
#include "format/vl3rxconfig.h"
#include "platform/archive.h"

// Counts and times of one data kind of a file.
class CDataInfo {
public:
    static constexpr int kSchema = 1;
    static constexpr int kCounters = 6;

    int m_structureId = 0; // QmStructureId of the records of this kind
    int m_interval = 0;    // s between samples
    CSystemTime m_fileFirst;
    CSystemTime m_fileLast;
    CSystemTime m_spanFirst;
    CSystemTime m_spanLast;
    int m_spanSamples = 0;
    // Valid measurements, checksum errors, sync errors, time gaps and two
    // more, as the data documents fill them.
    int m_counters[kCounters] = {};

    void ClearCounts();
    // The first, second and last count go into counters 1, 2 and 6, each
    // only when positive; the others are not stored.
    void SetCounts(int a, int b, int c, int d, int e);
    void SetCounts(int a, int b, int c, int d, int e, int f);
    void SetTimeRange(const CSystemTime& first, const CSystemTime& last);
    // Stores the span and its sample count: whole seconds / max(interval, 1)
    // + 1. False, with a count of 0, when the span is shorter than 1 s.
    bool SetSpan(const CSystemTime& first, const CSystemTime& last);
    // Nine int32: structure id, interval, span samples, counters 1 to 6.
    void Serialize(fw::Archive& ar);
};

// Descriptor kept by the open command.
class CDataFile {
public:
    static constexpr int kSchema = 1;

    std::string m_path;
    int m_value1 = 0;
    int m_value2 = 0;
    CSystemTime m_firstTime;
    CSystemTime m_lastTime;
    bool m_flag = false;
    int m_value3 = 4; // the open command keeps the beam count here
    int m_value4 = 512;
    int m_value5 = 1;
    int m_value6 = 3600;

    // Path, value 1, value 2, first and last time (OLE DATE with
    // milliseconds), value 3, value 4, flag (one byte), value 5, value 6.
    void Serialize(fw::Archive& ar);
};

class CFileInfo {
public:
    static constexpr int kSchema = 1;
    // The three configuration structures at the start of a data file.
    static constexpr std::size_t kHardwareOffset = 0;
    static constexpr std::size_t kHeadOffset = 48;
    static constexpr std::size_t kUserOffset = 272;
    static constexpr std::size_t kStructuresSize = 784;
    // The newest family's text configuration record: its length is the
    // uint16 at its byte 4 plus this.
    static constexpr std::size_t kTextRecordExtra = 11;

    std::string m_path;
    CQmConf m_conf;
    CConfig m_config;
    CVl3rxConfig m_vl3rxConfig;
    std::vector<std::uint8_t> m_textRecord; // empty: none (other families)
    CDataInfo m_mainData;
    CDataInfo m_secondData;

    // Reads the configuration from the first `length` bytes of a data file.
    // False when no configuration can be read, when the bytes are too short
    // for it (or for the text configuration record that follows it), and for
    // instrument kinds 4 and 6.
    bool ReadHeader(const std::uint8_t* bytes, std::size_t length);
    bool ReadHeader(std::span<const std::uint8_t> bytes) { return ReadHeader(bytes.data(), bytes.size()); }

    std::string GetFileTitle() const; // title
    std::string GetDirectory() const; // drive + directory, with its separator
    std::string GetFileName() const;  // title + extension
    std::string GetExtension() const; // with its point

    // The displayed span: the main data's span, widened by the second
    // data's when that is set (a year after 1960).
    CSystemTime GetStartTime() const;
    CSystemTime GetEndTime() const;

    // The path, then the main and the second data (neither the configuration
    // nor the deployment model is archived).
    void Serialize(fw::Archive& ar);
};

// Half away from zero: the integer part of (10 x +- 5) / 10.
int RoundFloatToInteger(float x);
// Rounded to one decimal, half away from zero.
float RoundTo1Decimal(float x);
// Rounded to five decimals: the integer part of (10^6 x +- 5) / 10, / 10^5.
double RoundTo5Decimals(double x);
// Equal when they differ by at most 1e-20.
bool IsFloatEqual(float a, float b);
// The text of a text configuration record: when byte 10 is 0x10, 0x11 or
// 0x12, the zero-terminated text from byte 11 (bounded by the record),
// trimmed of surrounding white space; no value otherwise.
std::optional<std::string> CStringFromConfigText(std::span<const std::uint8_t> record);
