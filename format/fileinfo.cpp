/*
 * Turns the leading bytes of a data file into a configuration and two data descriptors, and
 * answers path and time questions from them. ReadHeader picks the record id and sampling interval
 * of the main and second data. SetSpan divides by that interval, so a span set before the header
 * is read gets its sample count from the old interval. GetStartTime and GetEndTime then merge the
 * two spans. The rounding and comparison helpers at the end keep no state.
 */
#include "format/fileinfo.h"

#include <cmath>

#include "format/instrumentkind.h"
#include "format/oceanhelpers.h"
#include "format/qmrecord.h"
#include "platform/numeric.h"
#include "platform/splitpath.h"
#include "platform/strformat.h"

// ----------------------------------------------------------------------- CDataInfo

void CDataInfo::ClearCounts()
{
    for (int& c : m_counters)
        c = 0;
}

void CDataInfo::SetCounts(int a, int b, int c, int d, int e)
{
    // The last count goes in as the sixth argument, so it lands in m_counters[5]; the 0 fills the
    // fifth place.
    SetCounts(a, b, c, d, 0, e);
}

void CDataInfo::SetCounts(int a, int b, int /*c*/, int /*d*/, int /*e*/, int f)
{
    // A count of zero or less leaves the earlier value standing, so ClearCounts has to run first
    // when old counts must go. SetCounts(120, 0, 3, 4, 2) writes 120 to index 0 and 2 to index 5,
    // and index 1 stays as it was.
    if (a > 0)
        m_counters[0] = a;
    if (b > 0)
        m_counters[1] = b;
    if (f > 0)
        m_counters[5] = f;
}

void CDataInfo::SetTimeRange(const CSystemTime& first, const CSystemTime& last)
{
    m_fileFirst = first;
    m_fileLast = last;
}

bool CDataInfo::SetSpan(const CSystemTime& first, const CSystemTime& last)
{
    // Both ends are kept even when the result is false.
    m_spanFirst = first;
    m_spanLast = last;
    m_spanSamples = 0;
    const std::int64_t seconds = last.DiffMilliseconds(first) / 1000;
    if (seconds < 1)
        return false;
    // The + 1 counts both ends: 3600 s at an interval of 600 s gives 6 + 1 = 7 samples. An
    // interval of 0 counts as 1, which avoids a division by zero.
    const std::int64_t samples = seconds / std::max(m_interval, 1) + 1;
    m_spanSamples = samples > INT32_MAX ? INT32_MAX : static_cast<int>(samples);
    return true;
}

void CDataInfo::Serialize(fw::Archive& ar)
{
    // The four times are not archived, so a loaded sample count comes without its span.
    ar.Exchange(m_structureId);
    ar.Exchange(m_interval);
    ar.Exchange(m_spanSamples);
    for (int& c : m_counters)
        ar.Exchange(c);
}

// ----------------------------------------------------------------------- CDataFile

void CDataFile::Serialize(fw::Archive& ar)
{
    ar.Exchange(m_path);
    ar.Exchange(m_value1);
    ar.Exchange(m_value2);
    if (ar.IsStoring()) {
        ar << m_firstTime.GetOleDate() << m_lastTime.GetOleDate();
    } else {
        // Two separate statements fix the reading order, which must match the writing order above.
        const double first = ar.ReadDouble();
        const double last = ar.ReadDouble();
        m_firstTime.SetOleDate(first);
        m_lastTime.SetOleDate(last);
    }
    ar.Exchange(m_value3);
    ar.Exchange(m_value4);
    // The flag sits between values 4 and 5 here, unlike in the class declaration; the archive
    // layout follows these calls.
    ar.Exchange(m_flag);
    ar.Exchange(m_value5);
    ar.Exchange(m_value6);
}

// ----------------------------------------------------------------------- CFileInfo

namespace {

// Holds the choice made per instrument kind in ReadHeader. The main interval is absent because it
// is the measurement interval for each kind.
struct DataKinds {
    int mainId;
    int secondId;
    int secondInterval;
};

} // namespace

// On false the two data descriptors and the text record are unchanged, but m_conf and m_config may
// already hold new values.
bool CFileInfo::ReadHeader(const std::uint8_t* bytes, std::size_t length)
{
    if (bytes == nullptr)
        return false;
    const fw::Bytes view(bytes, length);

    m_conf.EnableChecksumVerification();
    // Checked before slicing, since subspan past the end is undefined; the last slice ends at 272
    // + 512 = 784.
    bool stored = length >= kStructuresSize;
    if (stored) {
        stored = m_conf.SetHardwareConfig(view.subspan(kHardwareOffset, 48)) &&
                 m_conf.SetHeadConfig(view.subspan(kHeadOffset, 224)) &&
                 m_conf.SetUserConfig(view.subspan(kUserOffset, 512));
    }
    if (!stored) {
        // Not the three classic structures: the newest family's header.
        if (length < static_cast<std::size_t>(CConfig::kNewFamilyHeaderSize) ||
            m_config.LoadFromNewFamilyHeader(bytes, m_conf) == 0)
            return false;
        m_config.LoadFromFileHeader(m_conf, 0);
        m_mainData.m_structureId = kQmNewFamilyProfile;
        m_mainData.m_interval = m_config.m_measurementInterval;
        m_secondData.m_structureId = kQmNewFamilyProfile;
        m_secondData.m_interval = m_config.m_waveInterval;
        return true;
    }

    m_config.LoadFromFileHeader(m_conf, 0);

    const int measurement = m_config.m_measurementInterval;
    const int wave = m_config.m_waveInterval;
    // Limited before the cast, so 4,000,000,000 becomes 2,147,483,647 and not a negative interval.
    const int diagnostics = static_cast<int>(std::min<std::uint32_t>(m_config.m_diagInterval, INT32_MAX));
    const bool newest = m_conf.IsVl3rxFamily();
    DataKinds kinds{};
    switch (m_conf.GetKind()) {
    case kSorvantaCurrentMeter:
        kinds = m_conf.IsOutputFormatAdv() ? DataKinds{kQmDiagnosticsSample, kQmDiagnosticsSample, measurement}
                                           : DataKinds{kQmSinglePointVelocity, kQmDiagnostics, diagnostics};
        break;
    case kPellanVelocimeter:
        kinds = {kQmVelocimeterVelocity, kQmVelocimeterSystem, measurement};
        break;
    case kSorvantaProfiler:
        // The order decides: the newest family wins over HR, and HR over distance measurement.
        if (newest)
            kinds = {kQmNewFamilyProfile, kQmNewFamilyProfile, wave};
        else if (m_config.m_isHr != 0)
            kinds = {kQmHrProfile, kQmHrProfile, wave};
        else if (m_conf.HasDistanceMeasurement())
            kinds = {0x28, 0x28, wave};
        else
            kinds = {kQmProfile, kQmWaveBurstHeader, wave};
        break;
    case kTavoProfiler:
        kinds = {newest ? kQmNewFamilyProfile : kQmWaveCurrentProfile, kQmWaveBurstHeader, wave};
        break;
    case kLongRangeProfiler:
        kinds = {kQmLongRangeProfile, kQmDiagnostics, diagnostics};
        break;
    default: // kinds 4 and 6 keep no file information
        return false;
    }

    if (newest) {
        // The text configuration record follows the three structures.
        const fw::Bytes rest = view.subspan(kStructuresSize);
        // Six bytes are needed to read the uint16 at bytes 4 and 5. A stored value of 500 then
        // means a record of 511 bytes.
        if (rest.size() < 6)
            return false;
        const std::size_t recordLength = fw::U16(rest, 4) + kTextRecordExtra;
        if (recordLength > rest.size())
            return false;
        m_textRecord.assign(rest.begin(), rest.begin() + static_cast<std::ptrdiff_t>(recordLength));
        // A record without usable text does not fail the read; m_vl3rxConfig is then left alone.
        if (const auto text = CStringFromConfigText(m_textRecord))
            m_vl3rxConfig.Parse(*text);
    }

    m_mainData.m_structureId = kinds.mainId;
    m_mainData.m_interval = measurement;
    m_secondData.m_structureId = kinds.secondId;
    m_secondData.m_interval = kinds.secondInterval;

    SetProgramBeamAngle(m_conf.GetBeamAngle());
    return true;
}

std::string CFileInfo::GetFileTitle() const { return fw::CSplitPath(m_path).name; }

std::string CFileInfo::GetDirectory() const
{
    const fw::CSplitPath split(m_path);
    return split.drive + split.folder;
}

std::string CFileInfo::GetFileName() const
{
    const fw::CSplitPath split(m_path);
    return split.name + split.extension;
}

std::string CFileInfo::GetExtension() const { return fw::CSplitPath(m_path).extension; }

namespace {

// A second span counts only when it is set to a year after 1960.
bool IsSetSecondSpan(const CSystemTime& t) { return !t.IsNull() && t.GetSystemTime().wYear > 1960; }

} // namespace

// With a main start of 10:00 and a set second start of 09:50 the result is 09:50. It is null when
// neither is set.
CSystemTime CFileInfo::GetStartTime() const
{
    CSystemTime start = m_mainData.m_spanFirst;
    const CSystemTime& second = m_secondData.m_spanFirst;
    // An unset main span does not count as the earlier one.
    if (IsSetSecondSpan(second) && (start.IsNull() || second < start))
        start = second;
    return start;
}

CSystemTime CFileInfo::GetEndTime() const
{
    CSystemTime end = m_mainData.m_spanLast;
    const CSystemTime& second = m_secondData.m_spanLast;
    if (IsSetSecondSpan(second) && (end.IsNull() || second > end))
        end = second;
    return end;
}

void CFileInfo::Serialize(fw::Archive& ar)
{
    ar.Exchange(m_path);
    m_mainData.Serialize(ar);
    m_secondData.Serialize(ar);
}

// ------------------------------------------------------------------ free functions

int RoundFloatToInteger(float x)
{
    // In double: ten times a large float must not overflow to infinity.
    const double v = static_cast<double>(x);
    // The conversion drops the fraction, so adding 5 before dividing by 10 rounds: 2.5 gives 30 /
    // 10 = 3, and -2.5 gives -3. Values beyond the int range saturate.
    return fw::SaturateTo<int>(v >= 0.0 ? (10.0 * v + 5.0) / 10.0 : (10.0 * v - 5.0) / 10.0);
}

float RoundTo1Decimal(float x)
{
    const double v = static_cast<double>(x);
    // 1.25 gives (125 + 5) / 10 = 13, hence 1.3.
    const double scaled = v >= 0.0 ? (100.0 * v + 5.0) / 10.0 : (100.0 * v - 5.0) / 10.0;
    return static_cast<float>(std::trunc(scaled) / 10.0);
}

double RoundTo5Decimals(double x)
{
    // 0.123456 gives 123461 / 10 = 12346.1, cut to 12346, hence 0.12346.
    const double scaled = x >= 0.0 ? (1e6 * x + 5.0) / 10.0 : (1e6 * x - 5.0) / 10.0;
    return std::trunc(scaled) / 1e5;
}

// Neighbouring floats near 1 lie about 1e-7 apart, so the tolerance matters only very close to
// zero; elsewhere this is exact equality.
bool IsFloatEqual(float a, float b) { return std::fabs(static_cast<double>(a) - static_cast<double>(b)) <= 1e-20; }

std::optional<std::string> CStringFromConfigText(std::span<const std::uint8_t> record)
{
    // At least one byte must follow the 11 bytes before the text.
    if (record.size() <= 11)
        return std::nullopt;
    const std::uint8_t kind = record[10];
    if (kind != 0x10 && kind != 0x11 && kind != 0x12)
        return std::nullopt;
    const auto text = record.subspan(11);
    std::size_t n = 0;
    while (n < text.size() && text[n] != 0)
        ++n;
    const std::string whole(reinterpret_cast<const char*>(text.data()), n);
    // Blank text yields an empty string, which differs from no value.
    return std::string(fw::Trim(whole));
}
