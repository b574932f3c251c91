/*
 * Maps a byte range of a regular file read-only and presents it as a view starting at the
 * requested byte. Open checks the file and range, maps whole pages and closes the descriptor;
 * Close, the destructor and move assignment release the mapping. Failures are returned as false,
 * with errno and a cause kept in the object.
 */
#include "platform/mmap.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace fw {

MappedFile::~MappedFile() { Close(); }

// The source gives up its pointers, so only one object unmaps the pages. Views taken from it stay
// valid, as the mapping itself does not move.
MappedFile::MappedFile(MappedFile&& other) noexcept
    : base_(std::exchange(other.base_, nullptr)), mapLength_(std::exchange(other.mapLength_, 0)),
      data_(std::exchange(other.data_, nullptr)), size_(std::exchange(other.size_, 0)),
      open_(std::exchange(other.open_, false)), path_(std::move(other.path_)), error_(other.error_),
      cause_(other.cause_)
{
}

MappedFile& MappedFile::operator=(MappedFile&& other) noexcept
{
    if (this != &other) {
        Close();
        base_ = std::exchange(other.base_, nullptr);
        mapLength_ = std::exchange(other.mapLength_, 0);
        data_ = std::exchange(other.data_, nullptr);
        size_ = std::exchange(other.size_, 0);
        open_ = std::exchange(other.open_, false);
        path_ = std::move(other.path_);
        error_ = other.error_;
        cause_ = other.cause_;
    }
    return *this;
}

void MappedFile::Fail(int err, FileException::Cause cause) noexcept
{
    error_ = err;
    cause_ = cause;
    // Set again because a close in between may have changed it.
    errno = err;
}

bool MappedFile::Open(const std::string& path, std::uint64_t offset, std::uint64_t length)
{
    Close();
    path_ = path;
    error_ = 0;
    cause_ = FileException::none;

    int fd;
    do
        fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        Fail(errno, FileException::CauseFromErrno(errno));
        return false;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        const int err = errno;
        ::close(fd);
        Fail(err, FileException::invalidFile);
        return false;
    }
    // For directories, pipes and devices the size from fstat does not describe mappable content.
    if (!S_ISREG(st.st_mode)) {
        ::close(fd);
        Fail(EINVAL, FileException::invalidFile);
        return false;
    }
    const auto fileSize = static_cast<std::uint64_t>(st.st_size);
    // Comes before the offset check, so an empty file opens at any offset. mmap would refuse a
    // length of 0.
    if (fileSize == 0) {
        ::close(fd);
        open_ = true; // nothing to map; an empty view
        return true;
    }
    if (offset >= fileSize) {
        ::close(fd);
        Fail(EINVAL, FileException::badSeek);
        return false;
    }
    // Comparing with the remaining bytes avoids the overflow that offset + length could have.
    if (length == 0 || length > fileSize - offset)
        length = fileSize - offset;
    // mmap wants a page-aligned offset: map from the page start and point
    // the view at the requested byte.
    const auto page = static_cast<std::uint64_t>(::sysconf(_SC_PAGESIZE));
    // With 4096-byte pages, offset 5000 and length 100 give aligned 4096 and mapLength 1004; the
    // view then starts 904 bytes into the mapping.
    const std::uint64_t aligned = offset - offset % page;
    const std::uint64_t mapLength = length + (offset - aligned);
    // Matters where size_t is narrower than 64 bits: the cast below would cut the length.
    if (mapLength > SIZE_MAX) {
        ::close(fd);
        Fail(ENOMEM, FileException::genericException);
        return false;
    }
    void* p = ::mmap(nullptr, static_cast<std::size_t>(mapLength), PROT_READ, MAP_SHARED, fd, static_cast<off_t>(aligned));
    // Saved before close, which could overwrite the error from mmap.
    const int err = errno;
    ::close(fd); // the mapping keeps the file
    if (p == MAP_FAILED) {
        Fail(err, err == ENOMEM ? FileException::genericException : FileException::CauseFromErrno(err));
        return false;
    }
    // Scans walk forward through the view; tell the kernel so.
    ::madvise(p, static_cast<std::size_t>(mapLength), MADV_SEQUENTIAL);
    base_ = p;
    mapLength_ = static_cast<std::size_t>(mapLength);
    data_ = static_cast<const std::uint8_t*>(p) + (offset - aligned);
    size_ = static_cast<std::size_t>(length);
    open_ = true;
    return true;
}

void MappedFile::Close() noexcept
{
    // Unmaps with the page-aligned start and full length, not with the view's data_ and size_. An
    // empty file has no base_, so nothing is unmapped and a repeated Close is harmless.
    if (base_)
        ::munmap(base_, mapLength_);
    base_ = nullptr;
    mapLength_ = 0;
    data_ = nullptr;
    size_ = 0;
    open_ = false;
}

} // namespace fw
