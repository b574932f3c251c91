// A data file object whose conversion state the tests set and read directly,
// with a configuration made by the test data writer.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <span>
#include <vector>

#include "rawexport/qmfile.h"
#include "testdata/configwriter.h"

namespace rx1test {

// The using declarations make inherited members public under their own names without copying them.
// A test that sets one changes the very state the base class methods work on. They compile only
// while the base class lets derived classes reach these members, so making one private there
// breaks the tests.
class ExposedQmFile : public CQmFile {
public:
    using CQmFile::m_4Hz;
    using CQmFile::m_amplitudeFiles;
    using CQmFile::m_analogInput1;
    using CQmFile::m_analogInput2;
    using CQmFile::m_analogScaling;
    using CQmFile::m_beams;
    using CQmFile::m_boundaryDistanceEnd;
    using CQmFile::m_boundaryDistanceStart;
    using CQmFile::m_cells;
    using CQmFile::m_columnSeparator;
    using CQmFile::m_correlationFiles;
    using CQmFile::m_csvFile;
    using CQmFile::m_csvSeparator;
    using CQmFile::m_currentData;
    using CQmFile::m_dataFile;
    using CQmFile::m_dataWritten;
    using CQmFile::m_distanceMinusOffsetEnd;
    using CQmFile::m_distanceMinusOffsetStart;
    using CQmFile::m_distanceSoundSpeed;
    using CQmFile::m_distanceStartMarker;
    using CQmFile::m_enuFile;
    using CQmFile::m_firstDiscrepancyPos;
    using CQmFile::m_headerFile;
    using CQmFile::m_hrLag2File;
    using CQmFile::m_kind;
    using CQmFile::m_nativeFile;
    using CQmFile::m_probeBeamValues;
    using CQmFile::m_probeEstimate;
    using CQmFile::m_rangeFiles;
    using CQmFile::m_sampleWrap;
    using CQmFile::m_sampleNumber;
    using CQmFile::m_burstNumber;
    using CQmFile::m_endBeamValues;
    using CQmFile::m_firstConverted;
    using CQmFile::m_lastConverted;
    using CQmFile::m_firstConvertedSt;
    using CQmFile::m_lastConvertedSt;
    using CQmFile::m_keptProfile;
    using CQmFile::m_sensorFile;
    using CQmFile::m_skipTimeOrderCheck;
    using CQmFile::m_startBeamValues;
    using CQmFile::m_velocityFiles;
    using CQmFile::m_velocityHeaderFile;
    using CQmFile::m_waveHeaderFile;
    using CQmFile::m_levelFile;

    // A file object of instrument `kind` with the writer's configuration.
    explicit ExposedQmFile(int kind) { UseConfig(testdata::MakeConfig(testdata::ConfigSpecForKind(kind)), kind); }
    // Takes a ready specification, so a test can change its fields before the configuration is
    // built from it. The kind comes from the same specification, which keeps the two in step.
    explicit ExposedQmFile(const testdata::ConfigSpec& spec) { UseConfig(testdata::MakeConfig(spec), spec.kind); }

    // Sets the configuration and the kind together and opens no data file. Passing a kind that
    // differs from the one the configuration was made for would leave the object in a mixed state.
    void UseConfig(const CQmConf& conf, int kind)
    {
        m_conf = conf;
        m_kind = kind;
    }

    // Changes a 16-bit word of the user configuration, keeping its checksum.
    void SetUserWord(std::size_t offset, std::uint16_t value)
    {
        // The change is made on a copy and handed back whole, since the configuration takes its
        // bytes through SetUserConfig. `offset` counts bytes, and `offset + 1` must also lie
        // inside the structure. The low byte goes first: 0x1234 at offset 10 stores 0x34 at 10 and
        // 0x12 at 11.
        std::vector<std::uint8_t> user(m_conf.GetUserBytes().begin(), m_conf.GetUserBytes().end());
        user[offset] = static_cast<std::uint8_t>(value & 0xFF);
        user[offset + 1] = static_cast<std::uint8_t>(value >> 8);
        // The checksum must be renewed after both bytes have changed and before the structure is
        // handed over. A refusal throws, so a test cannot go on with the old word unnoticed.
        testdata::SetStructureChecksum(user);
        if (!m_conf.SetUserConfig(user))
            throw std::logic_error("user configuration refused");
    }
    // Changes a 16-bit word of the head configuration, keeping its checksum.
    void SetHeadWord(std::size_t offset, std::uint16_t value)
    {
        // Works as SetUserWord does, on the head structure: copy, change two bytes low byte first,
        // renew the checksum, hand back.
        std::vector<std::uint8_t> head(m_conf.GetHeadBytes().begin(), m_conf.GetHeadBytes().end());
        head[offset] = static_cast<std::uint8_t>(value & 0xFF);
        head[offset + 1] = static_cast<std::uint8_t>(value >> 8);
        testdata::SetStructureChecksum(head);
        if (!m_conf.SetHeadConfig(head))
            throw std::logic_error("head configuration refused");
    }
    // Reads the word in the byte order SetUserWord writes: 0x34 followed by 0x12 gives 0x1234.
    // Both bytes must lie inside the structure.
    std::uint16_t GetUserWord(std::size_t offset) const
    {
        const auto user = m_conf.GetUserBytes();
        return static_cast<std::uint16_t>(user[offset] | (user[offset + 1] << 8));
    }
};

} // namespace rx1test
