// testdata::FileWriter and testdata::Damage: a synthetic data file as a
// sequence of records, written clean or with damage (see testdata.h).
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <map>
#include <set>
#include <vector>

#include "platform/le.h"
#include "testdata/recordbuilder.h"

namespace testdata {

// Damage applied when a file image is made; the clean records stay as built.
struct Damage {
    // Records, by index, whose checksum word is one more than the right one.
    std::set<std::size_t> badChecksum;
    // Bytes inserted before record i (i == RecordCount(): after the last).
    std::map<std::size_t, std::vector<std::uint8_t>> strayBefore;
    // Bytes cut off the end of the file.
    std::size_t cutTail = 0;
};

class FileWriter {
public:
    // Appends a record; returns its index.
    std::size_t Add(const RecordBuilder& record);
    // Appends a record built elsewhere with its checksum word at
    // `checksumOffset`; returns its index.
    std::size_t Add(std::vector<std::uint8_t> record, std::size_t checksumOffset);
    // Appends bytes that are not a record (they keep their place in every
    // image and have no index).
    void AddBytes(fw::Bytes bytes);

    std::size_t RecordCount() const noexcept { return recordCount_; }
    // Byte offset of record `index` in the image made with `damage`.
    std::size_t RecordOffset(std::size_t index, const Damage& damage = {}) const;

    // The file's bytes.
    std::vector<std::uint8_t> Image(const Damage& damage = {}) const;
    // Writes the image to `path` (created or truncated); throws
    // std::runtime_error when the file cannot be written.
    void Write(const std::filesystem::path& path, const Damage& damage = {}) const;

private:
    struct Piece {
        std::vector<std::uint8_t> bytes;
        bool isRecord = false;
        std::size_t checksumOffset = 0;
    };
    std::vector<Piece> pieces_;
    std::size_t recordCount_ = 0;
};

// The bytes of a file; throws std::runtime_error when it cannot be read.
std::vector<std::uint8_t> ReadFile(const std::filesystem::path& path);

// A fresh directory under the system's temporary directory, removed with
// everything in it when the object goes.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& Path() const noexcept { return path_; }
    std::filesystem::path operator/(const std::filesystem::path& name) const { return path_ / name; }

private:
    std::filesystem::path path_;
};

// A full disk for the test's own writes: while the object lives, no file of
// the process may grow beyond `bytes` (a write past it fails as a full disk
// does, EFBIG, "Disk full."; the signal such a write raises is ignored).
class ScopedFileSizeLimit {
public:
    explicit ScopedFileSizeLimit(std::uint64_t bytes);
    ~ScopedFileSizeLimit();
    ScopedFileSizeLimit(const ScopedFileSizeLimit&) = delete;
    ScopedFileSizeLimit& operator=(const ScopedFileSizeLimit&) = delete;

private:
    std::uint64_t savedCurrent_ = 0;
    void (*savedHandler_)(int) = nullptr;
};

} // namespace testdata
