/*
 * Builds the corpus in three passes over specs handed to the test data writer. The first takes
 * each extension's default spec, has it written with each damage kind, then cuts and bit-flips the
 * undamaged bytes. The second replaces the record ids, beams and cells of a default spec from a
 * table, and the third changes the configuration through a callback. Each result is stored with a
 * name that a test can trace, so names should stay distinct.
 */
#include "corpus.h"

#include "format/qmconf.h"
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
            // Dropping the dot turns ".pnx" with the first damage into "pnx-clean".
            out.emplace_back(ext.substr(1) + "-" + name, bytes);
        }
        // The undamaged bytes are the base for the cuts and flips below, so each of those carries
        // one known change.
        const auto clean = testdata::MakeDataFile(spec).bytes;
        // Cut at every structure boundary and a few odd places.
        for (std::size_t cut : {0u, 1u, 2u, 47u, 48u, 271u, 272u, 500u, 783u, 784u, 790u}) {
            // A cut at or past the end would copy the whole file again or run beyond its last
            // byte, so short files give fewer entries. A cut of 0 gives an empty file.
            if (cut < clean.size())
                out.emplace_back(ext.substr(1) + "-head" + std::to_string(cut),
                                 std::vector<std::uint8_t>(clean.begin(), clean.begin() + static_cast<std::ptrdiff_t>(cut)));
        }
        // Single bit flips through the header words of the data records and
        // the configuration's counts.
        for (std::size_t at : {2u, 3u, 48u + 220, 272u + 18, 272u + 34, 784u + 1, 784u + 2, 784u + 3, 784u + 5}) {
            if (at >= clean.size())
                continue;
            // Flips the lowest and then the highest bit, so a byte of 0x10 becomes 0x11 in one
            // file and 0x90 in another. The name holds the mask in decimal, as in
            // "pnx-flip268-128".
            for (std::uint8_t bit : {0x01, 0x80}) {
                auto flipped = clean;
                flipped[at] ^= bit;
                out.emplace_back(ext.substr(1) + "-flip" + std::to_string(at) + "-" + std::to_string(bit), flipped);
            }
        }
    }
    // Record kinds the files above do not hold: inertial, probe checks, the
    // other profile and burst kinds, range beams and stored wave results.
    struct Kinds {
        const char* extension;
        // An id may stand in a list more than once, as 0x10 does in the first row.
        std::vector<std::uint8_t> stepIds;
        std::vector<std::uint8_t> burstIds;
        int beams;
        int cells;
    };
    const Kinds kinds[] = {
        {".pnx", {0x12, 0x10, 0x71, 0x10, 0x11, 0x07}, {}, 3, 1},
        {".qtr", {0x50, 0x51, 0x51, 0x07}, {0x02}, 4, 1},
        {".svt", {0x01, 0x81, 0x70}, {0x80, 0x02}, 3, 1},
        {".prf", {0x28, 0x29}, {0x31, 0x30, 0x30}, 3, 10},
        {".prf", {0x2A}, {0x31, 0x39, 0x39}, 3, 10},
        {".prf", {0x2B, 0x2B}, {0x31, 0x30}, 4, 6},
        {".wpr", {0x20}, {0x31, 0x36, 0x36, 0x60, 0x61}, 3, 20},
        {".cpr", {0x24, 0x22, 0x23}, {0x80}, 3, 8},
        {".ywt", {0x40, 0x41}, {0x42}, 2, 3},
        {".wpb", {0x20, 0x6A, 0x35}, {0x60, 0x61, 0x62, 0x63, 0x65, 0x66, 0x67, 0x68}, 3, 20},
    };
    // Numbers the rows over the whole table, which keeps the three .prf rows apart as prf-kinds3,
    // prf-kinds4 and prf-kinds5.
    int n = 0;
    for (const Kinds& k : kinds) {
        // Starts from the extension's defaults, so whatever the row does not set keeps its usual
        // value.
        auto spec = testdata::DataFileSpecFor(k.extension);
        spec.stepIds = k.stepIds;
        spec.burstIds = k.burstIds;
        spec.beams = k.beams;
        spec.cells = k.cells;
        spec.steps = 6;
        spec.burstEvery = 2;
        out.emplace_back(std::string(k.extension + 1) + "-kinds" + std::to_string(n++), testdata::MakeDataFile(spec).bytes);
    }
    // The velocimeter with its inertial unit in the mode that gives ENU
    // velocities.
    auto enu = testdata::DataFileSpecFor(".pnx");
    enu.stepIds = {0x12, 0x10, 0x71, 0x10, 0x11};
    enu.steps = 6;
    enu.configure = [](CQmConf& conf) {
        conf.SetImuModeOn(1);
        conf.SetImuDataType(3);
    };
    out.emplace_back("pnx-enu", testdata::MakeDataFile(enu).bytes);
    return out;
}
