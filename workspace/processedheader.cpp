// The header file of a processed export (".whr"): title, statistics, the
// configuration sections shared with the raw export's header file, and the
// column lists of the files the processed export writes.
#include "workspace/ombrelguidoc.h"

#include "rawexport/columnlist.h"
#include "rawexport/configsections.h"
#include "rawexport/exportselection.h"
#include "rawexport/formatlists.h"
#include "rawexport/headertext.h"
#include "platform/splitpath.h"

#include <string>

using headertext::AppendBlock;
using headertext::AppendLine;
using headertext::AppendLinef;
using headertext::BeamQuantity;
using headertext::ColumnList;
using headertext::HeaderVariant;

namespace {

constexpr auto kProcessed = HeaderVariant::Processed;

// The single-file blocks after the per-beam ones, in the section's order.
struct FileBlock {
    std::uint32_t bit;
    const char* extension;
    ColumnList (*list)();
};

constexpr FileBlock kWaveBlocks[] = {
    {kExportWaveParameters, "wap", headertext::WaveParameterList},
    {kExportEnergySpectra, "was", headertext::EnergySpectrumList},
    {kExportDirectionalSpectra, "wdr", headertext::DirectionalSpectrumList},
    {kExportFullDirectional, "wds", headertext::FullDirectionalSpectrumText},
    {kExportWavector, "wft", headertext::WaveForceText},
    {kExportFourier, "wcf", headertext::FourierCoefficientText},
    {kExportAstTimeSeries, "wst", headertext::AstTimeSeriesText},
};

// The first non-empty of the candidates, or null.
const CSystemTime* FirstSet(std::initializer_list<const CSystemTime*> candidates)
{
    // The list order is the priority. Each candidate is dereferenced without a test, so the caller
    // passes addresses of existing times.
    for (const CSystemTime* t : candidates) {
        if (!t->IsNull())
            return t;
    }
    return nullptr;
}

} // namespace

std::string COmbrelGUIDoc::WriteHeaderFile(const std::string& base)
{
    // The path in the file information wins; the document's data path supplies the extension only
    // while that path is empty.
    const auto extensionOf = [](const CFileInfo& info, const std::string& dataPath) {
        return fw::CSplitPath(info.m_path.empty() ? dataPath : info.m_path).extension;
    };
    std::string extension = extensionOf(m_rawFileInfo, m_rawDataPath);
    if (!m_hasRawFile) {
        // A processed file opened alone: every section describes its
        // configuration, read from the raw slot like any other.
        m_rawFileInfo.m_conf = m_processedFileInfo.m_conf;
        // Only the configuration pair is copied. The data spans that FormatStatistics falls back
        // on remain the raw slot's own, and the copied configuration stays in the document after
        // the call.
        m_rawFileInfo.m_config = m_processedFileInfo.m_config;
        extension = extensionOf(m_processedFileInfo, m_processedDataPath);
    }
    std::string text = "[" + base + extension + "]\n";
    headertext::AppendRule(text);
    text += FormatStatistics();
    const CConfig& config = m_rawFileInfo.m_config;
    const CQmConf& conf = m_rawFileInfo.m_conf;
    text += headertext::FormatUserSetup(config, conf, config.m_kind, kProcessed);
    text += headertext::FormatHardwareConfiguration(config, conf, config.m_kind, kProcessed);
    text += headertext::FormatHeadConfiguration(config, conf, config.m_kind, kProcessed);
    text += '\n';
    return text;
}

std::string COmbrelGUIDoc::FormatStatistics()
{
    std::string out;
    AppendLinef(out, "Number of measurements", "%d", m_measurementCount);
    AppendLinef(out, "Number of checksum errors", "%d", m_checksumErrorCount);
    // With no bursts both wave lines are left out, rather than printed as zero.
    if (m_waveBurstCount > 0) {
        AppendLinef(out, "Number of wave bursts", "%d", m_waveBurstCount);
        AppendLinef(out, "Number of bad bursts", "%d", m_badBurstCount);
    }
    const CDataInfo& main = m_rawFileInfo.m_mainData;
    const CDataInfo& second = m_rawFileInfo.m_secondData;
    // The in-window time is taken by non-const reference because the lambda may fill it in. The
    // main data's span is tried before the second data's span.
    const auto timeLine = [&out](const char* label, CSystemTime& inWindow, const CSystemTime& mainSpan,
                                 const CSystemTime& secondSpan) {
        const CSystemTime* chosen = FirstSet({&inWindow, &mainSpan, &secondSpan});
        if (chosen == nullptr) {
            AppendLine(out, label, "N/A");
            return;
        }
        // A fallback is stored in the document's own member, so a later call finds that member set
        // and prints the same time without looking at the spans again.
        if (chosen != &inWindow)
            inWindow.Set(chosen);
        AppendLine(out, label, inWindow.Format());
    };
    timeLine("Time of first measurement", m_firstInWindowTime, main.m_spanFirst, second.m_spanFirst);
    timeLine("Time of last measurement", m_lastInWindowTime, main.m_spanLast, second.m_spanLast);
    return out;
}

// Reads the raw slot's configuration but, being const, cannot fill it. With a processed file
// opened alone the configuration must already have been copied there, as WriteHeaderFile does.
std::string COmbrelGUIDoc::FormatDataFileFormat(const std::string& base, std::uint32_t bits, bool rawPings) const
{
    // No selected file gives an empty string, without the section title. A selection that yields
    // no block, such as correlation alone when neither the hr nor the newest flag is set, still
    // returns the title.
    if (bits == 0)
        return {};
    const CConfig& c = m_rawFileInfo.m_config;
    const bool hr = c.m_isHr != 0;
    const bool newest = c.m_newestFamily != 0;
    const bool zCell = c.m_zCellEnabled != 0;
    const bool counters = hr || rawPings;
    const int beams = c.m_beams;

    std::string out = "\nData file format";
    const auto block = [&](std::string_view extension, const ColumnList& list) {
        AppendBlock(out, base, extension, list);
    };
    const auto perBeam = [&](char letter, BeamQuantity quantity) {
        // The extension has room for one digit, and the loop stops at four or at the configured
        // beams, whichever is lower: letter v with 3 beams gives v1, v2 and v3, with 6 beams v1 to
        // v4.
        for (int b = 1; b <= 4 && b <= beams; ++b)
            block(std::string{letter, static_cast<char>('0' + b)},
                  headertext::PerBeamList(quantity, b, counters, zCell, kProcessed));
    };

    if ((bits & kExportVelocity) != 0) {
        perBeam('v', BeamQuantity::Velocity);
        if (hr)
            block("hr2", headertext::Hr2List());
    }
    if ((bits & kExportAmplitude) != 0)
        perBeam('a', BeamQuantity::Amplitude);
    // Without the hr or newest flag the correlation bit is ignored, so no block describes such
    // files.
    if ((bits & kExportCorrelation) != 0 && (hr || newest))
        perBeam('c', BeamQuantity::Correlation);
    if ((bits & kExportSensors) != 0)
        block("sen", headertext::SensorList(c.m_distanceEnabled != 0, counters));
    if ((bits & kExportProfile) != 0) {
        // The hr flag is tested first, so a configuration with both flags set gets the Hr shape.
        const auto shape = hr ? headertext::ProfileShape::Hr
                           : newest ? headertext::ProfileShape::Newest
                                    : headertext::ProfileShape::Classic;
        block("dat", headertext::ProfileDataList(shape, rawPings, kProcessed));
    }
    if ((bits & kExportCsv) != 0)
        block("csv", headertext::CsvList());
    if ((bits & kExportNmea) != 0)
        block("nmea", headertext::NmeaList());
    // Each bit is tested on its own, so the blocks come out in table order whatever the
    // combination.
    for (const auto& wave : kWaveBlocks) {
        if ((bits & wave.bit) != 0)
            block(wave.extension, wave.list());
    }
    return out;
}
