// The wave driver: hands a burst to the wave library in its calling order,
// keeps the results, and formats the wave export lines.
#include "records/wavedataex.h"

#include "platform/fastformat.h"
#include "records/settingsarchive.h"
#include "records/wavelibrarycalls.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>
#include <limits>
#include <memory>
#include <mutex>

// ------------------------------------------------------------ library table

namespace {

// Entries are matched to the members of WaveLibraryCalls by position, so the order here has to
// follow that struct's order; two neighbouring functions with the same signature could be swapped
// without the compiler noticing.
const WaveLibraryCalls kLinked = {
    QMSetInstrumentConfig,
    QMSetProcPar,
    QMSetWaveHeader,
    QMSetWaveSample,
    QMSetWaveSampleSUV,
    QMPreProcess,
    QMPreProcessSUV,
    QMProcess,
    QMGetWavePar,
    QMGetMeanBurstCurrent,
    QMGetWaveSpectrum,
    QMGetFullWaveDirSpectrum,
    QMGetBandEst,
    QMGetScaledEnergySpecAllType,
    QMSetSpectraUsed,
    QMSetFourierCoefficientSpectra,
    QMGetFullDirSpectraWithEnergy,
};

// Process-wide selection that each driver operation reads through Current(). It starts at the
// linked table and is reassigned only by ScopedWaveLibrary, so it is never null. It is a plain
// pointer without synchronisation: do not swap tables while another thread runs a driver
// operation.
const WaveLibraryCalls* g_current = &kLinked;

} // namespace

const WaveLibraryCalls& WaveLibraryCalls::Linked() noexcept
{
    return kLinked;
}

const WaveLibraryCalls& WaveLibraryCalls::Current() noexcept
{
    return *g_current;
}

// Keeps the address of `calls`, not a copy, so the table has to outlive this object. The old
// pointer is saved in the initialiser list, before the body overwrites it.
ScopedWaveLibrary::ScopedWaveLibrary(const WaveLibraryCalls& calls) noexcept
    : previous_(g_current)
{
    g_current = &calls;
}

// Puts back the table found at construction, which makes nesting work as long as scopes end in the
// reverse order of their creation.
ScopedWaveLibrary::~ScopedWaveLibrary()
{
    g_current = previous_;
}

// ------------------------------------------------------------ helpers

namespace {

constexpr const char* kBlank = " ";
// The columns are 4 degrees apart, 0 to 356, which covers the full circle: 90 * 4 = 360.
constexpr int kDirectionColumns = 90;
// These three bits are tested against spectrum.spectrumKind in FormatSpectrumRow to tell which
// energy spectra the burst holds.
constexpr std::uint8_t kPressurePresent = 0x01;
constexpr std::uint8_t kVelocityPresent = 0x02;
constexpr std::uint8_t kAstPresent = 0x04;
// Above this mean pressure (dbar) the velocity-based energy stands in for
// a missing AST energy.
constexpr float kPressureBasisDepth = 20.0f;

// The position in each of these tables is the numeric code stored in the parameters or settings,
// so entries may be appended but not reordered: method code 4 prints "MLM-AST".
constexpr const char* kMethodNames[] = {"N/A", "PUV", "SUV", "MLM", "MLM-AST"};
constexpr const char* kCoordinateNames[] = {"ENU", "XYZ", "Beam"};
constexpr const char* kBasisNames[] = {"Pressure", "Velocity", "Optimized", "AST"};

// N is deduced from the table, so the bound follows when a name is added. The negative test comes
// first because a negative code converted to size_t would turn into a huge value. With the five
// method names, code 5 gives "N/A".
template <std::size_t N>
const char* NameOf(const char* const (&names)[N], std::int32_t code)
{
    if (code < 0 || static_cast<std::size_t>(code) >= N)
        return "N/A";
    return names[code];
}

// Decides two things that have to agree: which value ProcessBurst puts in the fourth velocity
// slot, and whether the spectrum export may use the AST axis.
bool IsAstMethod(std::int32_t method) noexcept
{
    return method == WaveMethodSUV || method == WaveMethodMLMST;
}

// round((end - start) / step) + 1 in single precision, half away from
// zero, bounded to the axis array. The library truncates instead, so this
// count can exceed the library's by one; it never exceeds the arrays.
std::int32_t AxisCount(float start, float end, float step, int capacity)
{
    // A step of 0 gives infinity, or NaN when start equals end; both fail the finite test below
    // and yield an empty axis.
    const float quotient = (end - start) / step;
    if (!std::isfinite(quotient))
        return 0;
    const float rounded = std::round(quotient);
    // A quotient of -0.4 rounds to negative zero, which is not below 0, so it still gives one bin;
    // -0.5 rounds to -1 and gives none.
    if (rounded < 0.0f)
        return 0;
    // Tested while still a float, because converting an out-of-range float to an integer is
    // undefined behaviour. Example for the normal path: 0.02 to 0.99 in steps of 0.01 gives 97
    // after rounding, hence 98 bins.
    if (rounded >= static_cast<float>(capacity))
        return capacity;
    return std::min(static_cast<std::int32_t>(rounded) + 1, capacity);
}

void FillAxis(float* axis, int capacity, std::int32_t count, float start, float step)
{
    // The whole array is cleared first, so a shorter axis leaves no frequencies of a longer
    // earlier one behind its end.
    std::fill(axis, axis + capacity, 0.0f);
    // Each value is computed from its index instead of by repeated addition, so rounding errors do
    // not build up along the axis.
    for (std::int32_t i = 0; i < count; ++i)
        axis[i] = start + static_cast<float>(i) * step;
}

// Values separated by blanks, the last one followed by the line end.
void AppendRow(std::string& text, const char* format, const float* values, int count)
{
    // The separator depends on the position, so the row has no trailing blank. An empty row still
    // gets its line end below, which keeps the number of lines in an export block constant.
    for (int i = 0; i < count; ++i) {
        fw::AppendPrintf(text, format, static_cast<double>(values[i]));
        text += i + 1 < count ? ' ' : '\n';
    }
    if (count <= 0)
        text += '\n';
}

// The library's records are byte-packed: their arrays are copied bytewise,
// never read through a float pointer.
void CopyFloats(void* to, const void* from, int count)
{
    // The guard keeps a negative count from becoming an enormous size in the conversion to size_t.
    // The two ranges must not overlap.
    if (count > 0)
        std::memcpy(to, from, static_cast<std::size_t>(count) * sizeof(float));
}

// The records live byte-packed inside this object, at any address; the
// library is handed a naturally aligned copy and what it writes is copied
// back, so that no library access is ever misaligned.
template <typename Record, typename Call>
auto WithAligned(Record& record, Call&& call)
{
    // The copy carries the record's present contents in, so fields set beforehand reach the
    // library as inputs. The copy back happens whatever `call` returns, so a failing call can
    // still change the record. `call` has to return a value, since the result is stored.
    const auto copy = std::make_unique<Record>(record);
    const auto result = call(copy.get());
    record = *copy;
    return result;
}

std::int32_t Bounded(std::int32_t count, int capacity) noexcept
{
    // A negative count from a record becomes 0, so the loops and copies that use it do nothing.
    return std::clamp(count, 0, capacity);
}

} // namespace

// ------------------------------------------------------------ set-up

void CWaveDataEx::SetupProcessing(const WaveProcPar& par)
{
    const WaveLibraryCalls& lib = WaveLibraryCalls::Current();
    // The library adjusts this member, not the caller's `par`; code that needs the parameters in
    // force has to read procPar afterwards.
    procPar = par;

    // A local, aligned and zeroed record can go to the library directly, without WithAligned. The
    // members of `settings` are used as they stand, so they have to be filled in before this call.
    alignas(8) WaveInstrumentConfig config{};
    config.pingCount = settings.pingCount;
    config.rateCode = settings.samplingRateCode;
    config.samplesPerBurst = settings.samplesPerBurst;
    config.acousticFrequency = settings::ToFloat(settings.acousticFrequency);
    config.beamAngle = settings::ToFloat(settings.beamAngle);
    config.familyCode = settings.familyCode;
    config.coordCode = settings.velocityCoordCode;
    std::memcpy(config.beamGeometry, settings.beamGeometry, sizeof config.beamGeometry);
    config.cellWord = static_cast<std::int16_t>(settings.cellWord);
    config.waveModeFlags = settings.waveModeFlags;
    lib.SetInstrumentConfig(&config);

    // The library writes the adjusted parameters back.
    WithAligned(procPar, lib.SetProcPar);

    // Read only after SetProcPar has written back, so both axes are built from the adjusted limits
    // and not from the requested ones.
    const float start = procPar.startFrequency;
    const float end = procPar.endFrequency;
    const float startAst = procPar.startFrequencyAst;
    const float endAst = procPar.endFrequencyAst;
    const float step = procPar.frequencyStep;
    // The two axes share one step but have their own limits and capacities: at most 200
    // directional bins and 400 AST bins.
    dirAxisCount = AxisCount(start, end, step, kMaxDirectionalBins);
    astAxisCount = AxisCount(startAst, endAst, step, kMaxAstBins);
    // The capacity passed is the size of the dirAxis array, 400, although the count is limited to
    // 200; the upper half is therefore zero.
    FillAxis(dirAxis, kMaxAstBins, dirAxisCount, start, step);
    FillAxis(astAxis, kMaxAstBins, astAxisCount, startAst, step);
}

// ------------------------------------------------------------ one burst

bool CWaveDataEx::ProcessBurst(bool withFullDirSpectrum)
{
    // Leaving here touches nothing: hasResults and the results of an earlier burst stay as they
    // were. A false return after Process differs, as hasResults has been cleared by then.
    if (!IsBurstComplete() || !IsBurstValid())
        return false;
    const WaveLibraryCalls& lib = WaveLibraryCalls::Current();
    samplesPassed = 0;

    // The same bounded count goes into the header and drives the loading loop, so the library
    // receives exactly as many samples as it was told to expect.
    const int count = SampleCount();
    alignas(8) WaveHeader header{};
    header.sampleCount = static_cast<std::uint16_t>(count);
    header.cellPositionRaw = static_cast<std::int16_t>(cellPositionWord);
    header.batteryVoltage = settings::ToFloat(batteryVoltage);
    header.soundSpeed = settings::ToFloat(soundSpeed);
    header.heading = settings::ToFloat(heading);
    header.pitch = settings::ToFloat(pitch);
    header.roll = settings::ToFloat(roll);
    header.temperature = settings::ToFloat(temperature);
    header.cellSizeRaw = static_cast<std::int16_t>(cellSizeWord);
    std::memcpy(header.noiseAmplitude, noiseAmplitude, sizeof header.noiseAmplitude);
    header.headerFlag = 0;
    header.astOffset = 0.0f;
    lib.SetWaveHeader(&header);

    // Methods with a surface track carry the second AST distance in place of
    // the fourth velocity.
    const bool astInFourth = IsAstMethod(procPar.method);
    // The fields both sample forms share.
    const auto fillSample = [astInFourth](const WaveBurstSample& s, auto& rec) {
        // `rec` is a generic parameter because the plain and the SUV record are different types
        // with the same field names. The validity flag is passed on and the sample is not skipped,
        // so a missing sample keeps its place in the time series.
        rec.valid = s.valid;
        rec.pressure = settings::ToFloat(s.pressure);
        rec.astDistance = settings::ToFloat(s.astDistance1);
        // The values are gathered in an aligned local array and then copied bytewise, because the
        // record's own array may sit at an unaligned address.
        float v[4];
        for (int b = 0; b < 4; ++b)
            v[b] = settings::ToFloat(s.velocity[b]);
        if (astInFourth)
            v[3] = settings::ToFloat(s.astDistance2);
        std::memcpy(rec.velocity, v, sizeof v);
        std::memcpy(rec.amplitude, s.amplitude, sizeof rec.amplitude);
    };
    // The pre-processing record as the program hands it over.
    const auto prepare = [](WavePreProcessData& d) {
        // Set again for each burst, because the record is a member and still holds whatever the
        // library wrote into it last time.
        d.astMarginBelow = 1.25f;
        d.astMarginAbove = 2.0f;
        d.useAstMargins = 0;
        d.astValid = 0;
        d.keepAstRaw = 0;
        d.done = 0;
    };

    // The sample form depends on the deployment setting, while the content of the fourth slot
    // depends on procPar.method; the two choices are independent. Only the pre-processing buffer
    // of the branch taken is refreshed.
    if (settings.suvDataCollection != 0) {
        for (int i = 0; i < count; ++i) {
            const WaveBurstSample& s = samples[static_cast<std::size_t>(i)];
            alignas(8) WaveSampleSUV rec{};
            fillSample(s, rec);
            rec.sampleHeading = settings::ToFloat(s.heading);
            rec.sampleRoll = settings::ToFloat(s.roll);
            rec.samplePitch = settings::ToFloat(s.pitch);
            lib.SetWaveSampleSUV(&rec);
            // Doubles as the sample count handed to the pre-processing call after the loop, so it
            // has to be raised once for each sample passed.
            ++samplesPassed;
        }
        prepare(preProcessSuv);
        WithAligned(preProcessSuv, [&](WavePreProcessData* d) { return lib.PreProcessSUV(samplesPassed, d); });
    } else {
        for (int i = 0; i < count; ++i) {
            const WaveBurstSample& s = samples[static_cast<std::size_t>(i)];
            alignas(8) WaveSample rec{};
            fillSample(s, rec);
            lib.SetWaveSample(&rec);
            ++samplesPassed;
        }
        prepare(preProcess);
        WithAligned(preProcess, [&](WavePreProcessData* d) { return lib.PreProcess(samplesPassed, d); });
    }

    // Cleared before Process runs, so a burst the library rejects does not leave the previous
    // results marked as current.
    hasResults = 0;
    if (lib.Process() == 0)
        return false;
    WithAligned(wavePar, lib.GetWavePar);
    meanCurrent.kind = 1;
    WithAligned(meanCurrent, lib.GetMeanBurstCurrent);
    WithAligned(spectrum, lib.GetWaveSpectrum);
    // When this is skipped, fullDirSpectrum keeps its earlier contents; pass true if
    // FormatDirSpectrumRow is to describe this burst.
    if (withFullDirSpectrum)
        WithAligned(fullDirSpectrum, lib.GetFullWaveDirSpectrum);
    // The band limits are whatever the band estimates hold (a decoded band
    // record, else 0).
    WithAligned(bandEst[0], lib.GetBandEst);
    WithAligned(bandEst[1], lib.GetBandEst);
    WithAligned(scaledSpectra, lib.GetScaledEnergySpecAllType);
    // Counts only bursts that produced results; those refused by the checks above do not raise it.
    // The results flag is set last, once all records have been fetched.
    ++burstCounter;
    hasResults = 1;
    return true;
}

void CWaveDataEx::ComputeDirectionalSpectra(std::int32_t kind)
{
    const WaveLibraryCalls& lib = WaveLibraryCalls::Current();
    // Zeroed at the start, so entries of `values` beyond the copied count are 0.
    alignas(8) WaveSpectraUsed used{};
    used.kind = static_cast<std::uint32_t>(kind);
    // Counts from a decoded record are bounded to the spectra's arrays.
    used.nDir = Bounded(spectrum.nDir, kMaxDirectionalBins);
    // Both counts are always passed, but only one governs the copy: the pressure and velocity
    // energies have nDir values, the AST energy nEnergy.
    used.nEnergy = Bounded(spectrum.nEnergy, kMaxAstBins);
    if (kind == 0)
        CopyFloats(used.values, spectrum.pressureEnergy, used.nDir);
    else if (kind == 1)
        CopyFloats(used.values, spectrum.velocityEnergy, used.nDir);
    else
        CopyFloats(used.values, spectrum.astEnergy, used.nEnergy);
    // The order matters: the library is first given the energy to use, then the Fourier
    // coefficients from `spectrum`, and only then asked for the two directional spectra derived
    // from them.
    lib.SetSpectraUsed(&used);
    WithAligned(spectrum, lib.SetFourierCoefficientSpectra);
    WithAligned(fullDirSpectrum, lib.GetFullWaveDirSpectrum);
    WithAligned(fullDirSpectrumEnergy, lib.GetFullDirSpectraWithEnergy);
}

void CWaveDataEx::SetFourierCoefficients()
{
    // Performs only the coefficient step of ComputeDirectionalSpectra. `spectrum` may change,
    // since the library's copy is written back over it.
    WithAligned(spectrum, WaveLibraryCalls::Current().SetFourierCoefficientSpectra);
}

// ------------------------------------------------------------ the record's own file

std::int32_t CWaveDataEx::WriteOutput()
{
    // Year 0 is the cleared state of burstTime and stands for "no burst yet".
    if (burstTime.wYear == 0)
        return 0;
    const WavePar p = wavePar;
    std::string line;
    // The time runs month, day, year, so month 7 and day 3 print as "07 03". The braces in
    // double{...} allow only a widening conversion. The line ends in CR LF, whereas the export
    // lines end in LF alone.
    fw::AppendPrintf(line,
                     "%2.2d%s%2.2d%s%4.4d%s%2.2d%s%2.2d%s%2.2d%s%7.2f%s%7.2f%s%7.2f%s%7.2f%s%7.2f%s%7.2f%s%7.2f%s"
                     "%8.2f%s%8.2f%s%8.2f%s%7.2f%s%7.3f%s%8.3f%s%8.2f%s%3d\r\n",
                     burstTime.wMonth, kBlank, burstTime.wDay, kBlank, burstTime.wYear, kBlank, burstTime.wHour,
                     kBlank, burstTime.wMinute, kBlank, burstTime.wSecond, kBlank, double{p.Hm0}, kBlank,
                     double{p.H3}, kBlank, double{p.H10}, kBlank, double{p.Hmax}, kBlank, double{p.Tm02}, kBlank,
                     double{p.Tp}, kBlank, double{p.meanAstDistance}, kBlank, double{p.DirTp}, kBlank,
                     double{p.SprTp}, kBlank, double{p.Mdir}, kBlank, double{p.UI}, kBlank, spare[0], kBlank,
                     spare[1], kBlank, spare[2], kBlank, p.errorCode);
    // Taken after the line has been formatted, so the lock is held only for the file work. The
    // open test, the write and the flush share one hold, so no other holder of this lock can come
    // between them.
    std::lock_guard<std::mutex> guard(lock_);
    // A record whose file is not open writes nothing.
    if (!output_.IsOpen())
        return 0;
    output_.Write(line.data(), line.size());
    output_.Flush();
    return static_cast<std::int32_t>(line.size());
}

// ------------------------------------------------------------ export text

std::string& CWaveDataEx::WriteProcessingHeader(std::string& text, bool withTitle) const
{
    const WaveProcPar p = procPar;
    if (withTitle) {
        text += "Processing configuration\n";
        text += "---------------------------------------------------------------------\n";
    }
    // The velocity coordinate code is consulted only for SUV collection; for other bursts the line
    // reads "Beam" whatever that code says.
    const char* coordinates =
        settings.suvDataCollection != 0 ? NameOf(kCoordinateNames, settings.velocityCoordCode) : "Beam";
    std::string beams;
    for (int b = 0; b < 4; ++b) {
        // Bit b stands for beam b + 1: a mask of 0x0B has bits 0, 1 and 3 set and gives " 1 2 4".
        if ((p.beamsIncluded & (1 << b)) != 0)
            fw::AppendPrintf(beams, " %d", b + 1);
    }
    fw::AppendPrintf(text, "Tidemathix Version                    %s\n", "3.38");
    fw::AppendPrintf(text, "Processing method                     %s\n", NameOf(kMethodNames, p.method));
    fw::AppendPrintf(text, "Wave Coordinate System                %s\n", coordinates);
    fw::AppendPrintf(text, "Spectrum Selected                     %s\n", NameOf(kBasisNames, p.spectrumBasis));
    fw::AppendPrintf(text, "Wave Direction                        %s\n", p.directionConvention != 0 ? "From" : "To");
    // The list brings its own leading blank, so this label is padded one column less than the
    // others to keep the values aligned.
    fw::AppendPrintf(text, "Beams Included                       %s\n", beams.c_str());
    fw::AppendPrintf(text, "Number of Bins for Smoothing          %d\n", p.smoothingBinsAst);
    fw::AppendPrintf(text, "Start Frequency                       %.2f Hz\n", double{p.startFrequency});
    fw::AppendPrintf(text, "End Frequency                         %.2f Hz\n", double{p.endFrequency});
    fw::AppendPrintf(text, "Start Frequency AST                   %.2f Hz\n", double{p.startFrequencyAst});
    fw::AppendPrintf(text, "End Frequency AST                     %.2f Hz\n", double{p.endFrequencyAst});
    fw::AppendPrintf(text, "Frequency Step                        %.2f Hz\n", double{p.frequencyStep});
    fw::AppendPrintf(text, "Mounting Height                       %.2f m\n", double{p.mountingHeight});
    fw::AppendPrintf(text, "Directional Offset                    %.2f deg\n", double{p.directionalOffset});
    fw::AppendPrintf(text, "Pressure Offset                       %.2f dbar\n", double{p.pressureOffset});
    return text;
}

std::string& CWaveDataEx::FormatWaveParameters(std::string& text) const
{
    // hasResults is not consulted: the row prints whatever the records hold, so callers that want
    // only processed bursts test HasResults first.
    const WavePar p = wavePar;
    const MeanBurstCurrent current = meanCurrent;
    // 31 blank-separated columns: time, spectrum type, five heights, six
    // periods, DirTp, SprTp, Mdir, UI, mean pressure, the two mean AST
    // distances, three counts, the wave cell's current and the error code.
    fw::AppendPrintf(text,
                     "%2.2d%s%2.2d%s%4.4d%s%2.2d%s%2.2d%s%2.2d%s%3d%s"
                     "%5.2f%s%5.2f%s%5.2f%s%5.2f%s%5.2f%s"
                     "%5.2f%s%5.2f%s%5.2f%s%5.2f%s%5.2f%s%5.2f%s"
                     "%6.2f%s%5.2f%s%6.2f%s%5.2f%s"
                     "%7.3f%s%7.3f%s%7.3f%s%4d%s%4d%s%4d%s%5.2f%s%5.1f%s%4d\n",
                     burstTime.wMonth, kBlank, burstTime.wDay, kBlank, burstTime.wYear, kBlank, burstTime.wHour,
                     kBlank, burstTime.wMinute, kBlank, burstTime.wSecond, kBlank, p.spectrumType, kBlank,
                     double{p.Hm0}, kBlank, double{p.H3}, kBlank, double{p.H10}, kBlank, double{p.Hmax}, kBlank,
                     double{p.Hmean}, kBlank, double{p.Tm02}, kBlank, double{p.Tp}, kBlank, double{p.Tz}, kBlank,
                     double{p.T3}, kBlank, double{p.T10}, kBlank, double{p.Tmax}, kBlank, double{p.DirTp}, kBlank,
                     double{p.SprTp}, kBlank, double{p.Mdir}, kBlank, double{p.UI}, kBlank, double{p.meanPressure},
                     kBlank, double{p.meanAstDistance}, kBlank, double{p.meanAstDistanceIce}, kBlank, p.noDetects,
                     kBlank, p.badDetects, kBlank, p.zeroCrossings, kBlank, double{current.value[0]}, kBlank,
                     double{current.value[1]}, kBlank, p.errorCode);
    return text;
}

std::string& CWaveDataEx::FormatDirectionHeader(std::string& text) const
{
    // Always the 90 columns of the full directional spectrum's rows.
    for (int j = 0; j < kDirectionColumns; ++j)
        fw::AppendPrintf(text, "%d%s", 4 * j, kBlank);
    // Unlike the rows from AppendRow, each heading is followed by a blank, the last one included,
    // so the line ends with "356 " before the line end.
    text += '\n';
    return text;
}

bool CWaveDataEx::UsesAstAxis(bool astAxisAllowed) const noexcept
{
    // The basis alone is not enough: an AST basis with a method that has no surface track stays on
    // the directional axis. FormatSpectrumRow applies the same conditions when it picks its column
    // count, so header and row match when the header is formatted with `astAxisAllowed` true.
    const std::int32_t basis = procPar.spectrumBasis;
    return astAxisAllowed && (basis == WaveBasisOptimized || basis == WaveBasisAst) && IsAstMethod(procPar.method);
}

std::string& CWaveDataEx::FormatSpectrumHeader(std::string& text, const char* format, bool astAxisAllowed) const
{
    const bool ast = UsesAstAxis(astAxisAllowed);
    const float* axis = ast ? astAxis : dirAxis;
    // For 98 bins the loop prints 97 axis values and the end frequency fills column 98. A count of
    // 0 or 1 still prints that one column.
    const int count = Bounded(ast ? astAxisCount : dirAxisCount, kMaxAstBins);
    const float end = ast ? procPar.endFrequencyAst : procPar.endFrequency;
    // The last column is the end frequency itself, not a computed value.
    for (int i = 0; i + 1 < count; ++i) {
        // `format` has to hold exactly one floating-point conversion, because a single double is
        // passed with it.
        fw::AppendPrintf(text, format, static_cast<double>(axis[i]));
        text += ' ';
    }
    fw::AppendPrintf(text, format, static_cast<double>(end));
    text += '\n';
    return text;
}

std::string& CWaveDataEx::FormatSpectrumRow(std::string& text) const
{
    // Starts as zeros, so a spectrum that is absent prints as a row of zeros with the full number
    // of columns and the export keeps its shape.
    float values[kMaxAstBins] = {};
    const std::uint8_t present = spectrum.spectrumKind;
    const int dirCount = Bounded(dirAxisCount, kMaxDirectionalBins);
    const int astCount = Bounded(astAxisCount, kMaxAstBins);
    int count = dirCount;
    // The copy is limited by the source's capacity as well as by the column count. With 300 AST
    // columns, a 200-bin source fills the first 200 and the other 100 stay 0.
    const auto take = [&values](const float* source, int capacity, int n) {
        CopyFloats(values, source, std::min(n, capacity));
    };
    const auto takeIf = [&](std::uint8_t bit, const float* source, int capacity, int n) {
        if ((present & bit) != 0)
            take(source, capacity, n);
    };
    const std::int32_t basis = procPar.spectrumBasis;
    if (IsAstMethod(procPar.method)) {
        switch (basis) {
        case WaveBasisPressure:
            takeIf(kPressurePresent, spectrum.pressureEnergy, kMaxDirectionalBins, dirCount);
            break;
        case WaveBasisVelocity:
            takeIf(kVelocityPresent, spectrum.velocityEnergy, kMaxDirectionalBins, dirCount);
            break;
        case WaveBasisAst:
            count = astCount;
            takeIf(kAstPresent, spectrum.astEnergy, kMaxAstBins, astCount);
            break;
        case WaveBasisOptimized:
            count = astCount;
            // The AST energy is preferred when present. The fallback looks only at the mean
            // pressure, not at the presence bits: 20.0 dbar still takes the pressure energy, 20.5
            // the velocity energy. The column count remains that of the AST axis in all three
            // cases.
            if ((present & kAstPresent) != 0)
                take(spectrum.astEnergy, kMaxAstBins, astCount);
            else if (wavePar.meanPressure <= kPressureBasisDepth)
                take(spectrum.pressureEnergy, kMaxDirectionalBins, astCount);
            else
                take(spectrum.velocityEnergy, kMaxDirectionalBins, astCount);
            break;
        // An unknown basis prints zeros over the directional columns.
        default:
            break;
        }
    } else {
        // PUV and MLM: the pressure- or the velocity-based energy; other
        // bases print the empty row.
        if (basis == WaveBasisPressure)
            takeIf(kPressurePresent, spectrum.pressureEnergy, kMaxDirectionalBins, dirCount);
        else if (basis == WaveBasisVelocity)
            takeIf(kVelocityPresent, spectrum.velocityEnergy, kMaxDirectionalBins, dirCount);
    }
    AppendRow(text, "%7.6f", values, count);
    return text;
}

std::string& CWaveDataEx::FormatDirectionRow(std::string& text) const
{
    // Left uninitialised on purpose of the bounded count: exactly `count` entries are written, and
    // the same number is printed.
    float values[kMaxDirectionalBins];
    const int count = Bounded(dirAxisCount, kMaxDirectionalBins);
    CopyFloats(values, spectrum.direction, count);
    AppendRow(text, "%7.1f", values, count);
    return text;
}

std::string& CWaveDataEx::FormatDirSpectrumRow(std::string& text) const
{
    // One line is written per frequency bin, each with the 90 columns of FormatDirectionHeader;
    // with no bins, no text is added.
    const int count = Bounded(dirAxisCount, kMaxDirectionalBins);
    float row[kDirectionColumns];
    for (int i = 0; i < count; ++i) {
        std::memcpy(row, fullDirSpectrum.value[i], sizeof row);
        AppendRow(text, "%8.6f", row, kDirectionColumns);
    }
    return text;
}

std::string& CWaveDataEx::FormatCoefficientRow(std::string& text) const
{
    const int count = Bounded(dirAxisCount, kMaxDirectionalBins);
    float values[kMaxDirectionalBins];
    // Writes four lines in this fixed order, one value per directional bin. With a count of 0 they
    // are four empty lines, so the block keeps its height.
    for (const float* source : {spectrum.minusB1, spectrum.minusA1, spectrum.minusA2, spectrum.b2}) {
        CopyFloats(values, source, count);
        AppendRow(text, "%7.4f", values, count);
    }
    return text;
}

std::string& CWaveDataEx::FormatAstSample(std::string& text, std::int32_t burst) const
{
    // Two AST values per sample; the samples per burst come from the
    // configuration until a header arrives, so they are bounded here.
    const int samplesPerBurst = std::clamp(settings.samplesPerBurst, 0, kMaxSamples);
    // With 1024 samples this gives 2048 lines; the full 2048 samples give 4096, exactly the size
    // of the AST series.
    const int lines = std::min(2 * samplesPerBurst, kMaxAstSeries);
    float ast[kMaxAstSeries];
    float pressure[kMaxPressureSeries];
    // Reads the plain-sample buffer, which ProcessBurst refreshes only when SUV collection is off.
    CopyFloats(ast, preProcess.astOut, kMaxAstSeries);
    CopyFloats(pressure, preProcess.pressureOut, kMaxPressureSeries);
    for (int i = 0; i < lines; ++i) {
        fw::AppendPrintf(text, "%2.2d%s%2.2d%s%7.3f%s%7.3f\n", burst, kBlank, i + 1, kBlank,
                         static_cast<double>(ast[i]), kBlank, static_cast<double>(pressure[i / 2]));
    }
    return text;
}
