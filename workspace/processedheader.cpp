// The header file of a processed export (".whr"): title, statistics, the
// configuration sections shared with the raw export's header file, and the
// column lists of the files the processed export writes.
#include "workspace/ombrelguidoc.h"

#include "rawexport/columnlist.h"
#include "rawexport/configsections.h"
#include "rawexport/formatlists.h"
#include "rawexport/headertext.h"
#include "rawexport/qmfile.h"

#include <string>

using headertext::AppendBlock;
using headertext::AppendLine;
using headertext::AppendLinef;
using headertext::BeamQuantity;
using headertext::ColumnList;
using headertext::HeaderVariant;

namespace {

constexpr auto kProcessed = HeaderVariant::Processed;

// Export selection bits of the processed export's files.
constexpr std::uint32_t kVelocityBits = 0x2;
constexpr std::uint32_t kAmplitudeBits = 0x4;
constexpr std::uint32_t kSensorBits = 0x8;
constexpr std::uint32_t kCorrelationBits = 0x800;
constexpr std::uint32_t kProfileBits = 0x1000;
constexpr std::uint32_t kCsvBits = 0x2000;
constexpr std::uint32_t kNmeaBits = 0x10000;
constexpr std::uint32_t kWaveParameterBits = 0x100000;

// The single-file blocks after the per-beam ones, in the section's order.
struct FileBlock {
    std::uint32_t bit;
    const char* extension;
    ColumnList (*list)();
};

constexpr FileBlock kWaveBlocks[] = {
    {kWaveParameterBits, "wap", headertext::WaveParameterList},
    {0x200000, "was", headertext::EnergySpectrumList},
    {0x400000, "wdr", headertext::DirectionalSpectrumList},
    {0x800000, "wds", headertext::FullDirectionalSpectrumText},
    {0x4000000, "wft", headertext::WaveForceText},
    {0x1000000, "wcf", headertext::FourierCoefficientText},
    {0x2000000, "wst", headertext::AstTimeSeriesText},
};

// The first non-empty of the candidates, or null.
const CSystemTime* FirstSet(std::initializer_list<const CSystemTime*> candidates)
{
    for (const CSystemTime* t : candidates) {
        if (!t->IsNull())
            return t;
    }
    return nullptr;
}

} // namespace

std::string ProcessedExportBase(std::string_view folder, std::string_view fileTitle)
{
    std::string base(folder);
    if (!base.empty() && base.back() != '/')
        base += '/';
    base.append(fileTitle);
    return base;
}

std::string COmbrelGUIDoc::WriteHeaderFile(const std::string& base)
{
    std::string extension = m_rawFileInfo.GetExtension();
    if (!m_hasRawFile) {
        // A processed file opened alone: every section describes its
        // configuration, read from the raw slot like any other.
        m_rawFileInfo.m_conf = m_processedFileInfo.m_conf;
        m_rawFileInfo.m_config = m_processedFileInfo.m_config;
        extension = m_processedFileInfo.GetExtension();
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
    if (m_waveBurstCount > 0) {
        AppendLinef(out, "Number of wave bursts", "%d", m_waveBurstCount);
        AppendLinef(out, "Number of bad bursts", "%d", m_badBurstCount);
    }
    const CDataInfo& main = m_rawFileInfo.m_mainData;
    const CDataInfo& second = m_rawFileInfo.m_secondData;
    const auto timeLine = [&out](const char* label, CSystemTime& inWindow, const CSystemTime& mainSpan,
                                 const CSystemTime& secondSpan) {
        const CSystemTime* chosen = FirstSet({&inWindow, &mainSpan, &secondSpan});
        if (chosen == nullptr) {
            AppendLine(out, label, "N/A");
            return;
        }
        if (chosen != &inWindow)
            inWindow.Set(chosen);
        AppendLine(out, label, inWindow.Format());
    };
    timeLine("Time of first measurement", m_firstInWindowTime, main.m_spanFirst, second.m_spanFirst);
    timeLine("Time of last measurement", m_lastInWindowTime, main.m_spanLast, second.m_spanLast);
    return out;
}

std::string COmbrelGUIDoc::FormatDataFileFormat(const std::string& base, std::uint32_t bits, bool rawPings) const
{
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
        for (int b = 1; b <= 4 && b <= beams; ++b)
            block(std::string{letter, static_cast<char>('0' + b)},
                  headertext::PerBeamList(quantity, b, counters, zCell, kProcessed));
    };

    if ((bits & kVelocityBits) != 0) {
        perBeam('v', BeamQuantity::Velocity);
        if (hr)
            block("hr2", headertext::Hr2List());
    }
    if ((bits & kAmplitudeBits) != 0)
        perBeam('a', BeamQuantity::Amplitude);
    if ((bits & kCorrelationBits) != 0 && (hr || newest))
        perBeam('c', BeamQuantity::Correlation);
    if ((bits & kSensorBits) != 0)
        block("sen", headertext::SensorList(c.m_distanceEnabled != 0, counters));
    if ((bits & kProfileBits) != 0) {
        const auto shape = hr ? headertext::ProfileShape::Hr
                           : newest ? headertext::ProfileShape::Newest
                                    : headertext::ProfileShape::Classic;
        block("dat", headertext::ProfileDataList(shape, rawPings, kProcessed));
    }
    if ((bits & kCsvBits) != 0)
        block("csv", headertext::CsvList());
    if ((bits & kNmeaBits) != 0)
        block("nmea", headertext::NmeaList());
    for (const auto& wave : kWaveBlocks) {
        if ((bits & wave.bit) != 0)
            block(wave.extension, wave.list());
    }
    return out;
}

std::string COmbrelGUIDoc::FormatProcessedHeader(const std::string& base, std::uint32_t bits, bool rawPings)
{
    std::string text = WriteHeaderFile(base);
    if ((bits & kWaveParameterBits) != 0)
        m_waveData.WriteProcessingHeader(text, true);
    text += CQmFile::FormatCurrentQcSettings(m_processedFileInfo.m_conf);
    text += FormatDataFileFormat(base, bits, rawPings);
    return text;
}

bool COmbrelGUIDoc::WriteProcessedHeaderFile(const std::string& base, std::uint32_t bits, bool rawPings)
{
    if (!m_headerFile.IsOpen())
        return false;
    m_headerFile.WriteString(FormatProcessedHeader(base, bits, rawPings));
    return true;
}
