// The processed export's header file (".whr"): the whole text per family
// against kept golden files, then the rules line by line in tables.
#include "workspace/appstate.h"
#include "workspace/ombrelguidoc.h"

#include "format/firmwareoptions.h"
#include "format/instrumentkind.h"
#include "platform/dateformat.h"
#include "testdata/configwriter.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Every golden row combines these header bits with kCurrentFiles, and only tavo_ast_onboard adds
// kWaveFiles. The masks go to AssembleProcessedHeader unchanged.
constexpr std::uint32_t kHeaderBits = 0x8000000 | 0x1;
// A set bit asks for a block but does not guarantee one: 0x800 is set in every golden row, yet the
// block tests below show that a plain profiler gets no correlation blocks from it.
constexpr std::uint32_t kCurrentFiles = 0x2 | 0x4 | 0x8 | 0x800 | 0x1000 | 0x2000 | 0x10000;
constexpr std::uint32_t kWaveFiles = 0x100000 | 0x200000 | 0x400000 | 0x800000 | 0x4000000 | 0x1000000 | 0x2000000;
// Parentheses matter here. Braces would choose the initializer-list constructor and give a
// two-character string instead of 69 dashes. Section framing and BlockLabels compare whole lines
// with this value.
const std::string kRule(69, '-');

using Adjust = std::function<void(CQmConf&, CConfig&)>;

// Takes plain ints so that tables can be written without casts. Values are narrowed to 16 bits
// without a range check, and the day of the week stays 0 from the value initialisation.
fw::SYSTEMTIME Fields(int y, int mo, int d, int h, int mi, int s, int ms)
{
    fw::SYSTEMTIME st{};
    st.wYear = static_cast<std::uint16_t>(y);
    st.wMonth = static_cast<std::uint16_t>(mo);
    st.wDay = static_cast<std::uint16_t>(d);
    st.wHour = static_cast<std::uint16_t>(h);
    st.wMinute = static_cast<std::uint16_t>(mi);
    st.wSecond = static_cast<std::uint16_t>(s);
    st.wMilliseconds = static_cast<std::uint16_t>(ms);
    return st;
}

// A workspace document holding a raw file of the described configuration
// and its processed companion, with counts and times an export left.
struct HeaderDoc {
    // Must stay declared before doc: members are initialised in declaration order, and doc is
    // constructed from app.
    AppState app;
    COmbrelGUIDoc doc{app};

    // The order is the contract: conf is filled, config is loaded from it, adjust edits both, and
    // only then are they copied into the document. An adjust that changes conf alone is not
    // carried over into config here, so a test must change whichever object holds the value it
    // wants to see.
    explicit HeaderDoc(const testdata::ConfigSpec& spec, const Adjust& adjust = {})
    {
        CQmConf conf = testdata::MakeConfig(spec);
        conf.SetDeploymentName("GOLD");
        // Two pieces with a CR LF between them, so each document built here also exercises the
        // continuation line of the comments unless adjust replaces the text.
        conf.SetComments("First line\r\nSecond line");
        conf.SetDeploymentTime(fw::OleDateTime(2021, 3, 1, 12, 0, 0).GetValue());
        // The last two digits carry the beta number: 31503 is shown as "3.15 Beta3", while 31500
        // is shown as plain "3.15".
        conf.Set(QmConfField::kSoftwareVersion, 31503);
        CConfig config;
        config.LoadFromFileHeader(conf, 1);
        // Readable distances in place of the writer's minimal words.
        config.m_cellSize = 0.5;
        config.m_blanking = 50.0;
        // Many cases pass an empty function, and calling an empty std::function throws, so it is
        // tested first.
        if (adjust)
            adjust(conf, config);
        // With both flags set the header is titled after the raw file.
        // ProcessedFileAloneDescribesItsOwnConfiguration clears the first one to reach the other
        // path.
        doc.m_hasRawFile = true;
        doc.m_hasProcessedFile = true;
        doc.m_rawFileInfo.m_path = "/data/deploy1.wpr";
        doc.m_rawFileInfo.m_conf = conf;
        doc.m_rawFileInfo.m_config = config;
        doc.m_processedFileInfo.m_path = "/data/deploy1.wpb";
        // Both file infos start out equal. A test that needs to tell them apart has to change one
        // of them after construction.
        doc.m_processedFileInfo.m_conf = conf;
        doc.m_processedFileInfo.m_config = config;
        doc.m_measurementCount = 120;
        doc.m_checksumErrorCount = 2;
        // The 250 milliseconds are deliberate input for the three-digit fraction in the time
        // lines. Both times are non-null, so the spans of the file infos are not consulted unless
        // a test empties these.
        doc.m_firstInWindowTime.Set(Fields(2021, 3, 5, 14, 7, 9, 250));
        doc.m_lastInWindowTime.Set(Fields(2021, 3, 6, 2, 0, 0, 0));
    }
    // Returns the title, the statistics and the three configuration sections, without the data
    // file format blocks, whose lines follow another layout. It is not const because writing the
    // header can change the document, for instance by keeping fallback times.
    std::string Sections() { return doc.WriteHeaderFile("/exp/deploy1"); }
};

// Expects text with bare line feeds: "a\nb" becomes "a\r\nb", but an existing "\r\n" would become
// "\r\r\n". Apply it once, to the finished text.
std::string WithCrLf(const std::string& text)
{
    std::string out;
    for (const char ch : text) {
        if (ch == '\n')
            out += '\r';
        out += ch;
    }
    return out;
}

std::string ReadFile(const fs::path& path)
{
    // Binary mode keeps the CR LF pairs as stored on every platform. A file that cannot be opened
    // yields an empty string, so the caller checks that it exists first.
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

std::vector<std::string> SplitLines(const std::string& text)
{
    std::vector<std::string> lines;
    std::size_t start = 0;
    // The bound includes text.size() so that a closing line break still gives a last, empty line:
    // "a\nb\n" splits into "a", "b" and "". Empty text gives one empty line, so the result always
    // has at least one element. A carriage return stays at the end of its line.
    while (start <= text.size()) {
        const std::size_t end = text.find('\n', start);
        lines.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos)
            break;
        start = end + 1;
    }
    return lines;
}

std::string Labelled(const std::string& label, const std::string& value)
{
    std::string line = label;
    // Pads to the value column; "Comments" gets 30 blanks. A label longer than 38 characters would
    // be cut, so this suits only labels that fit the column.
    line.resize(38, ' ');
    return line + value;
}

// Every value of the label (lines "label" padded to 38, then the value).
std::vector<std::string> ValuesOf(const std::string& text, const std::string& label)
{
    std::vector<std::string> values;
    for (const auto& line : SplitLines(text)) {
        // The length test keeps substr(38) from throwing, and a line of exactly 38 characters
        // counts as an empty value. The last condition wants nothing but blanks between label and
        // column 38, so "Compass" does not match "Compass hard iron calibration". When the rest is
        // all blank, the search returns npos, which also passes.
        if (line.size() >= 38 && line.compare(0, label.size(), label) == 0
            && line.find_first_not_of(' ', label.size()) >= 38)
            values.push_back(line.substr(38));
    }
    return values;
}

std::string ValueOf(const std::string& text, const std::string& label)
{
    const auto values = ValuesOf(text, label);
    // Zero or several matches give a marker such as "<2 lines>" instead of a value, so the
    // caller's comparison fails and its message shows the count.
    return values.size() == 1 ? values[0] : "<" + std::to_string(values.size()) + " lines>";
}

struct GoldenCase {
    // Used both as the golden file's base name and as the test name suffix, so it must be unique
    // and hold only letters, digits and underscores.
    const char* name;
    // A function rather than a finished spec, so the spec is built when a test runs and not while
    // the table is initialised at program start.
    std::function<testdata::ConfigSpec()> spec;
    Adjust adjust;
    std::uint32_t bits;
};

testdata::ConfigSpec WithOption(int kind, std::uint16_t option)
{
    testdata::ConfigSpec spec = testdata::ConfigSpecForKind(kind);
    spec.firmwareOption = option;
    return spec;
}

// The first seven rows take each family from 0 to 6 as the config writer makes it. The later rows
// switch on an option or a group of fields to bring out lines the plain families do not show. A
// new row needs its golden file written before it can pass.
const GoldenCase kGoldenCases[] = {
    {"kind0", [] { return testdata::ConfigSpecForKind(0); }, {}, kHeaderBits | kCurrentFiles},
    {"kind1", [] { return testdata::ConfigSpecForKind(1); }, {}, kHeaderBits | kCurrentFiles},
    {"kind2", [] { return testdata::ConfigSpecForKind(2); }, {}, kHeaderBits | kCurrentFiles},
    {"kind3", [] { return testdata::ConfigSpecForKind(3); }, {}, kHeaderBits | kCurrentFiles},
    {"kind4", [] { return testdata::ConfigSpecForKind(4); }, {}, kHeaderBits | kCurrentFiles},
    {"kind5", [] { return testdata::ConfigSpecForKind(5); }, {}, kHeaderBits | kCurrentFiles},
    {"kind6", [] { return testdata::ConfigSpecForKind(6); }, {}, kHeaderBits | kCurrentFiles},
    {"hr", [] { return WithOption(2, FirmwareOption::kHr); },
     [](CQmConf&, CConfig& c) {
         c.m_cellSize = 0.03;
         c.m_blanking = 10.0;
         c.m_distanceToSurface = 4.5;
         c.m_pulseDistance = 1.2;
         c.m_profileRange = 1.0;
         c.m_horizontalVelocityRange = 1.5;
         c.m_verticalVelocityRange = 0.5;
         c.m_burstMode = 1;
         c.m_samplesPerBurst = 512;
     },
     kHeaderBits | kCurrentFiles},
    {"zcell", [] { return testdata::ConfigSpecForKind(2); },
     [](CQmConf&, CConfig& c) {
         c.m_zCellEnabled = 1;
         c.m_zCellSize = 0.5;
         c.m_zCellBlanking = 25.0;
     },
     kHeaderBits | kCurrentFiles},
    {"tavo_ast_onboard", [] { return WithOption(3, FirmwareOption::kAst); },
     [](CQmConf&, CConfig& c) {
         // This row changes wave and onboard fields together and is the only one with wave file
         // bits, so its golden file is the one that covers the wave blocks within a whole header.
         c.m_waveCellMode = 0;
         c.m_onboardProcessing = 1;
         c.m_distanceFromBottom = 12.5;
         c.m_bandSeparationFrequency = 0.1;
         c.m_outWaveParameters = 1;
         c.m_outputFormatNmea = 1;
     },
     kHeaderBits | kCurrentFiles | kWaveFiles},
    {"longrange_seasonal", [] { return testdata::ConfigSpecForKind(5); },
     [](CQmConf&, CConfig& c) {
         c.m_seasonalEnabled = 1;
         // Season starts are stored as the numeric date value, not as a formatted string, so their
         // text in the golden file depends on the date format set by the test.
         c.m_season1Start = fw::OleDateTime(2021, 4, 15, 0, 0, 0).GetValue();
         c.m_season1Interval = 600;
         c.m_season2Start = fw::OleDateTime(2021, 10, 1, 0, 0, 0).GetValue();
         c.m_season2Interval = 1800;
     },
     kHeaderBits | kCurrentFiles},
    {"newest", [] { return testdata::NewestFamilyConfigSpec(false); }, {}, kHeaderBits | kCurrentFiles},
};

// Holds no state: each test builds its own HeaderDoc, so a change made by one case cannot reach
// the next.
class ProcessedHeaderGolden : public ::testing::TestWithParam<GoldenCase> {};

TEST_P(ProcessedHeaderGolden, WholeTextMatchesTheKeptFile)
{
    const GoldenCase& c = GetParam();
    // Fixes the date and time patterns for the rest of the scope. Without it the dates in the text
    // could differ from the golden file on a machine with other settings. It has to stay alive
    // until the text is assembled.
    fw::ScopedDateFormat dates("%m/%d/%Y", "%H:%M:%S");
    HeaderDoc h(c.spec(), c.adjust);
    // The assembled text has bare line feeds and the golden files hold CR LF, so the conversion
    // comes before both the writing and the comparing.
    const std::string text = WithCrLf(h.doc.AssembleProcessedHeader("/exp/deploy1", c.bits, false));
    const fs::path golden = fs::path(KALVO_WORKSPACE_GOLDEN_DIR) / (std::string(c.name) + ".whr");
    // Only the presence of the variable counts, so even an empty value rewrites the file. The
    // temporary stream is closed at the end of its statement, and the skip then returns, so a
    // rewriting run is reported as skipped and not as passed.
    if (std::getenv("KALVO_WRITE_GOLDEN") != nullptr) {
        std::ofstream(golden, std::ios::binary) << text;
        GTEST_SKIP() << "rewrote " << golden;
    }
    // Stops here because ReadFile would turn a missing file into empty text and the comparison
    // would then report a misleading difference.
    ASSERT_TRUE(fs::exists(golden)) << golden;
    const std::string kept = ReadFile(golden);
    // Non-fatal on purpose: the loop below still has to run to name the first differing line.
    EXPECT_EQ(text, kept);
    // A difference named by its line.
    const auto a = SplitLines(text);
    const auto b = SplitLines(kept);
    for (std::size_t i = 0; i < std::min(a.size(), b.size()); ++i) {
        if (a[i] != b[i]) {
            ADD_FAILURE() << "line " << i + 1 << ":\n  made: " << a[i] << "\n  kept: " << b[i];
            break;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(EveryFamily, ProcessedHeaderGolden, ::testing::ValuesIn(kGoldenCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Every line of the configuration sections is a label line (value from
// character 38) or a continuation line, apart from the titles and rules.
TEST(ProcessedHeader, ValuesStartAtColumn38OnEveryLabelLine)
{
    // Season starts and the deployment time are among the values, so the format is fixed here too.
    fw::ScopedDateFormat dates("%m/%d/%Y", "%H:%M:%S");
    for (const auto& c : kGoldenCases) {
        HeaderDoc h(c.spec(), c.adjust);
        const auto lines = SplitLines(h.Sections());
        static const char* kTitles[] = {"User setup", "Hardware configuration", "Head configuration"};
        // Starts at 2 to pass over the bracketed file title and the rule below it. The title is no
        // label line and is not in kTitles, so it would fail the checks.
        for (std::size_t i = 2; i < lines.size(); ++i) {
            const std::string& line = lines[i];
            if (line.empty() || line == kRule || std::find(std::begin(kTitles), std::end(kTitles), line) != std::end(kTitles))
                continue;
            // Fatal because the next check reads index 37. A failure here ends the whole test, so
            // the remaining golden cases are then not examined.
            ASSERT_GE(line.size(), 38u) << c.name << ": " << line;
            // The blank at index 37 limits a label to 37 characters, so label and value can never
            // touch.
            EXPECT_EQ(line[37], ' ') << c.name << ": " << line;
            // A line of exactly 38 characters is a label with an empty value and is accepted. A
            // longer one must begin its value right at the column, without further indentation.
            if (line.size() > 38)
                EXPECT_NE(line[38], ' ') << c.name << ": " << line;
        }
    }
}

TEST(ProcessedHeader, TitleStatisticsAndSectionFraming)
{
    fw::ScopedDateFormat dates("%m/%d/%Y", "%H:%M:%S");
    HeaderDoc h(testdata::ConfigSpecForKind(2));
    // The folder is given with and without its closing slash; both must lead to the same base
    // name. The same document writes the header twice, so the second pass also shows that writing
    // it again gives the same start.
    for (const char* folder : {"/exp", "/exp/"}) {
        const std::string base = COmbrelGUIDoc::BuildExportBaseName(folder, "/data/deploy1.wpb");
        EXPECT_EQ(base, "/exp/deploy1");
        const std::string text = h.doc.WriteHeaderFile(base);
        // Searching backwards from position 0 can only match at the start, so the result is 0 for
        // a matching prefix and npos otherwise. The title ends in ".wpr" although the base name
        // was built from the ".wpb" path, because the document has a raw file.
        EXPECT_EQ(text.rfind("[/exp/deploy1.wpr]\n" + kRule + "\n" + Labelled("Number of measurements", "120") + "\n",
                             0),
                  0u);
        // The two line breaks before each title require an empty line in front of every section,
        // and the rule must follow directly.
        for (const char* title : {"User setup", "Hardware configuration", "Head configuration"})
            EXPECT_NE(text.find(std::string("\n\n") + title + "\n" + kRule + "\n"), std::string::npos) << title;
        // The last section is closed by an empty line too, which separates it from whatever is
        // appended after it.
        EXPECT_EQ(text.substr(text.size() - 2), "\n\n");
    }
}

TEST(ProcessedHeader, BurstLinesOnlyAfterAWaveExport)
{
    HeaderDoc h(testdata::ConfigSpecForKind(3));
    struct Case {
        int bursts;
        int bad;
        bool shown;
    };
    // A count of zero or below hides both lines. The row with -1 bursts and 5 bad ones shows that
    // the burst count alone decides, even when bad bursts are set.
    for (const Case c : {Case{0, 0, false}, Case{-1, 5, false}, Case{4, 1, true}}) {
        h.doc.m_waveBurstCount = c.bursts;
        h.doc.m_badBurstCount = c.bad;
        const std::string text = h.doc.FormatStatistics();
        EXPECT_EQ(ValuesOf(text, "Number of wave bursts").size(), c.shown ? 1u : 0u) << c.bursts;
        EXPECT_EQ(ValuesOf(text, "Number of bad bursts").size(), c.shown ? 1u : 0u) << c.bursts;
        if (c.shown) {
            EXPECT_EQ(ValueOf(text, "Number of wave bursts"), std::to_string(c.bursts));
            EXPECT_EQ(ValueOf(text, "Number of bad bursts"), std::to_string(c.bad));
        }
    }
}

TEST(ProcessedHeader, TimesFallBackToTheSpansAndAreKept)
{
    // A pattern different from the one in the other tests, which shows that the text follows the
    // current format. The milliseconds are appended after it with three digits, so 11 becomes
    // ".011".
    fw::ScopedDateFormat dates("%Y-%m-%d", "%H:%M:%S");
    const CSystemTime window(Fields(2021, 3, 5, 14, 7, 9, 250));
    const CSystemTime mainSpan(Fields(2021, 1, 2, 3, 4, 5, 0));
    const CSystemTime secondSpan(Fields(2020, 6, 7, 8, 9, 10, 11));
    struct Case {
        const CSystemTime* inWindow;
        const CSystemTime* main;
        const CSystemTime* second;
        const char* expected;
    };
    const CSystemTime empty;
    // The rows fix the order of preference: the time inside the export window, then the main
    // data's span, then the second data's span, and "N/A" when all three are null. Each row
    // empties one more source from the top.
    const Case cases[] = {
        {&window, &mainSpan, &secondSpan, "2021-03-05 14:07:09.250"},
        {&empty, &mainSpan, &secondSpan, "2021-01-02 03:04:05.000"},
        {&empty, &empty, &secondSpan, "2020-06-07 08:09:10.011"},
        {&empty, &empty, &empty, "N/A"},
    };
    for (const auto& c : cases) {
        // A fresh document for each row is needed because FormatStatistics stores the time it
        // falls back to, which would hide the sources of the next row.
        HeaderDoc h(testdata::ConfigSpecForKind(2));
        h.doc.m_firstInWindowTime.Set(c.inWindow);
        h.doc.m_lastInWindowTime.Set(c.inWindow);
        h.doc.m_rawFileInfo.m_mainData.m_spanFirst.Set(c.main);
        h.doc.m_rawFileInfo.m_mainData.m_spanLast.Set(c.main);
        h.doc.m_rawFileInfo.m_secondData.m_spanFirst.Set(c.second);
        h.doc.m_rawFileInfo.m_secondData.m_spanLast.Set(c.second);
        // Must run before the members are checked below, since this call is what writes the chosen
        // time back into them.
        const std::string text = h.doc.FormatStatistics();
        EXPECT_EQ(ValueOf(text, "Time of first measurement"), c.expected);
        EXPECT_EQ(ValueOf(text, "Time of last measurement"), c.expected);
        if (std::string(c.expected) != "N/A") {
            EXPECT_EQ(h.doc.m_firstInWindowTime.Format(), c.expected);
            EXPECT_EQ(h.doc.m_lastInWindowTime.Format(), c.expected);
        } else {
            // When no source has a time, "N/A" is only printed; the member stays null.
            EXPECT_TRUE(h.doc.m_firstInWindowTime.IsNull());
        }
    }
}

// One configuration change and what the sections then show.
struct SectionCase {
    const char* what;
    int kind;
    std::uint16_t option;
    Adjust adjust;
    const char* label;
    // An empty list means that the label must not appear at all, which differs from a list holding
    // one empty string.
    std::vector<std::string> values; // every value of the label, in order
};

TEST(ProcessedHeader, SectionLinesFollowTheConfiguration)
{
    fw::ScopedDateFormat dates("%m/%d/%Y", "%H:%M:%S");
    // The field is captured by value. Some rows pass a temporary made by qmfield::Word, and a
    // captured reference would dangle by the time the function is called.
    const auto user = [](const QmField& f, int v) { return [f, v](CQmConf& conf, CConfig&) { conf.Set(f, v); }; };
    // Each row pins one rule by a boundary or a special value. A delay of 255 or 0 and a single
    // resend are left out, while two resends are printed. A matrix word of 4096 reads as 1.0000.
    // An average interval of 64 gives 8 Hz for kind 1, and 0 gives "N/A". The cell size row stores
    // 0.29 divided by a factor, about 0.32, and expects "29 cm", so the printed size is the stored
    // one scaled by that factor.
    const SectionCase cases[] = {
        {"sync 255 omitted", 2, 0, user(QmConfField::kSyncDataOutDelay, 255), "Sync signal data out delay", {}},
        {"power-down 255 omitted", 2, 0, user(QmConfField::kSyncPowerDownDelay, 255), "Sync signal power down delay",
         {}},
        {"serial delay 0 omitted", 2, 0, user(QmConfField::kSerialOutputDelay, 0), "Serial output delay", {}},
        {"one resend omitted", 2, 0, user(QmConfField::kNumberOfResends, 1), "Number of resends", {}},
        {"two resends", 2, 0, user(QmConfField::kNumberOfResends, 2), "Number of resends", {"2"}},
        {"revision letter alone", 2, 0, user(QmConfField::kHardwareRevision, 1), "Hardware revision", {"B"}},
        {"matrix 1.0", 2, 0, user(qmfield::Word(qmfield::HD, 30), 4096), "Transformation matrix",
         {"1.0000 " + std::string()}},
        {"pellan continuous", 1, 0,
         [](CQmConf& conf, CConfig&) { conf.Set(QmConfField::kSamplesPerBurst, 0); }, "Burst interval",
         {"CONTINUOUS"}},
        {"pellan continuous samples", 1, 0,
         [](CQmConf& conf, CConfig&) { conf.Set(QmConfField::kSamplesPerBurst, 0); }, "Samples per burst", {"N/A"}},
        {"pellan rate", 1, 0, [](CQmConf&, CConfig& c) { c.m_averageInterval = 64; }, "Sampling rate", {"8 Hz"}},
        {"pellan rate of 0", 1, 0, [](CQmConf&, CConfig& c) { c.m_averageInterval = 0; }, "Sampling rate", {"N/A"}},
        {"quintaro rate of 0", 6, 0, [](CQmConf&, CConfig& c) { c.m_averageInterval = 0; }, "Sampling rate", {"N/A"}},
        {"pellan has no IMU lines", 1, 0, {}, "IMU mode", {}},
        {"no raw magnetometer", 0, 0, {}, "Raw magnetometer output", {}},
        {"version 0 salinity", 2, 0, user(QmConfField::kSoftwareVersion, 0), "Salinity", {"N/A"}},
        {"version 0", 2, 0, user(QmConfField::kSoftwareVersion, 0), "Software version", {"N/A"}},
        {"version beta", 2, 0, user(QmConfField::kSoftwareVersion, 31503), "Software version", {"3.15 Beta3"}},
        {"version release", 2, 0, user(QmConfField::kSoftwareVersion, 31500), "Software version", {"3.15"}},
        {"start command 15", 2, 0, user(QmConfField::kStartCommand, 15), "Start command", {"15"}},
        {"start command 3", 2, 0, user(QmConfField::kStartCommand, 3), "Start command", {"Recorder deployment"}},
        {"cell size 0.29 m", 2, 0, [](CQmConf&, CConfig& c) { c.m_cellSize = 0.29 / 0.9063077870366499; },
         "Cell size", {"29 cm"}},
        {"wave rate 410 kHz code 0", 2, 0,
         [](CQmConf&, CConfig& c) {
             // With sampling code 0 the rate depends on the frequency. 410000 itself belongs to
             // the upper side and gives 1 Hz; the next row, one lower, gives 0.75 Hz.
             c.m_frequency = 410000;
             c.m_waveSamplingMode = 0;
         },
         "Wave - Sampling rate", {"1 Hz"}},
        {"wave rate below 410 kHz", 2, 0,
         [](CQmConf&, CConfig& c) {
             c.m_frequency = 409999;
             c.m_waveSamplingMode = 0;
         },
         "Wave - Sampling rate", {"0.75 Hz"}},
        {"wave rate code 2", 3, 0,
         [](CQmConf&, CConfig& c) {
             // Code 2 gives 0.75 Hz even at 1000000, far above the limit that matters for code 0.
             c.m_frequency = 1000000;
             c.m_waveSamplingMode = 2;
         },
         "Wave - Sampling rate", {"0.75 Hz"}},
        {"wave rate code 1", 3, 0, [](CQmConf&, CConfig& c) { c.m_waveSamplingMode = 1; }, "Wave - Sampling rate",
         {"2 Hz"}},
        {"wave rate newest", 2, 0,
         [](CQmConf&, CConfig& c) {
             // For the newest family the stored rate is printed as it is, without a unit, and the
             // sampling code is not used.
             c.m_newestFamily = 1;
             c.m_waveSamplingRate = 4;
         },
         "Wave - Sampling rate", {"4"}},
        {"newest family classic lines", 2, 0, [](CQmConf&, CConfig& c) { c.m_newestFamily = 1; }, "Profile interval",
         {"600 sec"}},
        {"family 5 diagnostics", 5, 0, [](CQmConf&, CConfig& c) { c.m_diagPings = 7; },
         "Diagnostics - Number of pings", {"7"}},
        {"family outside 0 to 6", 2, 0, [](CQmConf&, CConfig& c) { c.m_kind = 9; }, "Profile interval", {}},
        {"family outside 0 to 6 common lines", 2, 0, [](CQmConf&, CConfig& c) { c.m_kind = 9; }, "Coordinate system",
         {"ENU"}},
    };
    for (const auto& c : cases) {
        // The fixed interval and coordinate system are set before the row's own change, so a row
        // can still override them. They are the source of "600 sec" and "ENU" in the table.
        HeaderDoc h(WithOption(c.kind, c.option), [&](CQmConf& conf, CConfig& config) {
            config.m_measurementInterval = 600;
            config.m_coordinateSystem = 0;
            // This check is needed besides the one in HeaderDoc, which sees only this lambda and
            // that is never empty.
            if (c.adjust)
                c.adjust(conf, config);
        });
        std::vector<std::string> values = ValuesOf(h.Sections(), c.label);
        // The table gives only the first number of the matrix, so each value is cut to 7
        // characters: "1.0000" and the blank after it.
        if (std::string(c.label) == "Transformation matrix")
            for (auto& v : values)
                v = v.substr(0, 7);
        // Compares the whole list, so a label that appears twice fails as well as one that is
        // missing.
        EXPECT_EQ(values, c.values) << c.what;
    }
}

TEST(ProcessedHeader, FirmwareVersionPicksItsLines)
{
    struct Case {
        const char* version;
        std::size_t internalCode;
        std::size_t powerOutput;
    };
    // The two versions exclude each other's line: 1.90 has the internal code version and no second
    // power output, 3.00 the reverse. Where between them the change happens is not fixed here.
    for (const Case c : {Case{"1.90", 1, 0}, Case{"3.00", 0, 1}}) {
        testdata::ConfigSpec spec = testdata::ConfigSpecForKind(2);
        spec.firmwareVersion = c.version;
        HeaderDoc h(spec);
        const std::string text = h.Sections();
        EXPECT_EQ(ValuesOf(text, "Internal code version").size(), c.internalCode) << c.version;
        EXPECT_EQ(ValuesOf(text, "Power output").size(), 1u + c.powerOutput) << c.version; // user setup's too
    }
}

TEST(ProcessedHeader, HeadMatricesAndQuintaro)
{
    HeaderDoc minus(testdata::ConfigSpecForKind(2), [](CQmConf& conf, CConfig&) {
        // The word is signed: -4096 has to read as -1.0000 and not as a large positive number.
        conf.Set(qmfield::Word(qmfield::HD, 30), -4096);
    });
    EXPECT_EQ(ValueOf(minus.Sections(), "Transformation matrix").substr(0, 8), "-1.0000 ");

    HeaderDoc quintaro(testdata::ConfigSpecForKind(kQuintaroVelocimeter));
    const std::string text = quintaro.Sections();
    const auto lines = SplitLines(text);
    const auto at = std::find_if(lines.begin(), lines.end(),
                                 [](const std::string& l) { return l.rfind("Transformation matrix", 0) == 0; });
    ASSERT_NE(at, lines.end());
    // Four rows of four numbers: three blanks separate the numbers of a row. Only the first row
    // carries the label, and the others have 38 blanks in its place.
    for (int row = 0; row < 4; ++row) {
        const std::string& line = *(at + row);
        EXPECT_EQ(std::count(line.begin() + 38, line.end(), ' '), 3) << line;
        if (row > 0)
            EXPECT_EQ(line.substr(0, 38), std::string(38, ' '));
    }
    // The line right after the fourth row is already the next label, so the matrix has exactly
    // four rows.
    EXPECT_EQ((at + 4)->rfind("Number of beams", 0), 0u);
    // Labels of sensors and calibrations that must not be listed for this kind. ValuesOf matches
    // complete labels, so a longer label with the same beginning would not be mistaken for one of
    // these.
    for (const char* label : {"Pressure sensor", "Compass", "Tilt sensor", "Magnetometer calibration matrix",
                              "Compass hard iron calibration", "Pressure sensor calibration", "IMU Sensor"})
        EXPECT_TRUE(ValuesOf(text, label).empty()) << label;
}

TEST(ProcessedHeader, CommentsSplitAtEachLineBreak)
{
    struct Case {
        const char* comments;
        std::vector<std::string> lines;
    };
    const std::string pad(38, ' ');
    // A closing line break adds no empty continuation line, while a leading one leaves the label
    // line empty and moves the text below it. The long row shows that a piece is not wrapped: only
    // a line break in the comments starts a new line.
    const Case cases[] = {
        {"", {Labelled("Comments", "")}},
        {"One piece", {Labelled("Comments", "One piece")}},
        {"First\r\nSecond", {Labelled("Comments", "First"), pad + "Second"}},
        {"First\r\nSecond\r\n", {Labelled("Comments", "First"), pad + "Second"}},
        {"\r\nAfter a break", {Labelled("Comments", ""), pad + "After a break"}},
        {"0123456789012345678901234567890123456789012345678901234567890123456789012345\r\nX",
         {Labelled("Comments", "0123456789012345678901234567890123456789012345678901234567890123456789012345"),
          pad + "X"}},
    };
    for (const auto& c : cases) {
        HeaderDoc h(testdata::ConfigSpecForKind(2),
                    [&](CQmConf& conf, CConfig&) { conf.SetComments(c.comments); });
        const auto lines = SplitLines(h.Sections());
        auto at = std::find_if(lines.begin(), lines.end(),
                               [](const std::string& l) { return l.rfind("Comments", 0) == 0; });
        ASSERT_NE(at, lines.end()) << c.comments;
        std::vector<std::string> got;
        // The first pass accepts the label line itself. After that only lines with 38 leading
        // blanks belong to the comments, so collecting stops at the next label or at an empty
        // line.
        for (; at != lines.end() && (got.empty() || at->rfind(pad, 0) == 0); ++at)
            got.push_back(*at);
        EXPECT_EQ(got, c.lines) << c.comments;
    }
}

TEST(ProcessedHeader, ModemLinesForTheCurrentMeterOnly)
{
    for (const int kind : {0, 2}) {
        testdata::ConfigSpec spec = testdata::ConfigSpecForKind(kind);
        // Sets all option bits for both kinds, so the modem is present in each configuration and
        // the kind alone decides whether it is listed.
        spec.hardwareOptionBits = 0xFFFF;
        HeaderDoc h(spec);
        // Without the modem bit the expectation for kind 0 would say nothing. The skip leaves the
        // whole test, not just this pass of the loop.
        if (!h.doc.m_rawFileInfo.m_conf.HasInductiveModem())
            GTEST_SKIP() << "the writer sets no modem";
        EXPECT_EQ(ValuesOf(h.Sections(), "Inductive modem (IMM)").size(), kind == 0 ? 1u : 0u) << kind;
    }
}

TEST(ProcessedHeader, ProcessedFileAloneDescribesItsOwnConfiguration)
{
    fw::ScopedDateFormat dates("%m/%d/%Y", "%H:%M:%S");
    HeaderDoc h(testdata::ConfigSpecForKind(2));
    h.doc.m_hasRawFile = false;
    // Emptied as well as flagged absent, so the values found in it at the end can only have come
    // from the processed file.
    h.doc.m_rawFileInfo = CFileInfo();
    h.doc.m_processedFileInfo.m_conf.SetDeploymentName("ALONE");
    h.doc.m_processedFileInfo.m_config.m_cells = 17;
    const std::string text = h.doc.WriteHeaderFile("/exp/deploy1");
    // With no raw file the title takes the processed file's extension.
    EXPECT_EQ(text.rfind("[/exp/deploy1.wpb]\n", 0), 0u);
    EXPECT_EQ(ValueOf(text, "Deployment name"), "ALONE");
    EXPECT_EQ(ValueOf(text, "Number of cells"), "17");
    // The copies stay: the data file format section reads them.
    EXPECT_EQ(h.doc.m_rawFileInfo.m_config.m_cells, 17);
    EXPECT_EQ(h.doc.m_rawFileInfo.m_conf.GetDeploymentName(), "ALONE");
}

// The labels of the data file format section's blocks, in order.
std::vector<std::string> BlockLabels(const std::string& text)
{
    std::vector<std::string> labels;
    const auto lines = SplitLines(text);
    // Starts at 1 because a block heading is recognised by the rule on the line before it. The
    // section's own title stands above its rule and so is not collected.
    for (std::size_t i = 1; i < lines.size(); ++i) {
        // The offsets fit the base name "/b" only: "[/b.v1]" has 7 characters, and two taken from
        // index 4 give "v1". Tests using another base name cannot use this helper.
        if (lines[i - 1] == kRule && !lines[i].empty() && lines[i][0] == '[')
            labels.push_back(lines[i].substr(4, lines[i].size() - 5)); // after "[/b." without "]"
    }
    return labels;
}

struct FormatCase {
    const char* what;
    int kind;
    std::uint16_t option;
    Adjust adjust;
    std::uint32_t bits;
    bool rawPings;
    std::vector<std::string> labels;
};

TEST(DataFileFormat, BlocksFollowTheBitsAndTheConfiguration)
{
    const auto beams2 = [](CQmConf&, CConfig& c) { c.m_beams = 2; };
    // The 0x2 and 0x4 bits give one block per beam, with the beam count held between 0 and 4: 9
    // beams give four blocks, -3 gives none. Correlation blocks need 0x800 together with the HR
    // option or the newest family. The HR row also gains "hr2" after its velocity blocks.
    const FormatCase cases[] = {
        {"two beams", 2, 0, beams2, 0x2 | 0x4, false, {"v1", "v2", "a1", "a2"}},
        {"hr with correlation", 2, FirmwareOption::kHr, {}, 0x2 | 0x800, false, {"v1", "v2", "v3", "hr2", "c1", "c2", "c3"}},
        {"plain profiler, no correlation", 2, 0, {}, 0x2 | 0x800, false, {"v1", "v2", "v3"}},
        {"newest family correlation", 2, 0, [](CQmConf&, CConfig& c) { c.m_newestFamily = 1; }, 0x800, false,
         {"c1", "c2", "c3"}},
        {"wave bits only", 3, 0, {}, 0x100000 | 0x200000 | 0x400000 | 0x800000 | 0x4000000 | 0x1000000 | 0x2000000,
         false, {"wap", "was", "wdr", "wds", "wft", "wcf", "wst"}},
        {"single files", 2, 0, {}, 0x8 | 0x1000 | 0x2000 | 0x10000, false, {"sen", "dat", "csv", "nmea"}},
        {"beams beyond four", 2, 0, [](CQmConf&, CConfig& c) { c.m_beams = 9; }, 0x4, false, {"a1", "a2", "a3", "a4"}},
        {"no beams", 2, 0, [](CQmConf&, CConfig& c) { c.m_beams = -3; }, 0x4, false, {}},
    };
    for (const auto& c : cases) {
        HeaderDoc h(WithOption(c.kind, c.option), c.adjust);
        const std::string text = h.doc.FormatDataFileFormat("/b", c.bits, c.rawPings);
        // When no block results, the section title must be absent too, even though a bit was set;
        // the "no beams" row covers that.
        EXPECT_EQ(text.rfind("\nData file format\n" + kRule + "\n", 0), c.labels.empty() ? std::string::npos : 0u)
            << c.what;
        EXPECT_EQ(BlockLabels(text), c.labels) << c.what;
    }
    HeaderDoc h(testdata::ConfigSpecForKind(2));
    // No bits at all must give an entirely empty string, not just a text without blocks.
    EXPECT_EQ(h.doc.FormatDataFileFormat("/b", 0, false), "");
}

TEST(DataFileFormat, PerBeamShapes)
{
    struct Case {
        const char* what;
        std::uint16_t option;
        bool zCell;
        bool rawPings;
        std::vector<std::string> lines; // the list of ".v2"
    };
    const std::string v = "Velocity Cell ";
    // Builds an expected line: the number right-aligned in two characters, three blanks, the name,
    // then the unit from character 38. A line without a unit ends after its name, with no trailing
    // blanks.
    const auto line = [](const std::string& number, const std::string& name, const std::string& unit) {
        std::string l = number.size() == 1 ? " " + number + "   " + name : number + "   " + name;
        if (unit.empty())
            return l;
        l.resize(38, ' ');
        return l + unit;
    };
    const std::vector<std::string> plain = {line("1", v + "1 (Beam2|Y|North)", "(m/s)"),
                                            line("2", v + "2 (Beam2|Y|North)", "(m/s)"), "     .", "     .",
                                            line("n", v + "n (Beam2|Y|North)", "(m/s)")};
    const std::vector<std::string> zcell = {line("1", v + "0 (Beam2|Y|North)", "(m/s)"),
                                            line("2", v + "1 (Beam2|Y|North)", "(m/s)"), "     .", "     .",
                                            line("n", v + "n (Beam2|Y|North)", "(m/s)")};
    const std::vector<std::string> counters = {line("1", "Burst counter", ""),
                                               line("2", "Ensemble counter", ""),
                                               line("3", v + "1 (Beam2|Y|North)", "(m/s)"),
                                               line("4", v + "2 (Beam2|Y|North)", "(m/s)"),
                                               "     .",
                                               "     .",
                                               line("n", v + "n (Beam2|Y|North)", "(m/s)")};
    // The fourth row settles the overlap: with raw pings the counter layout is used even when the
    // z-cell is enabled, and cells are numbered from 1. The HR option gives the same layout
    // without raw pings.
    const Case cases[] = {
        {"plain", 0, false, false, plain},
        {"z-cell", 0, true, false, zcell},
        {"raw pings", 0, false, true, counters},
        {"raw pings with z-cell", 0, true, true, counters},
        {"hr", FirmwareOption::kHr, false, false, counters},
    };
    // Checks the helper against a literal line, so that a mistake in its padding cannot go
    // unnoticed: 5 characters of number, 31 of name and 2 blanks make up the 38.
    EXPECT_EQ(plain[0], " 1   Velocity Cell 1 (Beam2|Y|North)  (m/s)");
    for (const auto& c : cases) {
        HeaderDoc h(WithOption(2, c.option), [&](CQmConf&, CConfig& config) { config.m_zCellEnabled = c.zCell; });
        const auto lines = SplitLines(h.doc.FormatDataFileFormat("/b", 0x2, c.rawPings));
        const auto at = std::find(lines.begin(), lines.end(), "[/b.v2]");
        ASSERT_NE(at, lines.end()) << c.what;
        // Takes as many lines after the heading as the row expects, so the comparison covers the
        // start of the block and leaves anything behind it unchecked.
        std::vector<std::string> got(at + 1, std::min(at + 1 + static_cast<long>(c.lines.size()), lines.end()));
        EXPECT_EQ(got, c.lines) << c.what;
    }
}

TEST(DataFileFormat, ProfileAndSensorShapes)
{
    struct Case {
        const char* what;
        std::uint16_t option;
        Adjust adjust;
        bool rawPings;
        const char* file;
        std::vector<std::string> present;
        std::vector<std::string> absent;
    };
    const auto newest = [](CQmConf&, CConfig& c) { c.m_newestFamily = 1; };
    // The numbers show how inserted lines shift the rest. In the sensor list "Analog input 2" is
    // number 17, 19 once the two counters are added and 18 with the distance line. That last row
    // also asks for raw pings, yet must show no counters.
    const Case cases[] = {
        {"classic dat", 0, {}, false, "dat", {" 10  Direction                        (degrees)", "", "Velocity profile..."},
         {"Burst counter"}},
        {"hr dat", FirmwareOption::kHr, {}, false, "dat",
         {" 7   Burst counter", " 13  Direction                        (degrees)", " 19  Spare"}, {}},
        {"newest dat", 0, newest, false, "dat",
         {"16   Direction                        (degrees)", " 6   Velocity (Beam4|Z2|Up2)          (m/s)"},
         {"Burst counter"}},
        {"newest dat with raw pings", 0, newest, true, "dat", {" 7   Burst counter", "21   Number of cells"}, {}},
        {"standard sen", 0, {}, false, "sen", {"17   Analog input 2"}, {"Burst counter"}},
        {"sen with raw pings", 0, {}, true, "sen",
         {" 6   Second                           (0-59.999)", " 8   Ensemble counter", "19   Analog input 2"}, {}},
        {"sen with distance", 0, [](CQmConf&, CConfig& c) { c.m_distanceEnabled = 1; }, true, "sen",
         {"14   Distance                         (m)", "18   Analog input 2"}, {"Burst counter"}},
    };
    for (const auto& c : cases) {
        HeaderDoc h(WithOption(2, c.option), c.adjust);
        // Every row names either "dat" or "sen"; any other name would silently be treated as
        // "sen".
        const std::uint32_t bit = std::string(c.file) == "dat" ? 0x1000 : 0x8;
        const std::string text = h.doc.FormatDataFileFormat("/b", bit, c.rawPings);
        const auto lines = SplitLines(text);
        // Begins behind the empty first line, the section title and its rule, and compares
        // complete lines, so the number, the padding and the unit must all agree.
        const auto has = [&](const std::string& l) { return std::find(lines.begin() + 3, lines.end(), l) != lines.end(); };
        for (const auto& l : c.present)
            EXPECT_TRUE(has(l)) << c.what << ": " << l;
        // Searches for a substring here, so the label counts as present under whatever line number
        // it might have.
        for (const auto& l : c.absent)
            EXPECT_EQ(text.find(l), std::string::npos) << c.what << ": " << l;
        // Only the classic and HR lists put a blank line before the cells.
        const auto cells = std::find(lines.begin(), lines.end(), "Velocity profile...");
        // An empty adjust stands for "classic or HR", which holds because the "dat" rows with an
        // adjust are those of the newest family. A new "dat" row that adjusts something else would
        // need this condition changed. The sensor lists have no such line and pass by.
        if (cells != lines.end())
            EXPECT_EQ((cells - 1)->empty(), c.adjust == nullptr) << c.what;
        // The profile and sensor lists end with a line break.
        EXPECT_EQ(text.back(), '\n') << c.what;
    }
}

} // namespace
