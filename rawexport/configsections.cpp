// The configuration sections of the header file: hardware, head, the
// Quintaro velocity header, the wave processing configuration, the profile
// cell distances, and the current-data quality-control settings.
#include <array>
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
using headertext::YesNoText;

namespace {

// Fallback text of the two name lookups below. A code outside their tables prints this instead of
// reading past the array.
constexpr const char* kNotAvailable = "N/A";

// A matrix of signed head words, `cols` per row, each divided by `divisor`:
// the first row on the labelled line, the others on continuation lines.
void AppendHeadMatrix(std::string& out, const char* label, fw::Bytes head, std::size_t offset, int rows, int cols,
                      double divisor)
{
    // One buffer serves every row, so it is cleared before each. The words lie row after row: with
    // offset 30 and three columns, row 2 column 1 is read at 30 + 2 * 7 = 44. With a divisor of
    // 4096 a word of -2048 prints as -0.5000.
    std::string row;
    for (int r = 0; r < rows; ++r) {
        row.clear();
        for (int k = 0; k < cols; ++k) {
            const std::size_t at = offset + 2 * static_cast<std::size_t>(r * cols + k);
            fw::AppendPrintf(row, k == 0 ? "%.4lf" : " %.4lf", fw::I16(head, at) / divisor);
        }
        // Only the first row carries the label. The others go out as continuation lines, so a
        // matrix reads as one entry of the section.
        if (r == 0)
            AppendLine(out, label, row);
        else
            AppendContinuation(out, row);
    }
}

// Raw head words, one row per block of offsets, "%d" separated by spaces.
struct RawHeadWords {
    const char* label;
    std::uint16_t first;  // head byte of the first word
    // Together with perRow this fixes how far a block reaches: rows * perRow words of two bytes.
    // System7 starts at 48 with 2 rows of 4, so it covers bytes 48 to 63.
    std::uint8_t rows;
    std::uint8_t perRow;
    // Picks how the 16 bits are read. A word with all bits set prints as -1 when signed and as
    // 65535 when unsigned.
    bool isSigned;
};

// Consecutive words, row after row.
constexpr RawHeadWords kRawHeadWords[] = {
    {"System5", 22, 1, 4, true},
    {"System7", 48, 2, 4, true},
    {"System8", 66, 3, 3, true},
    {"System9", 84, 3, 3, true},
    {"System10", 102, 1, 4, true},
    {"System11", 110, 1, 4, true},
    {"System13", 126, 1, 4, true},
    {"System14", 134, 2, 4, true},
    {"System15", 150, 4, 4, true},
    {"System16", 182, 1, 4, true},
    {"System17", 190, 1, 1, true},
    {"System18", 192, 1, 1, false},
    {"System19", 194, 1, 1, false},
    {"System20", 196, 1, 1, false},
};

// The code is the index into the table, so the order of the names must not change. Code 4 gives
// MLM-AST; 5 or -1 gives the same N/A text that code 0 has in the table.
const char* WaveMethodName(int method)
{
    static constexpr const char* kNames[] = {"N/A", "PUV", "SUV", "MLM", "MLM-AST"};
    return method >= 0 && method < 5 ? kNames[method] : kNotAvailable;
}

// Same scheme as the wave methods, but code 0 is a real choice here (Pressure). Codes below 0 or
// above 3 give N/A.
const char* SpectrumBasisName(int basis)
{
    static constexpr const char* kNames[] = {"Pressure", "Velocity", "Optimized", "AST"};
    return basis >= 0 && basis < 4 ? kNames[basis] : kNotAvailable;
}

// Offsets count bytes, not words, from the start of the user configuration. The result runs from 0
// to 65535.
int UserWord(const CQmConf& conf, std::size_t offset) { return fw::U16(conf.GetUserBytes(), offset); }
// For settings that can be below zero, such as an offset angle. Reading one of these through
// UserWord would turn -1 into 65535.
int SignedUserWord(const CQmConf& conf, std::size_t offset) { return fw::I16(conf.GetUserBytes(), offset); }

} // namespace

std::string CQmFile::FormatHardwareConfiguration() const
{
    // The qualified name is needed: inside the class the plain name would find this member, not
    // the shared function. The raw export fixes the variant to Raw here.
    return headertext::FormatHardwareConfiguration(m_config, m_conf, m_kind, headertext::HeaderVariant::Raw);
}

std::string CQmFile::FormatHeadConfiguration() const
{
    // Same hand-over as for the hardware section, with the variant fixed to Raw. The model goes
    // along because the Z-cell matrix depends on it.
    return headertext::FormatHeadConfiguration(m_config, m_conf, m_kind, headertext::HeaderVariant::Raw);
}

// Builds the section from top to bottom in one string, so the order of the statements is the order
// of the lines in the file. A line that does not apply is left out, not printed empty. The model
// parameter is unnamed because nothing here reads it.
std::string headertext::FormatHardwareConfiguration(const CConfig& /*config*/, const CQmConf& conf, int kind,
                                                    HeaderVariant variant)
{
    const bool raw = variant == HeaderVariant::Raw;
    const bool velocimeter = kind == kPellanVelocimeter || kind == kQuintaroVelocimeter;
    const double firmware = conf.GetFirmwareVersion();

    std::string out;
    headertext::AppendSection(out, "Hardware configuration");
    AppendLine(out, "Serial number", conf.GetSerialNumber());
    // Two firmware limits apply in this function: the internal code version appears below 2.0, the
    // power and analog lines from 3.0 on. Firmware 2.5 shows neither.
    if (firmware < 2.0)
        AppendLinef(out, "Internal code version", "%d", conf.GetInternalCodeVersion());
    // The revision counts from 0 and maps to letters from A: revision 2 prints as "2 (C)" in the
    // raw header and as "C" in the processed one.
    const int revision = conf.GetHardwareRevision();
    // The processed header shows the letter alone.
    if (raw)
        AppendLinef(out, "Hardware revision", "%d (%c)", revision, 'A' + revision);
    else
        AppendLinef(out, "Hardware revision", "%c", 'A' + revision);
    // The shift by 20 turns bytes into whole megabytes and drops the rest: 4194304 bytes print as
    // 4 MByte. The cast matches the %llu format, whatever type the accessor returns.
    if (kind != kQuintaroVelocimeter)
        AppendLinef(out, "Recorder size", "%llu MByte",
                    static_cast<unsigned long long>(conf.GetRecorderSize() >> 20));
    AppendLine(out, "Firmware version", conf.GetFirmwareDescription());
    if (!velocimeter)
        AppendLine(out, "Velocity range", conf.IsHighVelocityRange() ? "HIGH" : "NORMAL");
    if (firmware >= 3.0) {
        const int power = conf.GetPowerOutput();
        // Only codes 1 and 2 are tested. Every other value, 0 included, prints as 5V.
        AppendLine(out, "Power output", power == 1 ? "BATTERY" : power == 2 ? "12V" : "5V");
        if (conf.HasAnalogCalibration()) {
            // The cast makes a0 signed, so a stored word of 65535 prints as -1. The a1 value is
            // printed as the accessor returns it.
            AppendLinef(out, "Analog input #1 calibration (a0, a1)", "%d, %d",
                        static_cast<std::int16_t>(conf.GetAnalogIn1CalA0()), conf.GetAnalogIn1CalA1());
            AppendLinef(out, "Analog input #2 calibration (a0, a1)", "%d, %d",
                        static_cast<std::int16_t>(conf.GetAnalogIn2CalA0()), conf.GetAnalogIn2CalA1());
        }
    }
    if (!velocimeter) {
        // A delay of 255 suppresses the line, while 0 is a real delay and prints as "0 sec". The
        // serial output delay below differs: there 0 is the value that hides the line.
        if (conf.GetSyncDataOutDelay() != 255)
            AppendLinef(out, "Sync signal data out delay", "%d sec", conf.GetSyncDataOutDelay());
        if (conf.GetSyncPowerDownDelay() != 255)
            AppendLinef(out, "Sync signal power down delay", "%d sec", conf.GetSyncPowerDownDelay());
        if (conf.GetSerialOutputDelay() != 0)
            AppendLinef(out, "Serial output delay", "%d msec", conf.GetSerialOutputDelay());
        // One resend or none gives no line; the count appears from 2 on.
        if (conf.GetNumberOfResends() > 1)
            AppendLinef(out, "Number of resends", "%d", conf.GetNumberOfResends());
    }
    if (raw && kind == kPellanVelocimeter && conf.HasImuSensor())
        AppendLine(out, "IMU Sensor model", conf.IsImuModelCv5() ? "3DM-CV5-25" : "3DM-GX3-25");
    // The add-on board's lines stand or fall together. Without the board none of them is written,
    // so a reader of the header cannot take a missing card for an unsupported one.
    if (conf.HasTallix()) {
        AppendLine(out, "Tallix ID", conf.GetTallixId());
        AppendLine(out, "Tallix firmware version", conf.GetTallixFirmwareText());
        AppendLine(out, "SD Card Inserted", YesNoText(conf.IsSdCardInserted() != 0));
        AppendLine(out, "SD Card Ready", YesNoText(conf.IsSdCardReady() != 0));
        AppendLine(out, "SD Card Write protected", YesNoText(conf.IsSdCardWriteProtected() != 0));
        AppendLine(out, "SD Card Type", conf.IsSdCardSdhc() ? "SDHC" : "SD");
        AppendLine(out, "SD Card Supported", YesNoText(conf.IsSdCardSupported() != 0));
    }
    return out;
}

std::string headertext::FormatHeadConfiguration(const CConfig& config, const CQmConf& configuration, int kind,
                                                HeaderVariant variant)
{
    // The head frequency accessor may rewrite its stored value; the header
    // reads a copy and leaves the file's configuration as it is.
    CQmConf conf = configuration;
    const bool raw = variant == HeaderVariant::Raw;
    const fw::Bytes head = conf.GetHeadBytes();

    std::string out;
    headertext::AppendSection(out, "Head configuration");
    if (kind != kQuintaroVelocimeter) {
        AppendLine(out, "Pressure sensor", YesNoText(conf.HasPressureSensor() != 0));
        AppendLine(out, "Compass", YesNoText(conf.HasCompass() != 0));
        AppendLine(out, "Tilt sensor", YesNoText(conf.HasTiltSensor() != 0));
    }
    // Tests bit 3 of the head word at byte 4. A word of 0x0008 or 0x000C gives 1, a word of 0x0004
    // gives 0.
    AppendLine(out, "System 1", (fw::U16(head, 4) & 0x8) != 0 ? "1" : "0");
    AppendLinef(out, "Head frequency", "%d kHz", conf.GetHeadFrequency());
    AppendLine(out, "Serial number", conf.GetHeadSerial());
    if (raw && kind == kPellanVelocimeter)
        AppendLine(out, "IMU Sensor", YesNoText(conf.HasImuSensor() != 0));
    // This family stores a 4 by 4 matrix in bytes 30 to 61. The others store 3 by 3 in bytes 30 to
    // 47, which moves every word after the first row, so the dimensions must match the family.
    if (kind == kQuintaroVelocimeter) {
        AppendHeadMatrix(out, "Transformation matrix", head, 30, 4, 4, 4096.0);
    } else {
        AppendHeadMatrix(out, "Transformation matrix", head, 30, 3, 3, 4096.0);
        if (config.m_zCellEnabled != 0)
            AppendHeadMatrix(out, "Z-cell transformation matrix", head, 200, 3, 3, 4096.0);
        // The divisor is 32767 here, not 4096, so a full-scale word prints as 1.0000. These nine
        // words end at byte 167, right before the three hard iron words.
        AppendHeadMatrix(out, "Magnetometer calibration matrix", head, 150, 3, 3, 32767.0);
        AppendLinef(out, "Compass hard iron calibration", "%d %d %d", fw::I16(head, 168), fw::I16(head, 170),
                    fw::I16(head, 172));
        // Read unsigned, unlike the hard iron words above: a coefficient of 40000 must not print
        // as a negative number.
        AppendLinef(out, "Pressure sensor calibration", "%d %d %d %d", fw::U16(head, 118), fw::U16(head, 120),
                    fw::U16(head, 122), fw::U16(head, 124));
    }
    AppendLinef(out, "Number of beams", "%d", conf.GetHeadBeams());

    std::string row;
    // Walks the table in order, so adding a row there adds a line here. System15 starts at byte
    // 150 and shows again, as plain integers, the words of the magnetometer matrix and the hard
    // iron line.
    for (const auto& block : kRawHeadWords) {
        for (int r = 0; r < block.rows; ++r) {
            row.clear();
            for (int k = 0; k < block.perRow; ++k) {
                const std::size_t at = block.first + 2 * static_cast<std::size_t>(r * block.perRow + k);
                const int v = block.isSigned ? fw::I16(head, at) : fw::U16(head, at);
                fw::AppendPrintf(row, k == 0 ? "%d" : " %d", v);
            }
            if (r == 0)
                AppendLine(out, block.label, row);
            else
                AppendContinuation(out, row);
        }
    }
    return out;
}

std::string CQmFile::FormatVelocityHeaderSection() const
{
    std::string out;
    headertext::AppendSection(out, "Velocity header");
    // The stored text goes in unchanged, with no line break added. Without one the section still
    // appears, with a fixed line in place of the text.
    if (m_velocityHeaderWritten != 0)
        out += m_velocityHeaderText;
    else
        out += "*** not found ***\n";
    return out;
}

std::string CQmFile::FormatProcessingConfiguration() const
{
    const CQmConf& conf = m_conf;
    // The processing lines read the wave settings straight from user words by byte offset. The
    // scale in each line turns the stored integer into the printed unit, so offset, sign and
    // factor belong together.
    std::string out = "\n\nProcessing configuration\n";
    headertext::AppendRule(out);
    AppendLinef(out, "Tidemathix Version", "%.2f", conf.GetTallixFirmwareVersion());
    AppendLinef(out, "Processing method", "%s", WaveMethodName(conf.GetWaveMethod()));
    AppendLine(out, "Wave Coordinate System", "Beam");
    AppendLine(out, "Spectrum Selected", SpectrumBasisName(UserWord(conf, 404)));
    AppendLine(out, "Wave Direction", UserWord(conf, 412) == 1 ? "From" : "To");
    // This one label is padded to 37, so the first beam digit stands in
    // column 39.
    headertext::AppendLabel(out, "Beams Included", headertext::kLabelWidth - 1);
    const int beams = conf.GetWaveBeams();
    // Bit b stands for beam b + 1: a mask of 5 has bits 0 and 2 set and prints " 1 3". With no bit
    // set the line ends after its label.
    for (int b = 0; b < 4; ++b) {
        if ((beams & (1 << b)) != 0)
            fw::AppendPrintf(out, " %d", b + 1);
    }
    out += '\n';
    AppendLinef(out, "Number of Bins for Smoothing", "%d", UserWord(conf, 402));
    // The frequencies are stored in thousandths of a hertz: a word of 500 prints as 0.50 Hz.
    AppendLinef(out, "Start Frequency", "%.2f Hz", UserWord(conf, 386) * 0.001);
    AppendLinef(out, "End Frequency", "%.2f Hz", UserWord(conf, 388) * 0.001);
    AppendLinef(out, "Start Frequency AST", "%.2f Hz", UserWord(conf, 390) * 0.001);
    AppendLinef(out, "End Frequency AST", "%.2f Hz", UserWord(conf, 392) * 0.001);
    AppendLinef(out, "Frequency Step", "%.2f Hz", UserWord(conf, 394) * 0.001);
    AppendLinef(out, "Mounting Height", "%.2f m", UserWord(conf, 396) * 0.1);
    // Signed, in tenths of a degree: a word of -25 prints as -2.50 deg. The pressure offset below
    // is signed too, but in thousandths.
    AppendLinef(out, "Directional Offset", "%.2f deg", SignedUserWord(conf, 398) * 0.1);
    AppendLinef(out, "Pressure Offset", "%.2f dbar", SignedUserWord(conf, 410) * 0.001);
    return out;
}

std::string CQmFile::FormatCellDistances() const
{
    // High-resolution data has a table of its own with a beam and a vertical column, so the rest
    // of this function handles the other case only.
    if (m_config.m_isHr != 0)
        return FormatHrCellDistances();
    const CConfig& c = m_config;
    std::string out = "\n\nCurrent profile cell center distance from head (m)\n";
    headertext::AppendRule(out);
    const bool zCell = c.m_zCellEnabled != 0;
    // The blanking goes through its own helper while the cell size is only converted from beam to
    // vertical. The two must not be swapped or merged into one conversion.
    const double bv = setuptext::Vertical5Cm(c.m_blanking);
    const double cv = BeamToVertical(c.m_cellSize);
    for (int i = 0; i < c.m_cells; ++i) {
        // With a Z-cell the numbers start at 0 and cell 0 stands at distance 0.00. With three
        // cells the rows are 0, 1, 2, otherwise 1, 2, 3. For cv 0.5 and bv 0.2, cell 2 prints 2 *
        // 0.5 + 0.2 = 1.20.
        const int n = zCell ? i : i + 1;
        fw::AppendPrintf(out, "%3d  %6.2f\n", n, zCell && n == 0 ? 0.0 : n * cv + bv);
    }
    return out;
}

std::string CQmFile::FormatHrCellDistances() const
{
    const CConfig& c = m_config;
    std::string out = "\n\nCurrent profile cell center distances from transducer head.\n";
    out += "Distances are in meters at nominal speed of sound (1500 m/s).\n";
    out += "       Beam    Vertical\n";
    headertext::AppendRule(out);
    const bool zCell = c.m_zCellEnabled != 0;
    // Only the blanking is scaled by 0.01; the cell size is used as it is. A blanking of 50 and a
    // cell size of 0.02 put cell 1 at 0.520 and cell 2 at 0.540 along the beam.
    const double b = c.m_blanking * 0.01;
    const double cs = c.m_cellSize;
    // The vertical column converts blanking and cell size first and then applies the same formula
    // as the beam column.
    const double bv = BeamToVerticalMm(b);
    const double cv = BeamToVerticalMm(cs);
    for (int i = 0; i < c.m_cells; ++i) {
        const int n = zCell ? i : i + 1;
        if (zCell && n == 0)
            fw::AppendPrintf(out, "%3d  %7.3f  %7.3f\n", n, 0.0, 0.0);
        else
            fw::AppendPrintf(out, "%3d  %7.3f  %7.3f\n", n, n * cs + b, n * cv + bv);
    }
    return out;
}

std::string CQmFile::FormatCurrentQcSettings(const CQmConf& conf)
{
    // Reads the configuration passed in, not m_conf. A check that is switched off keeps its line
    // and shows DISABLED.
    std::string out = "\nCurrent Data QC settings\n";
    headertext::AppendRule(out);
    if (conf.GetLowSnrCheck())
        AppendLinef(out, "Low signal SNR threshold", "%.1f dB", conf.GetLowSnrThreshold());
    else
        AppendLine(out, "Low signal SNR threshold", "DISABLED");
    if (conf.GetSidelobeCheck())
        AppendLinef(out, "Sidelobe rejection", "%.1f%% - %s", conf.GetSidelobeRejection() * 100.0,
                    conf.GetQcReferenceBottom() ? "BOTTOM" : "SURFACE");
    else
        AppendLine(out, "Sidelobe rejection", "DISABLED");
    const char* beams = "Use all beams";
    if (conf.GetUseBeamSubset()) {
        // The mask has one bit per beam: 3 is beams 1 and 2, 5 is 1 and 3, 6 is 2 and 3. Any other
        // mask, such as 7, keeps the "all beams" text set above.
        switch (conf.GetBeamMask()) {
        case 3:
            beams = "Use beams 1 & 2";
            break;
        case 5:
            beams = "Use beams 1 & 3";
            break;
        case 6:
            beams = "Use beams 2 & 3";
            break;
        default:
            break;
        }
    }
    AppendLine(out, "Beam rejection", beams);
    AppendLine(out, "Remove tilt effects", EnabledText(conf.GetRemoveTiltEffects() != 0));
    AppendLinef(out, "Compass offset", "%.1f deg", conf.GetWaveCompassOffset());
    AppendLinef(out, "Pressure Offset", "%.1f dbar", conf.GetWavePressureOffset());
    if (conf.GetVelocityVariationCheck())
        AppendLinef(out, "Velocity variations rejection", "%d #Std", fw::SaturateTo<int>(conf.GetVelocityVariation()));
    else
        AppendLine(out, "Velocity variations rejection", "DISABLED");
    if (conf.GetEchoSpikeCheck())
        AppendLinef(out, "Echo spikes rejection", "%.1f dB", conf.GetEchoSpikeThreshold());
    else
        AppendLine(out, "Echo spikes rejection", "DISABLED");
    if (conf.IsVl3rxFamily()) {
        if (conf.GetLowCorrelationCheck())
            AppendLinef(out, "Correlation threshold", "%d %%", conf.GetLowCorrelationThreshold());
        else
            AppendLine(out, "Correlation threshold", "DISABLED");
    }
    return out;
}
