// The text file of every export file: "\n" is written as carriage return and
// line feed, and position, length and seek work with 64-bit offsets.
#pragma once

#include <cstdint>
#include <string>

#include "platform/file.h"

class CStdioFileExt : public fw::TextFile {
public:
    CStdioFileExt() = default;
    // Opens or raises fw::FileException.
    CStdioFileExt(const std::string& path, unsigned flags) : fw::TextFile(path, flags) {}

    // 64-bit tell; a failure raises invalid file.
    std::uint64_t GetPosition() const;
    // 64-bit seek, returns the new position; a failure raises bad seek.
    std::uint64_t Seek(std::int64_t offset, fw::File::SeekPosition from);
    // Remembers the position, seeks to the end, tells and seeks back: a
    // failed tell raises invalid file, a failed seek bad seek.
    std::uint64_t GetLength();
};
