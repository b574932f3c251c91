// The processed wave export: the wave results of the processed data file
// inside a window become the ASCII wave files (".wap" parameters, ".was"
// energy spectra, ".wdr" mean directions, ".wds" full directional spectra,
// ".wcf" Fourier coefficients, ".wst" AST series, ".wft" the combined import
// file) and the ".whr" header, each written as text (CR LF).
#include "workspace/ombrelguidoc.h"

#include "format/memmapfile.h"
#include "format/qmdatabuffer.h"
#include "workspace/appstate.h"
#include "workspace/recordwalk.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cmath>

namespace {

constexpr std::uint32_t kHeaderBit = 0x8000000;
constexpr std::uint32_t kParametersBit = 0x100000;

// The files in the order they are opened, and their slots below.
enum WaveFile { Header, Parameters, Energy, Directions, FullDirections, Fourier, AstSeries, Combined, kWaveFiles };

struct WaveFileRow {
    std::uint32_t bit;
    const char* ending;
};
constexpr std::array<WaveFileRow, kWaveFiles> kRows{{
    {kHeaderBit, ".whr"},
    {kParametersBit, ".wap"},
    {0x200000, ".was"},
    {0x400000, ".wdr"},
    {0x800000, ".wds"},
    {0x1000000, ".wcf"},
    {0x2000000, ".wst"},
    {0x4000000, ".wft"},
}};

constexpr const char* kCombinedTitle = "MM DD YYYY hh mm ss Spec Hm0   H3    H10   Hmax  Tm02   Tp    Tz   DirTp SpdTp   "
                                       "Mdir   UI  Mpres  No  Bad   CurS  CurD  Err";

// What each file holds before the first burst.
std::string StartText(WaveFile file, const CWaveDataEx& wave)
{
    std::string text;
    switch (file) {
    case Energy: wave.FormatSpectrumHeader(text, "%8.6f", true); break;
    case Directions: wave.FormatSpectrumHeader(text, "%7.2f", false); break;
    case FullDirections: wave.FormatDirectionHeader(text); break;
    case Fourier: wave.FormatSpectrumHeader(text, "%7.4f", false); break;
    case Combined: wave.WriteProcessingHeader(text, false); break;
    default: break;
    }
    return text;
}

// What each file gets for the decoded burst numbered `burst`.
std::string BurstText(WaveFile file, const CWaveDataEx& wave, std::int32_t burst)
{
    std::string text;
    switch (file) {
    case Parameters: wave.FormatWaveParameters(text); break;
    case Energy: wave.FormatSpectrumRow(text); break;
    case Directions: wave.FormatDirectionRow(text); break;
    case FullDirections: wave.FormatDirSpectrumRow(text); break;
    case Fourier: wave.FormatCoefficientRow(text); break;
    case AstSeries: wave.FormatAstSample(text, burst); break;
    case Combined:
        text += "\n";
        text += kCombinedTitle;
        text += "\n";
        wave.FormatWaveParameters(text);
        text += "\n";
        wave.FormatSpectrumHeader(text, "%8.6f", true);
        wave.FormatSpectrumRow(text);
        text += "\n";
        wave.FormatDirectionHeader(text);
        wave.FormatDirSpectrumRow(text);
        text += "\n";
        break;
    default: break;
    }
    return text;
}

// The chosen span of the processed file's main data kind; the file's own
// first and last time where no span was chosen.
const CSystemTime& SpanFirst(const CDataInfo& span) { return span.m_spanFirst.IsNull() ? span.m_fileFirst : span.m_spanFirst; }
const CSystemTime& SpanLast(const CDataInfo& span) { return span.m_spanLast.IsNull() ? span.m_fileLast : span.m_spanLast; }

} // namespace

bool COmbrelGUIDoc::ExportWaveData(const fw::OleDateTime& from, const fw::OleDateTime& to, const std::string& folder,
                                   std::int32_t rawPings, std::uint32_t bits)
{
    if (m_processedDataPath.empty())
        return false;
    const std::string base = BuildExportBaseName(folder, GetProcessedExportDataPath());

    // The window in whole seconds, as the window test compares.
    CSystemTime start(from);
    CSystemTime end(to);
    start.AddMilliseconds(-static_cast<std::int64_t>(start.GetSystemTime().wMilliseconds));
    end.AddMilliseconds(-static_cast<std::int64_t>(end.GetSystemTime().wMilliseconds));
    // Frequency axes and headers follow the settings in force.
    WaveProcPar par{};
    m_waveProcParam.GetProcPar(par);
    m_waveData.SetupProcessing(par);

    std::array<fw::TextFile, kWaveFiles> files;
    fw::ProgressPane* pane = m_app.progressPane;
    // One failure, one message: once a file has failed, a later failure
    // (the files flushed after a full disk) is not reported again.
    bool ok = true;
    auto fail = [&ok](const fw::FileException& e) {
        if (ok)
            walk::ReportFileError(e);
        ok = false;
    };

    CMemMapFile mapping;
    bool locked = false;
    try {
        for (int i = 0; i < kWaveFiles; ++i) {
            if ((bits & kRows[i].bit) == 0)
                continue;
            const std::string path = base + kRows[i].ending;
            fw::FileException error(fw::FileException::none, path);
            if (!files[i].Open(path, fw::File::modeCreate | fw::File::modeReadWrite, &error))
                throw error;
            files[i].WriteString(StartText(static_cast<WaveFile>(i), m_waveData));
        }

        errno = 0; // a stale value would name another cause
        if (mapping.Open(m_processedDataPath) == 0) {
            const int err = errno != 0 ? errno : ENOENT;
            throw fw::FileException(fw::FileException::CauseFromErrno(err), m_processedDataPath, err);
        }
        const std::uint8_t* view = mapping.Lock();
        locked = true;
        const std::uint64_t length = mapping.GetViewSize();
        CQmDataBuffer scanner(view, length, 1, 3, 1);
        const CDataInfo& span = m_processedFileInfo.m_mainData;
        walk::Progress progress(pane, walk::ExpectedLength(length, start, end, SpanFirst(span), SpanLast(span)));
        progress.Begin();
        m_waveBurstCount = 0;
        m_badBurstCount = 0;

        for (;;) {
            const WaveBurstRead read = ReadNextWaveBurst(scanner, start, end);
            if (read == WaveBurstRead::None)
                break;
            // A burst without its energy spectrum has nothing to export; the
            // bursts after it still are.
            if (read == WaveBurstRead::NoSpectrum) {
                ++m_badBurstCount;
                continue;
            }
            if (!PrepareDirectionalSpectra())
                break;
            ++m_waveBurstCount;
            for (int i = Parameters; i < kWaveFiles; ++i)
                if (files[i].IsOpen())
                    files[i].WriteString(BurstText(static_cast<WaveFile>(i), m_waveData, m_waveBurstCount));
            progress.Report(static_cast<std::uint64_t>(std::max<std::int64_t>(scanner.Tell(), 0)));
        }
    } catch (const fw::FileException& e) {
        fail(e);
    }
    if (locked)
        mapping.Unlock();
    mapping.Close();

    // The header follows the data files, with the counters as they stand.
    try {
        if ((bits & kHeaderBit) != 0 && files[Header].IsOpen())
            files[Header].WriteString(AssembleProcessedHeader(base, bits, rawPings != 0));
        for (auto& f : files)
            if (f.IsOpen())
                f.Close();
    } catch (const fw::FileException& e) {
        fail(e);
    }
    for (auto& f : files)
        if (f.IsOpen())
            f.Abort();
    if (pane != nullptr)
        pane->SetProgress(100);
    return ok;
}
