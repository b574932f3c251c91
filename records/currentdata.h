// One decoded current measurement: a profile of up to 128 cells by up to 4
// beams (velocity, amplitude, signal-to-noise ratio, correlation), plus one
// extra cell for the vertical beam of a second head, decoded from a record
// of any instrument family, and the averaging of burst pings into one
// profile.
//
// Averaging contract (averaging mode on, burst pings 0x2B and quality records
// 0x6A): the pings of one burst are accumulated; the first ping of the next
// burst (ping number 1) finishes the average of the previous burst and is NOT
// accumulated itself. Decode returns true for it with the finished average in
// the record; the caller takes the average and then feeds the same record
// again, which starts the new burst. A caller that does not feed it again
// loses that ping, and the next burst's sums start on top of the finished
// means.
#pragma once

#include "platform/clock.h"
#include "platform/le.h"
#include "records/datarecord.h"
#include "records/setupblocks.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

struct CurrentCell {
    double velocity[4] = {};  // m/s per beam, or per axis in the record's coordinate system
    std::uint16_t amplitude[4] = {}; // counts
    std::uint16_t meanAmplitude = 0;
    double snr[4] = {};       // dB
    double meanSnr = 0.0;
    std::uint16_t correlation[4] = {}; // %
    std::uint16_t meanCorrelation = 0;
    double amplitudeSum[4] = {};   // averaging accumulators
    double correlationSum[4] = {};
};

class CCurrentData : public CDataRecord {
public:
    static constexpr int kMaxCells = 128;
    static constexpr int kMaxBeams = 4;
    // Index of the cell that holds the second head's vertical beam.
    static constexpr int kSecondHeadCell = kMaxCells;
    // Quality byte of a rejected cell.
    static constexpr std::uint8_t kRejected = 1;
    // Quality byte of an averaged cell that kept enough good pings.
    static constexpr std::uint8_t kAveragedGood = 3;

    CCurrentData();

    // Defaults (kind 0, 3 beams, 1 cell, ENU, interval 1, blanking and cell
    // size 1 m, resolution 0.001) and everything cleared; the beam matrix of
    // the set-up is kept.
    void Reset();
    void Init(const CurrentSetup& setup);
    void ResetAverage();

    // Decodes one record (its bytes from the sync byte; more may follow).
    // `time`, when given, becomes the measurement time. `qualityVelocity`:
    // the velocities come from the quality records (0x6A), not the pings.
    // False for an invalid record, one too short for its layout, or one whose
    // cell count does not match the set-up; unknown ids are accepted and
    // change nothing.
    bool Decode(const fw::SYSTEMTIME* time, fw::Bytes record, bool qualityVelocity);
    // Divides the accumulated sums; nothing when no ping was accumulated.
    void FinishAverage(bool qualityVelocity);

    void ComputeBeamMeans();
    void ComputeMeanCorrelation();
    // A quality byte of 1 masks the cell, except the second head's cell.
    bool IsMasked(std::uint8_t quality, int cell) const noexcept;
    // Everything but the averaging state and the output file.
    void CopyFrom(const CCurrentData& other);

    // Cells of the last record, bounded to the cell array.
    int CellCount() const noexcept;
    // Beams of the set-up, bounded to the beam arrays.
    int BeamCount() const noexcept;

    // --- export lines (currentlines.cpp) ---------------------------------
    // Each returns a new text ending in "\n". `a` (0-based sample within
    // its burst or run) and `b` (the count) lead the per-beam lines only
    // when a >= 0 and b >= 1. Masked cells print -9.
    std::string FormatVelocityLine(int component, int a, int b) const;
    std::string FormatAmplitudeLine(int beam, int a, int b) const;
    std::string FormatCorrelationLine(int beam, int a, int b) const;
    // One row per cell: number, distance, velocities, amplitudes (and
    // correlations), speed and direction.
    std::string FormatProfileRow(int a, int b) const;
    // The separator is a text or the string-table id of one.
    std::string FormatCsvHeader(std::string_view separator) const;
    std::string FormatCsvHeader(int separatorId) const;
    std::string FormatCsvLine(std::string_view separator) const;
    std::string FormatCsvLine(int separatorId) const;
    // One "$PKZVC" sentence per cell, dated in the user's locale; nothing
    // for a set-up beam count outside 1 to 4.
    std::string FormatNmeaSentences() const;

    struct SpeedDirection {
        double speed = 0.0;     // m/s
        double direction = 0.0; // degrees, 0 to 360
    };
    // From the first two ENU or XYZ components; -9 and -9 for a masked cell,
    // 0 and 0 in BEAM coordinates.
    SpeedDirection CellSpeedDirection(int cell) const noexcept;
    // Number and distance (m) of a cell as the export lines show them.
    int CellNumber(int cell) const noexcept;
    double CellDistance(int cell) const noexcept;

    // --- decoded values ----------------------------------------------------
    CurrentSetup setup;
    fw::SYSTEMTIME time{};       // the caller's time, else the record's clock
    fw::SYSTEMTIME recordTime{}; // the record's own clock
    std::int32_t cellsInRecord = 1;
    std::int32_t ensembleCounter = 0; // last 8-bit counter (burst counter for 0x2B)
    std::int32_t ensembleNumber = 0;  // widened counter or the record's own number
    std::int32_t counterWraps = 0;
    std::uint16_t statusWord = 0;
    std::uint16_t analogInput1 = 0; // counts, fast mode only
    std::uint16_t analogInput2 = 0;
    double pressure = 0.0; // dbar
    double beamAuxValues[4] = {};
    double auxValue1 = 0.0;
    double auxValue2 = 0.0;
    double auxValue3 = 0.0;
    std::uint16_t auxWord1 = 0;
    double auxValue4 = 0.0;
    std::uint16_t auxWord2 = 0;
    float probeCheck = 0.0f;
    std::uint16_t noise[4] = {}; // counts per beam
    std::array<CurrentCell, kMaxCells + 1> cells{};
    // Newest family, ids 0x20 and 0x27.
    double familyValues1[4] = {};
    double familyValues2[4] = {};
    double familyValues3[4] = {};
    std::uint16_t familyByte = 0;
    std::uint16_t familyWord = 0;
    std::array<std::uint8_t, kMaxCells> cellFlagsA{};
    std::array<std::uint8_t, kMaxCells> cellQuality{}; // 1 = rejected
    std::array<std::int32_t, kMaxCells> rejectedPings{};
    // --- averaging state ---------------------------------------------------
    bool averagingMode = false;
    std::int32_t ensembleCount = 0;
    std::array<std::int32_t, kMaxCells> validPings{};
    std::int32_t largestEnsembleCount = 1;
    std::int32_t decoded = 0;

private:
    enum class BeamQuantity { velocity, amplitude, correlation };
    std::string FormatBeamLine(BeamQuantity quantity, int index, int a, int b) const;

    struct Decoder;
    static const Decoder* FindDecoder(int id) noexcept;

    void SetTimes(const fw::SYSTEMTIME* time, fw::Bytes rec, bool withMilliseconds);
    void SetCallerTime(const fw::SYSTEMTIME* time);
    void WidenCounter(std::uint8_t counter);
    void FinishDecode();
    // The cell count of a profile record against the set-up; on a mismatch
    // the cells in record become the set-up's.
    bool AcceptCells(int cells);
    double Snr(std::uint16_t amplitude, int beam) const noexcept;
    // Velocities (int16 x scale), amplitude bytes and, when asked,
    // correlation bytes of `beams` x `n` values, beam-major, from `offset`.
    void ReadProfile(fw::Bytes rec, std::size_t offset, int beams, int n, double scale, bool correlations);

    bool DecodeSingleCell(const fw::SYSTEMTIME* time, fw::Bytes rec);
    bool DecodeProbeCheck(fw::Bytes rec);
    bool DecodeVelocimeter(const fw::SYSTEMTIME* time, fw::Bytes rec);
    bool DecodeNoise(fw::Bytes rec);
    bool DecodeLabVelocimeter(const fw::SYSTEMTIME* time, fw::Bytes rec);
    bool DecodeProfile(const fw::SYSTEMTIME* time, fw::Bytes rec);
    bool DecodeAmplitudeProfile(const fw::SYSTEMTIME* time, fw::Bytes rec);
    bool DecodeHrProfile(const fw::SYSTEMTIME* time, fw::Bytes rec);
    bool DecodeBurstPing(const fw::SYSTEMTIME* time, fw::Bytes rec, bool qualityVelocity);
    bool DecodeAuxiliary(fw::Bytes rec);
    bool DecodeQuality(fw::Bytes rec);
};
