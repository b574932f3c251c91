#include "corpus.h"

#include "testdata/datafilewriter.h"

std::vector<std::pair<std::string, std::vector<std::uint8_t>>> DataFileCorpus()
{
    using testdata::DataDamage;
    std::vector<std::pair<std::string, std::vector<std::uint8_t>>> out;
    const std::pair<DataDamage, const char*> damages[] = {
        {DataDamage::None, "clean"},          {DataDamage::BadChecksums, "checksums"},
        {DataDamage::CutTail, "cut"},         {DataDamage::StrayA5, "stray"},
        {DataDamage::ConfigAtOffset10, "dump"}, {DataDamage::NoTimeStampedRecord, "untimed"},
    };
    for (const std::string& ext : testdata::DataFileExtensions()) {
        auto spec = testdata::DataFileSpecFor(ext);
        spec.steps = 6;
        for (const auto& [damage, name] : damages) {
            auto bytes = testdata::MakeDataFile(spec, {damage}).bytes;
            out.emplace_back(ext.substr(1) + "-" + name, bytes);
        }
        const auto clean = testdata::MakeDataFile(spec).bytes;
        // Cut at every structure boundary and a few odd places.
        for (std::size_t cut : {0u, 1u, 2u, 47u, 48u, 271u, 272u, 500u, 783u, 784u, 790u}) {
            if (cut < clean.size())
                out.emplace_back(ext.substr(1) + "-head" + std::to_string(cut),
                                 std::vector<std::uint8_t>(clean.begin(), clean.begin() + static_cast<std::ptrdiff_t>(cut)));
        }
        // Single bit flips through the header words of the data records and
        // the configuration's counts.
        for (std::size_t at : {2u, 3u, 48u + 220, 272u + 18, 272u + 34, 784u + 1, 784u + 2, 784u + 3, 784u + 5}) {
            if (at >= clean.size())
                continue;
            for (std::uint8_t bit : {0x01, 0x80}) {
                auto flipped = clean;
                flipped[at] ^= bit;
                out.emplace_back(ext.substr(1) + "-flip" + std::to_string(at) + "-" + std::to_string(bit), flipped);
            }
        }
    }
    return out;
}
