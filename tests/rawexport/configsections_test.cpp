// The hardware, head, processing, cell-distance and current QC sections of
// the header file.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "format/instrumentkind.h"
#include "format/oceanhelpers.h"
#include "headerfixture.h"
#include "testdata/configwriter.h"

namespace {

using rx3test::HeaderQmFile;

// Builds the expected end of a header line: the label padded to column 38, the value and the
// newline. "Hardware revision" has 17 characters and so gets 21 spaces. The newline makes a search
// fail when more text follows the value. A label longer than 38 characters would be cut by the
// resize.
std::string Labelled(const std::string& label, const std::string& value)
{
    std::string line = label;
    line.resize(38, ' ');
    return line + value + "\n";
}

// Looks for a label at the start of a line. The leading newline rejects a match in mid-line, and
// the space required after it rejects a longer word, so "System1" does not match "System15". A
// longer label that goes on with a space does match, and a label on the very first line of the
// text is not found.
bool HasLabel(const std::string& text, const std::string& label)
{
    std::string prefix = "\n" + label;
    for (std::size_t at = text.find(prefix); at != std::string::npos; at = text.find(prefix, at + 1)) {
        const std::size_t after = at + prefix.size();
        if (after < text.size() && text[after] == ' ')
            return true;
    }
    return false;
}

// Changes one field of an already built file object, so a test can format the same object before
// and after the change.
void SetField(HeaderQmFile& file, const QmField& field, int value) { file.m_conf.Set(field, value); }

// The same configuration is formatted under two firmware versions. The older one prints the
// internal code version, and the newer one prints the power output and velocity range in its
// place.
TEST(HardwareSection, RevisionLetterAndFirmwareLines)
{
    testdata::ConfigSpec spec = testdata::ConfigSpecForKind(0);
    spec.firmwareVersion = "1.50";
    HeaderQmFile old(spec);
    // The number is printed with its letter, counted from A: 0 is A, so 2 is C.
    SetField(old, QmConfField::kHardwareRevision, 2);
    std::string text = old.FormatHardwareConfiguration();
    EXPECT_NE(text.find(Labelled("Hardware revision", "2 (C)")), std::string::npos);
    EXPECT_TRUE(HasLabel(text, "Internal code version"));
    EXPECT_FALSE(HasLabel(text, "Power output"));

    spec.firmwareVersion = "3.00";
    HeaderQmFile current(spec);
    text = current.FormatHardwareConfiguration();
    EXPECT_FALSE(HasLabel(text, "Internal code version"));
    EXPECT_NE(text.find(Labelled("Power output", "5V")), std::string::npos);
    EXPECT_NE(text.find(Labelled("Velocity range", "NORMAL")), std::string::npos);
}

// The value that hides a line differs by field: 255 for the two sync delays, 0 for the serial
// output delay and 1 for the number of resends. A sync delay of 0 is a real setting and is printed
// as "0 sec".
TEST(HardwareSection, DelayAndResendLinesOnlyWhenSet)
{
    HeaderQmFile file(testdata::ConfigSpecForKind(0));
    SetField(file, QmConfField::kSyncDataOutDelay, 255);
    SetField(file, QmConfField::kSyncPowerDownDelay, 255);
    SetField(file, QmConfField::kSerialOutputDelay, 0);
    SetField(file, QmConfField::kNumberOfResends, 1);
    std::string text = file.FormatHardwareConfiguration();
    EXPECT_FALSE(HasLabel(text, "Sync signal data out delay"));
    EXPECT_FALSE(HasLabel(text, "Sync signal power down delay"));
    EXPECT_FALSE(HasLabel(text, "Serial output delay"));
    EXPECT_FALSE(HasLabel(text, "Number of resends"));

    SetField(file, QmConfField::kSyncDataOutDelay, 3);
    SetField(file, QmConfField::kSyncPowerDownDelay, 0);
    SetField(file, QmConfField::kSerialOutputDelay, 250);
    SetField(file, QmConfField::kNumberOfResends, 2);
    text = file.FormatHardwareConfiguration();
    EXPECT_NE(text.find(Labelled("Sync signal data out delay", "3 sec")), std::string::npos);
    EXPECT_NE(text.find(Labelled("Sync signal power down delay", "0 sec")), std::string::npos);
    EXPECT_NE(text.find(Labelled("Serial output delay", "250 msec")), std::string::npos);
    EXPECT_NE(text.find(Labelled("Number of resends", "2")), std::string::npos);
}

TEST(HardwareSection, QuintaroLeavesOutRecorderAndSerialLines)
{
    HeaderQmFile file(testdata::ConfigSpecForKind(kQuintaroVelocimeter));
    // A delay of 3 is printed for kind 0, so its absence below comes from the instrument kind and
    // not from the value.
    SetField(file, QmConfField::kSyncDataOutDelay, 3);
    const std::string text = file.FormatHardwareConfiguration();
    EXPECT_FALSE(HasLabel(text, "Recorder size"));
    EXPECT_FALSE(HasLabel(text, "Velocity range"));
    EXPECT_FALSE(HasLabel(text, "Sync signal data out delay"));
    EXPECT_TRUE(HasLabel(text, "Firmware version"));
}

TEST(HeadSection, QuintaroMatrixIsFourByFour)
{
    HeaderQmFile file(testdata::ConfigSpecForKind(kQuintaroVelocimeter));
    const std::string text = file.FormatHeadConfiguration();
    const auto at = text.find("\nTransformation matrix");
    ASSERT_NE(at, std::string::npos);
    // Four rows of four values: the label row and three continuation rows.
    std::size_t pos = at + 1;
    // Walks the text line by line from the label row, with pos at the start of the current row and
    // end at its newline.
    for (int row = 0; row < 4; ++row) {
        const std::size_t end = text.find('\n', pos);
        const std::string line = text.substr(pos, end - pos);
        // Values start at column 38 and are separated by one space, so three spaces mean four
        // values.
        EXPECT_EQ(std::count(line.begin() + 38, line.end(), ' '), 3) << line;
        if (row > 0)
            EXPECT_EQ(line.substr(0, 38), std::string(38, ' '));
        pos = end + 1;
    }
    EXPECT_NE(text.find("\nNumber of beams"), std::string::npos);
    for (const char* label : {"Pressure sensor", "Magnetometer calibration matrix", "Compass hard iron calibration",
                              "Pressure sensor calibration", "IMU Sensor"})
        EXPECT_FALSE(HasLabel(text, label)) << label;
}

TEST(HeadSection, MatricesAndRawWords)
{
    HeaderQmFile file(testdata::ConfigSpecForKind(0));
    const std::string text = file.FormatHeadConfiguration();
    EXPECT_TRUE(HasLabel(text, "Magnetometer calibration matrix"));
    EXPECT_TRUE(HasLabel(text, "Compass hard iron calibration"));
    EXPECT_FALSE(HasLabel(text, "Z-cell transformation matrix"));
    // "System15" has four rows, "System17" one word.
    const auto at = text.find("\nSystem15");
    ASSERT_NE(at, std::string::npos);
    EXPECT_NE(text.find("\nSystem16", at), std::string::npos);
    // The block runs from the "S" of System15 through the newline before System16, so the newline
    // count equals the row count.
    const std::string block = text.substr(at + 1, text.find("\nSystem16", at) - at);
    EXPECT_EQ(std::count(block.begin(), block.end(), '\n'), 4);
    // The stored head frequency is left as it is.
    const auto before = std::vector<std::uint8_t>(file.m_conf.GetHeadBytes().begin(), file.m_conf.GetHeadBytes().end());
    (void)file.FormatHeadConfiguration();
    EXPECT_EQ(before, std::vector<std::uint8_t>(file.m_conf.GetHeadBytes().begin(), file.m_conf.GetHeadBytes().end()));
}

TEST(ProcessingSection, BeamsMethodsAndBases)
{
    HeaderQmFile file(testdata::ConfigSpecForKind(kTavoProfiler));
    // Bit 0 stands for beam 1, so 0b0101 selects beams 1 and 3.
    file.m_conf.SetWaveBeams(0b0101);
    file.m_conf.SetWaveMethod(3);
    file.m_conf.SetSpectrumBasis(3);
    std::string text = file.FormatProcessingConfiguration();
    // rfind with position 0 can match only at the start, so this checks that the section opens
    // with its title and rule.
    EXPECT_EQ(text.rfind("\n\nProcessing configuration\n" + std::string(69, '-') + "\n", 0), 0u);
    // Each beam number brings its own leading space. The label has 14 characters, and with 23
    // spaces the list begins at column 37, which puts the first digit at the usual column 38.
    EXPECT_NE(text.find("Beams Included" + std::string(23, ' ') + " 1 3\n"), std::string::npos);
    EXPECT_NE(text.find(Labelled("Processing method", "MLM")), std::string::npos);
    EXPECT_NE(text.find(Labelled("Spectrum Selected", "AST")), std::string::npos);
    EXPECT_NE(text.find(Labelled("Wave Coordinate System", "Beam")), std::string::npos);

    // Values outside the name tables print N/A.
    file.m_conf.SetWaveMethod(7);
    file.m_conf.SetSpectrumBasis(9);
    text = file.FormatProcessingConfiguration();
    EXPECT_NE(text.find(Labelled("Processing method", "N/A")), std::string::npos);
    EXPECT_NE(text.find(Labelled("Spectrum Selected", "N/A")), std::string::npos);

    file.m_conf.Set(qmfield::Word(qmfield::U, 398), -25); // -2.5 degrees
    // The stored pressure offset is in thousandths, so -1500 prints as -1.50. The directional
    // offset above is in tenths. Both must come back from their 16-bit words as signed numbers.
    file.m_conf.Set(qmfield::Word(qmfield::U, 410), -1500);
    file.m_conf.Set(qmfield::Word(qmfield::U, 412), 1);
    text = file.FormatProcessingConfiguration();
    EXPECT_NE(text.find(Labelled("Directional Offset", "-2.50 deg")), std::string::npos);
    EXPECT_NE(text.find(Labelled("Pressure Offset", "-1.50 dbar")), std::string::npos);
    EXPECT_NE(text.find(Labelled("Wave Direction", "From")), std::string::npos);
}

// The beam angle is program-wide state, so it is set for each test here and reset afterwards;
// otherwise later tests would compute with 25 degrees. The cosine of 25 degrees is about 0.906,
// which turns a distance along the beam into a vertical one.
class CellDistances : public ::testing::Test {
protected:
    void SetUp() override { SetProgramBeamAngle(25.0); }
    void TearDown() override { ResetProgramBeamAngle(); }
};

TEST_F(CellDistances, RowsOnTheVerticalGrid)
{
    HeaderQmFile file(testdata::ConfigSpecFor(".prf"));
    file.m_config.m_isHr = 0;
    file.m_config.m_cells = 3;
    file.m_config.m_cellSize = 1.0;
    file.m_config.m_blanking = 50.0;
    file.m_config.m_zCellEnabled = 0;
    const std::string head = "\n\nCurrent profile cell center distance from head (m)\n" + std::string(69, '-') + "\n";
    // The blanking of 50 is in centimetres and the cell size in metres. The vertical step is 0.906
    // rounded to 0.91, and the blanking gives 0.45, so the rows are 1.36, 2.27 and 3.18. An
    // unrounded step would give 3.17 in the last row.
    EXPECT_EQ(file.FormatCellDistances(), head + "  1    1.36\n  2    2.27\n  3    3.18\n");

    file.m_config.m_zCellEnabled = 1;
    // The extra cell takes row 0 at distance 0.00 and counts towards the three cells, so the row
    // for cell 3 drops out.
    EXPECT_EQ(file.FormatCellDistances(), head + "  0    0.00\n  1    1.36\n  2    2.27\n");

    file.m_config.m_cells = 0;
    // With no cells even row 0 is left out, although the extra cell is still enabled.
    EXPECT_EQ(file.FormatCellDistances(), head);
}

TEST_F(CellDistances, HighResolutionRows)
{
    HeaderQmFile file(testdata::ConfigSpecFor(".prf"));
    file.m_config.m_isHr = 1;
    file.m_config.m_cells = 2;
    file.m_config.m_cellSize = 0.1;
    file.m_config.m_blanking = 20.0;
    file.m_config.m_zCellEnabled = 0;
    const std::string head = "\n\nCurrent profile cell center distances from transducer head.\n"
                             "Distances are in meters at nominal speed of sound (1500 m/s).\n"
                             "       Beam    Vertical\n"
        + std::string(69, '-') + "\n";
    // Vertical: 0.2 -> 0.181, 0.1 -> 0.091.
    EXPECT_EQ(file.FormatCellDistances(), head + "  1    0.300    0.272\n  2    0.400    0.363\n");
    file.m_config.m_zCellEnabled = 1;
    EXPECT_EQ(file.FormatHrCellDistances(), head + "  0    0.000    0.000\n  1    0.300    0.272\n");
}

struct QcCase {
    bool subset;
    int mask;
    const char* text;
};

TEST(CurrentQcSettings, BeamRejection)
{
    // Bit 0 of the mask is beam 1, so 5 means beams 1 and 3. The mask counts only when the subset
    // flag is set, which is why the first case prints all beams for mask 3. A full mask and an
    // empty one both read as all beams.
    const QcCase cases[] = {{false, 3, "Use all beams"}, {true, 3, "Use beams 1 & 2"}, {true, 5, "Use beams 1 & 3"},
                            {true, 6, "Use beams 2 & 3"}, {true, 7, "Use all beams"},   {true, 0, "Use all beams"}};
    CQmConf conf = testdata::MakeConfig(testdata::ConfigSpecForKind(2));
    for (const auto& c : cases) {
        conf.SetUseBeamSubset(c.subset ? 1 : 0);
        conf.SetBeamMask(c.mask);
        EXPECT_NE(CQmFile::FormatCurrentQcSettings(conf).find(Labelled("Beam rejection", c.text)), std::string::npos)
            << c.subset << " " << c.mask;
    }
}

TEST(CurrentQcSettings, EnabledAndDisabledChecks)
{
    // One configuration is formatted twice, first with the checks switched off and then with them
    // on and given limits. Switching a check off replaces its limit with DISABLED, but the line
    // stays.
    CQmConf conf = testdata::MakeConfig(testdata::ConfigSpecForKind(2));
    conf.SetLowSnrCheck(0);
    conf.SetSidelobeCheck(0);
    conf.SetVelocityVariationCheck(0);
    conf.SetEchoSpikeCheck(0);
    conf.SetRemoveTiltEffects(0);
    std::string text = CQmFile::FormatCurrentQcSettings(conf);
    EXPECT_EQ(text.rfind("\nCurrent Data QC settings\n" + std::string(69, '-') + "\n", 0), 0u);
    for (const char* label : {"Low signal SNR threshold", "Sidelobe rejection", "Remove tilt effects",
                              "Velocity variations rejection", "Echo spikes rejection"})
        EXPECT_NE(text.find(Labelled(label, "DISABLED")), std::string::npos) << label;
    EXPECT_FALSE(HasLabel(text, "Correlation threshold"));

    conf.SetLowSnrCheck(1);
    conf.SetLowSnrThreshold(3.0);
    conf.SetSidelobeCheck(1);
    // The stored fraction is printed as a percentage, 0.85 as 85.0%, and the bottom reference set
    // next adds the "BOTTOM" suffix.
    conf.SetSidelobeRejection(0.85);
    conf.SetQcReferenceBottom(1);
    conf.SetVelocityVariationCheck(1);
    // The limit is printed as a whole number with the fraction dropped: 3.7 gives 3, where
    // rounding would give 4.
    conf.SetVelocityVariation(3.7);
    conf.SetEchoSpikeCheck(1);
    conf.SetEchoSpikeThreshold(10.0);
    conf.SetRemoveTiltEffects(1);
    conf.SetWaveCompassOffset(-2.5);
    conf.SetWavePressureOffset(1.5);
    text = CQmFile::FormatCurrentQcSettings(conf);
    EXPECT_NE(text.find(Labelled("Low signal SNR threshold", "3.0 dB")), std::string::npos);
    EXPECT_NE(text.find(Labelled("Sidelobe rejection", "85.0% - BOTTOM")), std::string::npos);
    EXPECT_NE(text.find(Labelled("Velocity variations rejection", "3 #Std")), std::string::npos);
    EXPECT_NE(text.find(Labelled("Echo spikes rejection", "10.0 dB")), std::string::npos);
    EXPECT_NE(text.find(Labelled("Remove tilt effects", "ENABLED")), std::string::npos);
    EXPECT_NE(text.find(Labelled("Compass offset", "-2.5 deg")), std::string::npos);
    EXPECT_NE(text.find(Labelled("Pressure Offset", "1.5 dbar")), std::string::npos);
}

} // namespace
