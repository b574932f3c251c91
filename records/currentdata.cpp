/*
 * Decodes several kinds of binary instrument records into one shared set of current values and
 * averages the pings of a burst. Decode finds the record's id in a table, checks the fixed length
 * and calls a handler; where the layout depends on counts, the handler checks the full length
 * before it stores measurements. Setup and noise levels persist between records, so they must be
 * loaded before the samples whose scaling and signal-to-noise ratio depend on them. In averaging
 * mode pings and quality records add to sums in the cells, which FinishAverage turns into means
 * when the next burst starts.
 */
#include "records/currentdata.h"

#include "format/oceanhelpers.h"
#include "format/qmrecord.h"
#include "platform/numeric.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double kSnrPerCount = 0.43;    // dB per amplitude count above noise
constexpr double kPingSnrPerCount = 0.5; // burst pings: no noise subtraction
constexpr std::uint16_t kMissingSnr = 65535;
constexpr double kMissingSnrDb = -9.0;
constexpr std::size_t kChecksumBytes = 2;

// True when the bytes [0, end) lie in the record before its checksum word.
bool Holds(fw::Bytes rec, std::size_t end) noexcept
{
    // The first test keeps the unsigned subtraction from wrapping to a huge value for a record
    // shorter than its checksum.
    return rec.size() >= kChecksumBytes && end <= rec.size() - kChecksumBytes;
}

// (byte 24 x 65536 + word 26) x 0.001 dbar
double Pressure(fw::Bytes rec, std::size_t hi, std::size_t lo)
{
    // The byte supplies the bits above the 16-bit word: a byte of 1 and a word of 464 make 66000
    // counts, or 66.0 dbar. The offsets are parameters because the velocimeter sample keeps the
    // two parts at 4 and 6.
    return (fw::U8(rec, hi) * 65536.0 + fw::U16(rec, lo)) * 0.001;
}

fw::Bytes ClockOf(fw::Bytes rec)
{
    return rec.subspan(QmRecord::kClockOffset, 6);
}

} // namespace

// How each structure id is decoded: the handler and the fixed bytes it reads
// whatever the layout (the end of the last fixed field). Layouts computed
// from counts are checked by the handlers themselves.
struct CCurrentData::Decoder {
    enum Kind {
        singleCell,
        probeCheck,
        velocimeter,
        noise,
        labVelocimeter,
        profile,
        amplitudeProfile,
        hrProfile,
        burstPing,
        auxiliary,
        quality,
    };
    std::uint8_t id;
    Kind kind;
    std::size_t fixedEnd;
};

// A null result means that the id carries no values for this class, which Decode does not treat as
// an error. The fixed length in the table lets a handler read its counts before it can compute the
// full length; for 0x2B, 54 bytes include both cell-count bytes, 35 and 52.
const CCurrentData::Decoder* CCurrentData::FindDecoder(int id) noexcept
{
    static constexpr Decoder kDecoders[] = {
        {0x01, Decoder::singleCell, 28},
        {0x70, Decoder::singleCell, 28},
        {0x80, Decoder::singleCell, 28},
        {0x81, Decoder::singleCell, 34},
        {0x07, Decoder::probeCheck, 8},
        {0x10, Decoder::velocimeter, 10},
        {0x12, Decoder::noise, 16},
        {0x50, Decoder::noise, 16},
        {0x41, Decoder::noise, 18},
        {0x51, Decoder::labVelocimeter, 4},
        {0x20, Decoder::profile, 118},
        {0x24, Decoder::profile, 118},
        {0x21, Decoder::profile, 30},
        {0x28, Decoder::profile, 30},
        {0x40, Decoder::profile, 28},
        {0x29, Decoder::amplitudeProfile, 118},
        {0x2A, Decoder::hrProfile, 54},
        {0x2B, Decoder::burstPing, 54},
        {0x42, Decoder::auxiliary, 22},
        {0x6A, Decoder::quality, 14},
    };
    for (const Decoder& d : kDecoders)
        if (d.id == id)
            return &d;
    return nullptr;
}

CCurrentData::CCurrentData()
{
    Reset();
}

// The count may come straight from the setup, so it is clamped before the loops use it to index
// the cells.
int CCurrentData::CellCount() const noexcept
{
    return std::clamp(cellsInRecord, 0, kMaxCells);
}

int CCurrentData::BeamCount() const noexcept
{
    return std::clamp(setup.beams, 0, kMaxBeams);
}

void CCurrentData::Reset()
{
    CurrentSetup defaults;
    // The beam matrix is carried over into the defaults and so survives a reset; the other setup
    // values return to their initial state.
    std::copy(std::begin(setup.beamMatrix), std::end(setup.beamMatrix), std::begin(defaults.beamMatrix));
    setup = defaults;
    time = {};
    recordTime = {};
    ensembleCounter = 0;
    ensembleNumber = 0;
    counterWraps = 0;
    statusWord = 0;
    analogInput1 = 0;
    analogInput2 = 0;
    pressure = 0.0;
    std::fill(std::begin(beamAuxValues), std::end(beamAuxValues), 0.0);
    auxValue1 = auxValue2 = auxValue3 = auxValue4 = 0.0;
    auxWord1 = auxWord2 = 0;
    probeCheck = 0.0f;
    std::fill(std::begin(noise), std::end(noise), std::uint16_t{0});
    cells.fill(CurrentCell{});
    std::fill(std::begin(familyValues1), std::end(familyValues1), 0.0);
    std::fill(std::begin(familyValues2), std::end(familyValues2), 0.0);
    std::fill(std::begin(familyValues3), std::end(familyValues3), 0.0);
    familyByte = 0;
    familyWord = 0;
    cellFlagsA.fill(0);
    cellQuality.fill(0);
    rejectedPings.fill(0);
    averagingMode = false;
    cellsInRecord = 1;
    largestEnsembleCount = 1;
    // This also clears the ensemble count and the valid ping counts, which are not reset above.
    ResetAverage();
    decoded = 0;
}

void CCurrentData::Init(const CurrentSetup& block)
{
    // Reset has to come first, since it would otherwise overwrite the new setup.
    Reset();
    setup = block;
    cellsInRecord = setup.cells;
    // Noise levels from the setup serve the signal-to-noise ratios until a noise record replaces
    // them.
    std::copy(std::begin(setup.noise), std::end(setup.noise), std::begin(noise));
    largestEnsembleCount = 1;
}

// Clears what a burst accumulates, while setup, noise levels and times stay. Reset fills the whole
// cell array, but this stops after the first kMaxCells entries.
void CCurrentData::ResetAverage()
{
    std::fill(cells.begin(), cells.begin() + kMaxCells, CurrentCell{});
    cellFlagsA.fill(0);
    cellQuality.fill(0);
    rejectedPings.fill(0);
    validPings.fill(0);
    pressure = 0.0;
    ensembleNumber = 0;
    ensembleCount = 0;
}

bool CCurrentData::IsMasked(std::uint8_t quality, int cell) const noexcept
{
    // With a second head the first cell is exempt, so it is not masked even when its quality is
    // kRejected.
    if (cell == 0 && setup.secondHead != 0)
        return false;
    return quality == kRejected;
}

// The averaging mode, the ensemble count, the valid ping counts and the largest ensemble count are
// not copied; the target keeps its own.
void CCurrentData::CopyFrom(const CCurrentData& other)
{
    if (this == &other)
        return;
    setup = other.setup;
    time = other.time;
    recordTime = other.recordTime;
    cellsInRecord = other.cellsInRecord;
    ensembleCounter = other.ensembleCounter;
    ensembleNumber = other.ensembleNumber;
    counterWraps = other.counterWraps;
    statusWord = other.statusWord;
    analogInput1 = other.analogInput1;
    analogInput2 = other.analogInput2;
    pressure = other.pressure;
    std::copy(std::begin(other.beamAuxValues), std::end(other.beamAuxValues), std::begin(beamAuxValues));
    auxValue1 = other.auxValue1;
    auxValue2 = other.auxValue2;
    auxValue3 = other.auxValue3;
    auxWord1 = other.auxWord1;
    auxValue4 = other.auxValue4;
    auxWord2 = other.auxWord2;
    probeCheck = other.probeCheck;
    std::copy(std::begin(other.noise), std::end(other.noise), std::begin(noise));
    cells = other.cells;
    std::copy(std::begin(other.familyValues1), std::end(other.familyValues1), std::begin(familyValues1));
    std::copy(std::begin(other.familyValues2), std::end(other.familyValues2), std::begin(familyValues2));
    std::copy(std::begin(other.familyValues3), std::end(other.familyValues3), std::begin(familyValues3));
    familyByte = other.familyByte;
    familyWord = other.familyWord;
    cellFlagsA = other.cellFlagsA;
    cellQuality = other.cellQuality;
    rejectedPings = other.rejectedPings;
    decoded = other.decoded;
}

// ---------------------------------------------------------------------------
// Decoding

double CCurrentData::Snr(std::uint16_t amplitude, int beam) const noexcept
{
    // An amplitude of 100 over a noise level of 40 gives 60 x 0.43 = 25.8 dB. The result is
    // negative when the amplitude lies below the noise.
    return (static_cast<double>(amplitude) - noise[beam]) * kSnrPerCount;
}

void CCurrentData::SetTimes(const fw::SYSTEMTIME* t, fw::Bytes rec, bool withMilliseconds)
{
    // The milliseconds word is read only on request; the 0x2A and 0x2B handlers ask for it, and
    // the others that come here get 0.
    const std::uint16_t ms = withMilliseconds ? fw::U16(rec, QmRecord::kMillisecondsOffset) : std::uint16_t{0};
    recordTime = BcdClockToSystemTime(BcdClockView(ClockOf(rec).data(), 6), ms);
    // The record's own clock is kept in recordTime even when the caller's time takes precedence.
    time = t != nullptr ? *t : recordTime;
}

// For the velocimeter samples, whose handlers read no clock from the record. Without a caller's
// time the previous times stay in force.
void CCurrentData::SetCallerTime(const fw::SYSTEMTIME* t)
{
    if (t == nullptr)
        return;
    time = *t;
    recordTime = *t;
}

// The 8-bit counter of the velocimeter samples grows into a 24-bit number;
// a header record restarts it.
void CCurrentData::WidenCounter(std::uint8_t counter)
{
    ensembleCounter = counter;
    // A counter lower than the last low byte means that it has passed 255: after number 255 a
    // counter of 0 gives one wrap and number 256. If samples were lost and 3 follows 254, the
    // number becomes 259.
    if (counter < (ensembleNumber & 0xFF)) {
        ++counterWraps;
        // The limit keeps the number within 24 bits: 65535 x 256 + 255 = 16777215 is the largest,
        // and counting then restarts from 0.
        if (counterWraps > 65535)
            counterWraps = 0;
    }
    ensembleNumber = counterWraps * 256 + counter;
}

// The flag is set on success and not cleared by a later failure, so it tells that something was
// decoded since the last Reset.
void CCurrentData::FinishDecode()
{
    decoded = 1;
}

bool CCurrentData::AcceptCells(int n)
{
    // A profile must have exactly the number of cells in the setup. The other two tests guard the
    // cell array against a setup that itself holds a count out of range. On refusal the current
    // cell count falls back to the setup's.
    if (n != setup.cells || n > kMaxCells || n < 0) {
        cellsInRecord = setup.cells;
        return false;
    }
    return true;
}

// Values are stored by kind, then beam, then cell: two-byte velocities, one-byte amplitudes and,
// if asked for, one-byte correlations. With 3 beams and 20 cells from offset 54, the amplitudes
// start at 174 and the correlations at 234; beam 1, cell 2 has index 22 and its velocity at 98.
// The caller must have checked the length and the beam count.
void CCurrentData::ReadProfile(fw::Bytes rec, std::size_t offset, int beams, int n, double scale, bool correlations)
{
    const auto bn = static_cast<std::size_t>(beams) * static_cast<std::size_t>(n);
    const std::size_t amplitudes = offset + 2 * bn;
    const std::size_t corr = amplitudes + bn;
    for (int b = 0; b < beams; ++b) {
        for (int c = 0; c < n; ++c) {
            const auto i = static_cast<std::size_t>(b) * static_cast<std::size_t>(n) + static_cast<std::size_t>(c);
            CurrentCell& cell = cells[static_cast<std::size_t>(c)];
            cell.velocity[b] = fw::I16(rec, offset + 2 * i) * scale;
            cell.amplitude[b] = fw::U8(rec, amplitudes + i);
            cell.snr[b] = Snr(cell.amplitude[b], b);
            if (correlations)
                cell.correlation[b] = fw::U8(rec, corr + i);
        }
    }
}

bool CCurrentData::Decode(const fw::SYSTEMTIME* t, fw::Bytes record, bool qualityVelocity)
{
    if (!QmRecord::IsValid(record))
        return false;
    // Cutting the span to the record's own size matters beyond the length checks: the profile
    // handlers derive the cell count from it, and trailing bytes would change that count.
    const fw::Bytes rec = record.first(static_cast<std::size_t>(QmRecord::GetSize(record)));
    const int id = rec[QmRecord::kIdOffset];
    const Decoder* d = FindDecoder(id);
    if (d == nullptr) {
        FinishDecode(); // ids of other record kinds leave the values alone
        return true;
    }
    // This runs before the handlers because they read fixed fields, such as cell counts, ahead of
    // their own length checks.
    if (!Holds(rec, d->fixedEnd))
        return false;
    bool ok = false;
    switch (d->kind) {
    case Decoder::singleCell: ok = DecodeSingleCell(t, rec); break;
    case Decoder::probeCheck: ok = DecodeProbeCheck(rec); break;
    case Decoder::velocimeter: ok = DecodeVelocimeter(t, rec); break;
    case Decoder::noise: ok = DecodeNoise(rec); break;
    case Decoder::labVelocimeter: ok = DecodeLabVelocimeter(t, rec); break;
    case Decoder::profile: ok = DecodeProfile(t, rec); break;
    case Decoder::amplitudeProfile: ok = DecodeAmplitudeProfile(t, rec); break;
    case Decoder::hrProfile: ok = DecodeHrProfile(t, rec); break;
    case Decoder::burstPing: ok = DecodeBurstPing(t, rec, qualityVelocity); break;
    case Decoder::auxiliary: ok = DecodeAuxiliary(rec); break;
    case Decoder::quality: ok = DecodeQuality(rec); break;
    }
    if (ok)
        FinishDecode();
    return ok;
}

// 0x01, 0x70, 0x80 and 0x81: one cell of at most three beams.
bool CCurrentData::DecodeSingleCell(const fw::SYSTEMTIME* t, fw::Bytes rec)
{
    const bool longHeader = rec[QmRecord::kIdOffset] == 0x81;
    // The longer header moves the values by ten bytes. Three bytes per beam follow, so three beams
    // after the short header end at 39.
    const std::size_t base = longHeader ? 40 : 30;
    const int beams = std::clamp(setup.beams, 0, 3);
    if (!Holds(rec, base + 3 * static_cast<std::size_t>(beams)))
        return false;
    SetTimes(t, rec, false);
    cellsInRecord = 1;
    statusWord = fw::U16(rec, 10);
    if (longHeader)
        ensembleNumber = fw::U16(rec, 32);
    CurrentCell& cell = cells[0];
    for (int b = 0; b < kMaxBeams; ++b) {
        if (b < beams) {
            const auto ub = static_cast<std::size_t>(b);
            cell.velocity[b] = fw::I16(rec, base + 2 * ub) * setup.velocityResolution;
            cell.amplitude[b] = fw::U8(rec, base + 2 * static_cast<std::size_t>(beams) + ub);
            cell.snr[b] = Snr(cell.amplitude[b], b);
        } else {
            // Beams that the record does not supply are zeroed, so that values from an earlier
            // record do not linger in the cell.
            cell.velocity[b] = 0.0;
            cell.amplitude[b] = 0;
            cell.snr[b] = 0.0;
        }
    }
    pressure = Pressure(rec, 24, 26);
    ComputeBeamMeans();
    return true;
}

// 0x07: the surface estimate over the beams' sample blocks.
bool CCurrentData::DecodeProbeCheck(fw::Bytes rec)
{
    // The stride is the number of sample bytes per beam, and the beams' blocks follow one another
    // from byte 8.
    const std::size_t stride = fw::U16(rec, 4);
    const int beams = std::clamp(setup.beams, 0, 3);
    const std::size_t length = stride * static_cast<std::size_t>(beams);
    if (!Holds(rec, 8 + length))
        return false;
    // The averaging call fills in per-beam positions as well; they are not kept.
    float positions[3] = {};
    probeCheck = AverageBeamEstimate(rec.data() + 8, length, beams, static_cast<int>(stride), positions);
    return true;
}

// 0x10: velocimeter sample, 24 bytes, at most three beams.
bool CCurrentData::DecodeVelocimeter(const fw::SYSTEMTIME* t, fw::Bytes rec)
{
    const int beams = std::clamp(setup.beams, 0, 3);
    const auto ub = static_cast<std::size_t>(beams);
    // With three beams the values end at 10 + 12 = 22, and the checksum word completes the 24
    // bytes.
    if (!Holds(rec, 10 + 4 * ub))
        return false;
    SetCallerTime(t);
    // Done after the length check, since a refused record must not advance the wide sample number.
    WidenCounter(rec[3]);
    cellsInRecord = 1;
    CurrentCell& cell = cells[0];
    for (int b = 0; b < beams; ++b) {
        const auto i = static_cast<std::size_t>(b);
        cell.velocity[b] = fw::I16(rec, 10 + 2 * i) * setup.velocityResolution;
        cell.amplitude[b] = fw::U8(rec, 10 + 2 * ub + i);
        cell.correlation[b] = fw::U8(rec, 10 + 3 * ub + i);
        cell.snr[b] = Snr(cell.amplitude[b], b);
    }
    statusWord = 0;
    pressure = Pressure(rec, 4, 6);
    // The two analog words are taken over only in mode 2; otherwise the inputs read 0, so no older
    // value remains.
    analogInput1 = setup.analogMode1 == 2 ? fw::U16(rec, 8) : std::uint16_t{0};
    // The second input is split over two separate bytes: 0x12 in byte 5 and 0x34 in byte 2 give
    // 0x1234.
    analogInput2 = setup.analogMode2 == 2 ? static_cast<std::uint16_t>(rec[5] * 256 + rec[2]) : std::uint16_t{0};
    ComputeBeamMeans();
    ComputeMeanCorrelation();
    return true;
}

// 0x12 and 0x50 (headers, which restart the counter) and 0x41: noise levels.
bool CCurrentData::DecodeNoise(fw::Bytes rec)
{
    const std::uint8_t id = rec[QmRecord::kIdOffset];
    // The four levels lie two bytes later in 0x41, which is why its table entry asks for 18 bytes
    // instead of 16.
    const std::size_t first = id == 0x41 ? 14 : 12;
    for (std::size_t b = 0; b < 4; ++b) {
        std::uint16_t level = rec[first + b];
        // The laboratory velocimeter divides by the noise level, so its header must not leave a
        // zero.
        if (id == 0x50)
            level = std::max<std::uint16_t>(level, 1);
        noise[b] = level;
    }
    // A 0x41 record updates the noise without disturbing the running sample number.
    if (id != 0x41) {
        ensembleNumber = 0;
        counterWraps = 0;
    }
    return true;
}

// 0x51: laboratory velocimeter sample; cells and beams from its layout byte.
bool CCurrentData::DecodeLabVelocimeter(const fw::SYSTEMTIME* t, fw::Bytes rec)
{
    const std::uint8_t layout = rec[2];
    const int n = QmRecord::GetLayoutCells(layout);
    const int recordBeams = QmRecord::GetLayoutBeams(layout);
    // Never more beams than the record holds; its own layout places the values.
    const int beams = std::min(std::clamp(setup.beams, 0, kMaxBeams), recordBeams);
    // Offsets use the record's own beam count even when fewer beams are read. Three beams and one
    // cell put the amplitudes at 10 and the correlations at 13.
    const auto bn = static_cast<std::size_t>(recordBeams) * static_cast<std::size_t>(n);
    if (!Holds(rec, 4 + 4 * bn))
        return false;
    SetCallerTime(t);
    WidenCounter(rec[3]);
    cellsInRecord = n;
    const std::size_t amplitudes = 4 + 2 * bn;
    const std::size_t corr = amplitudes + bn;
    for (int b = 0; b < beams; ++b) {
        // The lower limit is applied again because the levels may also stem from the setup or from
        // another kind of noise record, where 0 is possible.
        const double floor = std::max<std::uint16_t>(noise[b], 1);
        for (int c = 0; c < n; ++c) {
            const auto i = static_cast<std::size_t>(b) * static_cast<std::size_t>(n) + static_cast<std::size_t>(c);
            CurrentCell& cell = cells[static_cast<std::size_t>(c)];
            cell.velocity[b] = fw::I16(rec, 4 + 2 * i) * setup.velocityResolution;
            cell.amplitude[b] = rec[amplitudes + i];
            cell.correlation[b] = rec[corr + i];
            // This instrument uses a logarithmic ratio instead of the linear count scale in Snr:
            // an amplitude of 100 over a noise of 10 gives 20 dB.
            cell.snr[b] = 20.0 * std::log10(cell.amplitude[b] / floor);
        }
    }
    statusWord = layout;
    ComputeBeamMeans();
    ComputeMeanCorrelation();
    return true;
}

// 0x20, 0x24, 0x21, 0x28 and 0x40: profiles with the cell count in the size.
bool CCurrentData::DecodeProfile(const fw::SYSTEMTIME* t, fw::Bytes rec)
{
    // A beam count out of range is refused here, not clamped, because the cell count is derived
    // from the record size and the beams together.
    if (setup.beams < 0 || setup.beams > kMaxBeams)
        return false;
    const std::uint8_t id = rec[QmRecord::kIdOffset];
    const int beams = setup.beams;
    const int n = GetCellsFromRecordSize(id, static_cast<int>(rec.size()), beams);
    if (!AcceptCells(n))
        return false;
    const std::size_t offset = id == 0x20 || id == 0x24 ? 118 : id == 0x40 ? 28 : 30;
    if (!Holds(rec, offset + 3 * static_cast<std::size_t>(beams) * static_cast<std::size_t>(n)))
        return false;
    SetTimes(t, rec, false);
    cellsInRecord = n;
    // In the file's velocity scale, as the raw export prints these records:
    // a deployment set to 0.1 mm stores counts of 0.1 mm/s here too.
    ReadProfile(rec, offset, beams, n, setup.velocityResolution, false);
    switch (id) {
    case 0x40:
        statusWord = fw::U16(rec, 10); // pressure unchanged
        break;
    case 0x28:
        // In this record the bytes that hold the pressure elsewhere carry two auxiliary values, so
        // the pressure is set to 0 instead of being read from them.
        pressure = 0.0;
        auxValue3 = fw::U16(rec, 26) * 0.001;
        auxWord1 = rec[24];
        break;
    default:
        pressure = Pressure(rec, 24, 26);
        break;
    }
    // These fields lie in the long header ahead of the profile at 118. For other records or older
    // families the previous family values are left alone.
    if (id == 0x20 && setup.newestFamily != 0) {
        for (std::size_t b = 0; b < 4; ++b) {
            familyValues1[b] = fw::I16(rec, 38 + 2 * b) * 0.001;
            familyValues2[b] = fw::I16(rec, 30 + 2 * b) * 0.01;
            familyValues3[b] = rec[46 + b];
        }
        familyByte = rec[50];
        familyWord = fw::U16(rec, 51);
    }
    ComputeBeamMeans();
    return true;
}

// 0x29: amplitudes only.
bool CCurrentData::DecodeAmplitudeProfile(const fw::SYSTEMTIME* t, fw::Bytes rec)
{
    if (setup.beams < 0 || setup.beams > kMaxBeams)
        return false;
    const int beams = setup.beams;
    const int n = GetCellsFromRecordSize(0x29, static_cast<int>(rec.size()), beams);
    if (!AcceptCells(n))
        return false;
    const auto bn = static_cast<std::size_t>(beams) * static_cast<std::size_t>(n);
    if (!Holds(rec, 118 + bn))
        return false;
    SetTimes(t, rec, false);
    cellsInRecord = n;
    for (int b = 0; b < beams; ++b) {
        for (int c = 0; c < n; ++c) {
            const auto i = static_cast<std::size_t>(b) * static_cast<std::size_t>(n) + static_cast<std::size_t>(c);
            CurrentCell& cell = cells[static_cast<std::size_t>(c)];
            // The record has no velocities, and zeroing them keeps those of an earlier profile
            // from being paired with these amplitudes.
            cell.velocity[b] = 0.0;
            cell.amplitude[b] = rec[118 + i];
            cell.snr[b] = Snr(cell.amplitude[b], b);
        }
    }
    // Four words are read whatever the beam count, as the fixed header has room for them.
    for (std::size_t b = 0; b < 4; ++b)
        beamAuxValues[b] = fw::U16(rec, 30 + 2 * b) * 0.1;
    auxValue2 = fw::U16(rec, 38) * 0.001;
    auxValue1 = fw::U16(rec, 40) * 0.001;
    pressure = Pressure(rec, 24, 26);
    ComputeBeamMeans();
    return true;
}

// 0x2A: high-resolution profile with the second head's vertical beam.
bool CCurrentData::DecodeHrProfile(const fw::SYSTEMTIME* t, fw::Bytes rec)
{
    if (setup.beams < 0 || setup.beams > kMaxBeams)
        return false;
    const int beams = setup.beams;
    const int n = rec[35];
    if (!AcceptCells(n))
        return false;
    if (!Holds(rec, 54 + 4 * static_cast<std::size_t>(beams) * static_cast<std::size_t>(n)))
        return false;
    SetTimes(t, rec, true);
    double resolution = setup.velocityResolution;
    if (setup.newestFamily != 0) {
        // The newest family states its scale in each record: with bit 0x02 set, a count of 1500
        // means 0.15, otherwise 1.5. The setup's resolution is then ignored.
        resolution = (rec[25] & 0x02) != 0 ? 0.0001 : 0.001;
        // Decoding changes the setup here, so cell size and blanking follow the latest record.
        setup.cellSize = fw::I16(rec, 48) * 0.001;
        setup.blanking = fw::I16(rec, 50) * 0.001;
    }
    CurrentCell& extra = cells[kSecondHeadCell];
    // The header has room for three beams: words at 36 to 41, amplitudes at 42 to 44 and
    // correlations at 45 to 47. A larger count would run from one group into the next.
    const int secondBeams = std::min<int>(rec[34], 3);
    for (int b = 0; b < secondBeams; ++b) {
        const auto ub = static_cast<std::size_t>(b);
        extra.velocity[b] = fw::I16(rec, 36 + 2 * ub) * resolution;
        extra.amplitude[b] = rec[42 + ub];
        extra.correlation[b] = rec[45 + ub];
        extra.snr[b] = Snr(extra.amplitude[b], b);
    }
    cellsInRecord = n;
    // The profile uses the resolution chosen above, so both heads are scaled alike.
    ReadProfile(rec, 54, beams, n, resolution, true);
    pressure = Pressure(rec, 24, 26);
    ComputeBeamMeans();
    ComputeMeanCorrelation();
    return true;
}

// 0x2B: one ping of a burst; see the averaging contract on the class.
bool CCurrentData::DecodeBurstPing(const fw::SYSTEMTIME* t, fw::Bytes rec, bool qualityVelocity)
{
    if (setup.beams < 0 || setup.beams > kMaxBeams)
        return false;
    const int beams = setup.beams;
    // Byte 52 extends the count beyond 255: 10 in byte 35 and 1 in byte 52 make 266 cells.
    const int n = rec[35] + 256 * rec[52];
    if (!AcceptCells(n))
        return false;
    const auto bn = static_cast<std::size_t>(beams) * static_cast<std::size_t>(n);
    if (!Holds(rec, 54 + 4 * bn))
        return false;
    const std::int32_t ping = fw::I32(rec, 30);
    const double v = setup.velocityResolution;
    const std::size_t amplitudes = 54 + 2 * bn;
    const std::size_t corr = amplitudes + bn;
    auto index = [n](int b, int c) {
        return static_cast<std::size_t>(b) * static_cast<std::size_t>(n) + static_cast<std::size_t>(c);
    };

    if (!averagingMode) {
        // Ping numbers rise within a burst, so a lower number than the last one marks the next
        // burst.
        if (ping < ensembleNumber)
            ++ensembleCounter; // a new burst
        ensembleNumber = ping;
        SetTimes(t, rec, true);
        cellsInRecord = n;
        for (int b = 0; b < beams; ++b) {
            for (int c = 0; c < n; ++c) {
                const std::size_t i = index(b, c);
                CurrentCell& cell = cells[static_cast<std::size_t>(c)];
                cell.amplitude[b] = rec[amplitudes + i];
                cell.correlation[b] = rec[corr + i];
                // When velocities come from the quality records, this ping must not overwrite
                // them; amplitudes and correlations are still taken from here.
                if (!qualityVelocity) {
                    cell.velocity[b] = fw::I16(rec, 54 + 2 * i) * v;
                    cell.snr[b] = cell.amplitude[b] * kPingSnrPerCount;
                }
            }
        }
        pressure = Pressure(rec, 24, 26);
        ComputeBeamMeans();
        ComputeMeanCorrelation();
        return true;
    }

    ensembleNumber = ping;
    if (ping == 1) {
        // A first ping that finds pings already accumulated closes the old burst. FinishAverage
        // sets the count to 0, so when the same ping is fed again it passes this test and opens
        // the new burst.
        if (ensembleCount > 0) {
            // Finishes the previous burst; this ping is not accumulated and
            // must be fed again by the caller.
            FinishAverage(qualityVelocity);
            return true;
        }
        // This wipes the finished averages too, so the caller has to take them before it feeds the
        // ping again.
        ResetAverage();
        SetTimes(t, rec, true);
    }
    cellsInRecord = n;
    for (int b = 0; b < beams; ++b) {
        for (int c = 0; c < n; ++c) {
            const std::size_t i = index(b, c);
            CurrentCell& cell = cells[static_cast<std::size_t>(c)];
            const std::uint8_t amplitude = rec[amplitudes + i];
            if (!qualityVelocity) {
                // Until FinishAverage runs, velocity, signal-to-noise ratio and pressure hold sums
                // over the pings, not usable values.
                cell.velocity[b] += fw::I16(rec, 54 + 2 * i) * v;
                cell.snr[b] += amplitude * kPingSnrPerCount;
            }
            cell.amplitudeSum[b] += amplitude;
            cell.correlationSum[b] += rec[corr + i];
        }
    }
    ++ensembleCount;
    pressure += Pressure(rec, 24, 26);
    return true;
}

// 0x42: auxiliary values, except on the wave and current profiler.
bool CCurrentData::DecodeAuxiliary(fw::Bytes rec)
{
    // The record counts as decoded although nothing is taken from it.
    if (setup.instrumentKind == 3)
        return true;
    // A plain 16-bit word here, without the extra high byte of the other records, so it reaches at
    // most 65.535.
    pressure = fw::U16(rec, 10) * 0.001;
    auxValue3 = fw::I16(rec, 12) * 0.001;
    auxWord1 = fw::U16(rec, 14);
    auxValue4 = fw::I16(rec, 18) * 0.001;
    auxWord2 = fw::U16(rec, 20);
    auxValue2 = fw::U16(rec, 4) * 0.001;
    return true;
}

// 0x6A: the quality record that the processing run writes after a profile.
bool CCurrentData::DecodeQuality(fw::Bytes rec)
{
    if (setup.beams < 0 || setup.beams > kMaxBeams)
        return false;
    const int beams = setup.beams;
    const int n = rec[13];
    if (!AcceptCells(n))
        return false;
    const auto un = static_cast<std::size_t>(n);
    const auto bn = static_cast<std::size_t>(beams) * un;
    // With 3 beams and 10 cells, the ratios start at 74, the flags at 284 and the quality bytes at
    // 294, and the data end at 304. The space between the ratios and the flags is checked but not
    // read.
    if (!Holds(rec, 14 + 7 * bn + 8 * un))
        return false;
    const std::size_t snrOffset = 14 + 2 * bn;
    const std::size_t flagsOffset = 14 + 7 * bn + 6 * un;
    const std::size_t qualityOffset = flagsOffset + un;
    const double v = setup.velocityResolution;
    auto velocity = [&](int b, std::size_t c) {
        return fw::I16(rec, 14 + 2 * (static_cast<std::size_t>(b) * un + c)) * v;
    };
    auto snr = [&](int b, std::size_t c) {
        const std::uint16_t word = fw::U16(rec, snrOffset + 2 * (static_cast<std::size_t>(b) * un + c));
        // The marker is replaced before scaling, as it would otherwise read as 655.35 dB.
        return word == kMissingSnr ? kMissingSnrDb : word * 0.01;
    };

    for (std::size_t c = 0; c < un; ++c) {
        CurrentCell& cell = cells[c];
        const std::uint8_t flags = rec[flagsOffset + c];
        const std::uint8_t quality = rec[qualityOffset + c];
        if (!averagingMode) {
            for (int b = 0; b < beams; ++b) {
                cell.velocity[b] = velocity(b, c);
                cell.snr[b] = snr(b, c);
            }
            cellFlagsA[c] = flags;
            cellQuality[c] = quality;
            continue;
        }
        // A rejected cell adds nothing to the sums. The accepted ones are counted per cell,
        // because that count is the divisor in FinishAverage.
        if (quality != kRejected) {
            for (int b = 0; b < beams; ++b) {
                cell.velocity[b] += velocity(b, c);
                cell.snr[b] += snr(b, c);
            }
            ++validPings[c];
        }
        // The flags are merged over the burst, including those of rejected pings, so a condition
        // seen once stays visible in the average.
        cellFlagsA[c] |= flags;
        if (quality == kRejected)
            ++rejectedPings[c];
    }
    return true;
}

// ---------------------------------------------------------------------------
// Averaging and means

void CCurrentData::FinishAverage(bool qualityVelocity)
{
    // Guards the divisions below, and makes a second call without new pings do nothing.
    if (ensembleCount <= 0)
        return;
    const int n = CellCount();
    const int beams = BeamCount();
    const double count = ensembleCount;
    for (int c = 0; c < n; ++c) {
        const auto uc = static_cast<std::size_t>(c);
        CurrentCell& cell = cells[uc];
        // Quality velocities are divided by the accepted pings of their cell, amplitudes and
        // correlations by the full count. With 2 of 8 pings rejected the divisors are 6 and 8. A
        // cell with no accepted ping divides its zero sum by 1.
        const double divisor = qualityVelocity ? std::max(validPings[uc], 1) : count;
        for (int b = 0; b < beams; ++b) {
            cell.velocity[b] /= divisor;
            cell.snr[b] /= divisor;
            cell.amplitude[b] = fw::RoundTo<std::uint16_t>(cell.amplitudeSum[b] / count);
            cell.correlation[b] = fw::RoundTo<std::uint16_t>(cell.correlationSum[b] / count);
        }
        if (qualityVelocity) {
            // The share is a truncated whole percentage: 2 of 8 gives 25 and passes, 3 of 8 gives
            // 37 and is rejected, and 7 of 27 (25.9) still passes. The 64-bit product cannot
            // overflow.
            const std::int64_t share = static_cast<std::int64_t>(rejectedPings[uc]) * 100 / ensembleCount;
            cellQuality[uc] = share <= 25 ? kAveragedGood : kRejected;
        }
    }
    pressure /= count;
    validPings.fill(0);
    largestEnsembleCount = std::max(largestEnsembleCount, ensembleCount);
    // Zero marks the burst as finished, which DecodeBurstPing relies on when the first ping comes
    // again.
    ensembleCount = 0;
    // The means are taken last, since they are built from the averaged beam values and not from
    // the sums.
    ComputeBeamMeans();
    ComputeMeanCorrelation();
}

void CCurrentData::ComputeBeamMeans()
{
    const int n = CellCount();
    const int beams = BeamCount();
    for (int c = 0; c < n; ++c) {
        CurrentCell& cell = cells[static_cast<std::size_t>(c)];
        // Without beams there is nothing to divide by, so the means become 0.
        if (beams == 0) {
            cell.meanAmplitude = 0;
            cell.meanSnr = 0.0;
            continue;
        }
        int amplitude = 0;
        double snr = 0.0;
        for (int b = 0; b < beams; ++b) {
            amplitude += cell.amplitude[b];
            snr += cell.snr[b];
        }
        // Integer division drops the fraction: 100, 101 and 101 give 100. The mean ratio below
        // keeps its decimals.
        cell.meanAmplitude = static_cast<std::uint16_t>(amplitude / beams);
        cell.meanSnr = snr / beams;
    }
}

// Kept apart from the other means because several record kinds carry no correlations; their
// handlers skip this call and leave the earlier mean in place.
void CCurrentData::ComputeMeanCorrelation()
{
    const int n = CellCount();
    const int beams = BeamCount();
    for (int c = 0; c < n; ++c) {
        CurrentCell& cell = cells[static_cast<std::size_t>(c)];
        int sum = 0;
        for (int b = 0; b < beams; ++b)
            sum += cell.correlation[b];
        cell.meanCorrelation = beams == 0 ? std::uint16_t{0} : static_cast<std::uint16_t>(sum / beams);
    }
}
