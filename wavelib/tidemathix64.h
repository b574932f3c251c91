/*
 * Tidemathix64: wave processing of one burst at a time.
 *
 * Plain C interface for C and C++ callers. Every record is byte-packed and
 * little-endian; floats are IEEE single precision. The caller owns every
 * record; the library never keeps a pointer after a call returns and holds
 * exactly one processing context, so it is not re-entrant.
 *
 * Calling order: QMSetInstrumentConfig, QMSetProcPar once per processing run;
 * per burst QMSetWaveHeader, one QMSetWaveSample (or QMSetWaveSampleSUV) per
 * sample, QMPreProcess (or QMPreProcessSUV), QMProcess, then any getter.
 */
#ifndef TIDEMATHIX64_H
#define TIDEMATHIX64_H

#include <stddef.h>
#include <stdint.h>

#if defined(__BYTE_ORDER__) && (__BYTE_ORDER__ != __ORDER_LITTLE_ENDIAN__)
#error "Tidemathix64 records are little-endian"
#endif

#if defined(TIDEMATHIX64_BUILD)
#define TMX_API __attribute__((visibility("default")))
#else
#define TMX_API
#endif

#ifdef __cplusplus
#define TMX_STATIC_ASSERT(cond, msg) static_assert(cond, msg)
extern "C" {
#else
#define TMX_STATIC_ASSERT(cond, msg) _Static_assert(cond, msg)
#endif

/* Missing or rejected result. */
#define WaveMissingValue (-9.0f)

/* WaveProcMethod */
enum {
    WaveMethodPUV = 1,   /* pressure and two horizontal velocities */
    WaveMethodSUV = 2,   /* surface track and two horizontal velocities */
    WaveMethodMLM = 3,   /* maximum likelihood on the beam velocities */
    WaveMethodMLMST = 4  /* MLM with the surface track as an array channel */
};

/* WaveSpectrumBasis */
enum {
    WaveBasisPressure = 0,
    WaveBasisVelocity = 1,
    WaveBasisOptimized = 2, /* input only: the library chooses 0 or 1 */
    WaveBasisAst = 3
};

/* WaveErrorCode bits */
enum {
    WaveErrLowPressure = 0x001,
    WaveErrLowSignal = 0x002,
    WaveErrLowAmplitude = 0x004,
    WaveErrWhiteNoise = 0x008,
    WaveErrOutOfRange = 0x010,
    WaveErrNotProcessed = 0x020,
    WaveErrWaveByWave = 0x040,
    WaveErrAliasing = 0x080,
    WaveErrNotDecreasing = 0x100,
    WaveErrDepthRange = 0x200,
    WaveErrNoSurfaceTrack = 0x400,
    WaveErrTilt = 0x800
};

#pragma pack(push, 1)

typedef struct WaveInstrumentConfig {
    int32_t pingCount;
    int32_t rateCode;
    int32_t samplesPerBurst;
    float acousticFrequency;
    float beamAngle;
    int32_t familyCode;
    int32_t coordCode;
    int16_t beamGeometry[16];
    int16_t cellWord;
    uint16_t waveModeFlags;
} WaveInstrumentConfig;

typedef struct WaveProcPar {
    int32_t method;
    float startFrequency;
    float endFrequency;
    float startFrequencyAst;
    float endFrequencyAst;
    float frequencyStep;
    float mountingHeight;
    float directionalOffset;
    int32_t smoothingBins;
    int32_t smoothingBinsAst;
    int32_t spectrumBasis;
    int32_t beamsIncluded;
    int32_t directionCount;
    float pressureOffset;
    uint8_t directionConvention;
} WaveProcPar;

typedef struct WaveHeader {
    uint16_t sampleCount;
    int16_t cellPositionRaw;
    float batteryVoltage;
    float soundSpeed;
    float heading;
    float pitch;
    float roll;
    float temperature;
    int16_t cellSizeRaw;
    uint16_t noiseAmplitude[4];
    uint8_t headerFlag;
    float astOffset;
} WaveHeader;

typedef struct WaveSample {
    uint8_t valid;
    float pressure;
    float astDistance;
    float velocity[4];
    uint16_t amplitude[4];
} WaveSample;

typedef struct WaveSampleSUV {
    uint8_t valid;
    float sampleHeading;
    float sampleRoll;
    float samplePitch;
    float pressure;
    float astDistance;
    float velocity[4];
    uint16_t amplitude[4];
} WaveSampleSUV;

typedef struct WavePreProcessData {
    float astOut[4096];
    float pressureOut[2048];
    float astMarginBelow;
    float astMarginAbove;
    uint8_t useAstMargins;
    uint8_t astValid;
    uint8_t keepAstRaw;
    uint8_t done;
} WavePreProcessData;

typedef struct WavePar {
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
    float meanPressure;
    int32_t noDetects;
    int32_t badDetects;
    int32_t errorCode;
    int32_t spectrumType;
    float meanAstDistance;
    float meanAstDistanceIce;
    float aliasCutoffFrequency;
    int32_t zeroCrossings;
    float Hmean;
} WavePar;

typedef struct WaveBandEst {
    float fLow;
    float fHigh;
    float Hm0;
    float Tm02;
    float Tp;
    float DirTp;
    float Mdir;
    float SprTp;
    float meanSpread;
    int16_t status;
    int32_t spectrumType;
} WaveBandEst;

typedef struct WaveSpectrum {
    uint8_t spectrumKind;
    int32_t nDir;
    int32_t nEnergy;
    float pressureEnergy[200];
    float velocityEnergy[200];
    float astEnergy[400];
    float direction[200];
    float spread[200];
    float minusB1[200];
    float minusA1[200];
    float minusA2[200];
    float b2[200];
    float energyRatio[200];
} WaveSpectrum;

typedef struct WaveSpectraUsed {
    uint32_t kind;
    int32_t nDir;
    int32_t nEnergy;
    float values[400];
} WaveSpectraUsed;

typedef struct MeanBurstCurrent {
    int32_t kind;
    float value[3];
} MeanBurstCurrent;

typedef struct ScaledEnergySpectra {
    int32_t scalePressure;
    int32_t scaleVelocity;
    int32_t scaleAst;
    uint16_t pressureScaled[200];
    uint16_t velocityScaled[200];
    uint16_t astScaled[400];
} ScaledEnergySpectra;

typedef struct ScaledEnergySpectrum {
    int32_t scale;
    uint16_t scaled[400];
} ScaledEnergySpectrum;

/* Row i = frequency i of the directional grid, column j = direction j; the
   row stride is 90 values whatever the direction count is. */
typedef struct FullDirSpectrum {
    float value[200][90];
} FullDirSpectrum;

#pragma pack(pop)

TMX_STATIC_ASSERT(sizeof(WaveInstrumentConfig) == 64, "WaveInstrumentConfig size");
TMX_STATIC_ASSERT(offsetof(WaveInstrumentConfig, beamGeometry) == 28, "beamGeometry offset");
TMX_STATIC_ASSERT(offsetof(WaveInstrumentConfig, cellWord) == 60, "cellWord offset");
TMX_STATIC_ASSERT(offsetof(WaveInstrumentConfig, waveModeFlags) == 62, "waveModeFlags offset");
TMX_STATIC_ASSERT(sizeof(WaveProcPar) == 57, "WaveProcPar size");
TMX_STATIC_ASSERT(offsetof(WaveProcPar, directionCount) == 48, "directionCount offset");
TMX_STATIC_ASSERT(offsetof(WaveProcPar, pressureOffset) == 52, "pressureOffset offset");
TMX_STATIC_ASSERT(offsetof(WaveProcPar, directionConvention) == 56, "directionConvention offset");
TMX_STATIC_ASSERT(sizeof(WaveHeader) == 43, "WaveHeader size");
TMX_STATIC_ASSERT(offsetof(WaveHeader, cellSizeRaw) == 28, "cellSizeRaw offset");
TMX_STATIC_ASSERT(offsetof(WaveHeader, noiseAmplitude) == 30, "noiseAmplitude offset");
TMX_STATIC_ASSERT(offsetof(WaveHeader, headerFlag) == 38, "headerFlag offset");
TMX_STATIC_ASSERT(offsetof(WaveHeader, astOffset) == 39, "astOffset offset");
TMX_STATIC_ASSERT(sizeof(WaveSample) == 33, "WaveSample size");
TMX_STATIC_ASSERT(offsetof(WaveSample, velocity) == 9, "WaveSample velocity offset");
TMX_STATIC_ASSERT(offsetof(WaveSample, amplitude) == 25, "WaveSample amplitude offset");
TMX_STATIC_ASSERT(sizeof(WaveSampleSUV) == 45, "WaveSampleSUV size");
TMX_STATIC_ASSERT(offsetof(WaveSampleSUV, pressure) == 13, "WaveSampleSUV pressure offset");
TMX_STATIC_ASSERT(offsetof(WaveSampleSUV, velocity) == 21, "WaveSampleSUV velocity offset");
TMX_STATIC_ASSERT(offsetof(WaveSampleSUV, amplitude) == 37, "WaveSampleSUV amplitude offset");
TMX_STATIC_ASSERT(sizeof(WavePreProcessData) == 24588, "WavePreProcessData size");
TMX_STATIC_ASSERT(offsetof(WavePreProcessData, pressureOut) == 16384, "pressureOut offset");
TMX_STATIC_ASSERT(offsetof(WavePreProcessData, astMarginBelow) == 24576, "astMarginBelow offset");
TMX_STATIC_ASSERT(offsetof(WavePreProcessData, done) == 24587, "done offset");
TMX_STATIC_ASSERT(sizeof(WavePar) == 96, "WavePar size");
TMX_STATIC_ASSERT(offsetof(WavePar, noDetects) == 60, "noDetects offset");
TMX_STATIC_ASSERT(offsetof(WavePar, meanAstDistance) == 76, "meanAstDistance offset");
TMX_STATIC_ASSERT(offsetof(WavePar, Hmean) == 92, "Hmean offset");
TMX_STATIC_ASSERT(sizeof(WaveBandEst) == 42, "WaveBandEst size");
TMX_STATIC_ASSERT(offsetof(WaveBandEst, status) == 36, "status offset");
TMX_STATIC_ASSERT(offsetof(WaveBandEst, spectrumType) == 38, "spectrumType offset");
TMX_STATIC_ASSERT(sizeof(WaveSpectrum) == 8809, "WaveSpectrum size");
TMX_STATIC_ASSERT(offsetof(WaveSpectrum, nDir) == 1, "nDir offset");
TMX_STATIC_ASSERT(offsetof(WaveSpectrum, pressureEnergy) == 9, "pressureEnergy offset");
TMX_STATIC_ASSERT(offsetof(WaveSpectrum, astEnergy) == 1609, "astEnergy offset");
TMX_STATIC_ASSERT(offsetof(WaveSpectrum, direction) == 3209, "direction offset");
TMX_STATIC_ASSERT(offsetof(WaveSpectrum, b2) == 7209, "b2 offset");
TMX_STATIC_ASSERT(offsetof(WaveSpectrum, energyRatio) == 8009, "energyRatio offset");
TMX_STATIC_ASSERT(sizeof(WaveSpectraUsed) == 1612, "WaveSpectraUsed size");
TMX_STATIC_ASSERT(sizeof(MeanBurstCurrent) == 16, "MeanBurstCurrent size");
TMX_STATIC_ASSERT(sizeof(ScaledEnergySpectra) == 1612, "ScaledEnergySpectra size");
TMX_STATIC_ASSERT(offsetof(ScaledEnergySpectra, velocityScaled) == 412, "velocityScaled offset");
TMX_STATIC_ASSERT(offsetof(ScaledEnergySpectra, astScaled) == 812, "astScaled offset");
TMX_STATIC_ASSERT(sizeof(ScaledEnergySpectrum) == 804, "ScaledEnergySpectrum size");
TMX_STATIC_ASSERT(sizeof(FullDirSpectrum) == 72000, "FullDirSpectrum size");

/* ---- record forms (21) ---- */

/* Stores the instrument configuration and derives the cell size. */
TMX_API int32_t QMSetInstrumentConfig(const WaveInstrumentConfig* config);
/* Validates and clamps the parameters, builds both frequency grids and writes
   the adjusted values back. Call after QMSetInstrumentConfig. */
TMX_API int32_t QMSetProcPar(WaveProcPar* par);
/* Starts a burst; rounds sampleCount and writes it back. Returns 1. */
TMX_API int32_t QMSetWaveHeader(WaveHeader* header);
/* Appends one sample; sets the caller's valid to 1. */
TMX_API int32_t QMSetWaveSample(WaveSample* sample);
/* Appends one sample of the longer form. */
TMX_API int32_t QMSetWaveSampleSUV(WaveSampleSUV* sample);
/* Pre-processes the loaded burst (first argument not used). */
TMX_API int32_t QMPreProcess(int32_t unused, WavePreProcessData* data);
TMX_API int32_t QMPreProcessSUV(int32_t unused, WavePreProcessData* data);
/* Processes the burst; non-zero when it was processed. */
TMX_API uint8_t QMProcess(void);
/* The same; 1 when processed, else 0. */
TMX_API int32_t QMProcessReturnInt(void);
TMX_API int32_t QMGetWavePar(WavePar* par);
TMX_API int32_t QMGetWaveSpectrum(WaveSpectrum* spectrum);
/* Band estimate for [fLow, fHigh); returns 1 when no burst is processed. */
TMX_API int32_t QMGetBandEst(WaveBandEst* band);
TMX_API int32_t QMGetMeanBurstCurrent(MeanBurstCurrent* current);
TMX_API int32_t QMGetScaledEnergySpecAllType(ScaledEnergySpectra* spectra);
TMX_API int32_t QMGetScaledEnergySpec(ScaledEnergySpectrum* spectrum);
TMX_API int32_t QMGetFullWaveDirSpectrum(FullDirSpectrum* spectrum);
TMX_API int32_t QMGetFullDirSpectraWithEnergy(FullDirSpectrum* spectrum);
TMX_API int32_t QMSetSpectraUsed(const WaveSpectraUsed* spectra);
TMX_API int32_t QMSetFourierCoefficientSpectra(WaveSpectrum* spectrum);
TMX_API int32_t QMGetDirectionalSpectrum(WaveSpectrum* spectrum);
/* Copies the version text into buffer, at most length characters, padded with
   zero bytes; a buffer of 4 characters or fewer gets no terminator. */
TMX_API int32_t QMGetTidemathixVer(char* buffer, int16_t length);

/* ---- flat-argument forms (10) ---- */

TMX_API int32_t QMSetInstrumentConfigLV(int32_t pingCount, int32_t rateCode, int32_t samplesPerBurst,
                                        float acousticFrequency, float beamAngle, int32_t familyCode,
                                        int32_t coordCode, const int16_t* beamGeometry /* 16 words */,
                                        uint16_t cellWord);
TMX_API int32_t QMSetProcParLV(int32_t method, float startFrequency, float endFrequency,
                               float startFrequencyAst, float endFrequencyAst, float frequencyStep,
                               float mountingHeight, float directionalOffset, int32_t smoothingBins,
                               int32_t smoothingBinsAst, int32_t spectrumBasis, int32_t beamsIncluded,
                               int32_t directionCount, float pressureOffset, int32_t directionConvention);
TMX_API int32_t QMSetWaveHeaderLV(int32_t sampleCount, int32_t cellPositionRaw, float batteryVoltage,
                                  float soundSpeed, float heading, float pitch, float roll,
                                  float temperature, int32_t cellSizeRaw,
                                  const uint16_t* noiseAmplitude /* 4 values */, int32_t headerFlag);
TMX_API int32_t QMSetWaveSampleLV(int32_t valid, float pressure, float astDistance,
                                  const float* velocity /* 4 values */,
                                  const uint16_t* amplitude /* 4 values */);
TMX_API int32_t QMPreProcessLV(int32_t unused, float* astOut /* 4096 values */, float astMarginBelow,
                               float astMarginAbove, int32_t useAstMargins, int32_t astValid,
                               int32_t keepAstRaw, int32_t done);
TMX_API int32_t QMProcessReturnIntLV(void);
TMX_API int32_t QMGetWaveParLV(float* Tm02, float* Tp, float* DirTp, float* SprTp, float* Mdir,
                               float* UI, float* Hm0, float* H3, float* T3, float* H10, float* T10,
                               float* Hmax, float* Tmax, float* Tz, float* meanPressure,
                               int32_t* noDetects, int32_t* badDetects, int32_t* errorCode,
                               int32_t* spectrumType, float* meanAstDistance);
/* astEnergy receives nEnergy values, the other arrays nDir values. */
TMX_API int32_t QMGetWaveSpectrumLV(float* pressureEnergy, float* velocityEnergy, float* astEnergy,
                                    float* direction, float* spread, float* minusB1, float* minusA1,
                                    float* minusA2, float* b2, int32_t* kind, int32_t* nDir,
                                    int32_t* nEnergy);
TMX_API int32_t QMGetBandEstLV(float* Hm0, float* Tm02, float* Tp, float* DirTp, float* Mdir,
                               float* SprTp, float* meanSpread, int16_t* status);
TMX_API int32_t QMGetMeanBurstCurrentLV(int32_t kind, float* value0, float* value1, float* value2);

#ifdef __cplusplus
}
#endif

#endif /* TIDEMATHIX64_H */
