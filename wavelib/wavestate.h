// The single processing context of the wave library and the internal
// operations that work on it. Nothing here is exported: the shared library is
// built with hidden visibility and only the QM functions of tidemathix64.h
// are visible.
#pragma once

#include "tidemathix64.h"

#include <bit>
#include <cstdint>

static_assert(std::endian::native == std::endian::little, "records are little-endian");

namespace tmx {

inline constexpr int kMaxSamples = 2048;     // samples per burst and channel
inline constexpr int kMaxTrack = 4096;       // AST values (two per sample)
inline constexpr int kMaxDirFreq = 200;      // directional grid
inline constexpr int kMaxEnergyFreq = 400;   // energy (AST) grid
inline constexpr int kMaxDirections = 90;    // direction bins
inline constexpr int kMaxChannels = 6;       // array points plus pressure
inline constexpr int kStoreBins = 1024;      // half of the longest channel series
inline constexpr int kTrackStoreBins = 2048; // half of the longest AST series
inline constexpr int kFlagListSize = 1024;   // flagged indices per scan
inline constexpr int kMinBurstLength = 64;   // shortest burst that is processed

inline constexpr float kMissing = -9.0f;
// Physical ranges of the caller's values. No instrument measures a velocity
// (m/s), pressure (dbar) or surface distance (m) beyond kMaxSampleMagnitude;
// the bound also keeps the squares and sums of a whole burst finite in single
// precision. Water (and so mean pressure) is never deeper than kMaxWaterDepth.
inline constexpr double kMaxSampleMagnitude = 1.0e6;
inline constexpr double kMaxWaterDepth = 12000.0;   // m, dbar
inline constexpr double kMaxTilt = 180.0;           // pitch and roll, degrees
// The lowest frequency of a grid and the finest grid step (Hz): a period of
// more than 1000 s is no sea wave, and a finer step than the shortest burst
// resolves gives no band.
inline constexpr double kMinFrequency = 0.001;
inline constexpr double kMinFrequencyStep = 0.001;
inline constexpr double kPi = 3.141592653589793;
inline constexpr double kGravity = 9.81;

// Channel kinds of the spectrum store.
inline constexpr int kKindTrack = 1;
inline constexpr int kKindBeam = 3;
inline constexpr int kKindPressure = 5;

struct WaveProcessingState {
    // configuration (QMSetInstrumentConfig)
    int32_t familyCode;
    int32_t rateCode;
    int32_t samplesPerBurst;
    int32_t pingCount;
    int32_t coordCode;
    float acousticFrequency;
    float beamAngle;
    float cellSize; // cm
    int16_t cellWord;
    int16_t beamGeometry[16];
    uint16_t iceMode; // bit 5 of waveModeFlags

    // parameters (QMSetProcPar)
    int32_t method;
    int32_t nDir;
    int32_t nEnergy;
    int32_t smoothingBins;
    int32_t smoothingBinsAst;
    int32_t spectrumBasis;
    int32_t beamsIncluded;
    int32_t directionCount;
    double startFrequency;
    double endFrequency;
    double startFrequencyAst;
    double endFrequencyAst;
    double frequencyStep;
    double mountingHeight;
    double directionalOffset;
    double pressureOffset;
    uint8_t directionConvention;
    float freqDir[kMaxDirFreq];
    float freqEnergy[kMaxEnergyFreq];

    // burst header (QMSetWaveHeader)
    int32_t sampleCount;
    float heading;
    float pitch;
    float roll;
    float cellDistance; // m, instrument to wave cell along the beam
    float astOffset;
    float batteryVoltage;
    float soundSpeed;
    float temperature;
    uint8_t headerFlag;
    uint16_t noiseAmplitude[3];
    uint8_t burstProcessable; // power-of-two length of at least kMinBurstLength

    // burst loading
    uint8_t burstValid;
    int32_t samplesLoaded;
    int32_t missingCount;
    int32_t errorCode;
    float pressureSeries[kMaxSamples];
    float velocitySeries[4][kMaxSamples];
    float trackSeries[kMaxTrack]; // AST distance at 2i, second AST distance at 2i + 1
    float sampleRoll[kMaxSamples];
    float samplePitch[kMaxSamples];

    // pre-processing
    float meanPressure;
    float waterDepth;
    float trackRate;
    float trackMarginBelow;
    float trackMarginAbove;
    float meanTrackDistance;
    float meanTrackDistanceIce;
    int32_t trackCount;
    int32_t noDetects;
    int32_t badDetects;
    int32_t trackQcCount;
    uint8_t trackValid;
    uint8_t useTrackMargins;

    // run control
    uint8_t processed;
    int32_t effectiveMethod;
    int32_t spectrumTypeUsed;
    int32_t mlmIterations;
    int32_t aliasCutoffIndex;
    float samplingRate;
    float mlmTolerance;
    float velocityNoise;
    float headingCorrected;
    float aliasCutoffFrequency;
    float meanCurrentSpeed;
    float meanCurrentDirection; // radians

    // results
    float Tm02;
    float Tp;
    float DirTp;
    float SprTp;
    float Mdir;
    float UI;
    float Hm0;
    float H3;
    float T3;
    float H10;
    float T10;
    float Hmax;
    float Tmax;
    float Tz;
    float Hmean;
    int32_t zeroCrossings;

    // spectra
    float energyFromPressure[kMaxDirFreq];
    float energyFromVelocity[kMaxDirFreq];
    float direction[kMaxDirFreq];
    float spread[kMaxDirFreq];
    float fourierA1[kMaxDirFreq];
    float fourierB1[kMaxDirFreq];
    float fourierA2[kMaxDirFreq];
    float fourierB2[kMaxDirFreq];
    float energyFromTrack[kMaxEnergyFreq];
    float selectedSpectrum[kMaxEnergyFreq];
    float selectedFreq[kMaxEnergyFreq];
    double energyRatio[kMaxDirFreq];
    float fullDirSpectrum[kMaxDirFreq][kMaxDirections];

    // channel set
    int32_t channelCount;
    int32_t arrayPointCount;
    int32_t velocityChannelCount;
    int32_t channelKind[kMaxChannels];
    float channelX[kMaxChannels];
    float channelY[kMaxChannels];
    float channelZ[kMaxChannels];
    float channelDirX[kMaxChannels];
    float channelDirY[kMaxChannels];
    float channelDirZ[kMaxChannels];
    float trackVerticalCosine;
    float meanVelocity[3]; // east, north, up
    uint8_t trackSlotAdded; // the preparation reserved a surface-track array slot
    uint8_t geometryValid;  // the beam matrix could be inverted

    // spectrum store
    float spectrumRe[kMaxChannels][kStoreBins];
    float spectrumIm[kMaxChannels][kStoreBins];
    float trackSpectrumRe[kTrackStoreBins];
    float trackSpectrumIm[kTrackStoreBins];
    float fftWork[2 * kMaxTrack]; // interleaved complex, room for the longest AST series

    // per-frequency quantities
    float waveNumber[kMaxDirFreq];
    float currentAlongWave[kMaxDirFreq];
    int32_t usableBandCount;
    float pressureTransfer[kMaxDirFreq];
    float surfaceTransferSquared[kMaxDirFreq];
    float pressureAutoSpectrum[kMaxDirFreq];
    float horizontalTransfer[kMaxChannels];
    float verticalTransfer[kMaxChannels];
    float crossSpectra[kMaxChannels][kMaxChannels];
    double arrayModelRe[kMaxChannels][kMaxDirections];
    double arrayModelIm[kMaxChannels][kMaxDirections];
    // cos and sin of every direction angle theta = 2 pi d / n and of 2 theta,
    // for the direction count `directionTableCount` (0: not made yet). They
    // are the same for every frequency, pass and burst of that count.
    int32_t directionTableCount;
    double directionCos[kMaxDirections];
    double directionSin[kMaxDirections];
    double direction2Cos[kMaxDirections];
    double direction2Sin[kMaxDirections];

    // directional estimation
    double crossSpectraD[kMaxChannels][kMaxChannels];
    int32_t pivotOrder[kMaxChannels];
    double mlmDistribution[kMaxDirections];
    double imlmTarget[kMaxDirections];
    double imlmPrevious[kMaxDirections];
    double imlmCurrent[kMaxDirections];
    uint8_t directionValid[kMaxDirFreq]; // 0: the estimate of that frequency had a zero denominator

    // working storage of the pre-processing
    uint16_t flagList[kFlagListSize];
    float seriesCopy[kMaxTrack];

    // working arrays of the wave-by-wave analysis
    float wbwCrest[kMaxTrack / 2];
    float wbwTrough[kMaxTrack / 2];
    int32_t wbwCrestStart[kMaxTrack / 2];
    int32_t wbwTroughStart[kMaxTrack / 2];
    float wbwHeight[kMaxTrack / 2];
    float wbwPeriod[kMaxTrack / 2];
};

// The one processing context, zero-initialised at load.
extern WaveProcessingState gState;

// Back to the state of a freshly loaded library (for tests).
void ResetAllState();

// ---- interface and run control (wavestate.cpp, interface.cpp, process.cpp)
void ResetBurst();
void ResetProcessingState();
// Zeroes the energy spectra, directions, spreads and Fourier coefficients and
// marks every frequency's direction valid again.
void ClearDirectionalSpectra();
void ProcessBurst();

// ---- pre-processing (preprocess.cpp)
// Sample k of every series repeats sample k - 1 (zeros for the first).
void RepeatPreviousSample(int k);
void FillMissingEndSamples();
double SeriesMean(const float* x, int n);
double SeriesStdDev(const float* x, int n);
double FitMeanAndTrend(float* x, int n);
double FitMeanAndTrendInterleaved(float* x, int n);
void DespikeSeries(float* x, int n);
void FillGapLinear(float* v, int gap);
void ReplaceFlaggedSamples(int count, const uint16_t* list, float* x, int n);
void SurfaceTrackQc();

// ---- transforms and linear algebra (fft.cpp, linalg.cpp)
bool IsPowerOfTwo(int n);
void ComplexFft(float* data, int n, int sign); // data 1-based interleaved: data[1..2n]
void RealFftSpectrum(float* x, int n);
void MultiplyMatrix3(const double a[3][3], const double b[3][3], double out[3][3]);
int SolveGaussJordan(double* a, int n, double* b, int m, double* inverse);

// ---- channels and cross-spectra (channels.cpp, crossspectra.cpp)
bool BeamGeometryInvertible();
void TransformAndFftChannels();
void TransformAndFftChannelsAlt();
void ApplySamplingDelays();
struct BandWindow {
    int g;    // first store index of the lower window (before the floor at 2)
    int b;    // bins per window
    double w; // weight of the upper window
};
BandWindow ComputeBandWindow(double f, double fs, int n, int smoothing);
void ComputePressureAutoSpectrum();
void ComputeTrackAutoSpectrum();
void ComputeCrossSpectra(int i);
void ComputeWaveNumbers();
// Makes the direction angle tables for the current direction count, once.
void PrepareDirectionTables();
void BuildArrayModelMatrix(int i);

// ---- directional estimation (directional.cpp)
void FactorCrossSpectralMatrix();
bool EstimateMlmDistribution();
void ProjectDirectionalDistribution();
void IterateMlmDistribution();
void ComputeMlmFourierCoefficients(int i);
void ComputePuvFourierCoefficients(int i);
// Coefficients, direction and spread of entry i become -9 and the entry stays
// out of the mean-direction sums.
void MarkFrequencyWithoutDirection(int i);
float ComplexMagnitude(float re, float im);
void ComplexFromPolar(float r, float t, float* re, float* im);

// ---- main sequence and parameters (mainsequence.cpp, waveparameters.cpp)
void RunWaveProcessing();
void ComputeEnergyFromBeams(int i);
void ComputeEnergyFromVelocity(int i);
void ComputeEnergyRatio(int i);
void ComputeWaveParameters();
void FindSpectralPeak();
void FindTrackSpectralPeak();
void FindHighFrequencyCutoff();
void FindAliasCutoff(int mode);
// Vertex of the parabola through (f[p-1], S[p-1]), (f[p], S[p]), (f[p+1], S[p+1]).
double ParabolaVertex(const float* f, const float* s, int p);
void CheckLowPressure();
void CheckLowSignal(const float* detrendedPressure, int n);
void CheckWhiteNoiseSpectrum();
void CheckSpectrumDecreasing();
void CheckTilt();
void CheckDepthRange();
void CheckWaveParameterRanges();

// ---- wave-by-wave analysis (wavebywave.cpp)
void ZeroCrossingAnalysis(float* x);
void SortHeightsWithPeriods(float* heights, float* periods, int n);
void CheckWaveByWaveParameters();

} // namespace tmx
