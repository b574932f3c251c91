/*
 * Collects payload values in a zero-filled buffer and frames them only in Build, which works on a
 * copy. The setters return the builder so calls can be chained, and where they overlap the last
 * one wins. The sync byte, id and checksum are stamped last, so payload written over them is lost.
 * The damage settings are merely remembered until Build, which leaves the builder reusable.
 */
#include "testdata/recordbuilder.h"

#include <stdexcept>
#include <string>

namespace testdata {

RecordBuilder::RecordBuilder(std::uint8_t id, int size) : id_(id), size_(size)
{
    // Six bytes are the least that hold sync, id, size word and checksum; the size must be even
    // because it is declared in 16-bit words.
    if (size < 6 || size % 2 != 0 || size > QmRecord::kMaxSize)
        throw std::invalid_argument("record size " + std::to_string(size) + " is not an even size of 6 to 131070 bytes");
    // The buffer ends right after the checksum word, which is not at the declared size for every
    // id.
    bytes_.assign(ChecksumOffset() + 2, 0);
}

RecordBuilder RecordBuilder::Sized(std::uint8_t id, unsigned beams, unsigned cells)
{
    const int size = GetRecordSize(id, beams, cells);
    // The size table answers 0 for an id it has no rule for.
    if (size == 0)
        throw std::invalid_argument("structure id " + std::to_string(id) + " has no size rule");
    RecordBuilder r(id, size);
    if (id == kQmLabVelocimeterVelocity)
        r.layout_ = LayoutByte(static_cast<int>(cells), static_cast<int>(beams));
    return r;
}

std::uint8_t RecordBuilder::LayoutByte(int cells, int beams)
{
    if (cells < 1 || cells > 8 || beams < 1 || beams > 4)
        throw std::invalid_argument("layout byte needs 1-8 cells and 1-4 beams");
    // Both counts are stored less one, beams in the low two bits and cells above them: 5 cells and
    // 3 beams give (4 << 2) | 2 = 0x12.
    return static_cast<std::uint8_t>(((cells - 1) << 2) | (beams - 1));
}

RecordBuilder& RecordBuilder::Time(const fw::SYSTEMTIME& time)
{
    ClockAt(QmRecord::kClockOffset, time);
    // Other kinds keep offset 10 for a value of their own, so it is left untouched for them.
    if (HasMillisecondWord(id_))
        U16(QmRecord::kMillisecondsOffset, time.wMilliseconds);
    return *this;
}

RecordBuilder& RecordBuilder::ClockAt(std::size_t offset, const fw::SYSTEMTIME& time)
{
    return ClockAt(offset, SystemTimeToBcdClock(time));
}

RecordBuilder& RecordBuilder::ClockAt(std::size_t offset, const BcdClock& clock)
{
    return Put(offset, clock);
}

RecordBuilder& RecordBuilder::U8(std::size_t offset, std::uint8_t value)
{
    // The value's type decides how many bytes are stored, here and in the setters below, so it
    // must not be widened on the way.
    fw::StoreLE(Span(), offset, value);
    return *this;
}

RecordBuilder& RecordBuilder::I8(std::size_t offset, std::int8_t value)
{
    fw::StoreLE(Span(), offset, value);
    return *this;
}

RecordBuilder& RecordBuilder::U16(std::size_t offset, std::uint16_t value)
{
    fw::StoreLE(Span(), offset, value);
    return *this;
}

RecordBuilder& RecordBuilder::I16(std::size_t offset, std::int16_t value)
{
    fw::StoreLE(Span(), offset, value);
    return *this;
}

RecordBuilder& RecordBuilder::U32(std::size_t offset, std::uint32_t value)
{
    fw::StoreLE(Span(), offset, value);
    return *this;
}

RecordBuilder& RecordBuilder::I32(std::size_t offset, std::int32_t value)
{
    fw::StoreLE(Span(), offset, value);
    return *this;
}

RecordBuilder& RecordBuilder::F32(std::size_t offset, float value)
{
    fw::StoreLE(Span(), offset, value);
    return *this;
}

RecordBuilder& RecordBuilder::F64(std::size_t offset, double value)
{
    fw::StoreLE(Span(), offset, value);
    return *this;
}

RecordBuilder& RecordBuilder::Put(std::size_t offset, fw::Bytes bytes)
{
    // std::copy does not check its target, so the whole range is tested first. The checksum word
    // counts as part of the buffer: bytes put there are accepted, then overwritten by Build.
    if (!fw::Fits(bytes_.size(), offset, bytes.size()))
        throw fw::RangeError("payload of " + std::to_string(bytes.size()) + " bytes at offset " +
                             std::to_string(offset) + " past a record of " + std::to_string(bytes_.size()) + " bytes");
    std::copy(bytes.begin(), bytes.end(), bytes_.begin() + static_cast<std::ptrdiff_t>(offset));
    return *this;
}

RecordBuilder& RecordBuilder::Text(std::size_t offset, std::string_view text, std::size_t width)
{
    // The full width must fit even when the text is shorter, since subspan requires a range inside
    // the buffer.
    if (!fw::Fits(bytes_.size(), offset, width))
        throw fw::RangeError("text field of " + std::to_string(width) + " bytes at offset " + std::to_string(offset) +
                             " past a record of " + std::to_string(bytes_.size()) + " bytes");
    CopyTextToField(Span().subspan(offset, width), text);
    return *this;
}

RecordBuilder& RecordBuilder::SizeWord(std::uint16_t words)
{
    sizeWord_ = words;
    return *this;
}

RecordBuilder& RecordBuilder::BadChecksum(bool bad)
{
    badChecksum_ = bad;
    return *this;
}

std::vector<std::uint8_t> RecordBuilder::Build() const
{
    std::vector<std::uint8_t> out = bytes_;
    const fw::MutableBytes span(out.data(), out.size());
    out[0] = QmRecord::kSync;
    out[QmRecord::kIdOffset] = id_;
    // A forced size word wins for every id, also for those that normally carry none. Next comes
    // the layout byte, and otherwise the size in words, so 40 bytes store 20. Ids without a size
    // word keep their payload at this offset, as does 0x51 when built without Sized.
    if (sizeWord_)
        fw::StoreLE(span, QmRecord::kSizeOffset, *sizeWord_);
    else if (id_ == kQmLabVelocimeterVelocity && layout_)
        out[QmRecord::kSizeOffset] = *layout_;
    else if (id_ != kQmVelocimeterVelocity && id_ != kQmWaveSampleSuv && id_ != kQmLabVelocimeterVelocity)
        fw::StoreLE(span, QmRecord::kSizeOffset, static_cast<std::uint16_t>(size_ / 2));
    // The checksum covers the words before the last declared word.
    const int words = size_ / 2 - 1;
    // Runs after the header is stamped, because sync, id and size word are part of the sum. A
    // declared size of 40 sums 19 words, bytes 0 to 37.
    std::uint16_t checksum = ComputeChecksum(out.data(), words);
    if (badChecksum_)
        checksum = static_cast<std::uint16_t>(checksum + 1);
    fw::StoreLE(span, ChecksumOffset(), checksum);
    return out;
}

} // namespace testdata
