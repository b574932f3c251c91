// Scaling of one analog input channel from converter counts (16 bits over
// 0 to 5 V) to engineering units, with an optional dissolved-oxygen
// conversion from percent saturation to mg/l.
#pragma once

#include <cstdint>

class CAnalogInput {
public:
    enum ConversionType : std::int32_t {
        kNoConversion = 0,
        kDissolvedOxygen = 1, // % saturation to mg/l
    };

    CAnalogInput() = default;
    CAnalogInput(const CAnalogInput&) = default;
    CAnalogInput& operator=(const CAnalogInput&) = default;
    virtual ~CAnalogInput() = default;

    void Set(std::int32_t type, double lowestVoltage, double highestVoltage, double engineeringLow,
             double engineeringHigh, double offset) noexcept;

    // Engineering value of `counts`; the temperature (degrees C) and the
    // salinity (ppt) serve the oxygen conversion. A voltage range of no
    // width returns the counts unchanged (without the offset).
    double Scale(double counts, double temperature, double salinity) const noexcept;

    // Oxygen solubility of seawater (ml/l) at a temperature (degrees C) and
    // salinity (ppt); 0 at or below absolute zero.
    static double OxygenSolubility(double temperature, double salinity) noexcept;
    // Percent saturation to mg/l.
    static double OxygenFromSaturation(double percent, double temperature, double salinity) noexcept;

    std::int32_t conversionType = kNoConversion;
    double lowestVoltage = 0.0;
    double highestVoltage = 5.0;
    double engineeringLow = 0.0;
    double engineeringHigh = 100.0;
    double offset = 0.0;
};
