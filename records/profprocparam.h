// Quality-control settings of current profiles, and the packed record that
// carries them to the current-quality library with every profile.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

namespace fw {
class Archive;
}

#pragma pack(push, 1)
// Handed by pointer to the current-quality library: 41 bytes, no padding,
// little-endian.
struct CurrentQualityParams {
    float lowSnrThreshold;
    std::int32_t surfaceOrBottom;
    float sidelobeFactor;
    float secondSidelobeFactor;
    float echoSpikeThreshold;
    float velocityVariationThreshold;
    std::uint8_t correlationThreshold; // %, saturated to one byte
    float compassOffset;
    std::uint8_t removeTilt;
    std::uint8_t beamSubset;
    std::int32_t beamMask;
    std::uint8_t compassOffsetInUse;
    std::uint8_t sidelobeCheck;
    std::uint8_t lowSnrCheck;
    std::uint8_t echoSpikeCheck;
    std::uint8_t velocityVariationCheck;
    std::uint8_t lowCorrelationCheck;
};
#pragma pack(pop)

static_assert(sizeof(CurrentQualityParams) == 41);
static_assert(offsetof(CurrentQualityParams, surfaceOrBottom) == 4);
static_assert(offsetof(CurrentQualityParams, velocityVariationThreshold) == 20);
static_assert(offsetof(CurrentQualityParams, correlationThreshold) == 24);
static_assert(offsetof(CurrentQualityParams, compassOffset) == 25);
static_assert(offsetof(CurrentQualityParams, removeTilt) == 29);
static_assert(offsetof(CurrentQualityParams, beamMask) == 31);
static_assert(offsetof(CurrentQualityParams, compassOffsetInUse) == 35);
static_assert(offsetof(CurrentQualityParams, lowCorrelationCheck) == 40);

class CProfProcParam {
public:
    static constexpr int kSchema = 1;
    // A compass offset whose magnitude does not exceed this is "not in use".
    static constexpr double kCompassOffsetInUse = 0.0001;

    CProfProcParam() { SetDefaults(); }
    static std::unique_ptr<CProfProcParam> CreateObject() { return std::make_unique<CProfProcParam>(); }

    void SetDefaults();
    // 17 values, 96 bytes, in the workspace file's order; flags travel as
    // int32 and load back as 0 or 1. Archive errors propagate.
    void Serialize(fw::Archive& ar);
    void GetQualityParams(CurrentQualityParams& out) const;

    double m_echoSpikeThreshold;          // dB
    double m_lowSnrThreshold;             // dB
    double m_velocityVariationThreshold;  // standard deviations
    double m_sidelobeFactor;              // fraction of the range
    double m_secondSidelobeFactor;
    std::int32_t m_surfaceOrBottom;       // 0 surface, 1 bottom
    std::uint8_t m_removeTilt;
    std::uint8_t m_beamSubset;            // 0 all beams
    std::int32_t m_beamMask;              // bit n-1 for beam n
    std::uint8_t m_sidelobeCheck;
    std::uint8_t m_lowSnrCheck;
    std::uint8_t m_echoSpikeCheck;
    std::uint8_t m_velocityVariationCheck;
    std::uint8_t m_lowCorrelationCheck;
    std::int32_t m_correlationThreshold;  // %
    double m_compassOffset;               // degrees
    double m_pressureOffset;              // m
};
