// Lines of the profile records (0x20, 0x21, 0x24, 0x28, 0x29, 0x2A): the
// sensor line, the per-beam velocity, amplitude and correlation lines, the
// profile block of the data file and the lag-2 line of the high-resolution
// profile.
#include "rawexport/qmfile.h"

#include "format/oceanhelpers.h"
#include "format/qmrecord.h"
#include "platform/fastformat.h"
#include "rawexport/linereading.h"

using namespace linereading;

namespace {

// The clock fills bytes 4 to 9. In a high-resolution record the milliseconds word follows it at
// offset 10.
constexpr std::size_t kClock = 4;

// Needs a record that reaches past the clock. Both callers first have it accepted by
// GetProfileLayout, and that order must stay.
fw::SYSTEMTIME ClockTime(fw::Bytes record)
{
    return BcdClockToSystemTime(BcdClockView(record.subspan(kClock, 6)), 0);
}

// The raw value has 24 bits split around byte 25, which is not part of it: the high byte is at 24,
// the low word at 26. A high byte of 1 and a low word of 16 give 65552, printed as 65.552.
double Pressure(fw::Bytes r) { return (U8(r, 24) * 65536.0 + U16(r, 26)) * 0.001; }

} // namespace

// The layout test comes before the first append, so a refused record leaves `out` as it was. The
// line is left open because its callers finish it differently: WriteProfileBeamLines adds a line
// end, FormatProfileBlock first adds the beam and cell counts.
bool CQmFile::FormatProfileSensorLine(std::string& out, const fw::SYSTEMTIME& time, fw::Bytes r,
                                      std::int32_t burst, std::int32_t sample) const
{
    ProfileLayout layout;
    if (!GetProfileLayout(r, m_beams, m_cells, layout))
        return false;
    const char* sep = Sep();
    // Either setting alone is enough to turn the pressure columns into distance columns.
    const bool distance = m_conf.HasDistanceMeasurement() != 0 || m_config.m_distanceEnabled != 0;
    const double temperature = I16(r, 28) * 0.01;

    // High-resolution records have their own column set and return early: milliseconds on the
    // time, burst and sample numbers, and analog words at 30 and 32 instead of 12 and 16.
    if (layout.hr) {
        AppendTimeColumns(out, time, U16(r, 10));
        // Bursts are counted from 0 internally and printed from 1, while the sample number is
        // printed as passed in.
        fw::AppendPrintf(out, "%s%5d%s%5d%s", sep, burst + 1, sep, sample, sep);
        AppendBits8(out, U16(r, 12) & 0xFFu);
        out += sep;
        AppendBits8(out, U8(r, 25));
        // The heading word is read unsigned here but signed in the branch for the other ids, so
        // the two differ for words from 0x8000 up. With distance measurement the pressure column
        // stays in place and prints 0.
        fw::AppendPrintf(out, "%s%5.1f%s%6.1f%s%5.1f%s%5.1f%s%5.1f%s%7.3f%s%6.2f%s", sep, U16(r, 14) * 0.1, sep,
                         U16(r, 16) * 0.1, sep, U16(r, 18) * 0.1, sep, I16(r, 20) * 0.1, sep, I16(r, 22) * 0.1, sep,
                         distance ? 0.0 : Pressure(r), sep, temperature, sep);
        AppendAnalogColumn(out, 1, U16(r, 30), temperature);
        out += sep;
        AppendAnalogColumn(out, 2, U16(r, 32), temperature);
        return true;
    }

    // With distance measurements the pressure words carry a distance (low
    // word) and a count (high byte), and the sound speed sees no pressure.
    const double pressure = distance ? 0.0 : Pressure(r);
    double soundSpeed = 0.0;
    std::uint16_t analog2 = 0;
    // The word at 16 has two uses. Without analog input it is the sound speed in tenths, so 15000
    // prints 1500.0, and the second analog column gets 0. With analog input it is the second
    // input's counts, and the sound speed has to come from the configuration or be computed.
    if (!m_conf.HasAnalogInput()) {
        soundSpeed = U16(r, 16) * 0.1;
    } else {
        analog2 = U16(r, 16);
        soundSpeed = m_config.m_soundSpeedUserSpecified == 1
                         ? m_config.m_soundSpeed
                         : SoundSpeed(m_config.m_salinity, temperature, pressure);
    }

    // Without a milliseconds argument the seconds column has no fraction. Burst and sample are not
    // printed in this form of the line.
    AppendTimeColumns(out, time);
    out += sep;
    AppendBits8(out, U16(r, 10) & 0xFFu);
    out += sep;
    AppendBits8(out, U8(r, 25));
    fw::AppendPrintf(out, "%s%5.1f%s%6.1f%s%5.1f%s%5.1f%s%5.1f%s", sep, U16(r, 14) * 0.1, sep, soundSpeed, sep,
                     I16(r, 18) * 0.1, sep, I16(r, 20) * 0.1, sep, I16(r, 22) * 0.1, sep);
    // A distance record prints two columns where a pressure record prints one, so the columns
    // after this point shift by one between the two set-ups.
    if (distance)
        fw::AppendPrintf(out, "%7.3f%s%5d", U16(r, 26) * 0.001, sep, static_cast<int>(U8(r, 24)));
    else
        fw::AppendPrintf(out, "%7.3f", pressure);
    fw::AppendPrintf(out, "%s%6.2f%s", sep, temperature, sep);
    AppendAnalogColumn(out, 1, U16(r, 12), temperature);
    out += sep;
    AppendAnalogColumn(out, 2, analog2, temperature);

    // Only id 0x20 records whose word at 30 is 1 carry these eight further columns, so lines of
    // the same id can differ in length.
    if (layout.id == 0x20 && U16(r, 30) == 1) {
        fw::AppendPrintf(out, " %8d%s %8d%s%6.1f%s%6.1f%s%6.1f%s%6.1f%s%6.1f%s%6.2f", I32(r, 32), sep, I32(r, 36),
                         sep, static_cast<double>(I16(r, 40)), sep, I16(r, 42) * 0.1, sep, I16(r, 44) * 0.1, sep,
                         I16(r, 46) * 0.1, sep, I16(r, 48) * 0.1, sep, I16(r, 50) * 0.01);
    }
    return true;
}

std::string CQmFile::FormatProfileSensorLine(const fw::SYSTEMTIME& time, fw::Bytes record, std::int32_t burst,
                                             std::int32_t sample) const
{
    std::string out;
    FormatProfileSensorLine(out, time, record, burst, sample);
    return out;
}

// Works out the layout anew on each call, so it can be used for a single beam without
// WriteProfileBeamLines. Every refusal comes before the first append.
bool CQmFile::AppendProfileBeamLine(std::string& out, fw::Bytes r, ProfileColumns columns, int beam,
                                    std::int32_t burst, std::int32_t sample) const
{
    ProfileLayout layout;
    if (!GetProfileLayout(r, m_beams, m_cells, layout) || beam < 0 || beam >= layout.beams)
        return false;
    // Id 0x29 has no velocity block and only 0x2A has correlations; without this test the layout
    // offsets would not point at such data.
    if ((columns == ProfileColumns::kVelocity && !layout.hasVelocity)
        || (columns == ProfileColumns::kCorrelation && !layout.hr))
        return false;
    const char* sep = Sep();
    if (layout.hr)
        fw::AppendPrintf(out, "%5d%s%5d%s", burst + 1, sep, sample, sep);
    const HotFormats& formats = GetHotFormats();
    // Cells are stored beam by beam: with 20 cells, beam 2 starts at index 40. That is 80 bytes
    // into the velocity block, whose values take two bytes, but 40 bytes into the amplitude or
    // correlation block.
    const std::size_t first = layout.Index(beam, 0);
    switch (columns) {
    case ProfileColumns::kVelocity: {
        // "%8.3f" first, then "%s%8.3f" (0.1 mm high-resolution: "%8.4f").
        const bool fine = layout.hr && m_conf.GetVelocityScaling() == 1;
        // The first value takes no separator, since it either begins the line or follows the one
        // that ends the high-resolution burst and sample columns.
        const char* firstFormat = fine ? "%8.4f" : "%8.3f";
        // These formats already contain the separator, so the number is their only argument.
        const char* nextFormat = fine ? formats.beamVelocityFine.c_str() : formats.beamVelocity.c_str();
        const std::size_t at = layout.velocity + 2 * first;
        fw::AppendPrintf(out, firstFormat, I16(r, at) * m_velocityScale);
        for (int c = 1; c < layout.cells; ++c)
            fw::AppendPrintf(out, nextFormat, I16(r, at + 2 * static_cast<std::size_t>(c)) * m_velocityScale);
        break;
    }
    case ProfileColumns::kAmplitude:
    case ProfileColumns::kCorrelation: {
        // "%6.1f" first, then "%s%6.1f".
        const std::size_t at = (columns == ProfileColumns::kAmplitude ? layout.amplitude : layout.correlation) + first;
        fw::AppendPrintf(out, "%6.1f", static_cast<double>(U8(r, at)));
        for (int c = 1; c < layout.cells; ++c)
            fw::AppendPrintf(out, formats.beamAmplitude.c_str(), static_cast<double>(U8(r, at + static_cast<std::size_t>(c))));
        break;
    }
    }
    out += '\n';
    return true;
}

bool CQmFile::WriteProfileBeamLines(fw::Bytes record, std::int32_t selection, std::int32_t burst,
                                    std::int32_t sample)
{
    ProfileLayout layout;
    if (!GetProfileLayout(record, m_beams, m_cells, layout))
        return false;
    // One member buffer serves every line to avoid an allocation per beam. It must be cleared
    // before each use, and nothing called while a line is being built may use it.
    std::string& line = m_beamLineBuffer;

    if ((selection & kExportSensors) != 0) {
        line.clear();
        FormatProfileSensorLine(line, ClockTime(record), record, burst, sample);
        line += '\n';
        if (m_sensorFile.IsOpen())
            m_sensorFile.WriteString(line);
        m_sensorWritten = 1;
    }
    // Counted once per accepted record, whatever the selection asks for.
    ++m_measurementCount;

    auto writeBeams = [&](ProfileColumns columns, std::array<CStdioFileExt, kMaxSlotBeams>& files,
                          std::int32_t& written) {
        // GetProfileLayout accepts at most four beams, which keeps `j` inside the kMaxSlotBeams
        // files.
        for (int j = 0; j < layout.beams; ++j) {
            line.clear();
            AppendProfileBeamLine(line, record, columns, j, burst, sample);
            if (files[static_cast<std::size_t>(j)].IsOpen())
                files[static_cast<std::size_t>(j)].WriteString(line);
        }
        written = 1;
    };
    // Testing the layout here as well as in AppendProfileBeamLine keeps the written flag unchanged
    // for records without such data.
    if ((selection & kExportVelocity) != 0 && layout.hasVelocity)
        writeBeams(ProfileColumns::kVelocity, m_velocityFiles, m_velocityWritten);
    if ((selection & kExportAmplitude) != 0)
        writeBeams(ProfileColumns::kAmplitude, m_amplitudeFiles, m_amplitudeWritten);
    if ((selection & kExportCorrelation) != 0 && layout.hr)
        writeBeams(ProfileColumns::kCorrelation, m_correlationFiles, m_correlationWritten);
    return true;
}

bool CQmFile::FormatProfileBlock(std::string& out, fw::Bytes r, std::int32_t burst, std::int32_t sample) const
{
    ProfileLayout layout;
    if (!GetProfileLayout(r, m_beams, m_cells, layout))
        return false;
    const char* sep = Sep();
    FormatProfileSensorLine(out, ClockTime(r), r, burst, sample);
    // Completes the sensor line, which was left open, with the beam and cell counts.
    fw::AppendPrintf(out, "%s%1d%s%3d\n", sep, layout.beams, sep, layout.cells);

    // Cell numbers and distances follow the user's choice of first cell. With a cell size of 0.5 m
    // and an offset of 0.2 m the first row is cell 1 at 0.70 m, or cell 0 at 0.00 m when numbering
    // starts from zero.
    const CellGeometry geometry = ProfileCellGeometry(layout.hr, m_config, m_conf);
    const HotFormats& formats = GetHotFormats();
    const bool fine = layout.hr && m_conf.GetVelocityScaling() == 1;
    // Velocities and speed "%s%7.3f" ("%s%7.4f" with 0.1 mm high-resolution
    // velocities); rows begin "%3d%s%6.2f" ("%3d%s%7.3f" high-resolution).
    const char* velocityFormat = fine ? formats.rowVelocityFine.c_str() : formats.rowVelocity.c_str();
    const char* rowFormat = layout.hr ? formats.rowStartHr.c_str() : formats.rowStart.c_str();
    // Rows run over cells while the record is ordered by beam, so each value is fetched through
    // Index: with 3 beams of 10 cells, row 4 reads indexes 4, 14 and 24.
    for (int c = 0; c < layout.cells; ++c) {
        fw::AppendPrintf(out, rowFormat, geometry.Number(c), geometry.Distance(c));
        // Reset for each row; with a single beam `v2` stays 0 in the speed and direction.
        double v1 = 0.0;
        double v2 = 0.0;
        for (int j = 0; j < layout.beams; ++j) {
            // Amplitude-only records (0x29) have no velocities: their
            // velocity, speed and direction columns print 0.
            const double v = layout.hasVelocity ? I16(r, layout.velocity + 2 * layout.Index(j, c)) * m_velocityScale
                                                : 0.0;
            if (j == 0)
                v1 = v;
            else if (j == 1)
                v2 = v;
            fw::AppendPrintf(out, velocityFormat, v);
        }
        // Amplitudes (and correlations) "%s%5.1f", direction "%s%7.2f".
        for (int j = 0; j < layout.beams; ++j)
            fw::AppendPrintf(out, formats.rowAmplitude.c_str(),
                             static_cast<double>(U8(r, layout.amplitude + layout.Index(j, c))));
        if (layout.hr) {
            for (int j = 0; j < layout.beams; ++j)
                fw::AppendPrintf(out, formats.rowAmplitude.c_str(),
                                 static_cast<double>(U8(r, layout.correlation + layout.Index(j, c))));
        }
        double speed = 0.0;
        double direction = 0.0;
        SpeedAndDirection(v1, v2, speed, direction);
        fw::AppendPrintf(out, velocityFormat, speed);
        fw::AppendPrintf(out, formats.rowDirection.c_str(), direction);
        // High-resolution rows end in six columns that are constant 0 and take nothing from the
        // record.
        if (layout.hr) {
            for (int k = 0; k < 6; ++k)
                fw::AppendPrintf(out, "%s%1d", sep, 0);
        }
        out += '\n';
    }
    return true;
}

std::string CQmFile::FormatProfileBlock(fw::Bytes record, std::int32_t burst, std::int32_t sample) const
{
    std::string out;
    FormatProfileBlock(out, record, burst, sample);
    return out;
}

bool CQmFile::FormatHrLag2Line(std::string& out, const fw::SYSTEMTIME& time, fw::Bytes r) const
{
    // Beam and cell counts play no part here, so GetProfileLayout is not needed. The size test
    // must precede `r[1]`, and 48 data bytes plus the checksum word cover every read below, the
    // last being byte 47.
    if (r.size() < 2 || r[1] != 0x2A || !HoldsData(r, 48))
        return false;
    const char* sep = Sep();
    const char* format = m_conf.GetVelocityScaling() == 1 ? "%s%8.4f%s%8.4f%s%8.4f" : "%s%8.3f%s%8.3f%s%8.3f";
    AppendTimeColumns(out, time, U16(r, 10));
    fw::AppendPrintf(out, format, sep, I16(r, 36) * m_velocityScale, sep, I16(r, 38) * m_velocityScale, sep,
                     I16(r, 40) * m_velocityScale);
    // Six single bytes, 42 to 47, printed as unscaled counts after the three scaled velocities.
    for (std::size_t b = 42; b < 48; ++b)
        fw::AppendPrintf(out, "%s%5d", sep, static_cast<int>(U8(r, b)));
    out += '\n';
    return true;
}

std::string CQmFile::FormatHrLag2Line(const fw::SYSTEMTIME& time, fw::Bytes record) const
{
    std::string out;
    FormatHrLag2Line(out, time, record);
    return out;
}
