// Small numeric helpers of the wave library. Every float-to-int conversion of
// a computed value goes through these, so that a value that is not a number or
// lies outside the int range never reaches a plain cast.
#pragma once

#include <cfloat>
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

// A double stored as float: a value that is not finite or lies beyond the
// float range gives `fallback` (the conversion itself would be undefined).
inline bool FitsFloat(double v)
{
    return std::fabs(v) <= static_cast<double>(FLT_MAX);
}

inline float ToFloatOr(double v, float fallback)
{
    return FitsFloat(v) ? static_cast<float>(v) : fallback;
}

// An angle wrapped into [0, 360) degrees or [0, 2 pi) radians, whatever
// number of turns it is off by (not a number stays not a number).
inline double WrapDegrees(double v)
{
    v = std::fmod(v, 360.0);
    return v < 0.0 ? v + 360.0 : v;
}

inline double WrapRadians(double v)
{
    constexpr double kTurn = 2.0 * 3.141592653589793;
    v = std::fmod(v, kTurn);
    return v < 0.0 ? v + kTurn : v;
}

inline int ClampIndex(int i, int lo, int hi)
{
    return i < lo ? lo : (i > hi ? hi : i);
}

} // namespace tmx
