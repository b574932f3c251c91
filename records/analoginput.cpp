/*
 * Maps converter counts linearly onto an engineering range and, for an oxygen channel, turns the
 * resulting percent saturation into mg/l. Set stores the calibration that Scale reads; the two
 * oxygen functions are static and use their arguments alone. The offset is added last, so for
 * oxygen it is in mg/l.
 */
#include "records/analoginput.h"

#include <cmath>

namespace {

constexpr double kCountsPerVolt = 65535.0 / 5.0;
constexpr double kMgPerMl = 1.4276; // mg of oxygen per ml
// The kelvin offset of the solubility formula as it has always been used.
constexpr double kKelvinOffset = 273.16;

} // namespace

void CAnalogInput::Set(std::int32_t type, double lowV, double highV, double engLow, double engHigh,
                       double off) noexcept
{
    conversionType = type;
    lowestVoltage = lowV;
    highestVoltage = highV;
    engineeringLow = engLow;
    engineeringHigh = engHigh;
    offset = off;
}

double CAnalogInput::OxygenSolubility(double t, double s) noexcept
{
    const double T = t + kKelvinOffset;
    // The negated comparison also catches NaN, and it keeps zero and negative values out of the
    // division and the logarithm.
    if (!(T > 0.0))
        return 0.0;
    const double ts = T / 100.0;
    const double lnC = -173.4292 + 24963.39 / T + 143.3483 * std::log(ts) - 21.8492 * ts +
                       s * (-0.033096 + 0.014259 * ts - 0.0017 * ts * ts);
    return std::exp(lnC);
}

double CAnalogInput::OxygenFromSaturation(double percent, double t, double s) noexcept
{
    return OxygenSolubility(t, s) * kMgPerMl * (percent / 100.0);
}

double CAnalogInput::Scale(double counts, double temperature, double salinity) const noexcept
{
    const double c0 = lowestVoltage * kCountsPerVolt;
    const double span = highestVoltage * kCountsPerVolt - c0;
    // Equal voltages would make the slope below divide by zero.
    if (std::fabs(span) < 1e-10)
        return counts;
    // With 0 to 5 V mapped to 0 to 100, 13107 counts (1 V) give 20. Counts outside the range are
    // extrapolated, not clamped.
    double value = (engineeringHigh - engineeringLow) / span * (counts - c0) + engineeringLow;
    if (conversionType == kDissolvedOxygen)
        value = OxygenFromSaturation(value, temperature, salinity);
    return value + offset;
}
