#include "platform/mmap.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace fw {

MappedFile::~MappedFile() { Close(); }

MappedFile::MappedFile(MappedFile&& other) noexcept
    : data_(std::exchange(other.data_, nullptr)), size_(std::exchange(other.size_, 0)),
      open_(std::exchange(other.open_, false)), path_(std::move(other.path_)), error_(other.error_),
      cause_(other.cause_)
{
}

MappedFile& MappedFile::operator=(MappedFile&& other) noexcept
{
    if (this != &other) {
        Close();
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
    errno = err;
}

bool MappedFile::Open(const std::string& path)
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
    if (!S_ISREG(st.st_mode)) {
        ::close(fd);
        Fail(EINVAL, FileException::invalidFile);
        return false;
    }
    const auto length = static_cast<std::uint64_t>(st.st_size);
    if (length == 0) {
        ::close(fd);
        open_ = true; // nothing to map; an empty view
        return true;
    }
    if (length > SIZE_MAX) {
        ::close(fd);
        Fail(ENOMEM, FileException::genericException);
        return false;
    }
    void* p = ::mmap(nullptr, static_cast<std::size_t>(length), PROT_READ, MAP_SHARED, fd, 0);
    const int err = errno;
    ::close(fd); // the mapping keeps the file
    if (p == MAP_FAILED) {
        Fail(err, err == ENOMEM ? FileException::genericException : FileException::CauseFromErrno(err));
        return false;
    }
    data_ = static_cast<const std::uint8_t*>(p);
    size_ = static_cast<std::size_t>(length);
    open_ = true;
    return true;
}

void MappedFile::Close() noexcept
{
    if (data_)
        ::munmap(const_cast<std::uint8_t*>(data_), size_);
    data_ = nullptr;
    size_ = 0;
    open_ = false;
}

} // namespace fw
