// Field exchange shared by the settings records: a byte-sized flag travels
// through the archive as an int32 of its value and loads back as 0 or 1.
#pragma once

#include "platform/archive.h"

#include <cmath>
#include <cstdint>
#include <limits>

namespace settings {

inline void ExchangeFlag(fw::Archive& ar, std::uint8_t& flag)
{
    if (ar.IsStoring()) {
        ar.WriteInt32(flag);
    } else {
        flag = ar.ReadInt32() != 0 ? 1 : 0;
    }
}

// Narrows a setting to the float of an outside record. Values beyond the
// float range (a damaged workspace file) saturate instead of overflowing.
inline float ToFloat(double v)
{
    constexpr double kMax = std::numeric_limits<float>::max();
    if (std::isnan(v))
        return std::numeric_limits<float>::quiet_NaN();
    if (v > kMax)
        return std::numeric_limits<float>::max();
    if (v < -kMax)
        return -std::numeric_limits<float>::max();
    return static_cast<float>(v);
}

} // namespace settings
