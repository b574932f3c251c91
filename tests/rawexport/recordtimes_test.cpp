// Record times of the conversion: time order with its exemptions, the
// window, first and last converted times, burst and sample numbering, wave
// sample times, the interpolation of one missing profile and the burst
// distances of the velocimeter.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "exposedqmfile.h"
#include "format/firmwareoptions.h"
#include "format/oceanhelpers.h"
#include "format/qmrecord.h"
#include "platform/numeric.h"
#include "testdata/testdata.h"

namespace {

using rx1test::ExposedQmFile;
using testdata::MakeTime;
using testdata::RecordBuilder;

// The date is fixed, so two times from this helper compare by their time of day alone.
fw::SYSTEMTIME At(int hour, int minute, int second, int ms = 0)
{
    return MakeTime(2021, 3, 5, hour, minute, second, ms);
}

fw::OleDateTime Ole(const fw::SYSTEMTIME& t)
{
    return fw::OleDateTime(t);
}

CSystemTime Sys(const fw::SYSTEMTIME& t)
{
    return CSystemTime(t);
}

// ---- time order ------------------------------------------------------------

TEST(CheckRecordTime, OutOfOrderAndEqualTimesAreSkipped)
{
    ExposedQmFile file(0);
    // An invalid date-time as both ends of the window leaves it open, so the results below come
    // from the order check alone.
    const fw::OleDateTime none = InvalidDateTime();
    struct Step {
        fw::SYSTEMTIME time;
        std::int64_t position;
        int result;
    };
    const Step steps[] = {
        {At(10, 0, 0), 800, 0},
        {At(10, 0, 1), 900, 0},
        {At(10, 0, 1), 1000, -1}, // equal: within half a second
        {At(10, 0, 0), 1100, -1}, // backwards
        {At(10, 0, 2), 1200, 0},  // the previous time stayed at 10:00:01
    };
    for (const Step& s : steps) {
        file.SetRecordStart(s.position);
        // 9 is not a result the check gives, so a call that failed to set the result would show.
        int result = 9;
        const fw::OleDateTime t = file.CheckRecordTime(s.time, none, none, result);
        EXPECT_EQ(result, s.result) << s.position;
        // A skipped record still gets its time back; the result alone tells the caller to leave it
        // out.
        EXPECT_TRUE(t.IsValid());
    }
    // The first discrepancy is the header of the first out-of-order record.
    EXPECT_EQ(file.GetFirstDiscrepancyPosition(), 1000);
    EXPECT_EQ(file.GetFirstConvertedTime(), Ole(At(10, 0, 0)));
    EXPECT_EQ(file.GetLastConvertedTime(), Ole(At(10, 0, 2)));
}

// Each kind sees 10:00:05, the same time again, and then 10:00:04. A kind under the order check
// converts the first and skips the other two, while an exempt kind converts all three. The two
// profiler cases differ in the firmware option alone, and the two current meter cases in user word
// 12.
TEST(CheckRecordTime, ExemptKindsNeverSkip)
{
    struct Case {
        const char* name;
        int kind;
        std::uint16_t firmwareOption;
        std::uint16_t user12;
        bool exempt;
    };
    const Case cases[] = {
        {"current meter", 0, 0, 0, false},
        {"current meter at 4 Hz", 0, 0, 128, true},
        {"velocimeter", 1, 0, 0, true},
        {"profiler", 2, 0, 0, false},
        {"high-resolution profiler", 2, FirmwareOption::kHr, 0, true},
        {"wave profiler", 3, 0, 0, false},
    };
    for (const Case& c : cases) {
        testdata::ConfigSpec spec = testdata::ConfigSpecForKind(c.kind);
        spec.firmwareOption = c.firmwareOption;
        // The previous time is state of the file object, so each case needs a fresh one; otherwise
        // the times of the case before would decide the first result.
        ExposedQmFile file(spec);
        if (c.user12 != 0)
            file.SetUserWord(12, c.user12);
        // The start is not zero, because a discrepancy position of zero is read below as no
        // discrepancy found.
        file.SetRecordStart(100);
        int first = 9;
        int second = 9;
        int third = 9;
        file.CheckRecordTime(At(10, 0, 5), InvalidDateTime(), InvalidDateTime(), first);
        file.CheckRecordTime(At(10, 0, 5), InvalidDateTime(), InvalidDateTime(), second);
        file.CheckRecordTime(At(10, 0, 4), InvalidDateTime(), InvalidDateTime(), third);
        EXPECT_EQ(first, 0) << c.name;
        EXPECT_EQ(second, c.exempt ? 0 : -1) << c.name;
        EXPECT_EQ(third, c.exempt ? 0 : -1) << c.name;
        EXPECT_EQ(file.GetFirstDiscrepancyPosition() == 0, c.exempt) << c.name;
    }
}

TEST(CheckRecordTime, InvalidTimeIsConvertedWithoutChecks)
{
    ExposedQmFile file(0);
    int result = 9;
    // This valid record sets the previous and the last converted time, which the invalid one must
    // then leave alone.
    file.CheckRecordTime(At(10, 0, 5), InvalidDateTime(), InvalidDateTime(), result);
    fw::SYSTEMTIME bad = At(10, 0, 0);
    bad.wMonth = 13;
    const fw::OleDateTime from = Ole(At(11, 0, 0)); // would skip any valid time
    const fw::OleDateTime t = file.CheckRecordTime(bad, from, Ole(At(12, 0, 0)), result);
    EXPECT_EQ(result, 0);
    EXPECT_FALSE(t.IsValid());
    // The invalid record counts as converted, with result 0, yet it does not become the last
    // converted time.
    EXPECT_EQ(file.GetLastConvertedTime(), Ole(At(10, 0, 5)));
    // The previous time is unchanged: 10:00:04 is still out of order.
    file.CheckRecordTime(At(10, 0, 4), InvalidDateTime(), InvalidDateTime(), result);
    EXPECT_EQ(result, -1);
}

TEST(CheckRecordTime, Window)
{
    struct Case {
        fw::SYSTEMTIME from;
        fw::SYSTEMTIME to;
        int result;
    };
    // The result has three values: 0 converts the record, -1 skips it and goes on, and 1 says that
    // the window has passed, so that reading can stop.
    const Case cases[] = {
        {At(9, 0, 0), At(11, 0, 0), 0},
        {At(10, 0, 0), At(10, 0, 0), 0},  // both ends included
        {At(10, 0, 1), At(11, 0, 0), -1}, // from after the record
        {At(8, 0, 0), At(9, 59, 59), 1},  // window passed: stop
    };
    for (const Case& c : cases) {
        ExposedQmFile file(0);
        int result = 9;
        file.CheckRecordTime(At(10, 0, 0), Ole(c.from), Ole(c.to), result);
        EXPECT_EQ(result, c.result);
        // The first and last converted times are set by a converted record alone; one outside the
        // window leaves both invalid.
        EXPECT_EQ(file.GetFirstConvertedTime().IsValid(), c.result == 0);
        EXPECT_EQ(file.GetLastConvertedTime().IsValid(), c.result == 0);
    }
    // An open end means no window.
    ExposedQmFile file(0);
    int result = 9;
    // A start of 11:00 would skip this 10:00 record if it were applied, but an invalid end
    // switches off both limits.
    file.CheckRecordTime(At(10, 0, 0), Ole(At(11, 0, 0)), InvalidDateTime(), result);
    EXPECT_EQ(result, 0);
}

TEST(CheckRecordTime, ResetClearsTheTimes)
{
    ExposedQmFile file(0);
    int result = 9;
    file.CheckRecordTime(At(10, 0, 5), InvalidDateTime(), InvalidDateTime(), result);
    file.ResetRecordTimes();
    EXPECT_FALSE(file.GetFirstConvertedTime().IsValid());
    EXPECT_FALSE(file.GetLastConvertedTime().IsValid());
    // 10:00:01 lies before the earlier 10:00:05, so it passes only if the reset has also cleared
    // the previous time used for the order check.
    file.CheckRecordTime(At(10, 0, 1), InvalidDateTime(), InvalidDateTime(), result);
    EXPECT_EQ(result, 0);
}

// Unlike the date-time check, this one has no half-second tolerance: it compares to the
// millisecond and skips only a time that is strictly earlier. With 500 ms as the previous time,
// 500 passes again, 499 is skipped and 501 passes.
TEST(CheckRecordSystemTime, EqualTimesPassAndEarlierOnesAreSkipped)
{
    ExposedQmFile file(2);
    const CSystemTime none;
    struct Step {
        fw::SYSTEMTIME time;
        int result;
    };
    const Step steps[] = {
        {At(10, 0, 0, 500), 0},
        {At(10, 0, 0, 500), 0},  // equal: converted
        {At(10, 0, 0, 499), -1}, // 1 ms earlier
        {At(10, 0, 0, 501), 0},
    };
    file.SetRecordStart(4242);
    for (const Step& s : steps) {
        int result = 9;
        file.CheckRecordSystemTime(Sys(s.time), none, none, result);
        EXPECT_EQ(result, s.result);
    }
    EXPECT_EQ(file.GetFirstDiscrepancyPosition(), 4242);
    EXPECT_EQ(file.GetFirstConvertedSystemTime(), Sys(At(10, 0, 0, 500)));
    EXPECT_EQ(file.GetLastConvertedSystemTime(), Sys(At(10, 0, 0, 501)));
    // The date-time forms stay untouched.
    EXPECT_FALSE(file.GetFirstConvertedTime().IsValid());
}

TEST(CheckRecordSystemTime, NullTimeAndWindowOnWholeSeconds)
{
    ExposedQmFile file(2);
    int result = 9;
    // A null time is converted without the window test, although the window opens at 11:00, and it
    // is not kept as the first converted time.
    file.CheckRecordSystemTime(CSystemTime(), Sys(At(11, 0, 0)), Sys(At(12, 0, 0)), result);
    EXPECT_EQ(result, 0);
    EXPECT_TRUE(file.GetFirstConvertedSystemTime().IsNull());

    struct Case {
        fw::SYSTEMTIME time;
        int result;
    };
    // The window is the single second 10:00:00, given as both ends. A record's milliseconds are
    // left out of the comparison with the end, so 10:00:00.900 is still inside, while 10:00:01.000
    // is past it and 9:59:59.999 is before the start.
    const Case cases[] = {
        {At(10, 0, 0, 900), 0}, // 10:00:00 is not after to
        {At(10, 0, 1, 0), 1},
        {At(9, 59, 59, 999), -1},
    };
    for (const Case& c : cases) {
        // A fresh file keeps the order check out of the way: on a shared one the last case, being
        // earlier than the others, would give -1 whatever the window was.
        ExposedQmFile f(2);
        f.CheckRecordSystemTime(Sys(c.time), Sys(At(10, 0, 0)), Sys(At(10, 0, 0)), result);
        EXPECT_EQ(result, c.result);
    }
}

// ---- numbering -------------------------------------------------------------

std::vector<std::uint8_t> VelocimeterSample(std::uint8_t counter)
{
    // The counter is the single byte at offset 3, so it returns to 0 after 255 and the file has to
    // count the wraps itself.
    return RecordBuilder(0x10, 24).U8(3, counter).Build();
}

TEST(RecordNumbering, VelocimeterCounterWraps)
{
    ExposedQmFile file(1);
    // A repeated counter is no wrap.
    const int counters[] = {254, 255, 255, 0, 1};
    // The sample number is the wrap count times 256 plus the counter. The fall from 255 to 0 makes
    // the wrap count 1, which gives 256 and then 257, while the repeated 255 leaves it at 0.
    const int samples[] = {254, 255, 255, 256, 257};
    for (int i = 0; i < 5; ++i) {
        file.UpdateRecordNumbering(VelocimeterSample(static_cast<std::uint8_t>(counters[i])));
        EXPECT_EQ(file.GetSampleNumber(), samples[i]);
    }
}

TEST(RecordNumbering, WrapCounterRestarts)
{
    ExposedQmFile file(1);
    file.m_sampleWrap = 255;
    // Number and wrap count are set to agree, 255 wraps and counter 255, so the next counter of 0
    // is one wrap more. For the velocimeter that passes the limit and the numbering goes back to
    // 0.
    file.m_sampleNumber = 255 * 256 + 255;
    file.UpdateRecordNumbering(VelocimeterSample(0));
    EXPECT_EQ(file.GetSampleNumber(), 0);

    ExposedQmFile lab(6);
    lab.m_sampleWrap = 255;
    lab.m_sampleNumber = 255 * 256 + 255;
    auto rec = RecordBuilder::Sized(0x51, 3, 1);
    // The same step in a laboratory record goes on to 256 wraps, that is 65536. Its own restart
    // comes only after wrap count 65535, which is tried next.
    rec.U8(3, 0);
    lab.UpdateRecordNumbering(rec.Build());
    EXPECT_EQ(lab.GetSampleNumber(), 256 * 256); // up to 65535 wraps
    lab.m_sampleWrap = 65535;
    lab.m_sampleNumber = 65535 * 256 + 200;
    lab.UpdateRecordNumbering(rec.Build());
    EXPECT_EQ(lab.GetSampleNumber(), 0);
    // A laboratory header restarts the numbering.
    lab.m_sampleWrap = 3;
    lab.UpdateRecordNumbering(RecordBuilder(0x50, 42).Build());
    EXPECT_EQ(lab.GetSampleNumber(), 0);
    EXPECT_EQ(lab.m_sampleWrap, 0);
}

// For a velocimeter header the return value reports a gap: the word at byte 10 is compared with
// the samples counted up to that header. After 10 samples, 11 is accepted and 12 is a gap; 0 is
// not compared. The burst number rises with each header, gap or not.
TEST(RecordNumbering, VelocimeterHeaderCountsBurstAndGap)
{
    ExposedQmFile file(1);
    auto header = [](std::uint16_t announced) { return RecordBuilder(0x12, 42).U16(10, announced).Build(); };
    EXPECT_FALSE(file.UpdateRecordNumbering(header(500))); // first burst: no gap check
    EXPECT_EQ(file.GetBurstNumber(), 1);
    file.m_sampleNumber = 10;
    EXPECT_FALSE(file.UpdateRecordNumbering(header(11)));
    EXPECT_EQ(file.GetBurstNumber(), 2);
    EXPECT_EQ(file.GetSampleNumber(), 0);
    // The header before has set the sample number to 0, so the count of 10 has to be put back
    // before each comparison.
    file.m_sampleNumber = 10;
    EXPECT_TRUE(file.UpdateRecordNumbering(header(12)));
    file.m_sampleNumber = 10;
    EXPECT_FALSE(file.UpdateRecordNumbering(header(0)));
    EXPECT_EQ(file.GetBurstNumber(), 4);
}

// The word at byte 32 counts samples from 0, and the sample number is that word plus one. A word
// of 0 opens a new burst, so the words 0, 1, 2, 0, 1 give samples 1, 2, 3 in burst 1 and samples
// 1, 2 in burst 2.
TEST(RecordNumbering, DiagnosticsSamples)
{
    ExposedQmFile file(0);
    const int words[] = {0, 1, 2, 0, 1};
    const int bursts[] = {1, 1, 1, 2, 2};
    for (int i = 0; i < 5; ++i) {
        auto rec = RecordBuilder::Sized(0x81, 3, 1);
        rec.U16(32, static_cast<std::uint16_t>(words[i]));
        file.UpdateRecordNumbering(rec.Build());
        EXPECT_EQ(file.GetBurstNumber(), bursts[i]);
        EXPECT_EQ(file.GetSampleNumber(), words[i] + 1);
    }
    // A record too short to hold the word leaves the numbers.
    file.UpdateRecordNumbering(RecordBuilder(0x81, 30).Build());
    EXPECT_EQ(file.GetSampleNumber(), 2);
}

// A 0x31 header raises the burst number and sets the sample number to 0; each 0x30 record then
// adds one. 0x36 records count in the same way and have the same upper limit.
TEST(RecordNumbering, WaveSamples)
{
    ExposedQmFile file(3);
    file.UpdateRecordNumbering(RecordBuilder(0x31, 60).Build());
    EXPECT_EQ(file.GetBurstNumber(), 1);
    for (int i = 1; i <= 3; ++i) {
        file.UpdateRecordNumbering(RecordBuilder(0x30, 24).Build());
        EXPECT_EQ(file.GetSampleNumber(), i);
    }
    // 65536 is the last sample number; the next one is 1.
    file.m_sampleNumber = 65535;
    file.UpdateRecordNumbering(RecordBuilder(0x30, 24).Build());
    EXPECT_EQ(file.GetSampleNumber(), 65536);
    file.UpdateRecordNumbering(RecordBuilder(0x30, 24).Build());
    EXPECT_EQ(file.GetSampleNumber(), 1);
    file.m_sampleNumber = 65536;
    file.UpdateRecordNumbering(RecordBuilder(0x36, 24).Build());
    EXPECT_EQ(file.GetSampleNumber(), 1);
    file.UpdateRecordNumbering(RecordBuilder(0x31, 60).Build());
    EXPECT_EQ(file.GetBurstNumber(), 2);
    EXPECT_EQ(file.GetSampleNumber(), 0);

    // With velocity time only the cell blocks count.
    ConversionOptions options;
    options.includeVelocityTime = true;
    file.SetConversionOptions(kExportWave, options);
    // The sample number is 0 after the header above, so it shows that the 0x30 record no longer
    // counts and that the 0x39 record takes its place.
    file.UpdateRecordNumbering(RecordBuilder(0x30, 24).Build());
    EXPECT_EQ(file.GetSampleNumber(), 0);
    file.UpdateRecordNumbering(RecordBuilder::Sized(0x39, 3, 1).Build());
    EXPECT_EQ(file.GetSampleNumber(), 1);
}

TEST(RecordNumbering, OtherRecordsLeaveTheNumbers)
{
    ExposedQmFile file(2);
    // Numbers other than zero are set first, so that both a change by these records and the later
    // reset would show.
    file.SetRecordNumbers(3, 7);
    file.UpdateRecordNumbering(RecordBuilder::Sized(0x21, 3, 2).Build());
    file.UpdateRecordNumbering(RecordBuilder(0x11, 28).Build());
    EXPECT_EQ(file.GetBurstNumber(), 3);
    EXPECT_EQ(file.GetSampleNumber(), 7);
    file.ResetRecordNumbering();
    EXPECT_EQ(file.GetBurstNumber(), 0);
    EXPECT_EQ(file.GetSampleNumber(), 0);
}

std::vector<std::uint8_t> HrProfile(const fw::SYSTEMTIME& t, std::uint16_t ms)
{
    // The clock holds whole seconds and the word at byte 10 adds the milliseconds; the numbering
    // needs both to find the step between two profiles.
    return RecordBuilder::Sized(0x2A, 3, 2).Time(t).U16(10, ms).Build();
}

TEST(HrNumbering, BurstsBySamplesPerBurst)
{
    ExposedQmFile file(2);
    CConfig& config = file.GetConfig();
    // Burst mode makes the samples per burst take effect. The first burst is number 0 here,
    // because the first profile does not raise the burst number.
    config.m_burstMode = 1;
    config.m_measurementInterval = 60;
    config.m_samplesPerBurst = 4;
    config.m_samplingRateCode = 0; // one sample per second
    struct Step {
        int second;
        int burst;
        int sample;
    };
    const Step steps[] = {
        {0, 0, 1}, {1, 0, 2}, {2, 0, 3}, {3, 0, 4}, // the running burst
        {4, 1, 1},                                  // a fifth sample starts a new burst
        {5, 1, 2},
        {9, 2, 1}, // three seconds from the previous profile: new burst
    };
    for (const Step& s : steps) {
        const fw::SYSTEMTIME t = At(10, 0, s.second);
        // The numbering works from the step since the profile before, so the profiles have to be
        // passed in time order to the same file.
        file.NumberHrProfile(HrProfile(t, 0), Ole(t));
        EXPECT_EQ(file.GetBurstNumber(), s.burst) << s.second;
        EXPECT_EQ(file.GetSampleNumber(), s.sample) << s.second;
    }
}

TEST(HrNumbering, SampleStepFromMilliseconds)
{
    ExposedQmFile file(2);
    CConfig& config = file.GetConfig();
    // Without burst mode the sample number just goes on growing and the burst number stays 0, as
    // the last check shows.
    config.m_burstMode = 0;
    config.m_samplingRateCode = 1; // n = 2
    file.NumberHrProfile(HrProfile(At(10, 0, 0), 0), Ole(At(10, 0, 0)));
    EXPECT_EQ(file.GetSampleNumber(), 1);
    // ms = 250 + 5000 - 0; (5250 / 2) / 1000 = 2.
    file.NumberHrProfile(HrProfile(At(10, 0, 5), 250), Ole(At(10, 0, 5)));
    // 5250 / 2 is 2625, and the division by 1000 drops the rest and leaves 2, which is added to
    // sample 1.
    EXPECT_EQ(file.GetSampleNumber(), 3);
    // A step below one sample still counts one.
    file.NumberHrProfile(HrProfile(At(10, 0, 5), 300), Ole(At(10, 0, 5)));
    // Only 50 ms have passed, and 50 / 2 / 1000 is 0. The step is raised to 1 so that two profiles
    // never share a number.
    EXPECT_EQ(file.GetSampleNumber(), 4);
    EXPECT_EQ(file.GetBurstNumber(), 0);
}

// The header sets the time and the first sample keeps it; each later 0x30 record adds the step of
// the sampling mode. In mode 0x40 the four samples lie 0, 1333, 2666 and 3999 ms after the header.
TEST(WaveSampleTime, AdvancesBySamplingMode)
{
    struct Case {
        int waveMode;
        int stepMs;
    };
    const Case cases[] = {{0x01, 500}, {0x40, 1333}, {0x00, 1000}};
    for (const Case& c : cases) {
        ExposedQmFile file(3);
        file.GetConf().SetWaveMode(c.waveMode);
        ConversionOptions options;
        options.includeVelocityTime = true;
        file.SetConversionOptions(kExportWave, options);
        const fw::SYSTEMTIME header = At(10, 0, 0);
        file.UpdateWaveSampleTime(0x31, header);
        CSystemTime expected(header);
        for (int i = 0; i < 4; ++i) {
            file.UpdateWaveSampleTime(0x30, header);
            if (i > 0)
                expected.AddMilliseconds(c.stepMs);
            EXPECT_EQ(file.GetWaveSampleTime(), expected.GetSystemTime()) << c.waveMode << " sample " << i;
        }
        // Cell blocks count but do not advance the time.
        file.UpdateWaveSampleTime(0x39, header);
        EXPECT_EQ(file.GetWaveSampleTime(), expected.GetSystemTime());
        file.UpdateWaveSampleTime(0x30, header);
        expected.AddMilliseconds(c.stepMs);
        EXPECT_EQ(file.GetWaveSampleTime(), expected.GetSystemTime());
    }
}

TEST(WaveSampleTime, StaysAtTheHeaderWithoutTheOptionOrAKnownTime)
{
    ExposedQmFile file(3);
    file.GetConf().SetWaveMode(0x01);
    const fw::SYSTEMTIME header = At(10, 0, 0);
    file.UpdateWaveSampleTime(0x31, header);
    // Three samples are needed for the check to mean something, since the first sample stays at
    // the header time in any case.
    for (int i = 0; i < 3; ++i)
        file.UpdateWaveSampleTime(0x30, header);
    EXPECT_EQ(file.GetWaveSampleTime(), header);

    ConversionOptions options;
    options.includeVelocityTime = true;
    file.SetConversionOptions(kExportWave, options);
    // A new header restarts the sample count now that the option is on. The second 0x30 record
    // would then advance the time, but for the false argument, which marks the time as not known.
    file.UpdateWaveSampleTime(0x31, header);
    file.UpdateWaveSampleTime(0x30, header, false);
    file.UpdateWaveSampleTime(0x30, header, false);
    EXPECT_EQ(file.GetWaveSampleTime(), header);
}

// ---- profile interpolation -----------------------------------------------

RecordBuilder Profile21(const fw::SYSTEMTIME& t, std::int16_t heading, std::uint32_t pressure, std::int16_t v,
                        std::uint8_t amp)
{
    // The record has three beams of two cells. Its 24-bit pressure is split into a high byte at 24
    // and a low word at 26, so 0x01FFFF is stored as 0x01 and 0xFFFF.
    RecordBuilder r = RecordBuilder::Sized(0x21, 3, 2);
    r.Time(t)
        .U16(12, 65535)
        .U16(14, 10)
        .U16(16, 3)
        .I16(18, heading)
        .I16(20, -3)
        .I16(22, 7)
        .U8(24, static_cast<std::uint8_t>(pressure >> 16))
        .U16(26, static_cast<std::uint16_t>(pressure & 0xFFFF))
        .I16(28, 1500);
    // Six velocity words fill bytes 30 to 41 and six amplitude bytes fill 42 to 47.
    for (std::size_t i = 0; i < 6; ++i) {
        r.I16(30 + 2 * i, v);
        r.U8(42 + i, amp);
    }
    return r;
}

// Profiles are due every 300 seconds here, so neighbours ten minutes apart have one missing
// between them. Beams and cells have to match the records of Profile21, because the averaging
// refuses counts that the record does not hold.
class Interpolation : public ::testing::Test {
protected:
    ExposedQmFile file{2};
    void SetUp() override
    {
        file.m_beams = 3;
        file.m_cells = 2;
        file.GetConfig().m_measurementInterval = 300;
        ConversionOptions options;
        options.profileInterpolation = true;
        file.SetConversionOptions(kExportVelocity, options);
    }
};

TEST_F(Interpolation, OneMissingProfileBecomesTheMeanOfItsNeighbours)
{
    const fw::SYSTEMTIME t0 = At(10, 0, 0);
    const fw::SYSTEMTIME t1 = At(10, 10, 0);
    const auto previous = Profile21(t0, 3500, 0x01FFFF, 101, 255).Build();
    auto next = Profile21(t1, 300, 0x020001, -200, 254);
    // These writes replace values set by Profile21 and give odd or negative sums, so that the
    // rounding of each field can be seen.
    next.I16(20, 0).U16(12, 65535).U16(14, 11).I16(28, -1501);
    const auto nextBytes = next.Build();
    // The earlier profile has to be kept first. The interpolation then averages the next one into
    // that kept copy, so GetKeptProfile returns the mean and no longer the original.
    file.KeepProfile(previous, Ole(t0));
    ASSERT_TRUE(file.InterpolateMissingProfile(nextBytes, Ole(t1)));

    const fw::Bytes mean = file.GetKeptProfile();
    ASSERT_EQ(mean.size(), previous.size());
    EXPECT_TRUE(QmRecord::IsValid(mean));                          // checksum computed again
    EXPECT_EQ(BcdClockToDateTime(BcdClockView(mean.subspan(4, 6))), // midpoint time
              Ole(At(10, 5, 0)).GetValue());
    EXPECT_EQ(mean[24], 0x02);
    // The pressure has to be joined before it is halved: the mean is 0x020000, while halving the
    // two parts apart would give 0x01 and 0x8000.
    EXPECT_EQ(fw::U16(mean, 26), 0x0000); // (0x01FFFF + 0x020001) / 2
    EXPECT_EQ(fw::U16(mean, 12), 65535);  // no overflow
    EXPECT_EQ(fw::U16(mean, 14), 10);     // (10 + 11) >> 1
    // Heading 350 and 30 degrees: the circular mean is 10, not 190.
    const int heading = fw::I16(mean, 18);
    EXPECT_EQ(heading, fw::SaturateTo<std::int16_t>(MeanDirection(350.0, 30.0) * 10.0));
    EXPECT_NEAR(heading, 100, 1);
    EXPECT_EQ(fw::I16(mean, 20), -1);  // -3 / 2 towards zero
    EXPECT_EQ(fw::I16(mean, 28), 0);   // (1500 - 1501) / 2
    for (std::size_t i = 0; i < 6; ++i) {
        // The sum is -99, and division gives -49 where a right shift would give -50. Signed fields
        // are divided; unsigned ones, such as the amplitude, can be shifted.
        EXPECT_EQ(fw::I16(mean, 30 + 2 * i), -49); // (101 - 200) / 2 towards zero
        EXPECT_EQ(mean[42 + i], 254);              // (255 + 254) >> 1
    }
}

TEST_F(Interpolation, OnlyASingleMissingProfileIsFilled)
{
    struct Case {
        int minutesApart;
        bool filled;
    };
    // With an interval of 5 minutes the gap must be more than one and less than three intervals: 6
    // and 14 minutes are filled, exactly 5 and 15 are not.
    const Case cases[] = {{5, false}, {6, true}, {10, true}, {14, true}, {15, false}, {20, false}};
    for (const Case& c : cases) {
        const fw::SYSTEMTIME t0 = At(10, 0, 0);
        const fw::SYSTEMTIME t1 = At(10, c.minutesApart, 0);
        // The profile is kept anew in each turn, because a turn that fills the gap leaves the mean
        // in its place.
        file.KeepProfile(Profile21(t0, 0, 0, 1, 1).Build(), Ole(t0));
        EXPECT_EQ(file.InterpolateMissingProfile(Profile21(t1, 0, 0, 1, 1).Build(), Ole(t1)), c.filled)
            << c.minutesApart;
    }
}

TEST_F(Interpolation, NothingWithoutTheOptionAKeptProfileOrAValidTime)
{
    const fw::SYSTEMTIME t0 = At(10, 0, 0);
    const fw::SYSTEMTIME t1 = At(10, 10, 0);
    // This profile comes ten minutes after the kept one, a gap that would be filled, so each
    // refusal below is due to the one condition that is missing.
    const auto next = Profile21(t1, 0, 0, 1, 1).Build();
    EXPECT_FALSE(file.InterpolateMissingProfile(next, Ole(t1))); // nothing kept
    file.KeepProfile(Profile21(t0, 0, 0, 1, 1).Build(), Ole(t0));
    EXPECT_FALSE(file.InterpolateMissingProfile(next, InvalidDateTime()));
    file.SetConversionOptions(kExportVelocity, ConversionOptions{});
    EXPECT_FALSE(file.InterpolateMissingProfile(next, Ole(t1)));
}

TEST_F(Interpolation, KeptCopyIsSizedToItsRecord)
{
    // A long profile (128 cells, 4 beams, and more) is kept whole.
    const auto big = RecordBuilder::Sized(0x21, 4, 128).Time(At(10, 0, 0)).Build();
    // The fixture still says three beams and two cells; the copy must take its size from the
    // record, not from those counts.
    file.KeepProfile(big, Ole(At(10, 0, 0)));
    EXPECT_EQ(file.GetKeptProfile().size(), big.size());
    const auto larger = RecordBuilder(0x21, 6000).Time(At(10, 0, 0)).Build();
    file.KeepProfile(larger, Ole(At(10, 0, 0)));
    EXPECT_EQ(file.GetKeptProfile().size(), larger.size());
}

TEST(AverageProfileRecords, CellDataOffsetsById)
{
    struct Case {
        std::uint8_t id;
        std::size_t cellStart;
    };
    // The start of the cell data depends on the record id. From there, three beams of two cells
    // take 12 bytes of velocities and then 6 of amplitudes, so +0 and +10 are the first and last
    // velocity and +12 and +17 the first and last amplitude.
    for (const Case c : {Case{0x21, 30}, Case{0x28, 30}, Case{0x2A, 54}, Case{0x20, 118}, Case{0x24, 118}}) {
        auto a = RecordBuilder::Sized(c.id, 3, 2);
        auto b = RecordBuilder::Sized(c.id, 3, 2);
        a.Time(At(10, 0, 0));
        b.Time(At(10, 10, 0));
        a.I16(c.cellStart, 10).I16(c.cellStart + 10, 20);
        b.I16(c.cellStart, 30).I16(c.cellStart + 10, 40);
        a.U8(c.cellStart + 12, 100).U8(c.cellStart + 17, 10);
        b.U8(c.cellStart + 12, 200).U8(c.cellStart + 17, 31);
        auto kept = a.Build();
        ASSERT_TRUE(AverageProfileRecords(kept, b.Build(), 3, 2)) << int{c.id};
        EXPECT_EQ(fw::I16(kept, c.cellStart), 20) << int{c.id};
        EXPECT_EQ(fw::I16(kept, c.cellStart + 10), 30);
        EXPECT_EQ(kept[c.cellStart + 12], 150);
        // 10 + 31 is 41, and half of it is cut down to 20.
        EXPECT_EQ(kept[c.cellStart + 17], 20);
        EXPECT_TRUE(QmRecord::IsValid(kept));
    }
}

TEST(AverageProfileRecords, RefusesRecordsThatDoNotHoldTheirCells)
{
    const auto a = RecordBuilder::Sized(0x21, 3, 2).Time(At(10, 0, 0)).Build();
    const auto b = RecordBuilder::Sized(0x21, 3, 2).Time(At(10, 10, 0)).Build();
    auto kept = a;
    // Three beams of three cells need 27 bytes of cell data where the record has 18.
    EXPECT_FALSE(AverageProfileRecords(kept, b, 3, 3));     // more cells than the record holds
    EXPECT_FALSE(AverageProfileRecords(kept, b, 4, 2));     // more beams
    EXPECT_FALSE(AverageProfileRecords(kept, b, -1, 2));
    // The counts are checked before anything is written, so a refused call leaves the kept record
    // as it was.
    EXPECT_EQ(kept, a);                                     // unchanged
    const auto other = RecordBuilder::Sized(0x21, 3, 3).Time(At(10, 10, 0)).Build();
    EXPECT_FALSE(AverageProfileRecords(kept, other, 3, 2)); // sizes differ
    const auto otherId = RecordBuilder::Sized(0x28, 3, 2).Time(At(10, 10, 0)).Build();
    // Records of different sizes are refused for that reason already, so the id can be tested only
    // if the sizes agree.
    if (otherId.size() == a.size())
        EXPECT_FALSE(AverageProfileRecords(kept, otherId, 3, 2));
    EXPECT_EQ(kept, a);
}

// ---- velocimeter burst distances ------------------------------------------

TEST(BurstDistances, ResetValues)
{
    ExposedQmFile file(1);
    file.m_distanceStartMarker = 0;
    file.SetSoundSpeed(1480.0);
    file.m_probeEstimate = 3.0F;
    file.m_boundaryDistanceEnd = 2.0F;
    file.ResetBurstDistances();
    // A marker of 1 makes the next StoreBoundaryDistance write the start values; that call sets it
    // to 0, and later ones write the end values.
    EXPECT_EQ(file.m_distanceStartMarker, 1);
    EXPECT_EQ(file.m_distanceSoundSpeed, 1500.0);
    EXPECT_EQ(file.m_probeEstimate, 0.0F);
    EXPECT_EQ(file.m_boundaryDistanceEnd, 0.0F);
}

TEST(BurstDistances, NoEstimateGivesDistanceZero)
{
    ExposedQmFile file(1);
    file.m_beams = 3;
    file.ResetBurstDistances();
    // Flat samples: no boundary peak is found.
    const auto probe = RecordBuilder(0x07, 3 * 40 + 10).U16(4, 40).Build();
    file.UpdateProbeEstimate(probe);
    EXPECT_EQ(file.m_probeEstimate, -1.0F);
    // The old value of 9 must be replaced: without an estimate the store writes 0 and does not
    // leave the distance of an earlier burst standing.
    file.m_boundaryDistanceStart = 9.0F;
    file.StoreBoundaryDistance();
    EXPECT_EQ(file.m_boundaryDistanceStart, 0.0F);
    EXPECT_EQ(file.m_distanceMinusOffsetStart, 0.0F);
    // The start counts as stored even without an estimate, so the next store goes to the end
    // values.
    EXPECT_EQ(file.m_distanceStartMarker, 0);
}

TEST(BurstDistances, SampleCountBeyondTheRecordIsBounded)
{
    ExposedQmFile file(1);
    file.m_beams = 3;
    // The record announces 60000 samples per beam but has room for 40, so the search must be
    // limited by the record's size and not by the word at byte 4.
    const auto probe = RecordBuilder(0x07, 3 * 40 + 10).U16(4, 60000).Build();
    file.UpdateProbeEstimate(probe);
    EXPECT_EQ(file.m_probeEstimate, -1.0F);
    file.UpdateProbeEstimate(RecordBuilder(0x07, 8).Build());
    EXPECT_EQ(file.m_probeEstimate, -1.0F);
}

TEST(BurstDistances, StartThenEndValues)
{
    ExposedQmFile file(1);
    file.SetHeadWord(198, 100);
    file.ResetBurstDistances();
    file.SetSoundSpeed(1500.0);
    // The estimate is cut down to a whole sample, so 400.7 is converted as sample 400, not 401.
    file.m_probeEstimate = 400.7F;
    file.m_probeBeamValues = {400.0F, 401.0F, 401.0F, 0.0F};
    file.StoreBoundaryDistance();
    const float d = static_cast<float>(AstSampleToDistance(400, 1500.0));
    const float o = static_cast<float>(AstSampleToDistance(100, 1500.0));
    EXPECT_EQ(file.m_boundaryDistanceStart, d);
    // EXPECT_EQ compares exactly, so it matters that both distances are narrowed to float before
    // they are subtracted.
    EXPECT_EQ(file.m_distanceMinusOffsetStart, d - o);
    EXPECT_EQ(file.m_startBeamValues[1], 401.0F);

    file.m_probeEstimate = 300.0F;
    // The first store has set the marker to 0, so this one writes the end values.
    file.StoreBoundaryDistance();
    EXPECT_EQ(file.m_boundaryDistanceStart, d); // the start stays
    EXPECT_EQ(file.m_boundaryDistanceEnd, static_cast<float>(AstSampleToDistance(300, 1500.0)));
    // Without a head offset the distance minus offset is the distance.
    file.SetHeadWord(198, 0);
    file.StoreBoundaryDistance();
    EXPECT_EQ(file.m_distanceMinusOffsetEnd, file.m_boundaryDistanceEnd);
}

} // namespace
