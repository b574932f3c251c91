// Raw configuration structures: storing, checksums, defaults and the
// structures built for the newest family.
#include "format/qmconf.h"

#include <algorithm>

#include "format/oceanhelpers.h"
#include "format/qmrecord.h"
#include "platform/clock.h"
#include "platform/le.h"
#include "platform/numeric.h"

namespace {

// Record layout of one configuration structure.
struct StructureLayout {
    std::uint8_t id;
    std::uint8_t altId; // a second accepted id (0xFD for the hardware)
    std::uint16_t sizeWords;
    std::size_t bytes;
};

constexpr StructureLayout kHardwareLayout{kQmHardwareConfig, kQmHardwareConfigAlt, 24, CQmConf::kHardwareSize};
constexpr StructureLayout kHeadLayout{kQmHeadConfig, kQmHeadConfig, 112, CQmConf::kHeadSize};
constexpr StructureLayout kUserLayout{kQmUserConfig, kQmUserConfig, 256, CQmConf::kUserSize};

// The checksum word covers every word before it.
std::uint16_t StructureChecksum(const std::uint8_t* bytes, std::size_t size)
{
    // size counts the checksum word itself, hence the minus 1: a 48-byte structure sums its first
    // 23 words.
    return ComputeChecksum(bytes, static_cast<int>(size / 2 - 1));
}

void WriteChecksum(std::span<std::uint8_t> s)
{
    fw::StoreLE<std::uint16_t>(s, s.size() - 2, StructureChecksum(s.data(), s.size()));
}

// Checks the length first, so that the reads after it stay inside the record. A longer record
// passes; only the layout's bytes count, for the checksum too.
bool Acceptable(std::span<const std::uint8_t> record, const StructureLayout& layout, bool verify)
{
    if (record.size() < layout.bytes)
        return false;
    if (record[0] != QmRecord::kSync || (record[1] != layout.id && record[1] != layout.altId))
        return false;
    if (fw::U16(record, 2) != layout.sizeWords)
        return false;
    if (verify && StructureChecksum(record.data(), layout.bytes) != fw::U16(record, layout.bytes - 2))
        return false;
    return true;
}

void StoreWord(std::span<std::uint8_t> s, std::size_t offset, int value)
{
    fw::StoreLE<std::uint16_t>(s, offset, static_cast<std::uint16_t>(value & 0xFFFF));
}

} // namespace

CQmConf::CQmConf() = default;

CQmConf::CQmConf(const CQmConf& other) { *this = other; }

// Copies the three structures and the kind, but not m_verify: the target keeps its own setting,
// and a copy-constructed object starts with the default.
CQmConf& CQmConf::operator=(const CQmConf& other)
{
    if (this != &other) {
        m_hardware = other.m_hardware;
        m_head = other.m_head;
        m_user = other.m_user;
        m_kind = other.m_kind;
    }
    return *this;
}

void CQmConf::Clear()
{
    m_hardware.fill(0);
    m_head.fill(0);
    m_user.fill(0);
    m_kind = 0;
}

// A refused record leaves the stored structure and the kind as they were. Kind detection needs
// both hardware and head, so this setter and SetHeadConfig each try it once their own part is
// stored.
bool CQmConf::SetHardwareConfig(std::span<const std::uint8_t> record)
{
    if (!Acceptable(record, kHardwareLayout, m_verify != 0))
        return false;
    std::copy_n(record.begin(), kHardwareSize, m_hardware.begin());
    if (HasHeadConfig())
        DetectInstrumentKind();
    return true;
}

bool CQmConf::SetHeadConfig(std::span<const std::uint8_t> record)
{
    if (!Acceptable(record, kHeadLayout, m_verify != 0))
        return false;
    std::copy_n(record.begin(), kHeadSize, m_head.begin());
    // Kind detection needs the hardware with its proper id (not 0xFD).
    if (HasHardwareConfig())
        DetectInstrumentKind();
    return true;
}

bool CQmConf::SetUserConfig(std::span<const std::uint8_t> record)
{
    if (!Acceptable(record, kUserLayout, m_verify != 0))
        return false;
    std::copy_n(record.begin(), kUserSize, m_user.begin());
    return true;
}

// Not const, because it first renews the checksums in the stored structures, which SetDefaults
// leaves stale. The sizes are tested before that, so a refusal changes nothing.
bool CQmConf::GetStructures(std::span<std::uint8_t> hardware, std::span<std::uint8_t> head,
                            std::span<std::uint8_t> user)
{
    if (hardware.size() < kHardwareSize || head.size() < kHeadSize || user.size() < kUserSize)
        return false;
    WriteChecksum(m_hardware);
    WriteChecksum(m_head);
    WriteChecksum(m_user);
    std::copy(m_hardware.begin(), m_hardware.end(), hardware.begin());
    std::copy(m_head.begin(), m_head.end(), head.begin());
    std::copy(m_user.begin(), m_user.end(), user.begin());
    return true;
}

// Renews the checksum, then hands out the member itself: later changes to the head show through
// the reference, which must not outlive this object.
const std::array<std::uint8_t, CQmConf::kHeadSize>& CQmConf::GetHeadConfig()
{
    WriteChecksum(m_head);
    return m_head;
}

// Fills the user structure in an order that matters: later steps read what earlier ones stored,
// such as the salinity for the sound speed table and the beam count for the sample rate. The
// closing checksum is left to GetStructures.
void CQmConf::SetDefaults(int kind)
{
    using namespace QmConfField;
    std::span<std::uint8_t> u = m_user;

    // 1. Kind, zeroed body, record header.
    m_kind = kind;
    // The first 40 bytes are not cleared; they keep old values until the steps below write them.
    std::fill(m_user.begin() + 40, m_user.end(), std::uint8_t{0});
    u[0] = QmRecord::kSync;
    u[1] = kQmUserConfig;
    StoreWord(u, 2, kUserLayout.sizeWords);

    // 2. Timing counts and basic words.
    struct WordValue {
        std::uint16_t offset;
        int value;
    };
    static constexpr WordValue kBasic[] = {
        {4, 75}, {6, 35}, {8, 75}, {10, 1000}, {12, 512}, {14, 5}, {16, 5}, {34, 1}, {36, 1},
    };
    for (const WordValue& w : kBasic)
        StoreWord(u, w.offset, w.value);

    // 3. Beams; the ywt instrument takes its cells from the head serial.
    SetNumberOfBeams(kind == kYwtInstrument ? 2 : kind == kQuintaroVelocimeter ? 4 : 3);
    // Reads the head serial, so for this kind the head must be stored before the defaults are set.
    if (kind == kYwtInstrument)
        SetNumberOfCells(HeadSerialChar(2) == 'V' && HeadSerialChar(1) != '3' ? 1 : 3);

    // 4. Flags, compass rate, coordinates, measurement interval.
    std::fill(m_user.begin() + 20, m_user.begin() + 28, std::uint8_t{0});
    StoreWord(u, 28, 0);
    StoreWord(u, 30, 1);
    SetCoordinateSystem(HasCompass() ? kCoordEnu : kCoordXyz);
    StoreWord(u, 38, 5);

    // 5. Name, wrap mode, deployment start now.
    SetDeploymentName("NONAME");
    StoreWord(u, 46, 1);
    const BcdClock now = SystemTimeToBcdClock(fw::GetClock().LocalNow());
    std::copy(now.begin(), now.end(), m_user.begin() + 48);

    // 6. Diagnostics and miscellaneous.
    fw::StoreLE<std::uint32_t>(u, 54, 10800);
    static constexpr WordValue kMisc[] = {
        {58, 0x0020}, {60, 0x4000}, {62, 1}, {64, 1}, {66, 20}, {68, 0}, {70, 0}, {464, 20}, {374, 30},
    };
    for (const WordValue& w : kMisc)
        StoreWord(u, w.offset, w.value);

    // 7. Sound speed table at the salinity now stored (0).
    BuildSoundSpeedTable();

    // 8. Comments and on-board wave defaults.
    SetComments("N/A");
    SetOnboardWaveDefaults();

    // 9. By kind.
    if (kind == kPellanVelocimeter || kind == kQuintaroVelocimeter) {
        // A 32-bit value over bytes 448 to 451, like the one at 456 to 459, so no separate word
        // may be stored at 450 or 458 for these kinds.
        fw::StoreLE<std::uint32_t>(u, 448, 160);
        StoreWord(u, 436, 3750);
        StoreWord(u, 438, 0x8000);
        StoreWord(u, 442, 0x8000);
        StoreWord(u, 440, 0x4000);
        StoreWord(u, 444, 0x4000);
        StoreWord(u, 446, 8192);
        StoreWord(u, 452, 0);
        // Sample rate word: (avg x 2^-9) / (System4 x 2 x beams x 2^-15).
        const double den = GetUser10() * 2.0 * GetNumberOfBeams() / 32768.0;
        // Needs the beam count of step 3. For an average interval of 64, a GetUser10 of 512 and 4
        // beams, both sides of the division are 0.125 and the word is 1.
        StoreWord(u, 454, fw::LowWord(fw::RoundHalfAway(fw::SafeDiv(GetAverageInterval() / 512.0, den))));
        fw::StoreLE<std::uint32_t>(u, 456, 0x4000);
        StoreWord(u, 462, 2);
        if (kind == kQuintaroVelocimeter)
            StoreWord(u, 460, 2);
    } else if (kind == kTavoProfiler) {
        // The same offsets are laid out differently here: 448 and 450 are two separate words.
        static constexpr WordValue kWave[] = {
            {436, 0}, {438, 80}, {440, 83}, {442, 92}, {444, 5376}, {446, 1024}, {448, 0}, {450, 0}, {452, 0},
        };
        for (const WordValue& w : kWave)
            StoreWord(u, w.offset, w.value);
    } else if (kind == kYwtInstrument) {
        static constexpr WordValue kStage[] = {
            {436, 0}, {438, 0}, {440, 60}, {442, 150}, {444, 40}, {446, 5}, {448, 416},
        };
        for (const WordValue& w : kStage)
            StoreWord(u, w.offset, w.value);
    }

    // 10. Distance measurement block.
    static constexpr std::array<std::int16_t, 12> kProfilerBlock = {-92, -92, -92, -92, -61, -31,
                                                                    0,   31,  62,  92,  123, 153};
    static constexpr std::array<std::int16_t, 12> kOtherBlock = {0, 0, 0, 0, -246, -51, 139, 229, 238, 11, -124, -195};
    // Only kSorvantaProfiler takes the first block; the other two profiler kinds get the second
    // one like the rest.
    SetUser486Block(kind == kSorvantaProfiler ? kProfilerBlock : kOtherBlock);
}

// Tabulates the speed at zero pressure for -4.0 to 40.5 degrees in steps of 0.5, in bytes 76 to
// 255. Entry 8 stands for 0 degrees: at salinity 0 its 1402.388 m/s is stored as 15318.
void CQmConf::BuildSoundSpeedTable()
{
    constexpr std::size_t kTableOffset = 76;
    constexpr int kEntries = 90;
    // Salinity is stored in tenths, so 350 means 35.0. The table fits only the salinity stored at
    // the moment of the call.
    const double salinity = Get(QmConfField::kSalinity) * 0.1;
    for (int i = 0; i < kEntries; ++i) {
        const double t = -4.0 + 0.5 * i;
        const double c = SoundSpeed(salinity, t, 0.0);
        // Scaled so that 1500 m/s becomes 16384.
        const double v = fw::RoundHalfAway(c * 16384.0 / 1500.0);
        const std::uint16_t stored = v < 1.0 ? 0 : fw::ToUInt16(v); // clamped to 0..65535
        fw::StoreLE<std::uint16_t>(m_user, kTableOffset + 2 * std::size_t(i), stored);
    }
}

// Writes only the words listed; those at 416 and 418 are not among them and keep what they held.
void CQmConf::SetOnboardWaveDefaults()
{
    std::span<std::uint8_t> u = m_user;
    struct WordValue {
        std::uint16_t offset;
        int value;
    };
    static constexpr WordValue kWords[] = {
        {384, 2},   {386, 20},  {388, 490}, {390, 20},  {392, 490}, {394, 10},  {396, 5},   {398, 0},
        {400, 64},  {402, 64},  {404, 2},   {406, 15},  {408, 90},  {410, 0},   {412, 1},   {414, 200},
        {420, 15},  {422, 490}, {424, 490}, {360, 7},   {344, 30},  {346, 90},  {348, 90},  {350, 700},
        {352, 50},  {354, 0},   {356, 0},   {358, 0},
    };
    for (const WordValue& w : kWords)
        StoreWord(u, w.offset, w.value);
}

// Wipes whatever the hardware structure held and builds a minimal one. Unlike SetHardwareConfig,
// it does not detect the kind.
void CQmConf::BuildHardwareConfig(std::span<const std::uint8_t> serial)
{
    m_hardware.fill(0);
    m_hardware[0] = QmRecord::kSync;
    m_hardware[1] = kQmHardwareConfig;
    StoreWord(m_hardware, 2, kHardwareLayout.sizeWords);
    // At most 8 bytes go to bytes 4 to 11; a shorter serial leaves zeros behind it.
    std::copy_n(serial.begin(), std::min<std::size_t>(serial.size(), 8), m_hardware.begin() + 4);
    StoreWord(m_hardware, 18, 7);
    WriteChecksum(m_hardware);
}

// Takes the matrix from m_kind, so the kind must be set before this call; it is not detected here.
void CQmConf::BuildHeadConfig(std::string_view serial, int frequencyKHz, int beams)
{
    // The serial has bytes 10 to 21 and the matrix bytes 30 to 47. Byte 21 is kept out of the text
    // copy and stays the zero terminator.
    constexpr std::size_t kSerialOffset = 10;
    constexpr std::size_t kSerialField = 12;
    constexpr std::size_t kMatrixOffset = 30;
    m_head.fill(0);
    m_head[0] = QmRecord::kSync;
    m_head[1] = kQmHeadConfig;
    StoreWord(m_head, 2, kHeadLayout.sizeWords);
    StoreWord(m_head, 6, frequencyKHz);
    // At most 11 characters and a terminator; a longer serial is cut.
    CopyTextToField(std::span<std::uint8_t>(m_head).subspan(kSerialOffset, kSerialField - 1), serial);
    const std::array<std::int16_t, 9> matrix = GetDefaultTransformMatrix(m_kind);
    for (std::size_t i = 0; i < matrix.size(); ++i)
        fw::StoreLE<std::int16_t>(m_head, kMatrixOffset + 2 * i, matrix[i]);
    StoreWord(m_head, 220, beams);
    WriteChecksum(m_head);
}

// Nine values row by row, on a scale where 4096 is 1, as the identity for kPellanVelocimeter
// shows; 6461 is then about 1.577. kSorvantaCurrentMeter and unknown kinds take the default.
std::array<std::int16_t, 9> GetDefaultTransformMatrix(int kind)
{
    switch (kind) {
    case kPellanVelocimeter:
        return {4096, 0, 0, 0, 4096, 0, 0, 0, 4096};
    case kSorvantaProfiler:
    case kTavoProfiler:
    case kLongRangeProfiler:
        return {6461, -3232, -3232, 0, -5596, 5596, 1506, 1506, 1506};
    case kYwtInstrument:
        // This kind has two beams by default, so the third column and the third row are zero.
        return {4846, -4846, 0, 2261, 2261, 0, 0, 0, 0};
    case kQuintaroVelocimeter:
        return {8200, 0, -8200, 0, 0, 8200, 0, -8200, 2050};
    default:
        return {2896, 2896, 0, -2896, 2896, 0, -2896, -2896, 5792};
    }
}
