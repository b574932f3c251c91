// Small numeric helpers of the wave library. Every float-to-int conversion of
// a computed value goes through these, so that a value that is not a number or
// lies outside the int range never reaches a plain cast.
#pragma once

#include <cmath>

namespace tmx {

// Truncation toward zero, saturated to +-1e9; not a number gives 0.
inline int SaturatingTrunc(double v)
{
    if (!(v == v))
        return 0;
    if (v > 1.0e9)
        return 1000000000;
    if (v < -1.0e9)
        return -1000000000;
    return static_cast<int>(v);
}

// floor() as an int, saturated like SaturatingTrunc.
inline int SaturatingFloor(double v)
{
    return SaturatingTrunc(std::floor(v));
}

inline int ClampIndex(int i, int lo, int hi)
{
    return i < lo ? lo : (i > hi ? hi : i);
}

} // namespace tmx
