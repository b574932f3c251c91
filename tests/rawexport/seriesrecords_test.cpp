// The stored-series result records (0x65 to 0x68) of a processed data file
// size themselves by the count they carry: a well-formed one is read and
// dispatched, not counted as a data gap.
#include <gtest/gtest.h>

#include <string>

#include "conversionfiles.h"
#include "conversionfixture.h"
#include "rawexport/exportselection.h"
#include "testdata/recordbuilder.h"
#include "testdata/times.h"

namespace {

using rx4test::Conversion;
using rx4test::ConversionRun;
using rx4test::FixedSpec;
using rx4test::MakeFile;

struct SeriesCase {
    std::uint8_t id;
    unsigned sizeBins;     // bins the record is sized for
    std::uint16_t count;   // the count word at byte 10
    int gaps;
};

TEST(SeriesRecords, AWellFormedRecordIsNoGap)
{
    const SeriesCase cases[] = {
        // Every id with the bins it announces: no gap. 0x65 with two bins
        // is 34 bytes.
        {0x65, 2, 2, 0},
        {0x66, 2, 2, 0},
        {0x67, 2, 2, 0},
        {0x68, 2, 2, 0},
        {0x65, 0, 0, 0},
        {0x68, 40, 40, 0},
        // A count that does not match the record's size: one gap.
        {0x65, 2, 3, 1},
        {0x68, 2, 1, 1},
        {0x66, 2, 0xFFFF, 1},
    };
    for (const SeriesCase& c : cases) {
        testdata::FileWriter writer = MakeFile(FixedSpec(".prf"), {{0x21, 0}});
        testdata::RecordBuilder series = testdata::RecordBuilder::Sized(c.id, 0, c.sizeBins);
        series.Time(testdata::AddSeconds(rx4test::kStart, 30)).U16(10, c.count);
        writer.Add(series);
        writer.Add(rx4test::PatternRecord(FixedSpec(".prf"), 0x21, testdata::AddSeconds(rx4test::kStart, 60), 9));
        ConversionRun run(".prf");
        writer.Write(run.DataPath());

        const Conversion conv = run.Convert(kExportHeader | kExportVelocity);
        const std::string what = std::to_string(c.id) + " " + std::to_string(c.count);
        EXPECT_TRUE(conv.result) << what << " " << conv.message;
        EXPECT_EQ(conv.gaps, c.gaps) << what;
        EXPECT_EQ(conv.checksumErrors, 0) << what;
        EXPECT_EQ(conv.measurements, 2) << what;
    }
}

// Passing the size test means reaching the checksum: a damaged well-formed
// series record is a checksum error, as every other dropped record is.
TEST(SeriesRecords, AWellFormedRecordReachesTheChecksum)
{
    for (std::uint8_t id : {0x65, 0x66, 0x67, 0x68}) {
        testdata::FileWriter writer = MakeFile(FixedSpec(".prf"), {{0x21, 0}});
        testdata::RecordBuilder series = testdata::RecordBuilder::Sized(id, 0, 2);
        series.Time(testdata::AddSeconds(rx4test::kStart, 30)).U16(10, 2);
        const std::size_t index = writer.Add(series);
        writer.Add(rx4test::PatternRecord(FixedSpec(".prf"), 0x21, testdata::AddSeconds(rx4test::kStart, 60), 9));
        testdata::Damage damage;
        damage.badChecksum = {index};
        ConversionRun run(".prf");
        writer.Write(run.DataPath(), damage);

        const Conversion conv = run.Convert(kExportHeader | kExportVelocity);
        EXPECT_TRUE(conv.result) << int{id} << " " << conv.message;
        EXPECT_EQ(conv.checksumErrors, 1) << int{id};
        EXPECT_EQ(conv.measurements, 2) << int{id};
    }
}

} // namespace
