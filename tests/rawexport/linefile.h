// A data file object for the tests of the record line writers: the
// configuration comes from the test data writer, and the conversion state the
// writers read (beams, cells, separators, options, the wave record's
// offsets, the burst distances) is set directly.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "format/oceanhelpers.h"
#include "platform/le.h"
#include "rawexport/qmfile.h"
#include "testdata/configwriter.h"
#include "testdata/filewriter.h"
#include "testdata/recordbuilder.h"

namespace rx2test {

class LineFile : public CQmFile {
public:
    using CQmFile::m_amplitudeFiles;
    using CQmFile::m_amplitudeWritten;
    using CQmFile::m_analogInput1;
    using CQmFile::m_analogInput2;
    using CQmFile::m_analogScaling;
    using CQmFile::m_beams;
    using CQmFile::m_boundaryDistanceEnd;
    using CQmFile::m_boundaryDistanceStart;
    using CQmFile::m_cells;
    using CQmFile::m_columnSeparator;
    using CQmFile::m_conf;
    using CQmFile::m_config;
    using CQmFile::m_correlationFiles;
    using CQmFile::m_correlationWritten;
    using CQmFile::m_csvSeparator;
    using CQmFile::m_csvWritten;
    using CQmFile::m_distanceMinusOffsetEnd;
    using CQmFile::m_distanceMinusOffsetStart;
    using CQmFile::m_distanceSoundSpeed;
    using CQmFile::m_endBeamValues;
    using CQmFile::m_includeVelocityTime;
    using CQmFile::m_kind;
    using CQmFile::m_measurementCount;
    using CQmFile::m_sampleInterval;
    using CQmFile::m_selection;
    using CQmFile::m_sensorFile;
    using CQmFile::m_sensorWritten;
    using CQmFile::m_startBeamValues;
    using CQmFile::m_velocityFiles;
    using CQmFile::m_velocityScale;
    using CQmFile::m_velocityWritten;
    using CQmFile::m_waveData;

    // A file object of instrument `kind` with the writer's configuration,
    // ENU coordinates, 3 beams and 1 cell.
    explicit LineFile(int kind) { Use(testdata::MakeConfig(testdata::ConfigSpecForKind(kind)), kind); }
    explicit LineFile(const testdata::ConfigSpec& spec) { Use(testdata::MakeConfig(spec), spec.kind); }

    void Use(const CQmConf& conf, int kind)
    {
        m_conf = conf;
        m_kind = kind;
        m_config.m_coordinateSystem = 0;
        m_config.m_beams = 3;
        m_beams = 3;
        m_cells = 1;
    }
};

// Every writer test starts from the program's beam angle of 25 degrees.
class LineTest : public ::testing::Test {
protected:
    void SetUp() override { ResetProgramBeamAngle(); }
    void TearDown() override { ResetProgramBeamAngle(); }
};

inline fw::Bytes Span(const std::vector<std::uint8_t>& bytes) { return fw::Bytes(bytes.data(), bytes.size()); }

// The record cut to `size` bytes, in a block of exactly that size (so a
// read past it is a read past the heap block).
inline std::vector<std::uint8_t> Cut(const std::vector<std::uint8_t>& record, std::size_t size)
{
    return std::vector<std::uint8_t>(record.begin(), record.begin() + static_cast<std::ptrdiff_t>(size));
}

inline std::string ReadText(const std::filesystem::path& path)
{
    const std::vector<std::uint8_t> bytes = testdata::ReadFile(path);
    return std::string(bytes.begin(), bytes.end());
}

} // namespace rx2test
