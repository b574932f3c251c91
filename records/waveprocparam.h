// Wave-processing settings, and the wave library's parameter record built
// from them.
#pragma once

#include "tidemathix64.h"

#include <cstdint>
#include <memory>

class CQmConf;

namespace fw {
class Archive;
}

class CWaveProcParam {
public:
    static constexpr int kSchema = 1;

    CWaveProcParam() { SetDefaults(); }
    static std::unique_ptr<CWaveProcParam> CreateObject() { return std::make_unique<CWaveProcParam>(); }

    void SetDefaults();
    // The defaults, then the wave settings the instrument configuration
    // carries; the number of directions, the direction convention, the
    // wave-cell minimum depth and the AST detection keep their defaults.
    void SetDefaultsFromConfig(const CQmConf& conf);
    // 15 values, 92 bytes, in the workspace file's order. The wave-cell
    // minimum depth and the AST detection are not part of the workspace
    // file: loading keeps their current values.
    void Serialize(fw::Archive& ar);
    // The 57-byte library record; the wave-cell minimum depth and the AST
    // detection are not passed.
    void GetProcPar(WaveProcPar& out) const;

    std::int32_t m_method;            // 1 PUV, 2 SUV, 3 MLM, 4 MLM with surface track
    double m_startFrequency;          // Hz
    double m_endFrequency;
    double m_astStartFrequency;
    double m_astEndFrequency;
    double m_frequencyStep;
    double m_mountingHeight;          // m
    double m_directionalOffset;       // degrees
    std::int32_t m_smoothingBins;
    std::int32_t m_smoothingBinsAst;
    std::int32_t m_spectrumBasis;     // 0 pressure, 1 velocity, 2 optimised, 3 AST
    std::int32_t m_beamBits;          // bit n-1 for beam n
    std::int32_t m_directionCount;
    double m_pressureOffset;
    std::uint8_t m_directionConvention; // 1 "from", 0 "to"
    double m_waveCellMinDepth;        // %
    std::int32_t m_astDetection;
};
