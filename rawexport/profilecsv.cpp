// The CSV file of the profile records: one title line, then per profile the
// record time, the sensor values and speed and direction per cell, with the
// CSV separator between the columns.
#include "rawexport/qmfile.h"

#include "format/qmrecord.h"
#include "platform/dateformat.h"
#include "platform/fastformat.h"
#include "rawexport/linereading.h"

using namespace linereading;

namespace {

// Ends a CSV line: exactly the trailing separator goes (a line ends in one
// after every column), then the line end.
void EndCsvLine(std::string& out, std::size_t lineStart, const std::string& separator)
{
    if (!separator.empty() && out.size() - lineStart >= separator.size()
        && out.compare(out.size() - separator.size(), separator.size(), separator) == 0)
        out.resize(out.size() - separator.size());
    out += '\n';
}

} // namespace

bool CQmFile::FormatProfileCsvLine(std::string& out, const fw::SYSTEMTIME& /*recordTime*/, fw::Bytes r,
                                   std::int32_t /*burst*/, std::int32_t /*sample*/) const
{
    ProfileLayout layout;
    if (!GetProfileLayout(r, m_beams, m_cells, layout))
        return false;
    const std::string& sep = m_csvSeparator;

    if (m_csvWritten == 0) {
        const std::size_t start = out.size();
        for (const char* title :
             {"DateTime", "Battery", "Heading", "Pitch", "Roll", "Pressure", "Temperature", "AnalogIn1", "AnalogIn2"}) {
            out += title;
            out += sep;
        }
        const CellGeometry geometry = ProfileCellGeometry(layout.hr, m_config, m_conf);
        const char* speedTitle = layout.hr ? "Speed#%d(%.3fm)" : "Speed#%d(%.2fm)";
        const char* dirTitle = layout.hr ? "Dir#%d(%.3fm)" : "Dir#%d(%.2fm)";
        for (int c = 0; c < layout.cells; ++c) {
            const double distance = geometry.Distance(c);
            fw::AppendPrintf(out, speedTitle, c + 1, distance);
            out += sep;
            fw::AppendPrintf(out, dirTitle, c + 1, distance);
            out += sep;
        }
        EndCsvLine(out, start, sep);
    }

    const std::size_t start = out.size();
    // The record's own clock as a date and time; a clock that is no calendar
    // time gives the date-time value 0.
    fw::SYSTEMTIME clock{};
    fw::OleDateToSystemTime(BcdClockToDateTime(BcdClockView(r.subspan(4, 6))), clock);
    out += fw::FormatLocaleDate(clock);
    out += ' ';
    out += fw::FormatFields(clock, "%X");
    out += sep;

    const double heading = layout.hr ? U16(r, 18) * 0.1 : I16(r, 18) * 0.1;
    fw::AppendPrintf(out, "%5.1f%s%5.1f%s%5.1f%s%5.1f%s", U16(r, 14) * 0.1, sep.c_str(), heading, sep.c_str(),
                     I16(r, 20) * 0.1, sep.c_str(), I16(r, 22) * 0.1, sep.c_str());
    const bool distance = m_conf.HasDistanceMeasurement() != 0 || m_config.m_distanceEnabled != 0;
    const double pressure =
        (!layout.hr && distance) ? U16(r, 26) * 0.001 : (U8(r, 24) * 65536.0 + U16(r, 26)) * 0.001;
    const double temperature = I16(r, 28) * 0.01;
    fw::AppendPrintf(out, "%7.3f%s%6.2f%s", pressure, sep.c_str(), temperature, sep.c_str());
    const std::uint16_t analog1 = layout.hr ? U16(r, 30) : U16(r, 12);
    const std::uint16_t analog2 = layout.hr ? U16(r, 32) : (m_conf.HasAnalogInput() ? U16(r, 16) : std::uint16_t{0});
    AppendAnalogColumn(out, 1, analog1, temperature);
    out += sep;
    AppendAnalogColumn(out, 2, analog2, temperature);
    out += sep;

    const bool fine = layout.hr && m_conf.GetVelocityScaling() == 1;
    const char* speedFormat = fine ? "%7.4f%s%7.2f%s" : "%7.3f%s%7.2f%s";
    for (int c = 0; c < layout.cells; ++c) {
        double v1 = 0.0;
        double v2 = 0.0;
        // Amplitude-only records (0x29) have no velocities: speed and
        // direction print 0.
        if (layout.hasVelocity) {
            v1 = I16(r, layout.velocity + 2 * layout.Index(0, c)) * m_velocityScale;
            if (layout.beams > 1)
                v2 = I16(r, layout.velocity + 2 * layout.Index(1, c)) * m_velocityScale;
        }
        double speed = 0.0;
        double direction = 0.0;
        if (layout.hasVelocity)
            SpeedAndDirection(v1, v2, speed, direction);
        fw::AppendPrintf(out, speedFormat, speed, sep.c_str(), direction, sep.c_str());
    }
    EndCsvLine(out, start, sep);
    return true;
}

std::string CQmFile::FormatProfileCsvLine(const fw::SYSTEMTIME& recordTime, fw::Bytes record, std::int32_t burst,
                                          std::int32_t sample) const
{
    std::string out;
    FormatProfileCsvLine(out, recordTime, record, burst, sample);
    return out;
}
