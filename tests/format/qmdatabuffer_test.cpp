/*
 * Checks how a block of instrument data in memory is searched for records, and how positions in
 * such a block are moved. The tests build records, join them into one block and compare the
 * pointers found with offsets into that block, which the buffer reads in place and which must
 * therefore outlive it. A find call sets the wanted id and the state, and the next and previous
 * calls continue from there. Further tests cover seeking by time, reading record clocks and the
 * limited window over very large blocks.
 */
#include "format/qmdatabuffer.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <vector>

#include <gtest/gtest.h>

#include "format/memmapfile.h"
#include "testdata/datafilewriter.h"
#include "testdata/testdata.h"

namespace {

using testdata::MakeTime;
using testdata::RecordBuilder;

// Joins the parts without gaps, so a record's offset in the block is the sum of the sizes before
// it.
std::vector<std::uint8_t> Concat(std::initializer_list<std::vector<std::uint8_t>> parts)
{
    std::vector<std::uint8_t> out;
    for (const auto& p : parts)
        out.insert(out.end(), p.begin(), p.end());
    return out;
}

// The arguments to Sized are the same in each call, so profiles differ only in their second and,
// if asked for, in a checksum that does not match.
std::vector<std::uint8_t> Profile(int second, bool bad = false)
{
    return RecordBuilder::Sized(0x21, 3, 2).Time(MakeTime(2021, 3, 5, 12, 0, second)).BadChecksum(bad).Build();
}

// These carry id 0x60, the id that SeekToTime looks for, and differ only in the minute.
std::vector<std::uint8_t> WaveResult(int minute)
{
    return RecordBuilder::Sized(0x60, 0, 0).Time(MakeTime(2021, 3, 5, 12, minute, 0)).Build();
}

TEST(QmDataBuffer, BadChecksumIsSkippedAndTheScanResynchronises)
{
    const auto a = Profile(1), b = Profile(2, true), c = Profile(3);
    const auto block = Concat({a, b, c});
    CQmDataBuffer buf(block.data(), block.size());
    const std::uint8_t* r1 = buf.FindFirstRecord(0x21);
    ASSERT_EQ(r1, block.data());
    EXPECT_EQ(buf.GetLastRecordPosition(), 0);
    // A successful find leaves the position just behind the record, where FindNextRecord takes up
    // the search; the start of the record is kept separately.
    EXPECT_EQ(buf.Tell(), static_cast<std::int64_t>(a.size()));
    const std::uint8_t* r3 = buf.FindNextRecord();
    ASSERT_EQ(r3, block.data() + a.size() + b.size());
    EXPECT_EQ(buf.FindNextRecord(), nullptr);
    EXPECT_EQ(buf.m_state, CQmDataBuffer::kStateEnd);
}

TEST(QmDataBuffer, AnyKnownIdSkipsUnknownIds)
{
    const auto unknown = RecordBuilder(0xB0, 40).Build(); // valid framing, not a known id
    const auto known = Profile(5);
    const auto block = Concat({unknown, known});
    CQmDataBuffer buf(block.data(), block.size());
    EXPECT_EQ(buf.FindFirstRecord(CQmDataBuffer::kAnyKnownId), block.data() + unknown.size());
    // A new first search starts at the beginning of the block again, although the one before had
    // already moved past this record.
    EXPECT_EQ(buf.FindFirstRecord(0xB0), block.data()); // asked for by name it is found
}

TEST(QmDataBuffer, TinyBlocksGiveNothing)
{
    const std::vector<std::uint8_t> block = {0xA5, 0x21, 0x05, 0x00, 1, 2, 3, 4, 5, 6};
    // The size word 5 claims 10 bytes, so shorter lengths cut the record off in its header, clock
    // or end; at the full 10 bytes there is still no valid record. Length 0 goes with a null
    // pointer.
    for (std::size_t n = 0; n <= block.size(); ++n) {
        CQmDataBuffer buf(n == 0 ? nullptr : block.data(), n);
        EXPECT_EQ(buf.FindFirstRecord(CQmDataBuffer::kAnyKnownId), nullptr);
        EXPECT_EQ(buf.m_state, CQmDataBuffer::kStateEnd);
        EXPECT_EQ(buf.FindLastRecord(CQmDataBuffer::kAnyKnownId), nullptr);
        EXPECT_EQ(buf.m_state, CQmDataBuffer::kStateEnd);
    }
}

TEST(QmDataBuffer, LastRecordCutShortGivesTheLastCompleteOne)
{
    const auto a = Profile(1), b = Profile(2), c = Profile(3);
    auto block = Concat({a, b, c});
    // Seven bytes off the end leave the third record with an intact header but an incomplete body,
    // so the backward search has to settle for the second.
    block.resize(block.size() - 7);
    CQmDataBuffer buf(block.data(), block.size());
    EXPECT_EQ(buf.FindLastRecord(0x21), block.data() + a.size());
    EXPECT_EQ(buf.FindPreviousRecord(), block.data());
    // Once the record at offset 0 has been found backwards there is nothing in front of it. The
    // position becomes -1, and the next step back ends the search.
    EXPECT_EQ(buf.Tell(), -1);
    EXPECT_EQ(buf.FindPreviousRecord(), nullptr);
    EXPECT_EQ(buf.m_state, CQmDataBuffer::kStateEnd);
}

TEST(QmDataBuffer, Id36IsTwentyFourBytesWhateverItsSizeBytesHold)
{
    // These words stand where other records keep their size: 0x0003 would mean 6 bytes and 0xFFFF
    // would mean 131070, yet the record is taken as 24 bytes each time.
    for (std::uint16_t word : {0x0000, 0x0003, 0x0C00, 0xFFFF}) {
        auto rec = RecordBuilder(0x36, 24).U16(2, word).Build();
        const auto block = Concat({rec, Profile(1)});
        CQmDataBuffer buf(block.data(), block.size());
        EXPECT_EQ(buf.FindFirstRecord(0x36), block.data()) << word;
        EXPECT_EQ(buf.Tell(), 24);
    }
}

TEST(QmDataBuffer, LastRecordBytesAreTheRecordsOwn)
{
    const auto wave36 = RecordBuilder(0x36, 24).U16(2, 0x0C00).Build(); // no size word
    const auto a = Profile(1), b = WaveResult(2);
    // The 16 zero bytes behind the last record make a view that runs to the end of the block
    // longer than the record, so such a mistake would show in the size.
    const auto block = Concat({a, wave36, b, std::vector<std::uint8_t>(16, 0)});
    CQmDataBuffer buf(block.data(), block.size());
    EXPECT_TRUE(buf.GetLastRecordBytes().empty()); // nothing found yet
    struct Step {
        std::size_t offset;
        std::size_t size;
    };
    const Step steps[] = {{0, a.size()}, {a.size(), 24}, {a.size() + 24, b.size()}};
    ASSERT_NE(buf.FindFirstRecord(CQmDataBuffer::kAnyKnownId), nullptr);
    for (const Step& s : steps) {
        const fw::Bytes rec = buf.GetLastRecordBytes();
        EXPECT_EQ(rec.data(), block.data() + s.offset);
        EXPECT_EQ(rec.size(), s.size) << "bounded by the record, not by the rest of the block";
        // Asking for another id afterwards does not change the record's bytes.
        buf.m_wantedId = 0x21;
        EXPECT_EQ(buf.GetLastRecordBytes().size(), s.size);
        // The wanted id has to be put back before the next call, which would otherwise skip the
        // records that are not 0x21.
        buf.m_wantedId = CQmDataBuffer::kAnyKnownId;
        // The result is not needed: the next pass looks at the record through the buffer, and the
        // call in the last pass finds nothing more.
        buf.FindNextRecord();
    }
    // A fresh scan that finds nothing has no record.
    EXPECT_EQ(buf.FindFirstRecord(0x2A), nullptr);
    EXPECT_TRUE(buf.GetLastRecordBytes().empty());
}

TEST(QmDataBuffer, RecordsShorterThanTenBytesAreNotAccepted)
{
    // A checksum-valid 8-byte record (size word 4) of a known id.
    const auto tiny = RecordBuilder(0x21, 8).Build();
    // With the zero bytes the block is 24 bytes long, so the refusal does not come from the data
    // running out.
    const auto block = Concat({tiny, std::vector<std::uint8_t>(16, 0)});
    CQmDataBuffer buf(block.data(), block.size());
    EXPECT_EQ(buf.FindFirstRecord(0x21), nullptr);
    EXPECT_EQ(buf.FindLastRecord(0x21), nullptr);
    // A 10-byte one is the shortest accepted.
    const auto ten = RecordBuilder(0x21, 10).Build();
    const auto block2 = Concat({ten, std::vector<std::uint8_t>(16, 0)});
    CQmDataBuffer buf2(block2.data(), block2.size());
    EXPECT_EQ(buf2.FindFirstRecord(0x21), block2.data());
}

TEST(QmDataBuffer, SeekToTime)
{
    const auto block = Concat({Profile(1), WaveResult(10), Profile(2), WaveResult(20), WaveResult(30)});
    const std::int64_t second = static_cast<std::int64_t>(Profile(1).size() + WaveResult(10).size() + Profile(2).size());

    CQmDataBuffer buf(block.data(), block.size());
    const CSystemTime t(MakeTime(2021, 3, 5, 12, 15, 0));
    ASSERT_TRUE(buf.SeekToTime(t));
    // Unlike a find call, the seek leaves the position at the start of the record, here the result
    // of 12:20, the first one later than 12:15. The profiles in between are passed over.
    EXPECT_EQ(buf.Tell(), second);
    EXPECT_EQ(buf.m_state, CQmDataBuffer::kStateFound);
    // The seek also changes the shared search state: later calls to FindNextRecord look for id
    // 0x60, and time 0 holds the time that was sought.
    EXPECT_EQ(buf.m_wantedId, 0x60);
    EXPECT_EQ(buf.GetTime(0), t);
    // Equal times are not later.
    buf.Seek(0);
    ASSERT_TRUE(buf.SeekToTime(CSystemTime(MakeTime(2021, 3, 5, 12, 20, 0))));
    EXPECT_EQ(buf.Tell(), second + static_cast<std::int64_t>(WaveResult(20).size()));

    CQmDataBuffer late(block.data(), block.size());
    // 12:30 is the time of the last result itself, so no later one exists and the seek fails.
    EXPECT_FALSE(late.SeekToTime(CSystemTime(MakeTime(2021, 3, 5, 12, 30, 0))));
    EXPECT_EQ(late.m_state, CQmDataBuffer::kStateEnd);
}

TEST(QmDataBuffer, SeekToTimePassesOverAStrayHeaderRunningPastTheEnd)
{
    const auto body = Concat({WaveResult(10), WaveResult(20)});
    // A5 60, a size word and a pad byte: 165 bytes in all, and the stray
    // header claims 166, one byte past the end.
    std::vector<std::uint8_t> block = {0xA5, 0x60, 0, 0x00, 0x00};
    block.insert(block.end(), body.begin(), body.end());
    // Works only while the block length is odd and the result fits one byte: (165 + 1) / 2 = 83,
    // and 83 words are 166 bytes. The assertion below catches a change in record size that breaks
    // this.
    block[2] = static_cast<std::uint8_t>((block.size() + 1) / 2);
    ASSERT_EQ(2u * block[2], block.size() + 1);
    CQmDataBuffer buf(block.data(), block.size());
    ASSERT_TRUE(buf.SeekToTime(CSystemTime(MakeTime(2021, 3, 5, 12, 15, 0))));
    // The two results take 80 bytes each, so the expected offset is 165 - 80 = 85. The scan must
    // not give up at the stray header but go on behind it.
    EXPECT_EQ(buf.Tell(), static_cast<std::int64_t>(block.size() - WaveResult(20).size()));
}

TEST(QmDataBuffer, FirstAndLastRecordTimes)
{
    const auto block = Concat({Profile(1), WaveResult(10), Profile(7), WaveResult(20)});
    CQmDataBuffer buf(block.data(), block.size());
    EXPECT_EQ(buf.GetFirstRecordTime(0x21), CSystemTime(MakeTime(2021, 3, 5, 12, 0, 1)));
    EXPECT_EQ(buf.GetLastRecordTime(0x21), CSystemTime(MakeTime(2021, 3, 5, 12, 0, 7)));
    EXPECT_EQ(buf.GetLastRecordTime(0x60), CSystemTime(MakeTime(2021, 3, 5, 12, 20, 0)));
    EXPECT_TRUE(buf.GetFirstRecordTime(0x31).IsNull());
    CMemDataBuffer plain(block.data(), block.size());
    // The base class knows no record formats, so it gives the empty time even though the block
    // holds a 0x21 record.
    EXPECT_TRUE(plain.GetFirstRecordTime(0x21).IsNull());
}

TEST(QmDataBuffer, MillisecondsOfTheKindsThatCarryThem)
{
    const auto rec = RecordBuilder::Sized(0x2A, 3, 2).Time(MakeTime(2021, 3, 5, 12, 0, 1, 250)).Build();
    CQmDataBuffer buf(rec.data(), rec.size());
    EXPECT_EQ(buf.GetFirstRecordTime(0x2A), CSystemTime(MakeTime(2021, 3, 5, 12, 0, 1, 250)));
}

TEST(MemDataBuffer, PositionsAndCharacterReads)
{
    const std::vector<std::uint8_t> block = {1, 2, 3, 4, 5};
    CMemDataBuffer buf(block.data(), block.size(), 60, 4, 20);
    EXPECT_EQ(buf.GetInterval(), 60);
    EXPECT_EQ(buf.GetCount1(), 4);
    EXPECT_EQ(buf.GetCount2(), 20);
    // The position just behind the last byte is valid and reads as end of data; 6 and -1 are
    // refused and leave the position where it was.
    EXPECT_TRUE(buf.Seek(5));
    EXPECT_EQ(buf.GetChar(), CMemDataBuffer::kEof);
    EXPECT_FALSE(buf.Seek(6));
    EXPECT_FALSE(buf.Seek(-1));
    EXPECT_EQ(buf.Tell(), 5);
    EXPECT_EQ(buf.SeekOff(-2, CMemDataBuffer::Origin::End), 3);
    // Reads block[3] and moves to 4. The peek does not move, and PutBack steps back to 3 and
    // returns the byte there, so 5 - 3 = 2 bytes remain.
    EXPECT_EQ(buf.GetChar(), 4);
    EXPECT_EQ(buf.PeekChar(), 5);
    EXPECT_EQ(buf.PutBack(), 4);
    EXPECT_EQ(buf.Available(), 2);
    EXPECT_EQ(buf.SeekOff(10, CMemDataBuffer::Origin::Current), -1);
    // Adding these offsets to the position directly would overflow a signed 64-bit value; they
    // must be refused with the position unchanged.
    EXPECT_EQ(buf.SeekOff(INT64_MAX, CMemDataBuffer::Origin::End), -1);
    EXPECT_EQ(buf.SeekOff(INT64_MIN, CMemDataBuffer::Origin::Current), -1);
    EXPECT_EQ(buf.Tell(), 3);
    EXPECT_EQ(*buf.GetCurrent(), 4);
    EXPECT_EQ(buf.SeekOff(0, CMemDataBuffer::Origin::Begin), 0);
    EXPECT_EQ(buf.PutBack(), CMemDataBuffer::kEof);
}

TEST(MemDataBuffer, WindowRecentresOnBlocksBeyondTheLimit)
{
    // A sparse 1.5 GiB file: mapped, never read.
    testdata::TempDir dir;
    const auto path = dir / "big.wpr";
    {
        // resize_file needs an existing file, and the inner scope closes the stream before the
        // size is changed.
        std::ofstream out(path, std::ios::binary);
    }
    const std::uint64_t length = 3ULL << 29;
    std::filesystem::resize_file(path, length);
    CMemMapFile map;
    ASSERT_EQ(map.Open(path.string()), 1);
    CMemDataBuffer buf(map.Lock(), map.GetViewSize());
    EXPECT_EQ(buf.GetWindowSize(), CMemDataBuffer::kWindowLimit);
    EXPECT_EQ(buf.GetWindowFirst(), 0u);
    ASSERT_TRUE(buf.Seek(static_cast<std::int64_t>(length - 10)));
    // A window centred on a position ten bytes before the end would reach past the block, so it is
    // pushed back to finish exactly at the end and keeps its full size.
    EXPECT_EQ(buf.GetWindowEnd(), length);
    EXPECT_EQ(buf.GetWindowFirst(), length - CMemDataBuffer::kWindowLimit);
    // 1 GiB lies 512 MiB before the end of the block, which the current window still covers, so
    // the window stays put.
    ASSERT_TRUE(buf.Seek(static_cast<std::int64_t>(1ULL << 30)));
    EXPECT_EQ(buf.GetWindowFirst(), length - CMemDataBuffer::kWindowLimit); // still inside: only moved
    ASSERT_TRUE(buf.Seek(16));
    EXPECT_EQ(buf.GetWindowFirst(), 0u);
}

TEST(QmDataBuffer, WalksEveryRecordOfAWrittenFileBothWays)
{
    for (const std::string& ext : testdata::DataFileExtensions()) {
        const auto file = testdata::MakeDataFile(testdata::DataFileSpecFor(ext));
        CQmDataBuffer buf(file.bytes.data(), file.bytes.size());
        std::vector<const std::uint8_t*> forward;
        for (auto* r = buf.FindFirstRecord(CQmDataBuffer::kAnyKnownId); r; r = buf.FindNextRecord())
            forward.push_back(r);
        std::vector<const std::uint8_t*> backward;
        for (auto* r = buf.FindLastRecord(CQmDataBuffer::kAnyKnownId); r; r = buf.FindPreviousRecord())
            backward.push_back(r);
        // The backward walk collects the records last to first; once reversed, both lists must
        // hold the same pointers in the same order.
        std::reverse(backward.begin(), backward.end());
        EXPECT_EQ(forward, backward) << ext;
        // The scanner measures 0x10 and 0x51 by their bytes 2-3, so the
        // velocimeter samples are not all seen; every other record is.
        if (ext != ".pnx" && ext != ".qtr")
            EXPECT_EQ(forward.size(), file.writer.RecordCount() + 3) << ext; // and the configuration
    }
}

} // namespace

namespace {

TEST(RecordTimeOrEmpty, InvalidClocksGiveTheEmptyValue)
{
    const auto good = RecordBuilder::Sized(0x2A, 3, 2).Time(MakeTime(2021, 3, 5, 12, 0, 1, 250)).Build();
    EXPECT_EQ(RecordTimeOrEmpty(good), CSystemTime(MakeTime(2021, 3, 5, 12, 0, 1, 250)));
    // The clock runs minute, second, day, hour, year, month, so the last byte makes this month 13
    // with the other parts valid.
    const BcdClock month13 = {0x00, 0x01, 0x05, 0x12, 0x21, 0x13};
    const auto badMonth = RecordBuilder::Sized(0x2A, 3, 2).ClockAt(4, month13).Build();
    EXPECT_TRUE(RecordTimeOrEmpty(badMonth).IsNull());
    // RecordTime decodes the clock without judging it; the check of the ranges belongs to
    // RecordTimeOrEmpty.
    EXPECT_FALSE(CQmDataBuffer::RecordTime(badMonth.data(), badMonth.size()).IsNull()); // as it stands
    // Milliseconds run from 0 to 999, so 1000 makes the whole time invalid. U16 has to come after
    // Time to replace the value at offset 10.
    const auto badMs = RecordBuilder::Sized(0x2A, 3, 2).Time(MakeTime(2021, 3, 5, 12, 0, 1)).U16(10, 1000).Build();
    EXPECT_TRUE(RecordTimeOrEmpty(badMs).IsNull());
    // The clock takes bytes 4 to 9, so 8 bytes end in the middle of it.
    EXPECT_TRUE(RecordTimeOrEmpty(fw::Bytes(good.data(), 8)).IsNull());
}

} // namespace
