// Golden header files: a synthetic data file of every instrument kind,
// converted with every file the raw-export dialog offers, gives exactly the
// header file kept in tests/rawexport/golden/. The golden files were read
// line by line against the rules of the header text once; a change to them
// is reviewed like code. KALVO_WRITE_GOLDEN=1 rewrites them.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "headerfixture.h"
#include "format/qmconf.h"
#include "platform/dateformat.h"
#include "rawexport/exportselection.h"
#include "testdata/datafilewriter.h"
#include "testdata/testdata.h"

namespace {

std::filesystem::path GoldenDir() { return std::filesystem::path(KALVO_RAWEXPORT_GOLDEN_DIR); }

std::string ReadText(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

void ReplaceAll(std::string& text, const std::string& from, const std::string& to)
{
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
}

struct GoldenCase {
    const char* extension;
    const char* golden;
};

class HeaderGolden : public ::testing::TestWithParam<GoldenCase> {};

TEST_P(HeaderGolden, HeaderFileMatchesTheKeptText)
{
    const GoldenCase& c = GetParam();
    fw::ScopedDateFormat dates("%m/%d/%Y", "%H:%M:%S");

    testdata::DataFileSpec spec = testdata::DataFileSpecFor(c.extension);
    spec.steps = 8;
    spec.configure = [](CQmConf& conf) {
        conf.SetDeploymentName("GOLD");
        conf.SetComments("A\r\nB\r\n");
        conf.SetDeploymentTime(fw::OleDateTime(2021, 3, 1, 12, 0, 0).GetValue());
        conf.Set(qmfield::Word(qmfield::U, 72), 21003); // software version
    };
    testdata::TempDir dir;
    const std::string data = (dir / ("run" + std::string(c.extension))).string();
    const std::string base = (dir / "run").string();
    testdata::MakeDataFile(spec).Write(data);

    // The state a conversion of the whole file leaves: counts, times, every
    // file of the kind written, and the wave result files open.
    rx3test::HeaderQmFile file;
    ASSERT_TRUE(file.OpenDataFile(data));
    file.m_measurementCount = 8;
    file.m_checksumErrorCount = 1;
    file.m_sensorChecksumErrorCount = 2;
    file.m_dataGapCount = 3;
    file.m_firstConverted = fw::OleDateTime(2021, 3, 5, 14, 7, 9);
    file.m_lastConverted = fw::OleDateTime(2021, 3, 5, 14, 14, 9);
    for (std::int32_t* flag : {&file.m_dataWritten, &file.m_csvWritten, &file.m_nmeaWritten,
                               &file.m_diagnosticsWritten, &file.m_sensorWritten, &file.m_velocityHeaderWritten,
                               &file.m_velocityWritten, &file.m_amplitudeWritten, &file.m_correlationWritten,
                               &file.m_waveHeaderSeen, &file.m_waveDataWritten, &file.m_stageWritten,
                               &file.m_rangeWritten, &file.m_probeCheckWritten})
        *flag = 1;
    // The velocity header text is written as the conversion kept it.
    file.m_velocityHeaderText = "Distance                              1.2345 m\n";
    const unsigned create = fw::File::modeWrite | fw::File::modeCreate;
    if (file.GetKind() >= 2 && file.GetKind() != 4 && file.GetKind() != 6) {
        file.m_waveParameterFile.Open(base + ".wap", create);
        file.m_waveBandFile.Open(base + ".wbd", create);
        file.m_energySpectrumFile.Open(base + ".was", create);
        file.m_fourierFile.Open(base + ".wcf", create);
    }
    file.m_headerFile.Open(base + ".hdr", create);
    file.WriteHeaderFile(kRawExportDialogBits, base);
    file.m_headerFile.Close();

    // Every line break reaches the disk as CR LF; the golden text keeps LF.
    const auto bytes = testdata::ReadFile(base + ".hdr");
    std::string text(bytes.begin(), bytes.end());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\n')
            ASSERT_TRUE(i > 0 && text[i - 1] == '\r') << "a bare line feed at " << i;
    }
    ReplaceAll(text, "\r\n", "\n");
    // The folder is a fresh temporary one.
    ReplaceAll(text, dir.Path().string(), "<dir>");

    const auto golden = GoldenDir() / c.golden;
    if (std::getenv("KALVO_WRITE_GOLDEN") != nullptr) {
        std::filesystem::create_directories(GoldenDir());
        std::ofstream(golden, std::ios::binary) << text;
        GTEST_SKIP() << "written " << golden;
    }
    ASSERT_TRUE(std::filesystem::exists(golden)) << golden;
    EXPECT_EQ(ReadText(golden), text);
}

INSTANTIATE_TEST_SUITE_P(EveryKind, HeaderGolden,
                         ::testing::Values(GoldenCase{".svt", "kind0.hdr"}, GoldenCase{".pnx", "kind1.hdr"},
                                           GoldenCase{".prf", "kind2.hdr"}, GoldenCase{".wpr", "kind3.hdr"},
                                           GoldenCase{".ywt", "kind4.hdr"}, GoldenCase{".cpr", "kind5.hdr"},
                                           GoldenCase{".qtr", "kind6.hdr"}),
                         [](const auto& info) {
                             std::string name = info.param.golden;
                             return name.substr(0, name.find('.'));
                         });

} // namespace
