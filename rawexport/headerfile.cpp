// The header file of a raw export: title, statistics and the instrument's
// user setup, followed by the configuration sections and the data file
// format section.
#include <cmath>
#include <cstdint>
#include <string>

#include "format/instrumentkind.h"
#include "format/oceanhelpers.h"
#include "platform/fastformat.h"
#include "platform/le.h"
#include "platform/numeric.h"
#include "rawexport/configsections.h"
#include "rawexport/headertext.h"
#include "rawexport/qmfile.h"
#include "rawexport/setuptext.h"

using headertext::AppendContinuation;
using headertext::AppendLine;
using headertext::AppendLinef;
using headertext::EnabledText;
using headertext::OnOffText;
using setuptext::AnalogText;
using setuptext::CmToM;
using setuptext::PowerLevelText;
using setuptext::TenthMm;
using setuptext::VelocimeterAnalogText;
using setuptext::VelocityRangeText;
using setuptext::Vertical5Cm;
using setuptext::VerticalCm;
using setuptext::VerticalMm;

namespace {

constexpr const char* kNotAvailable = "N/A";

// A stored date-time as the user's locale writes it.
std::string DateTimeText(double date)
{
    return fw::OleDateTime(date).Format();
}

// Comments: the first piece on the "Comments" line, the others on
// continuation lines. The raw header keeps a text that begins with CR LF as
// one piece.
void AppendComments(std::string& out, const std::string& comments, bool raw)
{
    bool first = true;
    for (const std::string_view piece : setuptext::CommentPieces(comments, raw)) {
        if (first)
            AppendLine(out, "Comments", piece);
        else
            AppendContinuation(out, piece);
        first = false;
    }
}

// The diagnostics details of the long-range profiler and the ".ywt"
// instrument.
void AppendDiagnosticsDetails(std::string& out, const CConfig& c, const CQmConf& conf)
{
    AppendLinef(out, "Diagnostics - Interval", "%d sec", static_cast<std::int32_t>(conf.GetDiagnosticsInterval()));
    AppendLinef(out, "Diagnostics - Average interval", "%d sec", c.m_diagSamples);
    AppendLinef(out, "Diagnostics - Number of beams", "%d", c.m_diagBeams);
    AppendLinef(out, "Diagnostics - Number of pings", "%d", c.m_diagPings);
}

// The wave sampling rate by its code. The raw header reads code 1 as 2 Hz
// and otherwise the TAVO's band (0.75 Hz below 410 kHz, else 1 Hz); the
// processed header also reads code 2 as 0.75 Hz and applies the band to
// both wave profilers.
const char* WaveSamplingRateText(const CConfig& c, int kind, headertext::HeaderVariant variant)
{
    const bool raw = variant == headertext::HeaderVariant::Raw;
    if (!raw && c.m_waveSamplingMode == 2)
        return "0.75 Hz";
    if (c.m_waveSamplingMode == 1)
        return "2 Hz";
    if ((!raw || kind == kTavoProfiler) && c.m_frequency < 410000)
        return "0.75 Hz";
    return "1 Hz";
}

// Raw user words not named by an accessor.
int UserWord(const CQmConf& conf, std::size_t offset) { return fw::U16(conf.GetUserBytes(), offset); }

// Unsigned 16-bit configuration values that print as signed ("%d" of a
// signed word).
int Signed16(int v) { return static_cast<std::int16_t>(static_cast<std::uint16_t>(v)); }

// A raw user word printed "%d": as its field reads, as a signed 16-bit
// word, or as a 32-bit value.
struct UserWordLine {
    enum Form { Field, Signed, Long };
    const char* label;
    QmField field;
    Form form = Field;
};

namespace F = QmConfField;

constexpr UserWordLine kCommonUserWords[] = {
    {"System1", F::kUser4},
    {"System2", F::kUser6},
    {"System3", F::kUser8},
    {"System4", F::kUser10},
    {"System5", F::kUser12},
    {"System9", F::kUser20},
    {"System10", F::kUser22},
    {"System11", F::kUser24, UserWordLine::Signed},
    {"System12", F::kUser26, UserWordLine::Signed},
    {"System13", F::kUser28, UserWordLine::Signed},
    {"System14", F::kCompassUpdateRate},
    {"System16", F::kNumberOfCells},
    {"System17", F::kCellSize},
    {"System22", F::kDiagnosticsInterval, UserWordLine::Long},
    {"System28", F::kDiagSamples},
    {"System29", F::kDiagBeamsOrCell},
    {"System30", F::kDiagPings},
};

constexpr UserWordLine kVelocimeterUserWords[] = {
    {"System32", F::kWaveMode},      {"System33", F::kUser438},         {"System34", F::kUser440},
    {"System35", F::kUser442},       {"System36", F::kWaveCellSize},    {"System37", F::kWaveSamples},
    {"System38", F::kUser448},       {"System39", F::kUser450},         {"System40", F::kSamplesPerBurst},
    {"System41", F::kUser454},
};

// The profilers without the HR option have no "System37" line.
constexpr UserWordLine kProfilerUserWords[] = {
    {"System32", F::kWaveMode}, {"System33", F::kUser438},      {"System34", F::kUser440},
    {"System35", F::kUser442},  {"System36", F::kWaveCellSize}, {"System38", F::kUser448},
    {"System39", F::kUser450},  {"System40", F::kSamplesPerBurst}, {"System41", F::kUser454},
};

constexpr UserWordLine kHrProfilerUserWords[] = {
    {"System32 (PhaseToVel1)", F::kPhaseToVel1}, {"System33 (Ua1)", F::kUa1},
    {"System34 (Uah1)", F::kUah1},               {"System35 (PhaseToVel2)", F::kPhaseToVel2},
    {"System36 (Ua2)", F::kUa2},                 {"System37 (Uah2)", F::kUah2},
    {"System38 (Lag1)", F::kLag1},               {"System39 (Lag2)", F::kLag2},
    {"System40 (T1Lag2)", F::kT1Lag2},           {"System41 (T2Lag2)", F::kT2Lag2},
    {"System42 (T3Lag2)", F::kT3Lag2},
};

constexpr UserWordLine kYwtUserWords[] = {
    {"System32", F::kWaveMode}, {"System37", F::kWaveSamples},     {"System38", F::kUser448},
    {"System39", F::kUser450},  {"System40", F::kSamplesPerBurst}, {"System41", F::kUser454},
};

constexpr UserWordLine kClosingUserWords[] = {
    {"System42", F::kAnalogOutputScale},
    {"System43", F::kUser458},
    {"System44", F::kUser460},
    {"System45", F::kT1Lag2},
};

constexpr UserWordLine kZCellUserWords[] = {
    {"System46", F::kPhaseToVel1},
    {"System47", F::kUa1},
    {"System48", F::kUah1},
};

constexpr UserWordLine kQuintaroUserWords[] = {
    {"System46", F::kUser494}, {"System47", F::kUser496}, {"System48", F::kUser498}, {"System49", F::kUser500},
    {"System50", F::kUser502}, {"System51", F::kUser504}, {"System52", F::kUser506}, {"System53", F::kUser508},
};

template <std::size_t N>
void AppendUserWords(std::string& out, const CQmConf& conf, const UserWordLine (&lines)[N])
{
    for (const auto& line : lines) {
        int value = 0;
        switch (line.form) {
        case UserWordLine::Field:
            value = conf.Get(line.field);
            break;
        case UserWordLine::Signed:
            value = Signed16(conf.Get(line.field));
            break;
        case UserWordLine::Long:
            value = static_cast<std::int32_t>(conf.GetUnsigned(line.field));
            break;
        }
        AppendLinef(out, line.label, "%d", value);
    }
}


} // namespace

bool CQmFile::IsHeaderOnlySelection(std::int32_t selection) noexcept
{
    return (selection & ~static_cast<std::int32_t>(kExportHeaderOption)) == kExportHeader;
}

void CQmFile::WriteHeaderFile(std::int32_t selection, std::string baseName)
{
    if (!m_headerFile.IsOpen())
        return;
    m_headerFile.WriteString(FormatHeaderFile(selection, baseName));
}

std::string CQmFile::FormatHeaderFile(std::int32_t selection, const std::string& baseName) const
{
    std::string text;
    text += '[';
    text += m_status.m_szFullName;
    text += "]\n";
    headertext::AppendRule(text);
    text += FormatStatistics(selection);
    if (m_userFound)
        text += FormatUserSetup();
    if (m_hardwareFound)
        text += FormatHardwareConfiguration();
    if (m_headFound)
        text += FormatHeadConfiguration();
    if (IsHeaderOnlySelection(selection))
        return text;
    if (m_kind == kQuintaroVelocimeter)
        text += FormatVelocityHeaderSection();
    if (m_waveParameterFile.IsOpen())
        text += FormatProcessingConfiguration();
    if (m_kind == kSorvantaProfiler || m_kind == kTavoProfiler || m_kind == kLongRangeProfiler)
        text += FormatCellDistances();
    text += FormatDataFileFormats(baseName, selection);
    return text;
}

std::string CQmFile::FormatStatistics(std::int32_t selection) const
{
    std::string out;
    const bool headerOnly = IsHeaderOnlySelection(selection);
    if (headerOnly) {
        AppendLine(out, "Number of measurements", kNotAvailable);
        AppendLine(out, "Number of checksum errors", kNotAvailable);
    } else {
        AppendLinef(out, "Number of measurements", "%d", m_measurementCount);
        if (m_kind == kPellanVelocimeter) {
            AppendLinef(out, "Number of velocity checksum errors", "%d", m_checksumErrorCount);
            AppendLinef(out, "Number of sensor checksum errors", "%d", m_sensorChecksumErrorCount);
            AppendLinef(out, "Number of data gaps", "%d", m_dataGapCount);
        } else {
            AppendLinef(out, "Number of checksum errors", "%d", m_checksumErrorCount);
        }
    }
    // A file without time-stamped records (a DATE of 0, 1899-12-30) has no
    // measurement times to show.
    const bool timesKnown = m_firstConverted.IsValid() && m_firstConverted.GetValue() != 0.0;
    AppendLine(out, "Time of first measurement", timesKnown ? m_firstConverted.Format() : kNotAvailable);
    AppendLine(out, "Time of last measurement",
               timesKnown && m_lastConverted.IsValid() ? m_lastConverted.Format() : kNotAvailable);
    return out;
}

std::string CQmFile::FormatUserSetup() const
{
    return headertext::FormatUserSetup(m_config, m_conf, m_kind, headertext::HeaderVariant::Raw);
}

std::string headertext::FormatUserSetup(const CConfig& c, const CQmConf& conf, int kind, HeaderVariant variant)
{
    const bool raw = variant == HeaderVariant::Raw;
    const bool hr = c.m_isHr != 0;

    std::string out;
    headertext::AppendSection(out, "User setup");

    switch (kind) {
    case kSorvantaCurrentMeter:
        AppendLinef(out, "Measurement interval", "%d sec", c.m_measurementInterval);
        AppendLine(out, "Sampling rate", conf.Is4HzSampling() ? "4 Hz" : "NORMAL");
        AppendLinef(out, "Average interval", "%d sec", c.m_averageInterval);
        AppendLinef(out, "Measurement load", "%d %%", c.m_measurementLoad);
        AppendLinef(out, "Transmit pulse length", "%.2lf m", CmToM(c.m_transmitLength));
        AppendLinef(out, "Blanking distance", "%.2lf m", c.m_blanking * 0.01);
        AppendLinef(out, "Compass update rate", "%d sec", c.m_compassUpdateRate);
        AppendLine(out, "Diagnostics measurements", EnabledText(c.m_diagEnabled != 0));
        AppendLinef(out, "Diagnostics - Interval", "%d sec", static_cast<std::int32_t>(conf.GetDiagnosticsInterval()));
        AppendLinef(out, "Diagnostics - Number of samples", "%d", c.m_diagSamples);
        AppendLinef(out, "Diagnostics - Cell number", "%d", c.m_diagBeams);
        AppendLinef(out, "Diagnostics - Number of pings", "%d", c.m_diagPings);
        break;

    case kPellanVelocimeter:
        // The sample period is in 1/512 s; a period of 0 has no rate.
        if (c.m_averageInterval == 0)
            AppendLine(out, "Sampling rate", kNotAvailable);
        else
            AppendLinef(out, "Sampling rate", "%d Hz", 512 / c.m_averageInterval);
        AppendLinef(out, "Nominal velocity range", "%.2lf m/s", c.NominalVelocityRange(c.m_velocityRangeCode));
        if (conf.GetSamplesPerBurst() == 0) {
            AppendLine(out, "Burst interval", "CONTINUOUS");
            AppendLine(out, "Samples per burst", kNotAvailable);
        } else {
            AppendLinef(out, "Burst interval", "%d sec", c.m_measurementInterval);
            AppendLinef(out, "Samples per burst", "%d", c.m_samplesPerBurst);
        }
        AppendLinef(out, "Sampling volume", "%.1lf mm", TenthMm(c.m_samplingVolume));
        AppendLinef(out, "Measurement load", "%d %%", c.m_measurementLoad);
        AppendLinef(out, "Transmit length", "%.1lf mm", TenthMm(c.m_transmitLength));
        AppendLinef(out, "Receive length", "%.2lf m", CmToM(c.m_receiveLength));
        AppendLine(out, "Output sync", c.m_outputSync != 0 ? "OTHER SENSOR" : "PELLAN");
        if (c.m_inputSync != 0)
            AppendLine(out, "Input sync", "START ON SYNC");
        if (c.m_sampleOnSync != 0)
            AppendLine(out, "Input sync", "SAMPLE ON SYNC");
        AppendLine(out, "Analog output", EnabledText(c.m_analogOutputEnabled == 1));
        if (c.m_analogOutputEnabled == 1)
            AppendLinef(out, "Analog output range", "%.1lf m/s",
                        CConfig::NominalVelocityRangeAlt(c.m_analogOutputRangeCode));
        AppendLine(out, "Analog input 1", VelocimeterAnalogText(c.m_analogInput1Mode));
        AppendLine(out, "Analog input 2", VelocimeterAnalogText(c.m_analogInput2Mode));
        AppendLine(out, "Power output", EnabledText(c.m_powerOutput == 1));
        AppendLine(out, "Output format", conf.IsOutputFormatAdv() == 1 ? "ADV" : "PELLAN");
        AppendLine(out, "Velocity scaling", conf.GetVelocityScaling() == 1 ? "0.1 mm" : "1 mm");
        if (raw) {
            AppendLine(out, "IMU mode", OnOffText(conf.IsImuModeOn() == 1));
            AppendLine(out, "IMU data type", setuptext::ImuDataTypeText(conf.GetImuDataType()));
            AppendLinef(out, "IMU Mag digital filter size", "%d", c.m_imuMagFilter);
            AppendLinef(out, "IMU Gyro/Accel digital filter size", "%d", c.m_imuGyroFilter);
        }
        break;

    case kQuintaroVelocimeter:
        // The sample period is in 1/50000 s; a period of 0 has no rate.
        if (c.m_averageInterval == 0)
            AppendLine(out, "Sampling rate", kNotAvailable);
        else
            AppendLinef(out, "Sampling rate", "%d Hz", fw::RoundTo<int>(50000.0 / c.m_averageInterval));
        AppendLinef(out, "Nominal velocity range", "%.2lf m/s", c.NominalVelocityRange(c.m_velocityRangeCode));
        AppendLine(out, "Probe type", c.m_probeFlag != 0 ? "FIELD" : "STANDARD");
        AppendLinef(out, "Transmit length", "%.1lf mm", TenthMm(c.m_transmitLength));
        AppendLinef(out, "Sampling volume", "%.1lf mm", TenthMm(c.m_samplingVolume));
        AppendLine(out, "Output sync", c.m_outputSync != 0 ? "OTHER SENSOR" : "QUINTARO");
        if (c.m_user20Bit10 != 0)
            AppendLine(out, "Output sync", "MASTER");
        if (c.m_inputSync != 0)
            AppendLine(out, "Input sync", "START ON SYNC");
        if (c.m_sampleOnSync != 0)
            AppendLine(out, "Input sync", "SAMPLE ON SYNC");
        AppendLine(out, "Analog output", EnabledText(c.m_analogOutputEnabled == 1));
        if (c.m_analogOutputEnabled == 1)
            AppendLinef(out, "Analog output range", "%.1lf m/s",
                        CConfig::NominalVelocityRangeAlt(c.m_analogOutputRangeCode));
        AppendLine(out, "Velocity scaling", conf.GetVelocityScaling() == 1 ? "0.1 mm" : "1 mm");
        break;

    case kSorvantaProfiler:
    case kTavoProfiler:
    case kLongRangeProfiler: {
        const auto burstLines = [&](bool burst) {
            AppendLine(out, "Burst sampling", OnOffText(burst));
            if (burst)
                AppendLinef(out, "Samples per burst", "%d", c.m_samplesPerBurst);
            else
                AppendLine(out, "Samples per burst", kNotAvailable);
            if (burst)
                AppendLinef(out, "Sampling rate", "%d Hz",
                            static_cast<std::int16_t>(CConfig::CodeToCount(c.m_samplingRateCode)));
            else
                AppendLine(out, "Sampling rate", kNotAvailable);
        };
        if (hr) {
            AppendLinef(out, "Measurement/Burst interval", "%d sec", c.m_measurementInterval);
            AppendLinef(out, "Cell size", "%d mm", VerticalMm(c.m_cellSize));
            if (c.m_orientation == 0) {
                AppendLine(out, "Orientation", "DOWNLOOKING");
                AppendLinef(out, "Distance to bottom", "%.2lf m", c.m_distanceToBottom);
            } else if (c.m_orientation == 1) {
                AppendLine(out, "Orientation", "UPLOOKING SHALLOW WATER");
                AppendLinef(out, "Distance to surface", "%.2lf m", c.m_distanceToSurface);
            } else {
                AppendLine(out, "Orientation", "UPLOOKING DEEP WATER");
                AppendLinef(out, "Requested velocity range", "%.2lf m/s", c.m_requestedVelocityRange);
            }
            AppendLine(out, "Extended velocity range", OnOffText(c.m_extendedRange != 0));
            AppendLinef(out, "Pulse distance (Lag1)", "%.2lf m", BeamToVertical(c.m_pulseDistance));
            AppendLinef(out, "Pulse distance (Lag2)", "%.2lf m", BeamToVertical(c.TicksToDistance(c.m_lag2)));
            AppendLinef(out, "Profile range", "%.2lf m", c.m_profileRange);
            AppendLine(out, "Horizontal velocity range", VelocityRangeText(c.m_horizontalVelocityRange));
            AppendLine(out, "Vertical velocity range", VelocityRangeText(c.m_verticalVelocityRange));
            AppendLinef(out, "Number of cells", "%d", c.m_cells);
            AppendLinef(out, "Average interval", "%d sec", c.m_averageInterval);
            AppendLinef(out, "Blanking distance", "%.3lf m", BeamToVerticalMm(c.m_blanking * 0.01));
            AppendLinef(out, "Measurement load", "%d %%", c.GetHrMeasurementLoad());
            burstLines(c.m_burstMode != 0);
        } else if (raw && c.m_newestFamily != 0) {
            // The processed header describes the newest family with the
            // classic lines below.
            AppendLinef(out, "Measurement/Burst interval", "%d sec", c.m_measurementInterval);
            AppendLinef(out, "Number of cells", "%d", c.m_cells);
            AppendLinef(out, "Cell size", "%d mm", VerticalMm(c.m_cellSize));
            AppendLinef(out, "Blanking distance", "%.3lf m", BeamToVerticalMm(c.m_blanking * 0.01));
            AppendLinef(out, "Average interval", "%d sec", c.m_averageInterval);
            AppendLinef(out, "Measurement load", "%d %%", c.m_measurementLoad);
            burstLines((conf.GetUser466() & 0x28) != 0);
        } else {
            AppendLinef(out, "Profile interval", "%d sec", c.m_measurementInterval);
            AppendLinef(out, "Number of cells", "%d", c.m_cells);
            AppendLinef(out, "Cell size", "%d cm", VerticalCm(c.m_cellSize));
            AppendLinef(out, "Average interval", "%d sec", c.m_averageInterval);
            AppendLinef(out, "Measurement load", "%d %%", c.m_measurementLoad);
            AppendLinef(out, "Transmit pulse length", "%.2lf m", Vertical5Cm(c.m_transmitLength));
            AppendLinef(out, "Blanking distance", "%.2lf m", Vertical5Cm(c.m_blanking));
            if (c.m_zCellEnabled != 0) {
                AppendLinef(out, "Z-cell - Cell size", "%d cm", fw::SaturateTo<int>(c.m_zCellSize * 100.0));
                AppendLinef(out, "Z-cell - Blanking distance", "%.2lf m", CmToM(c.m_zCellBlanking));
                AppendLine(out, "Z-cell - Powerlevel", PowerLevelText(c.GetZCellPowerLevel()));
            }
        }
        AppendLinef(out, "Compass update rate", "%d sec", c.m_compassUpdateRate);

        if (kind == kLongRangeProfiler) {
            if (c.m_seasonalEnabled != 0) {
                const fw::OleDateTime s1(c.m_season1Start);
                const fw::OleDateTime s2(c.m_season2Start);
                AppendLinef(out, "Seasonal sampling", "%2.2d/%2.2d:%d - %2.2d/%2.2d:%d sec", s1.GetDay(),
                            s1.GetMonth(), c.m_season1Interval, s2.GetDay(), s2.GetMonth(), c.m_season2Interval);
            } else {
                AppendLine(out, "Seasonal sampling", "DISABLED");
            }
            if (!raw) {
                AppendLine(out, "Diagnostics measurements", EnabledText(c.m_diagEnabled != 0));
                AppendDiagnosticsDetails(out, c, conf);
            }
        }
        if ((kind == kSorvantaProfiler || kind == kTavoProfiler) && !hr) {
            if (kind == kSorvantaProfiler)
                AppendLine(out, "Distance measurements", EnabledText(c.m_distanceEnabled != 0));
            AppendLine(out, "Wave measurements", EnabledText(c.m_waveEnabled != 0));
            AppendLine(out, "Wave - Powerlevel", PowerLevelText(c.m_wavePowerLevel));
            AppendLinef(out, "Wave - Interval", "%d sec", static_cast<std::int32_t>(conf.GetDiagnosticsInterval()));
            AppendLinef(out, "Wave - Number of samples", "%d", conf.GetWaveSamples());
            if (c.m_newestFamily != 0)
                AppendLinef(out, "Wave - Sampling rate", raw ? "%d Hz" : "%d", c.m_waveSamplingRate);
            else
                AppendLine(out, "Wave - Sampling rate", WaveSamplingRateText(c, kind, variant));

            if (kind == kTavoProfiler) {
                const bool ast = conf.HasAst();
                if (c.m_waveCellMode == 0) {
                    AppendLinef(out, "Wave - Cell size", "%.2lf m", c.m_waveCellSize);
                    if (ast) {
                        AppendLinef(out, "Wave - AST window start", "%.2lf m", c.m_astWindowStart);
                        AppendLinef(out, "Wave - AST window size", "%.2lf m", c.m_astWindowSize);
                        AppendLine(out, "Wave - AST find first peak", EnabledText(c.m_astFindFirstPeak != 0));
                        AppendLinef(out, "Wave - AST threshold", "%d", c.m_astThreshold);
                    } else {
                        AppendLinef(out, "Wave - Cell position", "%.2lf m", c.m_waveCellPosition * 0.01);
                    }
                }
                if (ast) {
                    AppendLine(out, "Wave - SUV data collection", EnabledText(c.m_suvCollection != 0));
                    AppendLine(out, "Wave - Ice data collection", EnabledText(c.m_iceCollection != 0));
                }
                if (c.m_onboardProcessing != 0) {
                    AppendLine(out, "Onboard wave processing", "ENABLED");
                    AppendLinef(out, "Distance from bottom", "%.2lf m", c.m_distanceFromBottom);
                    AppendLinef(out, "Band separation frequency", "%.2lf Hz", c.m_bandSeparationFrequency);
                    AppendLine(out, "Wave parameters", EnabledText(c.m_outWaveParameters != 0));
                    AppendLine(out, "Wave band parameters", EnabledText(c.m_outBandParameters != 0));
                    AppendLine(out, "Energy density spectra", EnabledText(c.m_outEnergySpectra != 0));
                    AppendLine(out, "Fourier coefficients", EnabledText(c.m_outFourierCoefficients != 0));
                    AppendLine(out, "Serial output", EnabledText(c.m_serialOutput != 0));
                    AppendLine(out, "Output format", c.m_outputFormatNmea != 0 ? "NMEA" : "BINARY");
                } else {
                    AppendLine(out, "Onboard wave processing", "DISABLED");
                }
            } else {
                AppendLinef(out, "Wave - Cell size", "%.2lf m", c.m_waveCellSize);
            }
        }
        break;
    }

    case kYwtInstrument:
        AppendLinef(out, "Measurement interval", "%d sec", c.m_measurementInterval);
        AppendLinef(out, "Average interval", "%d sec", c.m_averageInterval);
        AppendLinef(out, "Cell size", "%d cm", VerticalCm(c.m_cellSize));
        AppendLinef(out, "Blanking distance", "%.2lf m", Vertical5Cm(c.m_blanking));
        AppendLinef(out, "Measurement load", "%d %%", c.m_measurementLoad);
        AppendLine(out, "Diagnostics measurements", EnabledText(c.m_diagEnabled != 0));
        AppendDiagnosticsDetails(out, c, conf);
        AppendLine(out, "Stage measurements", EnabledText(c.m_waveEnabled != 0));
        AppendLine(out, "Stage - Powerlevel", PowerLevelText(c.m_stagePowerLevel));
        AppendLinef(out, "Stage - Offset", "%.2lf m", c.m_stageOffset);
        AppendLinef(out, "Stage - Average interval", "%d sec", c.m_stageAverageInterval);
        AppendLinef(out, "Stage - Quality threshold", "%d", c.m_stageQualityThreshold);
        AppendLinef(out, "Stage - Number of pings", "%d", c.m_stagePings);
        break;

    default:
        break;
    }

    // Common lines of every kind.
    const bool velocimeter = kind == kPellanVelocimeter || kind == kQuintaroVelocimeter;
    if (!velocimeter) {
        AppendLine(out, "Analog input 1", AnalogText(c.m_analogInput1Mode));
        if (kind == kSorvantaCurrentMeter) {
            if (raw)
                AppendLine(out, "Raw magnetometer output", OnOffText(c.m_rawMagnetometer == 1));
            const char* input2 = "NONE";
            if (c.m_analogInput2Mode == 1)
                input2 = c.m_serialCt == 1 ? "SERIAL CT" : "STANDARD";
            else if (c.m_analogInput2Mode == 2)
                input2 = "WAVE";
            AppendLine(out, "External input 2", input2);
            AppendLine(out, "External input 3", c.m_sonde == 1 ? "HYDROLAB MS5" : "NONE");
        } else {
            AppendLine(out, "Analog input 2", AnalogText(c.m_analogInput2Mode));
        }
        AppendLine(out, "Power output", EnabledText(c.m_powerOutput == 1));
        if (kind == kLongRangeProfiler) {
            if (c.m_delayedStartEnabled != 0)
                AppendLinef(out, "Delayed start", "%d sec", c.m_delayedStart);
            else
                AppendLine(out, "Delayed start", "DISABLED");
        }
    }

    if (kind == kQuintaroVelocimeter) {
        AppendLine(out, "Powerlevel", setuptext::QuintaroPowerLevelText(c.m_powerLevel, c.m_user22Bit0 != 0));
    } else if (hr) {
        AppendLine(out, "Powerlevel first ping", PowerLevelText(c.m_powerLevel));
        AppendLine(out, "Powerlevel ping 2", PowerLevelText(c.m_powerLevelPing2));
    } else {
        AppendLine(out, "Powerlevel", PowerLevelText(c.m_powerLevel));
    }

    AppendLine(out, "Coordinate system",
               c.m_coordinateSystem == 0 ? "ENU" : c.m_coordinateSystem == 1 ? "XYZ" : "BEAM");
    if (c.m_soundSpeedUserSpecified == 1)
        AppendLinef(out, "Sound speed (user specified)", "%d m/s", fw::SaturateTo<int>(c.m_soundSpeed));
    else
        AppendLine(out, "Sound speed", "MEASURED");
    const int softwareVersion = conf.GetSoftwareVersion();
    if (softwareVersion != 0)
        AppendLinef(out, "Salinity", "%.1lf ppt", c.m_salinity);
    else
        AppendLine(out, "Salinity", kNotAvailable);
    if (kind != kQuintaroVelocimeter && !hr)
        AppendLinef(out, "Distance between pings", "%.2lf m", CmToM(c.m_pingDistance));
    AppendLinef(out, "Number of beams", "%d", c.m_beams);
    if (!velocimeter)
        AppendLinef(out, "Number of pings per burst", "%d", c.m_pings);
    AppendLine(out, "Software version", raw ? setuptext::SoftwareVersionDotted(softwareVersion)
                                            : setuptext::SoftwareVersionDecimal(softwareVersion));

    if (kind != kQuintaroVelocimeter) {
        AppendLine(out, "Deployment name", conf.GetDeploymentName());
        AppendLine(out, "Wrap mode", OnOffText(c.m_wrapMode == 1));
        // The processed header shows the modem for the current meter only.
        const bool modemFamily = kind == kSorvantaCurrentMeter || (raw && kind == kSorvantaProfiler);
        if (modemFamily && conf.HasInductiveModem()) {
            AppendLine(out, "Inductive modem (IMM)", EnabledText(conf.IsImmEnabled() != 0));
            AppendLinef(out, "IMM Device ID", "%d", conf.GetImmDeviceId());
            AppendLine(out, "IMM Transmit power level", conf.IsImmPowerLow() != 0 ? "LOW" : "HIGH");
            AppendLine(out, "IMM Data format", conf.IsImmAsciiFormat() != 0 ? "ASCII" : "BINARY");
        }
        AppendLine(out, "Deployment time", DateTimeText(conf.GetDeploymentTime()));
        AppendComments(out, conf.GetComments(), raw);
    }

    // Raw user words.
    AppendUserWords(out, conf, kCommonUserWords);
    AppendLinef(out, "System31", "%d %d %d %d", UserWord(conf, 76), UserWord(conf, 78), UserWord(conf, 80),
                UserWord(conf, 82));
    if (velocimeter)
        AppendUserWords(out, conf, kVelocimeterUserWords);
    else if ((kind == kSorvantaProfiler || kind == kTavoProfiler) && hr)
        AppendUserWords(out, conf, kHrProfilerUserWords);
    else if (kind == kSorvantaProfiler || kind == kTavoProfiler)
        AppendUserWords(out, conf, kProfilerUserWords);
    else if (kind == kYwtInstrument)
        AppendUserWords(out, conf, kYwtUserWords);
    // The plain "System42" follows the HR profilers' "System42 (T3Lag2)" too.
    AppendUserWords(out, conf, kClosingUserWords);
    if (c.m_zCellEnabled != 0)
        AppendUserWords(out, conf, kZCellUserWords);
    if (kind == kQuintaroVelocimeter) {
        AppendUserWords(out, conf, kQuintaroUserWords);
        // Stored header files of this kind carry a second "System39" here.
        const auto w = conf.GetUser468Words();
        AppendLinef(out, "System39", "%d %d %d %d", w[0], w[1], w[2], w[3]);
    }
    AppendLine(out, "Start command", setuptext::StartCommandText(conf.GetStartCommand()));
    AppendLine(out, "CRC download", setuptext::CrcDownloadText(conf.GetUser466()));
    return out;
}
