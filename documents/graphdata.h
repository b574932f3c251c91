// The averaged time series of a continuous data document. The reader hands
// it one sample at a time (the decoded profile and sensor record of one
// ensemble, with its time); the store sums samples into bins of a fixed
// window, closes a bin when a sample falls outside it, and keeps per closed
// bin one time (an OLE date), one value per cell of every profile quantity
// and one value of every sensor quantity. The charts read whole series, a
// thinned time x cell grid, a full grid and single profile columns.
//
// Every array is allocated once per read, sized by the window's sample
// count, and filled in place: adding a sample allocates nothing.
#pragma once

#include "documents/seriesbuffer.h"
#include "format/systemtime.h"

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

class CProfileData;
class CSensorData;

// Series codes: the subset ids of the time-series charts, the quantities of
// the contour view and the argument of every read operation of the store.
namespace SeriesCode {
inline constexpr int kSpeed = 0;
inline constexpr int kDirection = 1;
inline constexpr int kVelEast = 2;
inline constexpr int kVelX = 5;
inline constexpr int kVelBeam1 = 8;
inline constexpr int kSnrBeam1 = 12;
inline constexpr int kSnrAverage = 16;
inline constexpr int kAmpBeam1 = 17;
inline constexpr int kAmpAverage = 21;
inline constexpr int kPressure = 27;
inline constexpr int kTemperature = 28;
inline constexpr int kSoundSpeed = 29;
inline constexpr int kHeading = 30;
inline constexpr int kPitch = 31;
inline constexpr int kRoll = 32;
inline constexpr int kAnalogIn1 = 33;
inline constexpr int kAnalogIn2 = 34;
inline constexpr int kBattery = 35;
inline constexpr int kStatus = 36;
inline constexpr int kError = 37;
inline constexpr int kBadPower = 41;
inline constexpr int kBreak = 42;
inline constexpr int kPowerUp = 43;
inline constexpr int kRtcAlarm = 44;
inline constexpr int kCounter = 46;
inline constexpr int kCodeLimit = 47; // every code lies below this
} // namespace SeriesCode

class CGraphData {
public:
    // A bin or cell without samples.
    static constexpr float kMissing = -99999.0f;
    // The valid counts hold this many cells.
    static constexpr int kMaxCells = 128;
    static constexpr int kPerCellSeries = 19;
    static constexpr int kPerTimeSeries = 16;
    // Largest store Init accepts, in bytes of series and time axis; a window
    // that needs more is refused as a lack of memory.
    static constexpr std::uint64_t kMaxStoreBytes = 2ull << 30;

    enum SampleKind : int {
        kRecord = 0, // a record: its values are summed into the bin
        kGap = 1,    // a missing record: sets the bin's time only
        kFiller = 2, // a missing record shown with the next record's values
    };

    CGraphData() = default;
    virtual ~CGraphData() = default;
    CGraphData(const CGraphData&) = delete;
    CGraphData& operator=(const CGraphData&) = delete;

    // Starts a new read: keeps the four numbers, frees the previous series,
    // allocates and zero-fills the new ones. False (no points, nothing
    // allocated) for cells outside 1..128, a negative capacity or window,
    // and a store larger than kMaxStoreBytes or one that cannot be
    // allocated; the last two set the out-of-memory mark.
    bool Init(int beams, int cells, int capacity, int window);
    // Stores the geometry and computes the bounds of the cell-position axis.
    void SetGeometry(double blanking, double cellSize, double mountingDepth, bool secondHead, bool downLooking,
                     bool depthAxis);
    // Factors of the analog inputs; a factor that is not a finite number
    // keeps 1.0.
    void SetAnalogScales(double scale1, double scale2);

    // One sample in time order (see SampleKind). A sample that would open a
    // bin beyond the capacity is dropped.
    void AddSample(const CSystemTime& time, const CProfileData& profile, const CSensorData& sensor, int kind);
    // Closes the open bin: means of its sums, -99999 where nothing was added.
    void CloseBin();
    // Closes the open bin (when it holds a sample) and returns the bin count.
    // The series are complete only after it.
    int Finish();

    int GetPointCount() const noexcept { return binCount_; }
    int GetCellCount() const noexcept { return cells_; }
    int GetBeamCount() const noexcept { return beams_; }
    int GetCapacity() const noexcept { return capacity_; }
    int GetWindow() const noexcept { return window_; }
    double GetYUpperBound() const noexcept { return yUpper_; }
    double GetYLowerBound() const noexcept { return yLower_; }
    const CSystemTime& GetFirstTime() const noexcept { return firstTime_; }
    const CSystemTime& GetLastTime() const noexcept { return lastTime_; }

    // Bin index of a time: whole windows since the first sample, truncated
    // toward zero; 0 with no window or no sample yet.
    std::int64_t TimeToIndex(const CSystemTime& time) const noexcept;
    // Vertical position of a cell for the profile and contour axes.
    double GetCellPosition(int cell) const noexcept;

    // True when the store keeps values of the code.
    static bool IsStoredCode(int code) noexcept;
    static bool IsPerCellCode(int code) noexcept;

    // The time axis and the values of one series (for a per-cell code the
    // row of `cell`); returns the bin count. For a code without store, or a
    // per-cell code with a cell outside the store, returns 0 and leaves
    // `values` as it was (`times` is set in every case).
    int GetSeries(int code, int cell, const double** times, const float** values) const;
    // Positions and values of every cell at one bin; the out time is the
    // bin's. For a code without per-cell store the values pointer is left
    // as it was. Returns the cells, or 0 (nothing set) for a bin outside the
    // bins held.
    int GetProfileColumn(int code, int bin, double* time, const float** positions, const float** values);
    // The thinned grid of the contour view: columns of `rowStep`-thinned
    // cells first..last, every `columnStep`-th bin between the two times
    // (clamped to the bins held). Values lie column after column, R per
    // column. Returns the columns written; 0 for a code without per-cell
    // store or cells outside the store.
    int GetGrid(int code, int firstCell, int lastCell, const CSystemTime& from, const CSystemTime& to,
                double columnStep, double rowStep, std::vector<double>& times, std::vector<float>& values) const;
    // The full grid of the contour graph: rows 0..lastCell of the series
    // between the two times (clamped), row c at c x columns. Returns the
    // columns.
    int GetFullGrid(int code, int lastCell, const CSystemTime& from, const CSystemTime& to,
                    std::vector<double>& times, std::vector<float>& values) const;

    // Bytes held by the series and the time axis (the benchmark reports it).
    std::uint64_t GetAllocatedBytes() const noexcept;

private:
    void Free() noexcept;
    // CloseBin without moving the bin start.
    void CloseOpenBin();
    // Writes the closed bins still in the block into the series.
    void FlushBlock() noexcept;
    float* PerCell(int slot) const noexcept { return perCell_.get() + static_cast<std::size_t>(slot) * cellStride_; }
    float* PerTime(int slot) const noexcept
    {
        return perTime_.get() + static_cast<std::size_t>(slot) * static_cast<std::size_t>(capacity_);
    }
    // The bin range [i0, i1] of two times, clamped to the bins held; false
    // when no bin is held.
    bool BinRange(const CSystemTime& from, const CSystemTime& to, std::int64_t& i0, std::int64_t& i1) const;

    std::int32_t beams_ = 0;
    std::int32_t cells_ = 0;
    std::int32_t capacity_ = 0;
    std::int32_t window_ = 0;
    CSystemTime firstTime_;
    CSystemTime lastTime_;
    double blanking_ = 0.0;
    double cellSize_ = 0.0;
    double mountingDepth_ = 0.0;
    std::uint8_t downLooking_ = 0;
    std::uint8_t depthAxis_ = 0;
    std::uint8_t secondHead_ = 0;
    double yUpper_ = 20.0;
    double yLower_ = 0.0;
    std::int32_t binCount_ = 0;
    std::int32_t sensorCount_ = 0;
    std::array<std::int32_t, kMaxCells> validCounts_{};
    CSystemTime binStart_;
    double analogScale1_ = 1.0;
    double analogScale2_ = 1.0;
    bool binOpen_ = false; // the open bin holds a sample
    // Sums of the open bin: per cell its 19 per-cell values, then the
    // per-time values (the four levels as set).
    std::array<float, kPerCellSeries * kMaxCells> openCells_{};
    std::array<float, kPerTimeSeries> openTimes_{};
    // Closed bins not yet written into the series, kBlockBins at most:
    // written a row of consecutive bins at a time, so that each series row
    // is touched once per block rather than once per bin.
    static constexpr int kBlockBins = 16;
    std::int32_t blockFirst_ = 0; // bin of the block's first slot
    std::vector<float> blockCells_; // slot, cell, series (as the open sums)
    std::array<float, kPerTimeSeries * kBlockBins> blockTimes_{};

    SeriesBuffer<double> timeAxis_;
    // The 19 per-cell series, each cells x capacity floats (cell-major),
    // one after another; then the 16 per-time series of capacity floats.
    SeriesBuffer<float> perCell_;
    SeriesBuffer<float> perTime_;
    std::size_t cellStride_ = 0; // cells x capacity
    std::vector<float> columnPositions_;
    std::vector<float> columnValues_;
};
