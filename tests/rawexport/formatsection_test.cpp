// The "Data file format" section: column lines, the lists chosen by kind,
// options and written flags, and their column counts.
#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <vector>

#include "format/firmwareoptions.h"
#include "format/instrumentkind.h"
#include "headerfixture.h"
#include "testdata/configwriter.h"
#include "testdata/filewriter.h"

namespace {

using rx3test::HeaderQmFile;

// The separator is compared as text, so its length of 69 dashes is part of what the tests check.
const std::string kRule(69, '-');

// The text of the block of `extension` (its title line excluded), up to the
// next separator.
std::string Block(const std::string& section, const std::string& extension)
{
    // The base name is fixed to "run", so the callers must format the section with that name. A
    // missing title gives "<no block>", which keeps an absent block apart from an empty one. The
    // line break just before the next separator is not returned, so a block that still ends in one
    // has a further break of its own. The last block runs to the end of the section.
    const std::string title = "[run." + extension + "]\n";
    const auto at = section.find(title);
    if (at == std::string::npos)
        return "<no block>";
    const auto start = at + title.size();
    const auto end = section.find("\n" + kRule, start);
    return section.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

// A break at the end yields a last, empty line: "a\n" gives "a" and "". The loop condition has to
// allow `start` to equal the size for that. An empty text gives one empty line.
std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start <= text.size()) {
        const auto end = text.find('\n', start);
        lines.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos)
            break;
        start = end + 1;
    }
    return lines;
}

// Numbered column lines: number, then the name (and unit) as printed.
std::vector<std::pair<int, std::string>> Columns(const std::string& block)
{
    // A column line starts with a five-character number field such as " 1   " or " 10  ", so its
    // second character is a digit in both. Lines starting with blanks, dots or " n   " are passed
    // over and do not count as columns. The cast is needed because isdigit is undefined for
    // negative character values.
    std::vector<std::pair<int, std::string>> out;
    for (const auto& line : Lines(block)) {
        if (line.size() > 5 && (std::isdigit(static_cast<unsigned char>(line[1])) != 0))
            out.emplace_back(std::stoi(line.substr(0, 5)), line.substr(5));
    }
    return out;
}

// Builds the expected text after the number field. With a unit, the name is filled up to 33
// characters and the unit follows in brackets: "Month" gets 28 blanks. Without a unit no blanks
// are added.
std::string Column(const std::string& name, const std::string& unit)
{
    std::string line = name;
    if (unit.empty())
        return line;
    line.resize(33, ' ');
    return line + "(" + unit + ")";
}

// Blocks depend on these flags as well as on the selection bits, so a test clears them all and
// then raises the ones whose blocks it wants. It has to run after the object is made and before
// those flags are set.
void ClearFlags(HeaderQmFile& f)
{
    for (std::int32_t* flag : {&f.m_dataWritten, &f.m_csvWritten, &f.m_nmeaWritten, &f.m_diagnosticsWritten,
                               &f.m_sensorWritten, &f.m_velocityHeaderWritten, &f.m_velocityWritten,
                               &f.m_amplitudeWritten, &f.m_correlationWritten, &f.m_waveHeaderSeen,
                               &f.m_waveDataWritten, &f.m_stageWritten, &f.m_rangeWritten, &f.m_probeCheckWritten})
        *flag = 0;
}

TEST(FormatSection, ColumnLineLayout)
{
    HeaderQmFile file(testdata::ConfigSpecForKind(0));
    ClearFlags(file);
    file.m_dataWritten = 1;
    const std::string section = file.FormatDataFileFormats("run", 0x3);
    // Searching backwards from position 0 can only match at the very start, so this is a test of
    // the prefix: line break, title, separator, first block.
    EXPECT_EQ(section.rfind("\nData file format\n" + kRule + "\n[run.dat]\n", 0), 0u);
    EXPECT_EQ(Lines(Block(section, "dat"))[0], " 1   Month" + std::string(28, ' ') + "(1-12)");
    EXPECT_EQ(Lines(Block(section, "dat"))[2], " 3   Year");
    // A text list: the last line has no line break.
    EXPECT_NE(section.back(), '\n');
}

// The four switches go to the output format, the head subtype, and the two user configuration
// bits, in the order used by the loop below. `expected` holds one-based column numbers, not
// indexes.
struct PointCase {
    bool b, h, c, m;
    int columns;
    std::vector<std::pair<int, std::string>> expected; // number, name and unit
};

TEST(FormatSection, SinglePointDataColumns)
{
    // With every switch off the list has 25 columns. The last switch alone adds four, giving 29.
    // Where the third is on as well the count is 26, so the two sets of columns do not add up: the
    // third switch wins.
    const PointCase cases[] = {
        {true, true, true, false, 33,
         {{19, Column("Soundspeed used", "m/s")}, {24, Column("Pressure", "m")}, {27, Column("Conductivity", "S/m")},
          {33, Column("Magnetometer Z", "counts")}}},
        {false, false, false, true, 29,
         {{26, Column("Temperature (MS5)", "degrees C")}, {29, Column("Conductivity (MS5)", "mS")}}},
        {false, false, false, false, 25, {{25, Column("Direction", "degrees")}}},
        {false, false, true, true, 26, {{23, Column("Conductivity", "S/m")}, {24, Column("Salinity", "")}}},
    };
    for (const auto& c : cases) {
        // The head serial has to be in the specification before the object is made, because the
        // configuration is built from it. The other three switches are set on the finished
        // configuration.
        testdata::ConfigSpec spec = testdata::ConfigSpecForKind(0);
        if (c.h)
            spec.headSerial = "ABL00001";
        HeaderQmFile file(spec);
        file.m_conf.SetOutputFormatAdv(c.b ? 1 : 0);
        file.m_conf.SetUser58Bit9(c.c ? 1 : 0);
        file.m_conf.SetUser68Bit12(c.m ? 1 : 0);
        // Confirms that the serial number really gave, or did not give, the head subtype;
        // otherwise a wrong count below would point at the wrong cause.
        ASSERT_EQ(file.m_conf.IsHeadSubtype(), c.h);
        ClearFlags(file);
        file.m_dataWritten = 1;
        const auto columns = Columns(Block(file.FormatDataFileFormats("run", 0x3), "dat"));
        ASSERT_EQ(columns.size(), static_cast<std::size_t>(c.columns)) << c.b << c.h << c.c << c.m;
        // The numbers must run from 1 without a gap, which is also what lets the next loop find
        // column n at index n - 1.
        for (std::size_t i = 0; i < columns.size(); ++i)
            EXPECT_EQ(columns[i].first, static_cast<int>(i) + 1);
        for (const auto& [number, text] : c.expected)
            EXPECT_EQ(columns[static_cast<std::size_t>(number - 1)].second, text) << number;
    }
}

// The plain list has 25 columns and the sonde bit adds four, giving 29, the same step as in the
// data list. The first object, with head subtype, output format and the other user bit set, has
// 27.
TEST(FormatSection, DiagnosticsColumns)
{
    testdata::ConfigSpec spec = testdata::ConfigSpecForKind(0);
    spec.headSerial = "ABL00001";
    HeaderQmFile withHead(spec);
    withHead.m_conf.SetOutputFormatAdv(1);
    withHead.m_conf.SetUser58Bit9(1);
    ClearFlags(withHead);
    withHead.m_diagnosticsWritten = 1;
    EXPECT_EQ(Columns(Block(withHead.FormatDataFileFormats("run", 0x10), "dia")).size(), 27u);

    HeaderQmFile plain(testdata::ConfigSpecForKind(0));
    ClearFlags(plain);
    plain.m_diagnosticsWritten = 1;
    EXPECT_EQ(Columns(Block(plain.FormatDataFileFormats("run", 0x10), "dia")).size(), 25u);
    // The diagnostics lines carry the sonde's columns too.
    plain.m_conf.SetUser68Bit12(1);
    EXPECT_EQ(Columns(Block(plain.FormatDataFileFormats("run", 0x10), "dia")).size(), 29u);
}

// The first 18 columns belong to the data list and the inertial ones go on from number 19, index
// 18. Type 3 adds 17 of them, and the ENU option three more that end with the roll, so 18 + 17 + 3
// gives 38.
TEST(FormatSection, PellanInertialColumnsContinueTheDataList)
{
    HeaderQmFile file(testdata::ConfigSpecForKind(kPellanVelocimeter));
    ClearFlags(file);
    file.m_dataWritten = 1;
    file.m_config.m_imuMode = 1;
    file.m_config.m_imuDataType = 3;
    file.m_enuOption = 1;
    std::string section = file.FormatDataFileFormats("run", 0x2);
    auto columns = Columns(Block(section, "dat"));
    ASSERT_EQ(columns.size(), 38u);
    EXPECT_EQ(columns[18].second, "Ensemble counter");
    EXPECT_EQ(columns[34].second, "Orientation Matrix 3,3");
    EXPECT_EQ(columns[37].second, Column("Roll", "deg"));
    // Kind 1 ends its blocks with one further line break.
    EXPECT_EQ(section.substr(section.size() - 6), "(deg)\n");

    // These counts are without the ENU option: type 0 adds 20 columns to the 18, types 1 and 2 add
    // 11, and type 3 adds 17. Type 7 adds none.
    const std::pair<int, std::size_t> types[] = {{0, 38}, {1, 29}, {2, 29}, {3, 35}, {7, 18}};
    file.m_enuOption = 0;
    for (const auto& [type, count] : types) {
        file.m_config.m_imuDataType = type;
        section = file.FormatDataFileFormats("run", 0x2);
        EXPECT_EQ(Columns(Block(section, "dat")).size(), count) << type;
    }
    // An unknown type keeps the line break after the data columns.
    EXPECT_NE(section.find("(1=failed)\n\n"), std::string::npos);
}

// The ENU option takes three columns out of the sensor list, 16 down to 13, just as it adds three
// to the inertial data list of type 3.
TEST(FormatSection, PellanSensorColumnsWithoutAttitudeUnderEnu)
{
    HeaderQmFile file(testdata::ConfigSpecForKind(kPellanVelocimeter));
    ClearFlags(file);
    file.m_sensorWritten = 1;
    EXPECT_EQ(Columns(Block(file.FormatDataFileFormats("run", 0x8), "sen")).size(), 16u);
    file.m_enuOption = 1;
    EXPECT_EQ(Columns(Block(file.FormatDataFileFormats("run", 0x8), "sen")).size(), 13u);
}

TEST(FormatSection, ProbeCheckColumnsByKind)
{
    HeaderQmFile pellan(testdata::ConfigSpecForKind(kPellanVelocimeter));
    ClearFlags(pellan);
    pellan.m_probeCheckWritten = 1;
    const auto pellanColumns = Columns(Block(pellan.FormatDataFileFormats("run", 0x2), "pck"));
    ASSERT_EQ(pellanColumns.size(), 5u);
    // The name is filled up to 33 characters although no unit follows. Column() adds no blanks
    // without a unit, so the expected text is spelled out here.
    EXPECT_EQ(pellanColumns[0].second, std::string("Sample") + std::string(27, ' '));

    HeaderQmFile quintaro(testdata::ConfigSpecForKind(kQuintaroVelocimeter));
    ClearFlags(quintaro);
    quintaro.m_probeCheckWritten = 1;
    // The Quintaro's probe-check lines hold four beams.
    const auto columns = Columns(Block(quintaro.FormatDataFileFormats("run", 0x2), "pck"));
    ASSERT_EQ(columns.size(), 6u);
    EXPECT_EQ(columns[5].second, Column("Amplitude Beam 4", "counts"));
}

// One object goes through three settings, and the section is formatted anew after each since the
// text does not follow later changes. Three beams give blocks v1 to v3 and none for v4.
TEST(FormatSection, PerBeamFilesFollowTheBeamCount)
{
    HeaderQmFile file(testdata::ConfigSpecFor(".prf"));
    ClearFlags(file);
    file.m_velocityWritten = 1;
    file.m_config.m_beams = 3;
    file.m_config.m_isHr = 0;
    file.m_config.m_zCellEnabled = 0;
    std::string section = file.FormatDataFileFormats("run", 0x2);
    EXPECT_NE(Block(section, "v3"), "<no block>");
    EXPECT_EQ(Block(section, "v4"), "<no block>");
    EXPECT_EQ(Block(section, "hr2"), "<no block>");
    // The list shows the first two cells, two lines of dots and a closing line for cell n, so only
    // two of its lines carry a number. The last line has no break after it.
    EXPECT_EQ(Block(section, "v1"), " 1   " + Column("Velocity Cell 1 (Beam1|X|East)", "m/s") + "\n 2   "
                                        + Column("Velocity Cell 2 (Beam1|X|East)", "m/s") + "\n     .\n     .\n n   "
                                        + Column("Velocity Cell n (Beam1|X|East)", "m/s"));

    file.m_config.m_zCellEnabled = 1;
    section = file.FormatDataFileFormats("run", 0x2);
    EXPECT_EQ(Columns(Block(section, "v2"))[0].second, Column("Velocity Cell 0 (Beam2|Y|North)", "m/s"));

    // The Z-cell setting is still on here, yet the first velocity column is cell 1 and not cell 0:
    // the high resolution form takes precedence. It puts two columns in front, so cell 1 stands at
    // index 2, and its hr2 block comes after those of the beams.
    file.m_config.m_isHr = 1;
    section = file.FormatDataFileFormats("run", 0x2);
    const auto v1 = Columns(Block(section, "v1"));
    EXPECT_EQ(v1[0].second, "Burst counter");
    EXPECT_EQ(v1[2].second, Column("Velocity Cell 1 (Beam1|X|East)", "m/s"));
    const auto hr2 = section.find("[run.hr2]");
    EXPECT_NE(hr2, std::string::npos);
    EXPECT_GT(hr2, section.find("[run.v3]"));
}

// With four beams the c4 block is the last one, so the end of the section is the end of its list.
// The c3 list has no such closing break, which shows that it belongs to beam four alone.
TEST(FormatSection, CorrelationListOfBeamFourEndsWithALineBreak)
{
    HeaderQmFile file(testdata::ConfigSpecFor(".prf"));
    ClearFlags(file);
    file.m_correlationWritten = 1;
    file.m_config.m_beams = 4;
    file.m_config.m_isHr = 0;
    file.m_config.m_zCellEnabled = 1; // no Z-cell form for correlations
    const std::string section = file.FormatDataFileFormats("run", 0x800);
    EXPECT_EQ(Columns(Block(section, "c1"))[0].second, Column("Correlation Cell 1 (Beam1)", "%"));
    EXPECT_EQ(section.back(), '\n');
    EXPECT_NE(Block(section, "c3").back(), '\n');
}

// No written flag is raised here, so the two blocks appear only because their files are open. The
// third result file stays closed and gets no block. The folder is declared before the file object
// and so outlives it.
TEST(FormatSection, WaveResultBlocksWhenTheirFilesAreOpen)
{
    testdata::TempDir dir;
    HeaderQmFile file(testdata::ConfigSpecForKind(kTavoProfiler));
    ClearFlags(file);
    const std::string base = (dir / "run").string();
    const unsigned create = fw::File::modeWrite | fw::File::modeCreate;
    file.m_waveParameterFile.Open(base + ".wap", create);
    file.m_waveBandFile.Open(base + ".wbd", create);
    const std::string section = file.FormatDataFileFormats("run", 0x40);
    const auto wap = Columns(Block(section, "wap"));
    ASSERT_EQ(wap.size(), 31u);
    EXPECT_EQ(wap[12].second, Column("Mean  period (Tm02)", "s"));
    EXPECT_EQ(Columns(Block(section, "wbd")).size(), 16u);
    EXPECT_EQ(Block(section, "was"), "<no block>");
}

struct WaveDataCase {
    int kind;
    bool timed, ast, suv;
    std::size_t columns;
    const char* last;
};

TEST(FormatSection, WaveDataColumns)
{
    // The smallest list has 13 columns. The time option adds four, so 13 becomes 17 and 15 becomes
    // 19. With surface tracking the `suv` setting adds two, so 13 becomes 15 and 17 becomes 19.
    // Equal counts can stand for different lists, which is why the last column's name is checked
    // too.
    const WaveDataCase cases[] = {
        // The timed kind-2 lines without surface tracking hold their four
        // amplitudes too.
        {kSorvantaProfiler, true, false, false, 17, "Amplitude (N/A)"},
        {kSorvantaProfiler, false, false, false, 13, "Amplitude (N/A)"},
        {kTavoProfiler, true, false, false, 17, "Amplitude (Beam4)"},
        {kTavoProfiler, false, false, false, 13, "Amplitude (Beam4)"},
        {kTavoProfiler, true, true, true, 19, "Amplitude (Beam3)"},
        {kTavoProfiler, true, true, false, 17, "Amplitude (Beam3)"},
        {kTavoProfiler, false, true, true, 15, "Amplitude (Beam3)"},
        {kTavoProfiler, false, true, false, 13, "Amplitude (Beam3)"},
    };
    for (const auto& c : cases) {
        HeaderQmFile file(testdata::ConfigSpecForKind(c.kind));
        ClearFlags(file);
        file.m_waveDataWritten = 1;
        file.m_includeVelocityTime = c.timed ? 1 : 0;
        file.m_config.m_hasAst = c.ast ? 1 : 0;
        file.m_config.m_suvCollection = c.suv ? 1 : 0;
        const std::string block = Block(file.FormatDataFileFormats("run", 0x40), "wad");
        const auto columns = Columns(block);
        ASSERT_EQ(columns.size(), c.columns) << c.kind << c.timed << c.ast << c.suv;
        EXPECT_EQ(columns.back().second, Column(c.last, "counts"));
        // A line list: every line ends with a line break.
        EXPECT_EQ(block.back(), '\n');
    }
}

// The selection 0x8040 is the wave bit 0x40 plus 0x8000. The extra bit adds one column to the
// ordinary list, 25 to 26. For the newest family it replaces the short list of 14 with one of the
// same length as the ordinary long list, 26.
TEST(FormatSection, WaveHeaderColumns)
{
    HeaderQmFile file(testdata::ConfigSpecForKind(kTavoProfiler));
    ClearFlags(file);
    file.m_waveHeaderSeen = 1;
    EXPECT_EQ(Columns(Block(file.FormatDataFileFormats("run", 0x40), "whd")).size(), 25u);
    EXPECT_EQ(Columns(Block(file.FormatDataFileFormats("run", 0x8040), "whd")).size(), 26u);
    file.m_config.m_newestFamily = 1;
    EXPECT_EQ(Columns(Block(file.FormatDataFileFormats("run", 0x40), "whd")).size(), 14u);
    EXPECT_EQ(Columns(Block(file.FormatDataFileFormats("run", 0x8040), "whd")).size(), 26u);
}

TEST(FormatSection, StageAndRangeBlocksOfTheStageInstrument)
{
    HeaderQmFile file(testdata::ConfigSpecForKind(kYwtInstrument));
    ClearFlags(file);
    file.m_rangeWritten = 1;
    file.m_stageWritten = 1;
    // The selection 0x28 joins the range bit 0x20 and the sensor bit 0x8; the stage block comes
    // with the latter, as the test of the wave profiler below shows by itself.
    const std::string section = file.FormatDataFileFormats("run", 0x28);
    // One block for every range file, titled literally.
    EXPECT_NE(section.find("\n[run.ra[n]]\n"), std::string::npos);
    const auto range = Columns(Block(section, "ra[n]"));
    ASSERT_EQ(range.size(), 13u);
    EXPECT_EQ(range[6].second, Column("Blanking", "m"));
    // The closing "Amplitude Cell n" line begins with five blanks in place of a number, so it is
    // not among the 16 columns and is looked for separately.
    EXPECT_EQ(Columns(Block(section, "stg")).size(), 16u);
    EXPECT_NE(Block(section, "stg").find("\n     Amplitude Cell n"), std::string::npos);
}

// The stage list depends on the kind: 15 columns here against 16 for the stage instrument, with an
// ensemble counter in second place.
TEST(FormatSection, StageBlockOfTheWaveProfiler)
{
    HeaderQmFile file(testdata::ConfigSpecForKind(kTavoProfiler));
    ClearFlags(file);
    file.m_stageWritten = 1;
    const auto columns = Columns(Block(file.FormatDataFileFormats("run", 0x8), "stg"));
    ASSERT_EQ(columns.size(), 15u);
    EXPECT_EQ(columns[1].second, "Ensemble counter");
}

// The block has two parts, a header list and the velocity profile, divided by an empty line. The
// numbering starts again at 1 in the second part, so the lines are checked by position: index 22
// is column 1 and index 31 is column 10. A two-digit number takes one blank less, which keeps the
// names aligned.
TEST(FormatSection, ProfileBlock)
{
    HeaderQmFile file(testdata::ConfigSpecFor(".prf"));
    ClearFlags(file);
    file.m_dataWritten = 1;
    file.m_config.m_isHr = 0;
    const auto lines = Lines(Block(file.FormatDataFileFormats("run", 0x1000), "dat"));
    ASSERT_GT(lines.size(), 25u);
    EXPECT_EQ(lines.front(), "Header...");
    EXPECT_EQ(lines[20], "");
    EXPECT_EQ(lines[21], "Velocity profile...");
    EXPECT_EQ(lines[22], " 1   Cell number");
    EXPECT_EQ(lines[31], " 10  " + Column("Direction", "degrees"));
    EXPECT_EQ(lines.back(), " ...repeated for all cells in profile.");
}

} // namespace
