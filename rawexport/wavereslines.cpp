// Lines of the wave result records processed on board: wave parameters
// (0x60), band estimates (0x61), energy spectra (0x62) and Fourier
// coefficients (0x63), with the frequency row that heads the spectrum and
// the coefficient files. Missing values print -9 in their column's format.
#include "rawexport/qmfile.h"

#include "format/qmrecord.h"
#include "platform/fastformat.h"
#include "rawexport/linereading.h"

using namespace linereading;

namespace {

constexpr double kMissing = -9.0;

// The size test runs first, so an empty or one-byte span is simply not a match and its second byte
// is not read.
bool HasId(fw::Bytes r, std::uint8_t id) { return r.size() >= 2 && r[1] == id; }

// The callers check the record length beforehand, because the clock occupies bytes 4 to 9 and
// subspan needs them present. The second argument leaves the milliseconds at 0.
fw::SYSTEMTIME ClockTime(fw::Bytes record)
{
    return BcdClockToSystemTime(BcdClockView(record.subspan(4, 6)), 0);
}

// A 16-bit field of 0xFFFF is missing.
double Scaled16(fw::Bytes r, std::size_t offset, double scale)
{
    // The marker is compared on the raw word, before scaling: with a scale of 0.001 a word of 1500
    // gives 1.5, while 0xFFFF gives -9 and not 65.535.
    const std::uint16_t v = U16(r, offset);
    return v == 0xFFFF ? kMissing : v * scale;
}

// Bin count of a spectrum or coefficient record when its `bytesPerBin` x n
// values from `first` lie before the checksum word; -1 otherwise.
int BinsThatFit(fw::Bytes r, std::size_t first, std::size_t bytesPerBin)
{
    // Twenty bytes cover the count at 12 and also the words at 14, 16 and 18, which
    // FormatFrequencyRow reads without a length test of its own.
    if (!HoldsData(r, 20))
        return -1;
    const std::size_t n = U16(r, 12);
    // A spectrum of 98 bins with first = 42 and two bytes per bin needs 42 + 196 = 238 bytes ahead
    // of the checksum.
    if (!HoldsData(r, first + bytesPerBin * n))
        return -1;
    return static_cast<int>(n);
}

} // namespace

bool CQmFile::FormatWaveParameterLine(std::string& out, fw::Bytes r) const
{
    // The length 70 is the end of the last field read, the word at 68. A rejected record leaves
    // `out` as it was, since nothing is appended before this test.
    if (!HasId(r, 0x60) || !HoldsData(r, 70))
        return false;
    const char* sep = Sep();
    // This field is signed, so its missing marker is INT32_MIN and not the all-ones pattern, which
    // would be an ordinary -1 here.
    const std::int32_t meanPressureWord = I32(r, 34);
    const double meanPressure = meanPressureWord == INT32_MIN ? kMissing : meanPressureWord * 0.001;
    const std::uint32_t astWord = U32(r, 50);
    const double meanAst = astWord == 0xFFFFFFFFu ? kMissing : astWord * 0.001;
    // Without ice collection the column still prints, as 0.00, which keeps the number of columns
    // constant; -9 appears here only when collection is on and the word is missing.
    double iceAst = 0.0;
    if (m_config.m_iceCollection != 0) {
        const std::uint32_t iceWord = U32(r, 54);
        iceAst = iceWord == 0xFFFFFFFFu ? kMissing : iceWord * 0.001;
    }
    AppendTimeColumns(out, ClockTime(r));
    // The arguments follow the column order, not the record order: word 66 comes after 18, and
    // words 60 to 64 come after 24. Format and arguments must be changed together, as they are
    // matched by position alone. Word 32 is a fraction of 65535, so 32767 prints as 0.50.
    fw::AppendPrintf(out,
                     "%s%2d%s%5.2f%s%5.2f%s%5.2f%s%5.2f%s%5.2f%s%5.2f%s%5.2f%s%5.2f%s%5.2f%s%5.2f%s%5.2f"
                     "%s%6.2f%s%5.2f%s%6.2f%s%5.2f%s%7.3f%s%7.3f%s%7.3f%s%4d%s%4d%s%4d%s%5.2f%s%5.1f%s%4d\n",
                     sep, U8(r, 10), sep, Scaled16(r, 12, 0.001), sep, Scaled16(r, 14, 0.001), sep,
                     Scaled16(r, 16, 0.001), sep, Scaled16(r, 18, 0.001), sep, Scaled16(r, 66, 0.001), sep,
                     Scaled16(r, 20, 0.01), sep, Scaled16(r, 22, 0.01), sep, Scaled16(r, 24, 0.01), sep,
                     Scaled16(r, 60, 0.01), sep, Scaled16(r, 62, 0.01), sep, Scaled16(r, 64, 0.01), sep,
                     Scaled16(r, 26, 0.01), sep, Scaled16(r, 28, 0.01), sep, Scaled16(r, 30, 0.01), sep,
                     Scaled16(r, 32, 1.0 / 65535.0), sep, meanPressure, sep, meanAst, sep, iceAst, sep,
                     static_cast<int>(U16(r, 38)), sep, static_cast<int>(U16(r, 40)), sep, static_cast<int>(U16(r, 68)),
                     sep, Scaled16(r, 42, 0.001), sep, Scaled16(r, 44, 0.01), sep, I32(r, 46));
    return true;
}

// The result flag is dropped, so a rejected record shows as an empty string, while an accepted one
// ends with a newline.
std::string CQmFile::FormatWaveParameterLine(fw::Bytes record) const
{
    std::string out;
    FormatWaveParameterLine(out, record);
    return out;
}

bool CQmFile::FormatWaveBandLine(std::string& out, fw::Bytes r) const
{
    // The last field is the 32-bit value at 28, hence 32 bytes.
    if (!HasId(r, 0x61) || !HoldsData(r, 32))
        return false;
    const char* sep = Sep();
    AppendTimeColumns(out, ClockTime(r));
    // The record stores Mdir (24) before SprTp (26); the line prints SprTp
    // first.
    fw::AppendPrintf(out, "%s%2d%s%5.3f%s%5.3f%s%5.2f%s%5.2f%s%5.2f%s%6.2f%s%5.2f%s%6.2f%s%3d\n", sep, U8(r, 10), sep,
                     Scaled16(r, 12, 0.001), sep, Scaled16(r, 14, 0.001), sep, Scaled16(r, 16, 0.001), sep,
                     Scaled16(r, 18, 0.01), sep, Scaled16(r, 20, 0.01), sep, Scaled16(r, 22, 0.01), sep,
                     Scaled16(r, 26, 0.01), sep, Scaled16(r, 24, 0.01), sep, I32(r, 28));
    return true;
}

std::string CQmFile::FormatWaveBandLine(fw::Bytes record) const
{
    std::string out;
    FormatWaveBandLine(out, record);
    return out;
}

bool CQmFile::FormatFrequencyRow(std::string& out, fw::Bytes r) const
{
    if (!HasId(r, 0x62) && !HasId(r, 0x63))
        return false;
    // Both record kinds keep count, first, last and step at the same offsets. They differ in where
    // the bins start and in the bytes per bin: one word for a spectrum, four words for the
    // coefficients.
    const int n = HasId(r, 0x62) ? BinsThatFit(r, 42, 2) : BinsThatFit(r, 30, 8);
    if (n < 0)
        return false;
    const char* sep = Sep();
    const int first = U16(r, 14);
    const int step = U16(r, 18);
    // With first = 20, step = 10 and three bins this prints 0.020 and 0.030, and the third column
    // follows below. The test i + 1 < n also skips the loop when n is 0.
    for (int i = 0; i + 1 < n; ++i)
        fw::AppendPrintf(out, "%7.3f%s", (static_cast<double>(i) * step + first) * 0.001, sep);
    // The last column is the record's last frequency, not a computed one; a
    // record without bins gives an empty row.
    if (n > 0)
        fw::AppendPrintf(out, "%7.3f", U16(r, 16) * 0.001);
    out += '\n';
    return true;
}

std::string CQmFile::FormatFrequencyRow(fw::Bytes record) const
{
    std::string out;
    FormatFrequencyRow(out, record);
    return out;
}

bool CQmFile::FormatEnergySpectrumLine(std::string& out, fw::Bytes r)
{
    if (!HasId(r, 0x62))
        return false;
    const int n = BinsThatFit(r, 42, 2);
    if (n < 0)
        return false;
    // The flag is cleared only after the record has passed its checks, so a rejected record does
    // not use up the heading row.
    if (m_spectrumRowPending) {
        FormatFrequencyRow(out, r);
        m_spectrumRowPending = false;
    }
    const char* sep = Sep();
    // The stored words are fractions of this multiplier: a field of 10000 gives 1.0, and a word of
    // 32767 then prints as 0.4999924.
    const double multiplier = U32(r, 38) * 0.0001;
    for (int i = 0; i < n; ++i) {
        const std::uint16_t v = U16(r, 42 + 2 * static_cast<std::size_t>(i));
        const double value = v == 0xFFFF ? kMissing : multiplier * v / 65535.0;
        if (i > 0)
            out += sep;
        fw::AppendPrintf(out, "%7.7f", value);
    }
    out += '\n';
    return true;
}

// This form also consumes the pending frequency row, so the first accepted record returns two
// lines.
std::string CQmFile::FormatEnergySpectrumLine(fw::Bytes record)
{
    std::string out;
    FormatEnergySpectrumLine(out, record);
    return out;
}

bool CQmFile::FormatFourierCoefficientLines(std::string& out, fw::Bytes r)
{
    if (!HasId(r, 0x63))
        return false;
    const int n = BinsThatFit(r, 30, 8);
    if (n < 0)
        return false;
    if (m_fourierRowPending) {
        FormatFrequencyRow(out, r);
        m_fourierRowPending = false;
    }
    const char* sep = Sep();
    // A1, B1, A2 and B2, one line each.
    for (std::size_t a = 0; a < 4; ++a) {
        // The coefficients lie in four consecutive blocks of n words. With ten bins they start at
        // 30, 50, 70 and 90 and end at 110, the length that BinsThatFit has checked.
        const std::size_t first = 30 + a * 2 * static_cast<std::size_t>(n);
        for (int i = 0; i < n; ++i) {
            const std::int16_t v = I16(r, first + 2 * static_cast<std::size_t>(i));
            // Taking -32768 as the marker leaves a symmetric range, where -32767 to 32767 maps to
            // -1 to 1.
            const double value = v == -32768 ? kMissing : v / 32767.0;
            if (i > 0)
                out += sep;
            fw::AppendPrintf(out, "%7.4f", value);
        }
        out += '\n';
    }
    return true;
}

std::string CQmFile::FormatFourierCoefficientLines(fw::Bytes record)
{
    std::string out;
    FormatFourierCoefficientLines(out, record);
    return out;
}
