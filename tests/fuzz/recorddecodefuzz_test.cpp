// The wave, sensor and inertial fuzz entry over records of every kind from
// the test data writer, each cut at every length and with bytes flipped.
#include "recorddecodefuzz.h"

#include "testdata/recordbuilder.h"
#include "testdata/sensorrecords.h"
#include "testdata/waverecords.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace {

// Builds the records that the test below cuts and damages. Append new kinds here and they get the
// same treatment with no other change.
std::vector<std::vector<std::uint8_t>> Records()
{
    using namespace testdata;
    const fw::SYSTEMTIME t = MakeTime(2023, 4, 17, 11, 0, 0);
    std::vector<std::vector<std::uint8_t>> r;
    const WaveBurst burst = PatternBurst(4, false);
    for (const auto& rec : BurstRecords(burst))
        r.push_back(rec);
    r.push_back(SuvWaveSampleRecord(PatternBurst(1, true).samples[0]));
    r.push_back(WaveParameterRecord({}));
    r.push_back(WaveBandRecord({}));
    r.push_back(EnergySpectrumRecord(t, 0, 20, 40, 10, 1000, {1, 2, 0xFFFF}));
    r.push_back(EnergySpectrumRecord(t, 3, 20, 40, 10, 1000, {1, 2, 3, 4}));
    const std::vector<std::int16_t> coeff{1, -32768, 3};
    r.push_back(FourierRecord(t, 4, 20, 40, 10, {coeff, coeff, coeff, coeff}));
    // Words per sample: 2 (0x65), 5 (0x66), 3 (0x67).
    r.push_back(SeriesRecord(0x65, t, 3, 100, std::vector<std::uint16_t>(6, 500)));
    // Three samples each, so 3 * 5 = 15 words here and 3 * 3 = 9 for the next record.
    r.push_back(SeriesRecord(0x66, t, 3, 100, std::vector<std::uint16_t>(15, 500)));
    r.push_back(SeriesRecord(0x67, t, 3, 100, std::vector<std::uint16_t>(9, 500)));
    r.push_back(SpectrumResultRecord(t, std::vector<std::uint8_t>(96, 1), std::vector<std::uint8_t>(100, 2), 206));
    SensorWords w;
    w.status = 0x84;
    for (std::uint8_t id : {0x01, 0x70, 0x81, 0x20, 0x21, 0x24, 0x28, 0x29, 0x2A, 0x2B, 0x40})
        r.push_back(SensorRecord(id, w, 2));
    r.push_back(RecordBuilder(0x02, 26).U8(12, 0x80).Build());
    r.push_back(RecordBuilder(0x11, 28).Build());
    r.push_back(RecordBuilder(0x50, 26).Build());
    r.push_back(RecordBuilder(0x42, 24).Build());
    // Sub-kind 17 is the one that gets 20 as the second argument; the others pass 0.
    for (std::uint8_t sub : {195, 204, 210, 211, 17}) {
        InertialValues v;
        v.subKind = sub;
        r.push_back(InertialRecord(v, sub == 17 ? 20 : 0));
    }
    return r;
}

TEST(RecordDecodeFuzz, CorpusOfWriterRecords)
{
    // A fixed seed makes the same bits flip on each run.
    std::mt19937 gen(17);
    for (const auto& rec : Records()) {
        // As instrument kinds these give 0, 2, 4 and 3; 0x83 and 0xFF also turn on averaging and
        // set the acoustic frequency to 0.
        for (std::uint8_t setupByte : {0x00, 0x83, 0x5C, 0xFF}) {
            // Lengths 0 to the full record, both included. With keep at 0 the input has three
            // bytes and the entry returns before decoding.
            for (std::size_t keep = 0; keep <= rec.size(); ++keep) {
                // The second byte is keep modulo 256, so the analog modes vary with the cut. 0x9B
                // has its top bit set, which restarts the wave burst each time, and gives 0x9B % 6
                // = 5 beams and 19 % 16 = 3 cells.
                std::vector<std::uint8_t> input{setupByte, static_cast<std::uint8_t>(keep), 0x9B};
                input.insert(input.end(), rec.begin(), rec.begin() + static_cast<std::ptrdiff_t>(keep));
                EXPECT_EQ(KalvoFuzzRecordDecode(input.data(), input.size()), 0);
            }
            // The third byte reaches 0x80 only at flip 10 (10 * 13 = 130), so flips 0 to 9 go on
            // with the burst already in the static wave object and the later ones start anew.
            for (int flip = 0; flip < 20; ++flip) {
                std::vector<std::uint8_t> input{setupByte, static_cast<std::uint8_t>(flip * 7),
                                                static_cast<std::uint8_t>(flip * 13)};
                input.insert(input.end(), rec.begin(), rec.end());
                // The offset of 3 keeps the change out of the set-up bytes, and the shift by 0 to
                // 7 changes exactly one bit of the record.
                input[3 + gen() % rec.size()] ^= static_cast<std::uint8_t>(1u << (gen() % 8));
                EXPECT_EQ(KalvoFuzzRecordDecode(input.data(), input.size()), 0);
            }
        }
    }
}

} // namespace
