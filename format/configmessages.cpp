// Texts of the deployment checks, by string-table id.
#include "format/config.h"

#include "platform/stringtable.h"

#include <mutex>

// Fills the string table that Text and Fmt in the validation code read by id. Validate calls this
// before anything else, so a new check that can run outside Validate has to make sure the table is
// filled first. An id used in a check must have an entry here.
void CConfig::RegisterMessages()
{
    // One flag for the whole program, not one per CConfig, since the table itself is shared.
    static std::once_flag once;
    // Concurrent first callers wait until the registration has finished, and later calls return at
    // once. If the lambda throws, the flag stays unset and the next call tries again.
    std::call_once(once, [] {
        // Texts with placeholders go through printf-style formatting, so their number, order and
        // type must match the arguments in the checks: %d needs an int, and %.2lf or %.1lf needs a
        // double. Changing %d to %.1lf here without changing the caller gives undefined behaviour.
        // Lines break with \r. Texts ending in \r\r, such as 2109 and 2111, are meant to be
        // followed by a second text, usually 2110, and would run into it without that ending.
        // Entry 2104 is also the prefix that Findings::Stop looks for.
        fw::RegisterStrings({
            {2104, "Invalid configuration!\r\r"},
            {2105, "Please increase the velocity range\r or reduce the sampling rate."},
            {2106, "Please note that the Measurement load\rwas increased to match the sampling rate\rand velocity range."},
            {2107, "The burst interval is too short.\r\rPlease increase the interval or\rreduce the number of samples\rand/or increase the sampling rate."},
            {2108, "The analog inputs can not\rboth be slow.\r\rPlease change the settings."},
            {2109, "The blanking distance is less than %.2lf m.\r\r"},
            {2110, "Please be aware that this setting may give\rerrors in the velocity."},
            {2111, "The profiling range is greater than %.2lf m.\r\r"},
            {2112, "Invalid blanking distance.\r\rValid range is %.2lf - %.1lf m.\r"},
            {2113, "Invalid cell size.\r\rValid range is %.2lf - %.2lf m.\r"},
            {2114, "The profile range is greater than %.1lf m.\r"},
            {2115, "Please reduce the cell size or number of cells."},
            {2116, "Invalid wave cell size.\r\rValid range is %.1lf - %.1lf m.\r"},
            {2117, "Invalid cell position.\r\rValid range is %.2lf - %.2lf m.\r"},
            {2120, "Please change the setting."},
            {2121, "The profile interval is too short."},
            {2122, "The analog inputs can not\rboth be in wave mode.\r\r"},
            {2123, "Measurement interval too short or\raveraging interval(s) too long."},
            {2126, "Too many pings per beam."},
            {2127, "The Transmit pulse is too long."},
            {2128, "The maximum number of diagnostic samples\rwith a measurement interval of %d s\rand an averaging interval of %d s is %d.\r\rPlease reduce the number of samples\ror disable diagnostics."},
            {2130, "The cell size is less than %.2lf m.\r\r"},
            {2131, "The maximum number of cells is %d."},
            {2145, "Invalid configuration.\r\rPlease reduce the profile range,\rincrease the cell size,\rincrease the average interval or\rincrease the measurement load."},
            {2146, "Invalid cell size.\r\rValid range is %d - %d mm.\r"},
            {2147, "The maximum number of cells is %d.\r\rPlease reduce the pulse distance or increase the cell size."},
            {2148, "Invalid configuration.\r\rPlease reduce the average interval\ror the cell size."},
            {2149, "Invalid configuration.\r\rPlease reduce the average interval\ror disable extended velocity range."},
            {2153, "Invalid configuration.\r\rPlease reduce the profile range,\rincrease the cell size,\rreduce the sampling rate or\rincrease the measurement load."},
            {2154, "Please note that the measurement interval will be\rchanged to allow for serial IMM data transfer."},
            {2155, "Only use IMM low power mode over short and well qualified cables,\rand over cables with thick insulation jackets that minimize losses."},
            {2308, "Please be aware that the actual max range\rvaries with acoustic scattering conditions.\n"},
            {2309, "The wave cell position is greater than %.2lf m.\r\r"},
            {2311, "The recommended values are %d-%d."},
            {2314, "Please note that the average interval will be\rchanged to allow for serial CT measurements."},
            {2315, "Invalid depth.\r\rValid range is %.1lf - %.1lf m.\r"},
            {2316, "Invalid AST window size.\r\rValid range is %.1lf - %.1lf m.\r"},
            {2317, "Invalid AST window start position.\r\rValid range is %.1lf - %.1lf m.\r"},
            {2318, "Invalid AST quality threshold.\r\rMinimum setting is %d.\r"},
            {2319, "Please be aware that minimum average interval is %d sec\rto allow adaptive wave cell positioning."},
            {2320, "Please be aware that minimum average interval is %d sec\rto allow adaptive AST configuration."},
            {2321, "Please be aware that the wave data quality\rmay be degraded at depths above %.1lf m."},
            {2322, "The appropriate threshold varies with\rsea conditions and instrument tilt angle.\r\r"},
            {2327, "Please be aware that when using continuous\rmode the battery and memory consumption\rwill increase considerably."},
            {2332, "Please be aware that the actual velocity range\ris lower than requested."},
            {2335, "The maximum number of diagnostic samples\rwith a diagnostics interval of %d s is %d.\r\rPlease reduce the number of samples\ror increase the interval."},
        });
    });
}
