// The per-file settings of a wave burst record: built once per file by the
// owner of the record from the configuration and the deployment model and
// handed to `CWaveData::Init`. The same 160-byte block is built by the raw
// conversion, the processing run and the wave documents, so its layout is
// fixed here (ten groups of 16 bytes) and checked below.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>

struct WaveBurstSettings {
    // Instrument kind handed to the wave library (2 or 3); -1 after a reset.
    std::int32_t familyCode = -1;
    // Sampling-rate code of the wave library (0, 1 or 2; the newest family
    // gives its own rate word).
    std::int32_t samplingRateCode = 0;
    // Samples per burst: the configured count, replaced by the clamped count
    // of every burst header.
    std::int32_t samplesPerBurst = 0;
    std::int32_t reserved12 = 0;
    double acousticFrequency = 0.0; // Hz
    double beamAngle = 0.0;         // degrees
    std::uint8_t unused32[32] = {};
    // Distance (cm) that the header's cell position is measured from.
    double blankingDistance = 0.0;
    std::int32_t analogMode1 = 0; // 0 none, 1 slow, 2 fast, 3 as 1
    std::int32_t analogMode2 = 0;
    std::int32_t pingCount = 0;
    // Velocity coordinate code of the wave library (0 ENU, 1 XYZ, 2 BEAM).
    std::int32_t velocityCoordCode = 0;
    std::uint16_t cellWord = 0; // user word 440
    std::uint8_t hasAst = 0;
    std::uint8_t suvDataCollection = 0;
    std::int16_t beamGeometry[16] = {}; // head's beam matrix, 1/4096, row-major
    std::uint16_t waveModeFlags = 0;
    std::uint16_t reserved126 = 0;
    // Values of the deployment model, kept for the owners; the burst record
    // itself does not read them.
    double modelBlanking = 0.0; // cm along the beam
    double modelCellSize = 0.0; // m along the beam
    std::int32_t modelBeams = 0;
    std::int32_t reserved148 = 0;
    double modelVelocityRange = 0.0; // m/s, or the high-resolution distance
};

static_assert(sizeof(WaveBurstSettings) == 160);
static_assert(offsetof(WaveBurstSettings, samplesPerBurst) == 8);
static_assert(offsetof(WaveBurstSettings, acousticFrequency) == 16);
static_assert(offsetof(WaveBurstSettings, beamAngle) == 24);
static_assert(offsetof(WaveBurstSettings, unused32) == 32);
static_assert(offsetof(WaveBurstSettings, blankingDistance) == 64);
static_assert(offsetof(WaveBurstSettings, analogMode1) == 72);
static_assert(offsetof(WaveBurstSettings, pingCount) == 80);
static_assert(offsetof(WaveBurstSettings, velocityCoordCode) == 84);
static_assert(offsetof(WaveBurstSettings, cellWord) == 88);
static_assert(offsetof(WaveBurstSettings, hasAst) == 90);
static_assert(offsetof(WaveBurstSettings, suvDataCollection) == 91);
static_assert(offsetof(WaveBurstSettings, beamGeometry) == 92);
static_assert(offsetof(WaveBurstSettings, waveModeFlags) == 124);
static_assert(offsetof(WaveBurstSettings, modelBlanking) == 128);
static_assert(offsetof(WaveBurstSettings, modelCellSize) == 136);
static_assert(offsetof(WaveBurstSettings, modelBeams) == 144);
static_assert(offsetof(WaveBurstSettings, modelVelocityRange) == 152);
static_assert(std::endian::native == std::endian::little);
