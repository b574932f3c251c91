// Numeric helpers shared by every layer: rounding half away from zero, the
// one saturating conversion of computed values to integer words, and a
// guarded division for divisors read from files.
#pragma once

#include <cmath>
#include <cstdint>
#include <limits>
#include <type_traits>

namespace fw {

// Half away from zero: 2.5 -> 3, -2.5 -> -3.
inline double RoundHalfAway(double x) noexcept { return std::round(x); }

// Saturating conversion of a computed double to an integer type. NaN and
// infinities give 0; values out of range saturate. Never undefined behaviour.
template <typename Int>
constexpr Int SaturateTo(double x) noexcept
{
    static_assert(std::is_integral_v<Int>);
    if (!(x == x) || x == std::numeric_limits<double>::infinity() || x == -std::numeric_limits<double>::infinity())
        return 0;
    constexpr double lo = static_cast<double>(std::numeric_limits<Int>::min());
    constexpr double hi = static_cast<double>(std::numeric_limits<Int>::max());
    if (x <= lo)
        return std::numeric_limits<Int>::min();
    if (x >= hi)
        return std::numeric_limits<Int>::max();
    return static_cast<Int>(x); // truncates toward zero, in range
}

inline std::int16_t ToInt16(double x) noexcept { return SaturateTo<std::int16_t>(x); }
inline std::uint16_t ToUInt16(double x) noexcept { return SaturateTo<std::uint16_t>(x); }
inline std::int32_t ToInt32(double x) noexcept { return SaturateTo<std::int32_t>(x); }
inline std::uint32_t ToUInt32(double x) noexcept { return SaturateTo<std::uint32_t>(x); }

// Rounded (half away from zero), then saturated.
template <typename Int>
inline Int RoundTo(double x) noexcept { return SaturateTo<Int>(RoundHalfAway(x)); }

// Keeps the low 16 bits of a computed value, as the instruments' word writes
// do, without undefined behaviour for values beyond any integer range.
inline std::uint16_t LowWord(double x) noexcept
{
    return static_cast<std::uint16_t>(static_cast<std::uint64_t>(SaturateTo<std::int64_t>(x)) & 0xFFFFu);
}

// Division by a value read from a file: a zero (or non-finite) divisor means
// "no value" and gives `fallback` (0 unless said otherwise).
inline double SafeDiv(double num, double den, double fallback = 0.0) noexcept
{
    if (den == 0.0 || !std::isfinite(den))
        return fallback;
    const double q = num / den;
    return std::isfinite(q) ? q : fallback;
}

template <typename Int>
constexpr Int SafeIntDiv(Int num, Int den, Int fallback = 0) noexcept
{
    static_assert(std::is_integral_v<Int>);
    if (den == 0)
        return fallback;
    if constexpr (std::is_signed_v<Int>) {
        if (num == std::numeric_limits<Int>::min() && den == -1)
            return std::numeric_limits<Int>::max();
    }
    return num / den;
}

} // namespace fw
