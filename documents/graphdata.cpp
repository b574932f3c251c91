/*
 * Averages profile and sensor samples into time bins and hands them out as series, single profiles
 * and contour grids. A read runs Init, SetGeometry, SetAnalogScales, AddSample per record and then
 * Finish; SetGeometry needs the cell count from Init, and AddSample needs the second-head flag and
 * the scales. The open bin's sums become means in a block of pending bins, which is copied into
 * the float store when full. The getters read that store, so the last bins hold their values only
 * after Finish.
 */
#include "documents/graphdata.h"

#include "platform/outofmemory.h"
#include "records/profiledata.h"
#include "records/sensordata.h"

#include <algorithm>
#include <cmath>
#include <new>

namespace {

// Where a series code lives: a per-cell slot, a per-time slot, or nowhere.
struct CodeSlot {
    std::int8_t perCell = -1;
    std::int8_t perTime = -1;
};

// A code's place in these lists is its storage slot: per-cell code 12 gets slot 11 and code 21
// slot 18, per-time code 46 gets slot 15. The value arrays in AddSample follow the same order, so
// a list and its array have to change together.
constexpr std::array<CodeSlot, SeriesCode::kCodeLimit> MakeCodeTable()
{
    std::array<CodeSlot, SeriesCode::kCodeLimit> t{};
    // Per cell: 0-10, 12-14, 16, 17-19, 21 (beam 4 and correlations are
    // chart ids without values).
    constexpr int perCell[CGraphData::kPerCellSeries] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 12, 13, 14, 16, 17, 18, 19, 21};
    for (int i = 0; i < CGraphData::kPerCellSeries; ++i)
        t[static_cast<std::size_t>(perCell[i])].perCell = static_cast<std::int8_t>(i);
    // Per time: 27-37, the four status levels 41-44 and the counter 46.
    constexpr int perTime[CGraphData::kPerTimeSeries] = {27, 28, 29, 30, 31, 32, 33, 34, 35, 36, 37, 41, 42, 43, 44, 46};
    for (int i = 0; i < CGraphData::kPerTimeSeries; ++i)
        t[static_cast<std::size_t>(perTime[i])].perTime = static_cast<std::int8_t>(i);
    return t;
}

constexpr std::array<CodeSlot, SeriesCode::kCodeLimit> kCodeTable = MakeCodeTable();

// A code out of range gives the same pair of -1 as an unused one, so callers need to test only the
// slots.
CodeSlot SlotOf(int code) noexcept
{
    if (code < 0 || code >= SeriesCode::kCodeLimit)
        return {};
    return kCodeTable[static_cast<std::size_t>(code)];
}

// Per-time slots: the twelve summed series first, then the four levels.
constexpr int kSummedPerTime = 12;
// Eleven summed series take slots 0 to 10 and the levels 11 to 14; the twelfth sum, the ensemble
// counter, comes after them in slot 15.
constexpr int kCounterSlot = 15;
constexpr int kFirstLevelSlot = 11;

// Half away from zero, as the grid's step rules round.
long long RoundHalfAway(double x) noexcept
{
    // 2.5 becomes 3 and -2.5 becomes -3; the negative branch mirrors the positive one, since floor
    // alone would take -2.5 + 0.5 to -2.
    return static_cast<long long>(x < 0.0 ? -std::floor(-x + 0.5) : std::floor(x + 0.5));
}

} // namespace

bool CGraphData::IsStoredCode(int code) noexcept
{
    const CodeSlot s = SlotOf(code);
    return s.perCell >= 0 || s.perTime >= 0;
}

bool CGraphData::IsPerCellCode(int code) noexcept { return SlotOf(code).perCell >= 0; }

// Releases storage only. The capacity and the bin count are left alone here, which is why the
// refusal in Init clears the capacity itself.
void CGraphData::Free() noexcept
{
    timeAxis_.Free();
    perCell_.Free();
    perTime_.Free();
    cellStride_ = 0;
    columnPositions_.clear();
    columnValues_.clear();
    blockCells_.clear();
}

// Starts a new read: the state of the previous one is cleared before the arguments are checked, so
// a refused call does not keep the old series. Only a refusal for lack of memory sets the
// out-of-memory mark; bad arguments just return false.
bool CGraphData::Init(int beams, int cells, int capacity, int window)
{
    beams_ = beams;
    window_ = window;
    firstTime_.Clear();
    lastTime_.Clear();
    binStart_.Clear();
    binCount_ = 0;
    sensorCount_ = 0;
    validCounts_.fill(0);
    openCells_.fill(0.0f);
    openTimes_.fill(0.0f);
    blockFirst_ = 0;
    binOpen_ = false;
    // Refused: nothing is held, so every read gives no data.
    const auto refuse = [this](bool outOfMemory) {
        Free();
        cells_ = 0;
        capacity_ = 0;
        if (outOfMemory)
            fw::SetOutOfMemoryMark();
        return false;
    };
    if (cells < 1 || cells > kMaxCells || capacity < 0 || window < 0)
        return refuse(false);

    const auto cap = static_cast<std::uint64_t>(capacity);
    // Sized in 64 bits before anything is allocated, so a large request cannot wrap around. For 10
    // cells and 1000 bins this is (19 * 10 + 16) * 1000 = 206000 floats, with the time axis 832000
    // bytes.
    const std::uint64_t floats = (static_cast<std::uint64_t>(kPerCellSeries) * static_cast<std::uint64_t>(cells) +
                                  kPerTimeSeries) * cap;
    if (floats * sizeof(float) + cap * sizeof(double) > kMaxStoreBytes)
        return refuse(true);
    // A re-read of the same size keeps its blocks (zero-filled again).
    cellStride_ = static_cast<std::size_t>(cells) * static_cast<std::size_t>(capacity);
    if (!timeAxis_.Allocate(static_cast<std::size_t>(capacity)) || !perCell_.Allocate(kPerCellSeries * cellStride_) ||
        !perTime_.Allocate(static_cast<std::size_t>(kPerTimeSeries) * static_cast<std::size_t>(capacity)))
        return refuse(true);
    try {
        columnPositions_.assign(static_cast<std::size_t>(cells), 0.0f);
        columnValues_.assign(static_cast<std::size_t>(cells), 0.0f);
        blockCells_.assign(static_cast<std::size_t>(cells) * kPerCellSeries * kBlockBins, 0.0f);
    } catch (const std::bad_alloc&) {
        return refuse(true);
    }
    cells_ = cells;
    capacity_ = capacity;
    return true;
}

void CGraphData::SetGeometry(double blanking, double cellSize, double mountingDepth, bool secondHead,
                             bool downLooking, bool depthAxis)
{
    // The vertical limits are signed so that up is positive. With blanking 0.5, cell size 1, 10
    // cells and mounting depth 20, h is 1 and the length 10: on a depth axis looking up the range
    // is -19 to -9, looking down -31 to -21.
    blanking_ = blanking;
    cellSize_ = cellSize;
    mountingDepth_ = mountingDepth;
    secondHead_ = secondHead ? 1 : 0;
    downLooking_ = downLooking ? 1 : 0;
    depthAxis_ = depthAxis ? 1 : 0;

    // Centre of the main head's first cell, and the profile's length.
    double h = blanking + 0.5 * cellSize;
    // With a second head the profile begins one cell nearer to the instrument, so the start moves
    // back by a cell size.
    if (secondHead)
        h -= cellSize;
    const double length = cells_ * cellSize;
    if (depthAxis && downLooking) {
        yUpper_ = -(h + mountingDepth);
        yLower_ = yUpper_ - length;
    } else if (depthAxis) {
        yLower_ = h - mountingDepth;
        yUpper_ = yLower_ + length;
    } else if (downLooking) {
        yUpper_ = -h;
        yLower_ = -h - length;
    } else {
        yLower_ = h;
        yUpper_ = h + length;
    }
}

void CGraphData::SetAnalogScales(double scale1, double scale2)
{
    // A NaN or infinite scale would spoil every sum it enters, so it counts as 1. The scales are
    // applied as samples are added and do not change bins already summed.
    analogScale1_ = std::isfinite(scale1) ? scale1 : 1.0;
    analogScale2_ = std::isfinite(scale2) ? scale2 : 1.0;
}

// Adds one record to the open bin, closing that bin first when the record lies a window or more
// after its start. A gap sample adds no values but still opens the bin and sets its time, so a bin
// of gap samples alone comes out as missing, and one in a mixed bin does not shift the mean.
void CGraphData::AddSample(const CSystemTime& time, const CProfileData& profile, const CSensorData& sensor,
                           int kind)
{
    if (capacity_ <= 0)
        return;
    if (firstTime_.IsNull())
        firstTime_ = time;
    if (binStart_.IsNull())
        binStart_ = time;

    // A bin closes at d >= window - 9 ms: (d - window) / 10, truncated
    // toward zero, is then not negative.
    const std::int64_t d = time.DiffMilliseconds(binStart_);
    // With a 600 s window, d = 599991 gives -9 / 10 = 0 and closes the bin, while 599990 gives -1
    // and does not. The test for zero keeps the sample that started a bin from closing it at once
    // when the window is 0.
    if (d != 0 && (d - static_cast<std::int64_t>(window_) * 1000) / 10 >= 0) {
        CloseOpenBin(); // the new bin starts at the sample
        binStart_ = time;
    }
    if (binCount_ >= capacity_)
        return; // every bin is taken: the sample has nowhere to go

    // The open bin's sums are kept together and written into the series
    // when the bin closes: the same float additions in the same order, with
    // the scattered elements of a bin touched once.
    if (kind != kGap) {
        for (int c = 0; c < cells_; ++c) {
            const auto uc = static_cast<std::size_t>(c);
            // Rejected cells stay out of the mean; the second head's cell 0
            // is always kept.
            if (profile.cellQuality[uc] == 1 && !(c == 0 && secondHead_ != 0))
                continue;
            const ProfileCell& p = profile.profile[uc];
            const CurrentCell& q = profile.cells[uc];
            // The order here is the slot order of the per-cell code table.
            const double v[kPerCellSeries] = {
                p.speed,     p.direction,  p.enu[0],      p.enu[1],      p.enu[2],      p.xyz[0],       p.xyz[1],
                p.xyz[2],    p.beam[0],    p.beam[1],     p.beam[2],     q.snr[0],      q.snr[1],       q.snr[2],
                q.meanSnr,   static_cast<double>(q.amplitude[0]),     static_cast<double>(q.amplitude[1]),
                static_cast<double>(q.amplitude[2]),                   static_cast<double>(q.meanAmplitude)};
            float* sums = openCells_.data() + uc * kPerCellSeries;
            for (int s = 0; s < kPerCellSeries; ++s)
                sums[s] += static_cast<float>(v[s]);
            ++validCounts_[uc];
        }

        // The status and error words pass through a signed 16-bit type, so 0xFFFF is summed as -1.
        // The last entry is the counter, which goes to its own slot below.
        const double summed[kSummedPerTime] = {
            profile.pressure,
            sensor.temperature,
            sensor.soundSpeed,
            sensor.heading,
            sensor.pitch,
            sensor.roll,
            sensor.analogInput1 * analogScale1_,
            sensor.analogInput2 * analogScale2_,
            sensor.battery,
            static_cast<double>(static_cast<std::int16_t>(sensor.status)),
            static_cast<double>(static_cast<std::int16_t>(sensor.errorCode)),
            static_cast<double>(profile.ensembleCounter),
        };
        for (int s = 0; s < kSummedPerTime - 1; ++s)
            openTimes_[static_cast<std::size_t>(s)] += static_cast<float>(summed[s]);
        openTimes_[kCounterSlot] += static_cast<float>(summed[kSummedPerTime - 1]);

        // Status levels from bits 4-5, set by the last sample of the bin.
        const int bits = sensor.status & 0x30;
        // Bits 0x10 choose level 2: its slot gets 3 and the other three are missing, so each level
        // can be drawn as a series of its own. The values are assigned, not added, and must not be
        // divided when the bin closes.
        const int chosen = bits == 0x00 ? 0 : bits == 0x20 ? 1 : bits == 0x10 ? 2 : 3;
        for (int level = 0; level < 4; ++level)
            openTimes_[static_cast<std::size_t>(kFirstLevelSlot + level)] =
                level == chosen ? static_cast<float>(level + 1) : kMissing;
        ++sensorCount_;
    }
    // A bin's time is that of its last sample, gap samples included.
    timeAxis_[static_cast<std::size_t>(binCount_)] = time.GetOleDate();
    binOpen_ = true;
    lastTime_ = time;
}

// Closes a bin on request and puts the start of the next one on the regular grid counted from the
// first sample: after three bins of 600 s it is 1800 s past the first time. AddSample instead
// starts the next bin at the sample that closed the last.
void CGraphData::CloseBin()
{
    if (capacity_ <= 0 || binCount_ >= capacity_)
        return;
    CloseOpenBin();
    if (window_ > 0) {
        binStart_ = firstTime_;
        binStart_.AddSeconds(static_cast<std::int64_t>(binCount_) * window_);
    }
}

void CGraphData::CloseOpenBin()
{
    if (capacity_ <= 0 || binCount_ >= capacity_)
        return;
    // The closed values go into the block of pending bins; a full block is
    // written into the series row by row.
    const auto slot = static_cast<std::size_t>(binCount_ - blockFirst_);
    const std::size_t row = static_cast<std::size_t>(cells_) * kPerCellSeries;
    float* out = blockCells_.data() + slot * row;
    const float* sums = openCells_.data();
    for (int c = 0; c < cells_; ++c, out += kPerCellSeries, sums += kPerCellSeries) {
        // Each cell is divided by its own count of accepted samples, because the quality check can
        // drop different cells from different samples.
        const std::int32_t n = validCounts_[static_cast<std::size_t>(c)];
        if (n == 0)
            std::fill(out, out + kPerCellSeries, kMissing);
        else if (n == 1)
            std::copy(sums, sums + kPerCellSeries, out);
        else
            for (int s = 0; s < kPerCellSeries; ++s)
                out[s] = sums[s] / static_cast<float>(n);
    }
    // The sums must be zero again before the next sample, as AddSample only adds to them.
    std::fill(openCells_.begin(), openCells_.begin() + static_cast<std::ptrdiff_t>(row), 0.0f);
    std::fill(validCounts_.begin(), validCounts_.begin() + cells_, 0);
    for (int s = 0; s < kPerTimeSeries; ++s) {
        float& sum = openTimes_[static_cast<std::size_t>(s)];
        float& value = blockTimes_[static_cast<std::size_t>(s) * kBlockBins + slot];
        // Levels hold a code from the last sample, not a sum; dividing them would turn level 3
        // over two samples into 1.5.
        const bool level = s >= kFirstLevelSlot && s != kCounterSlot;
        if (sensorCount_ == 0)
            value = kMissing;
        else if (level || sensorCount_ == 1)
            value = sum;
        else
            value = sum / static_cast<float>(sensorCount_);
        sum = 0.0f;
    }
    ++binCount_;
    sensorCount_ = 0;
    binOpen_ = false;
    if (slot + 1 == kBlockBins)
        FlushBlock();
}

// Turns the pending bins from one row per bin into the store's layout, where the bins of one cell
// and series lie side by side. The value of series s, cell c and bin b ends up at s * cellStride_
// + c * capacity_ + b.
void CGraphData::FlushBlock() noexcept
{
    const auto pending = static_cast<std::size_t>(binCount_ - blockFirst_);
    if (pending > 0) {
        const auto cap = static_cast<std::size_t>(capacity_);
        const auto first = static_cast<std::size_t>(blockFirst_);
        const std::size_t row = static_cast<std::size_t>(cells_) * kPerCellSeries;
        for (int c = 0; c < cells_; ++c) {
            const auto uc = static_cast<std::size_t>(c);
            for (int s = 0; s < kPerCellSeries; ++s) {
                const float* in = blockCells_.data() + uc * kPerCellSeries + static_cast<std::size_t>(s);
                float* out = perCell_.get() + static_cast<std::size_t>(s) * cellStride_ + uc * cap + first;
                for (std::size_t k = 0; k < pending; ++k)
                    out[k] = in[k * row];
            }
        }
        for (int s = 0; s < kPerTimeSeries; ++s) {
            const float* in = blockTimes_.data() + static_cast<std::size_t>(s) * kBlockBins;
            std::copy(in, in + pending, PerTime(s) + first);
        }
    }
    blockFirst_ = binCount_;
}

// Closes the bin still open and writes out the partly filled block. A second call finds no open
// bin and nothing pending, and returns the same count.
int CGraphData::Finish()
{
    if (binOpen_)
        CloseBin();
    if (capacity_ > 0)
        FlushBlock();
    return binCount_;
}

std::int64_t CGraphData::TimeToIndex(const CSystemTime& time) const noexcept
{
    if (window_ <= 0 || firstTime_.IsNull())
        return 0;
    // Whole windows since the first sample: 1799999 ms with a 600 s window gives index 2. Times
    // before the first sample can give a negative index, which BinRange clamps.
    return time.DiffMilliseconds(firstTime_) / (static_cast<std::int64_t>(window_) * 1000);
}

double CGraphData::GetCellPosition(int cell) const noexcept
{
    // With blanking 0.5 and cell size 1, cell 0 lies at 1.5, or at 0.5 with a second head. At
    // mounting depth 20 the 1.5 becomes depth 21.5 looking down and 18.5 looking up.
    const double x = secondHead_ != 0 ? cell * cellSize_ + blanking_ : (cell + 1) * cellSize_ + blanking_;
    if (depthAxis_ != 0)
        return downLooking_ != 0 ? x + mountingDepth_ : mountingDepth_ - x;
    return downLooking_ != 0 ? -x : x;
}

// Hands out pointers into the store, not copies; they hold until Init or Free changes the blocks.
// For an unknown code or cell the result is 0 and the values pointer is left untouched, though the
// time axis is still set.
int CGraphData::GetSeries(int code, int cell, const double** times, const float** values) const
{
    if (times != nullptr)
        *times = timeAxis_.get();
    const CodeSlot s = SlotOf(code);
    if (s.perCell >= 0) {
        if (cell < 0 || cell >= cells_)
            return 0;
        if (values != nullptr)
            *values = PerCell(s.perCell) + static_cast<std::size_t>(cell) * static_cast<std::size_t>(capacity_);
        return binCount_;
    }
    if (s.perTime >= 0) {
        if (values != nullptr)
            *values = PerTime(s.perTime);
        return binCount_;
    }
    return 0;
}

// Gathers one bin across the cells, which lie a whole capacity apart in the store. The column
// buffers are members, so the next call overwrites what this one returned. A code without per-cell
// values still yields the positions, but leaves the values pointer as it was.
int CGraphData::GetProfileColumn(int code, int bin, double* time, const float** positions, const float** values)
{
    if (bin < 0 || bin >= binCount_)
        return 0;
    const CodeSlot s = SlotOf(code);
    const auto cap = static_cast<std::size_t>(capacity_);
    for (int c = 0; c < cells_; ++c) {
        const auto uc = static_cast<std::size_t>(c);
        const double pos = GetCellPosition(c);
        // Depth is drawn as negative numbers.
        columnPositions_[uc] = static_cast<float>(depthAxis_ != 0 ? -pos : pos);
        if (s.perCell >= 0)
            columnValues_[uc] = PerCell(s.perCell)[uc * cap + static_cast<std::size_t>(bin)];
    }
    if (time != nullptr)
        *time = timeAxis_[static_cast<std::size_t>(bin)];
    if (positions != nullptr)
        *positions = columnPositions_.data();
    if (values != nullptr && s.perCell >= 0)
        *values = columnValues_.data();
    return cells_;
}

bool CGraphData::BinRange(const CSystemTime& from, const CSystemTime& to, std::int64_t& i0, std::int64_t& i1) const
{
    if (binCount_ <= 0)
        return false;
    const std::int64_t last = binCount_ - 1;
    // Times outside the data are clamped to the first or last bin, so a window beyond the data
    // still gives one bin. If from lies after to, i0 can exceed i1; the callers test for that.
    i0 = std::clamp<std::int64_t>(TimeToIndex(from), 0, last);
    i1 = std::clamp<std::int64_t>(TimeToIndex(to), 0, last);
    return true;
}

// Builds a thinned grid, one column of outRows values after another. Steps are the number of
// source bins or cells per output column or row, and may be fractional; a column step of 1 or less
// keeps each bin.
int CGraphData::GetGrid(int code, int firstCell, int lastCell, const CSystemTime& from, const CSystemTime& to,
                        double columnStep, double rowStep, std::vector<double>& times, std::vector<float>& values) const
{
    times.clear();
    values.clear();
    const CodeSlot s = SlotOf(code);
    std::int64_t i0 = 0;
    std::int64_t i1 = 0;
    if (s.perCell < 0 || !BinRange(from, to, i0, i1))
        return 0;
    firstCell = std::max(firstCell, 0);
    lastCell = std::min(lastCell, cells_ - 1);
    const std::int64_t n = i1 - i0 + 1;
    const int rows = lastCell - firstCell + 1;
    if (n <= 0 || rows <= 0)
        return 0;
    // The step divides the row count below, so zero, negative and non-finite values become 1.
    if (!(rowStep > 0.0) || !std::isfinite(rowStep))
        rowStep = 1.0;
    if (!std::isfinite(columnStep))
        columnStep = 1.0;
    const auto outRows = static_cast<std::size_t>(std::clamp<long long>(RoundHalfAway(rows / rowStep), 1, rows));

    const float* series = PerCell(s.perCell);
    const auto cap = static_cast<std::size_t>(capacity_);
    const auto value = [&](int cell, std::int64_t bin) {
        return series[static_cast<std::size_t>(cell) * cap + static_cast<std::size_t>(bin)];
    };
    times.reserve(static_cast<std::size_t>(n));
    values.reserve(static_cast<std::size_t>(n) * outRows);
    long long m = 0;
    for (std::int64_t j = i0, k = 0; j <= i1; ++j, ++k) {
        // Rounding each target from the column number keeps errors from adding up: a step of 2.5
        // takes bins 0, 3, 5 and 8 of the range.
        if (k < RoundHalfAway(static_cast<double>(m) * columnStep))
            continue;
        times.push_back(timeAxis_[static_cast<std::size_t>(j)]);
        const std::size_t p = values.size();
        // Filled as missing first, so an output row the loop does not reach shows as no data.
        values.resize(p + outRows, kMissing);
        values[p] = value(firstCell, j);
        std::size_t q = 1;
        for (int r = 1; r < rows && q < outRows; ++r) {
            if (r >= RoundHalfAway(static_cast<double>(q) * rowStep)) {
                values[p + q] = value(firstCell + r, j);
                ++q;
            }
        }
        ++m;
    }
    return static_cast<int>(m);
}

// Copies the range without thinning, from cell 0 up to lastCell. The layout is the reverse of
// GetGrid: all times of one cell follow each other, so cell c at column k is at c * cols + k.
int CGraphData::GetFullGrid(int code, int lastCell, const CSystemTime& from, const CSystemTime& to,
                            std::vector<double>& times, std::vector<float>& values) const
{
    times.clear();
    values.clear();
    const CodeSlot s = SlotOf(code);
    std::int64_t i0 = 0;
    std::int64_t i1 = 0;
    if (s.perCell < 0 || !BinRange(from, to, i0, i1))
        return 0;
    lastCell = std::min(lastCell, cells_ - 1);
    const std::int64_t cols = i1 - i0 + 1;
    if (cols <= 0 || lastCell < 0)
        return 0;
    const auto ucols = static_cast<std::size_t>(cols);
    const auto cap = static_cast<std::size_t>(capacity_);
    times.assign(timeAxis_.get() + i0, timeAxis_.get() + i0 + cols);
    values.resize(static_cast<std::size_t>(lastCell + 1) * ucols);
    const float* series = PerCell(s.perCell);
    for (int c = 0; c <= lastCell; ++c) {
        const float* row = series + static_cast<std::size_t>(c) * cap + static_cast<std::size_t>(i0);
        std::copy(row, row + cols, values.begin() + static_cast<std::ptrdiff_t>(static_cast<std::size_t>(c) * ucols));
    }
    return static_cast<int>(cols);
}

std::uint64_t CGraphData::GetAllocatedBytes() const noexcept
{
    // Counts the time axis and the two float stores, not the smaller working buffers.
    const auto cap = static_cast<std::uint64_t>(capacity_);
    return cap * sizeof(double) + (kPerCellSeries * static_cast<std::uint64_t>(cellStride_) + kPerTimeSeries * cap) *
                                      sizeof(float);
}
