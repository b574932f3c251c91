// Damaged and hostile current records: short records, counts that do not fit
// and odd layout bytes are refused without reading outside the record (run
// under the address sanitizer to see the last part).
#include "records/currentdata.h"

#include "testdata/currentrecords.h"
#include "testdata/recordbuilder.h"

#include <gtest/gtest.h>

#include <memory>
#include <random>

namespace {

using Bytes = std::vector<std::uint8_t>;

// Builds a decoder whose set-up has only the beam and cell counts chosen; the other settings keep
// their defaults.
std::unique_ptr<CCurrentData> Record(int beams, int cells)
{
    auto r = std::make_unique<CCurrentData>();
    CurrentSetup s;
    s.beams = beams;
    s.cells = cells;
    r->Init(s);
    return r;
}

// Decodes from a buffer of exactly the given bytes, so that any read past
// them is seen by the sanitizer.
bool Decode(CCurrentData& r, const Bytes& bytes, bool qualityVelocity = false)
{
    const auto exact = std::make_unique<std::uint8_t[]>(bytes.size());
    std::copy(bytes.begin(), bytes.end(), exact.get());
    return r.Decode(nullptr, fw::Bytes(exact.get(), bytes.size()), qualityVelocity);
}

// One case: beams and cells go into the decoder's set-up, record holds the bytes to decode, and
// what labels a failure.
struct Refused {
    const char* what;
    int beams;
    int cells;
    Bytes record;
};

// Two kinds of cases follow. Records from Sized have room for a given layout and then announce
// more, or meet a set-up with more beams. Records built with a plain byte size end before their
// fixed part does.
std::vector<Refused> RefusedRecords()
{
    std::vector<Refused> cases;
    {
        // 0x2A announcing 10 cells in a record sized for 2.
        testdata::RecordBuilder b = testdata::RecordBuilder::Sized(0x2A, 3, 2);
        // The set-up also says 10 cells, so the record and set-up agree and only the record's size
        // is at odds with the count.
        b.U8(35, 10);
        cases.push_back({"0x2A cells beyond the record", 3, 10, b.Build()});
    }
    {
        testdata::RecordBuilder b = testdata::RecordBuilder::Sized(0x2B, 3, 2);
        // This kind splits its cell count: low byte at 35, high byte at 52.
        b.U8(35, 4).U8(52, 0);
        cases.push_back({"0x2B cells beyond the record", 3, 4, b.Build()});
    }
    {
        testdata::RecordBuilder b = testdata::RecordBuilder::Sized(0x6A, 3, 2);
        b.U8(13, 5);
        cases.push_back({"0x6A cells beyond the record", 3, 5, b.Build()});
    }
    {
        // Sized for 3 beams, decoded with a set-up of 4.
        testdata::RecordBuilder b = testdata::RecordBuilder::Sized(0x6A, 3, 3);
        // The cell count is right here; the fourth beam of the set-up is what needs more bytes
        // than the record has.
        b.U8(13, 3);
        cases.push_back({"0x6A of 3 beams against 4", 4, 3, b.Build()});
    }
    {
        testdata::RecordBuilder b = testdata::RecordBuilder::Sized(0x07, 3, 8);
        // The 16-bit word at offset 4 is the block length, here far more than the record holds.
        b.U16(4, 1000);
        cases.push_back({"0x07 block length beyond the record", 3, 1, b.Build()});
    }
    {
        testdata::RecordBuilder b = testdata::RecordBuilder::Sized(0x01, 2, 1);
        cases.push_back({"0x01 of 2 beams against 3", 3, 1, b.Build()});
    }
    {
        testdata::RecordBuilder b = testdata::RecordBuilder::Sized(0x81, 1, 1);
        cases.push_back({"0x81 of 1 beam against 3", 3, 1, b.Build()});
    }
    cases.push_back({"0x20 shorter than its header", 3, 0, testdata::RecordBuilder(0x20, 100).Build()});
    cases.push_back({"0x29 shorter than its header", 3, 0, testdata::RecordBuilder(0x29, 60).Build()});
    cases.push_back({"0x2A shorter than its header", 3, 0, testdata::RecordBuilder(0x2A, 40).Build()});
    cases.push_back({"0x42 shorter than its words", 3, 1, testdata::RecordBuilder(0x42, 18).Build()});
    cases.push_back({"0x41 shorter than its noise bytes", 3, 1, testdata::RecordBuilder(0x41, 16).Build()});
    cases.push_back({"0x12 shorter than its noise bytes", 3, 1, testdata::RecordBuilder(0x12, 14).Build()});
    cases.push_back({"0x01 shorter than its pressure", 3, 1, testdata::RecordBuilder(0x01, 26).Build()});
    return cases;
}

TEST(DecodeBounds, RecordsThatDoNotHoldTheirLayoutAreRefused)
{
    for (const Refused& c : RefusedRecords()) {
        auto r = Record(c.beams, c.cells);
        // A marker value: a refused record must leave the earlier pressure alone, so the decoder
        // has to check the size before it stores any field.
        r->pressure = 12.5;
        EXPECT_FALSE(Decode(*r, c.record)) << c.what;
        EXPECT_EQ(r->decoded, 0) << c.what;
        EXPECT_EQ(r->pressure, 12.5) << c.what;
        EXPECT_EQ(r->time, fw::SYSTEMTIME{}) << c.what;
    }
}

TEST(DecodeBounds, CountsBeyondTheCellArray)
{
    // 300 cells announced by a burst ping, and set up so: the cell array
    // holds 128.
    testdata::RecordBuilder b(0x2B, 2000);
    // 300 is 0x12C, so byte 35 gets 44 and byte 52 gets 1: 1 * 256 + 44. The record is made 2000
    // bytes long to put the weight on the array limit rather than on the record's size.
    b.U8(35, 300 & 0xFF).U8(52, 300 >> 8);
    auto r = Record(1, 300);
    EXPECT_FALSE(Decode(*r, b.Build()));
    // The announced count is kept even though the record is refused. Loops over cells must
    // therefore use CellCount(), which stops at 128, and not cellsInRecord.
    EXPECT_EQ(r->cellsInRecord, 300);
    // Means and averages stay inside the array whatever the cell count says.
    r->ComputeBeamMeans();
    r->ComputeMeanCorrelation();
    r->ensembleCount = 2;
    r->FinishAverage(true);
    EXPECT_EQ(r->CellCount(), 128);
}

TEST(DecodeBounds, RecordCutShortIsInvalid)
{
    const Bytes full = testdata::ProfileRecord(0x20, testdata::PatternValues(3, 5));
    // The lengths run from an empty buffer through a few header bytes to a record that lacks only
    // its last byte.
    for (std::size_t keep : {std::size_t{0}, std::size_t{1}, std::size_t{3}, std::size_t{4}, std::size_t{100},
                             full.size() - 1}) {
        auto r = Record(3, 5);
        EXPECT_FALSE(Decode(*r, Bytes(full.begin(), full.begin() + static_cast<std::ptrdiff_t>(keep)))) << keep;
        EXPECT_EQ(r->decoded, 0);
    }
    auto r = Record(3, 5);
    // The uncut record decodes with the same set-up, which ties the refusals above to the missing
    // bytes.
    EXPECT_TRUE(Decode(*r, full));
}

TEST(DecodeBounds, SetupBeamsOutsideTheArraysAreRefusedForProfiles)
{
    // The record is a valid one for three beams, so the set-up alone causes the refusal. The
    // per-beam arrays hold four entries, which makes 5 the first count too large.
    const Bytes rec = testdata::ProfileRecord(0x21, testdata::PatternValues(3, 2));
    for (int beams : {-1, 5, 1000}) {
        auto r = Record(beams, 2);
        EXPECT_FALSE(Decode(*r, rec)) << beams;
    }
}

TEST(DecodeBounds, EveryLabVelocimeterLayoutByte)
{
    for (int layout = 0; layout < 256; ++layout) {
        // The record is sized from the same two functions that read the layout byte, so each of
        // the 256 values gets a record that fits it.
        const int cells = QmRecord::GetLayoutCells(static_cast<std::uint8_t>(layout));
        const int beams = QmRecord::GetLayoutBeams(static_cast<std::uint8_t>(layout));
        testdata::RecordBuilder b = testdata::RecordBuilder::Sized(0x51, static_cast<unsigned>(beams),
                                                                   static_cast<unsigned>(cells));
        Bytes rec = b.Build();
        // The upper bits of the layout byte are not part of the layout.
        rec[2] = static_cast<std::uint8_t>(layout);
        const std::size_t checksumAt = rec.size() - 2;
        // The checksum covers everything before its own two bytes and is counted in 16-bit words,
        // hence the division by 2. It is stored low byte first.
        const std::uint16_t sum = ComputeChecksum(rec.data(), static_cast<int>(checksumAt / 2));
        rec[checksumAt] = static_cast<std::uint8_t>(sum & 0xFF);
        rec[checksumAt + 1] = static_cast<std::uint8_t>(sum >> 8);
        // The set-up's beam count, even 0, does not matter for this kind, and the cell count comes
        // from the layout byte rather than from the 1 in the set-up.
        for (int setupBeams : {0, 1, 4}) {
            auto r = Record(setupBeams, 1);
            EXPECT_TRUE(Decode(*r, rec)) << layout;
            EXPECT_EQ(r->cellsInRecord, cells);
        }
    }
}

// Random payloads of every size with a matching checksum, against set-ups of
// every beam count: whatever the decoder does, it stays inside the record.
TEST(DecodeBounds, RandomRecordsOfEveryKind)
{
    const std::uint8_t ids[] = {0x01, 0x70, 0x80, 0x81, 0x07, 0x10, 0x12, 0x50, 0x41, 0x51,
                                0x20, 0x24, 0x21, 0x28, 0x40, 0x29, 0x2A, 0x2B, 0x42, 0x6A};
    // The fixed seed repeats the same bytes on every run with the same library, so a failure can
    // be reproduced.
    std::mt19937 gen(2024);
    std::uniform_int_distribution<int> byte(0, 255);
    for (std::uint8_t id : ids) {
        // Sizes stay even because the checksum is a sum of 16-bit words.
        for (int size = 8; size <= 260; size += 2) {
            // 0x10 is tried at one size only, and 0x51, whose size depends on its layout byte, has
            // its own test above.
            if ((id == 0x10 && size != 24) || id == 0x51)
                continue;
            testdata::RecordBuilder b(id, size);
            // The first four bytes and the two checksum bytes are left to the builder; random
            // values there would end most decodes at the header.
            for (int o = 4; o < size - 2; ++o)
                b.U8(static_cast<std::size_t>(o), static_cast<std::uint8_t>(byte(gen)));
            // Small counts so that some layouts fit.
            if (size > 35) {
                // The count fields are overwritten after the random fill and before Build, so the
                // checksum covers them. Values from 0 to 5 span the cell counts of the set-ups
                // below.
                b.U8(35, static_cast<std::uint8_t>(byte(gen) % 6));
                if (size > 52)
                    b.U8(52, 0);
            }
            if (size > 13)
                b.U8(13, static_cast<std::uint8_t>(byte(gen) % 6));
            // Below 40, so that the block length of an 0x07 record often fits.
            if (size > 5)
                b.U16(4, static_cast<std::uint16_t>(byte(gen) % 40));
            const Bytes rec = b.Build();
            for (int beams = 0; beams <= 4; ++beams) {
                for (int cells : {0, 1, 2, 3, 5}) {
                    for (bool averaging : {false, true}) {
                        auto r = Record(beams, cells);
                        r->averagingMode = averaging;
                        // The results are ignored, since random bytes may be accepted or refused.
                        // The second call decodes into the state left by the first, and
                        // FinishAverage then runs on whatever remains.
                        Decode(*r, rec, averaging);
                        Decode(*r, rec, false);
                        r->FinishAverage(averaging);
                        EXPECT_LE(r->CellCount(), CCurrentData::kMaxCells);
                    }
                }
            }
        }
    }
}

} // namespace
