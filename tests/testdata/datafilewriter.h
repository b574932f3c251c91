// testdata::MakeDataFile: complete synthetic data files of every extension
// and instrument kind: the three configuration structures (hardware, head,
// user) with serial texts that tell the kind, then time-stamped records of
// the kinds such a file holds, one step apart; clean or damaged.
//
//     auto spec = testdata::DataFileSpecFor(".prf");   // profiler, 0x21 + waves
//     spec.steps = 20;
//     testdata::DataFile file = testdata::MakeDataFile(spec, {.damage = testdata::DataDamage::CutTail});
//     file.Write(dir / "run.prf");
//     // file.firstTime / file.lastTime: what opening must find.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "testdata/filewriter.h"
#include "testdata/times.h"

class CQmConf;

namespace testdata {

struct DataFileSpec {
    std::string extension;       // ".svt", ".prf", ...
    int kind = 0;                // the instrument kind the serials tell
    std::string hardwareSerial;  // 8 characters at hardware byte 4
    std::string headSerial;      // head bytes 10-20
    int headFrequencyKHz = 1000;
    int beams = 3;
    int cells = 1;
    // Ids written at every step, in order. Time-stamped ones carry the
    // step's time.
    std::vector<std::uint8_t> stepIds;
    // Ids written after every `burstEvery`-th step (wave bursts, results).
    std::vector<std::uint8_t> burstIds;
    int burstEvery = 4;
    int steps = 12;
    fw::SYSTEMTIME start{2021, 3, 0, 5, 14, 7, 9, 0};
    int stepSeconds = 60;
    int resultBins = 3;          // bins of 0x62/0x63 records
    // The newest family: its serial, and the text configuration record
    // after the three structures.
    bool newestFamily = false;
    std::string configText;      // text of the text configuration record
    // Changes to the configuration after the defaults of the kind (firmware
    // options, user words); the checksums are set afterwards.
    std::function<void(CQmConf&)> configure;
};

// The description of a clean file for a data file extension (".svt", ".pnx",
// ".qtr", ".prf", ".wpr", ".cpr", ".ywt", ".sld", ".wpb").
DataFileSpec DataFileSpecFor(const std::string& extension);
// Every extension the writer knows.
std::vector<std::string> DataFileExtensions();

enum class DataDamage {
    None,
    BadChecksums,        // every third data record has a wrong checksum word
    CutTail,             // the last record is cut short
    StrayA5,             // stray A5 0F / A5 60 / A5 00 pairs between records and at the end
    ConfigAtOffset10,    // ten bytes of a recorder dump before the hardware structure
    NoTimeStampedRecord, // the configuration and records without a time stamp only
};

struct DataFileOptions {
    DataDamage damage = DataDamage::None;
};

struct DataFile {
    std::vector<std::uint8_t> bytes;
    FileWriter writer;       // the records, for offsets
    Damage damage;           // what was applied to the writer's image
    std::size_t dataStart = 0;       // offset of the first data record
    std::size_t dataRecords = 0;     // data records written
    std::size_t timeStampedRecords = 0;
    // Times of the first and last record that tells the file's time range
    // (all zero when the file holds none).
    fw::SYSTEMTIME firstTime{};
    fw::SYSTEMTIME lastTime{};
    // Index in `writer` and time of every 0x60 record.
    std::vector<std::pair<std::size_t, fw::SYSTEMTIME>> waveResults;

    void Write(const std::filesystem::path& path) const;
};

DataFile MakeDataFile(const DataFileSpec& spec, const DataFileOptions& options = {});

// A file of `extension` with wave measurements enabled (bursts of 16
// samples), a profile every minute and a burst every `burstEvery`-th step.
DataFile MakeWaveDataFile(const std::string& extension);

// The newest family's text configuration record holding `text`: sync byte,
// id 0xA0, size word, the text's length with its terminator at byte 4, the
// text kind at byte 10 and the text from byte 11.
std::vector<std::uint8_t> TextConfigRecord(const std::string& text);

// The three configuration structures of a spec (hardware 48, head 224, user
// 512 bytes, checksums set), as a file begins with them.
std::vector<std::uint8_t> ConfigurationBytes(const DataFileSpec& spec);

} // namespace testdata
