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

const char* QuintaroPowerLevelText(int level, bool highPowerFlag)
{
    const bool low = level == 2 || level == 3;
    const bool lowPlus = level == 0 || level == 1;
    if (!highPowerFlag && low)
        return "LOW";
    if (!highPowerFlag && lowPlus)
        return "LOW+";
    if (highPowerFlag && low)
        return "HIGH-";
    return "HIGH";
}

const char* ImuDataTypeText(int type)
{
    static constexpr const char* kTexts[] = {"AHRSCC", "AHRSD2", "AHRSD3", "AHRSC3"};
    return type >= 0 && type < 4 ? kTexts[type] : "UNKNOWN";
}

const char* CrcDownloadText(int flagWord)
{
    if ((flagWord & 0x2) == 0)
        return "Unknown";
    return (flagWord & 0x1) != 0 ? "ON" : "OFF";
}

std::string SoftwareVersionDotted(int v)
{
    if (v == 0)
        return "N/A";
    return fw::FastFormat("%d.%2.2d.%2.2d", v / 10000, (v % 10000) / 100, v % 100);
}

std::string SoftwareVersionDecimal(int v)
{
    if (v == 0)
        return "N/A";
    const int patch = v % 100;
    if (patch == 0)
        return fw::FastFormat("%.2lf", v / 10000.0);
    return fw::FastFormat("%.2lf Beta%d", (v - patch) / 10000.0, patch);
}

std::vector<std::string_view> CommentPieces(std::string_view comments, bool leadingBreakWhole)
{
    if (comments.empty() || (leadingBreakWhole && comments.substr(0, 2) == "\r\n"))
        return {comments};
    std::vector<std::string_view> pieces;
    std::size_t start = 0;
    while (start < comments.size()) {
        const std::size_t end = comments.find("\r\n", start);
        pieces.push_back(comments.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
        if (end == std::string_view::npos)
            break;
        start = end + 2;
    }
    return pieces;
}

std::string VelocityRangeText(double range)
{
    if (!(range > 0.0) || !std::isfinite(range))
        return "N/A";
    return fw::FastFormat("%.2lf m/s", range);
}

double TenthMm(double cm) { return fw::RoundHalfAway(cm * 100.0) * 0.1; }
double CmToM(double cm) { return fw::RoundHalfAway(cm) * 0.01; }
double Vertical5Cm(double cmAlongBeam) { return fw::RoundHalfAway(BeamToVertical(cmAlongBeam * 0.01) * 20.0) * 0.05; }
int VerticalCm(double mAlongBeam) { return fw::SaturateTo<int>(fw::RoundHalfAway(BeamToVertical(mAlongBeam) * 100.0)); }
int VerticalMm(double mAlongBeam) { return fw::SaturateTo<int>(fw::RoundHalfAway(BeamToVerticalMm(mAlongBeam) * 1000.0)); }

} // namespace setuptext
