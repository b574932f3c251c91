/*
 * Opens and closes a record's own output file under one lock; each successful open also resets the
 * write counters and renews the stamp.
 */
#include "records/datarecord.h"

#include <filesystem>
#include <system_error>

CDataRecord::~CDataRecord()
{
    output_.Abort();
}

bool CDataRecord::OpenOutput(const std::string& path)
{
    std::lock_guard<std::mutex> guard(lock_);
    if (output_.IsOpen())
        output_.Abort(); // never leak the previous file
    fw::File file;
    if (!file.Open(path, fw::File::modeCreate | fw::File::modeWrite))
        return false;
    output_ = std::move(file);
    std::error_code ec;
    // With the error code, a failed lookup does not throw; name_ then holds the path as it was
    // given.
    const std::filesystem::path full = std::filesystem::absolute(path, ec);
    name_ = ec ? path : full.lexically_normal().string();
    firstWrites_ = 0;
    secondWrites_ = 0;
    openStamp_.Stamp();
    return true;
}

bool CDataRecord::CloseOutput()
{
    std::lock_guard<std::mutex> guard(lock_);
    if (output_.IsOpen())
        output_.Abort();
    return true;
}

std::int32_t CDataRecord::WriteOutput()
{
    return 0;
}
