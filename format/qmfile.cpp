/*
 * Opens a measurement data file, gathers its configuration, beam and cell counts and time range,
 * and later judges whether record sizes fit those counts. OpenDataFile drives the work in a fixed
 * order: kind from the extension, configuration structures, time range, then the derived values.
 * The configuration and time passes share one read buffer, so each overwrites what was read
 * before. The flag m_userFound steers much of the rest: while it is set the configured counts are
 * binding, and once it is clear, counts are taken from record sizes. The last method can write a
 * copy of the file cut at a time discrepancy.
 */
#include "format/qmfile.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <span>
#include <sys/stat.h>

#include "format/instrumentkind.h"
#include "format/oceanhelpers.h"
#include "format/qmrecord.h"
#include "format/systemtime.h"
#include "platform/prompt.h"
#include "platform/splitpath.h"

namespace {

// Data file extensions and the instrument kind each stands for.
struct ExtensionKind {
    // Lower case with the leading dot, because it is compared with the result of LowerExtension.
    const char* extension;
    int kind;
};
constexpr ExtensionKind kExtensionKinds[] = {
    {".svt", kSorvantaCurrentMeter}, {".prf", kSorvantaProfiler}, {".pnx", kPellanVelocimeter},
    {".qtr", kQuintaroVelocimeter},  {".ywt", kYwtInstrument},    {".sld", kYwtInstrument},
    {".cpr", kLongRangeProfiler},    {".wpr", kTavoProfiler},     {".wpb", kTavoProfiler},
};

// The processed data file: its kind comes from the configuration.
constexpr const char* kProcessedExtension = ".wpb";

std::string LowerExtension(const std::string& path)
{
    std::string ext = fw::CSplitPath(path).extension;
    // The cast to unsigned char is needed because tolower is undefined for negative values other
    // than EOF, which plain char can yield for non-ASCII bytes.
    for (char& c : ext)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return ext;
}

std::string FileNameOf(const std::string& path)
{
    const fw::CSplitPath split(path);
    return split.name + split.extension;
}

// Measurement records whose time stamp marks the first and last time.
bool IsTimeRangeId(int id)
{
    // An id outside this list does not mark a time, even if its record is well formed; 0x36 and
    // 0x60 are examples.
    switch (id) {
    case 0x01: case 0x11: case 0x12:
    case 0x20: case 0x21: case 0x22: case 0x23: case 0x24: case 0x25: case 0x26:
    case 0x28: case 0x29: case 0x2A: case 0x2B:
    case 0x31: case 0x40: case 0x41: case 0x70: case 0x80: case 0x81:
        return true;
    default:
        return false;
    }
}

// The diagnostic clock record: it carries no checksum rule of its own.
constexpr int kClockRecordId = 0x0F;

// Bytes a time-stamped record must at least hold: header and clock.
constexpr std::size_t kTimeStampedMin = 10;

// Size in bytes of a record that counts for the time range at `p`, with
// `available` bytes from `p` to the end of the buffer; 0 when it does not
// count. `clockRecords` admits id 0x0F (forward pass only): it must fit and
// hold a valid clock, and has no checksum.
std::size_t TimeRangeRecordSize(const std::uint8_t* p, std::size_t available, bool clockRecords)
{
    if (available < kTimeStampedMin || p[0] != QmRecord::kSync)
        return 0;
    const int id = p[1];
    const bool clock = clockRecords && id == kClockRecordId;
    if (!clock && !IsTimeRangeId(id))
        return 0;
    const std::size_t size = 2 * (static_cast<std::size_t>(p[2]) | (static_cast<std::size_t>(p[3]) << 8));
    // The lower bound also refuses a size word of 0 and keeps the clock and the checksum word
    // inside the record.
    if (size < kTimeStampedMin || size > available)
        return 0;
    // A date of 0.0 stands for a clock that could not be converted.
    if (clock)
        return BcdClockToDateTime(BcdClockView(p + QmRecord::kClockOffset, 6)) != 0.0 ? size : 0;
    const std::size_t last = size - 2;
    const unsigned word = static_cast<unsigned>(p[last]) | (static_cast<unsigned>(p[last + 1]) << 8);
    return ComputeChecksum(p, static_cast<int>(size / 2 - 1)) == word ? size : 0;
}

// Does no checking of its own: callers first need a non-zero TimeRangeRecordSize for the same
// pointer, which ensures that the clock bytes are there.
double RecordDate(const std::uint8_t* record)
{
    return BcdClockToDateTime(BcdClockView(record + QmRecord::kClockOffset, 6));
}

} // namespace

CQmFileBase::CQmFileBase() = default;

CQmFileBase::~CQmFileBase() = default;

// Answers -1 for an extension outside the table, which OpenDataFile turns into an invalid file
// error.
int CQmFileBase::KindFromFileName(const std::string& path)
{
    const std::string ext = LowerExtension(path);
    for (const auto& e : kExtensionKinds)
        if (ext == e.extension)
            return e.kind;
    return -1;
}

// Run before each configuration scan, so that a second file opened with the same object does not
// inherit findings from the first.
void CQmFileBase::ClearFoundFlags() noexcept
{
    m_rawDumpNote = false;
    m_hardwareFound = false;
    m_headFound = false;
    m_userFound = false;
}

// Every fw::FileException raised on the way, by the checks here or by a read or seek, ends in the
// one handler below, which tells the user, drops the file and returns false. On success the read
// position is at m_dataStart.
bool CQmFileBase::OpenDataFile(const std::string& path)
{
    try {
        fw::FileException openError(fw::FileException::none, path);
        // A failed open is rethrown as fileNotFound whatever its cause, with the system's error
        // number carried along.
        if (!Open(path, fw::File::modeRead, &openError))
            throw fw::FileException(fw::FileException::fileNotFound, path, openError.GetOsError());

        // The kind follows from the extension alone: "/data/site.svt/run.prf"
        // is a profiler file.
        m_kind = KindFromFileName(path);
        if (m_kind < 0)
            throw fw::FileException(fw::FileException::invalidFile, path);

        struct stat st {};
        // An empty file is refused here, so the later passes work with a size of at least one
        // byte.
        if (::fstat(Handle(), &st) != 0 || st.st_size <= 0)
            throw fw::FileException(fw::FileException::invalidFile, path);
        m_status.m_size = static_cast<std::uint64_t>(st.st_size);
        m_status.m_mtime = static_cast<std::int64_t>(st.st_mtime);
        // With the error code overload a path that cannot be made absolute raises no exception;
        // the name is then kept as given.
        std::error_code ec;
        const auto full = std::filesystem::absolute(path, ec);
        m_status.m_szFullName = ec ? path : full.string();

        // Needs m_kind, which chooses the default beam count, and must run before FindTimeRange,
        // which uses m_beams and m_userFound.
        ReadConfiguration();
        const bool processed = LowerExtension(path) == kProcessedExtension;
        if (processed)
            m_kind = m_conf.DetectInstrumentKind();
        FindTimeRange();

        // Adds the sizes of the structures whose flags are still set. FindTimeRange may have
        // cleared m_userFound by now, and then the user structure does not count.
        m_dataStart = (m_hardwareFound ? static_cast<int>(CQmConf::kHardwareSize) : 0) +
                      (m_headFound ? static_cast<int>(CQmConf::kHeadSize) : 0) +
                      (m_userFound ? static_cast<int>(CQmConf::kUserSize) : 0);
        // For a missing structure the counts assumed or learned from records are written into
        // m_conf, so that the code below finds them there.
        if (!m_headFound)
            m_conf.SetHeadBeams(m_beams);
        if (!m_userFound) {
            m_conf.SetNumberOfBeams(m_beams);
            m_conf.SetNumberOfCells(m_cells);
        }
        ComposeConfigurationNote();

        // A mismatch just warns: the file stays open under the kind already chosen.
        if (m_conf.DetectInstrumentKind() != m_kind)
            fw::Notify(FileNameOf(path) + "\r\rInvalid file type.", fw::PromptKind::Warning);

        if (m_kind == kYwtInstrument) {
            // The cell count of this instrument is told by its head serial;
            // a file without one (no head configuration) is not of this kind.
            const std::string serial = m_conf.GetHeadSerial();
            if (serial.size() < 2)
                throw fw::FileException(fw::FileException::invalidFile, path);
            // The size test guards the third character. "A1V" gives one cell, while "A3V", "S1V"
            // and the two-character "A1" give three.
            const bool oneCell = serial.size() > 2 && serial[2] == 'V' && serial[1] != '3' && serial[0] != 'S';
            m_conf.SetNumberOfCells(oneCell ? 1 : 3);
        }

        m_config.m_hasAst = m_conf.HasAst() ? 1 : 0;
        m_config.m_isHr = m_conf.IsHrFirmware() ? 1 : 0;
        m_config.LoadFromFileHeader(m_conf, 1);
        // These values replace the counts that ReadConfiguration and FindTimeRange left in the
        // members.
        m_cells = m_config.m_cells;
        m_beams = m_config.m_beams;
        // ReadConfiguration made the same reduction from four beams to three, but the assignment
        // above has overwritten it.
        if (m_kind == kSorvantaProfiler && m_beams == 4 && m_conf.HasDistanceMeasurement())
            m_beams = 3;

        m_velocityScale = m_conf.GetVelocityScaling() == 1 ? 0.0001 : 0.001;
        if (m_config.m_isHr != 0) {
            // The blanking is scaled by 0.01 before it is projected, so 50 goes in as 0.5; the
            // cell size goes in unscaled. The branches differ in the projection function alone.
            m_verticalBlanking = BeamToVerticalMm(m_config.m_blanking * 0.01);
            m_verticalCellSize = BeamToVerticalMm(m_config.m_cellSize);
        } else {
            m_verticalBlanking = BeamToVertical(m_config.m_blanking * 0.01);
            m_verticalCellSize = BeamToVertical(m_config.m_cellSize);
        }

        Seek(m_dataStart, fw::File::begin);
        return true;
    } catch (const fw::FileException& e) {
        if (e.GetCause() == fw::FileException::fileNotFound)
            fw::Notify(path + "\rFile not found.", fw::PromptKind::Error);
        else if (e.GetCause() == fw::FileException::invalidFile)
            fw::Notify(path + "\rInvalid file type.", fw::PromptKind::Error);
        else
            fw::Notify(path + e.GetMessageText(), fw::PromptKind::Error);
        // Also reached when the open itself failed and there is no file to drop.
        Abort();
        return false;
    }
}

// Leaves the note empty when all three structures count as found. It has to run after
// FindTimeRange, because a user structure contradicted by the records is reported here as missing
// too.
void CQmFileBase::ComposeConfigurationNote()
{
    m_configurationNote.clear();
    if (m_hardwareFound && m_headFound && m_userFound)
        return;
    std::string text = FileNameOf(m_status.m_szFullName);
    if (!m_hardwareFound)
        text += "\r\rInvalid or missing hardware configuration.";
    if (!m_headFound)
        text += "\rInvalid or missing head configuration.";
    if (!m_userFound)
        text += "\rInvalid or missing user configuration.";
    // The hint depends on a structure being absent: a file with all three at unusual offsets has
    // already returned above.
    if (m_rawDumpNote)
        text += "\r\rNote that if the file is a raw recorder dump"
                "\rthe configuration (if) found may not belong to"
                "\rthe converted data.";
    m_configurationNote = std::move(text);
}

// Looks for the structures in the first kReadBufferSize bytes at most, then sets the beam and cell
// counts. The result is true even when nothing was found; the outcome is in the found flags.
bool CQmFileBase::ReadConfiguration()
{
    const std::size_t n = static_cast<std::size_t>(
        std::min<std::uint64_t>(m_status.m_size, kReadBufferSize));
    Seek(0, fw::File::begin);
    const std::size_t got = Read(m_readBuffer.data(), n);
    ClearFoundFlags();
    m_conf.EnableChecksumVerification();

    const std::uint8_t* buf = m_readBuffer.data();
    // A structure is tried only where it lies wholly in the bytes read.
    auto fits = [got](std::size_t at, std::size_t size) { return size <= got && at <= got - size; };
    // The scan moves by single bytes and stops one short of the end, so that the id byte can be
    // read. A candidate that is refused leaves its flag clear, and a later one with the same id
    // gets its turn.
    for (std::size_t i = 0; i + 1 < got; ++i) {
        if (buf[i] != QmRecord::kSync)
            continue;
        const std::uint8_t id = buf[i + 1];
        const auto at = [&](std::size_t size) { return std::span<const std::uint8_t>(buf + i, size); };
        if (id == kQmUserConfig && !m_userFound) {
            if (fits(i, CQmConf::kUserSize) && m_conf.SetUserConfig(at(CQmConf::kUserSize))) {
                m_userFound = true;
                // In the regular layout the hardware structure starts at 0, the head at 48 and the
                // user at 272. One structure found elsewhere is enough to set the note, and later
                // ones do not clear it.
                m_rawDumpNote = m_rawDumpNote || i != 272;
            }
        } else if (id == kQmHeadConfig && !m_headFound) {
            if (fits(i, CQmConf::kHeadSize) && m_conf.SetHeadConfig(at(CQmConf::kHeadSize))) {
                m_headFound = true;
                m_rawDumpNote = m_rawDumpNote || i != 48;
            }
        } else if (id == kQmHardwareConfig && !m_hardwareFound) {
            if (fits(i, CQmConf::kHardwareSize) && m_conf.SetHardwareConfig(at(CQmConf::kHardwareSize))) {
                m_hardwareFound = true;
                m_rawDumpNote = m_rawDumpNote || i != 0;
            }
        } else if (id == kQmNewFamilyHeader) {
            const auto size = static_cast<std::size_t>(CConfig::kNewFamilyHeaderSize);
            // One header of this kind stands for all three structures and ends the scan, even if
            // some were found before it.
            if (fits(i, size) && m_config.LoadFromNewFamilyHeader(buf + i, m_conf) != 0) {
                m_hardwareFound = m_headFound = m_userFound = true;
                break;
            }
        }
        if (m_hardwareFound && m_headFound && m_userFound)
            break;
    }

    // These are defaults, overridden in order of precedence: the head structure replaces the beam
    // count, and the user structure replaces both counts. With 3 beams in the head and 2 in the
    // user structure, the result is 2.
    m_beams = m_kind == kQuintaroVelocimeter ? 4 : 3;
    m_cells = 1;
    if (m_headFound)
        m_beams = m_conf.GetHeadBeams();
    if (m_userFound) {
        m_beams = m_conf.GetNumberOfBeams();
        m_cells = m_conf.GetNumberOfCells();
    }
    if (m_kind == kSorvantaProfiler && m_beams == 4 && m_conf.HasDistanceMeasurement())
        m_beams = 3;

    SetProgramBeamAngle(m_conf.GetBeamAngle());
    return true;
}

// Sets m_firstTime and m_lastTime by a search from each end of the file and may correct m_cells on
// the way. A time for which no record counts keeps its former value, and the result is true in
// that case as well.
bool CQmFileBase::FindTimeRange()
{
    const std::uint64_t length = m_status.m_size;
    const std::size_t window = static_cast<std::size_t>(std::min<std::uint64_t>(length, kReadBufferSize));
    if (window == 0)
        return true;
    std::uint8_t* buf = m_readBuffer.data();

    // Forward: the first record that counts gives the first time.
    Seek(0, fw::File::begin);
    bool found = false;
    for (;;) {
        // The windows follow one another without overlap, so a record cut by a window's edge is
        // passed over and a later one gives the first time.
        const std::size_t got = Read(buf, window);
        if (got == 0)
            break;
        for (std::size_t i = 0; i < got; ++i) {
            if (buf[i] != QmRecord::kSync) {
                const void* hit = std::memchr(buf + i, QmRecord::kSync, got - i);
                if (hit == nullptr)
                    break;
                i = static_cast<std::size_t>(static_cast<const std::uint8_t*>(hit) - buf);
            }
            const std::size_t size = TimeRangeRecordSize(buf + i, got - i, true);
            if (size == 0)
                continue;
            m_firstTime = RecordDate(buf + i);
            const int id = buf[i + 1];
            if (QmRecord::HasCellsInSize(id)) {
                // The cell count follows from the size once the beam count is known, so m_beams
                // must be settled before this pass.
                const int cells = GetCellsFromRecordSize(id, static_cast<int>(size), m_beams);
                // An implausible count leaves the configured one in force.
                if (cells >= 1 && cells <= kMaxCells) {
                    // If the user structure says 20 cells and the first record holds 10, the flag
                    // is cleared and m_cells becomes 10. OpenDataFile then writes the counts back
                    // into m_conf.
                    if (m_userFound && cells != m_cells)
                        m_userFound = false; // record sizes decide the counts from now on
                    m_cells = cells;
                }
            }
            found = true;
            break;
        }
        if (found)
            break;
    }

    // Backward: windows from the end of the file; the first record from the
    // end that lies wholly inside its window gives the last time.
    std::uint64_t start = length - window;
    std::size_t span = window;
    for (;;) {
        try {
            Seek(static_cast<std::int64_t>(start), fw::File::begin);
        } catch (const fw::FileException&) {
            // A failed seek ends the search quietly; the first time found above remains.
            return true;
        }
        const std::size_t got = Read(buf, span);
        for (std::size_t k = got; k-- > 0;) {
            if (buf[k] != QmRecord::kSync) {
                // Covers the bytes before k, since the one at k is no sync byte. Without a hit the
                // loop ends and the window before this one is read.
                const void* hit = ::memrchr(buf, QmRecord::kSync, k);
                if (hit == nullptr)
                    break;
                k = static_cast<std::size_t>(static_cast<const std::uint8_t*>(hit) - buf);
            }
            // Clock records do not count in this direction: one at the end of the file is skipped,
            // though the same record could have given the first time.
            if (TimeRangeRecordSize(buf + k, got - k, false) != 0) {
                m_lastTime = RecordDate(buf + k);
                return true;
            }
        }
        if (start == 0)
            break;
        // Step back by one window; the last step covers what is left.
        span = static_cast<std::size_t>(std::min<std::uint64_t>(start, window));
        // With 250 bytes and a window of 100, the reads start at 150, 50 and 0, and the last one
        // covers 50 bytes.
        start -= span;
    }
    return true;
}

// Estimates a file position by assuming that data is spread evenly over time: in a file of 1000
// bytes spanning 2.0, a difference of 0.5 gives 250. The result is held within 0 and the file size
// and need not be the start of a record.
std::uint64_t CQmFileBase::TimeToOffset(double a, double b) const noexcept
{
    const double span = m_lastTime - m_firstTime;
    // Written as a negated comparison so that NaN is caught along with zero and negative spans;
    // the offset below is tested in the same way.
    if (!(span > 0.0))
        return 0;
    const double length = static_cast<double>(m_status.m_size);
    const double offset = (b - a) / span * length;
    if (!(offset > 0.0))
        return 0;
    if (offset >= length)
        return m_status.m_size;
    return static_cast<std::uint64_t>(offset);
}

namespace {

// How IsValidRecordSize judges one structure id.
enum class SizeRule : std::uint8_t {
    Never,
    Exact,          // size == a or b (or c)
    Always,         // 0x07, 0x0F
    FixedBeams,     // 0x08, 0x09, 0x10, 0x51: beams from the size without a user configuration
    PointBeams,     // 0x01, 0x70, 0x80, 0x81
    WaveProfile,    // 0x20
    Profile,        // 0x21-0x26, 0x28-0x2B, 0x40
    BeamsCells,     // 0x39: size of the beams and cells
    ResultBins,     // 0x35, 0x60-0x63, 0x65-0x68
    AtMost,         // 0x41, 0x42: size <= GetRecordSize(id, beams, a)
};

// A zero in b or c means there is no further size. For AtMost, a is a cell count and not a size in
// bytes.
struct SizeCheck {
    SizeRule rule = SizeRule::Never;
    int a = 0, b = 0, c = 0;
};

// Has an entry for each value of an id byte, so the lookup needs no range check. Ids not set here
// keep the default rule Never and are refused.
constexpr std::array<SizeCheck, 256> MakeSizeChecks()
{
    std::array<SizeCheck, 256> t{};
    t[0x00] = {SizeRule::Exact, 512};
    t[0x02] = {SizeRule::Exact, 16, 32};
    t[0x04] = {SizeRule::Exact, 224};
    t[0x05] = {SizeRule::Exact, 48};
    t[0x06] = {SizeRule::Exact, 36};
    t[0x11] = {SizeRule::Exact, 28};
    t[0x12] = t[0x50] = {SizeRule::Exact, 42};
    t[0x30] = t[0x36] = {SizeRule::Exact, 24};
    t[0x31] = {SizeRule::Exact, 60};
    t[0x71] = {SizeRule::Exact, 50, 72, 86};
    t[0x07] = t[0x0F] = {SizeRule::Always};
    t[0x08] = t[0x09] = t[0x10] = t[0x51] = {SizeRule::FixedBeams};
    t[0x01] = t[0x70] = t[0x80] = t[0x81] = {SizeRule::PointBeams};
    t[0x20] = {SizeRule::WaveProfile};
    for (int id : {0x21, 0x22, 0x23, 0x24, 0x25, 0x26, 0x28, 0x29, 0x2A, 0x2B, 0x40})
        t[static_cast<std::size_t>(id)] = {SizeRule::Profile};
    t[0x39] = {SizeRule::BeamsCells};
    for (int id : {0x35, 0x60, 0x61, 0x62, 0x63, 0x65, 0x66, 0x67, 0x68})
        t[static_cast<std::size_t>(id)] = {SizeRule::ResultBins};
    t[0x41] = {SizeRule::AtMost, 128};
    t[0x42] = {SizeRule::AtMost, 2048};
    return t;
}

constexpr std::array<SizeCheck, 256> kSizeChecks = MakeSizeChecks();

// Ids whose size follows from the beam count alone (no size word used).
bool SizeFromBeams(int id) { return id == 0x08 || id == 0x09 || id == 0x10 || id == 0x36 || id == 0x51; }

} // namespace

// Judges a record by its header and reports its size through the reference, which may be non-zero
// even when the answer is false. Without a user configuration some rules also store the counts
// they derive in m_beams and m_cells, so the outcome for one record can depend on those judged
// before it.
bool CQmFileBase::IsValidRecordSize(const std::uint8_t* header, int& size)
{
    size = 0;
    if (header == nullptr)
        return false;
    const int id = header[1];
    // For these ids the size comes from the current beam count and bytes 2-3 are not read.
    if (SizeFromBeams(id))
        size = GetRecordSize(id, static_cast<unsigned>(std::max(m_beams, 0)), 1);
    else
        size = 2 * (static_cast<int>(header[2]) | (static_cast<int>(header[3]) << 8));
    if (size == 0)
        return false;

    // Negative counts are raised to 0, because the conversion to unsigned would turn them into
    // huge ones.
    auto expected = [&](int beams, int cells) {
        return GetRecordSize(id, static_cast<unsigned>(std::max(beams, 0)), static_cast<unsigned>(std::max(cells, 0)));
    };
    auto beamsOk = [](int b) { return b >= 1 && b <= kMaxBeams; };
    auto cellsOk = [](int c) { return c >= 1 && c <= kMaxCells; };
    // Before the user structure, the beam count the size tells, when it is one.
    auto learnBeams = [&] {
        const int beams = GetBeamsFromRecordSize(id, size);
        if (!beamsOk(beams))
            return false;
        m_beams = beams;
        return true;
    };

    const SizeCheck& check = kSizeChecks[static_cast<std::size_t>(id)];
    switch (check.rule) {
    case SizeRule::Never:
        return false;
    case SizeRule::Exact:
        return size == check.a || (check.b != 0 && size == check.b) || (check.c != 0 && size == check.c);
    case SizeRule::Always:
        return true;
    case SizeRule::FixedBeams:
        return m_userFound || learnBeams();
    case SizeRule::PointBeams:
        return m_userFound ? size == expected(m_beams, m_cells) : learnBeams();
    case SizeRule::WaveProfile:
        if (m_userFound)
            return size == expected(m_beams, m_cells);
        {
            // This id is always taken to have three beams, so the cell count is the one unknown.
            const int cells = GetCellsFromRecordSize(id, size, 3);
            if (!cellsOk(cells))
                return false;
            m_beams = 3;
            m_cells = cells;
        }
        return true;
    case SizeRule::Profile:
        if (m_userFound)
            return size == expected(m_beams, m_cells);
        {
            const int beams = GetBeamsFromRecordSize(id, size);
            // The cells can be worked out only after the beams. Both are checked before either is
            // stored, so a refused record leaves the members as they were.
            const int cells = GetCellsFromRecordSize(id, size, beams);
            if (!beamsOk(beams) || !cellsOk(cells))
                return false;
            m_beams = beams;
            m_cells = cells;
        }
        return true;
    case SizeRule::BeamsCells:
        // Compares with the current counts whether or not a user configuration was found, and
        // learns nothing from the size.
        return size == expected(m_beams, m_cells);
    case SizeRule::ResultBins:
        return size == GetRecordSize(id, 0, static_cast<unsigned>(std::max(m_resultBins, 0)));
    case SizeRule::AtMost:
        // The limit is the size the record would have with the table's cell count, 128 for 0x41
        // and 2048 for 0x42.
        return size <= expected(m_beams, check.a);
    }
    return false;
}

void CQmFileBase::OfferTruncatedCopy()
{
    // A position of 0 or less leaves nothing to keep, so no question is asked.
    if (m_firstDiscrepancyPos <= 0)
        return;
    if (!fw::AskYesNo("Time discrepancy found.\r\rPress Yes to create a truncated file."))
        return;
    const std::string path = GetFilePath().empty() ? m_status.m_szFullName : GetFilePath();
    const fw::CSplitPath split(path);
    if (split.name.empty())
        return;
    // The copy lies beside the source: "site.prf" becomes "site_trunc.prf".
    const std::string copyName =
        split.drive + split.folder + split.name + "_trunc" + split.extension;
    // The file is given up before it is copied, and this object does not open it again, even if
    // the copy fails.
    Abort();

    std::error_code ec;
    std::filesystem::copy_file(path, copyName, std::filesystem::copy_options::overwrite_existing, ec);
    fw::File copy;
    // Write access is needed because the copy is complete at first and is cut to length
    // afterwards.
    if (ec || !copy.Open(copyName, fw::File::modeReadWrite)) {
        fw::Notify(copyName + "\r\rFailed to copy file!", fw::PromptKind::Error);
        return;
    }
    // A failure to cut the copy reaches the caller of the conversion.
    copy.SetLength(static_cast<std::uint64_t>(m_firstDiscrepancyPos));
    copy.Close();
}
