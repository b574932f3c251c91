/*
 * Turns the configuration and statistics read from a measurement file into a two-column tree of
 * captions and values. ShowFileInfo drives it: it saves which branches are open, rebuilds the flat
 * row list m_rows from the file, then has FillTree copy the rows into the Qt tree. Rows name their
 * parent by index, so a parent has to be added before its children, and a row's whole branch
 * before its next sibling. The row list works without a widget; Create may come later and then
 * shows the rows gathered so far. What carries over from one file to the next is the open or
 * closed state kept in m_expand.
 */
#include "app/infogrid/propertiesgrid.h"

#include "format/fileinfo.h"
#include "format/instrumentkind.h"
#include "format/oceanhelpers.h"
#include "platform/calendar.h"
#include "platform/numeric.h"
#include "platform/strformat.h"
#include "rawexport/headertext.h"
#include "rawexport/setuptext.h"

#include <QFont>
#include <QFontMetrics>
#include <QHeaderView>
#include <QStyle>
#include <QTreeWidget>

#include <algorithm>
#include <cmath>

using headertext::EnabledText;
using headertext::OnOffText;
using headertext::YesNoText;
using setuptext::PowerLevelText;

namespace {

constexpr const char* kNotAvailable = "N/A";

// Texts the instrument stores (serials, names, comments) are 8-bit text of
// the instrument's character set; they are shown, never used as a format.
std::string Latin1ToUtf8(const std::string& bytes)
{
    // The tree texts go through QString::fromStdString, which expects UTF-8, so bytes from 0x80 up
    // have to become two bytes here. Text ends at the first zero byte, and whatever follows it is
    // dropped.
    std::string out;
    out.reserve(bytes.size());
    for (const char ch : bytes) {
        // Plain char may be signed; without this cast a byte such as 0xB0 would be negative, pass
        // the test below 0x80 and be copied through as invalid UTF-8.
        const auto c = static_cast<unsigned char>(ch);
        if (c == 0)
            break;
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else {
            // The top two bits go into the lead byte and the low six into the next one: 0xB0 gives
            // 0xC0 | 2 = 0xC2, then 0x80 | 0x30 = 0xB0.
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}

std::string Sec(int value) { return fw::Format("%d sec", value); }
std::string Int(int value) { return fw::Format("%d", value); }
std::string Percent(int value) { return fw::Format("%d %%", value); }
std::string Metres(double value) { return fw::Format("%.2lf m", value); }

// Takes a length along the beam in metres, while the blanking helper below takes centimetres along
// the beam. Mixing them up puts the shown figure off by a factor of 100.
std::string VerticalCellSize(double mAlongBeam) { return fw::Format("%d cm", setuptext::VerticalCm(mAlongBeam)); }
std::string SteppedBlanking(double cmAlongBeam) { return Metres(setuptext::Vertical5Cm(cmAlongBeam)); }
std::string WholeCm(double cm) { return Metres(setuptext::CmToM(cm)); }
// Codes other than 0 and 1 read as BEAM, so an unexpected code shows no error here.
std::string CoordinateText(int code) { return code == 0 ? "ENU" : code == 1 ? "XYZ" : "BEAM"; }

// The velocimeter's nominal velocity ranges by index.
std::string NominalVelocityRangeText(int index)
{
    // The index comes from the file's configuration, so it is checked before the table is read: 0
    // gives " 7.00 m/s", 6 gives " 0.01 m/s", while 7 or a negative index gives "N/A". The leading
    // blank is part of the text.
    static constexpr const char* kRanges[] = {" 7.00", " 4.00", " 2.00", " 1.00", " 0.30", " 0.10", " 0.01"};
    if (index < 0 || index >= static_cast<int>(std::size(kRanges)))
        return kNotAvailable;
    return std::string(kRanges[index]) + " m/s";
}

const char* FirstDataKindCaption(int structureId)
{
    // SaveExpandState finds the row again by these exact captions. A new caption here has to be
    // added there too, or its branch closes whenever another file is shown.
    switch (structureId) {
    case 0x01:
    case 0x81:
        return "Current Data";
    case 0x20:
    case 0x21:
    case 0x24:
    case 0x2A:
    case 0x2B:
        return "Profile Data";
    default:
        return "";
    }
}

const char* SecondDataKindCaption(int structureId)
{
    // Bound to SaveExpandState in the same way as the first data kind. Ids outside the list give
    // "N/A" as the caption, and the row with its counters is still added.
    switch (structureId) {
    case 0x31:
    case 0x60:
        return "Wave Data";
    case 0x80:
        return "Diagnostics Data";
    default:
        return kNotAvailable;
    }
}

// Runs parallel to kCountCounters below: entry i there picks the counter for caption i. The
// highest pick is 5, so the counter array given to AddDataKind needs at least six elements.
const char* const kCountCaptions[] = {"# Valid meas", "# Checksum errors", "# Sync errors", "# Time gaps"};
// The counter of each caption: the readers keep their gap count in the
// sixth counter.
constexpr std::size_t kCountCounters[] = {0, 1, 2, 5};

} // namespace

// The one grid of the program, built on the first call. Its rows and saved expansion are shared by
// whoever calls this.
CPropertiesGrid& CPropertiesGrid::Instance()
{
    static CPropertiesGrid grid;
    return grid;
}

// Returns the row's index, which serves as its handle in AddChildItem and Expand. Indices stay
// good while m_rows grows, where pointers to rows would not, but they end when ShowFileInfo clears
// the list.
int CPropertiesGrid::AddCategory(const std::string& caption)
{
    m_rows.push_back({true, -1, caption, {}, false});
    return static_cast<int>(m_rows.size()) - 1;
}

// The parent index has to be lower than the new row's own, since FillTree builds items in list
// order and puts a row with a later parent at the top level.
int CPropertiesGrid::AddChildItem(int parent, const std::string& caption, const std::string& value)
{
    m_rows.push_back({false, parent, caption, value, false});
    return static_cast<int>(m_rows.size()) - 1;
}

// Gives the first row with this caption, or -1. Captions are not unique: "Serial number" stands
// under both the hardware and the head category, and a search for it finds the hardware one.
int CPropertiesGrid::FindItem(const std::string& caption) const
{
    for (std::size_t i = 0; i < m_rows.size(); ++i) {
        if (m_rows[i].caption == caption)
            return static_cast<int>(i);
    }
    return -1;
}

void CPropertiesGrid::Expand(int index)
{
    // An index out of range is ignored, including the -1 of a failed FindItem. Only the row's flag
    // changes here; an existing tree follows at the next FillTree.
    if (index >= 0 && index < static_cast<int>(m_rows.size()))
        m_rows[static_cast<std::size_t>(index)].expanded = true;
}

void CPropertiesGrid::SaveExpandState()
{
    // The user opens and closes branches in the widget, not in m_rows, so the tree's state has to
    // be read back before the flags are looked up. With no rows yet, the lookups give -1 and the
    // flags end up false, so the first file shows collapsed.
    ReadExpansionFromTree();
    const auto expanded = [this](const char* caption) {
        const int i = FindItem(caption);
        return i >= 0 && m_rows[static_cast<std::size_t>(i)].expanded;
    };
    m_expand = {};
    m_expand.statistics = expanded("Data File Statistics");
    m_expand.userSettings = expanded("User Settings");
    m_expand.hardware = expanded("Hardware Configuration");
    m_expand.head = expanded("Head Configuration");
    // The caption of a data kind changes with the file, so either text sets the one flag. A user
    // who opened "Current Data" in one file finds "Profile Data" open in the next.
    m_expand.firstDataKind = expanded("Current Data") || expanded("Profile Data");
    m_expand.secondDataKind = expanded("Diagnostics Data") || expanded("Wave Data");
}

void CPropertiesGrid::AddDataKind(int category, bool first, int structureId, int samples, const int* counters,
                                  bool expand)
{
    const int row = AddChildItem(category, first ? FirstDataKindCaption(structureId) : SecondDataKindCaption(structureId),
                                 fw::Format("%d samples", samples));
    // The counters hang under the data-kind row, not under the category, which makes a third level
    // in the tree. They are added right after their parent, as the walk in ReadExpansionFromTree
    // needs.
    for (std::size_t i = 0; i < std::size(kCountCaptions); ++i)
        AddChildItem(row, kCountCaptions[i], Int(counters[kCountCounters[i]]));
    if (expand)
        Expand(row);
}

void CPropertiesGrid::ShowFileInfo(const CFileInfo& info)
{
    // Has to come before the clear: it writes the tree's state into the old rows and searches them
    // by caption. After the clear it would find nothing and each branch would close.
    SaveExpandState();
    m_rows.clear();
    // The Show methods for user settings and hardware choose their rows by this member, so it is
    // set before they run.
    m_instrumentKind = info.m_config.m_kind;

    const int statistics = AddCategory("Data File Statistics");
    AddChildItem(statistics, "Name", info.GetFileName());
    AddChildItem(statistics, "Path", info.GetDirectory());
    AddChildItem(statistics, "Start", info.m_mainData.m_spanFirst.Format());
    AddChildItem(statistics, "Stop", info.m_mainData.m_spanLast.Format());
    if (m_expand.statistics)
        Expand(statistics);

    AddDataKind(statistics, true, info.m_mainData.m_structureId, info.m_mainData.m_spanSamples,
                info.m_mainData.m_counters, m_expand.firstDataKind);
    // Wave measurements are stage measurements on the stage instrument: the same setting.
    if (info.m_config.m_waveEnabled != 0 || info.m_config.m_diagEnabled != 0)
        AddDataKind(statistics, false, info.m_secondData.m_structureId, info.m_secondData.m_spanSamples,
                    info.m_secondData.m_counters, m_expand.secondDataKind);

    // This family keeps its settings in a structure of its own and gets two categories in place of
    // the three that other instruments show.
    if (info.m_conf.IsVl3rxFamily()) {
        ShowVl3rxConfig(info.m_conf, info.m_vl3rxConfig);
    } else {
        ShowUserSettings(info.m_config, info.m_conf);
        ShowHardwareConfig(info.m_conf);
        ShowHeadConfig(info.m_conf);
    }
    // Comes last, because the tree is a copy of m_rows and doesn't follow later changes to the
    // list.
    FillTree();
}

// Picks one block of rows by instrument kind, then adds the common rows. A kind that matches no
// block gets the common rows alone. The HR test of the three profiler kinds stands before their
// plain block, which would otherwise take HR files as well.
void CPropertiesGrid::ShowUserSettings(const CConfig& c, const CQmConf& conf)
{
    const int cat = AddCategory("User Settings");
    const auto row = [&](const char* caption, const std::string& value) { AddChildItem(cat, caption, value); };
    const int kind = m_instrumentKind;
    const bool hr = c.m_isHr != 0;

    if (kind == kSorvantaCurrentMeter) {
        row("Measurement interval", Sec(c.m_measurementInterval));
        row("Sampling rate", conf.Is4HzSampling() ? "4 Hz" : "NORMAL");
        row("Average interval", Sec(c.m_averageInterval));
        row("Measurement load", Percent(c.m_measurementLoad));
        row("Transmit pulse length", WholeCm(c.m_transmitLength));
        // The stored blanking is in centimetres: 50 shows as "0.50 m".
        row("Blanking distance", Metres(c.m_blanking * 0.01));
        row("Compass update rate", Sec(c.m_compassUpdateRate));
        row("Diagnostics measurements", EnabledText(c.m_diagEnabled != 0));
        row("Diag - Interval", Sec(static_cast<int>(conf.GetDiagnosticsInterval())));
        // The diagnostics fields change meaning with the instrument. Here m_diagSamples is a
        // number of samples and m_diagBeams a cell number; for the blocks with "Diag - Average
        // interval" the same two fields hold seconds and a number of beams.
        row("Diag - #Samples", Int(c.m_diagSamples));
        row("Diag - Cell number", Int(c.m_diagBeams));
        row("Diag - #Pings", Int(c.m_diagPings));
    } else if (kind == kPellanVelocimeter) {
        // The sampling rate follows from the average interval; none without one.
        row("Sampling rate", c.m_averageInterval == 0 ? std::string(kNotAvailable)
                                                      : fw::Format("%d Hz", 512 / c.m_averageInterval));
        row("Nominal velocity range", NominalVelocityRangeText(c.m_velocityRangeCode));
        // No samples per burst means continuous sampling: the interval row then says so, and the
        // row with the sample count is left out.
        const bool bursts = conf.GetSamplesPerBurst() != 0;
        row("Burst interval", bursts ? Sec(c.m_measurementInterval) : std::string("CONTINUOUS"));
        if (bursts)
            row("Samples per burst", Int(c.m_samplesPerBurst));
        row("Sampling volume", fw::Format("%.1lf mm", setuptext::TenthMm(c.m_samplingVolume)));
        row("Measurement load", Percent(c.m_measurementLoad));
        row("Transmit length", fw::Format("%.1lf mm", setuptext::TenthMm(c.m_transmitLength)));
        row("Receive length", WholeCm(c.m_receiveLength));
        // Compares with 1 instead of testing for non-zero, so a stored value such as 2 shows as
        // disabled.
        row("Analog output", EnabledText(c.m_analogOutputEnabled == 1));
        row("Analog input 1", setuptext::VelocimeterAnalogText(c.m_analogInput1Mode));
        row("Analog input 2", setuptext::VelocimeterAnalogText(c.m_analogInput2Mode));
        row("Power output", EnabledText(c.m_powerOutput == 1));
        row("Output format", conf.IsOutputFormatAdv() == 1 ? "ADV" : "PELLAN");
        row("Velocity scaling", conf.GetVelocityScaling() != 0 ? "0.1 mm" : "1 mm");
    } else if (kind == kYwtInstrument) {
        row("Measurement interval", Sec(c.m_measurementInterval));
        row("Average interval", Sec(c.m_averageInterval));
        row("Cell size", VerticalCellSize(c.m_cellSize));
        row("Blanking distance", SteppedBlanking(c.m_blanking));
        row("Measurement load", Percent(c.m_measurementLoad));
        row("Diagnostics measurements", EnabledText(c.m_diagEnabled != 0));
        row("Diag - Interval", Sec(static_cast<int>(conf.GetDiagnosticsInterval())));
        row("Diag - Average interval", Sec(c.m_diagSamples));
        row("Diag - #Beams", Int(c.m_diagBeams));
        row("Diag - #Pings", Int(c.m_diagPings));
        row("Stage measurements", EnabledText(c.m_waveEnabled != 0));
        row("Stage - Powerlevel", PowerLevelText(c.m_stagePowerLevel));
        row("Stage - Offset", Metres(c.m_stageOffset));
        row("Stage - Average interval", Sec(c.m_stageAverageInterval));
        row("Stage - Quality threshold", Int(c.m_stageQualityThreshold));
        row("Stage - #Pings", Int(c.m_stagePings));
    } else if ((kind == kSorvantaProfiler || kind == kTavoProfiler || kind == kLongRangeProfiler) && hr) {
        row("Measurement interval", Sec(c.m_measurementInterval));
        row("Cell size", VerticalCellSize(c.m_cellSize));
        // The orientation also decides which of three settings follows it: distance to bottom for
        // 0, distance to surface for 1, and the requested velocity range for any other value.
        const char* orientation = c.m_orientation == 0   ? "DOWNLOOKING"
                                  : c.m_orientation == 1 ? "UPLOOKING SHALLOW WATER"
                                                         : "UPLOOKING DEEP WATER";
        row("Orientation", orientation);
        if (c.m_orientation == 0)
            row("Distance to bottom", Metres(c.m_distanceToBottom));
        else if (c.m_orientation == 1)
            row("Distance to surface", Metres(c.m_distanceToSurface));
        else
            row("Requested vel.range", fw::Format("%.2lf m/s", c.m_requestedVelocityRange));
        // Both this distance and the blanking further down are converted from along the beam to
        // vertical, but the pulse distance is already in metres while the blanking is in
        // centimetres and takes the extra factor 0.01.
        row("Pulse distance", Metres(BeamToVertical(c.m_pulseDistance)));
        row("Profile range", Metres(c.m_profileRange));
        row("Horiz. vel. range", setuptext::VelocityRangeText(c.m_horizontalVelocityRange));
        row("Vert. vel. range", setuptext::VelocityRangeText(c.m_verticalVelocityRange));
        row("Number of cells", Int(c.m_cells));
        row("Average interval", Sec(c.m_averageInterval));
        row("Blanking distance", Metres(BeamToVertical(c.m_blanking) * 0.01));
        // The HR load comes from a method of the configuration, not from the m_measurementLoad
        // field that the other blocks print.
        row("Measurement load", Percent(c.GetHrMeasurementLoad()));
        row("Reduced power first ping", OnOffText(c.m_reducedPowerFirstPing != 0));
        // Outside burst mode the two burst rows stay in place with "N/A", unlike the velocimeter
        // block, which drops its row.
        const bool bursts = c.m_burstMode != 0;
        row("Samples per burst", bursts ? Int(c.m_samplesPerBurst) : std::string(kNotAvailable));
        row("Sampling rate (Hz)", bursts ? Int(CConfig::CodeToCount(c.m_samplingRateCode)) : std::string(kNotAvailable));
        row("Analog input #1", c.m_analogInput1Mode == 1 ? "PROFILE" : "NONE");
        row("Analog input #2", c.m_analogInput2Mode == 1 ? "PROFILE" : "NONE");
        row("Power output", EnabledText(c.m_powerOutput == 1));
    } else if (kind == kSorvantaProfiler || kind == kTavoProfiler || kind == kLongRangeProfiler) {
        row("Profile interval", Sec(c.m_measurementInterval));
        row("#Cells", Int(c.m_cells));
        row("Cell size", VerticalCellSize(c.m_cellSize));
        row("Average interval", Sec(c.m_averageInterval));
        row("Measurement load", Percent(c.m_measurementLoad));
        // A profiler's pulse is given as its vertical extent, on the same
        // 5 cm steps as the blanking beside it and as the raw export's
        // header gives it; the along-beam length is the single-point
        // current meter's.
        row("Transmit pulse length", SteppedBlanking(c.m_transmitLength));
        row("Blanking distance", SteppedBlanking(c.m_blanking));
        if (c.m_zCellEnabled != 0) {
            // The cell size is in metres, so 0.5 becomes "50 cm". It goes through SaturateTo
            // because a plain cast of a double too large for int is undefined.
            row("Z-cell - Cell size", fw::Format("%d cm", fw::SaturateTo<int>(c.m_zCellSize * 100.0)));
            row("Z-cell - Blanking distance", WholeCm(c.m_zCellBlanking));
            row("Z-cell - Powerlevel", PowerLevelText(c.GetZCellPowerLevel()));
        }
        row("Compass update rate", Sec(c.m_compassUpdateRate));
        // Wave and diagnostics rows exclude each other here. The wave interval below comes from
        // the same accessor as the diagnostics interval, so both readings rest on one stored
        // setting.
        if (kind == kLongRangeProfiler) {
            row("Diagnostics measurements", EnabledText(c.m_diagEnabled != 0));
            row("Diag - Interval", Sec(static_cast<int>(conf.GetDiagnosticsInterval())));
            row("Diag - Average interval", Sec(c.m_diagSamples));
            row("Diag - #Beams", Int(c.m_diagBeams));
            row("Diag - #Pings", Int(c.m_diagPings));
        } else {
            if (kind == kSorvantaProfiler)
                row("Distance measurements", EnabledText(c.m_distanceEnabled != 0));
            row("Wave measurements", EnabledText(c.m_waveEnabled != 0));
            row("Wave - Interval", Sec(static_cast<int>(conf.GetDiagnosticsInterval())));
            // The cast keeps the count in 0 to 65535: a 16-bit value that arrives as -25536 shows
            // as 40000.
            row("Wave - #Samples", Int(static_cast<std::uint16_t>(conf.GetWaveSamples())));
            // The selection is the configuration's wave sampling mode, the
            // one the burst reader spaces the samples by (1: 2 Hz, 2:
            // 0.75 Hz); the model's wave sampling rate is a rate in Hz only
            // for the newest family, which this category does not show.
            const char* rate = c.m_waveSamplingMode == 2   ? "0.75 Hz"
                               : c.m_waveSamplingMode == 1 ? "2 Hz"
                               : c.m_frequency < 410000.0  ? "0.75 Hz"
                                                           : "1 Hz";
            // With a sampling mode other than 1 or 2 the head frequency decides: 400000 lies below
            // the limit of 410000 and gives "0.75 Hz", 600000 gives "1 Hz".
            row("Wave - Sampling rate", rate);
            // Rounded to whole centimetres before formatting, so that ties go up: 0.125 becomes
            // 12.5, then 13, and shows as "0.13 m", where formatting 0.125 directly can print
            // 0.12.
            const std::string waveCell = Metres(fw::RoundHalfAway(c.m_waveCellSize * 100.0) * 0.01);
            // The Sorvanta profiler shows just the cell size. For the other kind, cell mode 0 adds
            // the AST window rows or, without AST, the cell position; any other mode shows only
            // the SUV row, and that only with AST.
            if (kind == kSorvantaProfiler) {
                row("Wave - Cell size", waveCell);
            } else if (c.m_waveCellMode == 0) {
                row("Wave - Cell size", waveCell);
                if (c.m_hasAst != 0) {
                    row("Wave - AST windows start", Metres(c.m_astWindowStart));
                    row("Wave - AST windows size", fw::Format("%.2lf", c.m_astWindowSize));
                    row("Wave - AST find first peak", EnabledText(c.m_astFindFirstPeak != 0));
                    row("Wave - AST quality threshold", Int(c.m_astThreshold));
                    row("Wave - AST SUV mode", EnabledText(c.m_suvCollection != 0));
                } else {
                    row("Wave - Cell position", WholeCm(c.m_waveCellPosition));
                }
            } else if (c.m_hasAst != 0) {
                row("Wave - AST SUV mode", EnabledText(c.m_suvCollection != 0));
            }
        }
    }

    // Common rows.
    if (kind != kPellanVelocimeter && !hr) {
        // The velocimeter and the HR block have already added these three rows with wording of
        // their own, so repeating them here would show them twice.
        row("Power output", EnabledText(c.m_powerOutput == 1));
        row("Analog input 1", setuptext::AnalogText(c.m_analogInput1Mode));
        row("Analog input 2", setuptext::AnalogText(c.m_analogInput2Mode));
    }
    row("Powerlevel", PowerLevelText(c.m_powerLevel));
    row("Coordinate system", CoordinateText(c.m_coordinateSystem));
    row("Sound speed", c.m_soundSpeedUserSpecified == 1
                           ? fw::Format("%d m/s", fw::SaturateTo<int>(c.m_soundSpeed))
                           : std::string("MEASURED"));
    // A software version of 0 makes the salinity read "N/A", whatever number the configuration
    // holds.
    row("Salinity", conf.GetSoftwareVersion() != 0 ? fw::Format("%.1lf ppt", c.m_salinity) : std::string(kNotAvailable));
    row("Distance between pings", WholeCm(c.m_pingDistance));
    row("#Beams", Int(c.m_beams));
    if (kind != kPellanVelocimeter)
        row("#Pings per burst", Int(c.m_pings));
    row("Software version", setuptext::SoftwareVersionDecimal(conf.GetSoftwareVersion()));
    row("Deployment name", Latin1ToUtf8(conf.GetDeploymentName()));
    row("Wrap mode", OnOffText(c.m_wrapMode == 1));
    row("Deployment time", fw::OleDateTime(conf.GetDeploymentTime()).Format());
    row("Comments", Latin1ToUtf8(conf.GetComments()));
    row("Start command", setuptext::StartCommandText(static_cast<std::uint16_t>(conf.GetStartCommand())));
    const int flags = conf.GetUser466();
    // The same flag word from which ShowVl3rxConfig takes its plan and its burst mode.
    row("CRC download", setuptext::CrcDownloadText(flags));

    if (m_expand.userSettings)
        Expand(cat);
}

void CPropertiesGrid::ShowHardwareConfig(const CQmConf& conf)
{
    const int cat = AddCategory("Hardware Configuration");
    const auto row = [&](const char* caption, const std::string& value) { AddChildItem(cat, caption, value); };
    const int kind = m_instrumentKind;
    // The firmware number gates rows on both sides: below 2.0 the internal code version is shown,
    // from 3.0 on the power output and the analog calibration. Version 2.5 shows none of them.
    const double firmware = conf.GetFirmwareVersion();

    row("Serial number", Latin1ToUtf8(conf.GetSerialNumber()));
    if (firmware < 2.0)
        row("Internal code version", Int(static_cast<std::uint16_t>(conf.GetInternalCodeVersion())));
    // Shown twice, as a letter and as a number: revision 2 gives "C" under "Hardware revision" and
    // 2 under "Revision number".
    const int revision = static_cast<std::uint16_t>(conf.GetHardwareRevision());
    // The letter as "%c" of 'A' plus the revision makes it (one byte).
    row("Hardware revision", Latin1ToUtf8(std::string(1, static_cast<char>(static_cast<unsigned char>('A' + revision)))));
    // 64 bits: recorders of 2 GiB and more.
    row("Recorder size", fw::Format("%llu MB", static_cast<unsigned long long>(conf.GetRecorderSize() >> 20)));

    std::string firmwareText = Latin1ToUtf8(conf.GetFirmwareVersionText());
    // The first match wins, so the two special AST firmwares have to be tested before the general
    // HasAst, and no more than one suffix is added.
    if (conf.IsAstWaveProcFirmware())
        firmwareText += " AST WAVEPROC";
    else if (conf.IsAstIceFirmware())
        firmwareText += " AST ICE";
    else if (conf.HasAst())
        firmwareText += " AST";
    else if (kind == kQuintaroVelocimeter && conf.IsPlusVariant())
        firmwareText += " PLUS";
    else if (kind == kSorvantaProfiler && conf.IsHrFirmware())
        firmwareText += " HR";
    row("Firmware version", firmwareText);
    row("Revision number", Int(revision));
    if (kind != kPellanVelocimeter)
        row("Velocity range", conf.IsHighVelocityRange() ? "HIGH" : "NORMAL");
    if (firmware >= 3.0) {
        const int output = conf.GetPowerOutput();
        row("Power output", output == 1 ? "BATTERY" : output == 2 ? "12V" : "5V");
        // In each pair a0 is read as signed and a1 as unsigned 16 bits: the same stored bits
        // 0xFFF0 show as -16 in the first place and as 65520 in the second.
        if (conf.HasAnalogCalibration()) {
            row("Analog in#1 calib (a0, a1)",
                fw::Format("%d, %d", static_cast<std::int16_t>(conf.GetAnalogIn1CalA0()),
                           static_cast<std::uint16_t>(conf.GetAnalogIn1CalA1())));
            row("Analog in#2 calib (a0, a1)",
                fw::Format("%d, %d", static_cast<std::int16_t>(conf.GetAnalogIn2CalA0()),
                           static_cast<std::uint16_t>(conf.GetAnalogIn2CalA1())));
        }
    }
    // Settings at their idle value get no row. That value is 255 for the two sync delays and 0 for
    // the serial output delay; resends appear from 2 on. A sync delay of 0 is therefore shown as
    // "0 sec".
    if (kind != kPellanVelocimeter && kind != kQuintaroVelocimeter) {
        if (conf.GetSyncDataOutDelay() != 255)
            row("Sync signal data out delay", Sec(conf.GetSyncDataOutDelay()));
        if (conf.GetSyncPowerDownDelay() != 255)
            row("Sync signal power down delay", Sec(conf.GetSyncPowerDownDelay()));
        if (conf.GetSerialOutputDelay() != 0)
            row("Serial output delay", fw::Format("%d msec", conf.GetSerialOutputDelay()));
        if (conf.GetNumberOfResends() > 1)
            row("Number of resends", Int(conf.GetNumberOfResends()));
    }
    if (m_expand.hardware)
        Expand(cat);
}

void CPropertiesGrid::ShowHeadConfig(const CQmConf& conf)
{
    const int cat = AddCategory("Head Configuration");
    const auto row = [&](const char* caption, const std::string& value) { AddChildItem(cat, caption, value); };
    row("Pressure sensor", YesNoText(conf.HasPressureSensor() != 0));
    row("Compass", YesNoText(conf.HasCompass() != 0));
    row("Tilt sensor", YesNoText(conf.HasTiltSensor() != 0));
    // The accessor reports a stored 200 kHz as the 190 kHz the head runs at;
    // it works on a copy here, the file's configuration stays as read.
    CQmConf copy = conf;
    row("Head frequency", fw::Format("%d kHz", static_cast<std::uint16_t>(copy.GetHeadFrequency())));
    row("Serial number", Latin1ToUtf8(conf.GetHeadSerial()));
    row("# Beams", Int(static_cast<std::uint16_t>(conf.GetHeadBeams())));
    if (m_expand.head)
        Expand(cat);
}

// Shows the one plan the file was recorded with, picked by the configuration's flag word, although
// the structure holds settings for two plans in both average and burst form.
void CPropertiesGrid::ShowVl3rxConfig(const CQmConf& conf, const CVl3rxConfig& v)
{
    const int flags = conf.GetUser466();
    // Bit 0x10 picks the plan, and either 0x08 or 0x20 makes it a burst: 0x18 shows burst plan 1,
    // 0x10 average plan 1, and 0 average plan 0. The index stays 0 or 1, which the plan arrays
    // below rely on.
    const int plan = (flags & 0x10) != 0 ? 1 : 0;
    const bool burst = (flags & 0x08) != 0 || (flags & 0x20) != 0;

    const int system = AddCategory("System Information");
    const auto sys = [&](const char* caption, const std::string& value) { AddChildItem(system, caption, value); };
    sys("Instrument name", Latin1ToUtf8(v.m_instrumentName));
    sys("Serial number", Int(v.m_serialNumber));
    sys("Head frequency", fw::Format("%d kHz", v.m_headFrequency / 1000));
    // Three numbers make up the version: 3, 12 and 4 show as "3.12_4".
    sys("Firmware version", fw::Format("%d.%d_%d", v.m_fpgaVersion, v.m_firmwareVersion, v.m_firmwareMinor));
    sys("Pressure sensor", YesNoText(v.m_hasPressure != 0));
    sys("Compass", YesNoText(v.m_hasCompass != 0));
    sys("Tilt sensor", YesNoText(v.m_hasTilt != 0));
    sys("Temperature sensor", YesNoText(v.m_hasTemperature != 0));
    sys("Number of beams", Int(v.m_beams));
    // Opens by the flag saved for "Head Configuration", since this category has no flag of its
    // own.
    if (m_expand.head)
        Expand(system);

    const int deployment = AddCategory("Deployment configuration");
    const auto dep = [&](const char* caption, const std::string& value) { AddChildItem(deployment, caption, value); };
    const CVl3rxConfig::PlanSettings& settings = v.m_plans[static_cast<std::size_t>(plan)];
    // A speed of exactly 0 stands for a measured one here, while ShowUserSettings goes by a
    // separate flag.
    dep("Sound speed", settings.soundSpeed == 0.0 ? std::string("MEASURED")
                                                   : fw::Format("%d m/s", fw::SaturateTo<int>(settings.soundSpeed)));
    dep("Salinity", fw::Format("%.1lf ppt", settings.salinity));
    dep("Frequency", fw::Format("%d kHz", settings.frequency / 1000));
    // Four slanted beams and a vertical one on five channels read "4 + vertical (5)".
    const auto beams = [](int slant, bool vertical, int channels) {
        return fw::Format("%d %s (%d)", slant, vertical ? "+ vertical" : "", channels);
    };
    if (burst) {
        const CVl3rxConfig::BurstPlan& p = v.m_burstPlans[static_cast<std::size_t>(plan)];
        dep("Number of beams", beams(v.BurstPlanSlantBeams(plan), v.BurstPlanHasVerticalBeam(plan), p.channels));
        dep("Blanking distance", Metres(p.blanking));
        dep("Number of cells", Int(p.cells));
        dep("Cell size", Metres(p.cellSize));
        dep("Power level", fw::Format("%d dB", p.powerLevel));
        dep("Number of pings", Int(p.pings));
        // The measurement interval belongs to the general settings of the plan, not to the burst
        // structure that the rows around it read; the average branch does the same with its own
        // interval.
        dep("Measurement interval", Sec(settings.burstMeasurementInterval));
        dep("Sampling rate", fw::Format("%d Hz", p.samplingRate));
        dep("Number of samples", Int(p.samples));
        dep("Coordinate system", CoordinateText(p.coordinateSystem));
        dep("Velocity range", fw::Format("%.2lf m/s", p.velocityRange));
    } else {
        const CVl3rxConfig::AvgPlan& p = v.m_avgPlans[static_cast<std::size_t>(plan)];
        dep("Number of beams", beams(v.AvgPlanSlantBeams(plan), v.AvgPlanHasVerticalBeam(plan), p.channels));
        dep("Blanking distance", Metres(p.blanking));
        dep("Number of cells", Int(p.cells));
        dep("Cell size", Metres(p.cellSize));
        dep("Multiplexing", OnOffText(p.mux != 0));
        // Inverted on purpose of the caption: long range mode is on when the broadband field is 0.
        dep("Long range mode", OnOffText(p.broadband == 0));
        dep("Power level", fw::Format("%d dB", p.powerLevel));
        dep("Number of pings", Int(p.pings));
        dep("Measurement interval", Sec(settings.avgMeasurementInterval));
        dep("Average interval", Sec(p.averageInterval));
        dep("Coordinate system", CoordinateText(p.coordinateSystem));
        dep("Velocity range", fw::Format("%.2lf m/s", p.velocityRange));
    }
}

// ---- the widget --------------------------------------------------------------

bool CPropertiesGrid::Create(QWidget* parent)
{
    // A second call moves the existing tree to the new parent and keeps its items. Qt hides a
    // widget whose parent changes, so it has to be shown again afterwards.
    if (m_tree) {
        m_tree->setParent(parent);
    } else {
        auto* tree = new QTreeWidget(parent);
        tree->setObjectName(QStringLiteral("CPropertiesGrid"));
        tree->setColumnCount(2);
        tree->setHeaderHidden(true);
        tree->setEditTriggers(QAbstractItemView::NoEditTriggers);
        tree->setSelectionMode(QAbstractItemView::SingleSelection);
        tree->setRootIsDecorated(true);
        // Lets Qt measure one row and use its height for the rest, which holds as long as the rows
        // have equal height.
        tree->setUniformRowHeights(true);
        m_tree = tree;
        // Brings in rows that ShowFileInfo gathered before there was a widget.
        FillTree();
    }
    // Captions and values share the width, half each, whatever width the
    // pane has when it is first shown or later given: a divider fixed at
    // creation (before the pane is laid out) hid the captions.
    m_tree->header()->setStretchLastSection(false);
    m_tree->header()->setSectionResizeMode(QHeaderView::Stretch);
    return true;
}

// Gives the width at which no caption or value is cut off, or 0 before Create. The columns share
// the width equally, so the widest cell of either column sets both halves: with a widest caption
// of 180 and a widest value of 120 the result is 2 * 180 plus frame and scroll bar.
int CPropertiesGrid::WidthShowingAll() const
{
    if (!m_tree)
        return 0;
    const QFontMetrics metrics(m_tree->font());
    // The room a cell takes around its text.
    const int padding = 2 * m_tree->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, m_tree) + 8;
    int half = 0;
    const auto walk = [&](auto&& self, const QTreeWidgetItem* item, int depth) -> void {
        // Captions start after the indentation, values don't. The extra step is for the root
        // decoration: a top-level row is indented once, a counter at depth 2 three times.
        const int caption = m_tree->indentation() * (depth + 1) + metrics.horizontalAdvance(item->text(0)) + padding;
        const int value = metrics.horizontalAdvance(item->text(1)) + padding;
        half = std::max({half, caption, value});
        for (int i = 0; i < item->childCount(); ++i)
            self(self, item->child(i), depth + 1);
    };
    for (int i = 0; i < m_tree->topLevelItemCount(); ++i)
        walk(walk, m_tree->topLevelItem(i), 0);
    const int frame = 2 * m_tree->frameWidth();
    // Room for the vertical scroll bar is counted in whether or not it shows, so its appearing
    // doesn't cut the texts.
    const int scrollBar = m_tree->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, m_tree);
    return 2 * half + frame + scrollBar;
}

// Visits the tree parent first and then its children, counting along, and gives the n-th item's
// state to the n-th row. This works only while the tree still shows the current m_rows and each
// branch was added without a break; otherwise the states land on the wrong rows.
void CPropertiesGrid::ReadExpansionFromTree()
{
    // Without a widget the rows keep the flags that Expand gave them, so the expansion still
    // carries over.
    if (!m_tree)
        return;
    // Rows were added to the tree in the order of m_rows.
    std::size_t index = 0;
    const auto walk = [&](auto&& self, QTreeWidgetItem* item) -> void {
        // The check keeps the write inside m_rows should the tree hold more items than the list.
        if (index < m_rows.size())
            m_rows[index].expanded = item->isExpanded();
        ++index;
        for (int i = 0; i < item->childCount(); ++i)
            self(self, item->child(i));
    };
    for (int i = 0; i < m_tree->topLevelItemCount(); ++i)
        walk(walk, m_tree->topLevelItem(i));
}

void CPropertiesGrid::FillTree()
{
    if (!m_tree)
        return;
    // Deletes the old items, so pointers to them must not be kept across a refill.
    m_tree->clear();
    std::vector<QTreeWidgetItem*> items(m_rows.size(), nullptr);
    QFont bold = m_tree->font();
    bold.setBold(true);
    for (std::size_t i = 0; i < m_rows.size(); ++i) {
        const CXTPPropertyGridItemInfo& r = m_rows[i];
        QTreeWidgetItem* item = nullptr;
        // Items exist only for rows before i, so a parent index at or past i can't be resolved;
        // such a row goes to the top level instead of reading an empty slot.
        if (r.category || r.parent < 0 || static_cast<std::size_t>(r.parent) >= i) {
            item = new QTreeWidgetItem(m_tree);
            item->setFirstColumnSpanned(r.category);
        } else {
            item = new QTreeWidgetItem(items[static_cast<std::size_t>(r.parent)]);
        }
        item->setText(0, QString::fromStdString(r.caption));
        item->setText(1, QString::fromStdString(r.value));
        item->setToolTip(1, QString::fromStdString(r.value));
        if (r.category)
            item->setFont(0, bold);
        // Leaves out the editable flag, so the values can be selected but not changed.
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        items[i] = item;
    }
    // A second pass, because a row's children come later in the list: by now each branch is
    // complete and in the tree when it is opened or closed.
    for (std::size_t i = 0; i < m_rows.size(); ++i)
        items[i]->setExpanded(m_rows[i].expanded);
}

// Lets callers refresh the pane without dealing with the grid object; it works before the widget
// exists too.
void UpdatePropertiesPane(const CFileInfo& info) { CPropertiesGrid::Instance().ShowFileInfo(info); }
