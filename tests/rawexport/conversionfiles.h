// Data files for the conversion tests: the configuration of an extension
// from the test data writer, then records listed by structure id and time
// offset, with a payload pattern that holds no sync byte.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "format/qmconf.h"
#include "format/qmrecord.h"
#include "testdata/datafilewriter.h"
#include "testdata/filewriter.h"
#include "testdata/recordbuilder.h"

namespace rx4test {

// One record of a test file: its id, seconds after the file's start, and
// changes to the built record.
struct RecordSpec {
    std::uint8_t id;
    int seconds = 0;
    std::function<void(testdata::RecordBuilder&)> edit = {};
};

inline const fw::SYSTEMTIME kStart{2021, 3, 0, 5, 14, 7, 9, 0};

// The pattern record of `id` for the beams and cells of `spec`.
inline testdata::RecordBuilder PatternRecord(const testdata::DataFileSpec& spec, std::uint8_t id,
                                             const fw::SYSTEMTIME& time, std::size_t serial)
{
    const auto beams = static_cast<unsigned>(spec.beams);
    const auto cells = static_cast<unsigned>(spec.cells);
    testdata::RecordBuilder r = [&] {
        switch (id) {
        case 0x02: return testdata::RecordBuilder(id, 32);
        case 0x62:
        case 0x63: return testdata::RecordBuilder::Sized(id, 0, static_cast<unsigned>(spec.resultBins));
        case 0x42: return testdata::RecordBuilder::Sized(id, beams, 20);
        case 0x41: return testdata::RecordBuilder::Sized(id, 2, 8);
        default: return testdata::RecordBuilder::Sized(id, beams, cells);
        }
    }();
    const bool clock = QmRecord::HasTimeStamp(id) || (id >= 0x60 && id <= 0x63) || id == 0x02;
    const std::size_t first = clock ? 12 : 4;
    for (std::size_t i = first; i + 2 < static_cast<std::size_t>(r.Size()); ++i)
        r.U8(i, static_cast<std::uint8_t>((i * 7 + serial) & 0x7F));
    if (id == 0x10 || id == 0x36)
        r.U8(2, static_cast<std::uint8_t>(serial & 0x7F)).U8(3, static_cast<std::uint8_t>(serial & 0x7F));
    if (id == 0x51)
        r.U8(3, static_cast<std::uint8_t>(serial & 0x7F)); // sample counter
    if (id == 0x62 || id == 0x63)
        r.U16(12, static_cast<std::uint16_t>(spec.resultBins));
    if (id == 0x41)
        r.U16(10, 2);
    if (clock)
        r.Time(time);
    return r;
}

// The configuration of `spec` followed by `records`.
inline testdata::FileWriter MakeFile(const testdata::DataFileSpec& spec, const std::vector<RecordSpec>& records)
{
    testdata::FileWriter writer;
    writer.AddBytes(testdata::ConfigurationBytes(spec));
    std::size_t serial = 0;
    for (const RecordSpec& r : records) {
        testdata::RecordBuilder b = PatternRecord(spec, r.id, testdata::AddSeconds(kStart, r.seconds), serial++);
        if (r.edit)
            r.edit(b);
        writer.Add(b);
    }
    return writer;
}

// A spec with a fixed deployment time, so header files do not depend on the
// day the test runs.
inline testdata::DataFileSpec FixedSpec(const std::string& extension)
{
    testdata::DataFileSpec spec = testdata::DataFileSpecFor(extension);
    spec.start = kStart;
    const auto previous = spec.configure;
    spec.configure = [previous](CQmConf& conf) {
        if (previous)
            previous(conf);
        conf.SetDeploymentTime(44260.5); // 2021-03-05 12:00:00
    };
    return spec;
}

} // namespace rx4test
