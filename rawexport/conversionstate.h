// State of one raw conversion, shared by the record loop (conversion.cpp)
// and the record dispatch (dispatch.cpp): what the driver keeps between
// records, the window over the data file it reads from, and the error that
// ends a conversion with a composed message.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "format/systemtime.h"
#include "platform/calendar.h"
#include "platform/clock.h"
#include "platform/file.h"
#include "rawexport/conversionprogress.h"
#include "rawexport/qmfile.h"
#include "records/coordtrans.h"

// Ends a conversion with its message text (an export file that cannot be
// opened, a transform that refuses its matrix, a missing configuration).
struct ConversionError {
    std::string message;
};

// Positioned reads of the data file served from a window of
// CQmFile::kReadWindowSize bytes: the record loop steps byte by byte over
// damage and back to a record's start without a system call each time.
class DataFileWindow {
public:
    explicit DataFileWindow(fw::File& file);
    // Copies up to `count` bytes at `position` into `out`; fewer only at the
    // end of the file. File errors raise.
    std::size_t Read(std::uint64_t position, std::uint8_t* out, std::size_t count);

private:
    fw::File& file_;
    std::vector<std::uint8_t> bytes_;
    std::uint64_t start_ = 0;  // file offset of bytes_[0]
    std::size_t filled_ = 0;   // valid bytes in the window
    bool atEnd_ = false;       // the window reaches the end of the file
};

struct CQmFile::ConversionState {
    explicit ConversionState(fw::File& file) : reader(file) {}

    DataFileWindow reader;
    std::uint64_t position = 0;       // where the next header is looked for
    std::uint64_t headerPosition = 0; // the record being dispatched
    // A 0x2B ping read again to start the next average: it was logged once.
    std::int64_t reReadPosition = -1;

    std::string baseName;     // export base name
    std::string baseNameCopy; // prefix of the file error messages, once a measurement was dispatched
    std::string fileName;     // the data file's name, named by errors before that

    fw::OleDateTime from;
    fw::OleDateTime to;
    CSystemTime fromSt;
    CSystemTime toSt;

    bool inGap = false;
    std::int32_t goodRecordRun = 0;
    int checksumOk = 1;
    int velocityValid = 1;
    bool systemReplaced = false; // a 0x11 replaced by the checksum policy

    ConversionProgress progress;
    std::uint64_t fileLength = 0;

    fw::SYSTEMTIME recordTime{};
    bool recordTimeKnown = false;
    fw::SYSTEMTIME lastSensorTime{};
    bool lastSensorTimeKnown = false;
    std::array<std::uint8_t, 24> keptVelocity{};
    std::array<std::uint8_t, 28> keptSystem{};
    double temperature = 0.0;
    // Bytes on disk of the data and ENU data files before the last
    // velocimeter line and after the last ENU lines (each "\n" is two bytes).
    std::uint64_t dataFileBytes = 0;
    std::uint64_t enuFileBytes = 0;
    std::uint64_t dataFileLength = 0;
    std::uint64_t enuFileLength = 0;
    bool downLooking = false;
    CCoordTrans transform;

    std::string line; // reused text buffer of the writers
};
