/*
 * Decodes wave bursts from their raw records and, in the second half, the stored results of
 * processed bursts. A header record opens a burst: it sets the sample count, the offsets and the
 * scales that the following sample records are decoded with, so it has to come first. Samples then
 * fill the slots in order of arrival until the announced count is reached and the burst closes
 * itself. DecodeProcessed takes the result records into separate parameter, band, spectrum and
 * series structures and passes other records on to Decode.
 */
#include "records/wavedata.h"
#include "records/wavedataex.h"

#include "format/qmrecord.h"
#include "platform/numeric.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <limits>

namespace {

constexpr double kDegreesPerRadian = 57.29577951308232;
// Metres per count of the header's cell position word.
constexpr double kCellPositionPerCount = 0.02288818359375;
constexpr double kAstWindowPerCount = 0.02390625;
constexpr double kPressureExtension = 65.535; // dbar of a pressure word's 17th bit

// Header flag byte.
constexpr std::uint8_t kFlagPitchRollScale = 0x01; // 0x36 pitch and roll bytes in 0.2 degrees
constexpr std::uint8_t kFlagMaxPressureHigh = 0x02;
constexpr std::uint8_t kFlagMinPressureHigh = 0x04;
constexpr std::uint8_t kFlagMillimetres = 0x40;

constexpr std::size_t kHeaderEnd = 57;  // last byte read: the flag byte at 56
constexpr std::size_t kSampleEnd = 22;  // amplitudes end at byte 21

// The record's bytes up to and including its checksum word (for 0x35 the
// word after the declared size); its data end two bytes earlier.
fw::Bytes RecordBytes(fw::Bytes record)
{
    // Callers run IsValid first, because the id byte is read here without a length check.
    const int size = QmRecord::GetSize(record);
    return record.first(QmRecord::GetChecksumOffset(record[QmRecord::kIdOffset], size) + 2);
}

// The end is exclusive and is measured without the two checksum bytes, so a header ending at 57
// needs a record of at least 59 bytes. The size test comes first because the unsigned subtraction
// would wrap.
bool Holds(fw::Bytes rec, std::size_t end) noexcept
{
    return rec.size() >= 2 && end <= rec.size() - 2;
}

bool UsesFastAnalog(std::int32_t mode) noexcept
{
    return mode == 2 || mode == 3;
}

} // namespace

// Reset leaves sampleByteScale alone, so it gets its starting value here; each decoded header then
// replaces it.
CWaveData::CWaveData()
{
    Reset();
    sampleByteScale = 0.1;
}

// Rounds counts above 512 down to 512, 1024 or 2048: 700 becomes 512, 1500 becomes 1024 and 3000
// becomes 2048. Counts up to 512 pass unchanged.
int CWaveData::ClampSampleCount(int count) noexcept
{
    if (count > 2048)
        return 2048;
    if (count > 1024 && count < 2048)
        return 1024;
    if (count > 512 && count < 1024)
        return 512;
    return count;
}

int CWaveData::SampleCount() const noexcept
{
    return std::clamp(sampleCount, 0, kMaxSamples);
}

// Clears the set-up as well as the data, which is why Init assigns its block after this call. With
// the count at 0, DecodeSample ignores samples until a header arrives.
void CWaveData::Reset()
{
    settings = WaveBurstSettings{};
    settings.familyCode = -1;
    burstTime = {};
    headerTime = {};
    sampleCount = 0;
    cellPositionWord = 0;
    cellPositionFromBlanking = 0.0;
    batteryVoltage = soundSpeed = heading = pitch = roll = 0.0;
    minimumPressure = maximumPressure = temperature = 0.0;
    cellSizeWord = 0;
    cellSize = verticalCellPosition = cellPosition = 0.0;
    astWindowSize = astWindowClipped = astWindowOffset = 0.0;
    std::fill(std::begin(noiseAmplitude), std::end(noiseAmplitude), std::uint16_t{0});
    std::fill(std::begin(beamWords), std::end(beamWords), std::uint16_t{0});
    ClearSamples();
}

void CWaveData::Init(const WaveBurstSettings& block)
{
    Reset();
    settings = block;
}

// Reopens the burst with empty slots but keeps the header values and the sample count.
void CWaveData::ClearSamples()
{
    complete = false;
    valid = false;
    nextSample = 0;
    missingCount = 0;
    samples.fill(WaveBurstSample{});
}

bool CWaveData::Decode(const fw::SYSTEMTIME* time, fw::Bytes record, bool sampleValid)
{
    if (!QmRecord::IsValid(record))
        return false;
    const fw::Bytes rec = RecordBytes(record);
    switch (rec[QmRecord::kIdOffset]) {
    case kQmWaveBurstHeader:
        if (!Holds(rec, kHeaderEnd))
            return false;
        DecodeHeader(time, rec);
        return true;
    case kQmWaveSample:
    case kQmWaveSampleSuv:
        if (!Holds(rec, kSampleEnd))
            return false;
        DecodeSample(rec, sampleValid);
        return true;
    // Other valid records change nothing and are still reported as true, so the result does not
    // tell that burst data arrived.
    default:
        return true;
    }
}

void CWaveData::DecodeHeader(const fw::SYSTEMTIME* time, fw::Bytes rec)
{
    // The record's own clock is kept here even when the caller's time is used for the burst.
    headerTime = BcdClockToSystemTime(BcdClockView(rec.subspan(QmRecord::kClockOffset, 6).data(), 6), 0);
    burstTime = time != nullptr ? *time : headerTime;

    const std::uint8_t flags = fw::U8(rec, 56);
    sampleCount = ClampSampleCount(fw::U16(rec, 10));
    // The set-up follows the clamped count, so both hold the same number.
    settings.samplesPerBurst = sampleCount;

    cellPositionWord = fw::U16(rec, 12);
    batteryVoltage = fw::U16(rec, 14) * 0.1;
    soundSpeed = fw::U16(rec, 16) * 0.1;
    heading = fw::U16(rec, 18) * 0.1;
    pitch = fw::I16(rec, 20) * 0.1;
    roll = fw::I16(rec, 22) * 0.1;
    // The flag extends the range of the 16-bit word: 10000 counts are 10 dbar without it and
    // 75.535 dbar with it.
    minimumPressure = fw::U16(rec, 24) * 0.001 + ((flags & kFlagMinPressureHigh) != 0 ? kPressureExtension : 0.0);
    maximumPressure = fw::U16(rec, 26) * 0.001 + ((flags & kFlagMaxPressureHigh) != 0 ? kPressureExtension : 0.0);
    temperature = fw::I16(rec, 28) * 0.01;
    cellSizeWord = fw::U16(rec, 30);
    for (std::size_t i = 0; i < 4; ++i) {
        noiseAmplitude[i] = fw::U8(rec, 32 + i);
        beamWords[i] = fw::U16(rec, 36 + 2 * i);
    }
    astWindowClipped = fw::U16(rec, 44) * kAstWindowPerCount;
    astWindowSize = fw::U16(rec, 46) * kAstWindowPerCount;
    // Added later to the pressure and both distances of the samples, so a change here shifts all
    // three.
    astWindowOffset = fw::U16(rec, 54) * 0.01;

    // The beam angle is in degrees and comes from the set-up, so Init has to precede the header.
    const double cosBeam = std::cos(settings.beamAngle / kDegreesPerRadian);
    cellPosition = cellPositionWord * kCellPositionPerCount;
    verticalCellPosition = cosBeam * cellPosition;
    // With the flag, the words are scaled directly, so a cell size word of 2000 gives 2.0, and
    // neither the blanking distance nor the beam cosine enters these two values.
    if ((flags & kFlagMillimetres) != 0) {
        cellPositionFromBlanking = cellPositionWord * 0.1;
        cellSize = cellSizeWord * 0.001;
    } else {
        cellPositionFromBlanking = cellPositionWord * 100.0 * kCellPositionPerCount - settings.blankingDistance;
        // Without a frequency there is no sampling clock to size the cell by.
        const double countsPerMetre = settings.acousticFrequency * 4.0 / 255.0;
        // For example, a frequency setting of 1000 and a size word of 8 give 47.8125 * 0.03125,
        // about 1.49, before the cosine.
        cellSize = fw::SafeDiv(750.0, countsPerMetre) * (cellSizeWord * 0.00390625);
        if (settings.hasAst != 0)
            cellSize *= cosBeam;
    }

    sampleByteScale = (flags & kFlagPitchRollScale) != 0 ? 0.2 : 0.1;
    // A new header discards the samples of the previous burst, finished or not, so they must be
    // taken before it is decoded.
    ClearSamples();
}

// No sample number is read from the record; an accepted sample takes the next slot. A bad sample
// must therefore still be passed in, with sampleValid false, or the later ones would move up one
// place.
void CWaveData::DecodeSample(fw::Bytes rec, bool sampleValid)
{
    // Samples of a closed burst, beyond the announced count, or before any
    // header (count 0) have no place in the burst.
    const int n = nextSample;
    if (complete || n < 0 || n >= std::min(sampleCount, kMaxSamples))
        return;

    if (sampleValid) {
        WaveBurstSample& s = samples[static_cast<std::size_t>(n)];
        const bool suv = rec[QmRecord::kIdOffset] == kQmWaveSampleSuv;
        for (std::size_t b = 0; b < 4; ++b) {
            s.velocity[b] = fw::I16(rec, 10 + 2 * b) * 0.001;
            s.amplitude[b] = fw::U8(rec, 18 + b);
        }
        s.pressure = fw::U16(rec, 4) * 0.001 + astWindowOffset;
        s.astDistance1 = fw::U16(rec, 6) * 0.001 + astWindowOffset;
        s.astDistance2 = fw::U16(rec, 16) * 0.001 + astWindowOffset;
        s.astQuality = fw::U8(rec, 21);
        // Bytes 8 and 9 hold signed pitch and roll in this kind and the analog word in the other,
        // so the id decides how they are read. A pitch byte of -25 is -5.0 degrees at scale 0.2
        // and -2.5 at 0.1.
        if (suv) {
            s.analogInput = 0;
            s.heading = fw::I16(rec, 2) * 0.1;
            s.pitch = fw::I8(rec, 8) * sampleByteScale;
            s.roll = fw::I8(rec, 9) * sampleByteScale;
        } else if (UsesFastAnalog(settings.analogMode1) || UsesFastAnalog(settings.analogMode2)) {
            s.analogInput = fw::U16(rec, 8);
        }
    } else {
        ++missingCount;
    }
    // A missing sample still uses up its slot, which keeps the values ClearSamples gave it.
    samples[static_cast<std::size_t>(n)].valid = sampleValid ? 1 : 0;
    nextSample = n + 1;
    if (nextSample >= sampleCount)
        CompleteBurst();
}

// Slots not yet filled count as missing: closing a burst of 1024 after 1000 samples, 3 of them
// bad, gives 3 + 24 = 27. A second call returns early, so they are not added twice. The valid flag
// marks a closed burst, whatever the number of missing samples.
void CWaveData::CompleteBurst()
{
    if (complete)
        return;
    valid = true;
    missingCount += std::max(0, sampleCount - nextSample);
    complete = true;
}

// ===========================================================================
// CWaveDataEx: the stored results of a processed burst.

namespace {

// Scaled unsigned words are not negative and coefficients lie within -1 to 1, so neither can
// produce this value by itself.
constexpr float kMissing = -9.0f;

// A scaled 16-bit result; 0xFFFF is the missing value.
float Scaled(fw::Bytes rec, std::size_t offset, double scale)
{
    // The marker is tested on the raw count, before scaling: at 0.001, 1234 gives 1.234 but 65535
    // gives -9, not 65.535.
    const std::uint16_t w = fw::U16(rec, offset);
    return w == 0xFFFF ? kMissing : static_cast<float>(w * scale);
}

float Scaled32(fw::Bytes rec, std::size_t offset, double scale)
{
    const std::uint32_t w = fw::U32(rec, offset);
    return w == 0xFFFFFFFFu ? kMissing : static_cast<float>(w * scale);
}

// A Fourier coefficient: 1/32767 per count, -32768 missing.
float Coefficient(fw::Bytes rec, std::size_t offset)
{
    // Dividing by 32767 maps the counts -32767 to 32767 exactly onto -1 to 1 and leaves -32768
    // free as the marker.
    const std::int16_t w = fw::I16(rec, offset);
    return w == -32768 ? kMissing : static_cast<float>(w / 32767.0);
}

// A value of a stored series: metres (or dbar) from its reference level.
float SeriesValue(fw::Bytes rec, std::size_t offset, double level)
{
    // The level is added only to present values, so the marker stays recognisable. A word of 1500
    // at level 2.5 gives 4.0.
    const std::uint16_t w = fw::U16(rec, offset);
    return w == 0xFFFF ? kMissing : static_cast<float>(w * 0.001 + level);
}

// The library's records are packed: their float arrays may lie at any
// address, so values go in through byte copies at the array's byte offset.
template <typename Record>
void StoreFloat(Record& record, std::size_t arrayOffset, std::size_t index, float value) noexcept
{
    // The index is not checked here; callers compare their count with the array's capacity before
    // the first store.
    std::memcpy(reinterpret_cast<unsigned char*>(&record) + arrayOffset + index * sizeof(float), &value,
                sizeof(float));
}

// Fixed bytes each result kind reads (the end of its last fixed field).
struct ResultLayout {
    std::uint8_t id;
    std::size_t fixedEnd;
};

// This table also decides which ids count as results. A new kind needs a row here and a case in
// DecodeProcessed, whose default branch decodes it as a series.
constexpr ResultLayout kResultLayouts[] = {
    {kQmWaveSpectrumResult, 106}, {kQmWaveParameters, 70}, {kQmWaveBandEstimate, 32},
    {kQmEnergySpectrum, 42},      {kQmFourierCoefficients, 30}, {0x65, 24},
    {0x66, 24},                   {0x67, 24},
};

const ResultLayout* FindResultLayout(int id) noexcept
{
    for (const ResultLayout& l : kResultLayouts)
        if (l.id == id)
            return &l;
    return nullptr;
}

} // namespace

CWaveDataEx::CWaveDataEx() = default;

bool CWaveDataEx::IsWaveResultId(int id) noexcept
{
    return FindResultLayout(id) != nullptr;
}

bool CWaveDataEx::DecodeProcessed(const fw::SYSTEMTIME* time, fw::Bytes record, bool sampleValid)
{
    if (record.size() < QmRecord::kHeaderSize || !IsWaveResultId(record[QmRecord::kIdOffset]))
        return Decode(time, record, sampleValid);
    if (!QmRecord::IsValid(record))
        return false;
    const fw::Bytes rec = RecordBytes(record);
    const int id = rec[QmRecord::kIdOffset];
    // The id was found in the same table above, so the lookup cannot return null. Variable-length
    // parts are checked by their own decoders.
    if (!Holds(rec, FindResultLayout(id)->fixedEnd))
        return false;

    bool ok = false;
    switch (id) {
    case kQmWaveSpectrumResult: ok = DecodeSpectrumRecord(rec); break;
    case kQmWaveParameters: ok = DecodeParameters(rec); break;
    case kQmWaveBandEstimate: ok = DecodeBand(rec); break;
    case kQmEnergySpectrum: ok = DecodeEnergy(rec); break;
    case kQmFourierCoefficients: ok = DecodeFourier(rec); break;
    default: ok = DecodeSeries(rec); break;
    }
    if (!ok)
        return false;
    // Reached only after a successful decode, so a refused record leaves the times and hasResults
    // as they were. Results take the record's clock and ignore the caller's time.
    headerTime = BcdClockToSystemTime(BcdClockView(rec.subspan(QmRecord::kClockOffset, 6).data(), 6), 0);
    burstTime = headerTime;
    hasResults = 1;
    return true;
}

// 0x35: the library's parameter and spectrum records as they were stored.
// A record shorter than both gives the part of the spectra it holds; the
// rest is zero.
bool CWaveDataEx::DecodeSpectrumRecord(fw::Bytes rec)
{
    const std::size_t dataEnd = rec.size() - 2;
    std::memcpy(&wavePar, rec.data() + 10, sizeof(WavePar));
    spectrum = WaveSpectrum{};
    // The data are known to reach byte 106, so the subtraction cannot wrap. Bytes beyond the
    // structure are ignored.
    const std::size_t n = std::min(sizeof(WaveSpectrum), dataEnd - 106);
    std::memcpy(&spectrum, rec.data() + 106, n);
    return true;
}

// 0x60: the wave parameters.
bool CWaveDataEx::DecodeParameters(fw::Bytes rec)
{
    WavePar& p = wavePar;
    p.spectrumType = fw::U8(rec, 10);
    procPar.method = fw::U8(rec, 11);
    p.Hm0 = Scaled(rec, 12, 0.001);
    p.H3 = Scaled(rec, 14, 0.001);
    p.H10 = Scaled(rec, 16, 0.001);
    p.Hmax = Scaled(rec, 18, 0.001);
    p.Tm02 = Scaled(rec, 20, 0.01);
    p.Tp = Scaled(rec, 22, 0.01);
    p.Tz = Scaled(rec, 24, 0.01);
    p.DirTp = Scaled(rec, 26, 0.01);
    p.SprTp = Scaled(rec, 28, 0.01);
    p.Mdir = Scaled(rec, 30, 0.01);
    // The largest value is 65534/65535, because the count for 1.0 is the missing marker.
    p.UI = Scaled(rec, 32, 1.0 / 65535.0);
    // This pressure is signed, so its marker is the smallest int32 instead of all ones; -2500
    // counts give -2.5.
    const std::int32_t meanPressure = fw::I32(rec, 34);
    p.meanPressure = meanPressure == std::numeric_limits<std::int32_t>::min() ? kMissing : static_cast<float>(meanPressure * 0.001);
    // The counts are stored as they are counted.
    p.noDetects = fw::U16(rec, 38);
    p.badDetects = fw::U16(rec, 40);
    meanCurrent.kind = 1;
    meanCurrent.value[0] = Scaled(rec, 42, 0.001);
    meanCurrent.value[1] = Scaled(rec, 44, 0.01);
    p.errorCode = static_cast<std::int32_t>(fw::U32(rec, 46));
    p.meanAstDistance = Scaled32(rec, 50, 0.001);
    p.meanAstDistanceIce = Scaled32(rec, 54, 0.001);
    p.aliasCutoffFrequency = Scaled(rec, 58, 0.001);
    p.T3 = Scaled(rec, 60, 0.01);
    p.T10 = Scaled(rec, 62, 0.01);
    p.Tmax = Scaled(rec, 64, 0.01);
    p.Hmean = Scaled(rec, 66, 0.001);
    p.zeroCrossings = fw::U16(rec, 68);
    // DecodeEnergy adds its bits to this field, so the parameters have to come before the energy
    // spectra of the same burst. The spectrum arrays themselves are not cleared.
    spectrum.spectrumKind = 0;
    return true;
}

// 0x61: one band estimate, stored into both bands.
bool CWaveDataEx::DecodeBand(fw::Bytes rec)
{
    for (WaveBandEst& b : bandEst) {
        b.spectrumType = fw::U8(rec, 10);
        b.fLow = Scaled(rec, 12, 0.001);
        b.fHigh = Scaled(rec, 14, 0.001);
        b.Hm0 = Scaled(rec, 16, 0.001);
        b.Tm02 = Scaled(rec, 18, 0.01);
        b.Tp = Scaled(rec, 20, 0.01);
        b.DirTp = Scaled(rec, 22, 0.01);
        b.Mdir = Scaled(rec, 24, 0.01);
        b.SprTp = Scaled(rec, 26, 0.01);
        // Only the low 16 bits are kept: 0x00010002 is stored as 2.
        b.status = static_cast<std::int16_t>(fw::U32(rec, 28) & 0xFFFF);
    }
    return true;
}

// 0x62: one energy spectrum, n scaled words.
bool CWaveDataEx::DecodeEnergy(fw::Bytes rec)
{
    const int kind = fw::U8(rec, 10);
    const std::size_t n = fw::U16(rec, 12);
    const std::size_t capacity = kind == 0 || kind == 1 ? kMaxDirectionalBins : kMaxAstBins;
    // The count is checked against both the target array and the record before anything is
    // written. With 98 bins the data must reach byte 42 + 196 = 238.
    if (n > capacity || !Holds(rec, 42 + 2 * n))
        return false;
    // The stored word is the full-scale value in units of 0.0001: 20000 means 2.0, so a bin count
    // of 32768 gives about 1.0.
    const double scale = fw::U32(rec, 38) * 0.0001 / 65535.0;
    const std::size_t target = kind == 0   ? offsetof(WaveSpectrum, pressureEnergy)
                               : kind == 1 ? offsetof(WaveSpectrum, velocityEnergy)
                                           : offsetof(WaveSpectrum, astEnergy);
    for (std::size_t i = 0; i < n; ++i)
        StoreFloat(spectrum, target, i, Scaled(rec, 42 + 2 * i, scale));
    if (kind == 0 || kind == 1) {
        spectrum.nDir = static_cast<std::int32_t>(n);
        // The bits accumulate over records: a pressure and a surface track spectrum together give
        // 0x05. The pressure and velocity spectra share nDir, so the later record sets it.
        spectrum.spectrumKind = static_cast<std::uint8_t>(spectrum.spectrumKind | (kind == 0 ? 0x01 : 0x02));
    } else {
        spectrum.nEnergy = static_cast<std::int32_t>(n);
        spectrum.spectrumKind = static_cast<std::uint8_t>(spectrum.spectrumKind | 0x04);
    }
    return true;
}

// 0x63: the four Fourier coefficient arrays, one after the other.
bool CWaveDataEx::DecodeFourier(fw::Bytes rec)
{
    const std::size_t n = fw::U16(rec, 12);
    // The count is checked but not stored; nDir is left as the energy or spectrum record set it.
    if (n > kMaxDirectionalBins || !Holds(rec, 30 + 8 * n))
        return false;
    constexpr std::size_t arrays[4] = {offsetof(WaveSpectrum, minusB1), offsetof(WaveSpectrum, minusA1),
                                       offsetof(WaveSpectrum, minusA2), offsetof(WaveSpectrum, b2)};
    // The arrays are packed by n, not by their capacity: with n = 49 the second starts at 30 + 98
    // = 128.
    for (std::size_t a = 0; a < 4; ++a)
        for (std::size_t i = 0; i < n; ++i)
            StoreFloat(spectrum, arrays[a], i, Coefficient(rec, 30 + 2 * (a * n + i)));
    return true;
}

// 0x65, 0x66, 0x67: the quality-controlled surface track (two values per
// sample) and, for 0x67, the pressure series of the last pre-processing.
bool CWaveDataEx::DecodeSeries(fw::Bytes rec)
{
    const int id = rec[QmRecord::kIdOffset];
    const std::size_t n = fw::U16(rec, 10);
    const double level = fw::U16(rec, 22) * 0.01;
    const std::size_t astValues = 2 * n;
    if (astValues > static_cast<std::size_t>(kMaxAstSeries))
        return false;
    // 0x66 carries the plain series (2n values) and the pressures (n) before
    // the SUV series.
    const std::size_t astStart = id == 0x66 ? 24 + 6 * n : 24;
    const std::size_t pressureValues = id == 0x67 ? n : 0;
    if (pressureValues > static_cast<std::size_t>(kMaxPressureSeries))
        return false;
    // With n = 100 a 0x67 record needs 24 + 2 * (200 + 100) = 624 data bytes. In a 0x66 record the
    // series starts at 624 and ends at 1024.
    if (!Holds(rec, astStart + 2 * (astValues + pressureValues)))
        return false;
    // Records 0x65 and 0x67 write the same track, so the later one wins; 0x65 leaves the pressures
    // of an earlier 0x67 in place.
    WavePreProcessData& target = id == 0x66 ? preProcessSuv : preProcess;
    for (std::size_t i = 0; i < astValues; ++i)
        StoreFloat(target, offsetof(WavePreProcessData, astOut), i, SeriesValue(rec, astStart + 2 * i, level));
    const std::size_t pressureStart = astStart + 2 * astValues;
    for (std::size_t i = 0; i < pressureValues; ++i)
        StoreFloat(target, offsetof(WavePreProcessData, pressureOut), i,
                   SeriesValue(rec, pressureStart + 2 * i, level));
    return true;
}
