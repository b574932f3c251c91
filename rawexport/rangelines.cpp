// Lines of the range records (the range profile 0x40 and the per-beam range
// samples 0x41) and of the stage record 0x42 (stage line, stage line inside a
// wave burst, and the short stage record's sensor line).
#include "rawexport/qmfile.h"

#include "format/qmrecord.h"
#include "platform/fastformat.h"
#include "rawexport/linereading.h"

using namespace linereading;

namespace {

// The size test comes first, so a record of zero or one byte is refused without reading its second
// byte.
bool HasId(fw::Bytes r, std::uint8_t id) { return r.size() >= 2 && r[1] == id; }

// Stage records: the fixed words end at 32, the cell bytes run from there
// to the checksum word; 18 words or more carry cells.
constexpr std::size_t kStageCells = 32;
constexpr std::size_t kStageMinimum = 36;
constexpr std::size_t kShortStage = 34;

// Cell bytes of a stage record (the size gives them; an odd count shows the
// padding byte as one more cell). -1 when they do not fit.
int StageCells(fw::Bytes r)
{
    // The upper limit also keeps the size small enough for the narrowing to int in the next step.
    if (r.size() < kStageMinimum || r.size() > static_cast<std::size_t>(QmRecord::kMaxSize))
        return -1;
    const int cells = GetCellsFromRecordSize(0x42, static_cast<int>(r.size()), 1);
    // The count is derived from the size alone, so it is checked against the bytes present before
    // a caller indexes with it.
    if (cells < 0 || !HoldsData(r, kStageCells + static_cast<std::size_t>(cells)))
        return -1;
    return cells;
}

void AppendCellBytes(std::string& out, const char* sep, fw::Bytes r, int cells)
{
    // Each value brings its own leading separator, so the text before it must not end with one;
    // zero cells add nothing.
    for (int c = 0; c < cells; ++c)
        fw::AppendPrintf(out, "%s%5d", sep, U8(r, kStageCells + static_cast<std::size_t>(c)));
}

} // namespace

// The record's layout is taken from m_beams and m_cells, not from the record, so both must already
// describe it. All tests run before the first append, so a false return leaves out as it was.
bool CQmFile::FormatRangeProfileLine(std::string& out, const fw::SYSTEMTIME& time, fw::Bytes r) const
{
    // A negative cell count has to be stopped here, because the cast to size_t below would turn it
    // into a huge number.
    if (!HasId(r, 0x40) || m_beams < 1 || m_beams > 4 || m_cells < 0)
        return false;
    const int beams = m_beams;
    const int cells = m_cells;
    const auto bc = static_cast<std::size_t>(beams) * static_cast<std::size_t>(cells);
    // Each beam and cell pair takes two distance bytes and one amplitude byte after 28 fixed
    // bytes: 4 beams of 10 cells need 28 + 120 = 148.
    if (!HoldsData(r, 28 + 3 * bc))
        return false;
    const char* sep = Sep();
    AppendTimeColumns(out, time);
    out += sep;
    AppendBits8(out, U16(r, 10) & 0xFFu);
    out += sep;
    AppendBits8(out, U8(r, 19));
    // The fixed part ends with a separator of its own, so two separators
    // stand before the first distance.
    fw::AppendPrintf(out, "%s%5.1f%s%6.1f%s%6.2f%s%5d%s%5d%s", sep, U16(r, 14) * 0.1, sep, U16(r, 16) * 0.1, sep,
                     I16(r, 12) * 0.01, sep, static_cast<int>(U16(r, 20)), sep, static_cast<int>(U16(r, 22)), sep);
    const std::size_t amplitudes = 28 + 2 * bc;
    for (int c = 0; c < cells; ++c) {
        for (int j = 0; j < beams; ++j) {
            // The record stores all cells of one beam before the next beam, while the line goes
            // cell by cell. With 3 beams of 10 cells, cell 2 of beam 1 has index 12: its distance
            // is at 28 + 24 = 52 and its amplitude at 88 + 12 = 100.
            const std::size_t i = static_cast<std::size_t>(c) + static_cast<std::size_t>(j) * cells;
            fw::AppendPrintf(out, "%s%8.3f", sep, I16(r, 28 + 2 * i) * 0.001);
        }
        for (int j = 0; j < beams; ++j) {
            const std::size_t i = static_cast<std::size_t>(c) + static_cast<std::size_t>(j) * cells;
            fw::AppendPrintf(out, "%s%5d", sep, U8(r, amplitudes + i));
        }
    }
    out += '\n';
    return true;
}

// The result of the appending overload is dropped, so a refused record gives an empty string. The
// other string overloads below work the same way.
std::string CQmFile::FormatRangeProfileLine(const fw::SYSTEMTIME& time, fw::Bytes record) const
{
    std::string out;
    FormatRangeProfileLine(out, time, record);
    return out;
}

// Writes one beam per call; beam counts from zero, and samples is also the distance between the
// blocks of neighbouring beams.
bool CQmFile::FormatRangeBeamLine(std::string& out, const fw::SYSTEMTIME& time, fw::Bytes r, int samples,
                                  int beam) const
{
    if (!HasId(r, 0x41) || !HoldsData(r, 32) || samples < 0 || beam < 0)
        return false;
    // The beam must be one the record announces, and its samples must lie
    // inside the record.
    const std::size_t announced = U16(r, 10);
    const auto l = static_cast<std::size_t>(samples);
    const auto a = static_cast<std::size_t>(beam);
    // The block of the wanted beam must end inside the record: with 100 samples, beam 2 starts at
    // 232 and ends at 332. Later beams need not be complete.
    if (a >= announced || !HoldsData(r, 32 + l * (a + 1)))
        return false;
    const char* sep = Sep();
    AppendTimeColumns(out, time);
    fw::AppendPrintf(out, "%s%7.3f%s%5d%s%5d%s%5d%s%5d", sep, U16(r, 12) * 0.001, sep, U8(r, 14), sep, U8(r, 15), sep,
                     U8(r, 16), sep, U8(r, 17));
    const std::size_t first = 32 + l * a;
    for (std::size_t i = 0; i < l; ++i)
        fw::AppendPrintf(out, "%s%5d", sep, U8(r, first + i));
    out += '\n';
    return true;
}

std::string CQmFile::FormatRangeBeamLine(const fw::SYSTEMTIME& time, fw::Bytes record, int samples, int beam) const
{
    std::string out;
    FormatRangeBeamLine(out, time, record, samples, beam);
    return out;
}

// Has no time columns and starts directly with a value, so a caller that puts text in front must
// add the separator itself.
bool CQmFile::FormatStageLine(std::string& out, fw::Bytes r) const
{
    if (!HasId(r, 0x42))
        return false;
    const int cells = StageCells(r);
    if (cells < 0)
        return false;
    const char* sep = Sep();
    // Columns do not follow record order: the word at 16 is printed after the one at 20.
    fw::AppendPrintf(out, "%7.3f%s%5.1f%s%5.1f%s%7.3f%s%7.3f%s%5d%s%7.3f%s%5d%s%6.1f%s%5d%s%5d%s%5d%s%5d%s%5d",
                     U16(r, 4) * 0.001, sep, I16(r, 6) * 0.1, sep, I16(r, 8) * 0.1, sep, U16(r, 10) * 0.001, sep,
                     I16(r, 12) * 0.001, sep, static_cast<int>(U16(r, 14)), sep, I16(r, 18) * 0.001, sep,
                     static_cast<int>(U16(r, 20)), sep, U16(r, 16) * 0.1, sep, static_cast<int>(I16(r, 22)), sep,
                     static_cast<int>(I16(r, 24)), sep, static_cast<int>(I16(r, 26)), sep,
                     static_cast<int>(I16(r, 28)), sep, static_cast<int>(I16(r, 30)));
    AppendCellBytes(out, sep, r, cells);
    out += '\n';
    return true;
}

std::string CQmFile::FormatStageLine(fw::Bytes record) const
{
    std::string out;
    FormatStageLine(out, record);
    return out;
}

// Reads the same record differently from FormatStageLine: bytes 6, 7 and 8 stand alone, the words
// at 12 and 18 are unsigned, and those at 22 to 26 are scaled by 0.001.
bool CQmFile::FormatStageLineNumbered(std::string& out, fw::Bytes r, std::int32_t burst, std::int32_t sample) const
{
    if (!HasId(r, 0x42))
        return false;
    const int cells = StageCells(r);
    if (cells < 0)
        return false;
    const char* sep = Sep();
    // Added after scaling, so it must be in the unit of the printed value: a raw 1500 with an
    // offset of 0.5 prints as 2.000. Only the first three readings get it.
    const double offset = m_waveData.astWindowOffset;
    fw::AppendPrintf(out, "%5d%s%5d%s%7.3f%s%7.3f%s%7.3f%s%5d%s%5d%s%8.3f%s%8.3f%s%8.3f%s%5d%s%5d%s%5d", burst, sep,
                     sample, sep, U16(r, 10) * 0.001 + offset, sep, U16(r, 12) * 0.001 + offset, sep,
                     U16(r, 18) * 0.001 + offset, sep, static_cast<int>(U16(r, 14)), sep, 0, sep, I16(r, 22) * 0.001,
                     sep, I16(r, 24) * 0.001, sep, I16(r, 26) * 0.001, sep, U8(r, 6), sep, U8(r, 7), sep, U8(r, 8));
    AppendCellBytes(out, sep, r, cells);
    out += '\n';
    return true;
}

std::string CQmFile::FormatStageLineNumbered(fw::Bytes record, std::int32_t burst, std::int32_t sample) const
{
    std::string out;
    FormatStageLineNumbered(out, record, burst, sample);
    return out;
}

// StageCells is not used here, since its 36-byte minimum would refuse a short record of 34 bytes;
// cell bytes are never printed.
bool CQmFile::FormatStageSensorLine(std::string& out, const fw::SYSTEMTIME& time, fw::Bytes r) const
{
    if (!HasId(r, 0x42) || !HoldsData(r, kShortStage - 2))
        return false;
    const char* sep = Sep();
    AppendTimeColumns(out, time);
    // Keeps the 14 value columns of FormatStageLine: the words at 28 and 30 move up to the tenth
    // and eleventh places, and three zeros fill the rest.
    fw::AppendPrintf(out,
                     "%s%7.3f%s%5.1f%s%5.1f%s%7.3f%s%7.3f%s%5d%s%7.3f%s%5d%s%6.1f%s%5d%s%5d%s%5d%s%5d%s%5d\n", sep,
                     U16(r, 4) * 0.001, sep, I16(r, 6) * 0.1, sep, I16(r, 8) * 0.1, sep, U16(r, 10) * 0.001, sep,
                     I16(r, 12) * 0.001, sep, static_cast<int>(U16(r, 14)), sep, I16(r, 18) * 0.001, sep,
                     static_cast<int>(U16(r, 20)), sep, U16(r, 16) * 0.1, sep, static_cast<int>(I16(r, 28)), sep,
                     static_cast<int>(I16(r, 30)), sep, 0, sep, 0, sep, 0);
    return true;
}

std::string CQmFile::FormatStageSensorLine(const fw::SYSTEMTIME& time, fw::Bytes record) const
{
    std::string out;
    FormatStageSensorLine(out, time, record);
    return out;
}
