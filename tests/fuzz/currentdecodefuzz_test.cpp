// The current decoder fuzz entry over records of every kind from the test
// data writer, each cut at every length and with bytes flipped.
#include "currentdecodefuzz.h"

#include "testdata/currentrecords.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace {

// Makes one record with each writer call listed. The order matters, because v is changed on the
// way and later records are built from the changed values.
std::vector<std::vector<std::uint8_t>> Records()
{
    using namespace testdata;
    std::vector<std::vector<std::uint8_t>> r;
    CurrentValues v = PatternValues(3, 5);
    CurrentValues one = PatternValues(3, 1);
    r.push_back(SingleCellRecord(0x01, one));
    r.push_back(SingleCellRecord(0x81, one));
    r.push_back(VelocimeterSample(one));
    r.push_back(NoiseRecord(0x12, {1, 2, 3, 4}));
    r.push_back(NoiseRecord(0x41, {1, 2, 3, 4}));
    r.push_back(LabVelocimeterSample(PatternValues(2, 4)));
    for (std::uint8_t id : {0x20, 0x21, 0x24, 0x28, 0x40})
        r.push_back(ProfileRecord(id, v));
    r.push_back(AmplitudeProfile(v));
    r.push_back(HrProfile(v));
    v.ping = 1;
    r.push_back(BurstPing(v));
    r.push_back(AuxiliaryRecord(1, 2, 3, 4, 5, 6));
    // Fifteen words are one for each of 3 beams in 5 cells; the other two lists hold one value per
    // cell.
    v.snrWords.assign(15, 100);
    v.flagsA.assign(5, 1);
    v.quality.assign(5, 1);
    r.push_back(QualityRecord(v));
    r.push_back(ProbeCheck({std::vector<std::uint8_t>(16, 9), std::vector<std::uint8_t>(16, 8)}));
    return r;
}

TEST(CurrentDecodeFuzz, CorpusOfWriterRecords)
{
    // The fixed seed repeats the same flips in each run, so a failure can be reproduced.
    std::mt19937 gen(11);
    for (const auto& rec : Records()) {
        // These bytes give 3, 4, 1, 2 and 0 beams in turn; 0x40 also turns averaging on.
        for (std::uint8_t setupByte : {0x18, 0x20, 0x9B, 0x40, 0x07}) {
            // Runs up to and including the full length. At 0 the input is only three bytes long
            // and the entry returns before decoding.
            for (std::size_t keep = 0; keep <= rec.size(); ++keep) {
                // The length doubles as the second set-up byte, so the flags vary with the cut.
                // The 5 asks for five cells and, being odd, for quality velocity.
                std::vector<std::uint8_t> input{setupByte, static_cast<std::uint8_t>(keep), 5};
                input.insert(input.end(), rec.begin(), rec.begin() + static_cast<std::ptrdiff_t>(keep));
                EXPECT_EQ(KalvoFuzzCurrentDecode(input.data(), input.size()), 0);
            }
            for (int flip = 0; flip < 20; ++flip) {
                // The cell count steps through 0, 13, 26 and on to 247.
                std::vector<std::uint8_t> input{setupByte, 0, static_cast<std::uint8_t>(flip * 13)};
                input.insert(input.end(), rec.begin(), rec.end());
                // The offset of 3 keeps the flip inside the record and off the set-up bytes.
                input[3 + gen() % rec.size()] ^= static_cast<std::uint8_t>(1u << (gen() % 8));
                EXPECT_EQ(KalvoFuzzCurrentDecode(input.data(), input.size()), 0);
            }
        }
    }
}

} // namespace
