// A data file object whose header-file state the tests set directly: the
// configuration of a file made by the test data writer, the counts and
// times the conversion would leave, the written flags and open slots.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "rawexport/qmfile.h"
#include "testdata/configwriter.h"

namespace rx3test {

class HeaderQmFile : public CQmFile {
public:
    using CQmFile::m_amplitudeWritten;
    using CQmFile::m_checksumErrorCount;
    using CQmFile::m_config;
    using CQmFile::m_conf;
    using CQmFile::m_correlationWritten;
    using CQmFile::m_csvWritten;
    using CQmFile::m_dataGapCount;
    using CQmFile::m_dataWritten;
    using CQmFile::m_diagnosticsWritten;
    using CQmFile::m_energySpectrumFile;
    using CQmFile::m_enuOption;
    using CQmFile::m_firstConverted;
    using CQmFile::m_firstTime;
    using CQmFile::m_fourierFile;
    using CQmFile::m_headFound;
    using CQmFile::m_headerFile;
    using CQmFile::m_hardwareFound;
    using CQmFile::m_includeVelocityTime;
    using CQmFile::m_kind;
    using CQmFile::m_lastConverted;
    using CQmFile::m_measurementCount;
    using CQmFile::m_nativeFile;
    using CQmFile::m_nativeHeaderWritten;
    using CQmFile::m_nmeaWritten;
    using CQmFile::m_probeCheckWritten;
    using CQmFile::m_rangeWritten;
    using CQmFile::m_sensorChecksumErrorCount;
    using CQmFile::m_sensorWritten;
    using CQmFile::m_showMessages;
    using CQmFile::m_stageWritten;
    using CQmFile::m_status;
    using CQmFile::m_systemStateFile;
    using CQmFile::m_userFound;
    using CQmFile::m_velocityHeaderText;
    using CQmFile::m_velocityHeaderWritten;
    using CQmFile::m_velocityScale;
    using CQmFile::m_velocityWritten;
    using CQmFile::m_waveBandFile;
    using CQmFile::m_waveDataWritten;
    using CQmFile::m_waveHeaderSeen;
    using CQmFile::m_waveParameterFile;

    HeaderQmFile() = default;
    // The writer's configuration of `spec`, as opening a file of it would
    // leave the object: structures found, deployment model loaded.
    explicit HeaderQmFile(const testdata::ConfigSpec& spec) { UseConf(testdata::MakeConfig(spec), spec.kind); }

    void UseConf(const CQmConf& conf, int kind)
    {
        m_conf = conf;
        m_kind = kind;
        m_hardwareFound = m_headFound = m_userFound = true;
        m_config.LoadFromFileHeader(m_conf, 1);
    }
    void Reload() { m_config.LoadFromFileHeader(m_conf, 1); }
};

} // namespace rx3test
