// The export file set of the raw conversion: one slot per export file, each
// opened the first time a record needs it and closed at the end.
#include <algorithm>
#include <cstdio>

#include "platform/fastformat.h"
#include "rawexport/qmfile.h"

namespace {

constexpr unsigned kCreateFlags = fw::File::modeCreate | fw::File::modeWrite;
constexpr const char* kUnableToOpen = "\rUnable to open file.";

bool IsProfileId(std::uint8_t id) noexcept
{
    return (id >= 0x20 && id <= 0x26) || (id >= 0x28 && id <= 0x2B);
}

// Per-beam and range counts index four-element slot arrays.
int SlotCount(std::int32_t count) noexcept
{
    return std::clamp<std::int32_t>(count, 0, CQmFile::kMaxSlotBeams);
}

// Opens a slot of the file set: true when it is open afterwards. On failure
// `error` names the file.
template <typename FileT>
bool OpenNamedSlot(FileT& slot, const std::string& name, std::string& error)
{
    if (slot.Open(name, kCreateFlags))
        return true;
    error = name + kUnableToOpen;
    return false;
}

// The same for the slot of `baseName` + `ending`. Every dispatched record
// comes here, so an open slot costs one test and no name is built.
template <typename FileT>
bool OpenSlot(FileT& slot, const std::string& baseName, const char* ending, std::string& error)
{
    if (slot.IsOpen())
        return true;
    return OpenNamedSlot(slot, baseName + ending, error);
}

// Opens beams 1..count of a per-beam slot array; the first failure ends the
// beam loop.
bool OpenBeamSlots(std::array<CStdioFileExt, CQmFile::kMaxSlotBeams>& slots, const char* format,
                   const std::string& baseName, int count, std::string& error)
{
    for (int beam = 1; beam <= count; ++beam) {
        auto& slot = slots[static_cast<std::size_t>(beam - 1)];
        if (slot.IsOpen())
            continue;
        if (!OpenNamedSlot(slot, fw::FastFormat(format, baseName.c_str(), beam), error))
            return false;
    }
    return true;
}

template <typename FileT>
void CloseSlot(FileT& slot, bool& ok) noexcept
{
    if (!slot.IsOpen())
        return;
    try {
        slot.Close();
    } catch (...) {
        // The last buffered lines did not reach the disk: the slot is closed
        // all the same and the caller learns it from the result.
        slot.Abort();
        ok = false;
    }
}

} // namespace

std::string CQmFile::ExportBaseName(const std::string& path)
{
    const std::size_t separator = path.find_last_of("/\\");
    const std::size_t nameStart = separator == std::string::npos ? 0 : separator + 1;
    const std::size_t dot = path.rfind('.');
    if (dot == std::string::npos || dot < nameStart)
        return path;
    return path.substr(0, dot);
}

bool CQmFile::OpenExportFiles(std::uint8_t id, std::int32_t selection, std::int32_t count,
                              const std::string& baseName, std::string& error, std::int32_t /*reserved*/)
{
    const auto has = [selection](std::int32_t bit) { return (selection & bit) != 0; };
    const int beams = SlotCount(count);

    // Rows that open one file (or stop at their first failure).
    switch (id) {
    case 0x00:
    case 0x04:
    case 0x05:
        return !has(kExportHeader) || OpenSlot(m_headerFile, baseName, ".hdr", error);
    case 0x01:
    case 0x70:
    case 0x81:
    case 0x40:
        return !has(kExportVelocity) || OpenSlot(m_dataFile, baseName, ".dat", error);
    case 0x02:
    case 0x11:
        return !has(kExportSensors) || OpenSlot(m_sensorFile, baseName, ".sen", error);
    case 0x80:
        return !has(kExportDiagnostics) || OpenSlot(m_diagnosticsFile, baseName, ".dia", error);
    case 0x50:
        return !has(kExportNative) || OpenSlot(m_nativeFile, baseName, ".adv", error);
    case 0x30:
    case 0x36:
    case 0x39:
        return !has(kExportWave) || OpenSlot(m_waveDataFile, baseName, ".wad", error);
    case 0x31:
        if (has(kExportWave) && !OpenSlot(m_waveHeaderFile, baseName, ".whd", error))
            return false;
        return !has(kExportPressureLevel) || OpenSlot(m_levelFile, baseName, ".lev", error);
    case 0x60:
        return !has(kExportWave) || OpenSlot(m_waveParameterFile, baseName, ".wap", error);
    case 0x61:
        return !has(kExportWave) || OpenSlot(m_waveBandFile, baseName, ".wbd", error);
    case 0x62:
        return !has(kExportWave) || OpenSlot(m_energySpectrumFile, baseName, ".was", error);
    case 0x63:
        return !has(kExportWave) || OpenSlot(m_fourierFile, baseName, ".wcf", error);
    case 0x41:
        return !has(kExportRange) || beams <= 0 || OpenBeamSlots(m_rangeFiles, "%s.ra%d", baseName, beams, error);
    case 0x42:
        return !has(kExportSensors) || OpenSlot(m_stageFile, baseName, ".stg", error);
    case 0x07:
        return !has(kExportVelocity) || OpenSlot(m_probeCheckFile, baseName, ".pck", error);
    default:
        break;
    }

    // Rows that try every file of the row and report the last failure.
    bool ok = true;
    const auto tryOpen = [&ok](bool opened) {
        if (!opened)
            ok = false;
    };
    switch (id) {
    case 0x08:
    case 0x09:
    case 0x10:
    case 0x51:
        if (has(kExportVelocity)) {
            tryOpen(OpenSlot(m_dataFile, baseName, ".dat", error));
            if (m_enuOption)
                tryOpen(OpenSlot(m_enuFile, baseName, "_ENU.dat", error));
        }
        if (has(kExportNative))
            tryOpen(OpenSlot(m_nativeFile, baseName, ".adv", error));
        return ok;
    case 0x12:
        if (has(kExportVelocity))
            tryOpen(OpenSlot(m_velocityHeaderFile, baseName, ".vhd", error));
        if (has(kExportNative))
            tryOpen(OpenSlot(m_nativeFile, baseName, ".adv", error));
        return ok;
    default:
        break;
    }
    if (!IsProfileId(id))
        return true;

    if (has(kExportVelocity)) {
        tryOpen(OpenBeamSlots(m_velocityFiles, "%s.v%d", baseName, beams, error));
        if (id == 0x2A)
            tryOpen(OpenSlot(m_hrLag2File, baseName, ".hr2", error));
    }
    if (has(kExportAmplitude))
        tryOpen(OpenBeamSlots(m_amplitudeFiles, "%s.a%d", baseName, beams, error));
    if (has(kExportCorrelation) && (id == 0x2A || id == 0x2B))
        tryOpen(OpenBeamSlots(m_correlationFiles, "%s.c%d", baseName, beams, error));
    if (has(kExportSensors))
        tryOpen(OpenSlot(m_sensorFile, baseName, ".sen", error));
    if (has(kExportProfile))
        tryOpen(OpenSlot(m_dataFile, baseName, ".dat", error));
    if (has(kExportCsv) && !m_csvFile.IsOpen()) {
        const bool opened = OpenSlot(m_csvFile, baseName, ".csv", error);
        tryOpen(opened);
        // The newest family's CSV lines carry no title of their own.
        if (opened && id == 0x2B)
            m_csvFile.WriteString(m_currentData.FormatCsvHeader(m_csvSeparator));
    }
    if (has(kExportNmea))
        tryOpen(OpenSlot(m_nmeaFile, baseName, ".nmea", error));
    return ok;
}

bool CQmFile::CloseExportFiles(bool closeHeader)
{
    bool ok = true;
    if (closeHeader)
        CloseSlot(m_headerFile, ok);
    CloseSlot(m_systemStateFile, ok);
    CloseSlot(m_dataFile, ok);
    CloseSlot(m_enuFile, ok);
    CloseSlot(m_csvFile, ok);
    CloseSlot(m_nmeaFile, ok);
    CloseSlot(m_diagnosticsFile, ok);
    CloseSlot(m_sensorFile, ok);
    CloseSlot(m_velocityHeaderFile, ok);
    CloseSlot(m_waveHeaderFile, ok);
    CloseSlot(m_waveDataFile, ok);
    CloseSlot(m_waveParameterFile, ok);
    CloseSlot(m_waveBandFile, ok);
    CloseSlot(m_energySpectrumFile, ok);
    CloseSlot(m_fourierFile, ok);
    m_waveData.CloseOutput();
    CloseSlot(m_levelFile, ok);
    CloseSlot(m_unusedFile, ok);
    CloseSlot(m_stageFile, ok);
    CloseSlot(m_probeCheckFile, ok);
    for (std::size_t beam = 0; beam < kMaxSlotBeams; ++beam) {
        CloseSlot(m_velocityFiles[beam], ok);
        CloseSlot(m_amplitudeFiles[beam], ok);
        CloseSlot(m_correlationFiles[beam], ok);
        CloseSlot(m_rangeFiles[beam], ok);
    }
    CloseSlot(m_nativeFile, ok);
    CloseSlot(m_hrLag2File, ok);
    return ok;
}

void CQmFile::ResetExportFiles()
{
    // The previous conversion closed its files; a slot still open (a
    // conversion that ended by an exception) is closed here rather than
    // leaked.
    CloseExportFiles(true);
    m_dataWritten = 0;
    m_csvWritten = 0;
    m_nmeaWritten = 0;
    m_diagnosticsWritten = 0;
    m_sensorWritten = 0;
    m_velocityHeaderWritten = 0;
    m_velocityWritten = 0;
    m_amplitudeWritten = 0;
    m_correlationWritten = 0;
    m_waveHeaderSeen = 0;
    m_waveDataWritten = 0;
    m_stageWritten = 0;
    m_rangeWritten = 0;
    m_probeCheckWritten = 0;
    m_nativeHeaderWritten = 0;
}
