/*
 * Turns a byte string into settings, a header and a synthetic burst for the wave library, runs the
 * burst and counts the outputs that are not finite. For each of four methods the order is
 * Configure, LoadBurst, PreProcess, one processing call and CheckResults. One Input is consumed
 * across all four, so each method goes on reading where the one before stopped. The library is
 * called without a handle, so what one step sets is what the next one works on. Checker gathers
 * the failures of the whole run and keeps the text of the first.
 */
#include "wavelibfuzz.h"

#include "tidemathix64.h"

#include <cmath>
#include <cstring>
#include <limits>
#include <memory>

namespace {

// The input, read front to back; past its end every byte is 0, which keeps
// the usual value of every field.
class Input {
public:
    Input(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}

    // The position stops at size_, so an empty input never touches data_, which may then be null.
    std::uint8_t U8() { return at_ < size_ ? data_[at_++] : 0; }
    std::uint16_t U16() { return static_cast<std::uint16_t>(U8() | (U8() << 8)); }
    std::uint32_t U32() { return static_cast<std::uint32_t>(U16()) | (static_cast<std::uint32_t>(U16()) << 16); }

    // Mostly `usual`; else a value from the table of awkward ones, or any
    // 32-bit pattern.
    float Float(float usual)
    {
        // A usual value costs one byte. Only modes from 0xE0 up read four more, which moves the
        // bytes of the fields after it.
        const std::uint8_t mode = U8();
        if (mode < 0xA0)
            return usual;
        return Awkward(mode);
    }
    // Always one of the awkward values (for a field that is being changed).
    float AwkwardFloat() { return Awkward(static_cast<std::uint8_t>(0xA0 | U8())); }

    std::int32_t Int(std::int32_t usual)
    {
        // The table has 26 entries and modes 0xB0 to 0xEF are 64 in number, so every entry can be
        // reached: mode 0xB0 is 176, and 176 % 26 = 20 picks 1024.
        static constexpr std::int32_t kInts[] = {0, 1, 2, 3, 4, 5, 7, 8, 15, 16, -1, -2, 63, 64, 90, 91, 200, 400,
                                                 512, 513, 1024, 2048, 65535, 65536, INT32_MAX, INT32_MIN};
        const std::uint8_t mode = U8();
        if (mode < 0xB0)
            return usual;
        // Modes 0xF0 to 0xFF fall through to a full 32-bit value from the next four bytes.
        if (mode < 0xF0)
            return kInts[mode % (sizeof kInts / sizeof kInts[0])];
        return static_cast<std::int32_t>(U32());
    }

private:
    // Expects a mode of 0xA0 or more. Float passes 0xA0 to 0xFF; AwkwardFloat forces bits 7 and 5
    // on, which leaves 0xA0 to 0xBF for the table and 0xE0 to 0xFF for raw bits. Past the end of
    // the input AwkwardFloat passes 0xA0, so it gives 160 % 25 = 10, the entry 0.5.
    float Awkward(std::uint8_t mode)
    {
        static constexpr float kInf = std::numeric_limits<float>::infinity();
        // Besides the special values there are finite ones that overflow only once used: 1.9e19
        // squared is about 3.6e38, above the largest float of about 3.4e38. Adding or removing an
        // entry changes the divisor, and so the value that a stored input selects.
        static const float kFloats[] = {std::numeric_limits<float>::quiet_NaN(),
                                        kInf,
                                        -kInf,
                                        0.0f,
                                        -0.0f,
                                        1.4e-45f,
                                        -1.4e-45f,
                                        1.0e-30f,
                                        -1.0f,
                                        1.0f,
                                        0.5f,
                                        2.0f,
                                        1.0e3f,
                                        -1.0e3f,
                                        10001.0f,
                                        -7531.0f,
                                        65535.0f,
                                        1.0e9f,
                                        -1.0e9f,
                                        1.9e19f,
                                        1.0e38f,
                                        -1.0e38f,
                                        3.0e38f,
                                        std::numeric_limits<float>::max(),
                                        -std::numeric_limits<float>::max()};
        if (mode < 0xE0)
            return kFloats[mode % (sizeof kFloats / sizeof kFloats[0])];
        const std::uint32_t bits = U32();
        float f;
        // Copying the bytes reinterprets the pattern without breaking the aliasing rules; the
        // result may be a NaN of any payload.
        std::memcpy(&f, &bits, sizeof f);
        return f;
    }

    // Borrowed from the caller, who must keep the bytes alive while the Input is in use.
    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t at_ = 0;
};

// Collects the outputs that break the library's promise.
class Checker {
public:
    // Keeps the pointer, which may be null when the caller wants just the count.
    explicit Checker(std::string* first) : first_(first) {}

    void Finite(const char* what, float v, int index = -1)
    {
        // NaN and both infinities fail here; a marker such as -9 is finite and passes.
        if (!std::isfinite(v))
            Bad(what, v, index);
    }
    // Arrays of the packed records need not be aligned: read through bytes.
    void Finite(const char* what, const float* v, int n)
    {
        const auto* bytes = reinterpret_cast<const unsigned char*>(v);
        for (int i = 0; i < n; ++i) {
            float x;
            std::memcpy(&x, bytes + i * sizeof(float), sizeof x);
            Finite(what, x, i);
        }
    }
    // The field's bytes, for unaligned members of the packed records.
    template <typename Record>
    void FiniteAt(const char* what, const Record& record, std::size_t offset, int n = 1)
    {
        // With n above 1 the run goes on into the members behind the one at offset, so these must
        // be floats without gaps. The index reported counts from that first member, not within
        // each member.
        for (int i = 0; i < n; ++i) {
            float v;
            std::memcpy(&v, reinterpret_cast<const unsigned char*>(&record) + offset + i * sizeof(float), sizeof v);
            Finite(what, v, n > 1 ? i : -1);
        }
    }
    // NaN allowed, infinity not (the mean spread of a band without energy).
    void NotInfinite(const char* what, float v)
    {
        if (std::isinf(v))
            Bad(what, v, -1);
    }
    int Count() const { return count_; }

private:
    void Bad(const char* what, float v, int index)
    {
        // Every failure is counted, but only the first is turned into text, for example "astOut[7]
        // = nan"; without an index the brackets are left out.
        if (count_++ == 0 && first_ != nullptr) {
            *first_ = what;
            if (index >= 0)
                *first_ += "[" + std::to_string(index) + "]";
            *first_ += " = " + std::to_string(v);
        }
    }
    std::string* first_;
    int count_ = 0;
};

// Each record where a caller's own variable of it would be.
struct Buffers {
    // The alignment holds for the start of each record only. Members inside a packed one can still
    // be unaligned, which is why the checks copy them out by offset.
    alignas(8) WavePreProcessData pre;
    alignas(8) WaveSpectrum spectrum;
    alignas(8) ScaledEnergySpectra scaledAll;
    alignas(8) ScaledEnergySpectrum scaled;
    alignas(8) FullDirSpectrum full;
    alignas(8) WaveSpectraUsed used;
};

// Only nine entries are given; the other seven are zero.
constexpr std::int16_t kBeamGeometry[16] = {6461, -3231, -3231, 0, 5596, -5596, 1506, 1506, 1506};
// Entry 0 is what an exhausted input selects, so the usual burst has 256 samples. The rest mixes
// powers of two with their neighbours (63, 65, 2047) and the extremes 0, 1 and 65535.
constexpr std::uint16_t kSampleCounts[] = {256, 64, 128, 512, 1024, 2048, 0, 1, 63, 65, 1000, 2047, 4096, 65535};

// Fills the instrument and processing settings, with usual values that suit the method. The order
// of the reads decides which input byte reaches which field, so a read added in the middle changes
// the meaning of stored inputs.
void Configure(Input& in, int method)
{
    const bool beams = method == WaveMethodMLM || method == WaveMethodMLMST;
    WaveInstrumentConfig c{};
    c.pingCount = in.Int(1000000);
    c.rateCode = in.Int(1);
    c.samplesPerBurst = in.Int(1024);
    c.acousticFrequency = in.Float(600000.0f);
    c.beamAngle = in.Float(25.0f);
    c.familyCode = in.Int(3);
    c.coordCode = in.Int(beams ? 2 : 0);
    std::memcpy(c.beamGeometry, kBeamGeometry, sizeof c.beamGeometry);
    // Replaces at most three geometry entries; the modulo keeps the index within the 16, and the
    // same entry may be hit twice.
    for (int n = in.U8() % 4; n > 0; --n)
        c.beamGeometry[in.U8() % 16] = static_cast<std::int16_t>(in.U16());
    // The cast keeps the low 16 bits, so the table value 65535 arrives as -1 and 65536 as 0.
    c.cellWord = static_cast<std::int16_t>(in.Int(100));
    c.waveModeFlags = static_cast<std::uint16_t>(in.Int(0));
    QMSetInstrumentConfig(&c);

    WaveProcPar p{};
    p.method = method;
    p.startFrequency = in.Float(0.02f);
    p.endFrequency = in.Float(0.49f);
    p.startFrequencyAst = in.Float(0.02f);
    p.endFrequencyAst = in.Float(0.99f);
    p.frequencyStep = in.Float(0.01f);
    p.mountingHeight = in.Float(0.5f);
    p.directionalOffset = in.Float(0.0f);
    p.smoothingBins = in.Int(64);
    p.smoothingBinsAst = in.Int(64);
    // The usual basis is pressure for PUV and MLM and AST for SUV and MLMST.
    p.spectrumBasis = in.Int(method == WaveMethodPUV || method == WaveMethodMLM ? WaveBasisPressure : WaveBasisAst);
    p.beamsIncluded = in.Int(method == WaveMethodMLMST ? 15 : 7);
    p.directionCount = in.Int(90);
    p.pressureOffset = in.Float(0.0f);
    p.directionConvention = in.U8() & 1;
    QMSetProcPar(&p);
}

// Header and samples of one burst: a regular swell over a current, with
// single values of the input's choice put anywhere.
void LoadBurst(Input& in)
{
    WaveHeader h{};
    const std::uint8_t countChoice = in.U8();
    // The modulo over 14 entries accepts any byte: 15 % 14 = 1 selects 64 samples.
    h.sampleCount = kSampleCounts[countChoice % (sizeof kSampleCounts / sizeof kSampleCounts[0])];
    h.cellPositionRaw = static_cast<std::int16_t>(in.Int(350));
    h.batteryVoltage = in.Float(12.0f);
    h.soundSpeed = in.Float(1500.0f);
    h.heading = in.Float(30.0f);
    h.pitch = in.Float(1.0f);
    h.roll = in.Float(-2.0f);
    h.temperature = in.Float(10.0f);
    h.cellSizeRaw = static_cast<std::int16_t>(in.Int(3213));
    for (auto& a : h.noiseAmplitude)
        a = static_cast<std::uint16_t>(in.Int(20));
    h.headerFlag = in.U8();
    h.astOffset = in.Float(0.0f);
    // Bit 7 chooses between two ways of handing over the same header. The flat call has no
    // argument for astOffset, so that value reaches the library only through the struct.
    const bool flat = (in.U8() & 0x80) != 0;
    if (flat)
        QMSetWaveHeaderLV(h.sampleCount, h.cellPositionRaw, h.batteryVoltage, h.soundSpeed, h.heading, h.pitch,
                          h.roll, h.temperature, h.cellSizeRaw, h.noiseAmplitude, h.headerFlag);
    else
        QMSetWaveHeader(&h);

    // The swell: depth, height, cycles per burst, current.
    const auto depth = static_cast<double>(in.Float(10.0f));
    const auto height = static_cast<double>(in.Float(0.8f));
    const int cycles = 1 + in.U8() % 64;
    const auto current = static_cast<double>(in.Float(0.2f));
    // Separate from the header's pitch and roll, and used only by the SUV loader, which carries an
    // attitude with each sample.
    const float pitch = in.Float(1.0f);
    const float roll = in.Float(-2.0f);
    const std::uint8_t loader = in.U8();
    int count = h.sampleCount;
    // Cases 5 to 7 make the number of samples sent differ from the number announced in the header:
    // for 256 announced, 255, 259 or 128 are sent. An announced 0 can become -1, and the loops
    // below then send nothing.
    switch (in.U8() % 8) {
    case 5: count -= 1; break;
    case 6: count += 3; break;
    case 7: count /= 2; break;
    default: break;
    }
    // Bounds the work when the header announces 65535, yet stays above 4096 so that a burst longer
    // than the largest power of two in the table is still sent.
    if (count > 4200)
        count = 4200;

    // Single values of the input's choice: sample, field, value.
    struct Override {
        int sample;
        int field;
        float value;
    };
    Override overrides[16];
    // The modulo gives 0 to 16, which just fits the array.
    const int overrideCount = in.U8() % 17;
    for (int i = 0; i < overrideCount; ++i) {
        // The test on count avoids a division by zero for an empty burst.
        overrides[i].sample = count > 0 ? in.U16() % count : 0;
        overrides[i].field = in.U8() % 12;
        overrides[i].value = in.AwkwardFloat();
    }

    const double pi = 3.141592653589793;
    // With the usual values sample 0 has phase 0 and eta 0.5 * 0.8 = 0.4, so the pressure field is
    // 10.4 and the AST distance 10 - 0.5 - 0.4 = 9.1.
    for (int k = 0; k < count; ++k) {
        const double phase = 2.0 * pi * cycles * k / (count > 0 ? count : 1);
        const double eta = 0.5 * height * std::cos(phase);
        const double orbital = 0.5 * height * std::sin(phase);
        // The positions are a contract with the overrides and the loaders: 0 pressure, 1 AST
        // distance, 2 to 5 velocities, 6 pitch, 7 roll, 8 heading, 9 validity and 10 amplitude.
        // The velocities must stay adjacent, as they are passed on as one block from v[2].
        float v[12] = {static_cast<float>(depth + eta),
                       static_cast<float>(depth - 0.5 - eta),
                       static_cast<float>(current + 0.4 * orbital),
                       static_cast<float>(0.3 * orbital),
                       static_cast<float>(0.1 * eta),
                       static_cast<float>(0.2 * orbital),
                       pitch,
                       roll,
                       30.0f,
                       1.0f, // valid
                       120.0f,
                       100.0f};
        // Applied before validity and amplitude are derived, so an override can change these too.
        // When two name the same sample and field, the later one wins.
        for (int i = 0; i < overrideCount; ++i)
            if (overrides[i].sample == k)
                v[overrides[i].field] = overrides[i].value;
        // A NaN compares unequal to zero and so counts as valid.
        const bool valid = v[9] != 0.0f;
        // Converting a NaN or an out-of-range float to an integer is undefined behaviour, so such
        // values become 0 first.
        const auto amp = static_cast<std::uint16_t>(std::isfinite(v[10]) && v[10] > 0 && v[10] < 65535 ? v[10] : 0);
        const std::uint16_t amplitude[4] = {amp, amp, amp, 100};
        // One loader serves the whole burst: 1 is the SUV struct, 2 the flat call, and 0 and 3
        // both take the plain struct.
        if ((loader & 0x3) == 1) {
            WaveSampleSUV s{};
            s.valid = valid ? 1 : 0;
            s.sampleHeading = v[8];
            s.samplePitch = v[6];
            s.sampleRoll = v[7];
            s.pressure = v[0];
            s.astDistance = v[1];
            std::memcpy(s.velocity, &v[2], sizeof s.velocity);
            std::memcpy(s.amplitude, amplitude, sizeof s.amplitude);
            QMSetWaveSampleSUV(&s);
        } else if ((loader & 0x3) == 2) {
            QMSetWaveSampleLV(valid ? 1 : 0, v[0], v[1], &v[2], amplitude);
        } else {
            WaveSample s{};
            s.valid = valid ? 1 : 0;
            s.pressure = v[0];
            s.astDistance = v[1];
            std::memcpy(s.velocity, &v[2], sizeof s.velocity);
            std::memcpy(s.amplitude, amplitude, sizeof s.amplitude);
            QMSetWaveSample(&s);
        }
    }
}

void PreProcess(Input& in, WavePreProcessData& pre, Checker& check)
{
    // The record is shared by all methods and runs, so it is cleared to keep old results out of
    // the checks below.
    std::memset(&pre, 0, sizeof pre);
    pre.astMarginBelow = in.Float(1.25f);
    pre.astMarginAbove = in.Float(2.0f);
    const std::uint8_t flags = in.U8();
    pre.useAstMargins = flags & 1;
    pre.astValid = (flags >> 1) & 1;
    pre.keepAstRaw = (flags >> 2) & 1;
    // Bits 3 and 4 select the entry point; both clear or both set give the plain one. The flat
    // call is handed only astOut, so pressureOut then keeps the zeros from the memset.
    if ((flags & 0x18) == 0x08)
        QMPreProcessSUV(0, &pre);
    else if ((flags & 0x18) == 0x10)
        QMPreProcessLV(0, pre.astOut, pre.astMarginBelow, pre.astMarginAbove, pre.useAstMargins, pre.astValid,
                       pre.keepAstRaw, 0);
    else
        QMPreProcess(0, &pre);
    check.Finite("astOut", pre.astOut, 4096);
    check.Finite("pressureOut", pre.pressureOut, 2048);
}

// Reads back every result after processing. The order matters: b.spectrum is filled early, copied
// into b.used later, and finally handed back to the library and overwritten.
void CheckResults(Input& in, Buffers& b, Checker& check)
{
    WavePar par{};
    QMGetWavePar(&par);
    check.FiniteAt("WavePar.Tm02..meanPressure", par, offsetof(WavePar, Tm02), 15);
    check.FiniteAt("WavePar.meanAstDistance..aliasCutoffFrequency", par, offsetof(WavePar, meanAstDistance), 3);
    check.FiniteAt("WavePar.Hmean", par, offsetof(WavePar, Hmean));

    float lv[16] = {};
    // The integers come back through their own array and are not part of the finiteness check.
    std::int32_t lvInt[4] = {};
    float meanAst = 0.0f;
    QMGetWaveParLV(&lv[0], &lv[1], &lv[2], &lv[3], &lv[4], &lv[5], &lv[6], &lv[7], &lv[8], &lv[9], &lv[10], &lv[11],
                   &lv[12], &lv[13], &lv[14], &lvInt[0], &lvInt[1], &lvInt[2], &lvInt[3], &meanAst);
    check.Finite("QMGetWaveParLV", lv, 15);
    check.Finite("QMGetWaveParLV.meanAstDistance", meanAst);

    std::memset(&b.spectrum, 0, sizeof b.spectrum);
    QMGetWaveSpectrum(&b.spectrum);
    // The count runs from pressureEnergy to the end of the struct, so a member added behind it
    // that is not a float would be read as one.
    check.FiniteAt("WaveSpectrum", b.spectrum, offsetof(WaveSpectrum, pressureEnergy),
                   static_cast<int>((sizeof(WaveSpectrum) - offsetof(WaveSpectrum, pressureEnergy)) / sizeof(float)));

    {
        // Static to keep 9 * 400 floats off the stack; it is cleared at each call because the
        // contents survive between calls.
        static float arrays[9][400];
        std::memset(arrays, 0, sizeof arrays);
        std::int32_t kind = 0, nDir = 0, nEnergy = 0;
        QMGetWaveSpectrumLV(arrays[0], arrays[1], arrays[2], arrays[3], arrays[4], arrays[5], arrays[6], arrays[7],
                            arrays[8], &kind, &nDir, &nEnergy);
        for (const auto& a : arrays)
            check.Finite("QMGetWaveSpectrumLV", a, 400);
    }

    // Bands: the whole grid and one of the input's choice.
    for (int band = 0; band < 2; ++band) {
        WaveBandEst e{};
        // Band 0 asks for 0 to 10, and only band 1 consumes input. Its limits may come out
        // reversed, negative or NaN.
        const float fLow = band == 0 ? 0.0f : in.Float(0.05f);
        const float fHigh = band == 0 ? 10.0f : in.Float(0.2f);
        std::memcpy(reinterpret_cast<unsigned char*>(&e) + offsetof(WaveBandEst, fLow), &fLow, sizeof fLow);
        std::memcpy(reinterpret_cast<unsigned char*>(&e) + offsetof(WaveBandEst, fHigh), &fHigh, sizeof fHigh);
        QMGetBandEst(&e);
        check.FiniteAt("WaveBandEst.Hm0..SprTp", e, offsetof(WaveBandEst, Hm0), 6);
        float spread;
        std::memcpy(&spread, reinterpret_cast<const unsigned char*>(&e) + offsetof(WaveBandEst, meanSpread),
                    sizeof spread);
        check.NotInfinite("WaveBandEst.meanSpread", spread);
    }
    {
        float v[7] = {};
        float meanSpread = 0.0f;
        std::int16_t status = 0;
        QMGetBandEstLV(&v[0], &v[1], &v[2], &v[3], &v[4], &v[5], &meanSpread, &status);
        check.Finite("QMGetBandEstLV", v, 6);
        check.NotInfinite("QMGetBandEstLV.meanSpread", meanSpread);
    }

    for (std::int32_t kind : {0, 1, 2}) {
        MeanBurstCurrent current{};
        current.kind = kind;
        QMGetMeanBurstCurrent(&current);
        check.FiniteAt("MeanBurstCurrent", current, offsetof(MeanBurstCurrent, value), 3);
        float v[3] = {};
        QMGetMeanBurstCurrentLV(kind, &v[0], &v[1], &v[2]);
        check.Finite("QMGetMeanBurstCurrentLV", v, 3);
    }

    QMGetScaledEnergySpecAllType(&b.scaledAll);
    QMGetScaledEnergySpec(&b.scaled);

    std::memset(&b.full, 0, sizeof b.full);
    QMGetFullWaveDirSpectrum(&b.full);
    // The two-dimensional array is checked as one run of 200 * 90 = 18000 floats, so a reported
    // index i means row i / 90, column i % 90.
    check.Finite("QMGetFullWaveDirSpectrum", &b.full.value[0][0], 200 * 90);
    std::memset(&b.full, 0, sizeof b.full);
    QMGetFullDirSpectraWithEnergy(&b.full);
    check.Finite("QMGetFullDirSpectraWithEnergy", &b.full.value[0][0], 200 * 90);

    // The library's own spectrum handed back as a caller stores it.
    std::memset(&b.used, 0, sizeof b.used);
    // The usual values are those the library just returned; the input may replace the kind or
    // either dimension while the energies stay the same.
    b.used.kind = static_cast<std::uint32_t>(in.Int(b.spectrum.spectrumKind));
    b.used.nDir = in.Int(b.spectrum.nDir);
    b.used.nEnergy = in.Int(b.spectrum.nEnergy);
    // Depends on the layout of WaveSpectrum: the bytes from astEnergy on must match the order of
    // values and be at least as many.
    std::memcpy(b.used.values, reinterpret_cast<const unsigned char*>(&b.spectrum) + offsetof(WaveSpectrum, astEnergy),
                sizeof b.used.values);
    QMSetSpectraUsed(&b.used);
    QMGetScaledEnergySpec(&b.scaled);

    QMSetFourierCoefficientSpectra(&b.spectrum);
    // Overwrites the record that was just handed in, so nothing after this can use the first
    // spectrum.
    QMGetDirectionalSpectrum(&b.spectrum);
    check.FiniteAt("QMGetDirectionalSpectrum", b.spectrum, offsetof(WaveSpectrum, pressureEnergy),
                   static_cast<int>((sizeof(WaveSpectrum) - offsetof(WaveSpectrum, pressureEnergy)) / sizeof(float)));
    std::memset(&b.full, 0, sizeof b.full);
    QMGetFullWaveDirSpectrum(&b.full);
    check.Finite("QMGetFullWaveDirSpectrum (stored)", &b.full.value[0][0], 200 * 90);
}

} // namespace

int KalvoFuzzWaveLib(const std::uint8_t* data, std::size_t size, std::string* first)
{
    // The records are large: one set for the whole run.
    static const auto buffers = std::make_unique<Buffers>();
    // Lives across all four methods, so the count is their sum and `first` belongs to the earliest
    // failure.
    Checker check(first);
    Input in(data, size);
    // A short input is used up by the first methods, and the later ones then run with usual values
    // throughout.
    for (int method : {WaveMethodPUV, WaveMethodSUV, WaveMethodMLM, WaveMethodMLMST}) {
        Configure(in, method);
        LoadBurst(in);
        PreProcess(in, buffers->pre, check);
        // An exhausted input reads 0 here and so takes QMProcessReturnIntLV.
        if ((in.U8() & 0x40) != 0)
            QMProcess();
        else
            QMProcessReturnIntLV();
        CheckResults(in, *buffers, check);
    }
    return check.Count();
}
