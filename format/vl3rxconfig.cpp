/*
 * Reads an instrument's configuration text into the fields of CVl3rxConfig and derives the beam
 * layout of its plans. Parse cuts the text into lines, FindCommand picks a rule by the start of
 * the line, and ParseLine hands each comma-separated field to the function stored with its key. A
 * small state object passes the plan index and the selected beam to those functions. The beam
 * queries work on the stored plan values, and a plan without a beam count of its own uses the
 * instrument's, so they are meaningful only after Parse.
 */
#include "format/vl3rxconfig.h"

#include "platform/strformat.h"

#include <algorithm>
#include <cstdint>
#include <span>

namespace {

// The plan is set again for each recognised line, but the beam stays selected across lines until
// the next BEAM= field or the end of the Parse call.
struct ParseState {
    int plan = 0;
    int beam = -1; // index into the beam table; -1: no beam selected
};

using Apply = void (*)(CVl3rxConfig&, ParseState&, std::string_view value);

// Each key ends in "=", so "EN=" cannot match a field "EN2=1" and the order of keys within a table
// does not matter. A new key must keep the sign.
struct KeyRule {
    std::string_view key;
    Apply apply;
    bool text = false; // quotes, not white space, are removed around the value
};

// Commands with two plans have a prefix without a comma, which matches both "GETPLAN," and
// "GETPLAN1,"; plan1Prefix then tells them apart. An empty key list means the line is recognised
// but nothing is stored.
struct CommandRule {
    std::string_view prefix;
    std::string_view plan1Prefix; // empty: no plan index
    std::span<const KeyRule> keys;
};

std::int32_t I32(std::string_view v) { return fw::AtoI(v); }
double F64(std::string_view v) { return fw::AtoF(v); }
// Only the number 1 switches a flag on; 2 or -1 count as off.
std::uint8_t Flag(std::string_view v) { return fw::AtoI(v) == 1 ? 1 : 0; }
std::int32_t Kilo(std::string_view v)
{
    // Multiplied in 64 bits and then limited, because the product may not fit in 32 bits:
    // 3,000,000 would give 3,000,000,000 and is stored as 2,147,483,647.
    const std::int64_t hz = static_cast<std::int64_t>(fw::AtoI(v)) * 1000;
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(hz, INT32_MIN, INT32_MAX));
}
// Searches inside the value, so quotes around the name do no harm. A value with neither name, even
// an empty one, gives 2.
std::int32_t Coordinates(std::string_view v)
{
    if (v.find("ENU") != std::string_view::npos)
        return 0;
    if (v.find("XYZ") != std::string_view::npos)
        return 1;
    return 2;
}
// Longer text is cut to kMaxText characters without an error.
std::string Text(std::string_view v) { return std::string(v.substr(0, CVl3rxConfig::kMaxText)); }

// Makes a lambda without captures, which converts to the plain function pointer Apply; the void
// casts silence warnings about unused parameters. A comma in expr must stand inside parentheses,
// as braces and square brackets do not stop the preprocessor from splitting the argument there.
#define FIELD(expr) [](CVl3rxConfig& c, ParseState& s, std::string_view v) { (void)c; (void)s; (void)v; expr; }

const KeyRule kId[] = {
    {"STR=", FIELD(c.m_instrumentName = Text(v)), true},
    {"SN=", FIELD(c.m_serialNumber = I32(v))},
};
const KeyRule kHw[] = {
    {"FW=", FIELD(c.m_firmwareVersion = I32(v))},
    {"FPGA=", FIELD(c.m_fpgaVersion = I32(v))},
    {"FWMINOR=", FIELD(c.m_firmwareMinor = I32(v))},
};
// AV= is a bit mask. For example, 22 is binary 10110 and sets tilt, compass and temperature but
// not pressure; bit 3 is not read.
const KeyRule kSensors[] = {
    {"AV=", FIELD({
         const std::int32_t bits = I32(v);
         c.m_hasTilt = (bits >> 4) & 1;
         c.m_hasCompass = (bits >> 2) & 1;
         c.m_hasTemperature = (bits >> 1) & 1;
         c.m_hasPressure = bits & 1;
     })},
    {"NB=", FIELD(c.m_beams = I32(v))},
    {"HF=", FIELD(c.m_headFrequency = Kilo(v))},
};
const KeyRule kSeason[] = {
    {"EN=", FIELD(c.m_seasonEnabled[0] = Flag(v))},
    {"EN2=", FIELD(c.m_seasonEnabled[1] = Flag(v))},
    {"EN3=", FIELD(c.m_seasonEnabled[2] = Flag(v))},
};
const KeyRule kAlternate[] = {
    {"EN=", FIELD(c.m_alternateEnabled = Flag(v))},
    {"PLAN=", FIELD(c.m_alternatePlan = I32(v))},
    {"IDLE=", FIELD(c.m_alternateIdle = I32(v))},
    {"PLAN1=", FIELD(c.m_alternatePlan1 = I32(v))},
    {"IDLE1=", FIELD(c.m_alternateIdle1 = I32(v))},
};
// MICP= and MIAVG= fill the same field, as do CP= and AVG=. If a line holds both names, the later
// one wins.
const KeyRule kPlan[] = {
    {"MICP=", FIELD(c.m_plans[s.plan].avgMeasurementInterval = I32(v))},
    {"MIAVG=", FIELD(c.m_plans[s.plan].avgMeasurementInterval = I32(v))},
    {"CP=", FIELD(c.m_plans[s.plan].avgEnabled = Flag(v))},
    {"AVG=", FIELD(c.m_plans[s.plan].avgEnabled = Flag(v))},
    {"SA=", FIELD(c.m_plans[s.plan].salinity = F64(v))},
    {"BURST=", FIELD(c.m_plans[s.plan].burstEnabled = Flag(v))},
    {"MIBURST=", FIELD(c.m_plans[s.plan].burstMeasurementInterval = I32(v))},
    {"SV=", FIELD(c.m_plans[s.plan].soundSpeed = F64(v))},
    {"FN=", FIELD(c.m_plans[s.plan].fileName = Text(v)), true},
    {"SO=", FIELD(c.m_plans[s.plan].so = Flag(v))},
    {"FREQ=", FIELD(c.m_plans[s.plan].frequency = Kilo(v))},
};
// Repeats key names of the burst tables, but stores into m_avgPlans. BW= is 1 when the value
// contains "BROAD" and 0 for anything else.
const KeyRule kAvg[] = {
    {"NC=", FIELD(c.m_avgPlans[s.plan].cells = I32(v))},
    {"CS=", FIELD(c.m_avgPlans[s.plan].cellSize = F64(v))},
    {"BD=", FIELD(c.m_avgPlans[s.plan].blanking = F64(v))},
    {"CY=", FIELD(c.m_avgPlans[s.plan].coordinateSystem = Coordinates(v))},
    {"PL=", FIELD(c.m_avgPlans[s.plan].powerLevel = I32(v))},
    {"AI=", FIELD(c.m_avgPlans[s.plan].averageInterval = I32(v))},
    {"VP=", FIELD(c.m_avgPlans[s.plan].vp = F64(v))},
    {"VR=", FIELD(c.m_avgPlans[s.plan].velocityRange = F64(v))},
    {"NPING=", FIELD(c.m_avgPlans[s.plan].pings = I32(v))},
    {"NB=", FIELD(c.m_avgPlans[s.plan].beams = I32(v))},
    {"CH=", FIELD(c.m_avgPlans[s.plan].channels = I32(v))},
    {"MUX=", FIELD(c.m_avgPlans[s.plan].mux = Flag(v))},
    {"BW=", FIELD(c.m_avgPlans[s.plan].broadband = v.find("BROAD") != std::string_view::npos ? 1 : 0)},
    {"ALTI=", FIELD(c.m_avgPlans[s.plan].altimeter = Flag(v))},
    {"BT=", FIELD(c.m_avgPlans[s.plan].bottomTrack = Flag(v))},
    {"ICE=", FIELD(c.m_avgPlans[s.plan].ice = Flag(v))},
};
// Stores into m_burstHrPlans, apart from the burst plan values, so NC= or CS= on this command
// leaves the burst plan's own cells alone.
const KeyRule kBurstHr[] = {
    {"NC=", FIELD(c.m_burstHrPlans[s.plan].cells = I32(v))},
    {"CS=", FIELD(c.m_burstHrPlans[s.plan].cellSize = F64(v))},
    {"BD=", FIELD(c.m_burstHrPlans[s.plan].blanking = F64(v))},
    {"PL=", FIELD(c.m_burstHrPlans[s.plan].powerLevel = I32(v))},
    {"PROC=", FIELD(c.m_burstHrPlans[s.plan].processing = I32(v))},
    {"LAG=", FIELD(c.m_burstHrPlans[s.plan].lag = F64(v))},
    {"LAG5=", FIELD(c.m_burstHrPlans[s.plan].lag5 = F64(v))},
    {"SCORR=", FIELD(c.m_burstHrPlans[s.plan].scorr = I32(v))},
};
const KeyRule kBurst[] = {
    {"NC=", FIELD(c.m_burstPlans[s.plan].cells = I32(v))},
    {"CS=", FIELD(c.m_burstPlans[s.plan].cellSize = F64(v))},
    {"BD=", FIELD(c.m_burstPlans[s.plan].blanking = F64(v))},
    {"CY=", FIELD(c.m_burstPlans[s.plan].coordinateSystem = Coordinates(v))},
    {"PL=", FIELD(c.m_burstPlans[s.plan].powerLevel = I32(v))},
    {"SR=", FIELD(c.m_burstPlans[s.plan].samplingRate = I32(v))},
    {"NS=", FIELD(c.m_burstPlans[s.plan].samples = I32(v))},
    {"VP=", FIELD(c.m_burstPlans[s.plan].vp = F64(v))},
    {"VR=", FIELD(c.m_burstPlans[s.plan].velocityRange = F64(v))},
    {"VR5=", FIELD(c.m_burstPlans[s.plan].velocityRange5 = F64(v))},
    {"NPING=", FIELD(c.m_burstPlans[s.plan].pings = I32(v))},
    {"NB=", FIELD(c.m_burstPlans[s.plan].beams = I32(v))},
    {"CH=", FIELD(c.m_burstPlans[s.plan].channels = I32(v))},
    {"ALTI=", FIELD(c.m_burstPlans[s.plan].altimeter = Flag(v))},
    {"BT=", FIELD(c.m_burstPlans[s.plan].bottomTrack = Flag(v))},
    {"HR=", FIELD(c.m_burstPlans[s.plan].highResolution = Flag(v))},
    {"HR5=", FIELD(c.m_burstPlans[s.plan].highResolution5 = Flag(v))},
};

// "M<row><column>=" into the matrix of the line's plan; averaged matrices come
// first (indices 0, 1), burst matrices after them (2, 3).
#define MATRIX(base, r, cl) \
    {"M" #r #cl "=", FIELD(c.m_transforms[(base) + s.plan][(r)-1][(cl)-1] = F64(v))}
// Row and column count from 1 in the key and from 0 in the array, so "M23=" goes to [1][2].
#define MATRIX_ROW(base, r) MATRIX(base, r, 1), MATRIX(base, r, 2), MATRIX(base, r, 3), MATRIX(base, r, 4)
const KeyRule kXfAvg[] = {MATRIX_ROW(0, 1), MATRIX_ROW(0, 2), MATRIX_ROW(0, 3), MATRIX_ROW(0, 4)};
// With base 2, a GETXFBURST line fills matrix 2 and a GETXFBURST1 line fills matrix 3.
const KeyRule kXfBurst[] = {MATRIX_ROW(2, 1), MATRIX_ROW(2, 2), MATRIX_ROW(2, 3), MATRIX_ROW(2, 4)};
#undef MATRIX_ROW
#undef MATRIX

const KeyRule kUser[] = {
    {"POFF=", FIELD(c.m_pressureOffset = F64(v))},
    {"DECL=", FIELD(c.m_declination = F64(v))},
};
// BEAM= has to come before THETA= and PHI=, which go to the beam selected last. BEAM=3 selects
// index 2, BEAM=9 index 4, and after BEAM=0 both angles are dropped.
const KeyRule kBeamCfg[] = {
    // A value below 1 selects no beam; above 5 selects the fifth.
    {"BEAM=", FIELD({
         const std::int32_t b = std::min(I32(v), CVl3rxConfig::kBeamEntries);
         s.beam = b >= 1 ? b - 1 : -1;
     })},
    {"THETA=", FIELD(if (s.beam >= 0) c.m_beamGeometry[static_cast<std::size_t>(s.beam)].theta = F64(v))},
    {"PHI=", FIELD(if (s.beam >= 0) c.m_beamGeometry[static_cast<std::size_t>(s.beam)].phi = F64(v))},
};
#undef FIELD

// In the order tested: "GETBURSTHR" comes before "GETBURST".
const CommandRule kCommands[] = {
    {"ID,", {}, kId},
    {"GETHW,", {}, kHw},
    {"BOARDSENSGET,", {}, kSensors},
    {"GETSEASON1,", {}, kSeason},
    {"GETALTERNATE,", {}, kAlternate},
    {"GETPLAN", "GETPLAN1,", kPlan},
    {"GETAVG", "GETAVG1,", kAvg},
    {"GETXFAVG", "GETXFAVG1,", kXfAvg},
    {"GETBURSTHR", "GETBURSTHR1,", kBurstHr},
    {"GETBURST", "GETBURST1,", kBurst},
    {"GETXFBURST", "GETXFBURST1,", kXfBurst},
    {"GETUSER,", {}, kUser},
    {"GETINST,", {}, {}},
    {"GETCOMPASSCAL,", {}, {}},
    {"BEAMCFGLIST,", {}, kBeamCfg},
};

std::string_view TrimQuotes(std::string_view v) { return fw::Trim(v, "\""); }

// The line feed is in the set because Parse cuts only at carriage returns.
std::string_view TrimSpace(std::string_view v) { return fw::Trim(v, " \t\r\n\v\f"); }

// Returns the first match, so a longer command must stand before one that it begins with.
// Otherwise a GETBURSTHR line would be taken for GETBURST and its values stored in the wrong plan.
// Null means the line is unknown and is skipped.
const CommandRule* FindCommand(std::string_view line)
{
    for (const auto& cmd : kCommands)
        if (line.starts_with(cmd.prefix))
            return &cmd;
    return nullptr;
}

void ParseLine(CVl3rxConfig& cfg, ParseState& state, std::string_view line)
{
    const CommandRule* cmd = FindCommand(line);
    if (!cmd)
        return;
    // Set on every recognised line, so that an index 1 from an earlier line does not carry over to
    // commands without a plan.
    state.plan = (!cmd->plan1Prefix.empty() && line.starts_with(cmd->plan1Prefix)) ? 1 : 0;
    std::size_t pos = 0;
    // A position equal to the size is allowed: after a trailing comma it gives one empty field,
    // which matches no key and ends the loop.
    while (pos <= line.size()) {
        const std::size_t comma = line.find(',', pos);
        const std::size_t end = comma == std::string_view::npos ? line.size() : comma;
        const std::string_view field = line.substr(pos, end - pos);
        // The command name is the first field and also runs through this loop, but matches no key
        // because it has no "=". Unknown keys are ignored in the same way.
        for (const auto& rule : cmd->keys) {
            if (!field.starts_with(rule.key))
                continue;
            const std::string_view raw = field.substr(rule.key.size());
            rule.apply(cfg, state, rule.text ? TrimQuotes(raw) : TrimSpace(raw));
            // At most one rule is applied to a field.
            break;
        }
        if (comma == std::string_view::npos)
            break;
        pos = comma + 1;
    }
}

} // namespace

// Fields that the text does not mention keep their present values, so a second call adds to the
// first. Unknown lines are not an error, and the result is true for any text, even an empty one.
bool CVl3rxConfig::Parse(std::string_view text)
{
    ParseState state;
    std::size_t pos = 0;
    while (pos <= text.size()) {
        const std::size_t cr = text.find('\r', pos);
        const std::size_t end = cr == std::string_view::npos ? text.size() : cr;
        // With CR LF line ends, the line feed is left at the start of the next line. Unless it is
        // trimmed here, the prefix test in FindCommand would fail.
        const std::string_view line = TrimSpace(text.substr(pos, end - pos));
        if (!line.empty())
            ParseLine(*this, state, line);
        if (cr == std::string_view::npos)
            break;
        pos = cr + 1;
    }
    return true;
}

// A plan count of 0 stands for the instrument's own number of beams.
std::int32_t CVl3rxConfig::PlanBeams(std::int32_t planBeams) const
{
    return planBeams == 0 ? m_beams : planBeams;
}

bool CVl3rxConfig::HasVerticalBeam(std::int32_t beams, std::int32_t channels) const
{
    const std::int32_t n = PlanBeams(beams);
    // Below four beams the channel number is not looked at.
    if (n < 4)
        return false;
    if (channels == 0 && n == 5)
        return true;
    // The decimal digits of channels are searched for a 5: 12345 gives true and 1234 false. A
    // value of 0 has no such digit, which is why five beams with no channels are decided above.
    return fw::Format("%d", channels).find('5') != std::string::npos;
}

std::int32_t CVl3rxConfig::SlantBeams(std::int32_t beams, std::int32_t channels) const
{
    const std::int32_t n = PlanBeams(beams);
    const std::int32_t m = HasVerticalBeam(beams, channels) ? n - 1 : n;
    // Five beams with channels 0 give 4, and four beams with channels 1234 also give 4. The limits
    // turn a missing count of 0 into 1 and hold larger counts at 4.
    return std::clamp(m, 1, 4);
}

// A plan index other than 0 or 1 names no plan: no vertical beam, one slanted beam.
bool CVl3rxConfig::AvgPlanHasVerticalBeam(int plan) const
{
    // Checked before the cast, which would turn a negative plan into a huge index.
    if (plan < 0 || plan >= kPlans)
        return false;
    const auto& p = m_avgPlans[static_cast<std::size_t>(plan)];
    return HasVerticalBeam(p.beams, p.channels);
}

bool CVl3rxConfig::BurstPlanHasVerticalBeam(int plan) const
{
    if (plan < 0 || plan >= kPlans)
        return false;
    const auto& p = m_burstPlans[static_cast<std::size_t>(plan)];
    return HasVerticalBeam(p.beams, p.channels);
}

std::int32_t CVl3rxConfig::AvgPlanSlantBeams(int plan) const
{
    // Returns the lowest result of SlantBeams, so callers get 1 to 4 even for a wrong index.
    if (plan < 0 || plan >= kPlans)
        return 1;
    const auto& p = m_avgPlans[static_cast<std::size_t>(plan)];
    return SlantBeams(p.beams, p.channels);
}

std::int32_t CVl3rxConfig::BurstPlanSlantBeams(int plan) const
{
    if (plan < 0 || plan >= kPlans)
        return 1;
    const auto& p = m_burstPlans[static_cast<std::size_t>(plan)];
    return SlantBeams(p.beams, p.channels);
}
