// The header file's layout, statistics and user setup: worked examples with
// their exact texts.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "format/firmwareoptions.h"
#include "format/instrumentkind.h"
#include "headerfixture.h"
#include "platform/dateformat.h"
#include "rawexport/headertext.h"
#include "testdata/configwriter.h"
#include "testdata/filewriter.h"

namespace {

using rx3test::HeaderQmFile;

// Checks the text a CQmFile builds for its header file by setting the object's state directly and
// comparing rows of the result. A test makes a HeaderQmFile from a writer configuration, changes
// m_conf (the raw configuration), m_config (the model loaded from it) or the counts and times,
// then calls one of the Format methods. The helpers find rows by label, relying on a label field
// 38 characters wide with the value right after it. The constructor loads m_config once, so a test
// that changes m_conf later has to set the matching model field itself.
std::vector<std::string> SplitLines(const std::string& text)
{
    std::vector<std::string> lines;
    std::size_t start = 0;
    // The loop ends at the end of the text, so a closing line break adds no empty last line:
    // "a\n\nb\n" gives "a", "" and "b".
    while (start < text.size()) {
        const std::size_t end = text.find('\n', start);
        if (end == std::string::npos) {
            lines.push_back(text.substr(start));
            break;
        }
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

// The labelled line of `label` (label padded to 38, then the value).
std::string Labelled(const std::string& label, const std::string& value)
{
    std::string line = label;
    // resize cuts as well as pads, so this helper suits labels of up to 38 characters; AppendLine
    // keeps a longer one whole.
    line.resize(38, ' ');
    return line + value;
}

// Values of every line labelled `label`, in order.
std::vector<std::string> ValuesOf(const std::string& text, const std::string& label)
{
    std::vector<std::string> values;
    for (const auto& line : SplitLines(text)) {
        // A row counts if it reaches column 38, starts with the label and has only blanks between
        // the two. The blank test keeps "Powerlevel" from matching "Powerlevel ping 2". For an
        // empty value find_first_not_of returns npos, which is above 38, so the row still counts
        // and gives "". The length test keeps substr from throwing.
        if (line.size() >= 38 && line.compare(0, label.size(), label) == 0
            && line.find_first_not_of(' ', label.size()) >= 38)
            values.push_back(line.substr(38));
    }
    return values;
}

// Gives the value if exactly one row has the label. Otherwise it gives a text such as "<0 lines>"
// or "<2 lines>", so a missing or repeated row fails the comparison and the failure shows how many
// rows there were.
std::string ValueOf(const std::string& text, const std::string& label)
{
    const auto values = ValuesOf(text, label);
    return values.size() == 1 ? values[0] : "<" + std::to_string(values.size()) + " lines>";
}

// Writes a word of the user structure in m_conf without reloading m_config. The offset is narrowed
// to 16 bits, so it must stay below 65536.
void SetUserWord(HeaderQmFile& file, std::size_t offset, int value)
{
    file.m_conf.Set(qmfield::Word(qmfield::U, static_cast<std::uint16_t>(offset)), value);
}

TEST(HeaderText, LabelledLinesSectionsAndContinuations)
{
    std::string out;
    headertext::AppendLinef(out, "Measurement interval", "%d sec", 600);
    // The label has 20 characters, so 18 blanks bring the value to column 38.
    EXPECT_EQ(out, "Measurement interval" + std::string(18, ' ') + "600 sec\n");

    out.clear();
    headertext::AppendContinuation(out, "B");
    EXPECT_EQ(out, std::string(38, ' ') + "B\n");

    out.clear();
    headertext::AppendSection(out, "User setup");
    // The section text brings its own blank line in front and ends right after the rule of 69
    // dashes.
    EXPECT_EQ(out, "\nUser setup\n" + std::string(69, '-') + "\n");

    // A label longer than the field is kept whole.
    out.clear();
    // With 40 characters there is no padding left, so the value follows the label without a blank.
    headertext::AppendLine(out, std::string(40, 'x'), "v");
    EXPECT_EQ(out, std::string(40, 'x') + "v\n");
}

TEST(HeaderStatistics, HeaderOnlyExportShowsNoCounts)
{
    HeaderQmFile file(testdata::ConfigSpecForKind(0));
    // A count other than zero shows that "N/A" comes from the selection and not from an empty
    // count.
    file.m_measurementCount = 5;
    for (const std::int32_t bits : {0x1, 0x8001}) {
        const std::string text = file.FormatStatistics(bits);
        EXPECT_EQ(ValueOf(text, "Number of measurements"), "N/A");
        EXPECT_EQ(ValueOf(text, "Number of checksum errors"), "N/A");
    }
    // Bit 0 selects the header and 0x8000 does not count as a further output. 0x3 asks for more
    // than the header, and 0x8000 alone lacks the header bit, so neither is header-only.
    EXPECT_TRUE(CQmFile::IsHeaderOnlySelection(0x8001));
    EXPECT_FALSE(CQmFile::IsHeaderOnlySelection(0x3));
    EXPECT_FALSE(CQmFile::IsHeaderOnlySelection(0x8000));
}

TEST(HeaderStatistics, PellanShowsItsThreeCounts)
{
    HeaderQmFile file(testdata::ConfigSpecForKind(kPellanVelocimeter));
    file.m_measurementCount = 12;
    file.m_checksumErrorCount = 1;
    file.m_sensorChecksumErrorCount = 2;
    file.m_dataGapCount = 3;
    const std::string text = file.FormatStatistics(0x3);
    EXPECT_EQ(ValueOf(text, "Number of measurements"), "12");
    EXPECT_EQ(ValueOf(text, "Number of velocity checksum errors"), "1");
    EXPECT_EQ(ValueOf(text, "Number of sensor checksum errors"), "2");
    EXPECT_EQ(ValueOf(text, "Number of data gaps"), "3");
    // For this kind the velocity and sensor rows take the place of the plain checksum row, which
    // comes back in the header-only text below.
    EXPECT_TRUE(ValuesOf(text, "Number of checksum errors").empty());
    // Header-only: the two plain rows.
    const std::string headerOnly = file.FormatStatistics(0x1);
    EXPECT_EQ(ValueOf(headerOnly, "Number of checksum errors"), "N/A");
    EXPECT_TRUE(ValuesOf(headerOnly, "Number of data gaps").empty());
}

TEST(HeaderStatistics, MeasurementTimes)
{
    // The expected texts below depend on these patterns: month first, then a 24-hour time.
    fw::ScopedDateFormat dates("%m/%d/%Y", "%H:%M:%S");
    HeaderQmFile file(testdata::ConfigSpecForKind(0));
    file.m_firstConverted = fw::OleDateTime(2021, 3, 5, 14, 7, 9);
    file.m_lastConverted = fw::OleDateTime(2021, 3, 5, 15, 0, 0);
    std::string text = file.FormatStatistics(0x3);
    EXPECT_EQ(ValueOf(text, "Time of first measurement"), "03/05/2021 14:07:09");
    EXPECT_EQ(ValueOf(text, "Time of last measurement"), "03/05/2021 15:00:00");

    // Not valid: both N/A.
    file.m_firstConverted.SetStatus(fw::OleDateTime::invalid);
    text = file.FormatStatistics(0x3);
    EXPECT_EQ(ValueOf(text, "Time of first measurement"), "N/A");
    EXPECT_EQ(ValueOf(text, "Time of last measurement"), "N/A");

    // A file without time-stamped records (DATE 0, 1899-12-30): N/A, not a
    // date of 1899.
    file.m_firstConverted = fw::OleDateTime(0.0);
    // 0.25 is 06:00 on that same day zero, so the pair differs and still counts as no time at all.
    file.m_lastConverted = fw::OleDateTime(0.25);
    text = file.FormatStatistics(0x3);
    EXPECT_EQ(ValueOf(text, "Time of first measurement"), "N/A");
    EXPECT_EQ(ValueOf(text, "Time of last measurement"), "N/A");
}

// One value of user word 72 with the two rows that depend on it.
struct SoftwareVersionCase {
    int word;
    const char* version;
    const char* salinity;
};

TEST(UserSetup, SoftwareVersionAndSalinity)
{
    // The word holds the version as decimal digits: 21003 is 2 * 10000 + 10 * 100 + 3, printed
    // "2.10.03", and 9 is padded to "0.00.09". Zero means no version, and then the salinity is not
    // shown either.
    const SoftwareVersionCase cases[] = {
        {21003, "2.10.03", "0.0 ppt"},
        {0, "N/A", "N/A"},
        {30105, "3.01.05", "0.0 ppt"},
        {9, "0.00.09", "0.0 ppt"},
    };
    for (const auto& c : cases) {
        HeaderQmFile file(testdata::ConfigSpecForKind(0));
        SetUserWord(file, 72, c.word);
        // The salinity is 0.0 in each case, so the switch between "0.0 ppt" and "N/A" can come
        // only from the version word.
        file.m_config.m_salinity = 0.0;
        const std::string text = file.FormatUserSetup();
        EXPECT_EQ(ValueOf(text, "Software version"), c.version) << c.word;
        EXPECT_EQ(ValueOf(text, "Salinity"), c.salinity) << c.word;
    }
}

TEST(UserSetup, StartCommand)
{
    // Codes 0 to 10 and 20 have names. The cases 11 and 21 lie just past them and print as plain
    // numbers.
    const std::pair<int, const char*> cases[] = {
        {0, "Sensors only"}, {1, "Serial output only"}, {2, "Serial output with recorder"},
        {3, "Recorder deployment"}, {4, "Append"}, {5, "Test"}, {6, "Probe check"}, {7, "Range check"},
        {8, "Stage check"}, {9, "SDI-12"}, {10, "Single wave burst"}, {11, "11"}, {20, "None"}, {21, "21"},
    };
    HeaderQmFile file(testdata::ConfigSpecForKind(0));
    for (const auto& [code, text] : cases) {
        SetUserWord(file, 464, code);
        EXPECT_EQ(ValueOf(file.FormatUserSetup(), "Start command"), text) << code;
    }
}

TEST(UserSetup, CrcDownload)
{
    // In these cases bit 1 tells whether the setting is known and bit 0 whether it is on: 2 is
    // "OFF", 3 is "ON". 1 has bit 0 without bit 1, and 0x28 has neither, so both give "Unknown".
    const std::pair<int, const char*> cases[] = {{0, "Unknown"}, {1, "Unknown"}, {2, "OFF"}, {3, "ON"}, {0x28, "Unknown"}};
    HeaderQmFile file(testdata::ConfigSpecForKind(0));
    for (const auto& [word, text] : cases) {
        SetUserWord(file, 466, word);
        EXPECT_EQ(ValueOf(file.FormatUserSetup(), "CRC download"), text) << word;
    }
}

// The lines from "Comments" up to the next labelled line.
std::vector<std::string> CommentLines(const std::string& text)
{
    const auto lines = SplitLines(text);
    std::vector<std::string> out;
    bool in = false;
    for (const auto& line : lines) {
        // rfind with position 0 tests the start of the line and looks no further. A continuation
        // row is known by its 38 leading blanks, so the first row without them ends the block.
        if (line.rfind("Comments", 0) == 0)
            in = true;
        else if (in && line.rfind(std::string(38, ' '), 0) != 0)
            break;
        if (in)
            out.push_back(line);
    }
    return out;
}

TEST(UserSetup, Comments)
{
    HeaderQmFile file(testdata::ConfigSpecForKind(0));

    // An empty comment still writes its row, with the label padded and nothing after it.
    file.m_conf.SetComments("");
    EXPECT_EQ(CommentLines(file.FormatUserSetup()), std::vector<std::string>{Labelled("Comments", "")});

    // The closing CR LF ends "B" and adds no empty third row.
    file.m_conf.SetComments("A\r\nB\r\n");
    EXPECT_EQ(CommentLines(file.FormatUserSetup()),
              (std::vector<std::string>{Labelled("Comments", "A"), std::string(38, ' ') + "B"}));

    file.m_conf.SetComments("first\r\nsecond\r\nthird");
    EXPECT_EQ(CommentLines(file.FormatUserSetup()),
              (std::vector<std::string>{Labelled("Comments", "first"), std::string(38, ' ') + "second",
                                        std::string(38, ' ') + "third"}));

    // A text that begins with a line break is written as one piece, its line
    // breaks included.
    file.m_conf.SetComments("\r\nX\r\nY");
    const std::string text = file.FormatUserSetup();
    // The whole text is searched here because CommentLines would stop at "X", which lacks the 38
    // leading blanks.
    EXPECT_NE(text.find(Labelled("Comments", "\r\nX\r\nY") + "\n"), std::string::npos);
}

TEST(UserSetup, PellanBurstAndSamplingRate)
{
    HeaderQmFile file(testdata::ConfigSpecForKind(kPellanVelocimeter));
    file.m_conf.SetSamplesPerBurst(0);
    // The rate is 512 / 16 = 32 Hz.
    file.m_config.m_averageInterval = 16; // 1/512 s
    std::string text = file.FormatUserSetup();
    EXPECT_EQ(ValueOf(text, "Burst interval"), "CONTINUOUS");
    EXPECT_EQ(ValueOf(text, "Samples per burst"), "N/A");
    EXPECT_EQ(ValueOf(text, "Sampling rate"), "32 Hz");

    // The sample count is set in both m_conf and m_config, since no reload carries it from one to
    // the other.
    file.m_conf.SetSamplesPerBurst(1024);
    file.m_config.m_samplesPerBurst = 1024;
    file.m_config.m_measurementInterval = 600;
    file.m_config.m_averageInterval = 0; // no rate, and no division by zero
    text = file.FormatUserSetup();
    EXPECT_EQ(ValueOf(text, "Burst interval"), "600 sec");
    EXPECT_EQ(ValueOf(text, "Samples per burst"), "1024");
    EXPECT_EQ(ValueOf(text, "Sampling rate"), "N/A");
}

TEST(UserSetup, QuintaroSamplingRateAndMissingLines)
{
    HeaderQmFile file(testdata::ConfigSpecForKind(kQuintaroVelocimeter));
    // 50000 / 3000 = 16.67, which is printed rounded to a whole number, not cut to 16.
    file.m_config.m_averageInterval = 3000; // 1/50000 s: 16.67 Hz
    std::string text = file.FormatUserSetup();
    EXPECT_EQ(ValueOf(text, "Sampling rate"), "17 Hz");
    file.m_config.m_averageInterval = 0;
    text = file.FormatUserSetup();
    EXPECT_EQ(ValueOf(text, "Sampling rate"), "N/A");

    EXPECT_TRUE(ValuesOf(text, "Deployment name").empty());
    EXPECT_TRUE(ValuesOf(text, "Comments").empty());
    EXPECT_TRUE(ValuesOf(text, "Number of pings per burst").empty());
    EXPECT_TRUE(ValuesOf(text, "Distance between pings").empty());
    // Stored header files of this kind print "System39" twice: the user word
    // 450, then the four words from 468.
    const auto words = file.m_conf.GetUser468Words();
    // ValueOf would report "<2 lines>" for a label that occurs twice, so the rows are fetched as a
    // list and compared in order.
    const auto system39 = ValuesOf(text, "System39");
    // An assertion, since the lines below index both entries.
    ASSERT_EQ(system39.size(), 2u);
    EXPECT_EQ(system39[0], std::to_string(file.m_conf.GetUser450()));
    EXPECT_EQ(system39[1], std::to_string(words[0]) + " " + std::to_string(words[1]) + " " +
                               std::to_string(words[2]) + " " + std::to_string(words[3]));
}

TEST(UserSetup, QuintaroPowerLevel)
{
    // The level goes to m_powerLevel and the flag to m_user22Bit0; the row depends on both.
    struct Case {
        int level;
        bool flag;
        const char* text;
    };
    // The flag chooses between the LOW and HIGH names. The levels work in pairs: 2 and 3 give the
    // weaker text, 0 and 1 the stronger one.
    const Case cases[] = {{3, false, "LOW"},   {2, false, "LOW"},   {1, false, "LOW+"}, {0, false, "LOW+"},
                          {3, true, "HIGH-"}, {2, true, "HIGH-"}, {1, true, "HIGH"},  {0, true, "HIGH"}};
    HeaderQmFile file(testdata::ConfigSpecForKind(kQuintaroVelocimeter));
    for (const auto& c : cases) {
        file.m_config.m_powerLevel = c.level;
        file.m_config.m_user22Bit0 = c.flag ? 1 : 0;
        EXPECT_EQ(ValueOf(file.FormatUserSetup(), "Powerlevel"), c.text) << c.level << " " << c.flag;
    }
}

TEST(UserSetup, PowerLevelTexts)
{
    // Here the four levels have a text each, and a higher number means less power.
    const std::pair<int, const char*> cases[] = {{0, "HIGH"}, {1, "HIGH-"}, {2, "LOW+"}, {3, "LOW"}};
    HeaderQmFile file(testdata::ConfigSpecForKind(0));
    for (const auto& [level, text] : cases) {
        file.m_config.m_powerLevel = level;
        EXPECT_EQ(ValueOf(file.FormatUserSetup(), "Powerlevel"), text) << level;
    }
}

TEST(UserSetup, HighResolutionProfiler)
{
    testdata::ConfigSpec spec = testdata::ConfigSpecFor(".prf");
    spec.firmwareOption = FirmwareOption::kHr;
    HeaderQmFile file(spec);
    // Without the high-resolution flag the rows below would be checked against the classic layout,
    // so the test stops here.
    ASSERT_NE(file.m_config.m_isHr, 0);
    file.m_config.m_powerLevel = 1;
    file.m_config.m_powerLevelPing2 = 3;
    const std::string text = file.FormatUserSetup();
    EXPECT_EQ(ValueOf(text, "Powerlevel first ping"), "HIGH-");
    EXPECT_EQ(ValueOf(text, "Powerlevel ping 2"), "LOW");
    // The two longer labels do not count as "Powerlevel", because ValuesOf wants blanks up to
    // column 38.
    EXPECT_TRUE(ValuesOf(text, "Powerlevel").empty());
    EXPECT_TRUE(ValuesOf(text, "Distance between pings").empty());
    EXPECT_FALSE(ValuesOf(text, "Measurement/Burst interval").empty());

    // The eleven named words, then the plain "System42".
    const char* named[] = {"System32 (PhaseToVel1)", "System33 (Ua1)",    "System34 (Uah1)",  "System35 (PhaseToVel2)",
                           "System36 (Ua2)",         "System37 (Uah2)",   "System38 (Lag1)",  "System39 (Lag2)",
                           "System40 (T1Lag2)",      "System41 (T2Lag2)", "System42 (T3Lag2)"};
    const auto lines = SplitLines(text);
    std::size_t at = 0;
    while (at < lines.size() && lines[at].rfind(named[0], 0) != 0)
        ++at;
    // The eleven named rows take at to at + 10 and the plain row is at + 11, so that index must
    // exist before the loop reads the lines.
    ASSERT_LT(at + 11, lines.size());
    for (const char* label : named)
        EXPECT_EQ(lines[at++].substr(0, std::string(label).size()), label);
    // The loop has moved `at` past the named rows. Comparing the whole line tells the plain label
    // from "System42 (T3Lag2)".
    EXPECT_EQ(lines[at], Labelled("System42", std::to_string(file.m_conf.GetAnalogOutputScale())));
}

TEST(UserSetup, ClassicProfilerHasNoSystem37)
{
    HeaderQmFile file(testdata::ConfigSpecFor(".prf"));
    const std::string text = file.FormatUserSetup();
    // The numbering skips 37 for this profiler, while 36 and 38 are there once each.
    EXPECT_TRUE(ValuesOf(text, "System37").empty());
    EXPECT_EQ(ValuesOf(text, "System36").size(), 1u);
    EXPECT_EQ(ValuesOf(text, "System38").size(), 1u);
    EXPECT_EQ(ValueOf(text, "Powerlevel"), "HIGH");
}

TEST(UserSetup, KindZeroLines)
{
    HeaderQmFile file(testdata::ConfigSpecForKind(0));
    file.m_config.m_measurementInterval = 600;
    // 44.6 cm becomes 45 cm and is shown as "0.45 m".
    file.m_config.m_transmitLength = 44.6; // cm: rounded to whole cm
    file.m_config.m_blanking = 35.0;
    const std::string text = file.FormatUserSetup();
    // Searching for the complete row with its line break also checks the column of the value and
    // that nothing follows it.
    EXPECT_NE(text.find(Labelled("Measurement interval", "600 sec") + "\n"), std::string::npos);
    EXPECT_EQ(ValueOf(text, "Transmit pulse length"), "0.45 m");
    EXPECT_EQ(ValueOf(text, "Blanking distance"), "0.35 m");
    EXPECT_EQ(ValueOf(text, "Sampling rate"), "NORMAL");
    EXPECT_EQ(ValueOf(text, "External input 3"), "NONE");
    EXPECT_FALSE(ValuesOf(text, "Raw magnetometer output").empty());
}

TEST(HeaderFile, HeaderOnlyStopsAfterTheHeadConfiguration)
{
    testdata::TempDir dir;
    HeaderQmFile file(testdata::ConfigSpecForKind(kTavoProfiler));
    // With a data file marked as written and the .wap slot open, the header-only text must still
    // end before the sections on processing, cells and file formats.
    file.m_dataWritten = 1;
    const std::string base = (dir / "run").string();
    file.m_waveParameterFile.Open(base + ".wap", fw::File::modeWrite | fw::File::modeCreate);
    const std::string headerOnly = file.FormatHeaderFile(0x1, base);
    EXPECT_NE(headerOnly.find("\nHead configuration\n"), std::string::npos);
    EXPECT_EQ(headerOnly.find("Processing configuration"), std::string::npos);
    EXPECT_EQ(headerOnly.find("cell center"), std::string::npos);
    EXPECT_EQ(headerOnly.find("Data file format"), std::string::npos);

    const std::string full = file.FormatHeaderFile(0x3, base);
    // The line breaks in the searched texts tie each heading to the start of a line. The positions
    // are then compared to check the order of the sections.
    const auto processing = full.find("\n\nProcessing configuration\n");
    const auto cells = full.find("\n\nCurrent profile cell center distance from head (m)\n");
    const auto format = full.find("\nData file format");
    EXPECT_NE(processing, std::string::npos);
    EXPECT_LT(processing, cells);
    EXPECT_LT(cells, format);
}

TEST(HeaderFile, WritesNothingWithoutItsFile)
{
    HeaderQmFile file(testdata::ConfigSpecForKind(0));
    // m_headerFile was not opened and the folder does not exist; the call has to return without
    // throwing.
    EXPECT_NO_THROW(file.WriteHeaderFile(0x1, "/nonexistent/run"));
}

TEST(HeaderFile, MissingStructuresLeaveTheirSectionsOut)
{
    HeaderQmFile file(testdata::ConfigSpecForKind(0));
    // m_hardwareFound stays true from the constructor, so the hardware section must remain. The
    // statistics do not depend on these two flags.
    file.m_userFound = false;
    file.m_headFound = false;
    const std::string text = file.FormatHeaderFile(0x1, "run");
    EXPECT_EQ(text.find("User setup"), std::string::npos);
    EXPECT_EQ(text.find("Head configuration"), std::string::npos);
    EXPECT_NE(text.find("Hardware configuration"), std::string::npos);
    EXPECT_NE(text.find("Number of measurements"), std::string::npos);
}

} // namespace
