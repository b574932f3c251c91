// Record times of the raw conversion: time order, the export window, the
// first and last converted times, burst and sample numbering, wave sample
// times, the interpolation of a single missing profile and the boundary
// distances of the velocimeter's bursts.
#include <algorithm>
#include <cmath>

#include "format/oceanhelpers.h"
#include "format/qmrecord.h"
#include "platform/numeric.h"
#include "rawexport/qmfile.h"

namespace {

// 0.5 / 86400, half a second as a fraction of a day. It is both the rounding bias for whole
// seconds and the smallest gap CheckRecordTime accepts between two records.
constexpr double kHalfSecond = 5.787037037037037e-6; // day
constexpr double kSecondsPerDay = 86400.0;

// Dates before 1899-12-30 count their time of day forward from midnight;
// on the linear day count they line up with the later ones.
double ToLinear(double v) noexcept
{
    // The day value -1.25 means 06:00 on the day before the epoch, which is really 0.75 days
    // before it: 2 * -1 + 1.25 = -0.75. Differences and midpoints are right only on this scale.
    return v <= -kHalfSecond ? 2.0 * std::ceil(v) - v : v;
}

// Inverse of ToLinear: -0.75 becomes 2 * -1 + 0.75 = -1.25 again.
double FromLinear(double r) noexcept
{
    return r <= -kHalfSecond ? 2.0 * std::floor(r) - r : r;
}

// Whole seconds from `from` to `to`, rounded half away from zero.
std::int64_t RoundedSecondsBetween(const fw::OleDateTime& from, const fw::OleDateTime& to) noexcept
{
    double d = ToLinear(to.GetValue()) - ToLinear(from.GetValue());
    // The bias takes the sign of the difference, so cutting to whole seconds rounds both ways
    // alike: 1.6 s becomes 2.1 and gives 2, -1.6 s gives -2.
    d += d < 0 ? -kHalfSecond : kHalfSecond;
    return fw::SaturateTo<std::int64_t>(d * kSecondsPerDay);
}

// Reads of the record that leave the numbers alone when the record is too
// short to hold the word.
bool ReadU16(fw::Bytes record, std::size_t offset, std::uint16_t& value) noexcept
{
    // On a short record the value stays as the caller set it, so callers that ignore the result
    // must preset it.
    if (!fw::Fits(record.size(), offset, 2))
        return false;
    value = static_cast<std::uint16_t>(record[offset] | (record[offset + 1] << 8));
    return true;
}

// Start of the cell data of a profile record by structure id.
std::size_t CellDataOffset(std::uint8_t id) noexcept
{
    // The ids 0x20, 0x24 and 0x29, which are interpolated too, take the default offset.
    switch (id) {
    case 0x21:
    case 0x28:
        return 30;
    case 0x2A:
    case 0x2B:
        return 54;
    default:
        return 118;
    }
}

bool IsInterpolatedProfileId(std::uint8_t id) noexcept
{
    switch (id) {
    case 0x20:
    case 0x21:
    case 0x24:
    case 0x28:
    case 0x29:
    case 0x2A:
        return true;
    default:
        return false;
    }
}

} // namespace

// Averages the second record into the first, in place, and renews the checksum. All checks come
// before the first write, so a false result leaves the kept record unchanged.
bool AverageProfileRecords(fw::MutableBytes kept, fw::Bytes next, int beams, int cells)
{
    const int size = QmRecord::GetSize(kept);
    // 30 bytes cover the fixed fields averaged below, the last being the word at 28. Equal size
    // and id make the same offsets valid in both records.
    if (size < 30 || static_cast<std::size_t>(size) != kept.size() || next.size() != kept.size()
        || kept[0] != QmRecord::kSync || next[0] != QmRecord::kSync || kept[1] != next[1])
        return false;
    if (beams < 0 || cells < 0)
        return false;
    const std::size_t cellStart = CellDataOffset(kept[1]);
    const std::size_t values = static_cast<std::size_t>(beams) * static_cast<std::size_t>(cells);
    // Velocities, amplitudes, then the checksum word.
    const std::size_t checksumOffset = static_cast<std::size_t>(size) - 2;
    // Each value takes two velocity bytes and one amplitude byte. Three beams of 20 cells are 60
    // values or 180 bytes, so with cells starting at 30 the record needs at least 30 + 180 + 2 =
    // 212 bytes. The first test keeps the subtraction from wrapping.
    if (cellStart > checksumOffset || values * 3 > checksumOffset - cellStart)
        return false;

    // Time: the midpoint of the two clocks.
    const double t1 = ToLinear(BcdClockToDateTime(BcdClockView(kept.subspan(4, 6))));
    const double t2 = ToLinear(BcdClockToDateTime(BcdClockView(next.subspan(4, 6))));
    // The midpoint is taken on the linear count and turned back to a date only afterwards; halving
    // raw date values would go wrong before the epoch.
    const BcdClock mid = DateTimeToBcdClock(fw::OleDateTime(FromLinear(t1 + (t2 - t1) / 2.0)));
    std::copy(mid.begin(), mid.end(), kept.begin() + 4);

    // Pressure: 24 bits, high byte at 24 and low word at 26.
    const std::uint32_t p1 = (std::uint32_t{kept[24]} << 16) | fw::U16(kept, 26);
    const std::uint32_t p2 = (std::uint32_t{next[24]} << 16) | fw::U16(next, 26);
    // Two 24-bit values add up to at most 25 bits, so the sum cannot overflow before it is halved.
    const std::uint32_t p = (p1 + p2) >> 1;
    kept[24] = static_cast<std::uint8_t>(p >> 16);
    fw::StoreLE<std::uint16_t>(kept, 26, static_cast<std::uint16_t>(p & 0xFFFF));

    // These words are unsigned and are added in a wider type: 40000 and 50000 give 45000 instead
    // of a wrapped sum.
    for (const std::size_t o : {12u, 14u, 16u})
        fw::StoreLE<std::uint16_t>(kept, o,
                                   static_cast<std::uint16_t>((unsigned{fw::U16(kept, o)} + fw::U16(next, o)) >> 1));

    // Heading: the circular mean, so 350 and 10 give 0, not 180.
    const double heading = MeanDirection(fw::I16(kept, 18) * 0.1, fw::I16(next, 18) * 0.1) * 10.0;
    fw::StoreLE<std::int16_t>(kept, 18, fw::SaturateTo<std::int16_t>(heading));

    // These words are signed, and the division drops the fraction toward zero: -3 and 0 give -1.
    for (const std::size_t o : {20u, 22u, 28u})
        fw::StoreLE<std::int16_t>(kept, o, static_cast<std::int16_t>((fw::I16(kept, o) + fw::I16(next, o)) / 2));

    for (std::size_t i = 0; i < values; ++i) {
        const std::size_t o = cellStart + 2 * i;
        fw::StoreLE<std::int16_t>(kept, o, static_cast<std::int16_t>((fw::I16(kept, o) + fw::I16(next, o)) / 2));
    }
    // The amplitude block follows directly on the velocities: with 60 values from offset 30 it
    // begins at 150.
    const std::size_t amplitudes = cellStart + 2 * values;
    for (std::size_t i = 0; i < values; ++i)
        kept[amplitudes + i] = static_cast<std::uint8_t>((unsigned{kept[amplitudes + i]} + next[amplitudes + i]) >> 1);

    // This has to be the last write, because the sum covers all the words changed above. size / 2
    // - 1 counts the 16-bit words before the checksum: 105 for a record of 212 bytes.
    fw::StoreLE<std::uint16_t>(kept, checksumOffset, ComputeChecksum(kept.data(), size / 2 - 1));
    return true;
}

// Sets the result to 0 for a record to convert, -1 for one before the window or out of order, and
// 1 for one after the window. An invalid time gives 0 and changes no state.
fw::OleDateTime CQmFile::CheckRecordTime(const fw::SYSTEMTIME& time, const fw::OleDateTime& from,
                                         const fw::OleDateTime& to, int& result)
{
    result = 0;
    const fw::OleDateTime recordTime(time);
    if (!recordTime.IsValid())
        return recordTime;

    // Records of these kinds and modes are not compared with their predecessor and do not become
    // the reference for later ones either. The export window still applies to them.
    const bool exempt = m_skipTimeOrderCheck != 0 || m_kind == 1 || (m_kind == 0 && m_conf.Is4HzSampling())
        || (m_kind == 2 && m_conf.IsHrFirmware());
    if (!exempt && m_previousRecordTime.IsValid()) {
        const bool backwards = m_previousRecordTime > recordTime;
        const bool tooClose = std::fabs(recordTime.GetValue() - m_previousRecordTime.GetValue()) < kHalfSecond;
        // A rejected record does not become the reference, so the next one is compared with the
        // last record that passed. Only the first discrepancy's position is kept, with 0 meaning
        // none so far.
        if (backwards || tooClose) {
            result = -1;
            if (m_firstDiscrepancyPos == 0)
                m_firstDiscrepancyPos = m_recordStart;
            return recordTime;
        }
    }
    // The reference moves on before the window test, so records outside the window still take part
    // in the order check.
    if (!exempt)
        m_previousRecordTime = recordTime;

    // The window counts only when both ends are valid, and a record exactly on either end is
    // inside.
    if (from.IsValid() && to.IsValid()) {
        if (from > recordTime)
            result = -1;
        else if (recordTime > to)
            result = 1;
    }
    if (result == 0) {
        if (!m_firstConverted.IsValid())
            m_firstConverted = recordTime;
        m_lastConverted = recordTime;
    }
    return recordTime;
}

// The millisecond counterpart of CheckRecordTime, with the same results and exemptions but its own
// set of stored times.
CSystemTime CQmFile::CheckRecordSystemTime(const CSystemTime& time, const CSystemTime& from, const CSystemTime& to,
                                           int& result)
{
    result = 0;
    if (time.IsNull())
        return time;

    const bool exempt = m_skipTimeOrderCheck != 0 || m_kind == 1 || (m_kind == 0 && m_conf.Is4HzSampling())
        || (m_kind == 2 && m_conf.IsHrFirmware());
    if (!exempt) {
        // Equal times pass: the pings of one burst may share a millisecond.
        if (!m_previousRecordSt.IsNull() && time.DiffMilliseconds(m_previousRecordSt) < 0) {
            result = -1;
            if (m_firstDiscrepancyPos == 0)
                m_firstDiscrepancyPos = m_recordStart;
            return time;
        }
        m_previousRecordSt = time;
    }

    if (!from.IsNull() && !to.IsNull()) {
        fw::SYSTEMTIME st = time.GetSystemTime();
        // Milliseconds are dropped before the comparison, so with a window ending at 12:00:00 a
        // record at 12:00:00.900 is still converted.
        st.wMilliseconds = 0;
        const CSystemTime whole(st);
        if (whole.DiffMilliseconds(from) < 0)
            result = -1;
        else if (whole.DiffMilliseconds(to) > 0)
            result = 1;
    }
    if (result == 0) {
        if (m_firstConvertedSt.IsNull())
            m_firstConvertedSt = time;
        m_lastConvertedSt = time;
    }
    return time;
}

// Needed before the records are passed again from the start; otherwise the last time of the
// earlier pass would make the first record look like a step backwards.
void CQmFile::ResetRecordTimes()
{
    m_firstConverted = InvalidDateTime();
    m_lastConverted = InvalidDateTime();
    m_previousRecordTime = InvalidDateTime();
    m_firstConvertedSt.Clear();
    m_lastConvertedSt.Clear();
    m_previousRecordSt.Clear();
}

// Advances the burst and sample counters by record id. The result is true only when a 0x12 header
// reveals a gap; other ids and short records give false.
bool CQmFile::UpdateRecordNumbering(fw::Bytes record)
{
    if (record.size() < QmRecord::kHeaderSize)
        return false;
    const std::uint8_t id = record[1];
    std::uint16_t word = 0;
    switch (id) {
    case 0x81:
        if (!ReadU16(record, 32, word))
            return false;
        // The record carries its own zero-based sample index, so index 0 opens a new burst and the
        // number kept is one higher.
        if (word == 0)
            ++m_burstNumber;
        m_sampleNumber = word + 1;
        return false;
    case 0x12: {
        // A burst whose announced sample count exceeds what the last burst
        // delivered is a gap in the data.
        bool gap = false;
        // The sample number is still that of the previous burst here, so the test must precede the
        // reset below. A last number of 99 means 100 samples: an announced count of 100 passes,
        // 101 is a gap. The first burst has nothing to compare with.
        if (ReadU16(record, 10, word) && m_burstNumber > 0 && word != 0
            && std::int64_t{word} > std::int64_t{m_sampleNumber} + 1)
            gap = true;
        ++m_burstNumber;
        m_sampleNumber = 0;
        m_sampleWrap = 0;
        return gap;
    }
    case 0x10:
    case 0x51: {
        // The one-byte sample counter wraps; the wraps are counted.
        const int counter = record[3];
        // After 255 a counter of 0 is below the low byte, so the wrap count becomes 1 and the
        // number 256. A repeated counter is not a wrap. For 0x10 the number stays within 65535,
        // since the wrap count returns to 0 after 255.
        if (counter < (m_sampleNumber & 0xFF)) {
            ++m_sampleWrap;
            if (m_sampleWrap > (id == 0x10 ? 255 : 65535))
                m_sampleWrap = 0;
        }
        m_sampleNumber = m_sampleWrap * 256 + counter;
        return false;
    }
    case 0x50:
        m_sampleNumber = 0;
        m_sampleWrap = 0;
        return false;
    case 0x31:
        ++m_burstNumber;
        m_sampleNumber = 0;
        return false;
    case 0x30:
    case 0x36:
    case 0x39:
        // With velocity time the samples carry times; only the cell blocks
        // keep counting.
        if (m_includeVelocityTime && id != 0x39)
            return false;
        ++m_sampleNumber;
        // These samples count from 1, so the number runs through 65536 and then starts over at 1.
        if (m_sampleNumber > 65536)
            m_sampleNumber = 1;
        return false;
    default:
        return false;
    }
}

// Numbers a profile from its time and the word at offset 10. In burst mode it first decides
// whether the profile still belongs to the running burst, since no header record is consulted for
// that.
void CQmFile::NumberHrProfile(fw::Bytes record, const fw::OleDateTime& time)
{
    std::uint16_t word = 0;
    ReadU16(record, 10, word);
    const bool havePrevious = m_hrPreviousTime.IsValid() && time.IsValid();
    // Stays 0 when either time is unknown, which lets the pause test below pass.
    const std::int64_t s2 = havePrevious ? RoundedSecondsBetween(m_hrPreviousTime, time) : 0;

    if (m_config.m_burstMode == 1) {
        if (!m_hrBurstStart.IsValid()) {
            m_hrBurstStart = time;
        } else {
            const std::int64_t s1 = time.IsValid() ? RoundedSecondsBetween(m_hrBurstStart, time) : 0;
            // A burst ends when the measurement interval has elapsed since its start, when the
            // pause before this profile exceeds 2 s, or when it is full. With 1024 samples per
            // burst, the profile after number 1024 opens the next one.
            const bool running = s1 < std::int64_t{m_config.m_measurementInterval} && s2 <= 2
                && std::int64_t{m_sampleNumber} + 1 <= std::int64_t{m_config.m_samplesPerBurst};
            if (!running) {
                ++m_burstNumber;
                m_sampleNumber = 0;
                m_hrBurstStart = time;
            }
        }
    }

    if (havePrevious && m_sampleNumber > 0) {
        // Elapsed milliseconds from whole seconds plus the change of the word: from 900 to 150
        // with one second between gives 150 + 1000 - 900 = 250.
        const std::int64_t ms = std::int64_t{word} + 1000 * s2 - std::int64_t{m_hrPreviousWord};
        const std::int64_t n = std::max(1, CConfig::CodeToCount(m_config.m_samplingRateCode));
        const std::int64_t step = std::max<std::int64_t>(1, (ms / n) / 1000);
        m_sampleNumber = fw::SaturateTo<std::int32_t>(static_cast<double>(m_sampleNumber + step));
    } else {
        ++m_sampleNumber;
    }
    m_hrPreviousWord = word;
    m_hrPreviousTime = time;
}

// A 0x31 header sets the time and the first sample keeps it; with velocity time on, each later
// 0x30 or 0x36 sample moves it one step. A header at 12:00:00 with mode 1 gives 12:00:00.0,
// 12:00:00.5 and 12:00:01.0. A 0x39 record is counted but does not move the time.
void CQmFile::UpdateWaveSampleTime(std::uint8_t id, const fw::SYSTEMTIME& headerTime, bool recordTimeKnown)
{
    if (id == 0x31) {
        m_waveSampleTime = headerTime;
        m_waveBurstSamples = 0;
        return;
    }
    if (id != 0x30 && id != 0x36 && id != 0x39)
        return;
    if (!recordTimeKnown)
        return;
    if (m_includeVelocityTime && m_waveBurstSamples > 0 && id != 0x39) {
        int step = 1000;
        switch (m_conf.GetWaveSamplingMode()) {
        case 1:
            step = 500;
            break;
        case 2:
            step = 1333;
            break;
        default:
            break;
        }
        CSystemTime t(m_waveSampleTime);
        t.AddMilliseconds(step);
        m_waveSampleTime = t.GetSystemTime();
    }
    ++m_waveBurstSamples;
}

void CQmFile::ResetRecordNumbering()
{
    m_burstNumber = 0;
    m_sampleNumber = 0;
    m_sampleWrap = 0;
    m_hrBurstStart = InvalidDateTime();
    m_hrPreviousTime = InvalidDateTime();
    m_hrPreviousWord = 0;
    m_waveSampleTime = fw::SYSTEMTIME{};
    m_waveBurstSamples = 0;
    // Dropping the kept profile also stops an interpolation between the last profile before the
    // reset and the first one after it.
    m_keptProfile.clear();
    m_keptProfileTime = InvalidDateTime();
}

// Leaves the averaged profile in m_keptProfile when it returns true; there the caller finds it
// until KeepProfile replaces it.
bool CQmFile::InterpolateMissingProfile(fw::Bytes record, const fw::OleDateTime& time)
{
    if (!m_profileInterpolation || m_keptProfile.empty() || !m_keptProfileTime.IsValid() || !time.IsValid()
        || record.size() < QmRecord::kHeaderSize || !IsInterpolatedProfileId(record[1]))
        return false;
    const std::int64_t s = RoundedSecondsBetween(m_keptProfileTime, time);
    const std::int64_t interval = m_config.m_measurementInterval;
    // Only a gap with room for a single profile is filled. At an interval of 600 s, 1200 s
    // qualifies, 600 s has nothing missing, and 1800 s is too long for one average.
    if (!(s > interval && s < 3 * interval))
        return false;
    return AverageProfileRecords(fw::MutableBytes(m_keptProfile.data(), m_keptProfile.size()), record, m_beams,
                                 m_cells);
}

void CQmFile::KeepProfile(fw::Bytes record, const fw::OleDateTime& time)
{
    m_keptProfile.assign(record.begin(), record.end());
    m_keptProfileTime = time;
}

// Sends the next StoreBoundaryDistance to the start fields and sets 1500 m/s as the sound speed
// until another is stored.
void CQmFile::ResetBurstDistances()
{
    m_distanceStartMarker = 1;
    m_distanceSoundSpeed = 1500.0;
    m_probeEstimate = 0.0F;
    m_probeBeamValues.fill(0.0F);
    m_startBeamValues.fill(0.0F);
    m_endBeamValues.fill(0.0F);
    m_boundaryDistanceStart = 0.0F;
    m_boundaryDistanceEnd = 0.0F;
    m_distanceMinusOffsetStart = 0.0F;
    m_distanceMinusOffsetEnd = 0.0F;
}

void CQmFile::UpdateProbeEstimate(fw::Bytes record)
{
    std::uint16_t samples = 0;
    // The 10-byte minimum keeps the block length below from wrapping. The estimate -1 marks a
    // failed read, which StoreBoundaryDistance turns into a distance of 0.
    if (!ReadU16(record, 4, samples) || record.size() < 10) {
        m_probeEstimate = -1.0F;
        m_probeBeamValues.fill(0.0F);
        return;
    }
    // The beams' samples lie between offset 8 and the checksum word.
    const fw::Bytes block = record.subspan(8, record.size() - 10);
    float values[3] = {0.0F, 0.0F, 0.0F};
    // The clamp matches the three entries of the array; the fourth stored beam value is always 0.
    m_probeEstimate = AverageBeamEstimate(block.data(), block.size(), std::clamp(m_beams, 0, 3), samples, values);
    m_probeBeamValues = {values[0], values[1], values[2], 0.0F};
}

// Uses the estimate left by UpdateProbeEstimate, which must run first. The first call after
// ResetBurstDistances fills the start values; each later one overwrites the end values.
void CQmFile::StoreBoundaryDistance()
{
    float d = 0.0F;
    float o = 0.0F;
    if (m_probeEstimate > 0.0F) {
        d = static_cast<float>(AstSampleToDistance(fw::SaturateTo<std::uint16_t>(m_probeEstimate), m_distanceSoundSpeed));
        const std::uint16_t offsetSamples = fw::U16(m_conf.GetHeadBytes(), 198);
        // A zero offset skips the conversion and stays exactly 0, so both stored distances are
        // then equal.
        if (offsetSamples != 0)
            o = static_cast<float>(AstSampleToDistance(offsetSamples, m_distanceSoundSpeed));
    }
    if (m_distanceStartMarker) {
        m_boundaryDistanceStart = d;
        m_distanceMinusOffsetStart = d - o;
        m_startBeamValues = m_probeBeamValues;
        m_distanceStartMarker = 0;
    } else {
        m_boundaryDistanceEnd = d;
        m_distanceMinusOffsetEnd = d - o;
        m_endBeamValues = m_probeBeamValues;
    }
}
