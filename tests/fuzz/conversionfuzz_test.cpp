// The conversion fuzzer's entry point over the writer-made corpus, as a
// normal test, so that every build (the sanitizer build included) runs the
// whole conversion over damaged files of every kind with every bit set.
#include <gtest/gtest.h>

#include "conversionfuzz.h"
#include "corpus.h"

TEST(ConversionFuzzCorpus, EveryCorpusFileConvertsWithoutFault)
{
    const auto corpus = DataFileCorpus();
    ASSERT_GT(corpus.size(), 100u);
    for (const auto& [name, bytes] : corpus) {
        SCOPED_TRACE(name);
        // Every extension for each file: the last byte picks it.
        for (std::uint8_t ext = 0; ext < 9; ++ext) {
            std::vector<std::uint8_t> input = bytes;
            // Options byte; odd extensions with the checksums repaired,
            // every third with a time window.
            input.push_back(static_cast<std::uint8_t>(ext * 3 | (ext % 2 != 0 ? 32 : 0) | (ext % 3 == 2 ? 64 : 0)));
            input.push_back(ext);
            EXPECT_EQ(KalvoFuzzConversion(input.data(), input.size()), 0);
        }
    }
}
