// Wave result lines: parameters, band estimates, the frequency row, energy
// spectra and Fourier coefficients, with -9 for missing values.
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "linefile.h"
#include "testdata/waverecords.h"

using rx2test::Cut;
using rx2test::LineFile;
using rx2test::Span;
using testdata::MakeTime;

namespace {

class WaveResultLines : public rx2test::LineTest {
protected:
    WaveResultLines() : file(3) {}
    LineFile file;
};

const fw::SYSTEMTIME kTime = MakeTime(2023, 4, 17, 11, 0, 0);

TEST_F(WaveResultLines, ParameterLine)
{
    // Hm0 H3 H10 Hmax Hmean Tm02 Tp Tz T3 T10 Tmax DirTp SprTp Mdir UI, the
    // mean pressure and AST distances, the counts, the current and the error.
    EXPECT_EQ(file.FormatWaveParameterLine(Span(testdata::WaveParameterRecord({}))),
              "04 17 2023 11 00 00  1  1.23  1.10  1.50  2.10  0.70  6.12  8.45  5.90  8.00  9.00 10.00 275.50 31.20 "
              "260.00  0.61  12.345  11.500   0.000    3    2  120  0.25  90.0  128\n");
}

TEST_F(WaveResultLines, MissingParametersPrintMinusNine)
{
    testdata::WaveParameterValues v;
    v.words[0] = 0xFFFF;          // Hm0
    v.meanPressure = INT32_MIN;   // 0x80000000
    v.meanAst = 0xFFFFFFFF;
    v.meanAstIce = 0xFFFFFFFF;
    v.Tmax = 0xFFFF;
    const auto record = testdata::WaveParameterRecord(v);
    // Without ice data collection the ice column is 0 whatever it holds.
    EXPECT_EQ(file.FormatWaveParameterLine(Span(record)),
              "04 17 2023 11 00 00  1 -9.00  1.10  1.50  2.10  0.70  6.12  8.45  5.90  8.00  9.00 -9.00 275.50 31.20 "
              "260.00  0.61  -9.000  -9.000   0.000    3    2  120  0.25  90.0  128\n");
    file.m_config.m_iceCollection = 1;
    EXPECT_NE(file.FormatWaveParameterLine(Span(record)).find("  -9.000  -9.000  -9.000    3"), std::string::npos);
    v.meanAstIce = 4321;
    EXPECT_NE(file.FormatWaveParameterLine(Span(testdata::WaveParameterRecord(v))).find("  -9.000   4.321    3"),
              std::string::npos);
}

TEST_F(WaveResultLines, BandLinePrintsSpreadBeforeMeanDirection)
{
    EXPECT_EQ(file.FormatWaveBandLine(Span(testdata::WaveBandRecord({}))),
              "04 17 2023 11 00 00  2 0.050 0.330  0.98  5.50  7.80  90.00 25.00  95.00   0\n");
}

TEST_F(WaveResultLines, SpectrumFileStartsWithOneFrequencyRow)
{
    const auto first = testdata::EnergySpectrumRecord(kTime, 0, 20, 40, 10, 10000, {32767, 0xFFFF, 0});
    const auto second = testdata::EnergySpectrumRecord(kTime, 0, 20, 40, 10, 10000, {65534, 1, 2});
    EXPECT_EQ(file.FormatFrequencyRow(Span(first)), "  0.020   0.030   0.040\n");
    EXPECT_EQ(file.FormatEnergySpectrumLine(Span(first)),
              "  0.020   0.030   0.040\n"
              "0.4999924 -9.0000000 0.0000000\n");
    EXPECT_EQ(file.FormatEnergySpectrumLine(Span(second)), "0.9999847 0.0000153 0.0000305\n");
    // A new conversion heads its file again.
    file.ResetFrequencyRows();
    EXPECT_EQ(file.FormatEnergySpectrumLine(Span(second)).substr(0, 24), "  0.020   0.030   0.040\n");
}

TEST_F(WaveResultLines, LastFrequencyComesFromTheRecord)
{
    // One bin: the row is the last-frequency field alone; the step does not
    // reach it.
    const auto one = testdata::EnergySpectrumRecord(kTime, 0, 20, 45, 10, 10000, {65535 / 2});
    EXPECT_EQ(file.FormatEnergySpectrumLine(Span(one)), "  0.045\n0.4999924\n");
    const auto three = testdata::EnergySpectrumRecord(kTime, 0, 20, 99, 10, 10000, {1, 2, 3});
    EXPECT_EQ(file.FormatFrequencyRow(Span(three)), "  0.020   0.030   0.099\n");
}

TEST_F(WaveResultLines, RecordsWithoutBinsGiveEmptyRows)
{
    const auto none = testdata::EnergySpectrumRecord(kTime, 0, 20, 40, 10, 10000, {});
    EXPECT_EQ(file.FormatEnergySpectrumLine(Span(none)), "\n\n");
    EXPECT_EQ(file.FormatFourierCoefficientLines(Span(testdata::FourierRecord(kTime, 4, 20, 40, 10, {}))),
              "\n\n\n\n\n");
}

TEST_F(WaveResultLines, FourierCoefficients)
{
    const std::array<std::vector<std::int16_t>, 4> coefficients{
        std::vector<std::int16_t>{16384, -32768}, {32767, -32767}, {0, 100}, {-16384, 1}};
    const auto record = testdata::FourierRecord(kTime, 4, 20, 30, 10, coefficients);
    EXPECT_EQ(file.FormatFourierCoefficientLines(Span(record)),
              "  0.020   0.030\n"
              " 0.5000 -9.0000\n"
              " 1.0000 -1.0000\n"
              " 0.0000  0.0031\n"
              "-0.5000  0.0000\n");
    EXPECT_EQ(file.FormatFourierCoefficientLines(Span(record)),
              " 0.5000 -9.0000\n 1.0000 -1.0000\n 0.0000  0.0031\n-0.5000  0.0000\n");
}

TEST_F(WaveResultLines, BinCountsThatDoNotFitAreRefused)
{
    // Records announcing more bins than they hold; the frequency row stays
    // pending for the first record that fits.
    const auto spectrum = testdata::EnergySpectrumRecord(kTime, 0, 20, 40, 10, 10000, {1, 2, 3}, 4);
    EXPECT_EQ(file.FormatEnergySpectrumLine(Span(spectrum)), "");
    EXPECT_EQ(file.FormatFrequencyRow(Span(spectrum)), "");
    const auto huge = testdata::EnergySpectrumRecord(kTime, 0, 20, 40, 10, 10000, {1, 2, 3}, 0xFFFF);
    EXPECT_EQ(file.FormatEnergySpectrumLine(Span(huge)), "");
    const std::array<std::vector<std::int16_t>, 4> coefficients{
        std::vector<std::int16_t>{1, 2}, {3, 4}, {5, 6}, {7, 8}};
    EXPECT_EQ(file.FormatFourierCoefficientLines(Span(testdata::FourierRecord(kTime, 4, 20, 30, 10, coefficients, 3))),
              "");
    const auto good = testdata::EnergySpectrumRecord(kTime, 0, 20, 40, 10, 10000, {1, 2, 3});
    EXPECT_EQ(file.FormatEnergySpectrumLine(Span(good)).substr(0, 24), "  0.020   0.030   0.040\n");
    // Records cut inside their fixed fields.
    EXPECT_EQ(file.FormatWaveParameterLine(Span(Cut(testdata::WaveParameterRecord({}), 70))), "");
    EXPECT_EQ(file.FormatWaveBandLine(Span(Cut(testdata::WaveBandRecord({}), 32))), "");
    EXPECT_EQ(file.FormatEnergySpectrumLine(Span(Cut(good, 18))), "");
}

} // namespace
