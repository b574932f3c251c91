// Synthetic sea: the bursts of the wave library's physics tests and of the
// sample deployment.
//
// A burst is built from linear wave theory: a directional sea (JONSWAP
// spectrum with cos-2s spreading, or explicit components) on the exact FFT
// bins of the burst, so that the burst is periodic and free of leakage. From
// it come the pressure at the instrument's depth, the orbital velocities at
// the wave cells (as east/north/up components or as beam velocities of the
// instrument's beam geometry), the surface track seen by the vertical beam
// and an optional uniform current, sampled into the interface records as the
// program hands them to the library.
//
// Every random choice (phases, the order of the stratified directions) comes
// from one seeded generator, so a burst is reproducible from its seed. The
// burst also carries the statistics of the record that was actually realised,
// which the tests compare against instead of the target spectrum alone.
#pragma once

#include "tidemathix64.h"

#include <cstdint>
#include <vector>

namespace sea {

// One wave system of the sea.
struct WaveSystem {
    double hs = 1.5;           // significant height 4 sqrt(m0), m
    double tp = 10.0;          // peak period, s
    double directionTo = 60.0; // compass bearing the waves travel towards, degrees
    double spreadS = 10.0;     // cos-2s spreading exponent s
    double gamma = 3.3;        // JONSWAP peak enhancement
};

// One sinusoid of the surface elevation:
// eta(x, y, t) = amplitude cos(k (x sin b + y cos b) - 2 pi f t + phase),
// f = bin fs / N and b the going-to bearing.
struct Component {
    int bin = 1;
    double amplitude = 0.0;   // m
    double directionTo = 0.0; // degrees
    double phase = 0.0;       // radians
};

// What the instrument is, how it is set up and how it sits.
struct Instrument {
    int method = WaveMethodPUV;
    int spectrumBasis = WaveBasisPressure;
    int beamsIncluded = 7;
    int rateCode = 1;         // samples per second (0: 0.75 Hz at 400 kHz)
    int sampleCount = 1024;   // power of two
    int familyCode = 3;
    int coordCode = 0;        // 0 east/north/up velocities, 2 beam velocities
    float acousticFrequency = 600000.0f;
    float beamAngle = 25.0f;
    // Beam-to-instrument matrix times 4096, row-major (three beams at 25
    // degrees, azimuths 0, 120 and 240).
    int16_t beamGeometry[9] = {6461, -3231, -3231, 0, 5596, -5596, 1506, 1506, 1506};
    int16_t cellWord = 100;
    int32_t pingCount = 1000000;
    int16_t cellPositionRaw = 350;
    int16_t cellSizeRaw = 3213;
    double depth = 10.0;         // depth of pressure sensor and transducers, dbar = m
    double mountingHeight = 0.5; // m above the bottom
    double heading = 0.0;        // degrees
    double pitch = 0.0;
    double roll = 0.0;
    float startFrequency = 0.02f;
    float endFrequency = 0.49f;
    float startFrequencyAst = 0.02f;
    float endFrequencyAst = 0.99f;
    float frequencyStep = 0.01f;
    int smoothingBins = 64;
    int smoothingBinsAst = 64;
    int directionCount = 90;
    float directionalOffset = 0.0f;
    int directionConvention = 0;
    // Each channel's sample n holds the signal at t_n - tau of its slot, the
    // sampling delays the library removes again.
    bool sampleDelays = true;
};

struct SeaOptions {
    std::vector<WaveSystem> systems;
    std::vector<Component> components; // added to the systems' components
    double currentEast = 0.0;          // m/s, uniform current
    double currentNorth = 0.0;
    double velocityNoise = 0.0;        // m/s, white noise on every velocity value
    uint64_t seed = 1;
    int stratifyBlock = 32;            // bins per block of stratified directions
    // When not empty: the surface elevation the surface track sees, one value
    // per AST sample (2 x sampleCount values), in place of the sea's.
    std::vector<double> surfaceOverride;
};

// Statistics of the realised record.
struct Truth {
    double hm0 = 0.0;          // 4 sqrt(variance of the surface elevation at the instrument)
    double m0 = 0.0;           // sum of the component variances
    double m2 = 0.0;
    double tm02 = 0.0;
    double m0Dir = 0.0;        // over the bins the directional grid covers
    double m2Dir = 0.0;
    double hm0Dir = 0.0;
    double tm02Dir = 0.0;
    double m0Energy = 0.0;     // over the bins the energy (AST) grid covers
    double hm0Energy = 0.0;
    double tm02Energy = 0.0;
    double peakFrequency = 0.0;    // bin of the largest component variance
    double meanDirection = 0.0;    // energy-weighted circular mean going-to bearing, degrees
    double r1 = 0.0;               // length of the energy-weighted mean unit vector
    double trackHm0 = 0.0;         // 4 sqrt(variance) of the surface the track sees
    int trackUpCrossings = 0;      // up-crossings of the mean by the track's surface
    double trackTz = 0.0;          // mean up-crossing period of the track's surface, s
    double currentSpeed = 0.0;
    double currentDirection = 0.0; // going-to bearing, degrees
    double waterDepth = 0.0;       // depth + mounting height
    double cellDistance = 0.0;     // along the beam, as the library derives it
    int blockedComponents = 0;     // components dropped because the current blocks them
};

struct Burst {
    WaveInstrumentConfig config{};
    WaveProcPar procPar{};
    WaveHeader header{};
    std::vector<WaveSample> samples;
    std::vector<Component> components; // as realised (blocked ones removed)
    std::vector<double> surface;       // elevation at the instrument, one per sample time
    std::vector<double> trackSurface;  // elevation seen by the surface track, one per AST value
    Truth truth;
};

// Energy, direction and spread truth of the components in [fLow, fHigh).
struct BandTruth {
    double m0 = 0.0;
    double m2 = 0.0;
    double hm0 = 0.0;
    double tm02 = 0.0;
    double meanDirection = 0.0; // going-to, degrees
    double r1 = 0.0;
};

// Builds a burst. Throws std::invalid_argument for set-ups it cannot model
// (a burst length that is not a power of two, family 16, or an array method
// with east/north/up input).
Burst MakeBurst(const Instrument& instrument, const SeaOptions& options);

// The samples in the longer form (attitude per sample).
std::vector<WaveSampleSUV> ToSuvSamples(const Burst& burst);

BandTruth TruthInBand(const Burst& burst, double fLow, double fHigh);

// The sampling rate a rate code gives (0.75 Hz for code 0 at 400 kHz).
double SamplingRate(const WaveInstrumentConfig& config);

// The distance from the instrument to the wave cell as the library derives it
// from the configuration and the header.
double CellDistance(const WaveInstrumentConfig& config, const WaveHeader& header);

// Helpers for the tests: angles and circular differences in degrees.
double WrapDegrees(double a);          // into [0, 360)
double AngleDifference(double a, double b); // a - b into (-180, 180]

} // namespace sea
