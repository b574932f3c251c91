#include "documents/recordtally.h"

#include "format/qmdatabuffer.h"
#include "format/qmrecord.h"

#include <cstring>

namespace {

bool Within(const CSystemTime& t, const CSystemTime& from, const CSystemTime& to)
{
    if (t.IsNull())
        return from.IsNull() && to.IsNull();
    return (from.IsNull() || !(t < from)) && (to.IsNull() || !(t > to));
}

// Size of a record that starts at `p` with one of the counted ids and a
// size word that fits the bytes left, whatever its checksum; 0 otherwise.
std::size_t FramedSize(const std::uint8_t* p, std::uint64_t available) noexcept
{
    if (available < CQmDataBuffer::kMinRecordSize || p[0] != 0xA5)
        return 0;
    const unsigned word = static_cast<unsigned>(p[2]) | (static_cast<unsigned>(p[3]) << 8);
    if (word == 0 || word == 0xFFFF)
        return 0;
    const std::size_t size = 2 * static_cast<std::size_t>(word);
    return size >= CQmDataBuffer::kMinRecordSize && size <= available ? size : 0;
}

} // namespace

RecordTally TallyRecords(const std::uint8_t* base, std::uint64_t length, int firstId, int secondId,
                         const CSystemTime& from, const CSystemTime& to)
{
    RecordTally tally;
    tally.kinds[0].id = firstId;
    tally.kinds[1].id = secondId == firstId ? -1 : secondId;
    if (base == nullptr)
        return tally;
    const auto kindOf = [&tally](int id) -> RecordTally::Kind* {
        for (RecordTally::Kind& k : tally.kinds)
            if (k.id >= 0 && k.id == id)
                return &k;
        return nullptr;
    };

    // Between two accepted records (and before the first, after the last):
    // every header of a counted kind with a size that fits is a refused
    // record, as the raw export counts it; the search goes on one byte
    // further, inside it.
    const auto refusedBetween = [&](std::uint64_t from_, std::uint64_t to_) {
        for (std::uint64_t pos = from_; pos < to_;) {
            const void* hit = std::memchr(base + pos, 0xA5, static_cast<std::size_t>(to_ - pos));
            if (hit == nullptr)
                break;
            pos = static_cast<std::uint64_t>(static_cast<const std::uint8_t*>(hit) - base);
            const std::uint8_t* p = base + pos;
            const std::uint64_t available = length - pos;
            if (available >= 2) {
                if (RecordTally::Kind* kind = kindOf(p[1])) {
                    const std::size_t size = FramedSize(p, available);
                    if (size != 0 && CQmDataBuffer::AcceptedSize(p, available, p[1]) == 0 &&
                        Within(CQmDataBuffer::RecordTime(p, size), from, to))
                        ++kind->refused;
                }
            }
            ++pos;
        }
    };

    CQmDataBuffer scanner(base, length);
    std::uint64_t end = 0; // first byte after the last accepted record
    for (const std::uint8_t* p = scanner.FindFirstRecord(CQmDataBuffer::kAnyKnownId); p != nullptr;
         p = scanner.FindNextRecord()) {
        const auto at = static_cast<std::uint64_t>(scanner.GetLastRecordPosition());
        refusedBetween(end, at);
        end = static_cast<std::uint64_t>(scanner.Tell());
        RecordTally::Kind* kind = kindOf(p[1]);
        if (kind == nullptr)
            continue;
        const CSystemTime t = CQmDataBuffer::RecordTime(p, static_cast<std::size_t>(end - at));
        if (t.IsNull() || !Within(t, from, to))
            continue;
        ++kind->accepted;
        if (kind->first.IsNull() || t < kind->first)
            kind->first = t;
        if (kind->last.IsNull() || t > kind->last)
            kind->last = t;
    }
    refusedBetween(end, length);
    return tally;
}
