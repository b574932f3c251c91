// The system-state log: its title, the event rules of each record, the
// closing line and the notice.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "format/instrumentkind.h"
#include "format/systemtime.h"
#include "headerfixture.h"
#include "platform/dateformat.h"
#include "platform/prompt.h"
#include "testdata/configwriter.h"
#include "testdata/filewriter.h"
#include "testdata/recordbuilder.h"

namespace {

using rx3test::HeaderQmFile;

constexpr const char* kNotice = "Errors or suspicious events found.\rPlease check the system state (.ssl) file.";

// The fields run year, month, day of week, day: the 0 is an unset weekday and the 5 is the day,
// which the log prints as 03/05/2021.
fw::SYSTEMTIME At(int second) { return fw::SYSTEMTIME{2021, 3, 0, 5, 14, 7, static_cast<std::uint16_t>(second), 0}; }

// A single-point velocity record (0x01) with its error, status and battery
// words.
std::vector<std::uint8_t> PointRecord(int second, std::uint16_t error, std::uint8_t status,
                                      std::uint16_t battery = 120)
{
    // The error word is at byte 10, the battery word at 14 and the status byte at 25. The default
    // battery value of 120 stays clear of the depletion warning that 79 triggers below, so it adds
    // no line to the other tests.
    return testdata::RecordBuilder::Sized(0x01, 3, 1)
        .Time(At(second))
        .U16(10, error)
        .U16(14, battery)
        .U8(25, status)
        .Build();
}

// The order of the members matters: scoped_ is built from prompt_ and must follow it, and file_
// follows dir_, so that it is destroyed before the directory its log lies in.
class SystemStateLog : public ::testing::Test {
protected:
    SystemStateLog() : dates_("%m/%d/%Y", "%H:%M:%S"), scoped_(prompt_) {}

    // Replaces any earlier file object, so one test can open several logs in turn. A failed ASSERT
    // leaves only this function, and the calling test goes on.
    void Open(int kind)
    {
        file_ = std::make_unique<HeaderQmFile>(testdata::ConfigSpecForKind(kind));
        ASSERT_TRUE(file_->OpenSystemStateLog(Base()));
    }
    std::string Base() const { return (dir_ / "run").string(); }
    // By default there is no segment start, and the position is -1. Records passed with -1 are not
    // taken for repeats of each other, so several in a row are all evaluated.
    bool Log(const std::vector<std::uint8_t>& record, fw::OleDateTime start = InvalidDateTime(),
             std::int64_t position = -1)
    {
        return file_->LogRecordState(fw::Bytes(record), start, position);
    }
    // The lines of the log after closing, without the title.
    std::vector<std::string> Close()
    {
        // This call comes first because it adds the "Last measurement" line; the file is then
        // closed so that the whole text can be read back from disk.
        file_->CloseSystemStateLog();
        file_->m_systemStateFile.Close();
        const auto bytes = testdata::ReadFile(dir_ / "run.ssl");
        const std::string text(bytes.begin(), bytes.end());
        std::vector<std::string> lines;
        std::size_t start = 0;
        while (start < text.size()) {
            const std::size_t end = text.find("\r\n", start);
            EXPECT_NE(end, std::string::npos) << "a line without CR LF";
            // Without this break, npos + 2 would wrap to 1 and the loop would start over near the
            // front of the text.
            if (end == std::string::npos)
                break;
            lines.push_back(text.substr(start, end - start));
            start = end + 2;
        }
        title_ = lines.empty() ? "" : lines.front();
        if (!lines.empty())
            lines.erase(lines.begin());
        return lines;
    }
    // Only the descriptions (after the 23 + 12 + 15 characters of time,
    // codes and level).
    static std::vector<std::string> Descriptions(const std::vector<std::string>& lines)
    {
        // 23 + 12 + 15 = 50 columns come before the description. A shorter line is kept whole,
        // since substr(50) would throw on it, and so shows up in the failed comparison.
        std::vector<std::string> out;
        for (const auto& line : lines)
            out.push_back(line.size() > 50 ? line.substr(50) : line);
        return out;
    }

    fw::ScopedDateFormat dates_;
    fw::RecordingPrompt prompt_;
    fw::ScopedPrompt scoped_;
    testdata::TempDir dir_;
    std::unique_ptr<HeaderQmFile> file_;
    std::string title_;
};

TEST_F(SystemStateLog, TitleAndLineLayout)
{
    Open(kSorvantaCurrentMeter);
    Log(PointRecord(9, 0x0001, 0x31));
    const auto lines = Close();
    // The title is padded to the width of a formatted time.
    const std::string width = CSystemTime::Now().Format();
    // "Date and Time" has 13 characters; with a formatted time of 23 characters, as in the lines
    // below, 10 blanks fill the gap.
    EXPECT_EQ(title_, "Date and Time" + std::string(width.size() - 13, ' ') + "    Ecode Scode Level      Description");
    ASSERT_EQ(lines.size(), 3u);
    // One record gives three lines, all with its own time and codes. The status 0x31 adds no
    // wakeup or orientation line, because a first record has nothing before it to differ from.
    EXPECT_EQ(lines[0], "03/05/2021 14:07:09.000    01    31    Info       First measurement");
    EXPECT_EQ(lines[1], "03/05/2021 14:07:09.000    01    31    Error      Compass failure");
    EXPECT_EQ(lines[2], "03/05/2021 14:07:09.000    01    31    Info       Last measurement");
    EXPECT_EQ(prompt_.Texts(), std::vector<std::string>{kNotice});
}

TEST_F(SystemStateLog, VelocimeterSystemRecordWidensItsErrorByte)
{
    Open(kPellanVelocimeter);
    // This record keeps its error in a single byte at 22, its status at 23 and its battery word at
    // 10. Read as a signed byte, 0x81 is -127, which prints as ff81 in 16 bits; bit 0 is still set
    // and gives the compass failure.
    const auto record = testdata::RecordBuilder::Sized(0x11, 3, 1).Time(At(9)).U8(22, 0x81).U8(23, 0x31).U16(10, 120).Build();
    Log(record);
    const auto lines = Close();
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines[1], "03/05/2021 14:07:09.000  ff81    31    Error      Compass failure");
}

// One log per case: the records go in with rising seconds, and the notice flag tells whether
// closing must raise the prompt.
struct EventCase {
    const char* name;
    std::vector<std::pair<std::uint16_t, std::uint8_t>> records; // error, status
    std::vector<std::string> descriptions;                         // without "Last measurement"
    bool notice;
};

TEST_F(SystemStateLog, EventRules)
{
    // Status bits 0x30 hold the wakeup state: 0x00 Bad Power, 0x10 Power On, 0x20 Break, 0x30 RTC
    // Alarm. Break and RTC Alarm are logged only when the state changes, Power On each time and
    // without a notice. The CT failure (0x40) is logged once for three records, while 0x1F gives
    // one line for each of its five bits. In 0x3C the bits 0x0C are the two tilt events.
    const EventCase cases[] = {
        {"rtc alarm then break",
         {{0, 0x30}, {0, 0x30}, {0, 0x20}},
         {"First measurement", "Wakeup state: Break"},
         true},
        {"power on twice", {{0, 0x10}, {0, 0x10}}, {"First measurement", "Wakeup state: Power On", "Wakeup state: Power On"}, false},
        {"bad power", {{0, 0x00}}, {"First measurement", "Wakeup state: Bad Power"}, true},
        {"break then rtc alarm", {{0, 0x20}, {0, 0x30}}, {"First measurement", "Wakeup state: RTC Alarm"}, true},
        {"ct failure once", {{0x40, 0x30}, {0x40, 0x30}, {0x40, 0x30}}, {"First measurement", "CT sensor read failure"}, true},
        {"error bits",
         {{0x1F, 0x30}},
         {"First measurement", "Compass failure", "Measurement failure", "Sensor failure", "Tag bit error",
          "Flash failure"},
         true},
        {"bits without events", {{0xFFA0, 0xF2}}, {"First measurement"}, false},
        {"orientation", {{0, 0x30}, {0, 0x31}, {0, 0x30}}, {"First measurement", "Orientation changed to Down", "Orientation changed to Up"}, true},
        {"tilt", {{0, 0x3C}}, {"First measurement", "Pitch out of range", "Roll out of range"}, true},
    };
    for (const auto& c : cases) {
        // The prompt is shared by all cases, so a notice left from the previous one would
        // otherwise count for this one.
        prompt_.entries.clear();
        Open(kSorvantaCurrentMeter);
        int second = 0;
        for (const auto& [error, status] : c.records)
            Log(PointRecord(second++, error, status));
        auto descriptions = Descriptions(Close());
        // Must stop the test here, since back() and pop_back() on an empty vector are undefined.
        ASSERT_FALSE(descriptions.empty()) << c.name;
        EXPECT_EQ(descriptions.back(), "Last measurement") << c.name;
        descriptions.pop_back();
        EXPECT_EQ(descriptions, c.descriptions) << c.name;
        EXPECT_EQ(!prompt_.entries.empty(), c.notice) << c.name;
    }
}

TEST_F(SystemStateLog, PellanOrientationTexts)
{
    Open(kPellanVelocimeter);
    // Same layout as the other 0x11 record: status at byte 23, battery at 10. Only bit 0 of the
    // status changes between the three records.
    const auto rec = [](int second, std::uint8_t status) {
        return testdata::RecordBuilder::Sized(0x11, 3, 1).Time(At(second)).U8(23, status).U16(10, 120).Build();
    };
    Log(rec(0, 0x30));
    Log(rec(1, 0x31));
    Log(rec(2, 0x30));
    auto d = Descriptions(Close());
    ASSERT_EQ(d.size(), 4u);
    EXPECT_EQ(d[1], "Orientation changed to Down (probe pointing Up)");
    EXPECT_EQ(d[2], "Orientation changed to Up (probe pointing Down)");
}

TEST_F(SystemStateLog, DepletedBatteryWarnsExceptOnTheLongRangeProfiler)
{
    Open(kSorvantaCurrentMeter);
    // The battery line appears in the log but, unlike the failures, does not raise the notice on
    // closing.
    Log(PointRecord(0, 0, 0x30, 79));
    auto d = Descriptions(Close());
    EXPECT_EQ(d, (std::vector<std::string>{"First measurement", "Battery depleted (may cause irregular sampling)",
                                           "Last measurement"}));
    EXPECT_TRUE(prompt_.entries.empty());

    Open(kLongRangeProfiler);
    // Carries the same battery word of 79 at byte 14, so only the kind and record type differ from
    // the case above.
    Log(testdata::RecordBuilder::Sized(0x24, 3, 8).Time(At(0)).U16(14, 79).U8(25, 0x30).Build());
    d = Descriptions(Close());
    EXPECT_EQ(d, (std::vector<std::string>{"First measurement", "Last measurement"}));
}

TEST_F(SystemStateLog, TimeSegment)
{
    Open(kSorvantaCurrentMeter);
    const fw::OleDateTime start(2021, 3, 5, 14, 7, 5);
    // This record has an error bit and the next has none, so a "Compass failure" line would show
    // that it slipped into the log. The second record lies exactly on the start time and is
    // accepted.
    EXPECT_FALSE(Log(PointRecord(4, 0x01, 0x30), start)); // before the segment
    EXPECT_TRUE(Log(PointRecord(5, 0, 0x30), start));
    // Ids without state words are passed over.
    EXPECT_TRUE(Log(testdata::RecordBuilder::Sized(0x30, 3, 1).Build(), start));
    const auto lines = Close();
    ASSERT_EQ(lines.size(), 2u) << "nothing is logged before the segment";
    EXPECT_EQ(lines[0].substr(0, 23), "03/05/2021 14:07:05.000");
    EXPECT_EQ(lines[0].substr(50), "First measurement");
    EXPECT_EQ(lines[1].substr(50), "Last measurement");
}

TEST_F(SystemStateLog, EachRecordIsLoggedOnce)
{
    Open(kSorvantaCurrentMeter);
    const auto record = PointRecord(0, 0x01, 0x30);
    // The file position identifies a record. The second call with 784 succeeds but adds nothing,
    // while the same error at 826 is logged again, which gives two failure lines and not three.
    EXPECT_TRUE(Log(record, InvalidDateTime(), 784));
    EXPECT_TRUE(Log(record, InvalidDateTime(), 784)); // the conversion steps back over it
    EXPECT_TRUE(Log(PointRecord(1, 0x01, 0x30), InvalidDateTime(), 826));
    const auto d = Descriptions(Close());
    EXPECT_EQ(d, (std::vector<std::string>{"First measurement", "Compass failure", "Compass failure",
                                           "Last measurement"}));
}

TEST_F(SystemStateLog, QuintaroKeepsNoLog)
{
    // Built directly instead of through Open(). Opening reports success although no file is
    // created; after that logging returns false and closing returns -1.
    file_ = std::make_unique<HeaderQmFile>(testdata::ConfigSpecForKind(kQuintaroVelocimeter));
    EXPECT_TRUE(file_->OpenSystemStateLog(Base()));
    EXPECT_FALSE(std::filesystem::exists(dir_ / "run.ssl"));
    EXPECT_FALSE(Log(PointRecord(0, 1, 0x30)));
    EXPECT_EQ(file_->CloseSystemStateLog(), -1);
}

TEST_F(SystemStateLog, NoticeOnlyWhenMessagesAreShown)
{
    Open(kSorvantaCurrentMeter);
    // The same error bit raises the notice in the layout test, so the empty prompt here comes from
    // this switch.
    file_->m_showMessages = 0;
    Log(PointRecord(0, 0x01, 0x30));
    Close();
    EXPECT_TRUE(prompt_.entries.empty());
}

TEST_F(SystemStateLog, SecondOpenWhileOpenFails)
{
    Open(kSorvantaCurrentMeter);
    // The second call goes to the same object, whose log is still open from Open().
    EXPECT_FALSE(file_->OpenSystemStateLog(Base()));
}

} // namespace
