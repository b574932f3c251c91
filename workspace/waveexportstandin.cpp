// The export driver's reading services and the header text in their least
// form, for the wave export until the full ones stand beside it: the burst
// reading and the spectra as the driver does them, the header with its
// title, counts and processing blocks only.
#include "workspace/ombrelguidoc.h"

#include "format/qmdatabuffer.h"
#include "format/qmrecord.h"
#include "platform/splitpath.h"
#include "platform/strformat.h"
#include "rawexport/qmfile.h"

namespace {

// The bytes from the record's position to the end of the data limit its size: length 1000 and
// position 960 leave 40. A position at or past the end gives 0, since the unsigned subtraction
// would wrap.
fw::Bytes LastRecord(const CQmDataBuffer& scanner)
{
    const std::uint8_t* p = scanner.GetLastRecord();
    if (p == nullptr)
        return {};
    const std::uint64_t position = static_cast<std::uint64_t>(scanner.GetLastRecordPosition());
    const std::uint64_t available = scanner.GetLength() > position ? scanner.GetLength() - position : 0;
    return {p, CQmDataBuffer::AcceptedSize(p, available, CQmDataBuffer::kAnyKnownId)};
}

// The wanted id stays set in the scanner, so each search sets its own; the burst reader alternates
// between 0x60 and any known id.
const std::uint8_t* FindNext(CQmDataBuffer& scanner, std::uint8_t id)
{
    scanner.m_wantedId = id;
    return scanner.FindNextRecord();
}

} // namespace

// "/out" and "/out/" give the same base, as the separator is added only where it is lacking.
std::string COmbrelGUIDoc::BuildExportBaseName(const std::string& folder, const std::string& dataPath)
{
    std::string base = folder;
    if (base.empty() || base.back() != '/')
        base += '/';
    return base + fw::CSplitPath(dataPath).name;
}

std::string COmbrelGUIDoc::GetProcessedExportDataPath() const
{
    return m_rawDataPath.empty() ? m_processedDataPath : m_rawDataPath;
}

COmbrelGUIDoc::WaveBurstRead COmbrelGUIDoc::ReadNextWaveBurst(CQmDataBuffer& scanner, const CSystemTime& start,
                                                              const CSystemTime& end)
{
    for (;;) {
        if (FindNext(scanner, 0x60) == nullptr)
            return WaveBurstRead::None;
        const fw::Bytes record = LastRecord(scanner);
        const CSystemTime time = RecordTimeToSystemTime(record);
        // A burst without a time or outside the window is passed over, and the search goes on to
        // the next 0x60 record.
        if (time.IsNull() || !IsInTimeWindow(time, start, end))
            continue;
        // Cleared so that a kind left from the previous burst cannot count as this one's; non-zero
        // after decoding means that a spectrum was found.
        m_waveData.spectrum.spectrumKind = 0;
        const fw::SYSTEMTIME st = time.GetSystemTime();
        m_waveData.DecodeProcessed(&st, record, true);
        m_waveData.burstTime = st;
        for (;;) {
            const std::int64_t before = scanner.Tell();
            if (FindNext(scanner, CQmDataBuffer::kAnyKnownId) == nullptr)
                break;
            const fw::Bytes next = LastRecord(scanner);
            const CSystemTime nextTime = RecordTimeToSystemTime(next);
            // Records belong to the burst while they carry its exact time. The first that doesn't
            // is given back by seeking to the position before it, so the next call can find it if
            // it opens a burst.
            if (nextTime.IsNull() || nextTime != time) {
                scanner.Seek(before);
                break;
            }
            m_waveData.DecodeProcessed(&st, next, true);
        }
        return m_waveData.spectrum.spectrumKind != 0 ? WaveBurstRead::Burst : WaveBurstRead::NoSpectrum;
    }
}

bool COmbrelGUIDoc::PrepareDirectionalSpectra()
{
    WaveProcPar par{};
    m_waveProcParam.GetProcPar(par);
    m_waveData.SetupProcessing(par);
    // Basis 2 follows the kind just decoded, so this must run after the burst is read; another
    // basis, such as 1, is passed on unchanged.
    const std::int32_t kind = par.spectrumBasis == 2 ? m_waveData.spectrum.spectrumKind : par.spectrumBasis;
    m_waveData.ComputeDirectionalSpectra(kind);
    return true;
}

std::string COmbrelGUIDoc::AssembleProcessedHeader(const std::string& base, std::uint32_t bits, bool rawPings)
{
    (void)rawPings;
    const std::string& path = m_hasRawFile ? m_rawDataPath : m_processedDataPath;
    std::string text = "[" + base + fw::CSplitPath(path).extension + "]\n";
    fw::AppendFormat(text, "%-38s%d\n", "Number of measurements", m_measurementCount);
    // The counters are filled by the export loop, so the header must be assembled after it. With
    // no burst exported, both lines are left out.
    if (m_waveBurstCount > 0) {
        fw::AppendFormat(text, "%-38s%d\n", "Number of wave bursts", m_waveBurstCount);
        fw::AppendFormat(text, "%-38s%d\n", "Number of bad bursts", m_badBurstCount);
    }
    // The same bit requests the parameters file, so the processing block appears only along with
    // that request.
    if ((bits & 0x100000) != 0)
        m_waveData.WriteProcessingHeader(text, true);
    text += CQmFile::FormatCurrentQcSettings(m_processedFileInfo.m_conf);
    return text;
}
