// testdata::ByteImage and testdata::RawBytes: the bytes of stored settings
// and packed library records, written value by value in the machine's
// little-endian order, to compare with what the program stores.
//
//     const auto expected = testdata::ByteImage().D(70.0).I32(0).B(1).Bytes();
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

namespace testdata {

class ByteImage {
public:
    ByteImage& I32(std::int32_t v) { return Put(&v, sizeof v); }
    ByteImage& I16(std::int16_t v) { return Put(&v, sizeof v); }
    ByteImage& U16(std::uint16_t v) { return Put(&v, sizeof v); }
    ByteImage& D(double v) { return Put(&v, sizeof v); }
    ByteImage& F(float v) { return Put(&v, sizeof v); }
    ByteImage& B(std::uint8_t v) { return Put(&v, sizeof v); }
    const std::vector<std::uint8_t>& Bytes() const { return bytes_; }

private:
    ByteImage& Put(const void* p, std::size_t n)
    {
        const auto* b = static_cast<const std::uint8_t*>(p);
        bytes_.insert(bytes_.end(), b, b + n);
        return *this;
    }
    std::vector<std::uint8_t> bytes_;
};

// The bytes of a packed record as they stand in memory.
template <typename T>
std::vector<std::uint8_t> RawBytes(const T& packed)
{
    std::vector<std::uint8_t> out(sizeof(T));
    std::memcpy(out.data(), &packed, sizeof(T));
    return out;
}

} // namespace testdata
