// Read-only mapping of a whole file: the record scanner reads data files of
// hundreds of megabytes in place through it. Another process truncating a
// mapped file makes later reads of the lost pages fault (SIGBUS); callers
// hold a mapping only for the length of one read.
#pragma once

#include "platform/file.h"
#include "platform/le.h"

#include <cstdint>
#include <string>

namespace fw {

class MappedFile {
public:
    MappedFile() = default;
    ~MappedFile();
    MappedFile(const MappedFile&) = delete;
    MappedFile& operator=(const MappedFile&) = delete;
    MappedFile(MappedFile&& other) noexcept;
    MappedFile& operator=(MappedFile&& other) noexcept;

    // Maps `length` bytes from `offset` (0: up to the end of the file); a
    // length past the end is cut to it. An empty file opens with no bytes. An
    // offset at or past the end of a non-empty file fails with EINVAL. False
    // on failure, with GetError()/GetCause() telling why; the object is
    // closed then.
    bool Open(const std::string& path, std::uint64_t offset = 0, std::uint64_t length = 0);
    void Close() noexcept;

    bool IsOpen() const noexcept { return open_; }
    Bytes Data() const noexcept { return {data_, size_}; }
    std::uint64_t Size() const noexcept { return size_; }
    const std::string& GetPath() const noexcept { return path_; }

    // errno of the failed step (ENOMEM when the address space ran out).
    int GetError() const noexcept { return error_; }
    FileException::Cause GetCause() const noexcept { return cause_; }

private:
    void Fail(int err, FileException::Cause cause) noexcept;

    void* base_ = nullptr;         // page-aligned start of the mapping
    std::size_t mapLength_ = 0;    // bytes mapped from base_
    const std::uint8_t* data_ = nullptr; // the requested offset inside the mapping
    std::size_t size_ = 0;
    bool open_ = false;
    std::string path_;
    int error_ = 0;
    FileException::Cause cause_ = FileException::none;
};

} // namespace fw
