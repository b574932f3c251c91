/*
 * Builds a profiler file in memory as one run of bytes: the configuration block, then each
 * profile, followed by a burst where the spec asks for one. Times and patterns derive from the
 * profile index, so the same spec gives the same content as long as its callbacks do. The result
 * also keeps the times and the separate profile records, letting a test compare what it reads with
 * what was written.
 */
#include "testdata/processingfiles.h"

#include <algorithm>
#include <fstream>
#include <stdexcept>

#include "testdata/configwriter.h"
#include "testdata/recordbuilder.h"
#include "testdata/times.h"

namespace testdata {

namespace {

// Gives the offset of the first velocity; the amplitudes and correlations are placed relative to
// it.
std::size_t DataOffset(std::uint8_t id)
{
    switch (id) {
    case 0x01: case 0x21: return 30;
    case 0x81: return 40;
    case 0x2A: case 0x2B: return 54;
    case 0x20: case 0x24: return 118;
    default: throw std::invalid_argument("not a profile kind");
    }
}

} // namespace

std::vector<std::uint8_t> ProcessingProfile(std::uint8_t id, const CurrentValues& v, const ProfileSensorWords& s,
                                            int extraBytes)
{
    const auto beams = static_cast<std::size_t>(v.beams);
    const auto cells = static_cast<std::size_t>(v.cells);
    const std::size_t n = beams * cells;
    const bool correlations = id == 0x2A || id == 0x2B;
    const std::size_t base = DataOffset(id);
    const int tableSize = GetRecordSize(id, static_cast<unsigned>(beams), static_cast<unsigned>(cells));
    const int needed = static_cast<int>(base + n * (correlations ? 4 : 3) + 2);
    // The record takes the larger of the table size and the space its values need, rounded up to
    // even. For 0x20 with 3 beams and 5 cells the need is 118 + 45 + 2 = 165, so at least 166. An
    // odd extraBytes makes RecordBuilder throw.
    const int size = std::max(tableSize, needed + (needed % 2)) + extraBytes;
    RecordBuilder r(id, size);
    // Set before the sensor words, because a kind with a millisecond word gets offset 10 written
    // here and the words below must win.
    r.Time(v.time);
    const bool hr = correlations;
    if (hr) {
        r.U16(10, s.milliseconds).I16(12, s.errorCode).U16(30, s.analogInput1);
        // These kinds carry their cell count: byte 35, and for 0x2B the
        // high byte at 52.
        r.U8(35, static_cast<std::uint8_t>(cells & 0xFF));
        // 300 cells are 0x012C: 0x2C goes to byte 35 and 0x01 to byte 52.
        if (id == 0x2B)
            r.U8(52, static_cast<std::uint8_t>(cells >> 8));
    } else
        r.I16(10, s.errorCode).U16(12, s.analogInput1);
    r.U16(14, s.battery).U16(16, s.soundSpeed).U16(18, s.heading).I16(20, s.pitch).I16(22, s.roll);
    r.U8(24, s.pressureHigh).U8(25, s.status).U16(26, s.pressureLow).I16(28, s.temperature);
    for (std::size_t k = 0; k < n; ++k) {
        // A shortened record keeps only the values that end before its checksum word. At 146 bytes
        // with data from 118, 13 velocities fit and the rest are dropped.
        if (base + 2 * k + 2 > static_cast<std::size_t>(size) - 2)
            break;
        r.I16(base + 2 * k, v.velocity.at(k));
    }
    for (std::size_t k = 0; k < n; ++k) {
        // Amplitudes are single bytes and start after n velocities of two bytes each.
        const std::size_t at = base + 2 * n + k;
        if (at + 1 > static_cast<std::size_t>(size) - 2)
            break;
        r.U8(at, v.amplitude.at(k));
    }
    if (correlations)
        for (std::size_t k = 0; k < n; ++k) {
            const std::size_t at = base + 3 * n + k;
            if (at + 1 > static_cast<std::size_t>(size) - 2)
                break;
            r.U8(at, v.correlation.at(k));
        }
    return r.Build();
}

ProcessingFile MakeProcessingFile(const ProcessingFileSpec& spec)
{
    ProcessingFile file;
    ConfigSpec config = ConfigSpecFor(".wpr");
    config.beams = spec.beams;
    config.cells = spec.cells;
    file.conf = MakeConfig(config);
    if (spec.configure)
        spec.configure(file.conf);
    // Serialised after the callback, so its changes reach the file. The profiles below still take
    // beams and cells from the spec, not from the changed configuration.
    file.bytes = ConfigBlock(file.conf);

    int burstIndex = 0;
    for (int i = 0; i < spec.profiles; ++i) {
        CurrentValues v = PatternValues(spec.beams, spec.cells, i);
        // Replaces the pattern's own time; the product is widened first so that long runs do not
        // overflow int.
        v.time = AddSeconds(spec.start, static_cast<long long>(i) * spec.stepSeconds);
        ProfileSensorWords s;
        // A heading that grows with the index tells the profiles apart, unless the callback below
        // replaces it.
        s.heading = static_cast<std::uint16_t>(1000 + i);
        if (spec.sensorWords)
            spec.sensorWords(i, s);
        std::vector<std::uint8_t> rec = ProcessingProfile(spec.profileId, v, s);
        file.bytes.insert(file.bytes.end(), rec.begin(), rec.end());
        file.profileTimes.push_back(v.time);
        // Moved only after the bytes were copied into the file above.
        file.profiles.push_back(std::move(rec));
        // A repeated index still gives one burst, and an index outside the run gives none.
        // burstIndex counts bursts, so {1, 3} yields 0 and 1.
        if (std::find(spec.burstAfter.begin(), spec.burstAfter.end(), i) != spec.burstAfter.end()) {
            WaveBurst burst = spec.burst ? spec.burst(burstIndex) : PatternBurst(spec.burstSamples, false, burstIndex);
            // Overrides the time of a caller's burst too, and must precede BurstRecords, which
            // turns the header into bytes. By default, profile 3 is at 10:30 and its burst at
            // 10:31.
            burst.header.time = AddSeconds(v.time, 60);
            file.burstTimes.push_back(burst.header.time);
            for (const auto& r : BurstRecords(burst))
                file.bytes.insert(file.bytes.end(), r.begin(), r.end());
            ++burstIndex;
        }
    }
    return file;
}

void ProcessingFile::Write(const std::filesystem::path& path) const
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!out)
        throw std::runtime_error("cannot write " + path.string());
}

} // namespace testdata
