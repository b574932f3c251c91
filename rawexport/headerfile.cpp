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

// Builds the whole header text of a raw export in memory and writes it in one call when the header
// file is open. FormatHeaderFile sets the order: title and statistics, then a section for each
// configuration record that was found, then the sections that describe exported data, which a
// header-only selection leaves out. FormatUserSetup does most of the work, with lines for the
// instrument kind first, lines common to several kinds next and the stored user words last.
// Readable values come mainly from m_config and stored words from m_conf, so one setting can
// appear twice, once converted and once raw. kNotAvailable is printed where a value is unknown or
// has no meaning.
constexpr const char* kNotAvailable = "N/A";

// Kind 6 prints its power level together with the power flag (user word 22
// bit 0).
const char* Kind6PowerLevelText(int level, bool flag)
{
    // Levels 2 and 3 share one text and levels 0 and 1 another, and the flag moves each pair from
    // the LOW names to the HIGH names. Level 3 gives "LOW" without the flag and "HIGH-" with it.
    const bool low = level == 2 || level == 3;
    const bool lowPlus = level == 0 || level == 1;
    if (!flag && low)
        return "LOW";
    if (!flag && lowPlus)
        return "LOW+";
    if (flag && low)
        return "HIGH-";
    // Levels 0 and 1 with the flag end here, and so does any level outside 0 to 3, whatever the
    // flag.
    return "HIGH";
}

// The table is indexed by the data type code, so its order must not change. The range test comes
// before the lookup: type 3 gives the last name, while -1 or 4 gives "UNKNOWN" without touching
// the table. The codes 0 to 3 are the same ones that select the inertial columns in the data
// format section.
const char* ImuDataTypeText(int type)
{
    static constexpr const char* kTexts[] = {"AHRSCC", "AHRSD2", "AHRSD3", "AHRSC3"};
    return type >= 0 && type < 4 ? kTexts[type] : "UNKNOWN";
}

std::string SoftwareVersionText(int v)
{
    // Zero means that no version was stored. The salinity line in FormatUserSetup relies on the
    // same meaning.
    if (v == 0)
        return kNotAvailable;
    // The version is packed in decimal, with two digits each for the last two parts. For example
    // 13607 gives 13607 / 10000 = 1, 3607 / 100 = 36 and 13607 % 100 = 7, printed as "1.36.07".
    return fw::FastFormat("%d.%2.2d.%2.2d", v / 10000, (v % 10000) / 100, v % 100);
}

// A stored date-time as the user's locale writes it.
std::string DateTimeText(double date)
{
    return fw::OleDateTime(date).Format();
}

// Comments: cut at each "\r\n", the first piece on the "Comments" line, the
// others on continuation lines. A text that begins with "\r\n" is written as
// one piece, its line breaks included.
void AppendComments(std::string& out, const std::string& comments)
{
    // Empty comments take this path too, so the label is still printed. The loop below would write
    // no line at all for them.
    if (comments.empty() || comments.rfind("\r\n", 0) == 0) {
        AppendLine(out, "Comments", comments);
        return;
    }
    std::size_t start = 0;
    bool first = true;
    // For "a\r\nb" the first pass finds the break at 1 and writes "a", and the second starts at 3,
    // finds no break, writes "b" and leaves the loop. Two breaks in a row give an empty
    // continuation line, but a break at the very end adds none, because start then equals the
    // size.
    while (start < comments.size()) {
        const std::size_t end = comments.find("\r\n", start);
        // The piece is a view into the caller's string, not a copy, so it is valid only while that
        // string lives unchanged. When no further break is found, the view runs to the end of the
        // text.
        const std::string_view piece =
            std::string_view(comments).substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (first)
            AppendLine(out, "Comments", piece);
        else
            AppendContinuation(out, piece);
        first = false;
        if (end == std::string::npos)
            break;
        // The step of 2 skips both characters of the break; a smaller step would leave the line
        // feed at the start of the next piece.
        start = end + 2;
    }
}

// Raw user words not named by an accessor.
int UserWord(const CQmConf& conf, std::size_t offset) { return fw::U16(conf.GetUserBytes(), offset); }

// Unsigned 16-bit configuration values that print as signed ("%d" of a
// signed word).
int Signed16(int v) { return static_cast<std::int16_t>(static_cast<std::uint16_t>(v)); }

} // namespace

// The option bit is removed first, then the rest must equal the header flag exactly. The header
// flag with or without the option gives true, and one more export bit gives false.
// FormatStatistics and FormatHeaderFile both use this test, so they agree on what a header-only
// export is.
bool CQmFile::IsHeaderOnlySelection(std::int32_t selection) noexcept
{
    return (selection & ~static_cast<std::int32_t>(kExportHeaderOption)) == kExportHeader;
}

// Without an open header file nothing is formatted or written, and the caller is not told. The
// text is complete before the write, so the file receives it in a single call.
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
    // The three found flags guard their sections separately. A file that lacks one of the records
    // loses that section and keeps the others.
    if (m_userFound)
        text += FormatUserSetup();
    if (m_hardwareFound)
        text += FormatHardwareConfiguration();
    if (m_headFound)
        text += FormatHeadConfiguration();
    // A header-only export stops after the configuration. The sections below describe converted
    // data and the files that hold it, which such an export does not have.
    if (IsHeaderOnlySelection(selection))
        return text;
    if (m_kind == kQuintaroVelocimeter)
        text += FormatVelocityHeaderSection();
    // The open parameter file is the sign that wave results are being produced. The data format
    // section uses the same test for its ".wap" block, so the two appear together.
    if (m_waveParameterFile.IsOpen())
        text += FormatProcessingConfiguration();
    // These are the same three kinds that share the profiler branch in the user setup and in the
    // data format section. A new profiler kind has to be added in all of these places.
    if (m_kind == kSorvantaProfiler || m_kind == kTavoProfiler || m_kind == kLongRangeProfiler)
        text += FormatCellDistances();
    // The selection is passed on because the wave header's column list depends on its option bit.
    text += FormatDataFileFormats(baseName, selection);
    return text;
}

std::string CQmFile::FormatStatistics(std::int32_t selection) const
{
    std::string out;
    const bool headerOnly = IsHeaderOnlySelection(selection);
    // The counters are not shown for a header-only selection even if they hold a value, since a
    // printed 0 would read as a result. The measurement times below do not depend on this test.
    if (headerOnly) {
        AppendLine(out, "Number of measurements", kNotAvailable);
        AppendLine(out, "Number of checksum errors", kNotAvailable);
    } else {
        AppendLinef(out, "Number of measurements", "%d", m_measurementCount);
        // This kind counts velocity and sensor checksum errors separately, so the general error
        // counter is labelled as the velocity one here, and data gaps get a line of their own.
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
    // The last time needs a known first time as well as its own validity, so an unknown first time
    // makes both lines show "N/A".
    AppendLine(out, "Time of last measurement",
               timesKnown && m_lastConverted.IsValid() ? m_lastConverted.Format() : kNotAvailable);
    return out;
}

// Writes the lines in three stages: a switch for the kind's own settings, then lines shared
// between kinds, then the stored words as "System" lines. FormatHeaderFile calls it only when the
// user configuration was found, and nothing in here repeats that check. The same field can carry
// another meaning or unit in another kind's branch, so a field's name alone does not tell how to
// print it.
std::string CQmFile::FormatUserSetup() const
{
    const CConfig& c = m_config;
    const CQmConf& conf = m_conf;
    const int kind = m_kind;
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
        // The blanking is held in hundredths of a metre here: 50 prints as "0.50 m". The
        // profilers' classic branch and the YWT branch convert the same field in another way.
        AppendLinef(out, "Blanking distance", "%.2lf m", c.m_blanking * 0.01);
        AppendLinef(out, "Compass update rate", "%d sec", c.m_compassUpdateRate);
        AppendLine(out, "Diagnostics measurements", EnabledText(c.m_diagEnabled != 0));
        // The cast gives "%d" the int it expects. The same stored interval appears again as
        // "System22" near the end, and the profilers print it as their wave interval.
        AppendLinef(out, "Diagnostics - Interval", "%d sec", static_cast<std::int32_t>(conf.GetDiagnosticsInterval()));
        AppendLinef(out, "Diagnostics - Number of samples", "%d", c.m_diagSamples);
        // m_diagBeams is printed as a cell number for this kind, while the YWT branch prints it as
        // a number of beams.
        AppendLinef(out, "Diagnostics - Cell number", "%d", c.m_diagBeams);
        AppendLinef(out, "Diagnostics - Number of pings", "%d", c.m_diagPings);
        break;

    // On the velocimeters m_averageInterval holds the sample period rather than an interval in
    // seconds. The rate comes from an integer division that drops the fraction: a period of 8
    // gives 64 Hz, and a period of 10 gives 51 Hz although the quotient is 51.2.
    case kPellanVelocimeter:
        // The sample period is in 1/512 s; a period of 0 has no rate.
        if (c.m_averageInterval == 0)
            AppendLine(out, "Sampling rate", kNotAvailable);
        else
            AppendLinef(out, "Sampling rate", "%d Hz", 512 / c.m_averageInterval);
        AppendLinef(out, "Nominal velocity range", "%.2lf m/s", c.NominalVelocityRange(c.m_velocityRangeCode));
        // A stored burst length of 0 means continuous sampling. The interval then has no meaning
        // as a burst interval, so its number is not shown.
        if (conf.GetSamplesPerBurst() == 0) {
            AppendLine(out, "Burst interval", "CONTINUOUS");
            AppendLine(out, "Samples per burst", kNotAvailable);
        } else {
            AppendLinef(out, "Burst interval", "%d sec", c.m_measurementInterval);
            AppendLinef(out, "Samples per burst", "%d", c.m_samplesPerBurst);
        }
        AppendLinef(out, "Sampling volume", "%.1lf mm", TenthMm(c.m_samplingVolume));
        AppendLinef(out, "Measurement load", "%d %%", c.m_measurementLoad);
        // m_transmitLength has no fixed unit across kinds. It goes through TenthMm for the
        // velocimeters, CmToM for the current meter and Vertical5Cm for the classic profilers, so
        // the conversion must be chosen by kind.
        AppendLinef(out, "Transmit length", "%.1lf mm", TenthMm(c.m_transmitLength));
        AppendLinef(out, "Receive length", "%.2lf m", CmToM(c.m_receiveLength));
        AppendLine(out, "Output sync", c.m_outputSync != 0 ? "OTHER SENSOR" : "PELLAN");
        // The two input sync settings are tested independently. With both set the label appears
        // twice, and with neither set it does not appear.
        if (c.m_inputSync != 0)
            AppendLine(out, "Input sync", "START ON SYNC");
        if (c.m_sampleOnSync != 0)
            AppendLine(out, "Input sync", "SAMPLE ON SYNC");
        // Only the value 1 counts as enabled, both for this text and for the range line that
        // follows, so the two cannot disagree.
        AppendLine(out, "Analog output", EnabledText(c.m_analogOutputEnabled == 1));
        if (c.m_analogOutputEnabled == 1)
            AppendLinef(out, "Analog output range", "%.1lf m/s",
                        CConfig::NominalVelocityRangeAlt(c.m_analogOutputRangeCode));
        AppendLine(out, "Analog input 1", VelocimeterAnalogText(c.m_analogInput1Mode));
        AppendLine(out, "Analog input 2", VelocimeterAnalogText(c.m_analogInput2Mode));
        AppendLine(out, "Power output", EnabledText(c.m_powerOutput == 1));
        // For the current meter the same stored format setting decides whether the data file has
        // burst and magnetometer columns.
        AppendLine(out, "Output format", conf.IsOutputFormatAdv() == 1 ? "ADV" : "PELLAN");
        AppendLine(out, "Velocity scaling", conf.GetVelocityScaling() == 1 ? "0.1 mm" : "1 mm");
        AppendLine(out, "IMU mode", OnOffText(conf.IsImuModeOn() == 1));
        // The data type and the two filter sizes are printed even when the inertial mode is off.
        AppendLine(out, "IMU data type", ImuDataTypeText(conf.GetImuDataType()));
        AppendLinef(out, "IMU Mag digital filter size", "%d", c.m_imuMagFilter);
        AppendLinef(out, "IMU Gyro/Accel digital filter size", "%d", c.m_imuGyroFilter);
        break;

    // The division is done in floating point and then rounded, unlike the Pellan's integer
    // division. A period of 300 gives 166.67 and prints as 167 Hz, where truncation would give
    // 166.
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
        // "MASTER" is a second "Output sync" line after the first, not a replacement for it, so a
        // reader that keeps one value per label sees only one of them.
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
        // The three labels are printed in both cases, with "N/A" for the last two outside burst
        // mode, so the number of lines does not vary. The caller decides what counts as burst
        // mode, because the HR and the newest instruments store it in different places.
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
        // HR is tested before the newest family, so an instrument with both flags set is described
        // as HR.
        if (hr) {
            AppendLinef(out, "Measurement/Burst interval", "%d sec", c.m_measurementInterval);
            AppendLinef(out, "Cell size", "%d mm", VerticalMm(c.m_cellSize));
            // Each orientation comes with a different companion value: distance to bottom,
            // distance to surface or requested velocity range. Any code other than 0 and 1 is
            // shown as deep water.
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
            // The second lag is held in ticks and has to become a distance before it is projected
            // to the vertical. m_pulseDistance, used for the first lag, is passed to the
            // projection without that step.
            AppendLinef(out, "Pulse distance (Lag2)", "%.2lf m", BeamToVertical(c.TicksToDistance(c.m_lag2)));
            AppendLinef(out, "Profile range", "%.2lf m", c.m_profileRange);
            AppendLine(out, "Horizontal velocity range", VelocityRangeText(c.m_horizontalVelocityRange));
            AppendLine(out, "Vertical velocity range", VelocityRangeText(c.m_verticalVelocityRange));
            AppendLinef(out, "Number of cells", "%d", c.m_cells);
            AppendLinef(out, "Average interval", "%d sec", c.m_averageInterval);
            // The hundredths become metres first, and the result is then projected from the beam
            // to the vertical. Three decimals are printed, where the classic branch prints two.
            AppendLinef(out, "Blanking distance", "%.3lf m", BeamToVerticalMm(c.m_blanking * 0.01));
            // HR instruments take the load from a method of its own; the other two profiler
            // branches print m_measurementLoad.
            AppendLinef(out, "Measurement load", "%d %%", c.GetHrMeasurementLoad());
            burstLines(c.m_burstMode != 0);
        } else if (c.m_newestFamily != 0) {
            AppendLinef(out, "Measurement/Burst interval", "%d sec", c.m_measurementInterval);
            AppendLinef(out, "Number of cells", "%d", c.m_cells);
            AppendLinef(out, "Cell size", "%d mm", VerticalMm(c.m_cellSize));
            AppendLinef(out, "Blanking distance", "%.3lf m", BeamToVerticalMm(c.m_blanking * 0.01));
            AppendLinef(out, "Average interval", "%d sec", c.m_averageInterval);
            AppendLinef(out, "Measurement load", "%d %%", c.m_measurementLoad);
            // The mask 0x28 covers bits 3 and 5, and either one is enough. A word of 0x08 or 0x20
            // gives burst sampling, and 0x10 does not.
            burstLines((conf.GetUser466() & 0x28) != 0);
        } else {
            // Classic profilers have no burst lines, and their interval line is called "Profile
            // interval". Their cell size is in centimetres, while the two branches above print
            // millimetres.
            AppendLinef(out, "Profile interval", "%d sec", c.m_measurementInterval);
            AppendLinef(out, "Number of cells", "%d", c.m_cells);
            AppendLinef(out, "Cell size", "%d cm", VerticalCm(c.m_cellSize));
            AppendLinef(out, "Average interval", "%d sec", c.m_averageInterval);
            AppendLinef(out, "Measurement load", "%d %%", c.m_measurementLoad);
            AppendLinef(out, "Transmit pulse length", "%.2lf m", Vertical5Cm(c.m_transmitLength));
            AppendLinef(out, "Blanking distance", "%.2lf m", Vertical5Cm(c.m_blanking));
            if (c.m_zCellEnabled != 0) {
                // The Z-cell size is multiplied by 100 to reach centimetres, so 0.5 prints as 50
                // cm. The Z-cell blanking goes the other way, through CmToM to metres.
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
                // Each season is printed as day, month and interval. Day 5 of month 4 with
                // interval 600 gives "05/04:600", and the closing "sec" belongs to both intervals.
                AppendLinef(out, "Seasonal sampling", "%2.2d/%2.2d:%d - %2.2d/%2.2d:%d sec", s1.GetDay(),
                            s1.GetMonth(), c.m_season1Interval, s2.GetDay(), s2.GetMonth(), c.m_season2Interval);
            } else {
                AppendLine(out, "Seasonal sampling", "DISABLED");
            }
        }
        // The long range profiler and HR instruments get no wave lines at all. Code inside this
        // block can rely on the kind being one of the two named here.
        if ((kind == kSorvantaProfiler || kind == kTavoProfiler) && !hr) {
            if (kind == kSorvantaProfiler)
                AppendLine(out, "Distance measurements", EnabledText(c.m_distanceEnabled != 0));
            AppendLine(out, "Wave measurements", EnabledText(c.m_waveEnabled != 0));
            AppendLine(out, "Wave - Powerlevel", PowerLevelText(c.m_wavePowerLevel));
            // The wave interval is read from the same stored value that other kinds print as their
            // diagnostics interval.
            AppendLinef(out, "Wave - Interval", "%d sec", static_cast<std::int32_t>(conf.GetDiagnosticsInterval()));
            AppendLinef(out, "Wave - Number of samples", "%d", conf.GetWaveSamples());
            // The order of the tests decides the rate. The newest family prints its stored rate;
            // otherwise mode 1 means 2 Hz whatever the frequency. A TAVO in another mode with
            // m_frequency 400000 gets 0.75 Hz and with 600000 gets 1 Hz, while a Sorvanta gets 1
            // Hz for both.
            if (c.m_newestFamily != 0)
                AppendLinef(out, "Wave - Sampling rate", "%d Hz", c.m_waveSamplingRate);
            else if (c.m_waveSamplingMode == 1)
                AppendLine(out, "Wave - Sampling rate", "2 Hz");
            else if (kind == kTavoProfiler && c.m_frequency < 410000)
                AppendLine(out, "Wave - Sampling rate", "0.75 Hz");
            else
                AppendLine(out, "Wave - Sampling rate", "1 Hz");

            if (kind == kTavoProfiler) {
                const bool ast = conf.HasAst();
                // The cell settings are printed for mode 0 only; for any other mode the header
                // leaves them out instead of showing "N/A". With surface tracking the window
                // settings take the place of the fixed cell position.
                if (c.m_waveCellMode == 0) {
                    AppendLinef(out, "Wave - Cell size", "%.2lf m", c.m_waveCellSize);
                    if (ast) {
                        AppendLinef(out, "Wave - AST window start", "%.2lf m", c.m_astWindowStart);
                        AppendLinef(out, "Wave - AST window size", "%.2lf m", c.m_astWindowSize);
                        AppendLine(out, "Wave - AST find first peak", EnabledText(c.m_astFindFirstPeak != 0));
                        AppendLinef(out, "Wave - AST threshold", "%d", c.m_astThreshold);
                    } else {
                        // The position is held in hundredths of a metre, so 250 prints as "2.50
                        // m", while m_waveCellSize above is printed without scaling.
                        AppendLinef(out, "Wave - Cell position", "%.2lf m", c.m_waveCellPosition * 0.01);
                    }
                }
                // The two collection settings depend on surface tracking but not on the cell mode,
                // so they appear even when the cell settings were left out.
                if (ast) {
                    AppendLine(out, "Wave - SUV data collection", EnabledText(c.m_suvCollection != 0));
                    AppendLine(out, "Wave - Ice data collection", EnabledText(c.m_iceCollection != 0));
                }
                // The processing settings are listed only when onboard processing is on; otherwise
                // one "DISABLED" line stands for the whole group.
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
                // Only the Sorvanta profiler gets here. Its cell size is printed whatever the cell
                // mode is.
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
        AppendLinef(out, "Diagnostics - Interval", "%d sec", static_cast<std::int32_t>(conf.GetDiagnosticsInterval()));
        // m_diagSamples is a time in seconds for this kind, while the current meter prints it as a
        // number of samples.
        AppendLinef(out, "Diagnostics - Average interval", "%d sec", c.m_diagSamples);
        AppendLinef(out, "Diagnostics - Number of beams", "%d", c.m_diagBeams);
        AppendLinef(out, "Diagnostics - Number of pings", "%d", c.m_diagPings);
        // The YWT instrument's stage measurements use the flag that the profilers use for wave
        // measurements.
        AppendLine(out, "Stage measurements", EnabledText(c.m_waveEnabled != 0));
        AppendLine(out, "Stage - Powerlevel", PowerLevelText(c.m_stagePowerLevel));
        AppendLinef(out, "Stage - Offset", "%.2lf m", c.m_stageOffset);
        AppendLinef(out, "Stage - Average interval", "%d sec", c.m_stageAverageInterval);
        AppendLinef(out, "Stage - Quality threshold", "%d", c.m_stageQualityThreshold);
        AppendLinef(out, "Stage - Number of pings", "%d", c.m_stagePings);
        break;

    // An unknown kind has no lines of its own but still gets the common lines and the stored words
    // below.
    default:
        break;
    }

    // Common lines of every kind.
    const bool velocimeter = kind == kPellanVelocimeter || kind == kQuintaroVelocimeter;
    // The velocimeters are left out because the Pellan has already printed its analog inputs and
    // power output in its own branch, in other words, and the Quintaro shows none of them.
    if (!velocimeter) {
        AppendLine(out, "Analog input 1", AnalogText(c.m_analogInput1Mode));
        if (kind == kSorvantaCurrentMeter) {
            AppendLine(out, "Raw magnetometer output", OnOffText(c.m_rawMagnetometer == 1));
            // "NONE" stays for mode 0 and for any mode other than 1 and 2. The serial CT flag
            // matters only in mode 1, so a set flag in mode 2 still gives "WAVE".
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

    // The Quintaro needs its extra flag to name a level. HR instruments have a separate level for
    // the second ping and so print two lines with labels of their own.
    if (kind == kQuintaroVelocimeter) {
        AppendLine(out, "Powerlevel", Kind6PowerLevelText(c.m_powerLevel, c.m_user22Bit0 != 0));
    } else if (hr) {
        AppendLine(out, "Powerlevel first ping", PowerLevelText(c.m_powerLevel));
        AppendLine(out, "Powerlevel ping 2", PowerLevelText(c.m_powerLevelPing2));
    } else {
        AppendLine(out, "Powerlevel", PowerLevelText(c.m_powerLevel));
    }

    // Codes 0 and 1 have fixed names, and any other code is shown as "BEAM".
    AppendLine(out, "Coordinate system",
               c.m_coordinateSystem == 0 ? "ENU" : c.m_coordinateSystem == 1 ? "XYZ" : "BEAM");
    // The label changes with the source of the value, not just the text after it, so a program
    // that reads the header has to accept both labels.
    if (c.m_soundSpeedUserSpecified == 1)
        AppendLinef(out, "Sound speed (user specified)", "%d m/s", fw::SaturateTo<int>(c.m_soundSpeed));
    else
        AppendLine(out, "Sound speed", "MEASURED");
    const int softwareVersion = conf.GetSoftwareVersion();
    // The salinity is printed only when a software version is stored. The test is on the version,
    // not on the salinity, so a salinity of 0 is still shown as a number.
    if (softwareVersion != 0)
        AppendLinef(out, "Salinity", "%.1lf ppt", c.m_salinity);
    else
        AppendLine(out, "Salinity", kNotAvailable);
    // HR instruments are left out here because their branch has already printed the two pulse
    // distances.
    if (kind != kQuintaroVelocimeter && !hr)
        AppendLinef(out, "Distance between pings", "%.2lf m", CmToM(c.m_pingDistance));
    AppendLinef(out, "Number of beams", "%d", c.m_beams);
    if (!velocimeter)
        AppendLinef(out, "Number of pings per burst", "%d", c.m_pings);
    AppendLine(out, "Software version", SoftwareVersionText(softwareVersion));

    // The Quintaro has no deployment lines: name, wrap mode, deployment time and comments are all
    // skipped for it.
    if (kind != kQuintaroVelocimeter) {
        AppendLine(out, "Deployment name", conf.GetDeploymentName());
        AppendLine(out, "Wrap mode", OnOffText(c.m_wrapMode == 1));
        // The modem lines need one of two kinds as well as a modem; elsewhere the group is absent
        // rather than shown as disabled.
        if ((kind == kSorvantaCurrentMeter || kind == kSorvantaProfiler) && conf.HasInductiveModem()) {
            AppendLine(out, "Inductive modem (IMM)", EnabledText(conf.IsImmEnabled() != 0));
            AppendLinef(out, "IMM Device ID", "%d", conf.GetImmDeviceId());
            AppendLine(out, "IMM Transmit power level", conf.IsImmPowerLow() != 0 ? "LOW" : "HIGH");
            AppendLine(out, "IMM Data format", conf.IsImmAsciiFormat() != 0 ? "ASCII" : "BINARY");
        }
        AppendLine(out, "Deployment time", DateTimeText(conf.GetDeploymentTime()));
        AppendComments(out, conf.GetComments());
    }

    // Raw user words.
    AppendLinef(out, "System1", "%d", conf.GetUser4());
    AppendLinef(out, "System2", "%d", conf.GetUser6());
    AppendLinef(out, "System3", "%d", conf.GetUser8());
    AppendLinef(out, "System4", "%d", conf.GetUser10());
    AppendLinef(out, "System5", "%d", conf.GetUser12());
    AppendLinef(out, "System9", "%d", conf.GetUser20());
    AppendLinef(out, "System10", "%d", conf.GetUser22());
    // These three words print as signed values, unlike their neighbours: a stored 65535 appears as
    // -1.
    AppendLinef(out, "System11", "%d", Signed16(conf.GetUser24()));
    AppendLinef(out, "System12", "%d", Signed16(conf.GetUser26()));
    AppendLinef(out, "System13", "%d", Signed16(conf.GetUser28()));
    AppendLinef(out, "System14", "%d", conf.GetCompassUpdateRate());
    AppendLinef(out, "System16", "%d", conf.GetNumberOfCells());
    AppendLinef(out, "System17", "%d", conf.GetCellSize());
    AppendLinef(out, "System22", "%d", static_cast<std::int32_t>(conf.GetDiagnosticsInterval()));
    AppendLinef(out, "System28", "%d", conf.GetDiagSamples());
    AppendLinef(out, "System29", "%d", conf.GetDiagBeamsOrCell());
    AppendLinef(out, "System30", "%d", conf.GetDiagPings());
    // Four consecutive 16-bit words share this line, which is why the offsets advance by 2.
    AppendLinef(out, "System31", "%d %d %d %d", UserWord(conf, 76), UserWord(conf, 78), UserWord(conf, 80),
                UserWord(conf, 82));

    // System32 to System41 depend on the kind, and the same number can stand for a different
    // stored word. The current meter and the long range profiler match no branch and continue at
    // System42.
    if (velocimeter) {
        AppendLinef(out, "System32", "%d", conf.GetWaveMode());
        AppendLinef(out, "System33", "%d", conf.GetUser438());
        AppendLinef(out, "System34", "%d", conf.GetUser440());
        AppendLinef(out, "System35", "%d", conf.GetUser442());
        AppendLinef(out, "System36", "%d", conf.GetWaveCellSize());
        AppendLinef(out, "System37", "%d", conf.GetWaveSamples());
        AppendLinef(out, "System38", "%d", conf.GetUser448());
        AppendLinef(out, "System39", "%d", conf.GetUser450());
        AppendLinef(out, "System40", "%d", conf.GetSamplesPerBurst());
        AppendLinef(out, "System41", "%d", conf.GetUser454());
    } else if ((kind == kSorvantaProfiler || kind == kTavoProfiler) && hr) {
        // HR instruments use these numbers for their velocity and lag constants, with the name in
        // brackets as part of the label. This branch must come before the general profiler branch,
        // which would otherwise take these instruments.
        AppendLinef(out, "System32 (PhaseToVel1)", "%d", conf.GetPhaseToVel1());
        AppendLinef(out, "System33 (Ua1)", "%d", conf.GetUa1());
        AppendLinef(out, "System34 (Uah1)", "%d", conf.GetUah1());
        AppendLinef(out, "System35 (PhaseToVel2)", "%d", conf.GetPhaseToVel2());
        AppendLinef(out, "System36 (Ua2)", "%d", conf.GetUa2());
        AppendLinef(out, "System37 (Uah2)", "%d", conf.GetUah2());
        AppendLinef(out, "System38 (Lag1)", "%d", conf.GetLag1());
        AppendLinef(out, "System39 (Lag2)", "%d", conf.GetLag2());
        AppendLinef(out, "System40 (T1Lag2)", "%d", conf.GetT1Lag2());
        AppendLinef(out, "System41 (T2Lag2)", "%d", conf.GetT2Lag2());
        AppendLinef(out, "System42 (T3Lag2)", "%d", conf.GetT3Lag2());
    } else if (kind == kSorvantaProfiler || kind == kTavoProfiler) {
        // These kinds have no "System37" line.
        AppendLinef(out, "System32", "%d", conf.GetWaveMode());
        AppendLinef(out, "System33", "%d", conf.GetUser438());
        AppendLinef(out, "System34", "%d", conf.GetUser440());
        AppendLinef(out, "System35", "%d", conf.GetUser442());
        AppendLinef(out, "System36", "%d", conf.GetWaveCellSize());
        AppendLinef(out, "System38", "%d", conf.GetUser448());
        AppendLinef(out, "System39", "%d", conf.GetUser450());
        AppendLinef(out, "System40", "%d", conf.GetSamplesPerBurst());
        AppendLinef(out, "System41", "%d", conf.GetUser454());
    } else if (kind == kYwtInstrument) {
        // The YWT instrument has System32 and System37 to System41 only; the four numbers between
        // them are left out, not printed as 0.
        AppendLinef(out, "System32", "%d", conf.GetWaveMode());
        AppendLinef(out, "System37", "%d", conf.GetWaveSamples());
        AppendLinef(out, "System38", "%d", conf.GetUser448());
        AppendLinef(out, "System39", "%d", conf.GetUser450());
        AppendLinef(out, "System40", "%d", conf.GetSamplesPerBurst());
        AppendLinef(out, "System41", "%d", conf.GetUser454());
    }

    // The plain "System42" follows the HR profilers' "System42 (T3Lag2)" too.
    AppendLinef(out, "System42", "%d", conf.GetAnalogOutputScale());
    AppendLinef(out, "System43", "%d", conf.GetUser458());
    AppendLinef(out, "System44", "%d", conf.GetUser460());
    // This is the same value that HR instruments have already printed as "System40 (T1Lag2)".
    AppendLinef(out, "System45", "%d", conf.GetT1Lag2());
    // The Z-cell constants come from the same accessors as the HR lines System32 to System34, but
    // carry other numbers here.
    if (c.m_zCellEnabled != 0) {
        AppendLinef(out, "System46", "%d", conf.GetPhaseToVel1());
        AppendLinef(out, "System47", "%d", conf.GetUa1());
        AppendLinef(out, "System48", "%d", conf.GetUah1());
    }
    if (kind == kQuintaroVelocimeter) {
        // These eight lines read consecutive words: the offset is 494 for System46 and grows by 2
        // per number, reaching 508 for System53.
        AppendLinef(out, "System46", "%d", conf.GetUser494());
        AppendLinef(out, "System47", "%d", conf.GetUser496());
        AppendLinef(out, "System48", "%d", conf.GetUser498());
        AppendLinef(out, "System49", "%d", conf.GetUser500());
        AppendLinef(out, "System50", "%d", conf.GetUser502());
        AppendLinef(out, "System51", "%d", conf.GetUser504());
        AppendLinef(out, "System52", "%d", conf.GetUser506());
        AppendLinef(out, "System53", "%d", conf.GetUser508());
        // Stored header files of this kind carry a second "System39" here.
        const auto w = conf.GetUser468Words();
        AppendLinef(out, "System39", "%d %d %d %d", w[0], w[1], w[2], w[3]);
    }
    AppendLine(out, "Start command", setuptext::StartCommandText(conf.GetStartCommand()));
    const int user466 = conf.GetUser466();
    // Bit 1 tells whether the CRC setting is known, and bit 0 holds the setting itself. A value of
    // 3 is shown as on and 2 as off, while 0 and 1 both give "Unknown" because bit 0 means nothing
    // without bit 1. Other bits of this word select burst sampling on the newest profilers, so the
    // masks have to stay.
    if ((user466 & 0x2) != 0)
        AppendLine(out, "CRC download", OnOffText((user466 & 0x1) != 0));
    else
        AppendLine(out, "CRC download", "Unknown");
    return out;
}
