// A wave burst with the processing results of the wave library: the
// processing parameters, the pre-processing buffers and every result of one
// processed burst. The results come either from the library (the driver
// operations) or from the result records of a processed data file
// (`DecodeProcessed`).
#pragma once

#include "records/wavedata.h"
#include "wavelib/tidemathix64.h"

#include <cstdint>
#include <string>

// The embedded record of a processed burst: a record with an output file of
// its own and no values.
class CWaveSpectrumData : public CDataRecord {
public:
    CWaveSpectrumData() = default;
};

class CWaveDataEx : public CWaveData {
public:
    static constexpr int kMaxDirectionalBins = 200;
    static constexpr int kMaxAstBins = 400;
    static constexpr int kMaxAstSeries = 4096;
    static constexpr int kMaxPressureSeries = 2048;

    // Every member cleared: the results start empty.
    CWaveDataEx();

    bool HasResults() const noexcept { return hasResults != 0; }

    // Takes one record into the burst. The stored wave results (0x35, 0x60
    // to 0x63, 0x65 to 0x67) decode into the results; a 16-bit 0xFFFF (and
    // the 32-bit sentinels of 0x60) decode to the missing value -9. Every
    // other record goes to `CWaveData::Decode` with `time` and
    // `sampleValid`. False for an invalid record, one too short for its
    // layout, or a result whose count does not fit its array; such a record
    // changes nothing.
    bool DecodeProcessed(const fw::SYSTEMTIME* time, fw::Bytes record, bool sampleValid);
    bool DecodeProcessed(fw::Bytes record) { return DecodeProcessed(nullptr, record, true); }

    // The stored wave result kinds.
    static bool IsWaveResultId(int id) noexcept;

    // --- wave-library driver -----------------------------------------------
    // (set-up, burst processing, re-derived spectra and the export lines;
    // defined in wavedataex.cpp)

    // Copies the parameters, hands the instrument configuration and the
    // parameters to the library (which adjusts them in place) and builds
    // both frequency axes. Runs before every burst or re-derivation: the
    // library holds one configuration for the whole process.
    void SetupProcessing(const WaveProcPar& par);
    // Runs the library on the burst when it is complete and valid; true when
    // the burst produced results (kept in the members).
    bool ProcessBurst(bool withFullDirSpectrum);
    // Both full directional spectra from the stored spectra: kind 0 the
    // pressure-based, 1 the velocity-based, any other the AST energy.
    void ComputeDirectionalSpectra(std::int32_t kind);
    void SetFourierCoefficients();
    // One ".wap" line into the record's own output file, flushed; the byte
    // count, or 0 (nothing written) before any burst time or when the file
    // is not open.
    std::int32_t WriteOutput() override;

    // The text operations append to `text` and return it. Numbers print in
    // the "C" locale; missing values print as -9 like any other value.
    std::string& WriteProcessingHeader(std::string& text, bool withTitle) const;
    std::string& FormatWaveParameters(std::string& text) const;
    std::string& FormatDirectionHeader(std::string& text) const;
    std::string& FormatSpectrumHeader(std::string& text, const char* format, bool astAxisAllowed) const;
    std::string& FormatSpectrumRow(std::string& text) const;
    std::string& FormatDirectionRow(std::string& text) const;
    std::string& FormatDirSpectrumRow(std::string& text) const;
    std::string& FormatCoefficientRow(std::string& text) const;
    std::string& FormatAstSample(std::string& text, std::int32_t burst) const;

    // The axis the spectrum header and row use: the AST axis when allowed,
    // the spectrum basis is 2 or 3 and the method 2 or 4.
    bool UsesAstAxis(bool astAxisAllowed) const noexcept;

    // --- processing parameters, buffers and results ------------------------
    WaveProcPar procPar{};
    WavePreProcessData preProcess{};    // bursts loaded with plain samples
    WavePreProcessData preProcessSuv{}; // bursts loaded with SUV samples
    WavePar wavePar{};
    WaveBandEst bandEst[2]{};
    WaveSpectrum spectrum{};
    FullDirSpectrum fullDirSpectrum{};
    FullDirSpectrum fullDirSpectrumEnergy{};
    MeanBurstCurrent meanCurrent{};
    ScaledEnergySpectra scaledSpectra{};
    std::int32_t dirAxisCount = 0;
    std::int32_t astAxisCount = 0;
    std::int32_t samplesPassed = 0;
    float dirAxis[kMaxAstBins] = {}; // Hz
    float astAxis[kMaxAstBins] = {}; // Hz
    double spare[3] = {};
    CWaveSpectrumData spectrumRecord;
    std::int32_t burstCounter = 0;
    std::int32_t hasResults = 0;

private:
    bool DecodeSpectrumRecord(fw::Bytes rec);
    bool DecodeParameters(fw::Bytes rec);
    bool DecodeBand(fw::Bytes rec);
    bool DecodeEnergy(fw::Bytes rec);
    bool DecodeFourier(fw::Bytes rec);
    bool DecodeSeries(fw::Bytes rec);
};
