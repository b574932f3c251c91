// The current-quality rating of the processing run: the records exchanged
// with a current-quality engine, the engine interface the run calls, and our
// own engine.
//
// The run hands an engine the current-data information once per preparation
// and, for every profile, the quality settings, the profile's sample block
// and two result areas that the engine fills. The layouts below are fixed:
// they are the ones an engine of the instrument maker reads and writes on
// the other platform, and the processed data file's quality record (0x6A) is
// built from the two areas as they lie.
//
// Our engine (`CurrentQualityChecks`) applies simple one-profile rules,
// modelled on the published real-time quality tests for current profilers
// (signal strength, correlation magnitude, sidelobe contamination, rate of
// change). For beam j below the beam count and cell i below the cell count:
//
//   velocity    area 2 velocity[j][i] = the sample block's velocity, in the
//               record's counts, passed through unchanged.
//   SNR         area 2 snr[j][i] = (amplitude - noise of beam j) x 0.43 dB,
//               floored at 0 (the rule the raw profile decoder uses; the
//               floor keeps the 0x6A word from wrapping).
//   third value area 2 correlation[j][i] = the correlation in %.
//   per cell    area 2 cell values 1 to 3 are 0.
//
// Checks, each only when its switch in the settings is on; a failing beam
// sets its bit in area 1's beam flag byte of that cell:
//
//   0x01 low SNR        snr[j][i] < the low-SNR threshold (dB).
//   0x02 echo spike     the amplitude rises from the cell before by more
//                       than the echo-spike threshold: (a[i] - a[i-1]) x 0.43
//                       dB > threshold (not for the first cell).
//   0x04 velocity       |v[i] - mean| > threshold x standard deviation, the
//        variation      mean and deviation over the beam's cells (at least 3
//                       cells and a deviation above 0).
//   0x08 low            correlation < the correlation threshold (%); a beam
//        correlation    whose correlations are all 0 carries none (profile
//                       kinds without correlations) and is not tested.
//   0x10 sidelobe       surface reference only, with a positive pressure: the
//                       cell's vertical distance from the instrument (blanking
//                       + (i + 0.5) x cell size along the beam, times the
//                       cosine of the beam angle) > sidelobe factor x depth
//                       (the pressure in dbar taken as metres). The second
//                       factor is not used.
//
// A beam is in use when it is below the beam count and, with the beam subset
// on, its bit (n - 1 for beam n) is set in the beam mask. Area 1's cell byte
// of cell i is the OR of the flag bytes of the beams in use; area 2's
// rejected mark of cell i is 1 when that byte is not 0, else 0.
//
// Bounds: an information record with more than 4 beams or 128 cells, or a
// negative count, is refused (the call returns 0); until an accepted one has
// been set every quality call returns 0 and writes nothing.
#pragma once

#include "records/profprocparam.h"

#include <cstddef>
#include <cstdint>

inline constexpr int kQualityMaxBeams = 4;
inline constexpr int kQualityMaxCells = 128;

// Check bits of the beam flag bytes and cell check bytes.
enum CurrentQualityCheck : std::uint8_t {
    kQualityLowSnr = 0x01,
    kQualityEchoSpike = 0x02,
    kQualityVelocityVariation = 0x04,
    kQualityLowCorrelation = 0x08,
    kQualitySidelobe = 0x10,
};

// The current-data information record (64 bytes), once per preparation.
struct CurrentDataInfo {
    std::int32_t cells = 0;
    std::int32_t beams = 0;
    float frequency = 0.0f;           // Hz
    std::int32_t instrumentKind = 0;
    std::int32_t coordinateSystem = 0; // 0 ENU, 1 XYZ, 2 BEAM
    std::int16_t beamMatrix[16] = {};  // head bytes 30 to 61, 4096 = 1.0
    float beamAngle = 0.0f;            // degrees
    float blanking = 0.0f;             // m along the beam
    float cellSize = 0.0f;             // m along the beam
};

static_assert(sizeof(CurrentDataInfo) == 64);
static_assert(offsetof(CurrentDataInfo, beamMatrix) == 20);
static_assert(offsetof(CurrentDataInfo, beamAngle) == 52);
static_assert(offsetof(CurrentDataInfo, cellSize) == 60);

#pragma pack(push, 1)
// The sample block of one profile (2089 bytes, byte-packed).
struct CurrentQualitySample {
    std::int32_t errorCode;
    float analogInput1; // raw count
    float battery;      // V
    float soundSpeed;   // m/s
    float heading;      // degrees
    float pitch;
    float roll;
    float temperature;  // degrees C
    std::uint8_t noise[kQualityMaxBeams];
    std::uint8_t orientation; // bit 0 of the record's status byte
    std::int16_t velocity[kQualityMaxBeams][kQualityMaxCells]; // counts
    std::uint8_t amplitude[kQualityMaxBeams][kQualityMaxCells]; // counts
    std::uint8_t correlation[kQualityMaxBeams][kQualityMaxCells]; // %
    float pressure; // dbar, the pressure offset added
};
#pragma pack(pop)

static_assert(sizeof(CurrentQualitySample) == 2089);
static_assert(offsetof(CurrentQualitySample, noise) == 32);
static_assert(offsetof(CurrentQualitySample, orientation) == 36);
static_assert(offsetof(CurrentQualitySample, velocity) == 37);
static_assert(offsetof(CurrentQualitySample, amplitude) == 1061);
static_assert(offsetof(CurrentQualitySample, correlation) == 1573);
static_assert(offsetof(CurrentQualitySample, pressure) == 2085);

// Result area 1 (2560 bytes): of each entry only the lowest byte is read.
struct CurrentQualityArea1 {
    std::uint32_t beamFlags[kQualityMaxBeams][kQualityMaxCells];
    std::uint32_t cellChecks[kQualityMaxCells];
};

static_assert(sizeof(CurrentQualityArea1) == 2560);
static_assert(offsetof(CurrentQualityArea1, cellChecks) == 2048);

// Result area 2 (8320 bytes).
struct CurrentQualityArea2 {
    float velocity[kQualityMaxBeams][kQualityMaxCells]; // counts
    float snr[kQualityMaxBeams][kQualityMaxCells];      // dB
    float third[kQualityMaxBeams][kQualityMaxCells];    // the engine's third value
    float cellValue1[kQualityMaxCells];
    float cellValue2[kQualityMaxCells];
    float cellValue3[kQualityMaxCells];
    std::uint8_t unused[kQualityMaxCells];
    std::uint32_t rejected[kQualityMaxCells]; // lowest byte: 1 = rejected
};

static_assert(sizeof(CurrentQualityArea2) == 8320);
static_assert(offsetof(CurrentQualityArea2, snr) == 2048);
static_assert(offsetof(CurrentQualityArea2, third) == 4096);
static_assert(offsetof(CurrentQualityArea2, cellValue1) == 6144);
static_assert(offsetof(CurrentQualityArea2, cellValue2) == 6656);
static_assert(offsetof(CurrentQualityArea2, cellValue3) == 7168);
static_assert(offsetof(CurrentQualityArea2, unused) == 7680);
static_assert(offsetof(CurrentQualityArea2, rejected) == 7808);

// The two entry points the processing run calls. Their results are not
// examined by the run.
class CurrentQualityEngine {
public:
    virtual ~CurrentQualityEngine() = default;
    virtual std::int32_t QMSetCurrentDataInfo(const CurrentDataInfo* info) = 0;
    virtual std::int32_t QMCurrentQuality(const CurrentQualityParams* params, const CurrentQualitySample* sample,
                                          CurrentQualityArea1* area1, CurrentQualityArea2* area2) = 0;
};

// Our engine, by the rules at the top of this file.
class CurrentQualityChecks final : public CurrentQualityEngine {
public:
    // 1 when the record was taken, 0 when it was refused (or null).
    std::int32_t QMSetCurrentDataInfo(const CurrentDataInfo* info) override;
    // 1 when the areas were filled, 0 (nothing written) without an accepted
    // information record or with a null argument.
    std::int32_t QMCurrentQuality(const CurrentQualityParams* params, const CurrentQualitySample* sample,
                                  CurrentQualityArea1* area1, CurrentQualityArea2* area2) override;

    bool HasInfo() const noexcept { return hasInfo_; }

private:
    CurrentDataInfo info_{};
    bool hasInfo_ = false;
};

// The engine of the program: one for the process, as the outside library
// holds one information record.
CurrentQualityEngine& DefaultCurrentQualityEngine();
