/*
 * Builds a whole synthetic data file in memory, together with the answers a reader of it should
 * find. A table row chosen by extension becomes a DataFileSpec; MakeDataFile writes the
 * configuration bytes first, then the records step by step, with bursts in between. Damage is only
 * noted while records are added and takes effect when the writer produces the image, so it must be
 * complete before offsets or bytes are asked for. Where damage spoils records, the expected times
 * are worked out a second time.
 */
#include "testdata/datafilewriter.h"

#include <fstream>
#include <stdexcept>

#include "format/instrumentkind.h"
#include "format/qmconf.h"
#include "format/qmrecord.h"
#include "testdata/configwriter.h"
#include "testdata/recordbuilder.h"

namespace testdata {

namespace {

// stepIds are written at every step and burstIds after the last step of each burst group, in the
// order given. An id may repeat, as 0x10 does for .pnx.
struct KindRow {
    const char* extension;
    int kind;
    const char* hardwareSerial;
    const char* headSerial;
    int frequencyKHz;
    int beams;
    int cells;
    std::vector<std::uint8_t> stepIds;
    std::vector<std::uint8_t> burstIds;
};

// Per extension: the serial texts that tell its kind and the records such
// a file holds.
const std::vector<KindRow>& KindRows()
{
    // Rows must be looked up by extension, not by kind: .wpr and .wpb share a kind, and so do .ywt
    // and .sld.
    static const std::vector<KindRow> rows = {
        {".svt", kSorvantaCurrentMeter, "SVT00001", "ABC00001", 2000, 3, 1, {0x01}, {0x80}},
        {".pnx", kPellanVelocimeter, "PNX00001", "PNX00001", 10000, 3, 1, {0x12, 0x10, 0x10, 0x11}, {}},
        {".qtr", kQuintaroVelocimeter, "QTR00001", "QTR00001", 6000, 4, 1, {0x50, 0x51, 0x51}, {0x02}},
        {".prf", kSorvantaProfiler, "RSN00001", "RSN00001", 1000, 3, 10, {0x21}, {0x31, 0x30, 0x30, 0x30, 0x30}},
        {".wpr", kTavoProfiler, "WPR00001", "WPR00001", 600, 3, 20, {0x20}, {0x31, 0x30, 0x30, 0x36, 0x36}},
        {".cpr", kLongRangeProfiler, "PRP00001", "CPR00001", 250, 3, 8, {0x24}, {0x80}},
        {".ywt", kYwtInstrument, "SVT00001", "E3Q00001", 1000, 2, 3, {0x40}, {0x42}},
        {".sld", kYwtInstrument, "SVT00002", "E3Q00002", 1000, 2, 3, {0x40}, {0x42}},
        // The processed data file: profiles with their quality record, and
        // the wave results after each burst.
        {".wpb", kTavoProfiler, "WPR00001", "WPR00001", 600, 3, 20, {0x20, 0x6A}, {0x60, 0x61, 0x62, 0x63}},
    };
    return rows;
}

// Records whose time stamp the file's time range goes by.
bool TellsTimeRange(std::uint8_t id)
{
    // 0x02 and 0x60 to 0x63 have a clock by HasClock but are left out here, so they do not move a
    // file's first or last time.
    switch (id) {
    case 0x01: case 0x11: case 0x12: case 0x20: case 0x21: case 0x22: case 0x23: case 0x24: case 0x25:
    case 0x26: case 0x28: case 0x29: case 0x2A: case 0x2B: case 0x31: case 0x40: case 0x41: case 0x70:
    case 0x80: case 0x81:
        return true;
    default:
        return false;
    }
}

// Records with a clock at offset 4.
bool HasClock(std::uint8_t id)
{
    return QmRecord::HasTimeStamp(id) || (id >= 0x60 && id <= 0x63) || id == 0x02;
}

RecordBuilder BuildRecord(std::uint8_t id, const DataFileSpec& spec, const fw::SYSTEMTIME& time, std::size_t serial)
{
    const auto beams = static_cast<unsigned>(spec.beams);
    const auto cells = static_cast<unsigned>(spec.cells);
    // The 0x62 and 0x63 records are sized by result bins instead of cells, and 0x51 is held to 4
    // beams of one cell whatever the description says.
    RecordBuilder r = [&] {
        switch (id) {
        case 0x02: return RecordBuilder(id, 32);
        case 0x62:
        case 0x63: return RecordBuilder::Sized(id, 0, static_cast<unsigned>(spec.resultBins));
        case 0x51: return RecordBuilder::Sized(id, std::min(beams, 4u), 1);
        case 0x42: return RecordBuilder::Sized(id, beams, 20);
        default: return RecordBuilder::Sized(id, beams, cells);
        }
    }();
    // A payload that never holds a sync byte: damage adds those on purpose.
    const std::size_t first = HasClock(id) ? 12 : 4;
    // Bytes before first belong to the header and, where there is one, the clock; the last two are
    // left to the builder. The mask keeps values at 0x7F or less: serial 3 gives 15 at byte 20.
    for (std::size_t i = first; i + 2 < static_cast<std::size_t>(r.Size()); ++i)
        r.U8(i, static_cast<std::uint8_t>((i * 7 + serial) & 0x7F));
    // The fill starts no earlier than byte 4, so bytes 2 and 3 are set here. The counter wraps
    // from 127 to 0, which keeps it below the sync byte.
    if (id == 0x10 || id == 0x36)
        r.U8(2, static_cast<std::uint8_t>(serial & 0x7F)).U8(3, 0);
    if (id == 0x51)
        r.U8(3, static_cast<std::uint8_t>(serial & 0x7F));
    // Bytes 12 and 13 lie inside the filled payload, so the bin count must be written after the
    // loop.
    if (id == 0x62 || id == 0x63)
        r.U16(12, static_cast<std::uint16_t>(spec.resultBins));
    if (HasClock(id))
        r.Time(time);
    return r;
}

} // namespace

std::vector<std::uint8_t> TextConfigRecord(const std::string& text)
{
    // Sync byte, id, size word, text length at byte 4 (with its terminator),
    // the text kind at byte 10 and the text from byte 11.
    const std::size_t total = 11 + text.size() + 1;
    // A text of 300 characters makes 312 bytes, so words is 156 and length, with the terminator,
    // 301; both are stored low byte first.
    const auto words = static_cast<std::uint16_t>(total / 2);
    const auto length = static_cast<std::uint16_t>(text.size() + 1);
    std::vector<std::uint8_t> rec{QmRecord::kSync,
                                  0xA0,
                                  static_cast<std::uint8_t>(words),
                                  static_cast<std::uint8_t>(words >> 8),
                                  static_cast<std::uint8_t>(length),
                                  static_cast<std::uint8_t>(length >> 8),
                                  0,
                                  0,
                                  0,
                                  0,
                                  0x10};
    for (const char c : text)
        rec.push_back(static_cast<std::uint8_t>(c));
    rec.push_back(0);
    return rec;
}

std::vector<std::string> DataFileExtensions()
{
    std::vector<std::string> out;
    for (const auto& row : KindRows())
        out.emplace_back(row.extension);
    return out;
}

DataFileSpec DataFileSpecFor(const std::string& extension)
{
    for (const auto& row : KindRows()) {
        // The match is exact, dot and case included. Fields the table lacks, such as steps and
        // start, keep the defaults of DataFileSpec.
        if (extension != row.extension)
            continue;
        DataFileSpec spec;
        spec.extension = row.extension;
        spec.kind = row.kind;
        spec.hardwareSerial = row.hardwareSerial;
        spec.headSerial = row.headSerial;
        spec.headFrequencyKHz = row.frequencyKHz;
        spec.beams = row.beams;
        spec.cells = row.cells;
        spec.stepIds = row.stepIds;
        spec.burstIds = row.burstIds;
        return spec;
    }
    throw std::invalid_argument("no data file kind for extension " + extension);
}

std::vector<std::uint8_t> ConfigurationBytes(const DataFileSpec& spec)
{
    // Made as the program makes a configuration: the head first, then the
    // defaults of the kind (which read the head), the hardware with firmware
    // "3.41" and no sync delays, the deployment start at the first record.
    ConfigSpec config;
    config.extension = spec.extension;
    config.kind = spec.kind;
    // The serial field holds 8 characters, so the prefix leaves room for three: WPR00001 becomes
    // VL3RXWPR.
    config.hardwareSerial = spec.newestFamily ? "VL3RX" + spec.hardwareSerial.substr(0, 3) : spec.hardwareSerial;
    config.headSerial = spec.headSerial;
    config.headFrequencyKHz = spec.headFrequencyKHz;
    config.beams = spec.beams;
    config.cells = spec.cells;
    config.deploymentStart = spec.start;
    CQmConf conf = MakeConfig(config);
    // Must run before ConfigBlock, which makes the checksums, so that they cover what the callback
    // changed.
    if (spec.configure)
        spec.configure(conf);
    return ConfigBlock(conf);
}

DataFile MakeDataFile(const DataFileSpec& spec, const DataFileOptions& options)
{
    DataFile file;
    const DataDamage damage = options.damage;

    std::vector<std::uint8_t> config = ConfigurationBytes(spec);
    if (damage == DataDamage::ConfigAtOffset10) {
        // A recorder dump: a few bytes of something else before the structures.
        const std::uint8_t dump[10] = {0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77, 0x01, 0x02, 0x03};
        file.writer.AddBytes(dump);
    }
    file.writer.AddBytes(config);
    if (spec.newestFamily)
        file.writer.AddBytes(TextConfigRecord(spec.configText));

    std::size_t serial = 0;
    fw::SYSTEMTIME time = spec.start;
    bool anyTime = false;
    const auto add = [&](std::uint8_t id) {
        // A record dropped here takes no serial, so the remaining ones are numbered without gaps.
        if (damage == DataDamage::NoTimeStampedRecord && (TellsTimeRange(id) || HasClock(id)))
            return;
        const RecordBuilder r = BuildRecord(id, spec, time, serial++);
        const std::size_t index = file.writer.Add(r);
        ++file.dataRecords;
        if (TellsTimeRange(id)) {
            ++file.timeStampedRecords;
            if (!anyTime)
                file.firstTime = time;
            file.lastTime = time;
            anyTime = true;
        }
        if (id == 0x60)
            file.waveResults.emplace_back(index, time);
    };
    for (int step = 0; step < spec.steps; ++step) {
        // The time is reckoned from the start, not added up, and all records of a step share it,
        // burst included. The cast keeps the product from overflowing int in a long file.
        time = AddSeconds(spec.start, static_cast<long long>(step) * spec.stepSeconds);
        for (std::uint8_t id : spec.stepIds)
            add(id);
        // With burstEvery 4 the bursts follow steps 3, 7 and 11. Zero turns them off, and testing
        // it first avoids a division by zero.
        if (spec.burstEvery > 0 && step % spec.burstEvery == spec.burstEvery - 1)
            for (std::uint8_t id : spec.burstIds)
                add(id);
    }
    // Dropping clocked records can leave nothing: the .svt row has only 0x01 and 0x80, and both
    // tell the time range.
    if (damage == DataDamage::NoTimeStampedRecord && file.dataRecords == 0) {
        // Something besides the configuration: samples without a clock.
        for (int i = 0; i < 4; ++i) {
            file.writer.Add(BuildRecord(spec.kind == kPellanVelocimeter ? 0x10 : 0x30, spec, time, serial++));
            ++file.dataRecords;
        }
    }

    // Counting back from the end finds the first data record whether or not the writer counts the
    // raw blocks before it as records.
    const std::size_t firstData = file.writer.RecordCount() - file.dataRecords;
    switch (damage) {
    case DataDamage::BadChecksums:
        // Spoils data records 1, 4, 7 and so on, so the first one stays good.
        for (std::size_t i = 1; i < file.dataRecords; i += 3)
            file.damage.badChecksum.insert(firstData + i);
        break;
    case DataDamage::CutTail:
        file.damage.cutTail = 5;
        break;
    case DataDamage::StrayA5: {
        const std::vector<std::vector<std::uint8_t>> stray = {
            {0xA5, 0x0F}, {0xA5, 0x60, 0xFF, 0x7F}, {0xA5, 0x00}, {0xA5}, {0xA5, 0x05, 0x18}};
        std::size_t k = 0;
        // The bound includes the index just past the last record, so with an even number of data
        // records the final stray bytes are noted for the end of the file.
        for (std::size_t i = firstData; i <= file.writer.RecordCount(); i += 2)
            file.damage.strayBefore[i] = stray[k++ % stray.size()];
        break;
    }
    default:
        break;
    }

    // The times a reader must find, after the damage.
    if (damage == DataDamage::CutTail || damage == DataDamage::BadChecksums) {
        // These times were noted before the damage was chosen and may belong to spoiled records.
        // dataRecords and waveResults are not reset and still cover every record written.
        file.firstTime = {};
        file.lastTime = {};
        file.timeStampedRecords = 0;
        // Walk the records again in order, skipping those the damage spoils.
        std::size_t index = 0;
        serial = 0;
        // This walk must mirror the loop that wrote the records, burst condition included. A
        // record is known here only by its position, so a change of order in one must be made in
        // both.
        for (int step = 0; step < spec.steps; ++step) {
            const fw::SYSTEMTIME t = AddSeconds(spec.start, static_cast<long long>(step) * spec.stepSeconds);
            auto visit = [&](std::uint8_t id) {
                const std::size_t recordIndex = firstData + index++;
                const bool spoiled = file.damage.badChecksum.count(recordIndex) != 0 ||
                                     (damage == DataDamage::CutTail && recordIndex + 1 == file.writer.RecordCount());
                if (spoiled || !TellsTimeRange(id))
                    return;
                if (file.timeStampedRecords++ == 0)
                    file.firstTime = t;
                file.lastTime = t;
            };
            for (std::uint8_t id : spec.stepIds)
                visit(id);
            if (spec.burstEvery > 0 && step % spec.burstEvery == spec.burstEvery - 1)
                for (std::uint8_t id : spec.burstIds)
                    visit(id);
        }
    }

    // Stray bytes shift the offset, so the damage is passed in and must be complete by now. A file
    // without data records gets its full length as data start.
    file.dataStart = file.writer.RecordCount() > firstData ? file.writer.RecordOffset(firstData, file.damage)
                                                            : file.writer.Image(file.damage).size();
    file.bytes = file.writer.Image(file.damage);
    return file;
}

void DataFile::Write(const std::filesystem::path& path) const
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!out)
        throw std::runtime_error("cannot write " + path.string());
}

DataFile MakeWaveDataFile(const std::string& extension)
{
    DataFileSpec spec = DataFileSpecFor(extension);
    // The time between two bursts becomes the diagnostics interval, so configuration and records
    // agree: a burst every 4 steps of 600 seconds would give 2400.
    const int interval = spec.burstEvery * spec.stepSeconds;
    spec.configure = [interval](CQmConf& c) {
        c.SetDiagWaveEnabled(1);
        c.SetWaveSamples(16);
        c.SetMeasurementInterval(60);
        c.SetDiagnosticsInterval(interval);
    };
    return MakeDataFile(spec);
}

} // namespace testdata
