/*
 * Builds data files in memory and checks what CFileInfo takes from their headers: the
 * configuration, the record kinds of the main and second data, and their intervals. Further tests
 * set the same objects by hand to check the displayed time span, path parts and sample counts, and
 * compare archives with fixed bytes before loading them back. The last ones cover rounding, text
 * records and a short header that stands in place of the usual structures. ReadHeader() also sets
 * the program-wide beam angle, so a test that depends on it has to reset it.
 */
#include "format/fileinfo.h"

#include <gtest/gtest.h>

#include "format/firmwareoptions.h"
#include "format/instrumentkind.h"
#include "format/oceanhelpers.h"
#include "testdata/datafilewriter.h"
#include "testdata/testdata.h"

namespace {

using testdata::MakeTime;

// One row of the header table: a file to build and what ReadHeader() should find in it.
struct HeaderCase {
    const char* name;
    std::string extension;
    // Changes the configuration before the file is written; nullptr leaves the extension's own
    // configuration as it is.
    std::function<void(CQmConf&)> configure;
    bool ok;
    int mainId;
    int secondId;
    // Names the configuration field that the second data's interval must equal, so the table does
    // not repeat the writer's numbers.
    enum Interval { kMeasurement, kWave, kDiagnostics } secondInterval;
};

class ReadHeaderKinds : public ::testing::TestWithParam<HeaderCase> {};

// Main data always runs at the measurement interval; the second data's interval depends on the
// row.
TEST_P(ReadHeaderKinds, DataKindsByInstrumentKind)
{
    const HeaderCase& c = GetParam();
    auto spec = testdata::DataFileSpecFor(c.extension);
    spec.configure = c.configure;
    const auto file = testdata::MakeDataFile(spec);
    CFileInfo info;
    ASSERT_EQ(info.ReadHeader(file.bytes.data(), file.bytes.size()), c.ok);
    // For a refused header the ids and the interval in the row are mere fillers and are not
    // compared.
    if (!c.ok)
        return;
    EXPECT_EQ(info.m_mainData.m_structureId, c.mainId);
    EXPECT_EQ(info.m_secondData.m_structureId, c.secondId);
    EXPECT_EQ(info.m_mainData.m_interval, info.m_config.m_measurementInterval);
    // The diagnostics interval is cast so that the whole expression stays an int, like the
    // interval it is compared with.
    const int second = c.secondInterval == HeaderCase::kMeasurement ? info.m_config.m_measurementInterval
                       : c.secondInterval == HeaderCase::kWave     ? info.m_config.m_waveInterval
                                                                   : static_cast<int>(info.m_config.m_diagInterval);
    EXPECT_EQ(info.m_secondData.m_interval, second);
    // None of the rows is of the newest family, which is the one that carries a text record.
    EXPECT_TRUE(info.m_textRecord.empty());
}

// The extension alone does not settle the ids: ".prf" gives 0x21 and 0x31, but 0x2A twice with the
// HR option and 0x28 twice with distance measurement. Where both ids are equal, main and second
// data share a record kind. The last two instruments are refused.
const HeaderCase kHeaderCases[] = {
    {"CurrentMeter", ".svt", nullptr, true, 0x01, 0x80, HeaderCase::kDiagnostics},
    {"CurrentMeterAdv", ".svt", [](CQmConf& c) { c.SetOutputFormatAdv(1); }, true, 0x81, 0x81,
     HeaderCase::kMeasurement},
    {"Velocimeter", ".pnx", nullptr, true, 0x10, 0x11, HeaderCase::kMeasurement},
    {"Profiler", ".prf", nullptr, true, 0x21, 0x31, HeaderCase::kWave},
    {"ProfilerHr", ".prf", [](CQmConf& c) { c.Set(QmConfField::kFirmwareOptionWord, FirmwareOption::kHr); }, true,
     0x2A, 0x2A, HeaderCase::kWave},
    {"ProfilerDistance", ".prf", [](CQmConf& c) { c.SetDistanceMeasurement(1); }, true, 0x28, 0x28,
     HeaderCase::kWave},
    {"Tavo", ".wpr", nullptr, true, 0x20, 0x31, HeaderCase::kWave},
    {"LongRange", ".cpr", nullptr, true, 0x24, 0x80, HeaderCase::kDiagnostics},
    {"Ywt", ".ywt", nullptr, false, 0, 0, HeaderCase::kMeasurement},
    {"Quintaro", ".qtr", nullptr, false, 0, 0, HeaderCase::kMeasurement},
};

INSTANTIATE_TEST_SUITE_P(Kinds, ReadHeaderKinds, ::testing::ValuesIn(kHeaderCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The angle is program-wide and there is no fixture here to restore it, so it is reset before the
// check and again afterwards. The head serial in this file leads to 20 degrees.
TEST(FileInfo, ReadHeaderSetsTheBeamAngle)
{
    ResetProgramBeamAngle();
    auto spec = testdata::DataFileSpecFor(".prf");
    spec.headSerial = "PRF 0003";
    const auto file = testdata::MakeDataFile(spec);
    CFileInfo info;
    ASSERT_TRUE(info.ReadHeader(file.bytes.data(), file.bytes.size()));
    EXPECT_EQ(GetProgramBeamAngle(), 20.0);
    ResetProgramBeamAngle();
}

// The three structures take 784 bytes, so 783 is the longest view that must fail. A null pointer
// is refused even when the given size would be enough.
TEST(FileInfo, ShortViewsAreRefusedWithoutReadingPastThem)
{
    const auto file = testdata::MakeDataFile(testdata::DataFileSpecFor(".prf"));
    for (std::size_t n : {0u, 10u, 500u, 783u}) {
        // A copy of exactly n bytes, so that the sanitizer sees any over-read.
        std::vector<std::uint8_t> view(file.bytes.begin(), file.bytes.begin() + static_cast<std::ptrdiff_t>(n));
        CFileInfo info;
        EXPECT_FALSE(info.ReadHeader(view.data(), view.size())) << n;
    }
    CFileInfo info;
    EXPECT_FALSE(info.ReadHeader(nullptr, 1000));
}

TEST(FileInfo, NewestFamilyKeepsItsTextConfiguration)
{
    auto spec = testdata::DataFileSpecFor(".prf");
    spec.newestFamily = true;
    spec.configText = "  ID,STR=\"Profiler 1000\",SN=1234\r";
    const auto file = testdata::MakeDataFile(spec);
    CFileInfo info;
    ASSERT_TRUE(info.ReadHeader(file.bytes.data(), file.bytes.size()));
    EXPECT_TRUE(info.m_conf.IsVl3rxFamily());
    EXPECT_EQ(info.m_mainData.m_structureId, 0x2B);
    EXPECT_EQ(info.m_secondData.m_structureId, 0x2B);
    // The record holds 11 bytes ahead of the text, the text itself and a closing zero: 11 + 33 + 1
    // = 45 bytes.
    ASSERT_EQ(info.m_textRecord.size(), spec.configText.size() + 1 + 11);
    EXPECT_EQ(info.m_vl3rxConfig.m_serialNumber, 1234);

    // The text record reaching past the view is refused.
    std::vector<std::uint8_t> cut(file.bytes.begin(), file.bytes.begin() + 784 + 20);
    CFileInfo info2;
    EXPECT_FALSE(info2.ReadHeader(cut.data(), cut.size()));
}

// The directory contains a dot of its own, which must not be taken for the start of the extension.
// The directory keeps its final slash and the extension its dot.
TEST(FileInfo, PathParts)
{
    CFileInfo info;
    info.m_path = "/data/run.1/site.wpr";
    EXPECT_EQ(info.GetFileTitle(), "site");
    EXPECT_EQ(info.GetDirectory(), "/data/run.1/");
    EXPECT_EQ(info.GetFileName(), "site.wpr");
    EXPECT_EQ(info.GetExtension(), ".wpr");
}

// The displayed span runs from the earlier start to the later end of the two data kinds, but a
// span counts only if it is set and later than 1960.
TEST(FileInfo, DisplayedSpan)
{
    CFileInfo info;
    info.m_mainData.m_spanFirst = CSystemTime(MakeTime(2021, 3, 5, 12));
    info.m_mainData.m_spanLast = CSystemTime(MakeTime(2021, 3, 6, 12));
    EXPECT_EQ(info.GetStartTime(), info.m_mainData.m_spanFirst);
    EXPECT_EQ(info.GetEndTime(), info.m_mainData.m_spanLast);
    // A second span of 1960 or before does not count.
    info.m_secondData.m_spanFirst = CSystemTime(MakeTime(1960, 1, 1));
    info.m_secondData.m_spanLast = CSystemTime(MakeTime(1960, 12, 31));
    EXPECT_EQ(info.GetStartTime(), info.m_mainData.m_spanFirst);
    EXPECT_EQ(info.GetEndTime(), info.m_mainData.m_spanLast);
    // A later one widens the span.
    info.m_secondData.m_spanFirst = CSystemTime(MakeTime(2021, 3, 5, 6));
    info.m_secondData.m_spanLast = CSystemTime(MakeTime(2021, 3, 7));
    EXPECT_EQ(info.GetStartTime(), info.m_secondData.m_spanFirst);
    EXPECT_EQ(info.GetEndTime(), info.m_secondData.m_spanLast);
    // An unset main span does not win as the earlier one.
    info.m_mainData.m_spanFirst.Clear();
    EXPECT_EQ(info.GetStartTime(), info.m_secondData.m_spanFirst);
}

// Writes each value low byte first. The cast to unsigned makes the shift well defined for negative
// values: -1 becomes four bytes of 0xFF.
std::vector<std::uint8_t> Int32s(std::initializer_list<std::int32_t> values)
{
    std::vector<std::uint8_t> out;
    for (std::int32_t v : values)
        for (int i = 0; i < 4; ++i)
            out.push_back(static_cast<std::uint8_t>(static_cast<std::uint32_t>(v) >> (8 * i)));
    return out;
}

// Comparing with fixed bytes pins the stored layout, which a round trip alone would not notice
// changing. It is a length byte and the path, then for each data kind nine integers: id, interval,
// span samples and six counters.
TEST(FileInfo, ArchiveGoldenBytesAndRoundTrip)
{
    CFileInfo info;
    info.m_path = "/d/run.prf";
    info.m_mainData.m_structureId = 0x21;
    info.m_mainData.m_interval = 600;
    info.m_mainData.m_spanSamples = 145;
    for (int i = 0; i < 6; ++i)
        info.m_mainData.m_counters[i] = 10 * (i + 1);
    info.m_secondData.m_structureId = 0x31;
    info.m_secondData.m_interval = 3600;
    info.m_secondData.m_counters[5] = -1;
    info.m_mainData.m_spanFirst = CSystemTime(MakeTime(2021, 3, 5)); // times are not archived

    fw::Archive out;
    info.Serialize(out);
    // The leading 10 is the length of the path that follows.
    std::vector<std::uint8_t> golden = {10, '/', 'd', '/', 'r', 'u', 'n', '.', 'p', 'r', 'f'};
    for (const auto& part : {Int32s({0x21, 600, 145, 10, 20, 30, 40, 50, 60}), Int32s({0x31, 3600, 0, 0, 0, 0, 0, 0, -1})})
        golden.insert(golden.end(), part.begin(), part.end());
    EXPECT_EQ(out.GetBuffer(), golden);

    // An archive made from bytes loads, an empty one stores; the same Serialize() serves both
    // directions.
    fw::Archive in(golden);
    CFileInfo back;
    back.Serialize(in);
    EXPECT_EQ(back.m_path, info.m_path);
    EXPECT_EQ(back.m_mainData.m_interval, 600);
    EXPECT_EQ(back.m_mainData.m_spanSamples, 145);
    EXPECT_EQ(back.m_mainData.m_counters[5], 60);
    EXPECT_EQ(back.m_secondData.m_structureId, 0x31);
    EXPECT_EQ(back.m_secondData.m_counters[5], -1);
    EXPECT_TRUE(back.m_mainData.m_spanFirst.IsNull());
    // Nothing may be left over, or reading and writing would disagree about the length.
    EXPECT_EQ(in.GetRemaining(), 0u);

    // A cut archive raises the archive error.
    fw::Archive cut(std::vector<std::uint8_t>(golden.begin(), golden.end() - 1));
    CFileInfo partial;
    EXPECT_THROW(partial.Serialize(cut), fw::ArchiveException);
}

// The layout is packed: 6 bytes of path, two integers, two 8-byte times, two integers, a one-byte
// flag and two integers, 47 bytes in all. Times are stored as OLE dates in doubles, which is
// enough to bring back the 500 ms.
TEST(DataFile, ArchiveGoldenBytesAndRoundTripWithMilliseconds)
{
    CDataFile d;
    EXPECT_EQ(d.m_value3, 4);
    EXPECT_EQ(d.m_value4, 512);
    EXPECT_EQ(d.m_value5, 1);
    EXPECT_EQ(d.m_value6, 3600);
    d.m_path = "a.wpr";
    d.m_value1 = 1;
    d.m_value2 = -2;
    d.m_firstTime = CSystemTime(MakeTime(2021, 3, 5, 12, 0, 0, 500));
    d.m_lastTime = CSystemTime(MakeTime(2021, 3, 6, 0, 0, 0));
    d.m_flag = true;

    fw::Archive out;
    d.Serialize(out);
    const auto& bytes = out.GetBuffer();
    ASSERT_EQ(bytes.size(), 6u + 8 + 16 + 8 + 1 + 8);
    EXPECT_EQ(std::vector<std::uint8_t>(bytes.begin(), bytes.begin() + 14),
              (std::vector<std::uint8_t>{5, 'a', '.', 'w', 'p', 'r', 1, 0, 0, 0, 0xFE, 0xFF, 0xFF, 0xFF}));
    EXPECT_EQ(fw::F64(bytes, 14), d.m_firstTime.GetOleDate());
    EXPECT_EQ(fw::F64(bytes, 22), d.m_lastTime.GetOleDate());
    EXPECT_EQ(fw::I32(bytes, 30), 4);
    EXPECT_EQ(fw::I32(bytes, 34), 512);
    // The flag takes a single byte without padding, so the integers after it start at odd offsets,
    // 39 and 43.
    EXPECT_EQ(bytes[38], 1);
    EXPECT_EQ(fw::I32(bytes, 39), 1);
    EXPECT_EQ(fw::I32(bytes, 43), 3600);

    fw::Archive in(bytes);
    CDataFile back;
    back.Serialize(in);
    EXPECT_EQ(back.m_path, "a.wpr");
    EXPECT_EQ(back.m_value2, -2);
    EXPECT_EQ(back.m_firstTime, d.m_firstTime);
    EXPECT_EQ(back.m_firstTime.GetSystemTime().wMilliseconds, 500);
    EXPECT_EQ(back.m_lastTime, d.m_lastTime);
    EXPECT_TRUE(back.m_flag);
}

// A span counts both of its ends: 10 s at an interval of 2 gives 10 / 2 + 1 = 6 samples, and at an
// interval of 1 gives 11.
TEST(DataInfo, SpanCountsAndCounters)
{
    CDataInfo info;
    info.m_interval = 2;
    EXPECT_TRUE(info.SetSpan(CSystemTime(MakeTime(2021, 3, 5, 12, 0, 0)), CSystemTime(MakeTime(2021, 3, 5, 12, 0, 10))));
    EXPECT_EQ(info.m_spanSamples, 6);
    // Half a second is too short to count: the result is false with 0 samples, yet the two times
    // are still stored.
    EXPECT_FALSE(info.SetSpan(CSystemTime(MakeTime(2021, 3, 5, 12, 0, 0)),
                              CSystemTime(MakeTime(2021, 3, 5, 12, 0, 0, 500))));
    EXPECT_EQ(info.m_spanSamples, 0);
    EXPECT_EQ(info.m_spanLast, CSystemTime(MakeTime(2021, 3, 5, 12, 0, 0, 500)));
    info.m_interval = 0; // counts as 1
    EXPECT_TRUE(info.SetSpan(CSystemTime(MakeTime(2021, 3, 5, 12, 0, 0)), CSystemTime(MakeTime(2021, 3, 5, 12, 0, 10))));
    EXPECT_EQ(info.m_spanSamples, 11);

    // Given five values, counter 2 is passed over and the last value, 9, lands in counter 5. With
    // six values, as below, the sixth belongs to counter 5, and its 0 leaves the 9 standing.
    info.SetCounts(5, 0, 7, 8, 9);
    EXPECT_EQ(info.m_counters[0], 5);
    EXPECT_EQ(info.m_counters[1], 0);
    EXPECT_EQ(info.m_counters[2], 0);
    EXPECT_EQ(info.m_counters[5], 9);
    info.SetCounts(-1, 3, 1, 1, 1, 0); // non-positive ones leave their counter
    EXPECT_EQ(info.m_counters[0], 5);
    EXPECT_EQ(info.m_counters[1], 3);
    EXPECT_EQ(info.m_counters[5], 9);
    info.ClearCounts();
    for (int c : info.m_counters)
        EXPECT_EQ(c, 0);

    const CSystemTime a(MakeTime(2021, 1, 1)), b(MakeTime(2021, 2, 1));
    // The file's time range is kept apart from the span set above.
    info.SetTimeRange(a, b);
    EXPECT_EQ(info.m_fileFirst, a);
    EXPECT_EQ(info.m_fileLast, b);
}

// Halves go away from zero on both sides: 2.5 gives 3 and -2.5 gives -3. A value beyond the
// integer range, such as 3e38, is held at INT32_MAX, since converting it directly would be
// undefined.
TEST(FileInfoHelpers, Rounding)
{
    struct Case {
        float x;
        int whole;
        float oneDecimal;
    };
    for (const Case& c : {Case{2.5f, 3, 2.5f}, Case{-2.5f, -3, -2.5f}, Case{2.49f, 2, 2.5f}, Case{0.0f, 0, 0.0f},
                          Case{1.25f, 1, 1.3f}, Case{-1.25f, -1, -1.3f}, Case{3e38f, INT32_MAX, 3e38f}}) {
        EXPECT_EQ(RoundFloatToInteger(c.x), c.whole) << c.x;
        // Ten times 3e38 no longer fits in a float, so the one-decimal result is left out for that
        // row.
        if (c.x < 1e30f)
            EXPECT_FLOAT_EQ(RoundTo1Decimal(c.x), c.oneDecimal) << c.x;
    }
    EXPECT_DOUBLE_EQ(RoundTo5Decimals(0.123455), 0.12346);
    EXPECT_DOUBLE_EQ(RoundTo5Decimals(-0.123455), -0.12346);
    EXPECT_DOUBLE_EQ(RoundTo5Decimals(1.0), 1.0);
    EXPECT_TRUE(IsFloatEqual(1.0f, 1.0f));
    // The second value is the next float above 1, so the comparison is exact and has no tolerance.
    EXPECT_FALSE(IsFloatEqual(1.0f, 1.0000001f));
}

// Byte 10 holds the record's type and the text starts at byte 11. Types 0x11 and 0x12 yield text,
// while 0x10 and 0x13 yield none. White space is trimmed at both ends, and the x behind the
// closing zero is ignored.
TEST(FileInfoHelpers, TextOfAConfigurationRecord)
{
    std::vector<std::uint8_t> rec(11, 0);
    rec[10] = 0x11;
    for (char ch : std::string(" \tGETAVG,NC=20 \r\n"))
        rec.push_back(static_cast<std::uint8_t>(ch));
    rec.push_back(0);
    rec.push_back('x');
    EXPECT_EQ(CStringFromConfigText(rec), std::optional<std::string>("GETAVG,NC=20"));
    rec[10] = 0x13;
    EXPECT_EQ(CStringFromConfigText(rec), std::nullopt);
    rec[10] = 0x12;
    // Keeps four bytes of text: a space, a tab, G and E. The record's size has to end the reading,
    // as no zero is left.
    rec.resize(15); // no terminator: bounded by the record
    EXPECT_EQ(CStringFromConfigText(rec), std::optional<std::string>("GE"));
    EXPECT_EQ(CStringFromConfigText(std::vector<std::uint8_t>(11, 0x10)), std::nullopt);
}

} // namespace

namespace {

// Builds a 66-byte record of the newest family. Beams and cells are parameters so that a test can
// ask for a count the reader must refuse.
std::vector<std::uint8_t> NewFamilyHeader(int beams, int cells)
{
    return testdata::RecordBuilder(0xB0, 66)
        .U16(4, 1000)
        .Text(6, "VL3RX-1000", 12)
        .U16(52, 600)
        .U16(54, 60)
        .U16(56, static_cast<std::uint16_t>(beams))
        .U16(58, static_cast<std::uint16_t>(cells))
        .U16(60, 500)
        .U16(62, 1000)
        .Build();
}

// The 66-byte header is accepted although it is far shorter than the 784 bytes of the ordinary
// structures, so the reader must recognise it before applying that size limit.
TEST(FileInfo, NewestFamilyHeaderInPlaceOfTheStructures)
{
    const auto header = NewFamilyHeader(4, 20);
    CFileInfo info;
    ASSERT_TRUE(info.ReadHeader(header.data(), header.size()));
    EXPECT_EQ(info.m_mainData.m_structureId, 0x2B);
    EXPECT_EQ(info.m_secondData.m_structureId, 0x2B);
    EXPECT_EQ(info.m_mainData.m_interval, info.m_config.m_measurementInterval);
    EXPECT_EQ(info.m_secondData.m_interval, info.m_config.m_waveInterval);

    CFileInfo refused;
    // 60000 still fits the 16-bit field, so the count reaches the reader unchanged and is refused
    // there.
    const auto tooMany = NewFamilyHeader(4, 60000);
    EXPECT_FALSE(refused.ReadHeader(tooMany.data(), tooMany.size()));
    // One byte less than the record needs.
    EXPECT_FALSE(refused.ReadHeader(header.data(), 65));
}

} // namespace
