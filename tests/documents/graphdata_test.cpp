/*
 * Checks how the graph store gathers timed samples into bins of a fixed time window and hands them
 * back as series, grids and profile columns. A test sizes the store with Init, sets geometry or
 * scales where they matter, feeds it hand-made samples in time order and calls Finish, which
 * closes the last bin and returns the number of bins, before it reads. Sample values are small
 * numbers that grow with the cell, so an expected mean also shows which samples and cells went
 * into it. The replaced global allocation operators share two counters with the one test that
 * proves adding samples needs no heap.
 */
#include "documents/graphdata.h"

#include "platform/outofmemory.h"
#include "records/profiledata.h"
#include "records/sensordata.h"
#include "testdata/times.h"

#include <gtest/gtest.h>

#include <atomic>
#include <limits>
#include <cstdlib>
#include <memory>
#include <new>
#include <vector>

// Every allocation of the test program is counted while counting is on.
namespace {
std::atomic<bool> g_countAllocations{false};
std::atomic<long> g_allocations{0};
} // namespace

// This replaces the operator for the whole test program, and the default array form forwards to
// it, so vectors and arrays count too. Counting is off except where a test turns it on.
void* operator new(std::size_t size)
{
    if (g_countAllocations.load())
        ++g_allocations;
    // malloc(0) may return null, which would look like a failure here, while operator new must
    // return a usable pointer for size 0. One byte is asked for instead.
    if (void* p = std::malloc(size == 0 ? 1 : size))
        return p;
    throw std::bad_alloc();
}

// Memory from the operator above comes from malloc, so both forms of delete must give it back with
// free.
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace {

constexpr float kMissing = CGraphData::kMissing;

// Times are offsets from one fixed start, so a test can write At(20000) for twenty seconds later.
// Negative offsets give times before the start.
CSystemTime At(long long milliseconds)
{
    CSystemTime t(testdata::MakeTime(2021, 3, 5, 12, 0, 0));
    t.AddMilliseconds(milliseconds);
    return t;
}

// A decoded profile and its sensor part, set by hand: every per-cell
// quantity of cell c is `value` + c, the sensor values `value`.
struct Sample {
    std::unique_ptr<CProfileData> profile = std::make_unique<CProfileData>();
    CSensorData sensor;

    // The status has its own parameter because its bits are tested apart from the averaged values.
    // Values should be whole numbers from 0 to 65535, last cell included, since amplitudes, analog
    // inputs and the error code are cut to 16 bits. Example: Sample(3, 1.0) has speeds 1, 2, 3 and
    // pressure 1.
    explicit Sample(int cells, double value = 1.0, std::uint16_t status = 0)
    {
        for (int c = 0; c < cells; ++c) {
            auto& p = profile->profile[static_cast<std::size_t>(c)];
            const double v = value + c;
            p.speed = v;
            p.direction = v;
            for (int i = 0; i < 3; ++i)
                p.enu[i] = p.xyz[i] = p.beam[i] = v;
            auto& q = profile->cells[static_cast<std::size_t>(c)];
            for (int i = 0; i < 3; ++i) {
                q.snr[i] = v;
                q.amplitude[i] = static_cast<std::uint16_t>(v);
            }
            q.meanSnr = v;
            q.meanAmplitude = static_cast<std::uint16_t>(v);
        }
        profile->pressure = value;
        profile->ensembleCounter = static_cast<std::int32_t>(value);
        sensor.temperature = value;
        sensor.soundSpeed = value;
        sensor.heading = sensor.pitch = sensor.roll = value;
        sensor.battery = value;
        sensor.analogInput1 = sensor.analogInput2 = static_cast<std::uint16_t>(value);
        sensor.status = status;
        sensor.errorCode = static_cast<std::uint16_t>(value);
    }
    // A nonzero quality marks the cell as rejected while its values stay as they were, so a
    // rejected value that leaks into a mean shows up. Returning the sample lets calls be chained.
    Sample& Reject(int cell)
    {
        profile->cellQuality[static_cast<std::size_t>(cell)] = 1;
        return *this;
    }
};

// Reads one bin of a series. A bin out of range fails the test and yields -1 instead of reading
// past the end. EXPECT is used because ASSERT needs a function that returns void.
float SeriesAt(const CGraphData& store, int code, int cell, int bin)
{
    const double* times = nullptr;
    const float* values = nullptr;
    const int n = store.GetSeries(code, cell, &times, &values);
    EXPECT_GT(n, bin);
    return values != nullptr && bin < n ? values[bin] : -1.0f;
}

// Every code the store keeps, with the cell to read it at.
const int kStoredCodes[] = {0,  1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 12, 13, 14, 16, 17, 18, 19,
                            21, 27, 28, 29, 30, 31, 32, 33, 34, 35, 36, 37, 41, 42, 43, 44, 46};

// The samples at 0, 20 and 40 s share the first window, and the one at 60 s opens the second bin.
// Cell 0 averages (1 + 2 + 6) / 3 = 3, and cell 1 gives 4. The values are unevenly spaced so that
// a mean cannot be taken for the middle sample.
TEST(GraphData, ThreeRecordsOfTwentySecondsMakeOneBinOfSixty)
{
    CGraphData store;
    ASSERT_TRUE(store.Init(3, 2, 10, 60));
    const Sample a(2, 1.0), b(2, 2.0), c(2, 6.0), d(2, 10.0);
    store.AddSample(At(0), *a.profile, a.sensor, CGraphData::kRecord);
    store.AddSample(At(20000), *b.profile, b.sensor, CGraphData::kRecord);
    store.AddSample(At(40000), *c.profile, c.sensor, CGraphData::kRecord);
    store.AddSample(At(60000), *d.profile, d.sensor, CGraphData::kRecord);
    ASSERT_EQ(store.Finish(), 2);

    const double* times = nullptr;
    const float* values = nullptr;
    ASSERT_EQ(store.GetSeries(SeriesCode::kSpeed, 1, &times, &values), 2);
    EXPECT_DOUBLE_EQ(times[0], At(40000).GetOleDate()); // the third record's time
    EXPECT_DOUBLE_EQ(times[1], At(60000).GetOleDate());
    // Means of the three records: cell 1 holds value + 1.
    EXPECT_FLOAT_EQ(values[0], 4.0f);
    EXPECT_FLOAT_EQ(values[1], 11.0f);
    // The same mean of 3 is expected from the other averaged codes, which guards against a
    // quantity summed into the wrong series.
    for (int code : kStoredCodes) {
        if ((code >= 41 && code <= 44) || code == SeriesCode::kStatus)
            continue; // levels are set, not averaged; the status is 0 here
        SCOPED_TRACE(code);
        EXPECT_FLOAT_EQ(SeriesAt(store, code, 0, 0), 3.0f);
    }
}

TEST(GraphData, ABinClosesNineMillisecondsBeforeItsWindowEnds)
{
    struct Case {
        long long after;
        int bins;
    };
    // The limit for a window of 60 s is 60000 - 9 = 59991 ms after the bin's first sample: 59991
    // opens a second bin, 59990 still joins the first. A repeated time, 0, joins as well.
    const Case cases[] = {{59991, 2}, {59990, 1}, {59981, 1}, {60000, 2}, {0, 1}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.after);
        CGraphData store;
        ASSERT_TRUE(store.Init(3, 1, 4, 60));
        const Sample s(1);
        store.AddSample(At(0), *s.profile, s.sensor, CGraphData::kRecord);
        store.AddSample(At(k.after), *s.profile, s.sensor, CGraphData::kRecord);
        EXPECT_EQ(store.Finish(), k.bins);
    }
}

TEST(GraphData, RejectedCellsStayOutOfTheMeanButTheSecondHeadsCellZero)
{
    struct Case {
        bool secondHead;
        float cell0;
        float cell1;
    };
    // Cell 0 and cell 1 rejected in every sample; cell 2 rejected in one.
    const Case cases[] = {{false, kMissing, kMissing}, {true, 2.0f, kMissing}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.secondHead);
        CGraphData store;
        ASSERT_TRUE(store.Init(3, 3, 4, 60));
        store.SetGeometry(0.5, 1.0, 10.0, k.secondHead, false, false);
        Sample a(3, 1.0), b(3, 3.0);
        a.Reject(0).Reject(1).Reject(2);
        b.Reject(0).Reject(1);
        store.AddSample(At(0), *a.profile, a.sensor, CGraphData::kRecord);
        store.AddSample(At(20000), *b.profile, b.sensor, CGraphData::kRecord);
        ASSERT_EQ(store.Finish(), 1);
        for (int code : {0, 1, 4, 10, 12, 16, 19, 21}) {
            SCOPED_TRACE(code);
            EXPECT_FLOAT_EQ(SeriesAt(store, code, 0, 0), k.cell0);
            EXPECT_FLOAT_EQ(SeriesAt(store, code, 1, 0), k.cell1);
            // Sample a holds 3 in cell 2 but is rejected there, so the mean is 5 / 1 and not (3 +
            // 5) / 2 = 4. The divisor must count accepted samples per cell.
            EXPECT_FLOAT_EQ(SeriesAt(store, code, 2, 0), 5.0f); // b's cell 2 alone
        }
        // Pressure belongs to the whole sample, so rejected cells leave its mean of 1 and 3 alone.
        EXPECT_FLOAT_EQ(SeriesAt(store, SeriesCode::kPressure, 0, 0), 2.0f);
    }
}

TEST(GraphData, StatusLevelsComeFromBitsFourAndFiveOfTheLastSample)
{
    struct Case {
        std::uint16_t status;
        float badPower, brk, powerUp, rtcAlarm;
    };
    // Bits 4 and 5 form a number that picks one level: 0 gives bad power 1, 1 gives power up 3, 2
    // gives break 2 and 3 gives alarm 4. The other three stay missing. 0xFF1F shows that the
    // remaining bits have no effect.
    const Case cases[] = {
        {0x0011, kMissing, kMissing, 3.0f, kMissing},
        {0x0000, 1.0f, kMissing, kMissing, kMissing},
        {0x0020, kMissing, 2.0f, kMissing, kMissing},
        {0x0030, kMissing, kMissing, kMissing, 4.0f},
        {0xFF1F, kMissing, kMissing, 3.0f, kMissing},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.status);
        CGraphData store;
        ASSERT_TRUE(store.Init(3, 1, 4, 60));
        // The first sample would select the alarm level, so a store that kept the first status, or
        // combined both, would fail here.
        const Sample first(1, 1.0, 0x0030), last(1, 1.0, k.status);
        store.AddSample(At(0), *first.profile, first.sensor, CGraphData::kRecord);
        store.AddSample(At(1000), *last.profile, last.sensor, CGraphData::kRecord);
        ASSERT_EQ(store.Finish(), 1);
        EXPECT_FLOAT_EQ(SeriesAt(store, SeriesCode::kBadPower, 0, 0), k.badPower);
        EXPECT_FLOAT_EQ(SeriesAt(store, SeriesCode::kBreak, 0, 0), k.brk);
        EXPECT_FLOAT_EQ(SeriesAt(store, SeriesCode::kPowerUp, 0, 0), k.powerUp);
        EXPECT_FLOAT_EQ(SeriesAt(store, SeriesCode::kRtcAlarm, 0, 0), k.rtcAlarm);
        // The status itself is a signed mean.
        const float status = (static_cast<float>(static_cast<std::int16_t>(k.status)) + 48.0f) / 2.0f;
        EXPECT_FLOAT_EQ(SeriesAt(store, SeriesCode::kStatus, 0, 0), status);
    }
}

// Three samples a minute apart make a record bin, a gap bin and a filler bin. The gap still takes
// up a bin with its own time, but none of its values may reach a series, although the sample
// carries ordinary numbers.
TEST(GraphData, ALoneGapSampleLeavesEverySeriesMissing)
{
    CGraphData store;
    ASSERT_TRUE(store.Init(3, 2, 4, 60));
    const Sample s(2, 5.0);
    store.AddSample(At(0), *s.profile, s.sensor, CGraphData::kRecord);
    store.AddSample(At(60000), *s.profile, s.sensor, CGraphData::kGap);
    store.AddSample(At(120000), *s.profile, s.sensor, CGraphData::kFiller);
    ASSERT_EQ(store.Finish(), 3);
    const double* times = nullptr;
    const float* values = nullptr;
    store.GetSeries(SeriesCode::kSpeed, 0, &times, &values);
    EXPECT_DOUBLE_EQ(times[1], At(60000).GetOleDate()); // the gap sets the time
    for (int code : kStoredCodes) {
        SCOPED_TRACE(code);
        for (int cell : {0, 1}) {
            EXPECT_FLOAT_EQ(SeriesAt(store, code, cell, 1), kMissing);
            // A filler adds its record as a record does.
            if (code < 41 || code > 44)
                EXPECT_NE(SeriesAt(store, code, cell, 2), kMissing);
        }
    }
}

TEST(GraphData, GeometryGivesTheBoundsAndCellPositions)
{
    struct Case {
        bool depthAxis, downLooking, secondHead;
        double upper, lower;
        double cell0, cell2;
    };
    // Blanking 0.5 m, cells of 1.0 m, mounting depth 10 m, 4 cells.
    const Case cases[] = {
        {true, true, false, -11.0, -15.0, 11.5, 13.5},
        {true, false, false, -5.0, -9.0, 8.5, 6.5},
        {false, true, false, -1.0, -5.0, -1.5, -3.5},
        {false, false, false, 5.0, 1.0, 1.5, 3.5},
        {false, false, true, 4.0, 0.0, 0.5, 2.5},
    };
    // Cell c lies 0.5 + 1.0 * (c + 1) from the instrument, so cell 0 is at 1.5 m and cell 2 at 3.5
    // m; the second head is one cell nearer. On the depth axis the mounting depth of 10 m comes
    // in: 10 + 1.5 = 11.5 looking down, 10 - 1.5 = 8.5 looking up.
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << k.depthAxis << k.downLooking << k.secondHead);
        CGraphData store;
        ASSERT_TRUE(store.Init(3, 4, 2, 60));
        store.SetGeometry(0.5, 1.0, 10.0, k.secondHead, k.downLooking, k.depthAxis);
        // The bounds are the outer edges of the cells, half a cell beyond the first and last
        // centres: 1.5 - 0.5 = 1 and 4.5 + 0.5 = 5. Depth bounds are negated, so -11 is the upper
        // one and -15 the lower, while GetCellPosition returns depths as positive numbers.
        EXPECT_DOUBLE_EQ(store.GetYUpperBound(), k.upper);
        EXPECT_DOUBLE_EQ(store.GetYLowerBound(), k.lower);
        EXPECT_DOUBLE_EQ(store.GetCellPosition(0), k.cell0);
        EXPECT_DOUBLE_EQ(store.GetCellPosition(2), k.cell2);
    }
}

// A store that was never given a size must still offer a usable axis, from 0 to 20, with no
// points.
TEST(GraphData, EmptyStoreHasTheDefaultBounds)
{
    const CGraphData store;
    EXPECT_DOUBLE_EQ(store.GetYUpperBound(), 20.0);
    EXPECT_DOUBLE_EQ(store.GetYLowerBound(), 0.0);
    EXPECT_EQ(store.GetPointCount(), 0);
}

// Ten bins of one record each, cell c of bin j holding 100 c + j.
void FillTenBins(CGraphData& store, int cells)
{
    // ASSERT leaves this helper alone and not the calling test, which then goes on with a store
    // that was not filled.
    ASSERT_TRUE(store.Init(3, cells, 10, 60));
    for (int j = 0; j < 10; ++j) {
        Sample s(cells, j);
        // Overrides the speeds set by the constructor so that each value names its cell and bin:
        // 203 is cell 2 in bin 3. Reading with rows and columns swapped then gives a visibly wrong
        // number.
        for (int c = 0; c < cells; ++c)
            s.profile->profile[static_cast<std::size_t>(c)].speed = 100.0 * c + j;
        store.AddSample(At(60000LL * j), *s.profile, s.sensor, CGraphData::kRecord);
    }
    ASSERT_EQ(store.Finish(), 10);
}

TEST(GraphData, ThinnedGridTakesEveryOtherColumnAtFullHeight)
{
    CGraphData store;
    FillTenBins(store, 4);
    std::vector<double> times;
    std::vector<float> values;
    // A time step of 2 over ten bins takes bins 0, 2, 4, 6 and 8, each with all four cells.
    const int m = store.GetGrid(SeriesCode::kSpeed, 0, 3, At(0), At(9 * 60000), 2.0, 1.0, times, values);
    ASSERT_EQ(m, 5);
    ASSERT_EQ(times.size(), 5u);
    ASSERT_EQ(values.size(), 20u);
    for (int col = 0; col < 5; ++col) {
        EXPECT_DOUBLE_EQ(times[static_cast<std::size_t>(col)], At(60000LL * 2 * col).GetOleDate());
        for (int r = 0; r < 4; ++r)
            EXPECT_FLOAT_EQ(values[static_cast<std::size_t>(col * 4 + r)], 100.0f * r + 2.0f * col);
    }
    // Every other row: cells 0 and 2.
    ASSERT_EQ(store.GetGrid(SeriesCode::kSpeed, 0, 3, At(0), At(9 * 60000), 1.0, 2.0, times, values), 10);
    ASSERT_EQ(values.size(), 20u);
    EXPECT_FLOAT_EQ(values[0], 0.0f);
    EXPECT_FLOAT_EQ(values[1], 200.0f);
}

// Rows per column: cells / row step rounded half away from zero. A step the
// contour view hands over as a float may put the quotient just below a
// whole number; cut off, the top row of the picture would be lost.
TEST(GraphData, ThinnedGridRowsPerColumnRoundHalfAwayFromZero)
{
    struct Case {
        int cells;
        double rowStep;
        std::vector<int> rows; // the cells of each column, bottom first
    };
    // The float nearest to 1.1 is slightly larger, so 11 divided by it falls just short of 10. The
    // cell of each row is rounded too: row 4 is at 4.4 and takes cell 4, row 5 is at 5.5 and takes
    // cell 6, so cell 5 is the one skipped.
    const Case cases[] = {
        {5, 2.0, {0, 2, 4}},                                                    // 2.5 rows
        {11, static_cast<float>(11.0 / 10.0), {0, 1, 2, 3, 4, 6, 7, 8, 9, 10}}, // 9.9999998 rows
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.cells);
        CGraphData store;
        FillTenBins(store, k.cells);
        std::vector<double> times;
        std::vector<float> values;
        const int columns =
            store.GetGrid(SeriesCode::kSpeed, 0, k.cells - 1, At(0), At(9 * 60000), 1.0, k.rowStep, times, values);
        EXPECT_EQ(columns, 10);
        const std::size_t perColumn = k.rows.size();
        EXPECT_EQ(values.size(), 10 * perColumn);
        // Indexing below relies on this size. Skipping to the next case, where ASSERT would end
        // the test, lets the other case still run.
        if (values.size() != 10 * perColumn)
            continue;
        for (std::size_t col = 0; col < 10; ++col)
            for (std::size_t q = 0; q < perColumn; ++q)
                EXPECT_FLOAT_EQ(values[col * perColumn + q],
                                100.0f * static_cast<float>(k.rows[q]) + static_cast<float>(col))
                    << "column " << col << " row " << q;
    }
}

TEST(GraphData, ReadsClampTheirTimesAndGiveNothingOutsideTheStore)
{
    CGraphData store;
    FillTenBins(store, 4);
    std::vector<double> times;
    std::vector<float> values;
    // Times before the first bin and after the last are clamped to them.
    EXPECT_EQ(store.GetGrid(SeriesCode::kSpeed, -5, 99, At(-3600000), At(36000000), 1.0, 1.0, times, values), 10);
    EXPECT_EQ(values.size(), 40u);
    EXPECT_EQ(store.GetFullGrid(SeriesCode::kSpeed, 99, At(-3600000), At(36000000), times, values), 10);
    ASSERT_EQ(values.size(), 40u);
    // Unlike GetGrid, GetFullGrid stores row by row, all times of cell 0 first, so cell 3 in bin 9
    // is at 3 * 10 + 9.
    EXPECT_FLOAT_EQ(values[3 * 10 + 9], 309.0f);
    EXPECT_EQ(store.GetFullGrid(SeriesCode::kSpeed, 1, At(2 * 60000), At(4 * 60000), times, values), 3);
    ASSERT_EQ(values.size(), 6u);
    // Cells 0 and 1 over bins 2 to 4 make two rows of three, so index 3 is cell 1 in bin 2, which
    // holds 102.
    EXPECT_FLOAT_EQ(values[3], 102.0f);
    // A code without values, a cell or a bin outside the store: no data.
    EXPECT_EQ(store.GetGrid(11, 0, 3, At(0), At(60000), 1.0, 1.0, times, values), 0);
    EXPECT_EQ(store.GetFullGrid(SeriesCode::kPressure, 3, At(0), At(60000), times, values), 0);
    const double* t = nullptr;
    const float* v = nullptr;
    const float sentinel = 0.0f;
    // Starting from a real address instead of null shows that a failed read leaves the pointer
    // alone, since a store that wrote null would be noticed.
    const float* before = &sentinel;
    v = before;
    EXPECT_EQ(store.GetSeries(20, 0, &t, &v), 0);
    EXPECT_EQ(v, before);
    EXPECT_EQ(store.GetSeries(SeriesCode::kSpeed, 4, &t, &v), 0);
    EXPECT_EQ(store.GetSeries(SeriesCode::kSpeed, -1, &t, &v), 0);
    EXPECT_EQ(v, before);
    double time = 0.0;
    const float* positions = nullptr;
    // Bin 10 is one past the last of ten bins; both it and -1 must return 0 without setting the
    // positions.
    EXPECT_EQ(store.GetProfileColumn(SeriesCode::kSpeed, 10, &time, &positions, &v), 0);
    EXPECT_EQ(store.GetProfileColumn(SeriesCode::kSpeed, -1, &time, &positions, &v), 0);
    EXPECT_EQ(positions, nullptr);
    ASSERT_EQ(store.GetProfileColumn(SeriesCode::kSpeed, 3, &time, &positions, &v), 4);
    EXPECT_DOUBLE_EQ(time, At(3 * 60000).GetOleDate());
    EXPECT_FLOAT_EQ(v[2], 203.0f);
}

TEST(GraphData, ProfileColumnNegatesDepthPositions)
{
    CGraphData store;
    FillTenBins(store, 4);
    // Geometry may be set after the samples: the positions follow it, though the bins are already
    // filled.
    store.SetGeometry(0.5, 1.0, 10.0, false, false, true);
    double time = 0.0;
    const float* positions = nullptr;
    const float* values = nullptr;
    ASSERT_EQ(store.GetProfileColumn(SeriesCode::kSpeed, 0, &time, &positions, &values), 4);
    // Looking up from 10 m, cell 0 is at depth 10 - 0.5 - 1.0 = 8.5. The column holds it negated,
    // in line with the sign of the depth bounds.
    EXPECT_FLOAT_EQ(positions[0], -8.5f);
    // A code without per-cell values leaves the values pointer alone.
    const float* kept = nullptr;
    store.GetProfileColumn(SeriesCode::kPressure, 0, &time, &positions, &kept);
    EXPECT_EQ(kept, nullptr);
}

TEST(GraphData, TimeToIndexCountsWholeWindowsAndIsZeroWithoutOne)
{
    CGraphData store;
    FillTenBins(store, 1);
    EXPECT_EQ(store.TimeToIndex(At(0)), 0);
    EXPECT_EQ(store.TimeToIndex(At(59999)), 0);
    EXPECT_EQ(store.TimeToIndex(At(60000)), 1);
    // A time before the first bin gives a negative index and is not clamped here, so a caller must
    // check the range before using it.
    EXPECT_EQ(store.TimeToIndex(At(-60000)), -1);

    CGraphData zero;
    // A window of 0 is accepted, but an index cannot be had by dividing by it; the index is 0 for
    // such a store.
    ASSERT_TRUE(zero.Init(3, 1, 4, 0));
    const Sample s(1);
    zero.AddSample(At(0), *s.profile, s.sensor, CGraphData::kRecord);
    zero.AddSample(At(1000), *s.profile, s.sensor, CGraphData::kRecord);
    EXPECT_EQ(zero.Finish(), 2); // every new time opens a bin
    EXPECT_EQ(zero.TimeToIndex(At(1000)), 0);
    std::vector<double> times;
    std::vector<float> values;
    // Both times map to index 0, so the grid has one column although the store holds two bins.
    EXPECT_EQ(zero.GetGrid(SeriesCode::kSpeed, 0, 0, At(0), At(1000), 1.0, 1.0, times, values), 1);
}

TEST(GraphData, InitRefusesWhatItCannotHold)
{
    struct Case {
        int cells, capacity, window;
        bool accepted;
        bool outOfMemory;
    };
    // Accepted are 1 to 128 cells with a capacity and window of 0 or more. Bad arguments are
    // refused without the out-of-memory mark; the last case passes those limits and fails on its
    // size.
    const Case cases[] = {
        {128, 10, 60, true, false},   {129, 10, 60, false, false}, {0, 10, 60, false, false},
        {-1, 10, 60, false, false},   {4, -1, 60, false, false},   {4, 10, -1, false, false},
        {4, 0, 60, true, false},      {128, 0x7FFFFFFF, 60, false, true},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << k.cells << " " << k.capacity << " " << k.window);
        // The mark outlasts a call, so it is cleared before each case, and once more after the
        // loop for the sake of later tests.
        fw::ClearOutOfMemoryMark();
        CGraphData store;
        EXPECT_EQ(store.Init(3, k.cells, k.capacity, k.window), k.accepted);
        EXPECT_EQ(fw::IsOutOfMemoryMarkSet(), k.outOfMemory);
        // A refused store holds no points whatever is added.
        const Sample s(1);
        store.AddSample(At(0), *s.profile, s.sensor, CGraphData::kRecord);
        store.AddSample(At(120000), *s.profile, s.sensor, CGraphData::kRecord);
        // The samples are 120 s apart and make two bins where there is room. A capacity of 0 is
        // accepted by Init but holds none.
        EXPECT_EQ(store.Finish(), k.accepted && k.capacity > 0 ? 2 : 0);
    }
    fw::ClearOutOfMemoryMark();
}

TEST(GraphData, SamplesBeyondTheCapacityAreDropped)
{
    CGraphData store;
    ASSERT_TRUE(store.Init(3, 1, 2, 60));
    const Sample s(1);
    // Five samples a minute apart ask for five bins; the last three find no room and must leave
    // the count at 2.
    for (int j = 0; j < 5; ++j)
        store.AddSample(At(60000LL * j), *s.profile, s.sensor, CGraphData::kRecord);
    EXPECT_EQ(store.Finish(), 2);
}

TEST(GraphData, AddingSamplesAllocatesNothing)
{
    CGraphData store;
    ASSERT_TRUE(store.Init(3, 20, 100, 60));
    store.SetGeometry(0.5, 1.0, 10.0, false, false, false);
    // The sample is built before counting starts because its constructor allocates the profile.
    const Sample s(20, 2.0);
    g_allocations = 0;
    g_countAllocations = true;
    // Three samples of 20 s fill a window, so 300 samples make exactly the 100 bins reserved by
    // Init. Gaps are mixed in so that their path is measured too.
    for (int j = 0; j < 300; ++j)
        store.AddSample(At(20000LL * j), *s.profile, s.sensor, j % 7 == 3 ? CGraphData::kGap : CGraphData::kRecord);
    store.Finish();
    // Counting stops before the checks, since the test library may allocate on its own account.
    g_countAllocations = false;
    EXPECT_EQ(g_allocations.load(), 0);
    EXPECT_EQ(store.GetPointCount(), 100);
}

TEST(GraphData, AnalogInputsAreScaledAndABadScaleIsIgnored)
{
    CGraphData store;
    ASSERT_TRUE(store.Init(3, 1, 2, 60));
    // The first input becomes 4 * 2.5 = 10. An infinite scale is not taken over, so the second
    // input keeps its factor of 1 and stays 4.
    store.SetAnalogScales(2.5, std::numeric_limits<double>::infinity());
    const Sample s(1, 4.0);
    store.AddSample(At(0), *s.profile, s.sensor, CGraphData::kRecord);
    store.Finish();
    EXPECT_FLOAT_EQ(SeriesAt(store, SeriesCode::kAnalogIn1, 0, 0), 10.0f);
    EXPECT_FLOAT_EQ(SeriesAt(store, SeriesCode::kAnalogIn2, 0, 0), 4.0f);
}

TEST(GraphData, BytesPerValueAreFloatsAndOneDatePerBin)
{
    CGraphData store;
    ASSERT_TRUE(store.Init(3, 20, 1000, 60));
    // 19 quantities per cell and 16 per bin match the 35 codes in kStoredCodes. With 20 cells and
    // 1000 bins that is 396 * 1000 values of 4 bytes, plus 8 bytes per bin for its time: 1592000
    // bytes, or about 4.02 per value.
    const double values = (19.0 * 20 + 16) * 1000;
    EXPECT_DOUBLE_EQ(static_cast<double>(store.GetAllocatedBytes()) / values, (values * 4 + 8000) / values);
    EXPECT_LE(static_cast<double>(store.GetAllocatedBytes()) / values, 4.25);
}

} // namespace
