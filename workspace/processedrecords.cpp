/*
 * Turns computed quality and wave results into framed byte records. A builder whose size depends
 * on counts checks them first; then a RecordBuffer lays down the frame, the fields go to fixed
 * offsets through the scaling helpers, and Finish closes the record. Finish has to come last,
 * because it sums everything before the checksum word and gives the buffer away. WaveResultRecords
 * runs the wave builders with one shared clock and one set of frequency words and drops the empty
 * results, while QualityRecord takes its clock from the profile it follows. No state is kept
 * between calls.
 */
#include "workspace/processedrecords.h"

#include "platform/numeric.h"
#include "records/settingsarchive.h"
#include "records/wavedataex.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace processed {

namespace {

constexpr double kMissingTolerance = 0.0001;
constexpr double kRadiansToDegrees = 180.0 / 3.14159265358979323846;
constexpr std::uint16_t kMissingWord = 0xFFFF;
// One below 0xFFFF, so a value that is too large can't be mistaken for the missing mark.
constexpr std::uint16_t kLargestWord = 65534;

// A zeroed record of `size` bytes with its sync byte, id, size word and
// clock; Finish puts the checksum into the last word.
class RecordBuffer {
public:
    RecordBuffer(std::uint8_t id, int size, const BcdClock& clock)
        : bytes_(static_cast<std::size_t>(size), 0)
    {
        bytes_[0] = QmRecord::kSync;
        bytes_[1] = id;
        // The size word counts 16-bit words, so an 80-byte record stores 40. An odd byte size
        // would lose its last byte in this division.
        fw::StoreLE<std::uint16_t>(bytes_, QmRecord::kSizeOffset, static_cast<std::uint16_t>(size / 2));
        std::copy(clock.begin(), clock.end(), bytes_.begin() + QmRecord::kClockOffset);
    }
    RecordBuffer& U8(std::size_t at, std::uint8_t v) { return Put(at, v); }
    RecordBuffer& U16(std::size_t at, std::uint16_t v) { return Put(at, v); }
    RecordBuffer& I16(std::size_t at, std::int16_t v) { return Put(at, v); }
    RecordBuffer& I32(std::size_t at, std::int32_t v) { return Put(at, v); }
    RecordBuffer& U32(std::size_t at, std::uint32_t v) { return Put(at, v); }

    // The sum leaves out the last word, where it is stored itself: a 48-byte record has 24 words,
    // 23 are summed and the result goes to byte 46. The bytes are moved out, so the buffer must
    // not be used afterwards.
    Record Finish()
    {
        const int words = static_cast<int>(bytes_.size() / 2);
        fw::StoreLE<std::uint16_t>(bytes_, bytes_.size() - 2, ComputeChecksum(bytes_.data(), words - 1));
        return std::move(bytes_);
    }

private:
    template <typename T>
    RecordBuffer& Put(std::size_t at, T v)
    {
        // The type T decides how many bytes are stored, so choosing U8, U16, I16, I32 or U32 at
        // the call fixes the width of the field.
        fw::StoreLE<T>(bytes_, at, v);
        return *this;
    }
    Record bytes_;
};

// The size-table rule of every record written here; the size word holds
// half of it.
int SizeOf(std::uint8_t id, int a, int b)
{
    // Negative counts must be refused before this call, since the conversion to unsigned would
    // turn them into huge ones.
    return GetRecordSize(id, static_cast<unsigned>(a), static_cast<unsigned>(b));
}

// Energy-spectrum bases and their spectrum-kind bits.
struct BasisRule {
    int basis;
    std::uint8_t kindBit;
    int capacity;
};
// The row order is also the order in which WaveResultRecords writes the spectra. The capacity is
// the largest bin count EnergySpectrumRecord accepts for the basis.
constexpr BasisRule kBases[] = {
    {WaveBasisPressure, 0x01, kMaxBins},
    {WaveBasisVelocity, 0x02, kMaxBins},
    {WaveBasisAst, 0x04, kMaxAstBins},
};

const BasisRule* FindBasis(int basis) noexcept
{
    for (const BasisRule& r : kBases)
        if (r.basis == basis)
            return &r;
    return nullptr;
}

} // namespace

bool IsMissing(double v) noexcept
{
    // The tolerance takes in -9.00005 but not -9.001. NaN compares false and so does not count as
    // missing; callers that want it treated as missing test for it separately.
    return std::fabs(v + 9.0) < kMissingTolerance;
}

std::uint16_t ScaledWord(double v, double k) noexcept
{
    // Has to come before the scaling: -9 x 1000 would wrap to 56536 and look like a measured
    // value.
    if (IsMissing(v))
        return kMissingWord;
    // In single precision, as the stored results are the wave library's
    // floats: 0.02 Hz x 1000 gives 20, not 19.
    const float value = settings::ToFloat(v);
    // The largest word holds from the value that stands for 65534 / k on:
    // 65.534 m is the float 65.53399658, whose product 65533.996 would
    // truncate to 65533.
    if (value >= settings::ToFloat(kLargestWord / k))
        return kLargestWord;
    const float t = value * settings::ToFloat(k);
    if (t < static_cast<float>(kLargestWord))
        return fw::LowWord(std::trunc(static_cast<double>(t)));
    // NaN fails both comparisons above and ends here, so it is stored as 65534 and not as missing.
    return kLargestWord;
}

std::int32_t ScaledInt32(double v, double k, std::int32_t missing) noexcept
{
    if (IsMissing(v) || std::isnan(v))
        return missing;
    // The product is formed in double, unlike in ScaledWord, and a value outside the int32 range
    // is held at the nearest limit.
    return fw::SaturateTo<std::int32_t>(v * k);
}

std::int16_t CoefficientWord(double c) noexcept
{
    if (IsMissing(c) || std::isnan(c))
        return std::numeric_limits<std::int16_t>::min();
    // 0.5 gives 16383.5 and is stored as 16383. -1 gives -32767, so a coefficient from -1 to 1
    // can't produce the missing mark -32768.
    return fw::SaturateTo<std::int16_t>(c * 32767.0);
}

FrequencyWords FrequencyWords::FromUserConfig(fw::Bytes user)
{
    // The last byte read is 395, so the span must hold at least 396 bytes.
    FrequencyWords w;
    w.method = fw::U8(user, 384);
    w.start = fw::U16(user, 386);
    w.end = fw::U16(user, 388);
    w.astStart = fw::U16(user, 390);
    w.astEnd = fw::U16(user, 392);
    w.step = fw::U16(user, 394);
    return w;
}

int FrequencyWords::Count(int basis) const noexcept
{
    // A zero step is refused here because it is the divisor below.
    if (step == 0)
        return 0;
    const bool ast = basis == WaveBasisAst;
    const int first = ast ? astStart : start;
    const int last = ast ? astEnd : end;
    // With start 20, end 495 and step 10, 475 / 10 is 47 and the count 48: the part of the range
    // beyond the last whole step is dropped.
    const int n = (last - first) / static_cast<int>(step) + 1;
    return n < 1 ? 0 : n;
}

SpeedDirection MeanCurrentSpeedDirection(const MeanBurstCurrent& current) noexcept
{
    const double first = static_cast<double>(current.value[0]);
    const double second = static_cast<double>(current.value[1]);
    // A -9 in either value passes through unchanged here, and ScaledWord later stores it as
    // missing.
    if (current.kind != 0)
        return {first, second};
    SpeedDirection sd;
    sd.speed = std::sqrt(first * first + second * second);
    if (first != 0.0 || second != 0.0) {
        // With the first component as the y argument the angle runs from the second component's
        // axis towards the first's: (1, 0) gives 90, while (-1, 0) gives -90 and becomes 270
        // below.
        sd.direction = std::atan2(first, second) * kRadiansToDegrees;
        if (sd.direction < 0.0)
            sd.direction += 360.0;
    }
    return sd;
}

Record WaveParameterRecord(const WavePar& parIn, const MeanBurstCurrent& currentIn, std::uint8_t method,
                           const BcdClock& clock)
{
    // The library's records are packed: read them through aligned copies.
    WavePar p;
    std::memcpy(&p, &parIn, sizeof p);
    MeanBurstCurrent current;
    std::memcpy(&current, &currentIn, sizeof current);
    const auto f = [](float v) { return static_cast<double>(v); };
    const SpeedDirection mean = MeanCurrentSpeedDirection(current);

    // The fields fill bytes 10 to 69 without a gap. The rest up to the checksum word keeps the
    // zeros the buffer was created with.
    RecordBuffer r(kQmWaveParameters, SizeOf(kQmWaveParameters, 0, 0), clock);
    r.U8(10, static_cast<std::uint8_t>(p.spectrumType & 0xFF)).U8(11, method);
    r.U16(12, ScaledWord(f(p.Hm0), 1000)).U16(14, ScaledWord(f(p.H3), 1000));
    r.U16(16, ScaledWord(f(p.H10), 1000)).U16(18, ScaledWord(f(p.Hmax), 1000));
    r.U16(20, ScaledWord(f(p.Tm02), 100)).U16(22, ScaledWord(f(p.Tp), 100)).U16(24, ScaledWord(f(p.Tz), 100));
    r.U16(26, ScaledWord(f(p.DirTp), 100)).U16(28, ScaledWord(f(p.SprTp), 100)).U16(30, ScaledWord(f(p.Mdir), 100));
    // With this factor 0.5 is stored as 32767, and 1.0 reaches the upper limit and is stored as
    // 65534.
    r.U16(32, ScaledWord(f(p.UI), 65535));
    // A missing pressure is marked by the lowest int32, so -1 remains a valid pressure. The two
    // surface distances further down use -1 as their mark.
    r.I32(34, ScaledInt32(f(p.meanPressure), 1000, std::numeric_limits<std::int32_t>::min()));
    // Only the low 16 bits of the counts are kept, so 65536 would be stored as 0.
    r.U16(38, static_cast<std::uint16_t>(p.noDetects & 0xFFFF));
    r.U16(40, static_cast<std::uint16_t>(p.badDetects & 0xFFFF));
    r.U16(42, ScaledWord(mean.speed, 1000)).U16(44, ScaledWord(mean.direction, 100));
    r.I32(46, p.errorCode);
    r.I32(50, ScaledInt32(f(p.meanAstDistance), 1000, -1));
    r.I32(54, ScaledInt32(f(p.meanAstDistanceIce), 1000, -1));
    r.U16(58, ScaledWord(f(p.aliasCutoffFrequency), 1000));
    r.U16(60, ScaledWord(f(p.T3), 100)).U16(62, ScaledWord(f(p.T10), 100)).U16(64, ScaledWord(f(p.Tmax), 100));
    r.U16(66, ScaledWord(f(p.Hmean), 1000));
    r.U16(68, static_cast<std::uint16_t>(p.zeroCrossings & 0xFFFF));
    return r.Finish();
}

Record BandRecord(const WaveBandEst& bandIn, std::uint8_t method, const BcdClock& clock)
{
    WaveBandEst b;
    std::memcpy(&b, &bandIn, sizeof b);
    const auto f = [](float v) { return static_cast<double>(v); };
    // Fields end at byte 31; the bytes between them and the checksum word stay zero.
    RecordBuffer r(kQmWaveBandEstimate, SizeOf(kQmWaveBandEstimate, 0, 0), clock);
    r.U8(10, static_cast<std::uint8_t>(b.spectrumType & 0xFF)).U8(11, method);
    r.U16(12, ScaledWord(f(b.fLow), 1000)).U16(14, ScaledWord(f(b.fHigh), 1000));
    r.U16(16, ScaledWord(f(b.Hm0), 1000)).U16(18, ScaledWord(f(b.Tm02), 100)).U16(20, ScaledWord(f(b.Tp), 100));
    // DirTp, Mdir, SprTp: not the order of the parameter record.
    r.U16(22, ScaledWord(f(b.DirTp), 100)).U16(24, ScaledWord(f(b.Mdir), 100)).U16(26, ScaledWord(f(b.SprTp), 100));
    r.I32(28, static_cast<std::int32_t>(b.status));
    return r.Finish();
}

Record EnergySpectrumRecord(const ScaledEnergySpectra& spectraIn, std::uint8_t spectrumKind, int basis,
                            const FrequencyWords& words, const BcdClock& clock)
{
    const BasisRule* rule = FindBasis(basis);
    if (rule == nullptr || (spectrumKind & rule->kindBit) == 0)
        return {};
    const int n = words.Count(basis);
    // The copy loop reads n values from the array of this basis, so a count above its capacity
    // would run past the array's end.
    if (n < 1 || n > rule->capacity)
        return {};
    // `values` points into this copy, which therefore has to live until the loop below is done.
    const auto spectra = std::make_unique<ScaledEnergySpectra>();
    std::memcpy(spectra.get(), &spectraIn, sizeof *spectra);
    std::int32_t scale = 0;
    const std::uint16_t* values = nullptr;
    std::uint16_t first = words.start;
    std::uint16_t last = words.end;
    switch (basis) {
    case WaveBasisPressure:
        scale = spectra->scalePressure;
        values = spectra->pressureScaled;
        break;
    case WaveBasisVelocity:
        scale = spectra->scaleVelocity;
        values = spectra->velocityScaled;
        break;
    // FindBasis has already turned unknown bases away, so only the surface-track basis arrives
    // here. It alone has its own frequency limits; the step is shared.
    default:
        scale = spectra->scaleAst;
        values = spectra->astScaled;
        first = words.astStart;
        last = words.astEnd;
        break;
    }
    RecordBuffer r(kQmEnergySpectrum, SizeOf(kQmEnergySpectrum, 0, n), clock);
    r.U8(10, static_cast<std::uint8_t>(basis)).U16(12, static_cast<std::uint16_t>(n));
    r.U16(14, first).U16(16, last).U16(18, words.step);
    // A zero or negative scale is stored as 1, which also keeps a negative number from turning
    // into a huge unsigned one.
    r.U32(38, static_cast<std::uint32_t>(std::max<std::int32_t>(scale, 1)));
    for (int i = 0; i < n; ++i) {
        std::uint16_t v;
        std::memcpy(&v, values + i, sizeof v);
        // For n = 48 the values take bytes 42 to 137 and the checksum word follows at 138, 140
        // bytes in all.
        r.U16(42 + 2 * static_cast<std::size_t>(i), v);
    }
    return r.Finish();
}

Record AstTimeSeriesRecord(const WavePreProcessData& series, int m, double referenceLevel, const BcdClock& clock)
{
    // Zero samples are accepted and give a record without values.
    if (m < 0 || m > kMaxSeriesSamples)
        return {};
    // The level as the record stores it; the values are taken from it, so
    // that a reader adding it back gets the series.
    const std::uint16_t levelWord = fw::SaturateTo<std::uint16_t>(referenceLevel * 100.0);
    // A level of 12.509 is stored as 1250 and used as 12.5, so a distance of 15 becomes 2.5 and is
    // stored as 2500.
    const double level = levelWord * 0.01;
    const auto word = [level](float value) {
        const double v = static_cast<double>(value);
        // The missing test must see the value before the level is taken off: -9 minus 12.5 would
        // no longer be recognised.
        return IsMissing(v) ? kMissingWord : ScaledWord(v - level, 1000);
    };
    const auto* base = reinterpret_cast<const std::uint8_t*>(&series);
    const auto valueAt = [base](std::size_t offset, std::size_t index) {
        float v;
        std::memcpy(&v, base + offset + index * sizeof(float), sizeof v);
        return v;
    };
    RecordBuffer r(0x67, SizeOf(0x67, 0, m), clock);
    const auto um = static_cast<std::size_t>(m);
    r.U16(10, static_cast<std::uint16_t>(m)).U16(22, levelWord);
    // The distances come first, two per sample, then the pressures. For m = 1024 the distances
    // start at byte 24, the pressures at 4120 and the checksum word stands at 6168.
    for (std::size_t i = 0; i < 2 * um; ++i)
        r.U16(24 + 2 * i, word(valueAt(offsetof(WavePreProcessData, astOut), i)));
    for (std::size_t i = 0; i < um; ++i)
        r.U16(24 + 4 * um + 2 * i, word(valueAt(offsetof(WavePreProcessData, pressureOut), i)));
    return r.Finish();
}

Record FourierCoefficientRecord(const WaveSpectrum& spectrum, const FrequencyWords& words, const BcdClock& clock)
{
    const int n = words.Count(WaveBasisPressure);
    if (n < 1 || n > kMaxBins)
        return {};
    // The spectrum's four coefficient arrays in their order.
    constexpr std::size_t arrays[4] = {offsetof(WaveSpectrum, minusB1), offsetof(WaveSpectrum, minusA1),
                                       offsetof(WaveSpectrum, minusA2), offsetof(WaveSpectrum, b2)};
    const auto* base = reinterpret_cast<const std::uint8_t*>(&spectrum);
    const auto un = static_cast<std::size_t>(n);
    RecordBuffer r(kQmFourierCoefficients, SizeOf(kQmFourierCoefficients, 0, n), clock);
    r.U8(11, words.method).U16(12, static_cast<std::uint16_t>(n));
    r.U16(14, words.start).U16(16, words.end).U16(18, words.step);
    for (std::size_t a = 0; a < 4; ++a)
        for (std::size_t i = 0; i < un; ++i) {
            float c;
            std::memcpy(&c, base + arrays[a] + i * sizeof(float), sizeof c);
            // The arrays are stored back to back with n values each, not with their full capacity:
            // for n = 48 the second one starts at byte 126 and the checksum word stands at 414.
            r.I16(30 + 2 * (a * un + i), CoefficientWord(static_cast<double>(c)));
        }
    return r.Finish();
}

Record QualityRecord(fw::Bytes profile, int beams, int cells, const CurrentQualityArea1& area1,
                     const CurrentQualityArea2& area2)
{
    // Twelve bytes cover what is read from the profile: the id, the clock and the word at byte 10.
    // The count limits keep the loops inside the quality areas.
    if (beams < 0 || beams > kQualityMaxBeams || cells < 0 || cells > kQualityMaxCells || profile.size() < 12)
        return {};
    BcdClock clock{};
    std::copy_n(profile.begin() + QmRecord::kClockOffset, clock.size(), clock.begin());
    const std::uint8_t id = profile[QmRecord::kIdOffset];
    const auto ub = static_cast<std::size_t>(beams);
    const auto uc = static_cast<std::size_t>(cells);
    const std::size_t n = ub * uc;

    RecordBuffer r(kQmCurrentQuality, SizeOf(kQmCurrentQuality, beams, cells), clock);
    // The other profile kinds hold their error code at byte 10, where FillSampleBlock reads it, so
    // for them this word stays zero.
    if (id == kQmHrProfile || id == kQmNewFamilyProfile)
        r.U16(10, fw::U16(profile, QmRecord::kMillisecondsOffset));
    r.U8(12, static_cast<std::uint8_t>(beams)).U8(13, static_cast<std::uint8_t>(cells));
    for (std::size_t j = 0; j < ub; ++j)
        for (std::size_t i = 0; i < uc; ++i) {
            // Values run cell by cell within a beam. With 3 beams and 20 cells n is 60: velocities
            // start at byte 14, then the next blocks at 134 and 254, the flags at 374 and the cell
            // values at 434. The first cell of the second beam has k = 20.
            const std::size_t k = j * uc + i;
            r.I16(14 + 2 * k, fw::SaturateTo<std::int16_t>(static_cast<double>(area2.velocity[j][i])));
            r.U16(14 + 2 * n + 2 * k, ScaledWord(static_cast<double>(area2.snr[j][i]), 100));
            r.U16(14 + 4 * n + 2 * k, ScaledWord(static_cast<double>(area2.third[j][i]), 100));
            r.U8(14 + 6 * n + k, static_cast<std::uint8_t>(area1.beamFlags[j][i] & 0xFF));
        }
    // Each beam and cell pair takes 7 bytes, so this base can be odd: 3 beams and 5 cells give
    // 119.
    const std::size_t cellBase = 14 + 7 * n;
    for (std::size_t i = 0; i < uc; ++i) {
        r.U16(cellBase + 2 * i, ScaledWord(static_cast<double>(area2.cellValue1[i]), 1000));
        r.U16(cellBase + 2 * uc + 2 * i, ScaledWord(static_cast<double>(area2.cellValue2[i]), 100));
        r.U16(cellBase + 4 * uc + 2 * i, ScaledWord(static_cast<double>(area2.cellValue3[i]), 1000));
        r.U8(cellBase + 6 * uc + i, static_cast<std::uint8_t>(area1.cellChecks[i] & 0xFF));
        r.U8(cellBase + 7 * uc + i, static_cast<std::uint8_t>(area2.rejected[i] & 0xFF));
    }
    return r.Finish();
}

std::vector<Record> WaveResultRecords(const CWaveDataEx& wave, const FrequencyWords& words)
{
    std::vector<Record> out;
    const BcdClock clock = SystemTimeToBcdClock(wave.burstTime);
    out.push_back(WaveParameterRecord(wave.wavePar, wave.meanCurrent, words.method, clock));
    out.push_back(BandRecord(wave.bandEst[0], words.method, clock));
    out.push_back(BandRecord(wave.bandEst[1], words.method, clock));
    std::uint8_t kind;
    // The kind byte is copied out by its offset because the spectrum structure is packed. It
    // decides which bases get a record.
    std::memcpy(&kind, reinterpret_cast<const std::uint8_t*>(&wave.spectrum) + offsetof(WaveSpectrum, spectrumKind),
                sizeof kind);
    for (const BasisRule& b : kBases)
        out.push_back(EnergySpectrumRecord(wave.scaledSpectra, kind, b.basis, words, clock));
    // The SUV setting selects which of the two pre-processed series belongs to this burst.
    const WavePreProcessData& series = wave.settings.suvDataCollection != 0 ? wave.preProcessSuv : wave.preProcess;
    out.push_back(AstTimeSeriesRecord(series, wave.SampleCount(), wave.astWindowOffset, clock));
    out.push_back(FourierCoefficientRecord(wave.spectrum, words, clock));
    // The builders report failure by an empty record. Removing those once at the end keeps the
    // rest in file order.
    std::erase_if(out, [](const Record& r) { return r.empty(); });
    return out;
}

} // namespace processed
