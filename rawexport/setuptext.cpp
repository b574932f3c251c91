/*
 * Turns setup codes and deployment-model numbers into display texts and rounded lengths. The
 * functions keep no state and can be called in any order. Unknown codes fall back to a default
 * text or to the number itself, and lengths are rounded in the unit shown before they are scaled
 * back.
 */
#include "rawexport/setuptext.h"

#include <cmath>

#include "format/oceanhelpers.h"
#include "platform/fastformat.h"
#include "platform/numeric.h"

namespace setuptext {

const char* PowerLevelText(int level)
{
    switch (level) {
    case 3:
        return "LOW";
    case 2:
        return "LOW+";
    case 1:
        return "HIGH-";
    default:
        return "HIGH";
    }
}

const char* VelocimeterAnalogText(int mode) { return mode == 2 ? "FAST" : mode == 1 ? "SLOW" : "NONE"; }

const char* AnalogText(int mode) { return mode == 1 ? "STANDARD" : mode == 2 ? "WAVE" : "NONE"; }

namespace {

struct StartCommandName {
    int code;
    const char* text;
};

constexpr StartCommandName kStartCommands[] = {
    {0, "Sensors only"},
    {1, "Serial output only"},
    {2, "Serial output with recorder"},
    {3, "Recorder deployment"},
    {4, "Append"},
    {5, "Test"},
    {6, "Probe check"},
    {7, "Range check"},
    {8, "Stage check"},
    {9, "SDI-12"},
    {10, "Single wave burst"},
    {20, "None"},
};

} // namespace

std::string StartCommandText(int code)
{
    for (const auto& entry : kStartCommands) {
        if (entry.code == code)
            return entry.text;
    }
    return fw::FastFormat("%d", code);
}

std::string VelocityRangeText(double range)
{
    // The negated comparison also catches NaN, which fails every comparison; infinity needs the
    // second test.
    if (!(range > 0.0) || !std::isfinite(range))
        return "N/A";
    return fw::FastFormat("%.2lf m/s", range);
}

// 1.234 cm becomes 123.4, rounds to 123 and gives 12.3 mm.
double TenthMm(double cm) { return fw::RoundHalfAway(cm * 100.0) * 0.1; }
double CmToM(double cm) { return fw::RoundHalfAway(cm) * 0.01; }
// Multiplying by 20 makes each 0.05 m step a whole number: a vertical distance of 0.43 m becomes
// 8.6, rounds to 9 and gives 0.45 m.
double Vertical5Cm(double cmAlongBeam) { return fw::RoundHalfAway(BeamToVertical(cmAlongBeam * 0.01) * 20.0) * 0.05; }
int VerticalCm(double mAlongBeam) { return fw::SaturateTo<int>(fw::RoundHalfAway(BeamToVertical(mAlongBeam) * 100.0)); }
int VerticalMm(double mAlongBeam) { return fw::SaturateTo<int>(fw::RoundHalfAway(BeamToVerticalMm(mAlongBeam) * 1000.0)); }

} // namespace setuptext
