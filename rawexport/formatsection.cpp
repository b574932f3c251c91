// The "Data file format" section of the header file: for every export file
// the conversion wrote, a block with the file's name and its numbered column
// list. The lists describe the lines the line writers produce.
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "format/instrumentkind.h"
#include "platform/fastformat.h"
#include "rawexport/headertext.h"
#include "rawexport/qmfile.h"

namespace {

constexpr std::size_t kUnitColumn = headertext::kLabelWidth; // a unit starts after 38 characters

// A column list. A text list ends without a line break (the next block's
// separator ends its last line); a line list ends every line with one.
class ColumnList {
public:
    explicit ColumnList(bool lineList = false) : lineList_(lineList) {}

    // The next numbered column. A name that ends in a parenthesised part
    // carries that part as its unit, which starts in column 39.
    ColumnList& Col(std::string_view spec)
    {
        std::string line;
        fw::AppendPrintf(line, "%2d   ", next_++);
        AppendSpec(line, spec);
        lines_.push_back(std::move(line));
        return *this;
    }
    ColumnList& Cols(std::initializer_list<std::string_view> specs)
    {
        for (const auto spec : specs)
            Col(spec);
        return *this;
    }
    // Month, day, year, hour, minute and second.
    ColumnList& T6(bool milliseconds = false)
    {
        return Cols({"Month (1-12)", "Day (1-31)", "Year", "Hour (0-23)", "Minute (0-59)",
                     milliseconds ? "Second (0-59.999)" : "Second (0-59)"});
    }
    // A numbered column whose name is padded to 38 characters.
    ColumnList& Padded(std::string_view name)
    {
        std::string line;
        fw::AppendPrintf(line, "%2d   ", next_++);
        line.append(name);
        Pad(line);
        lines_.push_back(std::move(line));
        return *this;
    }
    // A column numbered with the cell part's form: one space, the number
    // left-aligned in four characters.
    ColumnList& CellCol(std::string_view spec)
    {
        std::string line;
        fw::AppendPrintf(line, " %-4d", next_++);
        AppendSpec(line, spec);
        lines_.push_back(std::move(line));
        return *this;
    }
    // The two continuation marks.
    ColumnList& Marks()
    {
        lines_.emplace_back("     .");
        lines_.emplace_back("     .");
        return *this;
    }
    // The row numbered with the letter n.
    ColumnList& Letter(std::string_view spec)
    {
        std::string line = " n   ";
        AppendSpec(line, spec);
        lines_.push_back(std::move(line));
        return *this;
    }
    // A row without a number.
    ColumnList& Unnumbered(std::string_view spec)
    {
        std::string line = "     ";
        AppendSpec(line, spec);
        lines_.push_back(std::move(line));
        return *this;
    }
    ColumnList& Raw(std::string_view text)
    {
        lines_.emplace_back(text);
        return *this;
    }
    ColumnList& NumberFrom(int first)
    {
        next_ = first;
        return *this;
    }
    // A text list whose last line still ends with a line break.
    ColumnList& EndWithBreak()
    {
        endWithBreak_ = true;
        return *this;
    }

    std::string Text() const
    {
        std::string out;
        for (std::size_t i = 0; i < lines_.size(); ++i) {
            out += lines_[i];
            if (lineList_ || endWithBreak_ || i + 1 < lines_.size())
                out += '\n';
        }
        return out;
    }

private:
    static void Pad(std::string& line)
    {
        if (line.size() < kUnitColumn)
            line.append(kUnitColumn - line.size(), ' ');
    }
    static void AppendSpec(std::string& line, std::string_view spec)
    {
        const std::size_t open = spec.rfind(" (");
        if (spec.empty() || spec.back() != ')' || open == std::string_view::npos) {
            line.append(spec);
            return;
        }
        line.append(spec.substr(0, open));
        Pad(line);
        line.append(spec.substr(open + 1));
    }

    bool lineList_;
    bool endWithBreak_ = false;
    int next_ = 1;
    std::vector<std::string> lines_;
};

// One block: the separator, the file's title and its column list.
void AppendBlock(std::string& out, const std::string& baseName, std::string_view extension, const ColumnList& list)
{
    out += '\n';
    out.append(headertext::kRuleWidth, '-');
    out += '\n';
    out += '[';
    out += baseName;
    out += '.';
    out.append(extension);
    out += "]\n";
    out += list.Text();
}

enum class BeamQuantity { Velocity, Amplitude, Correlation };

// The per-beam file list of beam `beam` (1-4).
ColumnList PerBeamList(BeamQuantity quantity, int beam, bool hr, bool zCell)
{
    static constexpr const char* kVelocityBeams[] = {"Beam1|X|East", "Beam2|Y|North", "Beam3|Z|Up", "Beam4|Z2|Up2"};
    const char* what = quantity == BeamQuantity::Velocity    ? "Velocity Cell"
                       : quantity == BeamQuantity::Amplitude ? "Amplitude Cell"
                                                             : "Correlation Cell";
    const char* unit = quantity == BeamQuantity::Velocity    ? "m/s"
                       : quantity == BeamQuantity::Amplitude ? "counts"
                                                             : "%";
    const std::string beamName = quantity == BeamQuantity::Velocity ? std::string(kVelocityBeams[beam - 1])
                                                                     : fw::FastFormat("Beam%d", beam);
    const auto cell = [&](const char* k) { return fw::FastFormat("%s %s (%s) (%s)", what, k, beamName.c_str(), unit); };

    ColumnList list;
    if (hr) {
        list.Cols({"Burst counter", "Ensemble counter"});
        list.Col(cell("1")).Col(cell("2"));
    } else if (zCell && quantity != BeamQuantity::Correlation) {
        list.Col(cell("0")).Col(cell("1"));
    } else {
        list.Col(cell("1")).Col(cell("2"));
    }
    list.Marks().Letter(cell("n"));
    if (!hr && quantity == BeamQuantity::Correlation && beam == 4)
        list.EndWithBreak();
    return list;
}

// The wave-data list. Every form of the sample line ends with its velocity
// and amplitude columns, four of each without surface tracking.
ColumnList WaveDataList(bool timed, bool ast, bool suv, int kind)
{
    ColumnList list(true);
    if (timed)
        list.T6();
    else
        list.Cols({"Burst counter", "Ensemble counter"});
    list.Col("Pressure (dbar)");
    if (ast) {
        list.Cols({"AST Distance1 (Beam4) (m)", "AST Distance2 (Beam4) (m)", "AST Quality (Beam4) (counts)"});
        if (suv)
            list.Cols({"Heading (degrees)", "Pitch (degrees)", "Roll (degrees)", "Velocity (East) (m/s)",
                       "Velocity (North) (m/s)", "Velocity (Up) (m/s)"});
        else if (timed)
            list.Cols({"Analog input", "Velocity (Beam1|X|East) (m/s)", "Velocity (Beam2|Y|North) (m/s)",
                       "Velocity (Beam3|Z|Up) (m/s)"});
        else
            list.Cols({"Analog input", "Velocity (Beam1) (m/s)", "Velocity (Beam2) (m/s)", "Velocity (Beam3) (m/s)"});
        list.Cols({"Amplitude (Beam1) (counts)", "Amplitude (Beam2) (counts)", "Amplitude (Beam3) (counts)"});
        return list;
    }
    list.Cols({"Spare", "Analog input"});
    if (kind == kSorvantaProfiler) {
        list.Cols({"Velocity (Beam1|X|East) (m/s)", "Velocity (Beam2|Y|North) (m/s)", "Velocity (Beam3|Z|Up) (m/s)",
                   "Velocity (N/A) (m/s)", "Amplitude (Beam1) (counts)", "Amplitude (Beam2) (counts)",
                   "Amplitude (Beam3) (counts)", "Amplitude (N/A) (counts)"});
    } else {
        if (timed)
            list.Cols({"Velocity (Beam1|X|East) (m/s)", "Velocity (Beam2|Y|North) (m/s)",
                       "Velocity (Beam3|Z|Up) (m/s)"});
        else
            list.Cols({"Velocity (Beam1) (m/s)", "Velocity (Beam2) (m/s)", "Velocity (Beam3) (m/s)"});
        list.Cols({"Velocity (Beam4) (m/s)", "Amplitude (Beam1) (counts)", "Amplitude (Beam2) (counts)",
                   "Amplitude (Beam3) (counts)", "Amplitude (Beam4) (counts)"});
    }
    return list;
}

// The stage line of a stage record.
ColumnList StageList()
{
    ColumnList list(true);
    list.Cols({"Blanking (m)", "Pitch (degrees)", "Roll (degrees)", "Pressure (dbar)", "Stage (m)", "Quality (counts)",
               "Stage (P) (m)", "Quality (P) (counts)", "Sound speed (m/s)", "Spare 1", "Spare 2", "Spare 3",
               "Spare 4", "Spare 5", "Amplitude Cell 1 (counts)", "Amplitude Cell 2 (counts)"})
        .Marks()
        .Unnumbered("Amplitude Cell n (counts)");
    return list;
}

// The stage line inside a wave burst: burst and sample numbers first.
ColumnList NumberedStageList()
{
    ColumnList list;
    list.Cols({"Burst counter", "Ensemble counter", "Pressure (dbar)", "AST Distance1 (Beam4) (m)",
               "AST Distance2 (Beam4) (m)", "AST Quality (Beam4) (counts)", "Unused", "Velocity (Beam1) (m/s)",
               "Velocity (Beam2) (m/s)", "Velocity (Beam3) (m/s)", "Amplitude (Beam1) (counts)",
               "Amplitude (Beam2) (counts)", "Amplitude (Beam3) (counts)", "Amplitude Cell 1 (counts)",
               "Amplitude Cell 2 (counts)"})
        .Marks()
        .Unnumbered("Amplitude Cell n (counts)")
        .EndWithBreak();
    return list;
}

} // namespace

void CQmFile::WriteDataFileFormats(CStdioFileExt& header, const std::string& baseName, std::int32_t selection) const
{
    header.WriteString(FormatDataFileFormats(baseName, selection));
}

std::string CQmFile::FormatDataFileFormats(const std::string& baseName, std::int32_t selection) const
{
    const CConfig& c = m_config;
    const CQmConf& conf = m_conf;
    const int kind = m_kind;
    const bool hr = c.m_isHr != 0;
    const bool enu = m_enuOption != 0;

    std::string out = "\nData file format";
    const auto block = [&](std::string_view extension, const ColumnList& list) {
        AppendBlock(out, baseName, extension, list);
    };

    switch (kind) {
    case kPellanVelocimeter: {
        if (m_velocityHeaderWritten != 0) {
            ColumnList list;
            list.T6().Cols({"Burst counter", "No of velocity samples", "Noise amplitude (Beam1) (counts)",
                            "Noise amplitude (Beam2) (counts)", "Noise amplitude (Beam3) (counts)",
                            "Noise correlation (Beam1) (%)", "Noise correlation (Beam2) (%)",
                            "Noise correlation (Beam3) (%)", "Dist from probe - start (Beam1) (counts)",
                            "Dist from probe - start (Beam2) (counts)", "Dist from probe - start (Beam3) (counts)",
                            "Dist from probe - start (Avg) (mm)", "Dist from s.vol - start (Avg) (mm)",
                            "Dist from probe - end (Beam1) (counts)", "Dist from probe - end (Beam2) (counts)",
                            "Dist from probe - end (Beam3) (counts)", "Dist from probe - end (Avg) (mm)",
                            "Dist from s.vol - end (Avg) (mm)"});
            block("vhd", list);
        }
        if (m_dataWritten != 0) {
            ColumnList list;
            list.Cols({"Burst counter", "Ensemble counter (1-65536)", "Velocity (Beam1|X|East) (m/s)",
                       "Velocity (Beam2|Y|North) (m/s)", "Velocity (Beam3|Z|Up) (m/s)", "Amplitude (Beam1) (counts)",
                       "Amplitude (Beam2) (counts)", "Amplitude (Beam3) (counts)", "SNR (Beam1) (dB)",
                       "SNR (Beam2) (dB)", "SNR (Beam3) (dB)", "Correlation (Beam1) (%)", "Correlation (Beam2) (%)",
                       "Correlation (Beam3) (%)", "Pressure (dbar)", "Analog input 1", "Analog input 2",
                       "Checksum (1=failed)"});
            if (c.m_imuMode != 0) {
                // The inertial columns follow on the same lines, from 19.
                switch (c.m_imuDataType) {
                case 0:
                    list.Cols({"Ensemble counter", "Timer (s)", "Acceleration X (m/s^2)", "Acceleration Y (m/s^2)",
                               "Acceleration Z (m/s^2)", "Angular Rate X (deg/s)", "Angular Rate Y (deg/s)",
                               "Angular Rate Z (deg/s)", "Magnetometer X (Gauss)", "Magnetometer Y (Gauss)",
                               "Magnetometer Z (Gauss)", "Orientation Matrix 1,1", "Orientation Matrix 1,2",
                               "Orientation Matrix 1,3", "Orientation Matrix 2,1", "Orientation Matrix 2,2",
                               "Orientation Matrix 2,3", "Orientation Matrix 3,1", "Orientation Matrix 3,2",
                               "Orientation Matrix 3,3"});
                    break;
                case 1:
                    list.Cols({"Ensemble counter", "Timer (s)", "Stabilized Acceleration X (m/s^2)",
                               "Stabilized Acceleration Y (m/s^2)", "Stabilized Acceleration Z (m/s^2)",
                               "Angular Rate X (deg/s)", "Angular Rate Y (deg/s)", "Angular Rate Z (deg/s)",
                               "Stabilized Magnetometer X (Gauss)", "Stabilized Magnetometer Y (Gauss)",
                               "Stabilized Magnetometer Z (Gauss)"});
                    break;
                case 2:
                    list.Cols({"Ensemble counter", "Timer (s)", "DeltaAngle X (deg)", "DeltaAngle Y (deg)",
                               "DeltaAngle Z (deg)", "DeltaVelocity X (m/s)", "DeltaVelocity Y (m/s)",
                               "DeltaVelocity Z (m/s)", "Magnetic Field X (Gauss)", "Magnetic Field Y (Gauss)",
                               "Magnetic Field Z (Gauss)"});
                    break;
                case 3:
                    list.Cols({"Ensemble counter", "Timer (s)", "DeltaAngle X (deg)", "DeltaAngle Y (deg)",
                               "DeltaAngle Z (deg)", "DeltaVelocity X (m/s)", "DeltaVelocity Y (m/s)",
                               "DeltaVelocity Z (m/s)", "Orientation Matrix 1,1", "Orientation Matrix 1,2",
                               "Orientation Matrix 1,3", "Orientation Matrix 2,1", "Orientation Matrix 2,2",
                               "Orientation Matrix 2,3", "Orientation Matrix 3,1", "Orientation Matrix 3,2",
                               "Orientation Matrix 3,3"});
                    if (enu)
                        list.Cols({"Heading (deg)", "Pitch (deg)", "Roll (deg)"});
                    break;
                default:
                    // An unknown data type documents no inertial column, but
                    // its line break stays.
                    list.EndWithBreak();
                    break;
                }
            }
            block("dat", list);
        }
        if (m_sensorWritten != 0) {
            ColumnList list;
            list.T6().Cols({"Error code", "Status code", "Battery voltage (V)", "Soundspeed (m/s)"});
            if (!enu)
                list.Cols({"Heading (degrees)", "Pitch (degrees)", "Roll (degrees)"});
            list.Cols({"Temperature (degrees C)", "Analog input", "Checksum (1=failed)"});
            block("sen", list);
        }
        if (m_probeCheckWritten != 0) {
            ColumnList list;
            list.Padded("Sample").Cols({"Distance (mm)", "Amplitude Beam 1 (counts)", "Amplitude Beam 2 (counts)",
                                        "Amplitude Beam 3 (counts)"});
            block("pck", list);
        }
        out += '\n';
        break;
    }

    case kQuintaroVelocimeter: {
        if (m_dataWritten != 0) {
            ColumnList list(true);
            list.Cols({"File mark (opt.) (1-16777216)", "Time (opt.) (s)", "Ensemble counter (1-16777216)", "Status",
                       "Velocity (Beam1|X) (m/s)", "Velocity (Beam2|Y) (m/s)", "Velocity (Beam3|Z) (m/s)",
                       "Velocity (Beam4|Z2) (m/s)", "Amplitude (Beam1) (counts)", "Amplitude (Beam2) (counts)",
                       "Amplitude (Beam3) (counts)", "Amplitude (Beam4) (counts)", "SNR (Beam1) (dB)",
                       "SNR (Beam2) (dB)", "SNR (Beam3) (dB)", "SNR (Beam4) (dB)", "Correlation (Beam1) (%)",
                       "Correlation (Beam2) (%)", "Correlation (Beam3) (%)", "Correlation (Beam4) (%)"});
            block("dat", list);
        }
        if (m_sensorWritten != 0) {
            ColumnList list(true);
            list.Cols({"Temperature (degrees C)", "Soundspeed (m/s)", "Distance (m)", "Quality (counts)"});
            block("sen", list);
        }
        if (m_probeCheckWritten != 0) {
            // The Quintaro's probe check has four beams.
            ColumnList list;
            list.Padded("Sample").Cols({"Distance (mm)", "Amplitude Beam 1 (counts)", "Amplitude Beam 2 (counts)",
                                        "Amplitude Beam 3 (counts)", "Amplitude Beam 4 (counts)"});
            block("pck", list);
        }
        break;
    }

    case kSorvantaProfiler:
    case kTavoProfiler:
    case kLongRangeProfiler: {
        const bool zCell = c.m_zCellEnabled != 0;
        const int beams = c.m_beams;
        if (m_velocityWritten != 0) {
            for (int b = 1; b <= 4 && beams > b - 1; ++b)
                block(fw::FastFormat("v%d", b), PerBeamList(BeamQuantity::Velocity, b, hr, zCell));
            if (hr) {
                ColumnList list;
                list.T6(true).Cols({"Velocity (Beam1) (m/s)", "Velocity (Beam2) (m/s)", "Velocity (Beam3) (m/s)",
                                    "Amplitude (Beam1) (counts)", "Amplitude (Beam2) (counts)",
                                    "Amplitude (Beam3) (counts)", "Correlation (Beam1) (%)", "Correlation (Beam2) (%)",
                                    "Correlation (Beam3) (%)"});
                block("hr2", list);
            }
        }
        if (m_amplitudeWritten != 0) {
            for (int b = 1; b <= 4 && beams > b - 1; ++b)
                block(fw::FastFormat("a%d", b), PerBeamList(BeamQuantity::Amplitude, b, hr, zCell));
        }
        if (m_correlationWritten != 0) {
            for (int b = 1; b <= 4 && beams > b - 1; ++b)
                block(fw::FastFormat("c%d", b), PerBeamList(BeamQuantity::Correlation, b, hr, zCell));
        }
        if (m_sensorWritten != 0) {
            ColumnList list(true);
            if (c.m_distanceEnabled != 0) {
                list.T6().Cols({"Error code", "Status code", "Battery voltage (V)", "Soundspeed (m/s)",
                                "Heading (degrees)", "Pitch (degrees)", "Roll (degrees)", "Distance (m)",
                                "Distance Quality (counts)", "Temperature (degrees C)", "Analog input 1",
                                "Analog input 2"});
            } else if (hr) {
                list.T6(true).Cols({"Burst counter", "Ensemble counter", "Error code", "Status code",
                                    "Battery voltage (V)", "Soundspeed (m/s)", "Heading (degrees)", "Pitch (degrees)",
                                    "Roll (degrees)", "Pressure (dbar)", "Temperature (degrees C)", "Analog input 1",
                                    "Analog input 2"});
            } else {
                list.T6().Cols({"Error code", "Status code", "Battery voltage (V)", "Soundspeed (m/s)",
                                "Heading (degrees)", "Pitch (degrees)", "Roll (degrees)", "Pressure (dbar)",
                                "Temperature (degrees C)", "Analog input 1", "Analog input 2"});
            }
            block("sen", list);
        }
        if (m_dataWritten != 0) {
            // A line list whose last line has no line break.
            ColumnList list;
            list.Raw("Header...");
            list.T6();
            if (hr)
                list.Cols({"Burst counter", "Ensemble counter"});
            list.Cols({"Error code", "Status code", "Battery voltage (V)", "Soundspeed (m/s)", "Heading (degrees)",
                       "Pitch (degrees)", "Roll (degrees)", "Pressure (dbar)", "Temperature (degrees C)",
                       "Analog input 1", "Analog input 2", "Number of beams", "Number of cells"});
            list.Raw("").Raw("Velocity profile...").NumberFrom(1);
            for (const auto spec :
                 {"Cell number", "Cell position (m)", "Velocity (Beam1|X|East) (m/s)", "Velocity (Beam2|Y|North) (m/s)",
                  "Velocity (Beam3|Z|Up) (m/s)", "Amplitude (Beam1) (counts)", "Amplitude (Beam2) (counts)",
                  "Amplitude (Beam3) (counts)"})
                list.CellCol(spec);
            if (hr) {
                for (const auto spec : {"Correlation (Beam1) (%)", "Correlation (Beam2) (%)", "Correlation (Beam3) (%)"})
                    list.CellCol(spec);
            }
            list.CellCol("Speed (m/s)").CellCol("Direction (degrees)");
            if (hr) {
                for (int k = 0; k < 6; ++k)
                    list.CellCol("Spare");
            }
            list.Raw(" ...repeated for all cells in profile.");
            block("dat", list);
        }
        if (m_csvWritten != 0) {
            ColumnList list;
            list.Padded("DateTime")
                .Cols({"Battery voltage (V)", "Heading (degrees)", "Pitch (degrees)", "Roll (degrees)",
                       "Pressure (dbar)", "Temperature (degrees C)", "Analog input 1", "Analog input 2",
                       "Speed cell 1 (m/s)", "Direction cell 1 (degrees)"})
                .Raw("10-11 repeated for all cells in profile.");
            block("csv", list);
        }
        if (m_nmeaWritten != 0) {
            ColumnList list;
            list.Raw(" Refer to Interface Guide for format description.");
            block("nmea", list);
        }
        if (m_waveHeaderSeen != 0) {
            const bool full = (selection & kExportHeaderOption) != 0;
            if (!full && c.m_newestFamily != 0) {
                ColumnList list;
                list.T6().Cols({"Burst counter", "No of wave data records", "Battery voltage (V)", "Soundspeed (m/s)",
                                "Heading (degrees)", "Pitch (degrees)", "Roll (degrees)", "Temperature (degrees C)"});
                block("whd", list);
            } else {
                ColumnList list(true);
                list.T6().Cols({"Burst counter", "No of wave data records", "Cell position (m)", "Battery voltage (V)",
                                "Soundspeed (m/s)", "Heading (degrees)", "Pitch (degrees)", "Roll (degrees)",
                                "Minimum pressure (dbar)", "Maximum pressure (dbar)", "Temperature (degrees C)",
                                "CellSize (m)", "Noise amplitude beam 1 (counts)", "Noise amplitude beam 2 (counts)",
                                "Noise amplitude beam 3 (counts)", "Noise amplitude beam 4 (counts)",
                                "AST window start (m)", "AST window size (m)", "AST window offset (m)"});
                if (full)
                    list.Col("AST window clipped (m)");
                block("whd", list);
            }
        }
        if (m_waveDataWritten != 0)
            block("wad", WaveDataList(m_includeVelocityTime != 0, c.m_hasAst != 0, c.m_suvCollection != 0, kind));
        if (m_stageWritten != 0) {
            // Inside the TAVO's wave bursts the stage lines carry burst and
            // sample numbers; the other profilers write the plain stage line.
            if (kind == kTavoProfiler)
                block("stg", NumberedStageList());
            else
                block("stg", StageList());
        }
        break;
    }

    case kYwtInstrument: {
        if (m_dataWritten != 0) {
            ColumnList list(true);
            list.T6()
                .Cols({"Error code", "Status code", "Battery voltage (V)", "Soundspeed (m/s)", "Temperature (degrees C)",
                       "Analog input 1", "Analog input 2", "Velocity Cell 1 (Beam1|X) (m/s)",
                       "Velocity Cell 1 (Beam2|Y) (m/s)", "Amplitude Cell 1 (Beam1) (counts)",
                       "Amplitude Cell 1 (Beam2) (counts)"})
                .Marks()
                .Unnumbered("Velocity Cell n (Beam1|X) (m/s)")
                .Unnumbered("Velocity Cell n (Beam2|Y) (m/s)")
                .Unnumbered("Amplitude Cell n (Beam1) (counts)")
                .Unnumbered("Amplitude Cell n (Beam2) (counts)");
            block("dat", list);
        }
        if (m_sensorWritten != 0) {
            ColumnList list(true);
            list.T6().Cols({"Blanking (m)", "Pitch (degrees)", "Roll (degrees)", "Pressure (dbar)", "Stage (m)",
                            "Quality (counts)", "StageP (m)", "QualityP (counts)", "Sound speed (m/s)",
                            "Stage meas above threshold (%)", "Press meas above threshold (%)", "Spare 1", "Spare 2",
                            "Spare 3"});
            block("sen", list);
        }
        if (m_stageWritten != 0)
            block("stg", StageList());
        if (m_rangeWritten != 0) {
            ColumnList list(true);
            // The range lines hold no number of beams.
            list.T6()
                .Cols({"Blanking (m)", "Noise amplitude beam 1 (counts)", "Noise amplitude beam 2 (counts)",
                       "Noise amplitude beam 3 (counts)", "Noise amplitude beam 4 (counts)",
                       "Amplitude Cell 1 (counts)", "Amplitude Cell 2 (counts)"})
                .Marks()
                .Unnumbered("Amplitude Cell n (counts)");
            // The range files share one block, titled literally ".ra[n]".
            block("ra[n]", list);
        }
        break;
    }

    default: {
        // The single-point current meter, and any other kind.
        const bool b = conf.IsOutputFormatAdv() != 0;
        const bool h = conf.IsHeadSubtype();
        const bool ct = conf.GetUser58Bit9() == 1;
        const bool ms5 = conf.GetUser68Bit12() != 0;
        const auto pointList = [&](bool withB, bool withC, bool withMs5) {
            ColumnList list;
            list.T6();
            if (withB)
                list.Cols({"Burst counter", "Ensemble counter"});
            list.Cols({"Error code", "Status code", "Velocity (Beam1|X|East) (m/s)", "Velocity (Beam2|Y|North) (m/s)",
                       "Velocity (Beam3|Z|Up) (m/s)", "Amplitude (Beam1) (counts)", "Amplitude (Beam2) (counts)",
                       "Amplitude (Beam3) (counts)", "Battery voltage (V)", "Soundspeed (m/s)"});
            if (h)
                list.Col("Soundspeed used (m/s)");
            list.Cols({"Heading (degrees)", "Pitch (degrees)", "Roll (degrees)", "Pressure (dbar)"});
            if (h)
                list.Col("Pressure (m)");
            list.Cols({"Temperature (degrees C)", "Analog input 1"});
            if (withC)
                list.Cols({"Conductivity (S/m)", "Salinity"});
            else
                list.Col("Analog input 2");
            list.Cols({"Speed (m/s)", "Direction (degrees)"});
            if (withB)
                list.Cols({"Magnetometer X (counts)", "Magnetometer Y (counts)", "Magnetometer Z (counts)"});
            if (withMs5 && !h && !withC)
                list.Cols({"Temperature (MS5) (degrees C)", "Oxygen (MS5) (mg/L)", "Turbidity (MS5) (NTU)",
                           "Conductivity (MS5) (mS)"});
            return list;
        };
        if (m_dataWritten != 0)
            block("dat", pointList(b, ct, ms5));
        if (m_diagnosticsWritten != 0)
            // The diagnostics lines have no burst, CT or magnetometer columns,
            // but carry the sonde's columns as the velocity lines do.
            block("dia", pointList(false, false, ms5));
        break;
    }
    }

    // Wave results, for every kind: a block whenever the file is open.
    if (m_waveParameterFile.IsOpen()) {
        ColumnList list;
        list.T6().Cols({"Spectrum type (0-Pressure, 1-Velocity, 3-AST)", "Significant height (Hm0) (m)",
                        "Mean 1/3 height (H3) (m)", "Mean 1/10 height (H10) (m)", "Maximum height (Hmax) (m)",
                        "Mean Height (Hmean) (m)", "Mean  period (Tm02) (s)", "Peak period (Tp) (s)",
                        "Mean zerocrossing period (Tz) (s)", "Mean 1/3 Period (T3) (s)", "Mean 1/10 Period (T10) (s)",
                        "Maximum Period (Tmax) (s)", "Peak direction (DirTp) (deg)", "Directional spread (SprTp) (deg)",
                        "Mean direction (Mdir) (deg)", "Unidirectivity index", "Mean Pressure (dbar)",
                        "Mean AST distance (m)", "Mean AST distance (Ice) (m)", "No Detects", "Bad Detects",
                        "Number of Zero-Crossings", "Current speed (wave cell) (m/s)",
                        "Current direction (wave cell) (degrees)", "Error Code"});
        block("wap", list);
    }
    if (m_waveBandFile.IsOpen()) {
        ColumnList list;
        list.T6().Cols({"Spectrum type (0-Pressure, 1-Velocity, 3-AST)", "Low frequency (Hz)", "High frequency (Hz)",
                        "Significant height (Hm0) (m)", "Mean  period (Tm02) (s)", "Peak period (Tp) (s)",
                        "Peak direction (DirTp) (deg)", "Directional spread (SprTp) (deg)",
                        "Mean direction (Mdir) (deg)", "Error Code"});
        block("wbd", list);
    }
    if (m_energySpectrumFile.IsOpen()) {
        ColumnList list;
        list.Unnumbered("Frequency Vector (Hz)")
            .Cols({"Power Spectrum (m^2/Hz)", "Power Spectrum (m^2/Hz)"})
            .Marks()
            .Letter("Power Spectrum (m^2/Hz)");
        block("was", list);
    }
    if (m_fourierFile.IsOpen()) {
        ColumnList list;
        list.Raw("Fourier Coefficients:")
            .Raw(" Burst 1  A1 [rows = # frequencies]")
            .Raw(" Burst 1  B1 [rows = # frequencies]")
            .Raw(" Burst 1  A2 [rows = # frequencies]")
            .Raw(" Burst 1  B2 [rows = # frequencies]")
            .Raw("       .")
            .Raw("       .")
            .Raw(" Burst n  A1 [rows = # frequencies]")
            .Raw(" Burst n  B1 [rows = # frequencies]")
            .Raw(" Burst n  A2 [rows = # frequencies]")
            .Raw(" Burst n  B2 [rows = # frequencies]");
        block("wcf", list);
    }
    return out;
}
