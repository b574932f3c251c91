// The processed wave export: the wave results of the processed data file
// inside a window become the ASCII wave files (".wap" parameters, ".was"
// energy spectra, ".wdr" mean directions, ".wds" full directional spectra,
// ".wcf" Fourier coefficients, ".wst" AST series, ".wft" the combined import
// file) and the ".whr" header, each written as text (CR LF).
#include "workspace/ombrelguidoc.h"

#include "format/memmapfile.h"
#include "format/qmdatabuffer.h"
#include "platform/outofmemory.h"
#include "platform/prompt.h"
#include "workspace/appstate.h"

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

// The share of the mapping the window covers, as day numbers; the whole
// mapping when the file's span has no length (or the times are unset).
double ExpectedBytes(std::uint64_t length, const CSystemTime& from, const CSystemTime& to, const CDataInfo& span)
{
    const auto whole = static_cast<double>(length);
    const double first = span.m_spanFirst.IsNull() ? span.m_fileFirst.GetOleDate() : span.m_spanFirst.GetOleDate();
    const double last = span.m_spanLast.IsNull() ? span.m_fileLast.GetOleDate() : span.m_spanLast.GetOleDate();
    const double expected = whole * (to.GetOleDate() - from.GetOleDate()) / (last - first);
    if (!(last - first > 0.0) || !std::isfinite(expected) || !(expected >= 1.0))
        return whole > 0 ? whole : 1.0;
    return expected;
}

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
    bool ok = true;
    auto fail = [&ok](const std::string& what, const std::string& cause) {
        fw::Notify(what + cause, fw::PromptKind::Error);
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

        errno = 0;
        if (mapping.Open(m_processedDataPath) == 0) {
            const int err = errno != 0 ? errno : ENOENT;
            fw::MarkOutOfMemoryIf(err);
            throw fw::FileException(fw::FileException::CauseFromErrno(err), m_processedDataPath, err);
        }
        const std::uint8_t* view = mapping.Lock();
        locked = true;
        const std::uint64_t length = mapping.GetViewSize();
        CQmDataBuffer scanner(view, length, 1, 3, 1);
        const double expected = ExpectedBytes(length, start, end, m_processedFileInfo.m_mainData);
        if (pane != nullptr)
            pane->SetProgress(0);
        m_waveBurstCount = 0;
        m_badBurstCount = 0;
        std::int32_t lastProgress = 0;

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
            const double percent =
                std::min(100.0, static_cast<double>(std::max<std::int64_t>(scanner.Tell(), 0)) * 100.0 / expected);
            const auto p = static_cast<std::int32_t>(percent);
            if (p > lastProgress && pane != nullptr) {
                lastProgress = p;
                pane->SetProgress(p);
            }
        }
    } catch (const fw::FileException& e) {
        if (!fw::ReportOutOfMemory())
            fail(e.GetFileName(), e.GetMessageText());
        else
            ok = false;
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
        fail(e.GetFileName(), e.GetMessageText());
    }
    for (auto& f : files)
        if (f.IsOpen())
            f.Abort();
    if (pane != nullptr)
        pane->SetProgress(100);
    return ok;
}
