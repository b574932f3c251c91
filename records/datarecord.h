// Base of every decoded record: an output file of the record's own, opened
// and closed under a lock, so that a filled record can write its own line.
#pragma once

#include "platform/file.h"
#include "platform/tickcount.h"

#include <cstdint>
#include <mutex>
#include <string>

class CDataRecord {
public:
    CDataRecord() = default;
    virtual ~CDataRecord();
    // A record owns a file and a lock: it is not copied as a whole (the
    // subclasses copy their values explicitly).
    CDataRecord(const CDataRecord&) = delete;
    CDataRecord& operator=(const CDataRecord&) = delete;

    // Creates (or truncates) the file for writing. An output that is already
    // open is closed first. False when the file cannot be created; the record
    // then keeps its name and counters.
    bool OpenOutput(const std::string& path);
    // Always true; nothing happens when no file is open.
    bool CloseOutput();
    bool IsOutputOpen() const noexcept { return output_.IsOpen(); }
    // Writes the record as one line into its output file and returns the
    // number of bytes written; the base writes nothing.
    virtual std::int32_t WriteOutput();

    // Full path of the output file once it has been opened.
    const std::string& GetName() const noexcept { return name_; }
    const fw::CTickCount& GetOpenStamp() const noexcept { return openStamp_; }

protected:
    fw::File& Output() noexcept { return output_; }

    std::string name_;
    fw::File output_;
    std::int32_t firstWrites_ = 0;
    std::int32_t firstLimit_ = 2048;
    std::int32_t secondWrites_ = 0;
    std::int32_t secondLimit_ = 30000;
    fw::CTickCount openStamp_;
    std::mutex lock_; // guards opening and closing
    std::int32_t spare_ = 0;
};
