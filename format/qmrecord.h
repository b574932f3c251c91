// Record framing of the instrument data files: the record checksum, the
// record validity test, the structure-size table and its inverses, the
// classification of structure ids, the 6-byte BCD clock and a few helpers for
// the fixed-width fields of the configuration structures.
//
// A record (`QmRecord`, little-endian throughout):
//
//   offset  size  field
//   0       1     sync byte 0xA5
//   1       1     structure id (`QmStructureId`)
//   2       2     record size in 16-bit words (see `QmRecord::GetSize` for
//                 the ids 0x10, 0x36 and 0x51, which have none)
//   4       6     BCD clock: minute, second, day, hour, year (two digits),
//                 month; in every time-stamped kind
//   10      2     milliseconds, only in the kinds of `HasMillisecondWord`
//   ...           payload of the record kind
//   size-2  2     checksum word; for 0x35 it follows the declared size
//
// Every function here is stateless and bounded: records are passed as byte
// spans, and a record that does not fit in the bytes given is invalid.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "format/systemtime.h"
#include "platform/calendar.h"
#include "platform/clock.h"
#include "platform/le.h"

// Structure ids with a fixed role. The measurement kinds are decoded by the
// record classes; the classification below (`IsKnownStructureId` and the
// `QmRecord` predicates) is what the readers go by.
enum QmStructureId : std::uint8_t {
    kQmUserConfig = 0x00,
    kQmSinglePointVelocity = 0x01,
    kQmSensor = 0x02,
    kQmHeadConfig = 0x04,
    kQmHardwareConfig = 0x05,
    kQmProbeCheck = 0x07,
    kQmVelocimeterVelocity = 0x10,  // no size word: always 24 bytes
    kQmVelocimeterSystem = 0x11,
    kQmVelocimeterHeader = 0x12,
    kQmWaveCurrentProfile = 0x20,
    kQmProfile = 0x21,
    kQmLongRangeProfile = 0x24,
    kQmHrProfile = 0x2A,
    kQmNewFamilyProfile = 0x2B,
    kQmWaveSample = 0x30,
    kQmWaveBurstHeader = 0x31,
    kQmWaveSpectrumResult = 0x35,   // checksum one word after the declared size
    kQmWaveSampleSuv = 0x36,        // no size word: always 24 bytes
    kQmWaveCellBlock = 0x39,
    kQmRangeProfile = 0x40,
    kQmRangeBeams = 0x41,
    kQmStage = 0x42,
    kQmLabVelocimeterHeader = 0x50,
    kQmLabVelocimeterVelocity = 0x51,  // layout byte in place of the size word
    kQmWaveParameters = 0x60,
    kQmWaveBandEstimate = 0x61,
    kQmEnergySpectrum = 0x62,
    kQmFourierCoefficients = 0x63,
    kQmCurrentQuality = 0x6A,
    kQmVelocityMs5 = 0x70,
    kQmInertial = 0x71,             // size from its sub-kind byte (`GetImuRecordSize`)
    kQmDiagnostics = 0x80,
    kQmDiagnosticsSample = 0x81,
    kQmNewFamilyHeader = 0xB0,      // not a known id: only the configuration scan reads it
    kQmHardwareConfigAlt = 0xFD,
    kQmAnyId = 0xFF,                // record scanners: any known id
};

// The 6-byte BCD clock: minute, second, day, hour, year (two digits), month.
using BcdClock = std::array<std::uint8_t, 6>;
using BcdClockView = std::span<const std::uint8_t, 6>;

// Start value of the record checksum.
inline constexpr std::uint16_t kChecksumSeed = 0xB58C;

// 0xB58C plus the sum of `wordCount` little-endian 16-bit words starting at
// `bytes` (any alignment), modulo 65536. A count of 0 or less gives 0xB58C.
std::uint16_t ComputeChecksum(const std::uint8_t* bytes, int wordCount) noexcept;
// The same over an array of words in host order.
std::uint16_t ComputeChecksum(const std::uint16_t* words, int wordCount) noexcept;

struct QmRecord {
    static constexpr std::uint8_t kSync = 0xA5;
    static constexpr std::size_t kIdOffset = 1;
    static constexpr std::size_t kSizeOffset = 2;
    static constexpr std::size_t kClockOffset = 4;
    static constexpr std::size_t kMillisecondsOffset = 10;
    static constexpr std::size_t kHeaderSize = 4;
    // Sizes a record may declare, in bytes.
    static constexpr int kMinSize = 7;
    static constexpr int kMaxSize = 131070;
    // Ids 0x10 and 0x36 carry no size word.
    static constexpr int kFixedSize = 24;

    // Record size in bytes from the header: 24 for ids 0x10 and 0x36, the
    // cells and beams of the layout byte for 0x51, else twice the size word.
    // 0 when `record` is shorter than the 4 header bytes.
    static int GetSize(fw::Bytes record) noexcept;

    // Byte offset of the checksum word of a record of `size` bytes: the last
    // word, or for 0x35 the word after the declared size.
    static constexpr std::size_t GetChecksumOffset(int id, int size) noexcept
    {
        const std::size_t words = size > 0 ? static_cast<std::size_t>(size) / 2 : 0;
        if (id == kQmWaveSpectrumResult)
            return 2 * words;
        return words > 0 ? 2 * (words - 1) : 0;
    }

    // True when the record has a known id, a size of 7 to 131070 bytes, lies
    // wholly within `record` (for 0x35 one word more) and its checksum word
    // equals `ComputeChecksum` over the words before the last declared word.
    static bool IsValid(fw::Bytes record) noexcept;
    static bool IsValid(const std::uint8_t* record, std::size_t available) noexcept
    {
        return record != nullptr && IsValid(fw::Bytes(record, available));
    }

    // The layout byte of id 0x51: bits 2-4 hold cells - 1, bits 0-1 beams - 1.
    static constexpr int GetLayoutCells(std::uint8_t layout) noexcept { return ((layout >> 2) & 0x7) + 1; }
    static constexpr int GetLayoutBeams(std::uint8_t layout) noexcept { return (layout & 0x3) + 1; }

    // Measurement data records.
    static bool IsDataRecordId(int id) noexcept;
    // Records whose time stamp is tested against a processing window.
    static bool HasTimeStamp(int id) noexcept;
    // Profile kinds: the cell count follows from the record size.
    static bool HasCellsInSize(int id) noexcept;
    static bool IsId2B(int id) noexcept;
};

// Ids outside 0..255 belong to no class.
bool IsKnownStructureId(int id) noexcept;
// Processing results (wave results and the current-quality result).
bool IsResultRecordId(int id) noexcept;
// Kinds with a uint16 millisecond count at offset 10.
bool HasMillisecondWord(int id) noexcept;

// Size in bytes of a record of structure `id` with `beams` beams and `cells`
// cells (for the result kinds 0x62-0x68: `cells` frequency bins, `beams`
// ignored), rounded up to an even number; 0 for ids without a size rule.
// Sizes beyond the int range saturate at the largest even int.
int GetRecordSize(int id, unsigned beams, unsigned cells) noexcept;
// Beam count implied by a record size; never negative.
int GetBeamsFromRecordSize(int id, int size) noexcept;
// Cell count implied by a record size and beam count; never negative, and 0
// when the rule divides by the beam count and that is 0 or less.
int GetCellsFromRecordSize(int id, int size, int beams) noexcept;
// Size of an inertial record (0x71) by its sub-kind byte; 0 when unknown.
int GetImuRecordSize(int subKind) noexcept;
// Length of the record kind when the instrument sends it as NMEA text
// (`count`: cells of a profile kind, bins of a spectrum kind), rounded up to
// an even number; 0 for other ids. A negative count counts as 0.
int GetNmeaRecordSize(int id, int count) noexcept;

// Packed BCD byte to 0..99: the byte is clamped to 0x99 first; a low nibble
// above 9 is not rejected (0x1F gives 25).
int BcdToInt(std::uint8_t value) noexcept;
// Low byte of `value`, clamped to 99, as packed BCD (123 and -1 give 0x99).
std::uint8_t IntToBcd(int value) noexcept;

// Calendar fields of a clock, without a range check: years below 90 are
// 20xx, the others 19xx; day of week 0.
fw::SYSTEMTIME BcdClockToSystemTime(BcdClockView clock, std::uint16_t milliseconds) noexcept;
// The clock of the calendar fields (year modulo 100; each field's low byte).
BcdClock SystemTimeToBcdClock(const fw::SYSTEMTIME& time) noexcept;
// The time of a record: the clock at offset 4 and, for the kinds of
// `HasMillisecondWord`, the uint16 at offset 10 as milliseconds, taken as
// they stand (no range check). The empty value when the record is too short
// to hold them.
CSystemTime RecordTimeToSystemTime(fw::Bytes record) noexcept;
// The record's time stamp for the readers that show or compare times: the
// empty value when the clock is no calendar time or the millisecond word is
// 1000 or more.
CSystemTime RecordTimeOrEmpty(fw::Bytes record) noexcept;
// OLE DATE of a clock (whole seconds); 0.0 unless the clock is a calendar
// time that converts to a DATE and back to the same fields (so month 0x00
// or 0x13, or day 0x00, give 0.0).
fw::DATE BcdClockToDateTime(BcdClockView clock) noexcept;
// The clock of a date-time value; a value that is not valid, or does not
// convert to calendar fields, gives six 0x99 bytes.
BcdClock DateTimeToBcdClock(const fw::OleDateTime& time) noexcept;

// Sum of the bytes modulo 65536, without a seed (the inner blocks of the
// inertial records).
std::uint16_t ComputeByteChecksum(fw::Bytes bytes) noexcept;
inline std::uint16_t ComputeByteChecksum(const std::uint8_t* bytes, int count) noexcept
{
    return bytes != nullptr && count > 0 ? ComputeByteChecksum(fw::Bytes(bytes, static_cast<std::size_t>(count)))
                                         : std::uint16_t{0};
}

// Eight characters '1' or '0' of the low 8 bits, most significant bit first.
std::string FormatBits8(int value);

// Fixed-width text fields of the configuration structures: no terminator
// when the text fills the field.
// Zero-fills `field`, then copies at most field.size() characters of `text`
// (up to its first zero character).
void CopyTextToField(fw::MutableBytes field, std::string_view text) noexcept;
// Text of the field up to its first zero byte.
std::string FieldToText(fw::Bytes field);
// The serial text of the wave kind: it contains "K-Lumen", or begins with
// 'N' and a decimal digit.
bool IsWaveKindSerialText(fw::Bytes field);
