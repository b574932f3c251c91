// The fuzzer's entry point over the writer-made corpus, as a normal test, so
// that every build (the sanitizer build included) exercises it without clang.
#include <gtest/gtest.h>

#include "corpus.h"
#include "datafilefuzz.h"

TEST(DataFileFuzzCorpus, EveryCorpusFileIsReadWithoutFault)
{
    const auto corpus = DataFileCorpus();
    ASSERT_GT(corpus.size(), 100u);
    for (const auto& [name, bytes] : corpus) {
        SCOPED_TRACE(name);
        EXPECT_EQ(KalvoFuzzDataFile(bytes.data(), bytes.size()), 0);
        // Once more with the checksums repaired (bit 7 of the last byte).
        if (!bytes.empty()) {
            std::vector<std::uint8_t> repaired = bytes;
            repaired.back() |= 0x80;
            EXPECT_EQ(KalvoFuzzDataFile(repaired.data(), repaired.size()), 0);
        }
    }
}

TEST(DataFileFuzzCorpus, PatternsOfSyncBytes)
{
    // Blocks made of sync bytes and ids only: every candidate header runs
    // into the end of the block.
    for (std::size_t n = 0; n < 64; ++n) {
        std::vector<std::uint8_t> block(n);
        for (std::size_t i = 0; i < n; ++i)
            block[i] = i % 2 == 0 ? 0xA5 : static_cast<std::uint8_t>(i * 17);
        EXPECT_EQ(KalvoFuzzDataFile(block.data(), block.size()), 0);
    }
}
