/*
 * Turns raw record bytes into sizes, validity, times and text, and turns counts and times back
 * into sizes and clock bytes. Short rows keyed by structure id are expanded at compile time into
 * 256-entry tables, so a class or size question is one indexed lookup; the NMEA rows are searched
 * directly. Checking a record goes from known id to declared size, then bounds, then checksum,
 * each step relying on the ones before. The size table and its beam and cell inverses describe the
 * same layouts and must change together. No mutable state is shared, so calls need no particular
 * order.
 */
#include "format/qmrecord.h"

#include <algorithm>
#include <bit>
#include <climits>
#include <cstring>
#include <initializer_list>

namespace {

// ---------------------------------------------------------------------------
// Structure-id classes: one bit per class, one table entry per id byte. The
// lists below are the exact id lists of each class.

enum IdClass : std::uint8_t {
    // Values are single bits because MakeIdClassTable ORs them into one byte per id; a ninth class
    // would need a wider table element.
    kKnown = 1u << 0,
    kData = 1u << 1,
    kTimeStamp = 1u << 2,
    kCellsInSize = 1u << 3,
    kResult = 1u << 4,
    kMillisecond = 1u << 5,
};

// Both ends are included, so a single id is written twice, as in {0x39, 0x39}.
struct IdRange {
    std::uint8_t first;
    std::uint8_t last;
};

struct IdClassRow {
    IdClass cls;
    std::initializer_list<IdRange> ids;
};

// An id may stand in several rows and collects a bit from each. Ids missing from kKnown fail
// QmRecord::IsValid whatever their other classes, so a new record kind must be entered there too.
// Known does not mean measurement data: 0x00, 0x04 and 0x35 are not in kData.
constexpr IdClassRow kIdClassRows[] = {
    {kKnown, {{0x00, 0x09}, {0x0F, 0x12}, {0x20, 0x26}, {0x28, 0x2B}, {0x30, 0x31}, {0x35, 0x36}, {0x39, 0x39},
              {0x40, 0x42}, {0x50, 0x51}, {0x60, 0x63}, {0x65, 0x68}, {0x6A, 0x6A}, {0x70, 0x71}, {0x80, 0x81},
              {0xAE, 0xAE}, {0xFD, 0xFD}}},
    {kData, {{0x01, 0x03}, {0x07, 0x09}, {0x10, 0x12}, {0x20, 0x26}, {0x28, 0x2B}, {0x30, 0x31}, {0x36, 0x36},
             {0x39, 0x39}, {0x40, 0x42}, {0x50, 0x51}, {0x6A, 0x6A}, {0x70, 0x71}, {0x80, 0x81}}},
    {kTimeStamp, {{0x01, 0x01}, {0x11, 0x12}, {0x20, 0x26}, {0x28, 0x2B}, {0x31, 0x31}, {0x40, 0x41}, {0x50, 0x50},
                  {0x6A, 0x6A}, {0x70, 0x70}, {0x80, 0x81}}},
    {kCellsInSize, {{0x20, 0x26}, {0x28, 0x2B}, {0x40, 0x42}, {0x6A, 0x6A}}},
    {kResult, {{0x35, 0x35}, {0x60, 0x63}, {0x65, 0x68}, {0x6A, 0x6A}}},
    {kMillisecond, {{0x2A, 0x2B}, {0x6A, 0x6A}}},
};

// The loop counter is an int so that a range ending at 0xFF can finish; a byte would wrap to 0. Id
// 0x2A ends up as 0x2F, every class but kResult.
constexpr std::array<std::uint8_t, 256> MakeIdClassTable()
{
    std::array<std::uint8_t, 256> table{};
    for (const IdClassRow& row : kIdClassRows)
        for (const IdRange& r : row.ids)
            for (int id = r.first; id <= r.last; ++id)
                table[static_cast<std::size_t>(id)] = static_cast<std::uint8_t>(table[static_cast<std::size_t>(id)] | row.cls);
    return table;
}

constexpr std::array<std::uint8_t, 256> kIdClasses = MakeIdClassTable();

// The range test comes first, so an id such as -1 or 256 never reaches the 256-entry table.
constexpr bool InClass(int id, IdClass cls) noexcept
{
    return id >= 0 && id <= 0xFF && (kIdClasses[static_cast<std::size_t>(id)] & cls) != 0;
}

// ---------------------------------------------------------------------------
// Structure-size table: base size = perBeam x b + perCell x c + perBeamCell x
// b x c + constant; the result is rounded up to even.

struct SizeRule {
    std::uint8_t perBeam = 0;
    std::uint8_t perCell = 0;
    std::uint8_t perBeamCell = 0;
    // Wider than the factors because constants such as 6148 do not fit in a byte. GetRecordSize
    // tests this field alone, so a row with constant 0 would have no effect.
    std::uint16_t constant = 0;  // 0 with all factors 0: no rule
};

struct SizeRow {
    std::initializer_list<std::uint8_t> ids;
    SizeRule rule;
};

// For 0x21 with 3 beams and 20 cells, {0, 0, 3, 32} gives 3 x 60 + 32 = 212 bytes. In 0x22, 0x23,
// 0x25 and 0x26 the beams are already part of the per-cell factor: 6 for the 2 beams and 3 for the
// 1 beam that kBeamRows states.
constexpr SizeRow kSizeRows[] = {
    {{0x00}, {0, 0, 0, 512}},
    {{0x01, 0x80}, {3, 0, 0, 32}},
    {{0x02}, {0, 0, 0, 32}},
    {{0x03}, {0, 0, 0, 6148}},
    {{0x04}, {0, 0, 0, 224}},
    {{0x05, 0x61, 0xFD}, {0, 0, 0, 48}},
    {{0x06}, {0, 0, 0, 36}},
    {{0x07}, {0, 0, 1, 10}},
    {{0x08}, {0, 0, 0, 16}},
    {{0x09}, {0, 0, 0, 20}},
    {{0x10}, {4, 0, 0, 12}},
    {{0x11}, {0, 0, 0, 28}},
    {{0x12, 0x50}, {0, 0, 0, 42}},
    {{0x20, 0x24}, {0, 0, 3, 120}},
    {{0x21, 0x28}, {0, 0, 3, 32}},
    {{0x22}, {0, 6, 0, 32}},
    {{0x23}, {0, 3, 0, 32}},
    {{0x25}, {0, 6, 0, 120}},
    {{0x26}, {0, 3, 0, 120}},
    {{0x29}, {0, 0, 1, 120}},
    {{0x2A, 0x2B}, {0, 0, 4, 56}},
    {{0x30, 0x36}, {0, 0, 0, 24}},
    {{0x31}, {0, 0, 0, 60}},
    {{0x35}, {0, 0, 0, 206}},
    {{0x39}, {0, 0, 4, 40}},
    {{0x40}, {0, 0, 3, 30}},
    {{0x41}, {0, 0, 1, 34}},
    {{0x42}, {0, 1, 0, 34}},
    {{0x51}, {0, 0, 4, 6}},
    {{0x60}, {0, 0, 0, 80}},
    {{0x62}, {0, 2, 0, 44}},
    {{0x63}, {0, 8, 0, 32}},
    {{0x65}, {0, 4, 0, 26}},
    {{0x66}, {0, 10, 0, 26}},
    {{0x67}, {0, 6, 0, 26}},
    {{0x68}, {0, 26, 0, 20}},
    {{0x6A}, {0, 8, 7, 16}},
    {{0x70}, {3, 0, 0, 68}},
    {{0x71}, {0, 0, 0, 86}},
    {{0x81}, {3, 0, 0, 42}},
};

constexpr std::array<SizeRule, 256> MakeSizeTable()
{
    std::array<SizeRule, 256> table{};
    for (const SizeRow& row : kSizeRows)
        for (std::uint8_t id : row.ids)
            table[id] = row.rule;
    return table;
}

constexpr std::array<SizeRule, 256> kSizeRules = MakeSizeTable();

// INT_MAX is odd and rounding it up would overflow, so saturation stops one below it.
constexpr int kLargestEvenInt = INT_MAX - 1;

int EvenSaturated(long long size) noexcept
{
    if (size <= 0)
        return 0;
    if (size >= kLargestEvenInt)
        return kLargestEvenInt;
    // Adding the low bit turns 135 into 136 and leaves 136 alone. The test above leaves at most
    // INT_MAX - 2 here, so the sum fits an int.
    return static_cast<int>(size + (size & 1));
}

// ---------------------------------------------------------------------------
// Inverse rules. Beams: (size - subtract) / divisor, or a constant when the
// divisor is 0. Cells: (size - subtract) / (perBeam x b), or / divisor when
// the rule does not involve the beams, or 1 for ids without a rule.

struct BeamRule {
    std::uint8_t subtract = 0;
    std::uint8_t divisor = 0;
    std::uint8_t constant = 0;
};

struct BeamRow {
    std::initializer_list<std::uint8_t> ids;
    BeamRule rule;
};

// A nonzero divisor means the count is computed from the size; the other rows state a fixed count.
// Ids in no row, 0x20 among them, give 0 beams.
constexpr BeamRow kBeamRows[] = {
    {{0x01, 0x80}, {32, 3, 0}},
    {{0x10}, {12, 4, 0}},
    {{0x70}, {68, 3, 0}},
    {{0x81}, {42, 3, 0}},
    {{0x08, 0x23, 0x26}, {0, 0, 1}},
    {{0x09, 0x22, 0x25, 0x40}, {0, 0, 2}},
    {{0x21, 0x24, 0x28, 0x29, 0x2A, 0x2B}, {0, 0, 3}},
};

constexpr std::array<BeamRule, 256> MakeBeamTable()
{
    std::array<BeamRule, 256> table{};
    for (const BeamRow& row : kBeamRows)
        for (std::uint8_t id : row.ids)
            table[id] = row.rule;
    return table;
}

constexpr std::array<BeamRule, 256> kBeamRules = MakeBeamTable();

struct CellRule {
    // Tells ids without a rule, which give 1 cell, from 0x42, whose perBeam of 0 belongs to a real
    // rule.
    bool hasRule = false;
    std::uint8_t subtract = 0;
    std::uint8_t perBeam = 0;  // divisor is perBeam x b; 0: divisor 1, beams unused
};

struct CellRow {
    std::initializer_list<std::uint8_t> ids;
    CellRule rule;
};

// With the beam count put in, each divisor must equal the bytes per cell in kSizeRows: 0x22 has 6
// there, and 3 x 2 beams is 6 here.
constexpr CellRow kCellRows[] = {
    {{0x20, 0x24, 0x25, 0x26}, {true, 120, 3}},
    {{0x21, 0x22, 0x23, 0x28}, {true, 32, 3}},
    {{0x29}, {true, 120, 1}},
    {{0x2A, 0x2B}, {true, 56, 4}},
    {{0x40}, {true, 30, 3}},
    {{0x41}, {true, 34, 1}},
    {{0x42}, {true, 34, 0}},
};

constexpr std::array<CellRule, 256> MakeCellTable()
{
    std::array<CellRule, 256> table{};
    for (const CellRow& row : kCellRows)
        for (std::uint8_t id : row.ids)
            table[id] = row.rule;
    return table;
}

constexpr std::array<CellRule, 256> kCellRules = MakeCellTable();

// A size smaller than the fixed part of its record can give a negative quotient, which becomes 0
// instead of a negative count.
int ClampToCount(long long v) noexcept
{
    return static_cast<int>(std::clamp<long long>(v, 0, INT_MAX));
}

// ---------------------------------------------------------------------------
// NMEA lengths: perCount x k + constant, rounded up to even.

struct NmeaRow {
    std::initializer_list<std::uint8_t> ids;
    std::uint8_t perCount;
    std::uint8_t constant;
};

// For 98 bins of 0x62 the length is 5 x 98 + 42 = 532. A factor of 0 makes the length independent
// of the count.
constexpr NmeaRow kNmeaRows[] = {
    {{0x00}, 0, 40},
    {{0x20, 0x21, 0x23, 0x24, 0x25, 0x26}, 72, 76},
    {{0x60}, 0, 120},
    {{0x61}, 0, 78},
    {{0x62}, 5, 42},
    {{0x63}, 16, 184},
};

// Building the word from bytes works at any alignment and in either host byte order. The caller
// must have checked that two bytes are readable.
std::uint16_t LoadWord(const std::uint8_t* p) noexcept
{
    return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}

} // namespace

// ---------------------------------------------------------------------------
// Checksum

std::uint16_t ComputeChecksum(const std::uint8_t* bytes, int wordCount) noexcept
{
    std::uint16_t sum = kChecksumSeed;
    if (bytes == nullptr || wordCount <= 0)
        return sum;
    auto n = static_cast<std::size_t>(wordCount);
    const std::uint8_t* p = bytes;
    // The lanes take the host's byte order, so this path holds only where that matches the
    // little-endian records; elsewhere the loop at the end sums every word.
    if constexpr (std::endian::native == std::endian::little) {
        // Sixteen words per step in two vectors of eight 16-bit lanes; each
        // lane wraps at 65536 exactly as the plain sum does, so the lanes
        // add up to the same result.
        using Lanes = std::uint16_t __attribute__((vector_size(16)));
        Lanes a{};
        Lanes b{};
        // With 37 words, two passes take 32 and the tail loop takes the last 5.
        while (n >= 16) {
            Lanes x;
            Lanes y;
            // Copying avoids the 16-byte alignment that a direct vector load from p would require.
            std::memcpy(&x, p, sizeof x);
            std::memcpy(&y, p + sizeof x, sizeof y);
            a += x;
            b += y;
            p += 32;
            n -= 16;
        }
        // The lanes started at zero and the seed is in sum, so it is counted once however many
        // passes ran.
        a += b;
        std::uint16_t lanes[8];
        std::memcpy(lanes, &a, sizeof lanes);
        for (std::uint16_t v : lanes)
            sum = static_cast<std::uint16_t>(sum + v);
    }
    for (; n > 0; --n, p += 2)
        sum = static_cast<std::uint16_t>(sum + LoadWord(p));
    return sum;
}

std::uint16_t ComputeChecksum(const std::uint16_t* words, int wordCount) noexcept
{
    std::uint16_t sum = kChecksumSeed;
    if (words == nullptr || wordCount <= 0)
        return sum;
    // On a little-endian host the words already lie in memory as the byte version reads them, so
    // both overloads agree and share the vector path.
    if constexpr (std::endian::native == std::endian::little)
        return ComputeChecksum(reinterpret_cast<const std::uint8_t*>(words), wordCount);
    for (int i = 0; i < wordCount; ++i)
        sum = static_cast<std::uint16_t>(sum + words[i]);
    return sum;
}

// ---------------------------------------------------------------------------
// Framing

int QmRecord::GetSize(fw::Bytes record) noexcept
{
    if (record.size() < kHeaderSize)
        return 0;
    const std::uint8_t id = record[kIdOffset];
    if (id == kQmVelocimeterVelocity || id == kQmWaveSampleSuv)
        return kFixedSize;
    if (id == kQmLabVelocimeterVelocity) {
        // Layout 0x0E has 3 in bits 2-4 and 2 in bits 0-1, so 4 cells and 3 beams: 4 x 3 x 4 + 6 =
        // 54 bytes, as the 0x51 row of kSizeRows also gives.
        const std::uint8_t layout = record[kSizeOffset];
        return GetLayoutCells(layout) * GetLayoutBeams(layout) * 4 + 6;
    }
    // The largest size word, 65535, gives 131070, which is exactly kMaxSize.
    return 2 * static_cast<int>(LoadWord(record.data() + kSizeOffset));
}

// The sync byte is summed with the rest but not compared with kSync here.
bool QmRecord::IsValid(fw::Bytes record) noexcept
{
    if (record.size() < kHeaderSize)
        return false;
    const std::uint8_t id = record[kIdOffset];
    if (!IsKnownStructureId(id))
        return false;
    const int size = GetSize(record);
    // GetSize yields even numbers, so the smallest size that passes is 8 bytes. That leaves at
    // least 4 words, and words - 1 below stays positive.
    if (size < kMinSize || size > kMaxSize)
        return false;
    const int words = size / 2;
    // For a size of 206 the checksum is normally at offset 204, right after the 102 summed words.
    // For 0x35 it is at 206, and the word at 204 is neither summed nor compared.
    const std::size_t checksumOffset = GetChecksumOffset(id, size);
    // The summed words all lie before the checksum word, so this one bounds test covers both reads
    // below.
    if (!fw::Fits(record.size(), checksumOffset, 2))
        return false;
    return ComputeChecksum(record.data(), words - 1) == LoadWord(record.data() + checksumOffset);
}

bool QmRecord::IsDataRecordId(int id) noexcept { return InClass(id, kData); }
bool QmRecord::HasTimeStamp(int id) noexcept { return InClass(id, kTimeStamp); }
bool QmRecord::HasCellsInSize(int id) noexcept { return InClass(id, kCellsInSize); }
// Compares with one id directly; 0x2A shares its size rule and classes but gives false.
bool QmRecord::IsId2B(int id) noexcept { return id == kQmNewFamilyProfile; }

bool IsKnownStructureId(int id) noexcept { return InClass(id, kKnown); }
bool IsResultRecordId(int id) noexcept { return InClass(id, kResult); }
bool HasMillisecondWord(int id) noexcept { return InClass(id, kMillisecond); }

// ---------------------------------------------------------------------------
// Sizes

int GetRecordSize(int id, unsigned beams, unsigned cells) noexcept
{
    if (id < 0 || id > 0xFF)
        return 0;
    const SizeRule& r = kSizeRules[static_cast<std::size_t>(id)];
    if (r.constant == 0)
        return 0;
    // Counts up to 2^32 keep every term below 2^38 once b x c is bounded.
    const unsigned long long b = beams;
    const unsigned long long c = cells;
    const unsigned long long n = b * c;
    const auto limit = static_cast<unsigned long long>(kLargestEvenInt);
    // The product of two 32-bit counts fits 64 bits, but multiplying it by the factor might not,
    // so large products saturate first. When the factor is 0 the product drops out and needs no
    // limit.
    if (r.perBeamCell != 0 && n > limit)
        return kLargestEvenInt;
    const unsigned long long size = r.perBeam * b + r.perCell * c + r.perBeamCell * n + r.constant;
    // Limiting in unsigned arithmetic first keeps the signed conversion in range.
    return EvenSaturated(static_cast<long long>(std::min(size, limit)));
}

int GetBeamsFromRecordSize(int id, int size) noexcept
{
    if (id < 0 || id > 0xFF)
        return 0;
    const BeamRule& r = kBeamRules[static_cast<std::size_t>(id)];
    if (r.divisor == 0)
        return r.constant;
    // Truncation absorbs the padding byte: 3 beams of 0x01 take 41 bytes, stored as 42, and (42 -
    // 32) / 3 is 3 again.
    return ClampToCount((static_cast<long long>(size) - r.subtract) / r.divisor);
}

int GetCellsFromRecordSize(int id, int size, int beams) noexcept
{
    if (id < 0 || id > 0xFF)
        return 1;
    const CellRule& r = kCellRules[static_cast<std::size_t>(id)];
    if (!r.hasRule)
        return 1;
    const long long rest = static_cast<long long>(size) - r.subtract;
    if (r.perBeam == 0)
        return ClampToCount(rest);
    // Guards the division below. Callers that take beams from GetBeamsFromRecordSize can arrive
    // here with 0.
    if (beams <= 0)
        return 0;
    // For 0x2A with 296 bytes and 3 beams: (296 - 56) / (4 x 3) = 20 cells.
    return ClampToCount(rest / (static_cast<long long>(r.perBeam) * beams));
}

// GetRecordSize gives 86 for 0x71 whatever the sub-kind; this function tells the variants apart.
int GetImuRecordSize(int subKind) noexcept
{
    switch (subKind) {
    case 195: return 72;
    case 204: return 86;
    case 210:
    case 211: return 50;
    default: return 0;
    }
}

int GetNmeaRecordSize(int id, int count) noexcept
{
    // The wide type keeps 72 times a large count from overflowing before EvenSaturated limits it.
    const long long k = std::max(count, 0);
    for (const NmeaRow& row : kNmeaRows)
        for (std::uint8_t rowId : row.ids)
            if (rowId == id)
                return EvenSaturated(row.perCount * k + row.constant);
    return 0;
}

// ---------------------------------------------------------------------------
// BCD clock

int BcdToInt(std::uint8_t value) noexcept
{
    // The clamp compares the whole byte, so 0xA0 becomes 99. Below it the highest odd case is
    // 0x8F, giving 95, so the result stays within 0..99.
    const int v = std::min<int>(value, 0x99);
    return (v >> 4) * 10 + (v & 0x0F);
}

std::uint8_t IntToBcd(int value) noexcept
{
    // Masking comes before the clamp, so 256 gives 0x00 and not 0x99. A value of 45 gives 4 x 16 +
    // 5 = 0x45.
    const int v = std::min(value & 0xFF, 99);
    return static_cast<std::uint8_t>((v / 10) * 16 + v % 10);
}

fw::SYSTEMTIME BcdClockToSystemTime(BcdClockView clock, std::uint16_t milliseconds) noexcept
{
    fw::SYSTEMTIME t;
    const int year = BcdToInt(clock[4]);
    // Year byte 0x89 becomes 2089 and 0x90 becomes 1990.
    t.wYear = static_cast<std::uint16_t>(year < 90 ? year + 2000 : year + 1900);
    t.wMonth = static_cast<std::uint16_t>(BcdToInt(clock[5]));
    t.wDay = static_cast<std::uint16_t>(BcdToInt(clock[2]));
    t.wHour = static_cast<std::uint16_t>(BcdToInt(clock[3]));
    t.wMinute = static_cast<std::uint16_t>(BcdToInt(clock[0]));
    t.wSecond = static_cast<std::uint16_t>(BcdToInt(clock[1]));
    t.wDayOfWeek = 0;
    t.wMilliseconds = milliseconds;
    return t;
}

BcdClock SystemTimeToBcdClock(const fw::SYSTEMTIME& time) noexcept
{
    BcdClock clock{};
    // The century is dropped, so only years 1990 to 2089 come back unchanged through
    // BcdClockToSystemTime.
    clock[4] = IntToBcd(time.wYear % 100);
    clock[5] = IntToBcd(time.wMonth);
    clock[2] = IntToBcd(time.wDay);
    clock[3] = IntToBcd(time.wHour);
    clock[0] = IntToBcd(time.wMinute);
    clock[1] = IntToBcd(time.wSecond);
    return clock;
}

CSystemTime RecordTimeToSystemTime(fw::Bytes record) noexcept
{
    const bool hasMilliseconds = record.size() > QmRecord::kIdOffset && HasMillisecondWord(record[QmRecord::kIdOffset]);
    // 12 bytes for kinds with a millisecond word, 10 for the others. A span too short to hold an
    // id counts as the latter and fails the next test.
    const std::size_t needed = hasMilliseconds ? QmRecord::kMillisecondsOffset + 2 : QmRecord::kClockOffset + 6;
    if (record.size() < needed)
        return CSystemTime();
    const std::uint16_t ms = hasMilliseconds ? LoadWord(record.data() + QmRecord::kMillisecondsOffset) : std::uint16_t{0};
    return CSystemTime(BcdClockToSystemTime(record.subspan<QmRecord::kClockOffset, 6>(), ms));
}

CSystemTime RecordTimeOrEmpty(fw::Bytes record) noexcept
{
    // The length test must come first, because taking the six clock bytes from a shorter span is
    // undefined. 0.0 can serve as the failure value: as an OLE DATE it is 30 December 1899, which
    // a clock limited to 1990-2089 cannot express.
    if (record.size() < QmRecord::kClockOffset + 6 ||
        BcdClockToDateTime(record.subspan<QmRecord::kClockOffset, 6>()) == 0.0)
        return CSystemTime();
    const CSystemTime time = RecordTimeToSystemTime(record);
    // BcdClockToDateTime sees only whole seconds, so the millisecond word needs its own range
    // test.
    return time.GetSystemTime().wMilliseconds < 1000 ? time : CSystemTime();
}

fw::DATE BcdClockToDateTime(BcdClockView clock) noexcept
{
    const fw::SYSTEMTIME fields = BcdClockToSystemTime(clock, 0);
    fw::DATE date = 0.0;
    fw::SYSTEMTIME back;
    if (!fw::SystemTimeToOleDate(fields, date) || !fw::OleDateToSystemTime(date, back))
        return 0.0;
    // A conversion may carry an impossible day into the next month instead of failing; comparing
    // the fields exposes that. Day of week is left out because the clock holds none.
    const bool same = back.wYear == fields.wYear && back.wMonth == fields.wMonth && back.wDay == fields.wDay &&
                      back.wHour == fields.wHour && back.wMinute == fields.wMinute && back.wSecond == fields.wSecond;
    return same ? date : 0.0;
}

BcdClock DateTimeToBcdClock(const fw::OleDateTime& time) noexcept
{
    fw::SYSTEMTIME fields;
    // Both tests are needed: a valid value can still fail to convert to calendar fields.
    if (time.IsValid() && time.GetAsSystemTime(fields))
        return SystemTimeToBcdClock(fields);
    // Every field -1, which IntToBcd clamps to 0x99.
    BcdClock clock{};
    clock.fill(IntToBcd(-1));
    return clock;
}

// ---------------------------------------------------------------------------
// Format helpers

std::uint16_t ComputeByteChecksum(fw::Bytes bytes) noexcept
{
    std::uint16_t sum = 0;
    for (std::uint8_t b : bytes)
        sum = static_cast<std::uint16_t>(sum + b);
    return sum;
}

std::string FormatBits8(int value)
{
    std::string text(8, '0');
    // Position 0 takes bit 7, so 5 gives 00000101. Higher bits are ignored, and -1 gives eight
    // ones.
    for (int bit = 0; bit < 8; ++bit)
        if ((value >> (7 - bit)) & 1)
            text[static_cast<std::size_t>(bit)] = '1';
    return text;
}

void CopyTextToField(fw::MutableBytes field, std::string_view text) noexcept
{
    std::fill(field.begin(), field.end(), std::uint8_t{0});
    // Without a zero character find returns npos, the largest size value, and the minimum falls
    // back to the full text length.
    const std::size_t end = std::min(text.find('\0'), text.size());
    const std::size_t n = std::min(end, field.size());
    // An empty view or field may have a null data pointer, which memcpy must not be given even for
    // zero bytes.
    if (n > 0)
        std::memcpy(field.data(), text.data(), n);
}

std::string FieldToText(fw::Bytes field)
{
    // When the text fills the field no zero is found and the end of the field bounds the string.
    const auto end = std::find(field.begin(), field.end(), std::uint8_t{0});
    return std::string(field.begin(), end);
}

bool IsWaveKindSerialText(fw::Bytes field)
{
    const std::string text = FieldToText(field);
    if (text.find("K-Lumen") != std::string::npos)
        return true;
    // The length test protects the two index reads. N5 matches, while N alone or NA does not.
    return text.size() >= 2 && text[0] == 'N' && text[1] >= '0' && text[1] <= '9';
}
