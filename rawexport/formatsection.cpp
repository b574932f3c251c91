// The "Data file format" section of the header file: for every export file
// the conversion wrote, a block with the file's name and its numbered column
// list. The lists describe the lines the line writers produce.
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "format/instrumentkind.h"
#include "platform/fastformat.h"
#include "rawexport/columnlist.h"
#include "rawexport/formatlists.h"
#include "rawexport/headertext.h"
#include "rawexport/qmfile.h"

using headertext::AppendBlock;
using headertext::BeamQuantity;
using headertext::ColumnList;

namespace {

// Builds the text that tells a reader which column of each exported file holds which quantity.
// FormatDataFileFormats branches on the instrument kind, tests the flags that record which files
// were written, fills a ColumnList for each and has the local block lambda append it to one
// string; WriteDataFileFormats passes that string to the header file. The flags and the open wave
// files must therefore already reflect the conversion when the section is formatted. A column's
// number is its place in the list, so an optional column shifts those after it and the order here
// has to follow the line writers. kRaw selects the raw wording in the list builders shared with
// the processed header.
constexpr auto kRaw = headertext::HeaderVariant::Raw;

// The wave-data list. Every form of the sample line ends with its velocity
// and amplitude columns, four of each without surface tracking.
ColumnList WaveDataList(bool timed, bool ast, bool suv, int kind)
{
    ColumnList list(true);
    // The two openings exclude each other: a timed sample line has no burst or ensemble counter
    // column, and an untimed one has both.
    if (timed)
        list.T6();
    else
        list.Cols({"Burst counter", "Ensemble counter"});
    list.Col("Pressure (dbar)");
    // With surface tracking, beam 4 appears only in the three AST columns, so this form has three
    // velocities and three amplitudes and returns early. The kind is not looked at on this path.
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
    // Without surface tracking a spare column stands before the analog input, and the SUV flag has
    // no influence.
    list.Cols({"Spare", "Analog input"});
    // This kind keeps a place for a fourth velocity and a fourth amplitude, labelled N/A, so its
    // lines have the same eight closing columns as those of the other kinds. Its velocity labels
    // do not depend on the time flag.
    if (kind == kSorvantaProfiler) {
        list.Cols({"Velocity (Beam1|X|East) (m/s)", "Velocity (Beam2|Y|North) (m/s)", "Velocity (Beam3|Z|Up) (m/s)",
                   "Velocity (N/A) (m/s)", "Amplitude (Beam1) (counts)", "Amplitude (Beam2) (counts)",
                   "Amplitude (Beam3) (counts)", "Amplitude (N/A) (counts)"});
    } else {
        // Only the names of the first three velocities differ between timed and untimed lines;
        // their number does not, so the columns that follow keep their positions relative to them.
        // The fourth velocity is named by its beam alone in both forms.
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
    // Fourteen fixed columns come before the cell amplitudes, which puts cell 1 in column 15 and
    // cell n in column 14 + n. The number of cells varies, so the list names two cells and then
    // gives one unnumbered entry for the rest. A column added before the cells would shift all of
    // them.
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
    // The first 13 columns keep the order of the untimed surface tracking line without SUV, with
    // "Unused" where that line has its analog input. The cells start at column 14, so cell n is
    // column 13 + n. Unlike StageList, this list asks for a closing line break.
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
    // The section is formatted completely before the one write. FormatHeaderFile uses the same
    // formatter to join the section to a longer text, so a change to the lists reaches both
    // callers.
    header.WriteString(FormatDataFileFormats(baseName, selection));
}

std::string CQmFile::FormatDataFileFormats(const std::string& baseName, std::int32_t selection) const
{
    const CConfig& c = m_config;
    const CQmConf& conf = m_conf;
    const int kind = m_kind;
    // The configuration stores its switches as integers, and any nonzero value counts as on.
    const bool hr = c.m_isHr != 0;
    const bool enu = m_enuOption != 0;

    // The title is stored without a closing line break, so what is appended next continues from
    // the end of this line. The title is there even when no file was written and no block follows.
    std::string out = "\nData file format";
    // The lambda holds the output string and the base name by reference and appends at once, so
    // the order of the tests below is the order of the blocks in the header.
    const auto block = [&](std::string_view extension, const ColumnList& list) {
        AppendBlock(out, baseName, extension, list);
    };

    // Each kind has its own set of possible files. Within a branch, a file that was not written
    // gets no block, whatever the configuration says about the instrument.
    switch (kind) {
    case kPellanVelocimeter: {
        if (m_velocityHeaderWritten != 0) {
            ColumnList list;
            // The distances come in two groups, one for the start and one for the end. In both,
            // three per-beam values in counts come before two averages in millimetres, so the unit
            // changes inside the group.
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
            // These 18 columns are present on each velocity line, with or without inertial data.
            // They begin with counters and hold no time, and the checksum flag is column 18.
            list.Cols({"Burst counter", "Ensemble counter (1-65536)", "Velocity (Beam1|X|East) (m/s)",
                       "Velocity (Beam2|Y|North) (m/s)", "Velocity (Beam3|Z|Up) (m/s)", "Amplitude (Beam1) (counts)",
                       "Amplitude (Beam2) (counts)", "Amplitude (Beam3) (counts)", "SNR (Beam1) (dB)",
                       "SNR (Beam2) (dB)", "SNR (Beam3) (dB)", "Correlation (Beam1) (%)", "Correlation (Beam2) (%)",
                       "Correlation (Beam3) (%)", "Pressure (dbar)", "Analog input 1", "Analog input 2",
                       "Checksum (1=failed)"});
            // The data type is looked at only when the inertial mode is on; otherwise the list
            // ends at the checksum. The four known types all open with an ensemble counter in
            // column 19 and a timer in column 20, and differ from column 21 on.
            if (c.m_imuMode != 0) {
                // The inertial columns follow on the same lines, from 19.
                switch (c.m_imuDataType) {
                // Type 0 is the longest fixed form, with 20 columns from 19 to 38. The nine matrix
                // elements fill columns 30 to 38, row by row.
                case 0:
                    list.Cols({"Ensemble counter", "Timer (s)", "Acceleration X (m/s^2)", "Acceleration Y (m/s^2)",
                               "Acceleration Z (m/s^2)", "Angular Rate X (deg/s)", "Angular Rate Y (deg/s)",
                               "Angular Rate Z (deg/s)", "Magnetometer X (Gauss)", "Magnetometer Y (Gauss)",
                               "Magnetometer Z (Gauss)", "Orientation Matrix 1,1", "Orientation Matrix 1,2",
                               "Orientation Matrix 1,3", "Orientation Matrix 2,1", "Orientation Matrix 2,2",
                               "Orientation Matrix 2,3", "Orientation Matrix 3,1", "Orientation Matrix 3,2",
                               "Orientation Matrix 3,3"});
                    break;
                // Type 1 has 11 columns, 19 to 29, and no orientation matrix.
                case 1:
                    list.Cols({"Ensemble counter", "Timer (s)", "Stabilized Acceleration X (m/s^2)",
                               "Stabilized Acceleration Y (m/s^2)", "Stabilized Acceleration Z (m/s^2)",
                               "Angular Rate X (deg/s)", "Angular Rate Y (deg/s)", "Angular Rate Z (deg/s)",
                               "Stabilized Magnetometer X (Gauss)", "Stabilized Magnetometer Y (Gauss)",
                               "Stabilized Magnetometer Z (Gauss)"});
                    break;
                // Type 2 also ends at column 29, but columns 21 to 26 hold angle and velocity
                // increments instead of accelerations and rates. The column count alone therefore
                // cannot tell types 1 and 2 apart.
                case 2:
                    list.Cols({"Ensemble counter", "Timer (s)", "DeltaAngle X (deg)", "DeltaAngle Y (deg)",
                               "DeltaAngle Z (deg)", "DeltaVelocity X (m/s)", "DeltaVelocity Y (m/s)",
                               "DeltaVelocity Z (m/s)", "Magnetic Field X (Gauss)", "Magnetic Field Y (Gauss)",
                               "Magnetic Field Z (Gauss)"});
                    break;
                // Type 3 shares its first eight columns with type 2 and then goes straight to the
                // matrix, in columns 27 to 35, with no magnetic field between them.
                case 3:
                    list.Cols({"Ensemble counter", "Timer (s)", "DeltaAngle X (deg)", "DeltaAngle Y (deg)",
                               "DeltaAngle Z (deg)", "DeltaVelocity X (m/s)", "DeltaVelocity Y (m/s)",
                               "DeltaVelocity Z (m/s)", "Orientation Matrix 1,1", "Orientation Matrix 1,2",
                               "Orientation Matrix 1,3", "Orientation Matrix 2,1", "Orientation Matrix 2,2",
                               "Orientation Matrix 2,3", "Orientation Matrix 3,1", "Orientation Matrix 3,2",
                               "Orientation Matrix 3,3"});
                    // With the ENU option the orientation angles follow the matrix as columns 36
                    // to 38. They come last, so the numbers of the other columns are the same with
                    // and without the option.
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
            // The ENU option removes the three orientation angles from the sensor lines, which
            // moves the temperature three places forward. The test uses the option alone and does
            // not ask for the inertial mode or its data type.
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
        // Of all the branches only this one adds a line break after its blocks, and it does so
        // even when no block was written. Any wave result block below then starts after that
        // break.
        out += '\n';
        break;
    }

    case kQuintaroVelocimeter: {
        if (m_dataWritten != 0) {
            ColumnList list(true);
            // The file mark and the time are optional in the data but still occupy columns 1 and 2
            // here, so the ensemble counter is column 3. After the status come four groups of four
            // beams: velocity from column 5, amplitude from 9, SNR from 13 and correlation from
            // 17.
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
            // This kind's sensor lines have a layout of their own, with no time, status or
            // checksum column, so the Pellan's sensor list cannot be reused for them.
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
            // The loop covers the smaller of 4 and the beam count, because PerBeamList accepts
            // beams 1 to 4 only. Three beams give v1, v2 and v3, and a count of 0 gives no block.
            // The amplitude and correlation loops keep the same bound.
            for (int b = 1; b <= 4 && beams > b - 1; ++b)
                block(fw::FastFormat("v%d", b), headertext::PerBeamList(BeamQuantity::Velocity, b, hr, zCell, kRaw));
            // The ".hr2" block depends on the velocity flag as well as on HR, so an export without
            // velocity files does not mention it.
            if (hr)
                block("hr2", headertext::Hr2List());
        }
        // The HR flag is passed as the counters argument. On an HR instrument the Z-cell flag
        // therefore has no effect on these lists.
        if (m_amplitudeWritten != 0) {
            for (int b = 1; b <= 4 && beams > b - 1; ++b)
                block(fw::FastFormat("a%d", b), headertext::PerBeamList(BeamQuantity::Amplitude, b, hr, zCell, kRaw));
        }
        if (m_correlationWritten != 0) {
            for (int b = 1; b <= 4 && beams > b - 1; ++b)
                block(fw::FastFormat("c%d", b), headertext::PerBeamList(BeamQuantity::Correlation, b, hr, zCell, kRaw));
        }
        if (m_sensorWritten != 0)
            block("sen", headertext::SensorList(c.m_distanceEnabled != 0, hr));
        // The raw header chooses between the HR and the classic shape only. An instrument with
        // m_newestFamily set but no HR gets the classic list here.
        if (m_dataWritten != 0)
            block("dat", headertext::ProfileDataList(hr ? headertext::ProfileShape::Hr : headertext::ProfileShape::Classic,
                                                     hr, kRaw));
        if (m_csvWritten != 0)
            block("csv", headertext::CsvList());
        if (m_nmeaWritten != 0)
            block("nmea", headertext::NmeaList());
        if (m_waveHeaderSeen != 0) {
            // This option bit in the selection asks for the long wave header line. It affects the
            // ".whd" list only; the other blocks do not depend on the selection.
            const bool full = (selection & kExportHeaderOption) != 0;
            // The short list needs both conditions: the option bit clear and an instrument of the
            // newest family. An older instrument gets the long list even without the bit, and a
            // newest one gets it as soon as the bit is set.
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
                // The clipped window is appended last, as the 20th entry named here after 19
                // others, so asking for the full form changes no earlier column number.
                if (full)
                    list.Col("AST window clipped (m)");
                block("whd", list);
            }
        }
        // The time flag chooses the opening of the line, and the AST and SUV flags the middle
        // part. The kind makes a difference only when there is no surface tracking.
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
            // Cell 1 is described as two velocities followed by two amplitudes, and the unnumbered
            // entries repeat the same four for cell n. If the contents of a cell change, both
            // halves of this list have to change together.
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
            // On this kind the ".sen" lines carry stage results rather than the usual voltage and
            // heading values. They overlap with StageList but have two percentage columns after
            // the sound speed and no cell amplitudes.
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
        // The head subtype adds two columns, the sound speed used and the pressure in metres, and
        // suppresses the sonde's columns. The lambda below captures it, so it applies to the
        // velocity and the diagnostics lines alike.
        const bool h = conf.IsHeadSubtype();
        const bool ct = conf.GetUser58Bit9() == 1;
        const bool ms5 = conf.GetUser68Bit12() != 0;
        // The other three choices are parameters because the diagnostics lines share this layout
        // with some of them switched off. With bursts and CT on and the head subtype off, the list
        // has 25 columns besides those of T6: 2 counters, 10 up to the sound speed, 4 up to the
        // pressure, 2 up to the first analog input, 2 for CT, 2 for speed and direction and 3
        // magnetometer values.
        const auto pointList = [&](bool withB, bool withC, bool withMs5) {
            ColumnList list;
            list.T6();
            // The burst choice acts in two places: it adds two counters here and three
            // magnetometer columns near the end.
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
            // Conductivity and salinity take the place of the second analog input, so CT makes the
            // line one column longer, not two.
            if (withC)
                list.Cols({"Conductivity (S/m)", "Salinity"});
            else
                list.Col("Analog input 2");
            list.Cols({"Speed (m/s)", "Direction (degrees)"});
            if (withB)
                list.Cols({"Magnetometer X (counts)", "Magnetometer Y (counts)", "Magnetometer Z (counts)"});
            // The sonde's four columns appear only when neither the head subtype nor CT is in use,
            // even if the sonde flag is set. They stay at the end, after any magnetometer columns.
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
    if (m_waveParameterFile.IsOpen())
        block("wap", headertext::WaveParameterList());
    // This list is built in place because the shared list header declares no builder for ".wbd".
    // As with the other wave results, the test is whether the file is open, not a written flag.
    if (m_waveBandFile.IsOpen()) {
        ColumnList list;
        list.T6().Cols({"Spectrum type (0-Pressure, 1-Velocity, 3-AST)", "Low frequency (Hz)", "High frequency (Hz)",
                        "Significant height (Hm0) (m)", "Mean  period (Tm02) (s)", "Peak period (Tp) (s)",
                        "Peak direction (DirTp) (deg)", "Directional spread (SprTp) (deg)",
                        "Mean direction (Mdir) (deg)", "Error Code"});
        block("wbd", list);
    }
    if (m_energySpectrumFile.IsOpen())
        block("was", headertext::EnergySpectrumList());
    if (m_fourierFile.IsOpen())
        block("wcf", headertext::FourierCoefficientText());
    return out;
}
