// The reading side of an instrument data file: opening identifies the
// instrument from the file name's extension and the configuration, finds the
// three configuration structures, the data start and the first and last
// record times, and checks record sizes against the configuration.
//
// The raw conversion into ASCII export files extends this class as `CQmFile`
// (rawexport/qmfile.h): its operations (ConvertToAscii and the line writers,
// the export file set, the header file, the system-state log) are members of
// the derived class, so the file layers keep one direction.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "format/config.h"
#include "format/qmconf.h"
#include "platform/file.h"

class CAnalogInput;

// What opening reads of the file's status.
struct CFileStatus {
    std::int64_t m_mtime = 0; // seconds since 1970
    std::uint64_t m_size = 0;
    std::string m_szFullName;
};

class CQmFileBase : public fw::File {
public:
    // The scans read at most this many bytes at a time.
    static constexpr std::size_t kReadBufferSize = 51200;
    // Largest cell count a profile record can carry.
    static constexpr int kMaxCells = 128;
    static constexpr int kMaxBeams = 5;

    CQmFileBase();
    virtual ~CQmFileBase();

    // Opens `path` read-only, identifies it and leaves the file positioned
    // at its data start. False (the file closed, the reason shown through
    // the user prompt) when it cannot be opened, its extension is no data
    // file's or it is empty.
    bool OpenDataFile(const std::string& path);
    // Some callers pass further arguments; they are not used.
    template <typename... Unused>
    bool OpenDataFile(const std::string& path, Unused&&...)
    {
        return OpenDataFile(path);
    }

    // The configuration scan over the first 51200 bytes; always true.
    bool ReadConfiguration();
    // First and last record time; true (file errors reach the caller).
    bool FindTimeRange();

    double GetFirstTime() const noexcept { return m_firstTime; } // OLE DATE
    double GetLastTime() const noexcept { return m_lastTime; }
    int GetKind() const noexcept { return m_kind; }
    int GetMeasurementCount() const noexcept { return m_measurementCount; }
    int GetChecksumErrorCount() const noexcept { return m_checksumErrorCount; }

    int GetBeams() const noexcept { return m_beams; }
    int GetCells() const noexcept { return m_cells; }
    int GetResultBins() const noexcept { return m_resultBins; }
    void SetResultBins(int bins) noexcept { m_resultBins = bins; }
    double GetVelocityScale() const noexcept { return m_velocityScale; }
    double GetVerticalBlanking() const noexcept { return m_verticalBlanking; }
    double GetVerticalCellSize() const noexcept { return m_verticalCellSize; }
    int GetDataStart() const noexcept { return m_dataStart; }
    std::uint64_t GetFileLength() const noexcept { return m_status.m_size; }
    const CFileStatus& GetStatus() const noexcept { return m_status; }
    bool IsHardwareFound() const noexcept { return m_hardwareFound; }
    bool IsHeadFound() const noexcept { return m_headFound; }
    bool IsUserFound() const noexcept { return m_userFound; }
    bool HasRawDumpNote() const noexcept { return m_rawDumpNote; }
    // The text opening composes for missing configuration structures (file
    // name, the missing structures, the raw-dump note); empty when all three
    // were found. It is not shown.
    const std::string& GetConfigurationNote() const noexcept { return m_configurationNote; }
    CQmConf& GetConf() noexcept { return m_conf; }
    const CQmConf& GetConf() const noexcept { return m_conf; }
    CConfig& GetConfig() noexcept { return m_config; }
    const CConfig& GetConfig() const noexcept { return m_config; }

    // Byte count of the time span a..b (OLE DATE) in proportion to the file:
    // (b - a) / (last - first) x length, truncated; 0 when the file's time
    // span is not positive, never more than the file's length.
    std::uint64_t TimeToOffset(double a, double b) const noexcept;

    // True when the record whose 4-byte header is given has the size its id
    // expects (the size in bytes goes to `size`). Without a user
    // configuration, sizes of some kinds set the beam and cell counts; a
    // count outside what the record kinds carry makes the size invalid.
    bool IsValidRecordSize(const std::uint8_t* header, int& size);

    // After a time discrepancy: asks whether to create a copy cut at the
    // first record out of time order, and makes it on Yes.
    void OfferTruncatedCopy();
    std::int64_t GetFirstDiscrepancyPosition() const noexcept { return m_firstDiscrepancyPos; }
    void SetFirstDiscrepancyPosition(std::int64_t position) noexcept { m_firstDiscrepancyPos = position; }

    // Instrument kind of a data file name by its extension alone (case
    // insensitive); -1 when the extension is no data file's.
    static int KindFromFileName(const std::string& path);

protected:
    void ClearFoundFlags() noexcept;
    void ComposeConfigurationNote();

    CFileStatus m_status;
    std::string m_csvSeparator = ";";
    int m_kind = 0;
    int m_beams = 3;
    int m_cells = 1;
    int m_resultBins = 99;
    double m_velocityScale = 0.001; // m per velocity count
    double m_verticalBlanking = 0;  // m
    double m_verticalCellSize = 0;  // m
    double m_firstTime = 0;         // OLE DATE of the first time-stamped record
    double m_lastTime = 0;
    int m_measurementCount = 0;
    int m_checksumErrorCount = 0;
    std::string m_columnSeparator = " ";
    std::int64_t m_firstDiscrepancyPos = 0; // 0: none
    int m_showMessages = 1;
    bool m_rawDumpNote = false;
    bool m_hardwareFound = false;
    bool m_headFound = false;
    bool m_userFound = false;
    int m_dataStart = 0;
    std::string m_configurationNote;
    std::array<std::uint8_t, kReadBufferSize> m_readBuffer{};
    CQmConf m_conf;
    CConfig m_config;

    CAnalogInput* m_analogInput1 = nullptr; // not owned
    CAnalogInput* m_analogInput2 = nullptr;
};
