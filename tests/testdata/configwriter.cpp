// Configuration structures of synthetic data files.
#include "testdata/configwriter.h"

#include <algorithm>
#include <array>
#include <stdexcept>

#include "format/qmrecord.h"
#include "platform/le.h"

namespace testdata {

namespace {

// One row per extension. The serials are chosen so that
// CQmConf::DetectInstrumentKind tells the row's kind.
struct ExtensionRow {
    const char* extension;
    // MakeConfig compares this with the kind told by the finished configuration and throws if they
    // differ, so it must be changed together with the serials.
    int kind;
    // Only the first eight characters reach the hardware structure.
    const char* hardwareSerial;
    const char* headSerial;
    int frequencyKHz;
    int beams;
    int cells;
};

// Order matters where a kind appears twice, because ConfigSpecForKind takes the first match:
// kTavoProfiler gives .wpr and kYwtInstrument gives .ywt. The .wpb and .sld rows are reached by
// extension only.
constexpr ExtensionRow kRows[] = {
    {".svt", kSorvantaCurrentMeter, "SVT 1201", "ABC 4402", 2000, 3, 1},
    {".pnx", kPellanVelocimeter, "PNX 3307", "PVH 1102", 6000, 3, 1},
    {".qtr", kQuintaroVelocimeter, "QTR 0412", "QTH 0023", 6000, 4, 1},
    {".prf", kSorvantaProfiler, "RSN 2210", "ADP 1017", 1000, 3, 20},
    {".wpr", kTavoProfiler, "WPR 1044", "WPH 2031", 600, 3, 20},
    {".cpr", kLongRangeProfiler, "PRP 0318", "CPH 0702", 400, 3, 20},
    {".ywt", kYwtInstrument, "SVT 5120", "E3Q 0042", 1000, 2, 3},
    {".sld", kYwtInstrument, "SVT 5121", "ENV 0043", 1000, 2, 1},
    {".wpb", kTavoProfiler, "WPR 1045", "WPH 2032", 600, 3, 20},
};

// Fields that a row does not have, such as the firmware version and the deployment start, keep the
// defaults of ConfigSpec.
ConfigSpec FromRow(const ExtensionRow& r)
{
    ConfigSpec spec;
    spec.extension = r.extension;
    spec.kind = r.kind;
    spec.hardwareSerial = r.hardwareSerial;
    spec.headSerial = r.headSerial;
    spec.headFrequencyKHz = r.frequencyKHz;
    spec.beams = r.beams;
    spec.cells = r.cells;
    return spec;
}

// Gives MakeConfig an array of its own to patch, which it then hands back through the setter.
template <std::size_t N>
std::array<std::uint8_t, N> Copy(std::span<const std::uint8_t, N> s)
{
    std::array<std::uint8_t, N> a{};
    std::copy(s.begin(), s.end(), a.begin());
    return a;
}

} // namespace

// The last two bytes hold the checksum of all the words before them: for 48 bytes, 23 words are
// summed and the result is stored at offset 46. Call it after the last change to the structure.
// Anything under four bytes is left as it is.
void SetStructureChecksum(std::span<std::uint8_t> structure)
{
    if (structure.size() < 4)
        return;
    const int words = static_cast<int>(structure.size() / 2) - 1;
    fw::StoreLE<std::uint16_t>(structure, structure.size() - 2, ComputeChecksum(structure.data(), words));
}

// The extension must match exactly, dot included; an unknown one throws instead of giving a
// default.
ConfigSpec ConfigSpecFor(std::string_view extension)
{
    for (const ExtensionRow& r : kRows)
        if (extension == r.extension)
            return FromRow(r);
    throw std::invalid_argument("no configuration for extension " + std::string(extension));
}

std::vector<std::string> ConfigExtensions()
{
    std::vector<std::string> out;
    for (const ExtensionRow& r : kRows)
        out.emplace_back(r.extension);
    return out;
}

ConfigSpec ConfigSpecForKind(int kind)
{
    for (const ExtensionRow& r : kRows)
        if (r.kind == kind)
            return FromRow(r);
    throw std::invalid_argument("no configuration for instrument kind " + std::to_string(kind));
}

// This family has no row in the table, so it cannot be found by extension or kind. The wave flag
// changes both the kind and the hardware serial, which have to agree for MakeConfig to accept
// them.
ConfigSpec NewestFamilyConfigSpec(bool wave)
{
    ConfigSpec spec;
    spec.extension = "";
    spec.kind = wave ? kTavoProfiler : kSorvantaProfiler;
    spec.hardwareSerial = wave ? "VL3RXW01" : "VL3RX001";
    spec.headSerial = "VLH 0001";
    spec.headFrequencyKHz = 1000;
    spec.beams = 4;
    spec.cells = 20;
    spec.hardwareOptionBits = 7; // as the family's hardware structure is built
    return spec;
}

// Builds head, hardware and user structures in that order. Each is copied out, patched at fixed
// offsets, given a new checksum and set again; a refused structure throws std::logic_error, so a
// bad spec stops the test at once.
CQmConf MakeConfig(const ConfigSpec& spec)
{
    CQmConf conf;

    // The head first: the defaults read its compass bit and serial.
    conf.SetDefaults(spec.kind);
    conf.BuildHeadConfig(spec.headSerial, spec.headFrequencyKHz, spec.beams);
    auto head = Copy<CQmConf::kHeadSize>(conf.GetHeadBytes());
    fw::StoreLE<std::uint16_t>(head, 4, spec.headSensors);
    SetStructureChecksum(head);
    if (!conf.SetHeadConfig(head))
        throw std::logic_error("head structure refused");

    std::array<std::uint8_t, 8> serial{};
    // A longer serial is cut to eight bytes and a shorter one is filled up with zeros.
    std::copy_n(spec.hardwareSerial.begin(), std::min<std::size_t>(spec.hardwareSerial.size(), 8), serial.begin());
    conf.BuildHardwareConfig(serial);
    auto hardware = Copy<CQmConf::kHardwareSize>(conf.GetHardwareBytes());
    fw::StoreLE<std::uint16_t>(hardware, 18, spec.hardwareOptionBits);
    fw::StoreLE<std::uint16_t>(hardware, 30, spec.firmwareOption);
    fw::StoreLE<std::uint16_t>(hardware, 36, spec.analogIn2CalA1);
    hardware[34] = 255; // no sync delays
    hardware[35] = 255;
    // The version field is four bytes wide, at offsets 42 to 45.
    CopyTextToField(fw::MutableBytes(hardware).subspan(42, 4), spec.firmwareVersion);
    SetStructureChecksum(hardware);
    if (!conf.SetHardwareConfig(hardware))
        throw std::logic_error("hardware structure refused");
    // Checked only now because the kind is told from both serials, so head and hardware must be in
    // place.
    if (conf.GetKind() != spec.kind)
        throw std::logic_error("serials " + spec.hardwareSerial + " / " + spec.headSerial + " tell kind " +
                               std::to_string(conf.GetKind()) + ", not " + std::to_string(spec.kind));

    // Defaults again, now that the head is there (coordinates, cells).
    conf.SetDefaults(spec.kind);
    // The counts come after the defaults, which would otherwise replace the cell count of the
    // spec.
    conf.SetNumberOfBeams(spec.beams);
    conf.SetNumberOfCells(spec.cells);

    std::array<std::uint8_t, CQmConf::kHardwareSize> hw{};
    std::array<std::uint8_t, CQmConf::kHeadSize> hd{};
    std::array<std::uint8_t, CQmConf::kUserSize> user{};
    // All three structures are fetched, but only the user structure is changed and set again.
    conf.GetStructures(hw, hd, user);
    const BcdClock start = SystemTimeToBcdClock(spec.deploymentStart);
    // The start time is written as a BCD clock from offset 48, before the checksum that has to
    // cover it.
    std::copy(start.begin(), start.end(), user.begin() + 48);
    SetStructureChecksum(user);
    if (!conf.SetUserConfig(user))
        throw std::logic_error("user structure refused");
    return conf;
}

// Lays the structures end to end as hardware, head, user. The last subspan has no length and takes
// the rest, which is exactly kUserSize bytes.
std::vector<std::uint8_t> ConfigBlock(CQmConf& conf)
{
    std::vector<std::uint8_t> out(CQmConf::kHardwareSize + CQmConf::kHeadSize + CQmConf::kUserSize);
    const std::span<std::uint8_t> all(out);
    conf.GetStructures(all.first(CQmConf::kHardwareSize), all.subspan(CQmConf::kHardwareSize, CQmConf::kHeadSize),
                       all.subspan(CQmConf::kHardwareSize + CQmConf::kHeadSize));
    return out;
}

std::vector<std::uint8_t> ConfigBlock(const ConfigSpec& spec)
{
    // Needs a named object, since the other overload takes a non-const reference and a temporary
    // would not bind to it.
    CQmConf conf = MakeConfig(spec);
    return ConfigBlock(conf);
}

} // namespace testdata
