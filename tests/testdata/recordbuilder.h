// testdata::RecordBuilder: one record of an instrument data file, framed as
// the readers expect it (see testdata.h for the whole writer).
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "format/qmrecord.h"
#include "platform/clock.h"
#include "platform/le.h"
#include "testdata/times.h"

namespace testdata {

class RecordBuilder {
public:
    // A record of structure `id` and `size` bytes, the checksum word
    // included (for 0x35 the checksum follows the declared size, so the
    // built record is size + 2 bytes). The size must be even and at least 6;
    // the payload starts zero-filled.
    RecordBuilder(std::uint8_t id, int size);

    // A record sized by the structure-size table for `beams` and `cells`
    // (for 0x51 also the layout byte). Throws std::invalid_argument for ids
    // without a size rule.
    static RecordBuilder Sized(std::uint8_t id, unsigned beams, unsigned cells);

    // The layout byte of id 0x51 (cells 1-8, beams 1-4).
    static std::uint8_t LayoutByte(int cells, int beams);

    // The record time: the BCD clock at offset 4 and, for the kinds with a
    // millisecond word, the milliseconds at offset 10.
    RecordBuilder& Time(const fw::SYSTEMTIME& time);
    // A BCD clock at any offset (the deployment start of the user
    // configuration, for instance).
    RecordBuilder& ClockAt(std::size_t offset, const fw::SYSTEMTIME& time);
    RecordBuilder& ClockAt(std::size_t offset, const BcdClock& clock);

    // Payload values at record offsets, little-endian. A value that does
    // not fit in the record throws fw::RangeError.
    RecordBuilder& U8(std::size_t offset, std::uint8_t value);
    RecordBuilder& I8(std::size_t offset, std::int8_t value);
    RecordBuilder& U16(std::size_t offset, std::uint16_t value);
    RecordBuilder& I16(std::size_t offset, std::int16_t value);
    RecordBuilder& U32(std::size_t offset, std::uint32_t value);
    RecordBuilder& I32(std::size_t offset, std::int32_t value);
    RecordBuilder& F32(std::size_t offset, float value);
    RecordBuilder& F64(std::size_t offset, double value);
    RecordBuilder& Put(std::size_t offset, fw::Bytes bytes);
    // A fixed-width text field (zero-filled, no terminator when full).
    RecordBuilder& Text(std::size_t offset, std::string_view text, std::size_t width);

    // Damage: a size word other than the record's own (the record keeps its
    // bytes and its checksum position).
    RecordBuilder& SizeWord(std::uint16_t words);
    // Damage: the checksum word is one more than the right one.
    RecordBuilder& BadChecksum(bool bad = true);

    std::uint8_t Id() const noexcept { return id_; }
    int Size() const noexcept { return size_; }
    std::size_t ChecksumOffset() const noexcept { return QmRecord::GetChecksumOffset(id_, size_); }

    // The record bytes: sync byte, id, size word (none for 0x10 and 0x36;
    // the layout byte of `Sized` for 0x51), the payload, and the checksum
    // by ComputeChecksum over the words before the checksum's word.
    std::vector<std::uint8_t> Build() const;

private:
    fw::MutableBytes Span() noexcept { return fw::MutableBytes(bytes_.data(), bytes_.size()); }

    std::uint8_t id_;
    int size_;
    std::vector<std::uint8_t> bytes_;
    std::optional<std::uint16_t> sizeWord_;
    std::optional<std::uint8_t> layout_;
    bool badChecksum_ = false;
};

} // namespace testdata
