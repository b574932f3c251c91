/*
 * Builds the column descriptions for the text export files, with one function for each kind of
 * list. Each function fills a fresh ColumnList from top to bottom and returns it by value, so the
 * order of the calls on the list is the order of the described columns. Flags, the profile shape
 * and the header variant choose between layouts; lists without arguments are fixed. The functions
 * share no state and can be called in any order.
 */
#include "rawexport/formatlists.h"

#include <string>

#include "platform/fastformat.h"

namespace headertext {

// Describes one beam's file by example: two leading cells, the marks, then cell "n" for the last
// one. Velocity, beam 2, zCell without counters gives "Velocity Cell 0 (Beam2|Y|North) (m/s)", the
// same for cell 1, and finally cell n.
ColumnList PerBeamList(BeamQuantity quantity, int beam, bool counters, bool zCell, HeaderVariant variant)
{
    static constexpr const char* kVelocityBeams[] = {"Beam1|X|East", "Beam2|Y|North", "Beam3|Z|Up", "Beam4|Z2|Up2"};
    // The clamp keeps beam - 1 inside the four-entry table: 0 becomes 1 and 7 becomes 4.
    // Everything below sees the clamped number, including the test for beam 4 at the end.
    if (beam < 1)
        beam = 1;
    if (beam > 4)
        beam = 4;
    // Whatever is neither velocity nor amplitude falls through to correlation, here and in the
    // unit below. A new quantity needs a branch in both places, or it is labelled as correlation
    // in percent.
    const char* what = quantity == BeamQuantity::Velocity    ? "Velocity Cell"
                       : quantity == BeamQuantity::Amplitude ? "Amplitude Cell"
                                                             : "Correlation Cell";
    const char* unit = quantity == BeamQuantity::Velocity    ? "m/s"
                       : quantity == BeamQuantity::Amplitude ? "counts"
                                                             : "%";
    // Only velocity names list the axis alternatives; amplitude and correlation of beam 2 are
    // plain "Beam2".
    const std::string beamName = quantity == BeamQuantity::Velocity ? std::string(kVelocityBeams[beam - 1])
                                                                     : fw::FastFormat("Beam%d", beam);
    // The unit goes in as an argument, not as part of the format, so the "%" of correlation is
    // printed as it is.
    const auto cell = [&](const char* k) { return fw::FastFormat("%s %s (%s) (%s)", what, k, beamName.c_str(), unit); };

    ColumnList list;
    // Counters take precedence over zCell: with both set, the cells start at 1. Correlation has no
    // cell 0, so zCell changes nothing for it.
    if (counters) {
        list.Cols({"Burst counter", "Ensemble counter"});
        list.Col(cell("1")).Col(cell("2"));
    } else if (zCell && quantity != BeamQuantity::Correlation) {
        list.Col(cell("0")).Col(cell("1"));
    } else {
        list.Col(cell("1")).Col(cell("2"));
    }
    list.Marks().Letter(cell("n"));
    // Only the raw correlation list of beam 4 without counters gets the closing break; the other
    // per-beam lists end at cell n.
    if (variant == HeaderVariant::Raw && !counters && quantity == BeamQuantity::Correlation && beam == 4)
        list.EndWithBreak();
    return list;
}

// Nine columns for three beams, grouped by quantity and not by beam: three velocities, three
// amplitudes, three correlations.
ColumnList Hr2List()
{
    ColumnList list;
    list.T6(true).Cols({"Velocity (Beam1) (m/s)", "Velocity (Beam2) (m/s)", "Velocity (Beam3) (m/s)",
                        "Amplitude (Beam1) (counts)", "Amplitude (Beam2) (counts)", "Amplitude (Beam3) (counts)",
                        "Correlation (Beam1) (%)", "Correlation (Beam2) (%)", "Correlation (Beam3) (%)"});
    return list;
}

// Three layouts of the sensor columns. The distance layout has 12 columns, with distance and its
// quality in place of pressure; the plain one has 11, and the counters add two in front for 13.
ColumnList SensorList(bool distance, bool counters)
{
    ColumnList list(true);
    // Distance is tested first, so counters are ignored when both flags are set.
    if (distance) {
        list.T6().Cols({"Error code", "Status code", "Battery voltage (V)", "Soundspeed (m/s)", "Heading (degrees)",
                        "Pitch (degrees)", "Roll (degrees)", "Distance (m)", "Distance Quality (counts)",
                        "Temperature (degrees C)", "Analog input 1", "Analog input 2"});
    } else if (counters) {
        list.T6(true).Cols({"Burst counter", "Ensemble counter", "Error code", "Status code", "Battery voltage (V)",
                            "Soundspeed (m/s)", "Heading (degrees)", "Pitch (degrees)", "Roll (degrees)",
                            "Pressure (dbar)", "Temperature (degrees C)", "Analog input 1", "Analog input 2"});
    } else {
        list.T6().Cols({"Error code", "Status code", "Battery voltage (V)", "Soundspeed (m/s)", "Heading (degrees)",
                        "Pitch (degrees)", "Roll (degrees)", "Pressure (dbar)", "Temperature (degrees C)",
                        "Analog input 1", "Analog input 2"});
    }
    return list;
}

// Describes a profile block in two parts: the header columns, then the columns of a single cell,
// which the closing line declares repeated. The text therefore does not depend on the number of
// cells.
ColumnList ProfileDataList(ProfileShape shape, bool counters, HeaderVariant variant)
{
    ColumnList list;
    list.Raw("Header...");
    list.T6();
    // The Hr shape has the counters whatever the flag says, Newest only on request, and any other
    // shape never.
    if (shape == ProfileShape::Hr || (shape == ProfileShape::Newest && counters))
        list.Cols({"Burst counter", "Ensemble counter"});
    list.Cols({"Error code", "Status code", "Battery voltage (V)", "Soundspeed (m/s)", "Heading (degrees)",
               "Pitch (degrees)", "Roll (degrees)", "Pressure (dbar)", "Temperature (degrees C)", "Analog input 1",
               "Analog input 2", "Number of beams", "Number of cells"});
    if (shape == ProfileShape::Newest) {
        // Four beams, numbered like every other list.
        list.Raw("Velocity profile...").NumberFrom(1);
        list.Cols({"Cell number", "Cell position (m)", "Velocity (Beam1|X|East) (m/s)",
                   "Velocity (Beam2|Y|North) (m/s)", "Velocity (Beam3|Z|Up) (m/s)", "Velocity (Beam4|Z2|Up2) (m/s)",
                   "Amplitude (Beam1) (counts)", "Amplitude (Beam2) (counts)", "Amplitude (Beam3) (counts)",
                   "Amplitude (Beam4) (counts)", "Correlation (Beam1) (%)", "Correlation (Beam2) (%)",
                   "Correlation (Beam3) (%)", "Correlation (Beam4) (%)", "Speed (m/s)", "Direction (degrees)"});
    } else {
        const bool hr = shape == ProfileShape::Hr;
        list.Raw("").Raw("Velocity profile...").NumberFrom(1);
        for (const auto spec :
             {"Cell number", "Cell position (m)", "Velocity (Beam1|X|East) (m/s)", "Velocity (Beam2|Y|North) (m/s)",
              "Velocity (Beam3|Z|Up) (m/s)", "Amplitude (Beam1) (counts)", "Amplitude (Beam2) (counts)",
              "Amplitude (Beam3) (counts)"})
            list.CellCol(spec);
        // Correlation belongs between amplitude and speed, so the Hr additions are split in two:
        // three columns here and six spares after the direction. That makes 19 cell columns for Hr
        // against 10 without it.
        if (hr) {
            for (const auto spec : {"Correlation (Beam1) (%)", "Correlation (Beam2) (%)", "Correlation (Beam3) (%)"})
                list.CellCol(spec);
        }
        list.CellCol("Speed (m/s)").CellCol("Direction (degrees)");
        if (hr) {
            for (int k = 0; k < 6; ++k)
                list.CellCol("Spare");
        }
    }
    list.Raw(" ...repeated for all cells in profile.");
    // Here the processed variant gets the closing break, while in PerBeamList it is the raw one.
    if (variant == HeaderVariant::Processed)
        list.EndWithBreak();
    return list;
}

// The "10-11" in the last line is fixed text that counts DateTime as column 1, which puts speed at
// 10 and direction at 11. Adding or removing a column before them means changing that text too.
ColumnList CsvList()
{
    ColumnList list;
    list.Padded("DateTime")
        .Cols({"Battery voltage (V)", "Heading (degrees)", "Pitch (degrees)", "Roll (degrees)", "Pressure (dbar)",
               "Temperature (degrees C)", "Analog input 1", "Analog input 2", "Speed cell 1 (m/s)",
               "Direction cell 1 (degrees)"})
        .Raw("10-11 repeated for all cells in profile.");
    return list;
}

ColumnList NmeaList()
{
    ColumnList list;
    list.Raw(" Refer to Interface Guide for format description.");
    return list;
}

ColumnList WaveParameterList()
{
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
    return list;
}

// The frequency vector stands outside the numbering. The repeated label is intended: two sample
// entries, the marks, then the lettered entry for the last.
ColumnList EnergySpectrumList()
{
    ColumnList list;
    list.Unnumbered("Frequency Vector (Hz)")
        .Cols({"Power Spectrum (m^2/Hz)", "Power Spectrum (m^2/Hz)"})
        .Marks()
        .Letter("Power Spectrum (m^2/Hz)");
    return list;
}

ColumnList FourierCoefficientText()
{
    ColumnList list;
    list.Raw("Fourier Coefficients:");
    for (const char* burst : {"1", "n"}) {
        // The dots stand for the bursts left out, so they come once, just before the terms of
        // burst n.
        if (burst[0] == 'n')
            list.Raw("       .").Raw("       .");
        for (const char* term : {"A1", "B1", "A2", "B2"})
            list.Raw(fw::FastFormat(" Burst %s  %s [rows = # frequencies]", burst, term));
    }
    return list;
}

ColumnList DirectionalSpectrumList()
{
    ColumnList list;
    list.Unnumbered("Frequency Vector (Hz)")
        .Cols({"Directional Spectrum (deg)", "Directional Spectrum (deg)"})
        .Marks()
        .Letter("Directional Spectrum (deg)");
    return list;
}

ColumnList FullDirectionalSpectrumText()
{
    ColumnList list;
    // The 90 columns follow from the 4-degree step: 0 to 356 is 356 / 4 + 1 = 90 directions.
    list.Raw("Full Directional Spectrum:")
        .Raw("Each row is one frequency, with a matching start frequency")
        .Raw("and frequency step as the data in the energy file *.WAS")
        .Raw("(Note: Energy spectra for AST data can extend to a higher end")
        .Raw("frequency if configured in the processing settings).")
        .Raw("Default frequency is 0.02:0.01:[0.49 or 0.99] Hz ")
        .Raw("Each column is dicretized by 4 degrees 0:4:356 degrees")
        .Raw(" Burst 1  [rows = # frequencies]x[90 columns]   (Normalized-Energy/degree)")
        .Raw(" Burst 2")
        .Raw("       .")
        .Raw("       .")
        .Raw(" Burst n");
    return list;
}

ColumnList WaveForceText()
{
    ColumnList list;
    list.Raw("Format for WaveForce Tecknologies Wavector import");
    return list;
}

ColumnList AstTimeSeriesText()
{
    ColumnList list;
    list.Raw("AST Time Series:");
    for (const char* burst : {"1", "n"}) {
        // Dots separate the bursts only; samples 1, 2 and n follow each other directly, giving
        // three lines per burst.
        if (burst[0] == 'n')
            list.Raw("       .").Raw("       .");
        for (const char* sample : {"1", "2", "n"})
            list.Raw(fw::FastFormat(" Burst %s  Sample %s   AST distance (meter)  Pressure (dBar)", burst, sample));
    }
    return list;
}

} // namespace headertext
