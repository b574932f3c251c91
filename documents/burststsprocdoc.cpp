/*
 * Reads the wave results stored per burst in the processed data file and turns them into spectra
 * of the current burst and into time-by-frequency grids. All paths share the one burst record
 * m_burst: ReadStoredGroup fills it from the mapped file, the derive and prepare steps compute on
 * it, and the readers then take their values out of it. A load therefore has to come before a
 * derivation, and building a spectrogram leaves the last group scanned in the record instead of
 * the current burst. The two spectrum readers hand out pointers into the document's own vectors,
 * which the next read refills.
 */
#include "documents/burststsprocdoc.h"

#include "format/memmapfile.h"
#include "format/qmrecord.h"
#include "platform/outofmemory.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>
#include <new>

namespace {

constexpr std::uint8_t kWaveParameterId = 0x60;
// Either bit alone is enough: ReadDirectionalSpectrum tests the two together and returns no
// directional spectrum when one of them is set.
constexpr std::int32_t kErrorDirectionalFailed = 0x10 | 0x20;
// When set, it blanks series 234 in ReadSpectrum and refuses type 234 in ReadDirectionalSpectrum;
// the other types are not affected by it.
constexpr std::int32_t kErrorAstOutOfBounds = 0x40;
constexpr int kDirectionColumns = 90;
// Written where no density is held, so that the directional grid contains neither zeros nor
// negative values.
constexpr float kNoDensity = 1e-7f;

// Rounded to the nearest integer, halves away from zero; 0 for what is not
// a number, and bounded to the int range.
int Nearest(double x)
{
    // Infinities give 0 as well, not the nearer int bound; only finite values reach the bounds
    // below.
    if (!std::isfinite(x))
        return 0;
    const double r = std::round(x);
    // Compared as doubles before the cast, because converting a double outside the int range is
    // undefined behaviour.
    if (r >= static_cast<double>(std::numeric_limits<int>::max()))
        return std::numeric_limits<int>::max();
    if (r <= static_cast<double>(std::numeric_limits<int>::min()))
        return std::numeric_limits<int>::min();
    return static_cast<int>(r);
}

// The settings record takes doubles; the library's axis is built from the
// float values, as the burst record does.
float AsFloat(double v) { return static_cast<float>(v); }

} // namespace

bool CBurstTSProcDoc::OnNewDocument() { return CMyDocument::OnNewDocument(); }

CFileInfo& CBurstTSProcDoc::GetFileInfo() { return GetDataSet().GetProcessedFileInfo(); }

void CBurstTSProcDoc::UpdateTitle() { SetDocumentTitle(GetFileInfo().GetFileTitle() + ":wave"); }

// ---------------------------------------------------------------------------
// Frequency axis of the spectrograms

double CBurstTSProcDoc::GetWaveStartFrequency()
{
    const CWaveProcParam& p = GetWorkspaceWaveProcParam(GetAppState());
    // Has to test the same methods as GetWaveEndFrequency, or the axis would start in one band and
    // end in the other.
    return p.m_method == WaveMethodSUV || p.m_method == WaveMethodMLMST ? p.m_astStartFrequency : p.m_startFrequency;
}

double CBurstTSProcDoc::GetWaveEndFrequency()
{
    const CWaveProcParam& p = GetWorkspaceWaveProcParam(GetAppState());
    return p.m_method == WaveMethodSUV || p.m_method == WaveMethodMLMST ? p.m_astEndFrequency : p.m_endFrequency;
}

double CBurstTSProcDoc::GetWaveFrequencyStep() { return GetWorkspaceWaveProcParam(GetAppState()).m_frequencyStep; }

int CBurstTSProcDoc::GetWaveFrequencyCount()
{
    // The normal band, whatever the method.
    const CWaveProcParam& p = GetWorkspaceWaveProcParam(GetAppState());
    // The negated comparison catches a NaN step as well; an infinite step passes it and needs the
    // second test.
    if (!(p.m_frequencyStep > 0.0) || !std::isfinite(p.m_frequencyStep))
        return 0;
    // Both ends count as bins: 0.02 to 0.99 at a step of 0.01 is 97 steps and 98 bins. Rounding
    // absorbs the binary fraction that could leave the quotient just below 97.
    const int n = Nearest((p.m_endFrequency - p.m_startFrequency) / p.m_frequencyStep) + 1;
    // An end five steps below the start gives -4 here, which becomes 0.
    return std::clamp(n, 0, CWaveDataEx::kMaxAstBins);
}

int CBurstTSProcDoc::GetWaveMethod() { return GetWorkspaceWaveProcParam(GetAppState()).m_method; }

// ---------------------------------------------------------------------------
// Stored bursts

bool CBurstTSProcDoc::ReadProcessedBurst(CQmDataBuffer& scanner)
{
    // A group with parameters but no spectrum gives false too, although the scanner has moved past
    // it. Callers that must tell it from the end of the file use ReadStoredGroup.
    return ReadStoredGroup(scanner) == StoredBurst::Spectrum;
}

CBurstTSProcDoc::StoredBurst CBurstTSProcDoc::ReadStoredGroup(CQmDataBuffer& scanner)
{
    // Set anew on each call, since a previous call leaves the scanner accepting any known id.
    scanner.m_wantedId = kWaveParameterId;
    if (scanner.FindNextRecord() == nullptr)
        return StoredBurst::None;
    const fw::Bytes first = LastScannedRecord(scanner);
    const CSystemTime time = RecordTimeToSystemTime(first);
    // A group is the whole burst: no spectrum or coefficient of an earlier
    // burst stays behind when this one stored none.
    m_burst->spectrum = WaveSpectrum{};
    m_burst->DecodeProcessed(first);
    m_burst->burstTime = time.GetSystemTime();
    // The other records of the group differ in id, so from here on the time alone decides what
    // belongs to it.
    scanner.m_wantedId = CQmDataBuffer::kAnyKnownId;
    // Parameters without a time cannot be matched with other records; their group is the one
    // record. With a time, the loop ends only through its breaks.
    while (!time.IsNull()) {
        // Remembered before the search moves on, so that a record of another time can be given
        // back.
        const std::int64_t before = scanner.Tell();
        if (scanner.FindNextRecord() == nullptr)
            break;
        const fw::Bytes rec = LastScannedRecord(scanner);
        const CSystemTime recordTime = RecordTimeToSystemTime(rec);
        if (recordTime.IsNull() || recordTime != time) {
            // The record belongs to what follows (the next burst's parameters
            // among them): the next search starts at it.
            scanner.Seek(before);
            break;
        }
        m_burst->DecodeProcessed(rec);
    }
    // The spectrum was reset above, so a kind other than 0 comes from this group and not from an
    // earlier burst.
    return m_burst->spectrum.spectrumKind != 0 ? StoredBurst::Spectrum : StoredBurst::NoSpectrum;
}

bool CBurstTSProcDoc::LoadCurrentProcessedBurst()
{
    if (m_currentBurst < 0 || static_cast<std::size_t>(m_currentBurst) >= m_burstOffsets.size())
        return false;
    const std::uint64_t offset = m_burstOffsets[static_cast<std::size_t>(m_currentBurst)];
    // An offset of 0 marks a slot for which no burst was stored.
    if (offset == 0)
        return false;
    CMemMapFile map;
    if (!MapDataFile(map, GetFileInfo().m_path)) {
        fw::ReportOutOfMemory();
        return false;
    }
    const std::uint8_t* base = map.Lock();
    CQmDataBuffer scanner(base, map.GetViewSize(), GetBurstInterval(), 3, 1);
    bool ok = false;
    // The search runs forward from the offset, so the offset must not lie behind the burst's
    // parameter record. A failed seek falls through to the unmapping below.
    if (scanner.Seek(static_cast<std::int64_t>(offset)))
        ok = ReadProcessedBurst(scanner);
    map.Unlock();
    map.Close();
    return ok;
}

bool CBurstTSProcDoc::DeriveDirectionalSpectra(int kind)
{
    WaveProcPar par{};
    GetWorkspaceWaveProcParam(GetAppState()).GetProcPar(par);
    m_burst->SetupProcessing(par);
    // The basis is read from the record's own settings, hence only after SetupProcessing has been
    // given the current ones.
    m_burst->ComputeDirectionalSpectra(kind < 0 ? m_burst->procPar.spectrumBasis : kind);
    return true;
}

bool CBurstTSProcDoc::PrepareFourierCoefficients()
{
    WaveProcPar par{};
    GetWorkspaceWaveProcParam(GetAppState()).GetProcPar(par);
    m_burst->SetupProcessing(par);
    m_burst->SetFourierCoefficients();
    return true;
}

// ---------------------------------------------------------------------------
// Spectra of the current burst

int CBurstTSProcDoc::ReadSpectrum(const std::vector<int>& types, const float** x, const float** values)
{
    if (!LoadCurrentProcessedBurst() || !DeriveDirectionalSpectra(-1))
        return 0;
    const CWaveProcParam& p = GetWorkspaceWaveProcParam(GetAppState());
    const double step = p.m_frequencyStep;
    // No grid without a step.
    if (!(step > 0.0) || !std::isfinite(step))
        return 0;
    // The index of the normal band's last bin, not a count. With bands of 0.02 to 1.0 and 0.02 to
    // 2.0 at 0.01, c is 98 and the MLMST count 199: the other series then hold values in bins 0 to
    // 98 and the missing value in 99 to 198.
    const int c = Nearest((p.m_endFrequency - p.m_startFrequency) / step);
    int f = p.m_method == WaveMethodMLMST ? Nearest((p.m_astEndFrequency - p.m_astStartFrequency) / step) + 1 : c + 1;
    // The stored spectra hold at most the AST band's bins.
    f = std::clamp(f, 0, CWaveDataEx::kMaxAstBins);
    if (f == 0)
        return 0;
    const float start = AsFloat(p.m_startFrequency);
    const float astStart = AsFloat(p.m_astStartFrequency);
    const float fstep = AsFloat(step);
    const bool astOutOfBounds = (m_burst->wavePar.errorCode & kErrorAstOutOfBounds) != 0;
    const WaveSeriesContext ctx = SeriesContext();
    const std::size_t n = types.size();
    const auto bins = static_cast<std::size_t>(f);
    m_xValues.assign(n * bins, 0.0f);
    m_values.assign(n * bins, 0.0f);
    for (std::size_t k = 0; k < n; ++k) {
        const int type = types[k];
        for (int i = 0; i < f; ++i) {
            const std::size_t at = k * bins + static_cast<std::size_t>(i);
            const float fi = static_cast<float>(i);
            // Series 234 alone runs on the AST band's axis over all its bins; the others start at
            // the normal band's first frequency.
            if (type == 234) {
                m_xValues[at] = astStart + fi * fstep;
                m_values[at] = astOutOfBounds ? kNoWaveValue : WaveSeriesValue(*m_burst, ctx, i, 234);
            } else if (i <= c) {
                m_xValues[at] = start + fi * fstep;
                float v = WaveSeriesValue(*m_burst, ctx, i, type);
                // A value of exactly 100 is kept; anything above it counts as missing.
                if (type == 236 && v > 100.0f)
                    v = kNoWaveValue;
                m_values[at] = v;
            } else {
                m_xValues[at] = astStart + fi * fstep;
                m_values[at] = kNoWaveValue;
            }
        }
    }
    // Either pointer may be left out. The arrays stay owned by the document, so callers must copy
    // what they need beyond the next read.
    if (x != nullptr)
        *x = m_xValues.data();
    if (values != nullptr)
        *values = m_values.data();
    return f;
}

int CBurstTSProcDoc::ReadDirectionalSpectrum(int points, int spectrumType, double* scale, const float** x,
                                             const float** y, const float** values)
{
    // A point count of zero or less is refused before the file is mapped.
    if (points <= 0 || !LoadCurrentProcessedBurst())
        return 0;
    DeriveDirectionalSpectra(spectrumType == 233 ? 0 : spectrumType == 232 ? 1 : 3);
    const CWaveDataEx& rec = *m_burst;
    const std::int32_t code = rec.wavePar.errorCode;
    if ((code & kErrorDirectionalFailed) != 0)
        return 0;
    // Type 234 exists for two methods only, and the method asked is the one in the burst record
    // after the set-up.
    const std::int32_t method = rec.procPar.method;
    if (spectrumType == 234 &&
        ((method != WaveMethodSUV && method != WaveMethodMLMST) || (code & kErrorAstOutOfBounds) != 0))
        return 0;
    const int f = std::clamp(rec.dirAxisCount, 0, CWaveDataEx::kMaxDirectionalBins);
    // The spectrum rows hold 90 directions at most.
    const int d = std::clamp(rec.procPar.directionCount, 1, kDirectionColumns);
    const auto bins = static_cast<std::size_t>(f);
    const std::size_t total = static_cast<std::size_t>(points) * bins;
    m_xValues.assign(total, 0.0f);
    m_yValues.assign(total, 0.0f);
    m_values.assign(total, 0.0f);
    const float cutoff = rec.wavePar.aliasCutoffFrequency;
    double largest = 0.0;
    // Points are spread over the directions held: with 37 points and 90 directions, point 1 reads
    // column 2 (90 / 36 truncated), point 18 column 45, and point 36 would reach 90 and is held at
    // 89.
    for (int j = 0; j < points; ++j) {
        // A single point spans the whole circle: the divisor is never 0.
        const int column = points > 1 ? std::min(j * d / (points - 1), d - 1) : 0;
        // The label is ten degrees per point whatever the direction count, so 37 points run from 0
        // to 360.
        float direction = 10.0f * static_cast<float>(j);
        if (direction < 0.0f)
            direction += 360.0f;
        for (int i = 0; i < f; ++i) {
            const std::size_t at = static_cast<std::size_t>(j) * bins + static_cast<std::size_t>(i);
            const float frequency = rec.dirAxis[i];
            m_xValues[at] = frequency;
            m_yValues[at] = direction;
            float v = kNoDensity;
            // Bins that fail the cutoff test keep the floor value and have no part in the colour
            // scale.
            if (BelowAliasCutoff(frequency, cutoff)) {
                // Stored by frequency first and direction second, the reverse of the output, where
                // each direction point holds a run of f frequencies.
                const float density = rec.fullDirSpectrumEnergy.value[i][column];
                // The library's missing value and what is no density stay at
                // the floor; the colour scale follows the densities held.
                if (std::isfinite(density) && std::fabs(static_cast<double>(density) + 9.0) >= 0.0001 &&
                    density > 0.0f) {
                    v = density;
                    largest = std::max(largest, static_cast<double>(density));
                }
            }
            m_values[at] = v;
        }
    }
    if (scale != nullptr)
        *scale = DirectionalColourStep(largest, points, f);
    if (x != nullptr)
        *x = m_xValues.data();
    if (y != nullptr)
        *y = m_yValues.data();
    if (values != nullptr)
        *values = m_values.data();
    return f;
}

// ---------------------------------------------------------------------------
// Spectrograms

int CBurstTSProcDoc::CountBurstsBetween(const CSystemTime& start, const CSystemTime& end)
{
    const int interval = GetBurstInterval();
    // An interval of zero or less counts as one second, which keeps the division below defined.
    const std::int64_t d = interval > 1 ? interval : 1;
    const std::int64_t seconds = end.DiffSeconds(start);
    // Needed although the division truncates: an end 30 s before the start would otherwise give 0
    // + 1 slots.
    if (seconds < 0)
        return 0;
    // As many slots as a window can hold.
    return static_cast<int>(std::min<std::int64_t>(seconds / d + 1, 1 << 24));
}

int CBurstTSProcDoc::SpectrogramRows(int firstBin, int lastBin, double binsPerRow)
{
    if (!(binsPerRow > 0.0) || !std::isfinite(binsPerRow) || lastBin < firstBin)
        return 0;
    // Computed in double so that a wide bin range cannot overflow int.
    const double bins = static_cast<double>(lastBin) - static_cast<double>(firstBin) + 1.0;
    // 100 bins at 3 per row give 33 rows; 1 bin at 3 per row rounds to 0, which BuildSpectrogram
    // refuses.
    return std::max(0, Nearest(bins / binsPerRow));
}

int CBurstTSProcDoc::SpectrogramColumnCapacity(int slots, double slotsPerColumn)
{
    if (slots <= 0 || !(slotsPerColumn > 0.0) || !std::isfinite(slotsPerColumn))
        return 0;
    // Fewer than one slot per column still writes one column per slot at most
    // (more only for bursts closer than an interval, which are dropped).
    const double perColumn = std::max(slotsPerColumn, 1.0);
    // 100 slots at 2.5 per column give 40 + 1 columns; at 0.5 per column the divisor is 1 and the
    // result 101.
    return static_cast<int>(std::ceil(static_cast<double>(slots) / perColumn)) + 1;
}

bool CBurstTSProcDoc::BuildSpectrogram(int type, int firstBin, int lastBin, const CSystemTime& start,
                                       const CSystemTime& end, double slotsPerColumn, double binsPerRow,
                                       std::vector<double>& times, std::vector<float>& values, int* columns)
{
    // Cleared first, so that each failure below reports no columns.
    if (columns != nullptr)
        *columns = 0;
    if (m_burstCount <= 0 || firstBin < 0 || lastBin < firstBin || start.IsNull() || end.IsNull())
        return false;
    const int f = lastBin - firstBin + 1;
    const int slots = CountBurstsBetween(start, end);
    const int rows = SpectrogramRows(firstBin, lastBin, binsPerRow);
    const int capacity = SpectrogramColumnCapacity(slots, slotsPerColumn);
    if (slots <= 0 || capacity <= 0 || rows <= 0)
        return false;
    const auto r = static_cast<std::size_t>(rows);
    // From here on the caller's vectors are resized, so a later failure leaves them zero-filled
    // and not as they were passed in.
    try {
        times.assign(static_cast<std::size_t>(capacity), 0.0);
        values.assign(static_cast<std::size_t>(capacity) * r, 0.0f);
    } catch (const std::bad_alloc&) {
        fw::SetOutOfMemoryMark();
        fw::ReportOutOfMemory();
        return false;
    }

    CMemMapFile map;
    if (!MapDataFile(map, GetFileInfo().m_path)) {
        fw::ReportOutOfMemory();
        return false;
    }
    const int interval = GetBurstInterval();
    // The same lower bound as in CountBurstsBetween, so that slot numbers and slot times agree.
    const int d = interval > 1 ? interval : 1;
    const std::uint8_t* base = map.Lock();
    CQmDataBuffer scanner(base, map.GetViewSize(), interval, 3, 1);
    // The seek takes the first parameters later than the time it is given:
    // a millisecond earlier keeps a burst that lies exactly at the start.
    CSystemTime seekFrom = start;
    seekFrom.AddMilliseconds(-1);
    if (!scanner.SeekToTime(seekFrom)) {
        map.Unlock();
        map.Close();
        return false;
    }
    SetMainFrameProgress(0);

    const bool showGaps = m_viewSettings.m_showDataGaps != 0;
    const WaveSeriesContext ctx = SeriesContext();
    int written = 0;
    // One column: its time and a row for every `binsPerRow` bins of the
    // burst in the record (for a gap column, the burst that follows it).
    auto writeColumn = [&](const CSystemTime& time, bool gap) {
        // Keeps the writes inside the two vectors, which hold exactly `capacity` columns.
        if (written >= capacity)
            return;
        const std::size_t column = static_cast<std::size_t>(written);
        times[column] = time.GetOleDate();
        // With gaps shown, series -1 brings the missing value into the column. With gaps hidden,
        // the series of the following burst is read, and the test below turns all but its negative
        // values into 0.
        const int series = gap && showGaps ? -1 : type;
        float largest = 0.0f;
        if (!gap && type == 231) {
            for (int i = 0; i < f; ++i) {
                const float v = WaveSeriesValue(*m_burst, ctx, i, 231);
                if (v > largest)
                    largest = v;
            }
        }
        // When no positive value was found the divisor is 1, so the division below does not meet
        // zero.
        const float divisor = largest > 0.0f ? largest : 1.0f;
        int row = 0;
        for (int i = 0; i < f && row < rows; ++i) {
            // A row takes the single bin at which it starts, not a mean: at 2.5 bins per row the
            // rows read bins 0, 3, 5 and 8 of the range.
            if (Nearest(row * binsPerRow) > i)
                continue;
            float v = WaveSeriesValue(*m_burst, ctx, firstBin + i, series);
            if (gap) {
                if (v >= 0.0f)
                    v = 0.0f;
            } else {
                // A stored burst shows its negative values, the missing value among them, as 0;
                // only gap columns keep them.
                if (v <= 0.0f)
                    v = 0.0f;
                if (type == 231)
                    v /= divisor;
            }
            values[column * r + static_cast<std::size_t>(row)] = v;
            ++row;
        }
        ++written;
    };

    int m = 0;
    int shown = 0;
    // The time of slot m. While m counts slots passed, `written` counts columns, and the two
    // differ whenever a column covers more than one slot.
    CSystemTime expected = start;
    // A burst that stored no spectrum still fills its slot (with no values).
    while (m < slots && ReadStoredGroup(scanner) != StoredBurst::None) {
        // These two series need the library's results for this burst, so the coefficients are
        // handed over before a value is read.
        if (type == 235 || type == 236)
            PrepareFourierCoefficients();
        const CSystemTime time(m_burst->burstTime);
        // Parameters without a time belong to no slot.
        if (time.IsNull())
            continue;
        // With one slot per column, hourly bursts and stored bursts at 0 h and 3 h, slot 0 already
        // has its column, slots 1 and 2 get gap columns, and the burst at 3 h then fills slot 3.
        while (m < slots && time > expected) {
            if (Nearest(written * slotsPerColumn) <= m)
                writeColumn(expected, true);
            ++m;
            expected = start;
            expected.AddSeconds(static_cast<std::int64_t>(m) * d);
        }
        // A column is due once its first slot is reached: at 2 slots per column, column 1 waits
        // for slot 2. Bursts in between are decoded but not drawn.
        if (m < slots && Nearest(written * slotsPerColumn) <= m)
            writeColumn(time, false);
        const int percent = static_cast<int>(static_cast<std::int64_t>(m) * 100 / slots);
        if (percent > shown) {
            shown = percent;
            SetMainFrameProgress(percent);
        }
    }
    map.Unlock();
    map.Close();
    SetMainFrameProgress(100);
    // When the file ends before the window does, the slots behind the last burst get no columns.
    // Their entries stay zero, and only this count tells them from data.
    if (columns != nullptr)
        *columns = written;
    return true;
}
