// Configuration accessors: the generic descriptor access, the packed codes,
// texts, hardware values and the quantities derived from several fields.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <numbers>

#include "format/firmwareoptions.h"
#include "format/qmconf.h"
#include "format/qmrecord.h"
#include "platform/calendar.h"
#include "platform/le.h"
#include "platform/numeric.h"
#include "platform/strformat.h"

namespace {

// The product of a scaled setter without the representation error of the
// binary doubles: 0.29 x 100 is 28.999999999999996 in doubles but means 29,
// and 0.295 x 100 (29.499999999999996) means 29.5.
double CleanProduct(double product)
{
    // Non-finite and very large products go back unchanged. Below 1e9 the multiplication by 1e6
    // stays under 1e15, where a double still holds every whole number exactly.
    if (!std::isfinite(product) || std::fabs(product) >= 1e9)
        return product;
    constexpr double kGrid = 1e6;
    // 28.999999999999996 becomes 28999999.999999996 on the grid, rounds to 29000000 and comes back
    // as 29. Digits beyond the sixth decimal place are lost.
    return fw::RoundHalfAway(product * kGrid) / kGrid;
}

// Kind 3 wave distances are computed with the beam angle fixed at 25 degrees.
constexpr double kWaveBeamAngleRad = 0.4363323129985824;

// The size test has to come first: std::equal walks the whole prefix and would read past the end
// of a shorter text.
bool StartsWith(const std::string& text, std::string_view prefix)
{
    return text.size() >= prefix.size() && std::equal(prefix.begin(), prefix.end(), text.begin());
}

// Version text to a number: trailing white space removed, the second
// character made the decimal point, then read as a decimal number.
double ParseVersionText(std::string text)
{
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r' ||
                             text.back() == '\n' || text.back() == '\v' || text.back() == '\f'))
        text.pop_back();
    // An empty or one-character text has no place for the point.
    if (text.size() < 2)
        return 0.0;
    // The character is overwritten, not inserted, so "3,41" and "3.41" both read as 3.41.
    text[1] = '.';
    return fw::AtoF(text);
}

// A mode kept in a word as one of a few bit patterns, pattern 0 (no bits)
// for mode 0. Reading gives the mode of the last pattern whose bits are all
// set; writing clears every pattern's bits and sets the mode's (an unknown
// mode stores pattern 0).
template <std::size_t N>
int ModeOfPatterns(int word, const std::array<int, N>& patterns)
{
    // The search runs from the last pattern down because a later one may contain an earlier one:
    // 0x6 also has all bits of 0x2, so testing 0x2 first would report mode 1 for mode 2. Pattern 0
    // would match any word and is left out of the loop.
    for (std::size_t i = N - 1; i > 0; --i)
        if ((word & patterns[i]) == patterns[i])
            return static_cast<int>(i);
    return 0;
}

template <std::size_t N>
int WithModePattern(int word, const std::array<int, N>& patterns, int mode)
{
    // All patterns are cleared, not just that of the old mode. Going from cell mode 2 (0x6) to
    // mode 1 (0x2) would otherwise leave bit 2 set and still read as mode 2.
    for (int pattern : patterns)
        word &= ~pattern;
    if (mode > 0 && static_cast<std::size_t>(mode) < N)
        word |= patterns[static_cast<std::size_t>(mode)];
    return word;
}

// Wave mode word: cell mode 1 sets bit 1, mode 2 bits 1 and 2; sampling
// mode 1 sets bit 0, mode 2 bit 6.
constexpr std::array<int, 3> kWaveCellModes = {0, 0x2, 0x6};
// These patterns share no bit with the cell modes (0x41 against 0x6), which lets both modes live
// in one word and be set independently.
constexpr std::array<int, 3> kWaveSamplingModes = {0, 0x1, 0x40};

} // namespace

// ---- Descriptor access --------------------------------------------------

std::span<std::uint8_t> CQmConf::Area(QmArea a)
{
    // User leaves the switch by break and shares the final return, so a value outside the
    // enumeration also gives the user area.
    switch (a) {
    case QmArea::Hardware:
        return m_hardware;
    case QmArea::Head:
        return m_head;
    case QmArea::User:
        break;
    }
    return m_user;
}

std::span<const std::uint8_t> CQmConf::Area(QmArea a) const
{
    switch (a) {
    case QmArea::Hardware:
        return m_hardware;
    case QmArea::Head:
        return m_head;
    case QmArea::User:
        break;
    }
    return m_user;
}

// Fetches the whole storage unit that holds a field. Widths 1 and 4 are explicit; any other width
// is handled as 16 bits, and WriteUnit follows the same rule so that a read-modify-write touches
// the same bytes.
std::uint32_t CQmConf::ReadUnit(QmArea a, std::size_t offset, std::size_t width) const
{
    const fw::Bytes s = Area(a);
    switch (width) {
    case 1:
        return fw::U8(s, offset);
    case 4:
        return fw::U32(s, offset);
    default:
        return fw::U16(s, offset);
    }
}

void CQmConf::WriteUnit(QmArea a, std::size_t offset, std::size_t width, std::uint32_t value)
{
    const fw::MutableBytes s = Area(a);
    switch (width) {
    case 1:
        fw::StoreLE<std::uint8_t>(s, offset, static_cast<std::uint8_t>(value));
        break;
    case 4:
        fw::StoreLE<std::uint32_t>(s, offset, value);
        break;
    default:
        fw::StoreLE<std::uint16_t>(s, offset, static_cast<std::uint16_t>(value));
        break;
    }
}

std::uint32_t CQmConf::GetUnsigned(const QmField& f) const
{
    // The mask is in unit position, so it is applied before the shift; the result is the raw field
    // without sign extension.
    return (ReadUnit(f.area, f.offset, f.width) & f.Mask()) >> f.shift;
}

int CQmConf::Get(const QmField& f) const
{
    const std::uint32_t v = GetUnsigned(f);
    // Sign extension: when the top bit of the field is set, 2^bits is subtracted, so 0xFF in an
    // 8-bit signed field gives 255 - 256 = -1. A 32-bit field needs no correction, since the plain
    // cast already gives the negative value, and the subtraction is done in 64 bits to avoid
    // overflow.
    if (f.isSigned && f.bits < 32 && (v & (1u << (f.bits - 1))) != 0)
        return static_cast<int>(static_cast<std::int64_t>(v) - (std::int64_t{1} << f.bits));
    return static_cast<int>(v);
}

void CQmConf::Set(const QmField& f, long long value)
{
    // The low bits of the argument go into the field; the rest of the unit
    // keeps its bits.
    const std::uint32_t mask = f.Mask();
    // There is no range check: -1 in a 4-bit field stores 0xF and 17 stores 1. Callers that need a
    // limit apply it beforehand, as SetCode does.
    const std::uint32_t bits = (static_cast<std::uint32_t>(static_cast<unsigned long long>(value)) << f.shift) & mask;
    const std::uint32_t unit = (ReadUnit(f.area, f.offset, f.width) & ~mask) | bits;
    WriteUnit(f.area, f.offset, f.width, unit);
    // A negative copyOffset means the field has no second place. The copy's unit is read on its
    // own, so its neighbouring bits survive even where they differ from those of the first unit.
    if (f.copyOffset >= 0) {
        const std::size_t copy = static_cast<std::size_t>(f.copyOffset);
        WriteUnit(f.area, copy, f.width, (ReadUnit(f.area, copy, f.width) & ~mask) | bits);
    }
}

// A field of several bits counts as set as soon as one of its bits is set.
int CQmConf::GetFlag(const QmField& f) const { return GetUnsigned(f) != 0 ? 1 : 0; }

void CQmConf::SetFlag(const QmField& f, int value)
{
    std::uint32_t unit = ReadUnit(f.area, f.offset, f.width);
    // The extraClear bits go to 0 whichever way the flag is set, and nothing here sets them again
    // unless they are also part of the mask.
    unit &= ~(f.Mask() | f.extraClear);
    // With SetWhen::One a value such as 2 clears the flag; with the other rule any nonzero value
    // sets it.
    const bool set = f.when == SetWhen::One ? value == 1 : value != 0;
    if (set)
        unit |= f.Mask();
    WriteUnit(f.area, f.offset, f.width, unit);
}

void CQmConf::SetCode(const QmField& f, int code)
{
    // Codes outside 1 to 3 are stored as 0, instead of being cut to their low bits by Set.
    Set(f, (code >= 1 && code <= 3) ? code : 0);
}

double CQmConf::GetScaled(const QmField& f) const { return Get(f) * f.scale; }

void CQmConf::SetScaled(const QmField& f, double value)
{
    // The product is cleaned before the rule is applied; otherwise truncation would turn 0.29 x
    // 100 into 28.
    const double product = CleanProduct(value * f.setFactor);
    const double integral = f.rule == ScaleRule::Round ? fw::RoundHalfAway(product) : std::trunc(product);
    // Saturation only keeps the conversion to a 64-bit integer defined. Set still takes the low
    // bits, so a value too large for the field is not clamped to its maximum.
    Set(f, fw::SaturateTo<std::int64_t>(integral));
}

// ---- Plain words with more than one unit ----------------------------------

std::array<std::uint16_t, 4> CQmConf::GetUser468Words() const
{
    std::array<std::uint16_t, 4> w{};
    for (std::size_t i = 0; i < w.size(); ++i)
        w[i] = fw::U16(m_user, 468 + 2 * i);
    return w;
}

bool CQmConf::SetUser468Words(std::span<const std::uint16_t> words)
{
    // A short span is refused before the first store, so a failed call leaves the block as it was.
    // Words beyond the fourth are ignored.
    if (words.size() < 4)
        return false;
    for (std::size_t i = 0; i < 4; ++i)
        fw::StoreLE<std::uint16_t>(m_user, 468 + 2 * i, words[i]);
    return true;
}

// Twelve signed little-endian words at bytes 486 to 509 of the user area.
std::array<std::int16_t, 12> CQmConf::GetUser486Block() const
{
    std::array<std::int16_t, 12> w{};
    for (std::size_t i = 0; i < w.size(); ++i)
        w[i] = fw::I16(m_user, 486 + 2 * i);
    return w;
}

bool CQmConf::SetUser486Block(std::span<const std::int16_t> words)
{
    // As with the words at 468, the length is checked before anything is written, so there is no
    // partial update.
    if (words.size() < 12)
        return false;
    for (std::size_t i = 0; i < 12; ++i)
        fw::StoreLE<std::int16_t>(m_user, 486 + 2 * i, words[i]);
    return true;
}

void CQmConf::SetOnboardWaveProcessing(int v)
{
    // Any nonzero v also writes the default settings, replacing what was there; zero changes the
    // flag alone.
    SetFlag(QmConfField::kOnboardWaveProcessing, v);
    if (v != 0)
        SetOnboardWaveDefaults();
}

// ---- Codes ----------------------------------------------------------------

int CQmConf::GetWaveCellMode() const { return ModeOfPatterns(GetWaveMode(), kWaveCellModes); }

// Only bits 1 and 2 change: a wave mode word of 0x47 with cell mode 1 becomes 0x43, keeping the
// sampling bits 0x41.
void CQmConf::SetWaveCellMode(int mode) { SetWaveMode(WithModePattern(GetWaveMode(), kWaveCellModes, mode)); }

int CQmConf::GetWaveSamplingMode() const { return ModeOfPatterns(GetWaveMode(), kWaveSamplingModes); }

void CQmConf::SetWaveSamplingMode(int mode)
{
    SetWaveMode(WithModePattern(GetWaveMode(), kWaveSamplingModes, mode));
}

int CQmConf::GetWaveSamplingRate() const
{
    const int w = GetUser454();
    // The VL3RX family uses the entire word as the rate; for the others only bit 0 belongs to it.
    return IsVl3rxFamily() ? w : (w & 0x1);
}

void CQmConf::SetWaveSamplingRate(int rate)
{
    if (IsVl3rxFamily()) {
        SetUser454(rate);
        return;
    }
    // Outside the VL3RX family just two rates exist: 1 sets bit 0, any other value clears it, and
    // the remaining bits of the word are kept.
    SetUser454((GetUser454() & ~0x1) | (rate == 1 ? 0x1 : 0));
}

int CQmConf::GetImuDataType() const
{
    // The type is recognised by the low byte alone, so the high byte may differ from the one
    // SetImuDataType writes.
    switch (GetUser24() & 0xFF) {
    case 0xD2:
        return 1;
    case 0xD3:
        return 2;
    case 0xC3:
        return 3;
    default:
        return 0;
    }
}

void CQmConf::SetImuDataType(int type)
{
    // Indexed by type. The low bytes 0xD2, 0xD3 and 0xC3 are those GetImuDataType looks for; entry
    // 0 ends in 0xCC, which it reads as type 0. The setter replaces the whole word.
    static constexpr int kWords[] = {0x4ECC, 0x2AD2, 0x2AD3, 0x49C3};
    SetUser24(type >= 1 && type <= 3 ? kWords[type] : kWords[0]);
}

void CQmConf::GetSyncSettings(int& outputSync, int& inputSync, int& sampleOnSync) const
{
    const int w = GetUser20();
    // The setter stores output sync inverted in bit 7.
    outputSync = (w & 0x080) != 0 ? 0 : 1;
    inputSync = (w & 0x200) != 0 ? 1 : 0;
    sampleOnSync = (w & 0x100) != 0 ? 1 : 0;
}

void CQmConf::SetSyncSettings(int outputSync, int inputSync, int sampleOnSync)
{
    // 0x380 covers bits 7 to 9, the three sync settings; the rest of the word is carried over.
    int w = GetUser20() & ~0x380;
    if (outputSync == 0)
        w |= 0x080;
    if (inputSync != 0)
        w |= 0x200;
    // Sample on sync is stored only together with input sync. Settings 1, 1, 1 give 0x300, while
    // 0, 0, 1 give 0x080 and sample on sync reads back as 0.
    if (inputSync != 0 && sampleOnSync != 0)
        w |= 0x100;
    Set(QmConfField::kUser20, w);
}

void CQmConf::GetAnalogInputSettings(int& mode1, int& mode2) const
{
    // Mode given by each nibble; 0 where the nibble is ignored.
    static constexpr int kVelocimeterModes[4] = {2, 2, 1, 0};
    static constexpr int kOtherModes[4] = {1, 1, 2, 3};
    const bool velocimeter = m_kind == kPellanVelocimeter || m_kind == kQuintaroVelocimeter;
    const int* modes = velocimeter ? kVelocimeterModes : kOtherModes;
    const int w = GetAnalogInputWord();
    mode1 = 0;
    mode2 = 0;
    // The position of a nibble gives the mode and its value tells which input has it: 1 for the
    // first, 2 for the second. On a velocimeter 0x0201 has 1 in nibble 0 and 2 in nibble 2, so
    // mode1 is 2 and mode2 is 1. If several nibbles carry the same value, the highest one wins.
    for (int n = 0; n < 4; ++n) {
        if (modes[n] == 0)
            continue;
        const int nibble = (w >> (4 * n)) & 0xF;
        if (nibble == 1)
            mode1 = modes[n];
        else if (nibble == 2)
            mode2 = modes[n];
    }
}

void CQmConf::SetAnalogInputSettings(int m1, int m2)
{
    // The word is built from zero and replaces the old one entirely, so both modes must be given
    // on each call.
    int w = 0;
    if (m_kind == kPellanVelocimeter || m_kind == kQuintaroVelocimeter) {
        // Mode 1 of the first input takes nibble 2, the one that would also hold mode 1 of the
        // second. Any nonzero m2 is therefore put in nibble 1, and modes 1 and 1 read back as 1
        // and 2.
        if (m1 == 1)
            w = m2 != 0 ? 0x0120 : 0x0100;
        else if (m1 == 2)
            w = m2 == 1 ? 0x0201 : m2 == 2 ? 0x0021 : 0x0001;
        else
            w = m2 == 1 ? 0x0200 : m2 == 2 ? 0x0020 : 0;
    } else {
        if (m1 == 1)
            w = m2 == 1 ? 0x0021 : m2 == 2 ? 0x2001 : m2 == 3 ? 0x2021 : 0x0001;
        else if (m1 == 2)
            w = m2 == 1 ? 0x0120 : 0x0100;
        else if (m1 == 3)
            w = m2 == 1 ? 0x0121 : 0x0101;
        else
            w = m2 == 1 ? 0x0020 : m2 == 2 ? 0x2000 : m2 == 3 ? 0x2020 : 0;
    }
    Set(QmConfField::kAnalogInputWord, w);
}

bool CQmConf::HasAnalogInput() const { return (GetAnalogInputWord() & 0x222) != 0; }

// ---- Scaled values ----------------------------------------------------------

int CQmConf::GetSoundSpeedSetting() const
{
    // A stored count of 16384 stands for 1500, so 8192 reads as 750; the result is rounded to a
    // whole number.
    return fw::RoundTo<int>(Get(QmConfField::kSoundSpeedSetting) * 1500.0 / 16384.0);
}

void CQmConf::SetSalinity(double ppt)
{
    SetScaled(QmConfField::kSalinity, ppt);
    BuildSoundSpeedTable();
}

int CQmConf::GetAdaptiveCellPercent() const
{
    // Full scale 32767 reads as 100 percent, and 16384 as 50.
    return fw::RoundTo<int>(Get(QmConfField::kAdaptiveCellPercent) / 327.67);
}

namespace {
// Pings of the wave distances: halved when the AST burst flag is set.
int WavePings(const CQmConf& c) { return c.GetAstBurstFlag() != 0 ? c.GetNumberOfPings() / 2 : c.GetNumberOfPings(); }
} // namespace

double CQmConf::GetWaveCellDistance() const
{
    // With 10 pings and a cell size of 10 this gives 10 x 0.4226 x 10 x 0.1, about 4.23. WavePings
    // halves as an integer, so a single ping with the AST burst flag set counts as 0 and the
    // distance is 0.
    return WavePings(*this) * std::sin(kWaveBeamAngleRad) * GetWaveCellSize() * 0.1;
}

void CQmConf::SetWaveCellDistance(double metres)
{
    // Inverse of GetWaveCellDistance, solved for the cell size; the factor 10 undoes its 0.1.
    // SafeDiv is used because the ping count can be 0.
    const double count = fw::SafeDiv(fw::SafeDiv(metres * 10.0, WavePings(*this)), std::sin(kWaveBeamAngleRad));
    // The cleaning matters before the truncation: a count that comes out a hair below a whole
    // number would otherwise lose one on each get and set round trip.
    Set(QmConfField::kWaveCellSize, fw::SaturateTo<std::int64_t>(std::trunc(CleanProduct(count))));
}

double CQmConf::GetAstWindowDistance() const
{
    // Same form as the cell distance, but with the cosine of the beam angle and the samples per
    // burst: one ping and 10 samples give about 43.3.
    return WavePings(*this) * std::cos(kWaveBeamAngleRad) * GetSamplesPerBurst() * 0.0478 * 100.0;
}

void CQmConf::SetAstWindowDistance(double metres)
{
    // Solves GetAstWindowDistance for the samples per burst, with the same ping count and
    // constants. A change to the formula has to be made in both methods.
    const double count =
        fw::SafeDiv(fw::SafeDiv(metres * 0.01, WavePings(*this)), std::cos(kWaveBeamAngleRad) * 0.0478);
    Set(QmConfField::kSamplesPerBurst, fw::SaturateTo<std::int64_t>(std::trunc(CleanProduct(count))));
}

// ---- Texts ------------------------------------------------------------------

std::string CQmConf::GetDeploymentName() const { return FieldToText(fw::Bytes(m_user).subspan(40, 6)); }

// The field is 6 bytes wide, 40 to 45 of the user area; the subspan keeps the copy from reaching
// the clock at byte 48.
void CQmConf::SetDeploymentName(std::string_view name)
{
    CopyTextToField(fw::MutableBytes(m_user).subspan(40, 6), name);
}

std::string CQmConf::GetComments() const { return FieldToText(fw::Bytes(m_user).subspan(256, 80)); }

void CQmConf::SetComments(std::string_view comments)
{
    CopyTextToField(fw::MutableBytes(m_user).subspan(256, 80), comments);
}

// The time is kept as a 6-byte BCD clock at bytes 48 to 53 of the user area.
double CQmConf::GetDeploymentTime() const
{
    return BcdClockToDateTime(BcdClockView(m_user.data() + 48, 6));
}

void CQmConf::SetDeploymentTime(double date)
{
    // A DATE that is no calendar time gives 0x99 in every field.
    const BcdClock clock = DateTimeToBcdClock(fw::OleDateTime(date));
    std::copy(clock.begin(), clock.end(), m_user.begin() + 48);
}

std::string CQmConf::GetSerialNumber() const { return FieldToText(fw::Bytes(m_hardware).subspan(4, 8)); }

std::string CQmConf::GetTallixId() const { return fw::Format("%d", Get(QmConfField::kTallixId)); }

std::string CQmConf::GetTallixFirmwareText() const { return FieldToText(fw::Bytes(m_hardware).subspan(14, 4)); }

std::string CQmConf::GetFirmwareVersionText() const { return FieldToText(fw::Bytes(m_hardware).subspan(42, 4)); }

std::string CQmConf::GetHeadSerial() const { return FieldToText(fw::Bytes(m_head).subspan(10, 12)); }

// The number is what the predicates compare with their version limits, such as 3.33 in
// HasInductiveModem. A text shorter than two characters gives 0 and so fails these minimum
// versions.
double CQmConf::GetFirmwareVersion() const { return ParseVersionText(GetFirmwareVersionText()); }

double CQmConf::GetTallixFirmwareVersion() const { return ParseVersionText(GetTallixFirmwareText()); }

std::string CQmConf::GetFirmwareDescription() const
{
    // At most one suffix is added, and the order matters: HasAst is also true for the wave
    // processing and ice options, so testing it earlier would hide WPC and ICE.
    std::string text = GetFirmwareVersionText();
    if (IsAstWaveProcFirmware())
        text += " WPC";
    else if (IsAstIceFirmware())
        text += " ICE";
    else if (HasAst())
        text += " AST";
    else if (m_kind == kQuintaroVelocimeter && IsPlusVariant())
        text += " +";
    else if (m_kind == kSorvantaProfiler && IsHrFirmware())
        text += " HR";
    return text;
}

// ---- Hardware and head values -------------------------------------------------

int CQmConf::GetPowerOutput() const
{
    // Bit 1 has priority: with both bits set the result is 1.
    if (GetFlag(QmConfField::kPowerOutputBit1))
        return 1;
    if (GetFlag(QmConfField::kPowerOutputBit2))
        return 2;
    return 0;
}

std::uint64_t CQmConf::GetRecorderSize() const
{
    // The low part counts units of 65536 and the high part units of 2^32. Both are widened to 64
    // bits before the shift, since a 32-bit shift would lose the upper bits.
    std::uint64_t size = std::uint64_t(GetUnsigned(QmConfField::kRecorderSizeLow)) << 16;
    if (HasTallix())
        size += std::uint64_t(GetUnsigned(QmConfField::kRecorderSizeHigh)) << 32;
    return size;
}

// Not const, because reading can rewrite the head structure. After the first correction the field
// holds 190, so further calls change nothing.
int CQmConf::GetHeadFrequency()
{
    int f = Get(QmConfField::kHeadFrequency);
    // Heads stored as 200 kHz work at 190 kHz; the structure is corrected
    // in place (its checksum is renewed when the structure is handed out).
    if (f == 200) {
        f = 190;
        Set(QmConfField::kHeadFrequency, f);
    }
    return f;
}

double CQmConf::GetBeamAngle() const
{
    if (IsVl3rxFamily()) {
        // Reads the stored field directly: GetHeadFrequency is not const and cannot be called
        // here. Its change from 200 to 190 makes no difference, as both give 25 degrees.
        const int f = Get(QmConfField::kHeadFrequency);
        return (f == 55 || f == 60 || f == 75 || f == 250) ? 20.0 : 25.0;
    }
    // Takes exactly 8 of the 12 serial bytes, zeros included, so a longer head serial that begins
    // with one of the listed texts matches too.
    const std::string head(reinterpret_cast<const char*>(m_head.data()) + 10, 8);
    static constexpr std::string_view k20DegreeHeads[] = {"PRF 0001", "PRF 0002", "PRF 0003", "PRF 0004"};
    for (std::string_view s : k20DegreeHeads)
        if (head == s)
            return 20.0;
    return 25.0;
}

char CQmConf::SerialChar(std::size_t i) const
{
    // Characters past the end of the text (its first zero byte) read as 0.
    constexpr std::size_t kWidth = 8;
    // Only the bytes before i are searched for the terminator; without this, leftover bytes behind
    // a shorter serial would be returned as characters. An index of 8 or more gives 0.
    for (std::size_t k = 0; k < i && k < kWidth; ++k)
        if (m_hardware[4 + k] == 0)
            return 0;
    return i < kWidth ? static_cast<char>(m_hardware[4 + i]) : char{0};
}

// Same rule as SerialChar, for the 12-byte head serial at byte 10 of the head area. It lets
// callers test a fixed position without checking the length of the text first.
char CQmConf::HeadSerialChar(std::size_t i) const
{
    constexpr std::size_t kWidth = 12;
    for (std::size_t k = 0; k < i && k < kWidth; ++k)
        if (m_head[10 + k] == 0)
            return 0;
    return i < kWidth ? static_cast<char>(m_head[10 + i]) : char{0};
}

// Works out the kind from the serial number and, where that is ambiguous, the letters of the head
// serial. It stores the result in m_kind, on which many of the predicates below depend, and for
// one kind also changes the number of cells.
int CQmConf::DetectInstrumentKind()
{
    const std::string s = GetSerialNumber();
    const std::string h = GetHeadSerial();
    const char h0 = HeadSerialChar(0);
    const char h1 = HeadSerialChar(1);
    const char h2 = HeadSerialChar(2);

    int kind = kSorvantaCurrentMeter;
    // The wave serial test on either serial comes before all prefixes and overrides them.
    if (IsWaveKindSerialText(fw::Bytes(m_hardware).subspan(4, 8)) ||
        IsWaveKindSerialText(fw::Bytes(m_head).subspan(10, 12))) {
        kind = kTavoProfiler;
    } else if (StartsWith(s, "PNX")) {
        kind = kPellanVelocimeter;
    } else if (StartsWith(s, "QTR") || StartsWith(s, "QTZ")) {
        kind = kQuintaroVelocimeter;
    } else if (StartsWith(s, "RSN")) {
        kind = kSorvantaProfiler;
    } else if (StartsWith(s, "SVT")) {
        // The order decides here. SM and SN heads with the listed third letters must be caught
        // before the final h0 == 'S' test: "SMQ" gives kSorvantaProfiler, while "SAB" falls
        // through to kYwtInstrument.
        if ((StartsWith(h, "SM") && (h2 == 'Q' || h2 == 'H' || h2 == 'V')) || (StartsWith(h, "SN") && h2 == 'V'))
            kind = kSorvantaProfiler;
        else if (h2 == 'P' || h2 == 'Z')
            kind = kSorvantaProfiler;
        else if (h2 == 'L' || h2 == 'K')
            kind = kSorvantaCurrentMeter;
        else if ((h0 == 'E' && (h2 == 'Q' || h2 == 'V' || h1 == '3')) || h0 == 'S')
            kind = kYwtInstrument;
        else
            kind = kSorvantaCurrentMeter;
    } else if (StartsWith(s, "WPR")) {
        kind = kTavoProfiler;
    } else if (StartsWith(s, "PRD")) {
        // This prefix is shared by two kinds, so the first letter of the head serial settles it.
        kind = h0 == 'W' ? kTavoProfiler : kLongRangeProfiler;
    } else if (StartsWith(s, "PRP")) {
        kind = kLongRangeProfiler;
    } else if (StartsWith(s, "VL3RX")) {
        kind = SerialChar(5) == 'W' ? kTavoProfiler : kSorvantaProfiler;
    } else if (h0 == 'W') {
        // Reached only when the serial prefix is none of the known ones, an empty serial included.
        // If the head letter does not help either, the initial kSorvantaCurrentMeter stands.
        kind = kTavoProfiler;
    } else if (h0 == 'C') {
        kind = kLongRangeProfiler;
    }

    // Detection overwrites the configured cell count for this kind: head "EAV" gives 1 cell, while
    // "E3V" or any head starting with S gives 3.
    if (kind == kYwtInstrument)
        SetNumberOfCells(h2 == 'V' && h1 != '3' && h0 != 'S' ? 1 : 3);
    m_kind = kind;
    return kind;
}

// ---- Derived predicates -------------------------------------------------------

bool CQmConf::HasHardwareConfig() const
{
    // Both bytes must match: the record sync byte and the identifier of this structure type.
    return m_hardware[0] == QmRecord::kSync && m_hardware[1] == kQmHardwareConfig;
}

bool CQmConf::HasHeadConfig() const { return m_head[0] == QmRecord::kSync && m_head[1] == kQmHeadConfig; }

// Looks at the serial bytes and not at m_kind, so it can be used before DetectInstrumentKind has
// run.
bool CQmConf::IsVl3rxFamily() const
{
    // Bytes 4-7 compared as one word, then byte 8.
    return std::memcmp(m_hardware.data() + 4, "VL3R", 4) == 0 && m_hardware[8] == 'X';
}

// Byte 10 is the seventh character of the serial, which starts at byte 4.
bool CQmConf::IsSerialLetterA() const { return m_hardware[10] == 'A'; }

bool CQmConf::Is4HzSampling() const { return m_kind == kSorvantaCurrentMeter && GetUser12() == 128; }

// What is tested depends on the kind: the third head letter for the current meter, a
// three-character head prefix for the profiler. Other kinds are never a subtype.
bool CQmConf::IsHeadSubtype() const
{
    if (m_kind == kSorvantaCurrentMeter)
        return HeadSerialChar(2) == 'L';
    if (m_kind == kSorvantaProfiler) {
        const std::string h = GetHeadSerial();
        return StartsWith(h, "A3P") || StartsWith(h, "A6P") || StartsWith(h, "H6P");
    }
    return false;
}

bool CQmConf::IsKind2HeadZ() const { return m_kind == kSorvantaProfiler && HeadSerialChar(2) == 'Z'; }

bool CQmConf::IsKind6HeadValueAbove100() const
{
    return m_kind == kQuintaroVelocimeter && Get(QmConfField::kHead198) > 100;
}

bool CQmConf::HasInductiveModem() const
{
    // The hardware flag is necessary but not sufficient; the firmware must also be recent enough
    // for the kind.
    if (!GetFlag(QmConfField::kImmHardware))
        return false;
    const double version = GetFirmwareVersion();
    // The limits are inclusive, and a current meter with an L head needs 3.34 instead of 3.33.
    if (m_kind == kSorvantaCurrentMeter)
        return version >= (IsHeadSubtype() ? 3.34 : 3.33);
    if (m_kind == kSorvantaProfiler)
        return version >= 3.41;
    return false;
}

bool CQmConf::HasTallix() const
{
    // The kind is tested as a numeric range, so renumbering the kind constants or adding one
    // between these two changes the result. The version has to be above 3.1, not equal to it.
    return m_kind >= kSorvantaCurrentMeter && m_kind <= kTavoProfiler && GetFirmwareVersion() > 3.1 &&
           GetFlag(QmConfField::kTallixPresent) != 0;
}

bool CQmConf::HasAst() const
{
    // The VL3RX family counts as having AST whatever its option word says.
    if (IsVl3rxFamily())
        return true;
    const int w = GetFirmwareOptionWord();
    return w == FirmwareOption::kAst || w == FirmwareOption::kAstWaveProc || w == FirmwareOption::kAstIce;
}

// These tests compare the whole option word for equality, not single bits, so a word that combines
// options matches none of them unless it has a constant of its own.
bool CQmConf::IsAstWaveProcFirmware() const { return GetFirmwareOptionWord() == FirmwareOption::kAstWaveProc; }
bool CQmConf::IsAstIceFirmware() const { return GetFirmwareOptionWord() == FirmwareOption::kAstIce; }
bool CQmConf::IsStageFirmware() const { return GetFirmwareOptionWord() == FirmwareOption::kStage; }
bool CQmConf::IsHrFirmware() const { return GetFirmwareOptionWord() == FirmwareOption::kHr; }
// Unlike the others, this mark is read from the field kAnalogIn2CalA1 and not from the firmware
// option word.
bool CQmConf::IsPlusVariant() const { return Get(QmConfField::kAnalogIn2CalA1) == FirmwareOption::kPlus; }
