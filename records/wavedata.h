// One raw wave burst: the burst header (0x31) and up to 2048 samples (0x30,
// or 0x36 with the sample's own attitude), decoded into engineering units,
// with the per-file settings the wave library needs.
//
// A burst begins with its header, which clears the samples, and is closed
// when the announced number of samples has arrived. Samples beyond that
// number, samples of a closed burst and samples met before any header are
// ignored. The object is large (about a quarter of a megabyte): owners keep
// it on the heap or as a member and reuse it for every burst.
#pragma once

#include "platform/clock.h"
#include "platform/le.h"
#include "records/datarecord.h"
#include "records/wavesetup.h"

#include <array>
#include <cstdint>

struct WaveBurstSample {
    double velocity[4] = {};           // m/s, beams (0x30) or components (0x36)
    std::uint16_t amplitude[4] = {};   // counts
    double pressure = 0.0;             // dbar, AST window offset added
    double astDistance1 = 0.0;         // m, AST window offset added
    double astDistance2 = 0.0;         // m, AST window offset added
    std::uint16_t astQuality = 0;      // the fourth amplitude
    std::uint16_t analogInput = 0;     // counts; 0x30 with a fast analog input only
    double heading = 0.0;              // degrees, 0x36 only
    double pitch = 0.0;
    double roll = 0.0;
    std::uint8_t valid = 0;            // the caller's validity flag
};

class CWaveData : public CDataRecord {
public:
    static constexpr int kMaxSamples = 2048;

    CWaveData();

    // Settings zeroed with family code -1, burst time, header values and
    // samples zeroed, then ClearSamples.
    void Reset();
    // Reset, then a copy of the settings.
    void Init(const WaveBurstSettings& block);
    // Complete and valid false, next sample index and missing count 0, every
    // sample zeroed.
    void ClearSamples();

    // Decodes one record (its bytes from the sync byte; more may follow):
    // the burst header 0x31 and the samples 0x30 and 0x36. `time`, when
    // given, becomes the burst time of a header. `sampleValid` false counts
    // the sample missing and leaves it zero. False for an invalid record or
    // one too short for its layout; true for every other record, also of
    // ids it does not handle and for samples it ignores.
    bool Decode(const fw::SYSTEMTIME* time, fw::Bytes record, bool sampleValid);
    // Closes the burst: valid, and the samples not received are counted
    // missing. Nothing when it is already closed.
    void CompleteBurst();

    bool IsBurstComplete() const noexcept { return complete; }
    bool IsBurstValid() const noexcept { return valid; }
    // Samples of the burst, bounded to the sample array.
    int SampleCount() const noexcept;

    // The sample count a header announces, as the burst takes it: above 2048
    // gives 2048, 1025 to 2047 gives 1024, 513 to 1023 gives 512, any other
    // count is kept.
    static int ClampSampleCount(int count) noexcept;

    // --- decoded values ----------------------------------------------------
    WaveBurstSettings settings;
    fw::SYSTEMTIME burstTime{};  // the caller's time, else the header clock
    fw::SYSTEMTIME headerTime{}; // the header clock
    std::int32_t sampleCount = 0;
    std::uint16_t cellPositionWord = 0;
    double cellPositionFromBlanking = 0.0; // cm
    double batteryVoltage = 0.0;  // V
    double soundSpeed = 0.0;      // m/s
    double heading = 0.0;         // degrees
    double pitch = 0.0;
    double roll = 0.0;
    double minimumPressure = 0.0; // dbar
    double maximumPressure = 0.0; // dbar
    double temperature = 0.0;     // degrees C
    std::uint16_t cellSizeWord = 0;
    double cellSize = 0.0;              // m
    double verticalCellPosition = 0.0;  // m
    double cellPosition = 0.0;          // m along the beam
    double astWindowSize = 0.0;         // m
    double astWindowClipped = 0.0;      // m
    double astWindowOffset = 0.0;       // m
    std::uint16_t noiseAmplitude[4] = {};
    std::uint16_t beamWords[4] = {};
    std::array<WaveBurstSample, kMaxSamples> samples{};
    double sampleByteScale = 0.1; // degrees per count of the 0x36 pitch and roll bytes
    bool complete = false;
    bool valid = false;
    std::int32_t nextSample = 0;
    std::int32_t missingCount = 0;

protected:
    void DecodeHeader(const fw::SYSTEMTIME* time, fw::Bytes rec);
    void DecodeSample(fw::Bytes rec, bool sampleValid);
};
