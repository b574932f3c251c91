// Little-endian loads and stores on byte spans. Every structure and record of
// the instrument files is little-endian and unaligned. Reads past the span
// raise fw::RangeError instead of reading outside it.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <stdexcept>
#include <type_traits>

namespace fw {

using Bytes = std::span<const std::uint8_t>;
using MutableBytes = std::span<std::uint8_t>;

// Derives from std::out_of_range, so handlers for the standard type catch it too.
class RangeError : public std::out_of_range {
public:
    using std::out_of_range::out_of_range;
};

namespace detail {
[[noreturn]] void ThrowRange(std::size_t offset, std::size_t width, std::size_t size);
}

// True when `width` bytes starting at `offset` lie inside a buffer of `size` bytes.
constexpr bool Fits(std::size_t size, std::size_t offset, std::size_t width) noexcept
{
    // Compares with the rest of the buffer because offset + width could wrap around. For size 10,
    // offset 8, width 4 the rest is 2, so it does not fit; width 0 at offset 10 does.
    return offset <= size && width <= size - offset;
}

// Builds the value from single bytes, so neither the alignment of the data nor the byte order of
// the machine matters.
template <typename T>
T LoadLE(Bytes bytes, std::size_t offset)
{
    static_assert(std::is_trivially_copyable_v<T>);
    if (!Fits(bytes.size(), offset, sizeof(T)))
        detail::ThrowRange(offset, sizeof(T), bytes.size());
    if constexpr (std::is_floating_point_v<T>) {
        using U = std::conditional_t<sizeof(T) == 4, std::uint32_t, std::uint64_t>;
        // Loads the bits as an integer of the same width and reinterprets them. Floating types
        // that are not 4 or 8 bytes wide do not compile.
        return std::bit_cast<T>(LoadLE<U>(bytes, offset));
    } else {
        using U = std::make_unsigned_t<T>;
        U v = 0;
        // The lowest byte comes first: 34 12 in hex gives 0x34 | 0x12 << 8 = 0x1234.
        for (std::size_t i = 0; i < sizeof(T); ++i)
            v = static_cast<U>(v | (static_cast<U>(bytes[offset + i]) << (8 * i)));
        return static_cast<T>(v);
    }
}

template <typename T>
void StoreLE(MutableBytes bytes, std::size_t offset, T value)
{
    static_assert(std::is_trivially_copyable_v<T>);
    // Checked before the first byte is stored, so a failed store leaves the buffer unchanged.
    if (!Fits(bytes.size(), offset, sizeof(T)))
        detail::ThrowRange(offset, sizeof(T), bytes.size());
    if constexpr (std::is_floating_point_v<T>) {
        using U = std::conditional_t<sizeof(T) == 4, std::uint32_t, std::uint64_t>;
        StoreLE<U>(bytes, offset, std::bit_cast<U>(value));
    } else {
        using U = std::make_unsigned_t<T>;
        U v = static_cast<U>(value);
        for (std::size_t i = 0; i < sizeof(T); ++i)
            bytes[offset + i] = static_cast<std::uint8_t>(v >> (8 * i));
    }
}

inline std::uint8_t U8(Bytes b, std::size_t o) { return LoadLE<std::uint8_t>(b, o); }
inline std::int8_t I8(Bytes b, std::size_t o) { return LoadLE<std::int8_t>(b, o); }
inline std::uint16_t U16(Bytes b, std::size_t o) { return LoadLE<std::uint16_t>(b, o); }
inline std::int16_t I16(Bytes b, std::size_t o) { return LoadLE<std::int16_t>(b, o); }
inline std::uint32_t U32(Bytes b, std::size_t o) { return LoadLE<std::uint32_t>(b, o); }
inline std::int32_t I32(Bytes b, std::size_t o) { return LoadLE<std::int32_t>(b, o); }
inline std::uint64_t U64(Bytes b, std::size_t o) { return LoadLE<std::uint64_t>(b, o); }
inline float F32(Bytes b, std::size_t o) { return LoadLE<float>(b, o); }
inline double F64(Bytes b, std::size_t o) { return LoadLE<double>(b, o); }

// Sequential reader over a span; every read is bounded.
class ByteReader {
public:
    // Keeps a view and no copy, so the buffer must outlive the reader.
    explicit ByteReader(Bytes bytes) noexcept : bytes_(bytes) {}
    template <typename T>
    T Read()
    {
        // Raises before the position moves, so a failed read can be followed by another one at the
        // same place.
        T v = LoadLE<T>(bytes_, pos_);
        pos_ += sizeof(T);
        return v;
    }
    void Skip(std::size_t n)
    {
        if (!Fits(bytes_.size(), pos_, n))
            detail::ThrowRange(pos_, n, bytes_.size());
        pos_ += n;
    }
    std::size_t Position() const noexcept { return pos_; }
    // Cannot wrap below zero, since Read and Skip never move the position past the end.
    std::size_t Remaining() const noexcept { return bytes_.size() - pos_; }

private:
    Bytes bytes_;
    std::size_t pos_ = 0;
};

} // namespace fw
