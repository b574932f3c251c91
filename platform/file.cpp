/*
 * Wraps a POSIX descriptor as an unbuffered binary file, layers a buffered text file with line-end
 * translation on it, and replaces whole files through a temporary one. An errno lookup table gives
 * a failure its cause where a method does not fix one itself, and the exception carries the path.
 * Text writes collect in one vector and reads come from another, but both share one descriptor
 * position, so changing direction first flushes the writes or seeks back over the unread bytes.
 * Call Close to learn of a late write error, because the destructors discard it.
 */
#include "platform/file.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <limits>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace fw {

// ---------------------------------------------------------------------------
// FileException

namespace {

struct CauseEntry {
    FileException::Cause cause;
    const char* text;
};

// Looked up by cause, so the order is free except for index 1: CauseText returns that entry for a
// cause it does not find.
constexpr CauseEntry kCauseTexts[] = {
    {FileException::none, ""},
    {FileException::genericException, "An unspecified error occurred."},
    {FileException::fileNotFound, "File not found."},
    {FileException::badPath, "Invalid path."},
    {FileException::tooManyOpenFiles, "Too many open files."},
    {FileException::accessDenied, "Access denied."},
    {FileException::invalidFile, "Invalid file."},
    {FileException::removeCurrentDir, "The current folder cannot be removed."},
    {FileException::directoryFull, "The folder is full."},
    {FileException::badSeek, "Seek failed."},
    {FileException::hardIO, "Hardware I/O error."},
    {FileException::sharingViolation, "Sharing violation."},
    {FileException::lockViolation, "Lock violation."},
    {FileException::diskFull, "Disk full."},
    {FileException::endOfFile, "End of file."},
};

struct ErrnoEntry {
    int err;
    FileException::Cause cause;
};

// An errno missing from this table becomes genericException. Several values may share a cause; the
// original errno is still kept in the exception.
constexpr ErrnoEntry kErrnoCauses[] = {
    {ENOENT, FileException::fileNotFound},
    {ENOTDIR, FileException::badPath},
    {ENAMETOOLONG, FileException::badPath},
    {ELOOP, FileException::badPath},
    {EACCES, FileException::accessDenied},
    {EPERM, FileException::accessDenied},
    {EROFS, FileException::accessDenied},
    {EISDIR, FileException::accessDenied},
    {EMFILE, FileException::tooManyOpenFiles},
    {ENFILE, FileException::tooManyOpenFiles},
    {EBADF, FileException::invalidFile},
    {ESPIPE, FileException::badSeek},
    {EOVERFLOW, FileException::badSeek},
    {EIO, FileException::hardIO},
    {ENOSPC, FileException::diskFull},
    {EDQUOT, FileException::diskFull},
    {EFBIG, FileException::diskFull},
    {ETXTBSY, FileException::sharingViolation},
    {EBUSY, FileException::sharingViolation},
};

} // namespace

FileException::FileException(Cause cause, std::string fileName, int osError)
    : cause_(cause), fileName_(std::move(fileName)), osError_(osError), text_(CauseText(cause))
{
    // For ENOENT on "a.dat" this builds "a.dat: File not found." and then appends the system's own
    // text in parentheses. An empty name drops the prefix, and an osError of 0 drops the suffix.
    what_ = fileName_.empty() ? text_ : fileName_ + ": " + text_;
    if (osError_ != 0)
        what_ += std::string(" (") + std::strerror(osError_) + ")";
}

const char* FileException::CauseText(Cause cause) noexcept
{
    for (const CauseEntry& e : kCauseTexts)
        if (e.cause == cause)
            return e.text;
    return kCauseTexts[1].text;
}

FileException::Cause FileException::CauseFromErrno(int err) noexcept
{
    for (const ErrnoEntry& e : kErrnoCauses)
        if (e.err == err)
            return e.cause;
    return genericException;
}

void FileException::ThrowErrno(int err, const std::string& fileName)
{
    throw FileException(CauseFromErrno(err), fileName, err);
}

// ---------------------------------------------------------------------------
// File

File::File(const std::string& path, unsigned flags)
{
    // Open fills this in on failure, so the constructor raises the same cause, path and errno that
    // a caller of Open would receive.
    FileException error(FileException::none, {});
    if (!Open(path, flags, &error))
        throw error;
}

// Abort instead of Close, because Close can raise and an exception leaving a destructor ends the
// program.
File::~File() { Abort(); }

// The source is left with -1, so its destructor does not close the descriptor that now belongs to
// this object.
File::File(File&& other) noexcept : fd_(std::exchange(other.fd_, -1)), path_(std::move(other.path_)) {}

File& File::operator=(File&& other) noexcept
{
    // Without this test a self-assignment would close the file it is meant to keep.
    if (this != &other) {
        Abort();
        fd_ = std::exchange(other.fd_, -1);
        path_ = std::move(other.path_);
    }
    return *this;
}

// Any file already open is closed first, with its errors ignored. The descriptor is stored only
// after all checks pass, so a failed Open leaves the object closed but still holding the new path.
bool File::Open(const std::string& path, unsigned flags, FileException* error)
{
    Abort();
    path_ = path; // errors about this file carry its name from here on
    int oflags = O_CLOEXEC;
    // modeRead is 0 and cannot be tested as a bit, so it is the fallback. modeWrite with
    // modeCreate (0x1001) gives O_WRONLY, O_CREAT and O_TRUNC.
    if (flags & modeReadWrite)
        oflags |= O_RDWR;
    else if (flags & modeWrite)
        oflags |= O_WRONLY;
    else
        oflags |= O_RDONLY;
    if (flags & modeCreate) {
        oflags |= O_CREAT;
        if (!(flags & modeNoTruncate))
            oflags |= O_TRUNC;
    }
    int fd;
    do
        fd = ::open(path.c_str(), oflags, 0666);
    while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        if (error)
            *error = FileException(FileException::CauseFromErrno(errno), path, errno);
        return false;
    }
    struct stat st {};
    // The system lets a directory be opened for reading, and only later reads would fail. Refusing
    // it here gives the same accessDenied cause that EISDIR gets when opening for writing.
    if (::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
        ::close(fd);
        if (error)
            *error = FileException(FileException::accessDenied, path, EISDIR);
        return false;
    }
    fd_ = fd;
    return true;
}

std::string File::GetFileName() const
{
    const std::size_t slash = path_.find_last_of('/');
    return slash == std::string::npos ? path_ : path_.substr(slash + 1);
}

void File::Fail(int err) const { FileException::ThrowErrno(err, path_); }

// Runs before any transfer loop, so a closed file raises even when the count is 0.
void File::CheckOpen() const
{
    if (fd_ < 0)
        throw FileException(FileException::invalidFile, path_, EBADF);
}

std::size_t File::Read(void* buffer, std::size_t count)
{
    CheckOpen();
    auto* p = static_cast<char*>(buffer);
    std::size_t done = 0;
    // One read may return less than asked before the end of the file: for 100 bytes it may give
    // 60, and the next turn asks for 40 at p + 60. Only a result of 0 ends the loop early.
    while (done < count) {
        const ssize_t n = ::read(fd_, p + done, count - done);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            Fail(errno);
        }
        if (n == 0)
            break;
        done += static_cast<std::size_t>(n);
    }
    return done;
}

void File::Write(const void* buffer, std::size_t count)
{
    CheckOpen();
    const auto* p = static_cast<const char*>(buffer);
    std::size_t done = 0;
    // A device that is filling up may accept part of the data and report the error on the next
    // call. When this raises, the bytes already accepted stay in the file.
    while (done < count) {
        const ssize_t n = ::write(fd_, p + done, count - done);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            Fail(errno);
        }
        if (n == 0)
            Fail(ENOSPC); // no progress: the device takes nothing more
        done += static_cast<std::size_t>(n);
    }
}

std::uint64_t File::Seek(std::int64_t offset, SeekPosition from)
{
    CheckOpen();
    // Maps the enum explicitly, so its numbers need not match the system's SEEK constants.
    const int whence = from == begin ? SEEK_SET : from == current ? SEEK_CUR : SEEK_END;
    const off_t pos = ::lseek(fd_, static_cast<off_t>(offset), whence);
    if (pos < 0)
        throw FileException(FileException::badSeek, path_, errno);
    return static_cast<std::uint64_t>(pos);
}

// Moves by 0 from the current place to learn the position. On a pipe this raises invalidFile,
// although the errno table alone would give badSeek for ESPIPE.
std::uint64_t File::GetPosition() const
{
    CheckOpen();
    const off_t pos = ::lseek(fd_, 0, SEEK_CUR);
    if (pos < 0)
        throw FileException(FileException::invalidFile, path_, errno);
    return static_cast<std::uint64_t>(pos);
}

std::uint64_t File::GetLength() const
{
    CheckOpen();
    struct stat st {};
    if (::fstat(fd_, &st) != 0)
        throw FileException(FileException::invalidFile, path_, errno);
    return st.st_size > 0 ? static_cast<std::uint64_t>(st.st_size) : 0;
}

void File::SetLength(std::uint64_t length)
{
    CheckOpen();
    // A larger value would turn negative in the cast to off_t, so it is refused before the file is
    // touched.
    if (length > static_cast<std::uint64_t>(std::numeric_limits<off_t>::max()))
        throw FileException(FileException::badSeek, path_, EFBIG);
    int rc;
    do
        rc = ::ftruncate(fd_, static_cast<off_t>(length));
    while (rc != 0 && errno == EINTR);
    if (rc != 0)
        Fail(errno);
}

void File::Flush()
{
    CheckOpen();
    if (::fdatasync(fd_) != 0 && errno != EINVAL && errno != EROFS)
        Fail(errno); // EINVAL/EROFS: a device or pipe that keeps nothing to sync
}

void File::Close()
{
    if (fd_ < 0)
        return;
    // The member is cleared before the call, so after a failure the destructor does not close the
    // same number again, which the system may have handed to another file by then.
    const int fd = std::exchange(fd_, -1);
    // close() reports errors of writes the system had deferred (network
    // file systems); the descriptor is released even when it fails.
    if (::close(fd) != 0 && errno != EINTR)
        Fail(errno);
}

void File::Abort() noexcept
{
    if (fd_ >= 0)
        ::close(std::exchange(fd_, -1));
}

// ---------------------------------------------------------------------------
// TextFile

namespace {
// Size of one read-ahead block, and the level at which pending text is written out. It is no upper
// limit for the write buffer, since a whole text is appended before the size is checked.
constexpr std::size_t kTextBufferSize = 64 * 1024;
}

TextFile::TextFile(const std::string& path, unsigned flags) : file_(path, flags) {}

TextFile::~TextFile()
{
    try {
        Close();
    } catch (...) {
        // A destructor cannot report; callers that care call Close().
        file_.Abort();
    }
}

bool TextFile::Open(const std::string& path, unsigned flags, FileException* error)
{
    // Pending text of a file still open is dropped here, not written; call Close first to keep it.
    Abort();
    return file_.Open(path, flags, error);
}

void TextFile::Write(const void* buffer, std::size_t count)
{
    WriteString(std::string_view(static_cast<const char*>(buffer), count));
}

void TextFile::WriteString(std::string_view text)
{
    if (!file_.IsOpen())
        throw FileException(FileException::invalidFile, file_.GetFilePath(), EBADF);
    // Must come before the text is queued: the descriptor stands past the bytes read ahead, and
    // the text belongs where the caller stopped reading.
    DropReadAhead();
    // "a\nb" is stored as four bytes, a, CR, LF, b. Every "\n" gets a CR, even after an existing
    // "\r", so callers pass bare "\n".
    for (char c : text) {
        if (c == '\n')
            writeBuf_.push_back('\r');
        writeBuf_.push_back(c);
    }
    if (writeBuf_.size() >= kTextBufferSize)
        FlushWrites();
}

void TextFile::FlushWrites() const
{
    if (writeBuf_.empty())
        return;
    // Cleared first: after a failure the lost bytes are reported once, and
    // a retried Close() does not write a partial buffer twice.
    std::vector<char> pending;
    pending.swap(writeBuf_);
    file_.Write(pending.data(), pending.size());
}

void TextFile::DropReadAhead() const
{
    if (readPos_ >= readBuf_.size()) {
        readBuf_.clear();
        readPos_ = 0;
        return;
    }
    // Give back what was read ahead so the file position is the caller's.
    const auto back = static_cast<std::int64_t>(readBuf_.size() - readPos_);
    readBuf_.clear();
    readPos_ = 0;
    // With 65536 bytes read ahead and 10 consumed, this seeks by -65526 to the caller's byte 10.
    file_.Seek(-back, File::current);
}

bool TextFile::FillReadBuffer()
{
    readBuf_.resize(kTextBufferSize);
    readPos_ = 0;
    const std::size_t n = file_.Read(readBuf_.data(), readBuf_.size());
    // Shrinks the buffer to the bytes received, so that readPos_ reaching its size means that a
    // refill is needed.
    readBuf_.resize(n);
    return n > 0;
}

// Lines may span several blocks, as the loop refills in the middle of a line. For "a\r\nb" the
// calls give "a", then "b", then false; an empty line gives true with an empty text.
bool TextFile::ReadString(std::string& line)
{
    // Pending text has to reach the file first, or the read would start before the place where it
    // belongs.
    FlushWrites();
    line.clear();
    bool any = false;
    for (;;) {
        if (readPos_ >= readBuf_.size() && !FillReadBuffer())
            return any;
        const char c = readBuf_[readPos_++];
        any = true;
        if (c == '\n')
            break;
        line.push_back(c);
    }
    // Only one "\r" is removed, and only before a "\n". A last line without "\n" returns above and
    // keeps its "\r".
    if (!line.empty() && line.back() == '\r')
        line.pop_back(); // "\r\n" line end
    return true;
}

std::uint64_t TextFile::GetPosition() const
{
    // Corrects the descriptor's position without flushing: after a block of 65536 bytes with 10
    // consumed, 65536 - 65526 gives 10. Queued text counts with its added CRs.
    std::uint64_t pos = file_.GetPosition();
    pos += writeBuf_.size();
    pos -= readBuf_.size() - readPos_;
    return pos;
}

std::uint64_t TextFile::Seek(std::int64_t offset, File::SeekPosition from)
{
    FlushWrites();
    if (from == File::current) {
        // Relative to the caller's position, not to the read-ahead.
        DropReadAhead();
    } else {
        // An absolute target makes the read-ahead worthless, so it is dropped without seeking
        // back.
        readBuf_.clear();
        readPos_ = 0;
    }
    return file_.Seek(offset, from);
}

std::uint64_t TextFile::GetLength() const
{
    // The length comes from the system, which does not know of text still in the buffer.
    FlushWrites();
    return file_.GetLength();
}

void TextFile::Flush()
{
    // Hands the text to the system only; unlike File::Flush it does not wait for the device.
    FlushWrites();
}

void TextFile::Close()
{
    if (!file_.IsOpen())
        return;
    try {
        FlushWrites();
    } catch (...) {
        // The file is closed even when the last write fails, so a second Close, or the destructor,
        // finds nothing to do.
        file_.Abort();
        throw;
    }
    file_.Close();
}

void TextFile::Abort() noexcept
{
    writeBuf_.clear();
    readBuf_.clear();
    readPos_ = 0;
    file_.Abort();
}

} // namespace fw

namespace fw {

void SaveFileAtomically(const std::string& path, const void* data, std::size_t size)
{
    if (path.empty())
        throw FileException(FileException::badPath, path);
    // The new file beside the old one, so the final rename stays on one
    // file system and replaces the old file in one step.
    std::string tmpl = path + ".XXXXXX";
    // mkstemp overwrites the six X characters in place, so from here on tmpl holds the real name
    // needed for unlink and rename.
    const int fd = ::mkstemp(tmpl.data());
    if (fd < 0)
        FileException::ThrowErrno(errno, path);
    // Takes the error by value because close and unlink may change errno. It serves only while fd
    // is open.
    auto fail = [&](int err) {
        ::close(fd);
        ::unlink(tmpl.c_str());
        FileException::ThrowErrno(err, path);
    };
    struct stat old {};
    if (::stat(path.c_str(), &old) == 0) {
        // mkstemp creates the file with access for the owner only, so the old mode is copied;
        // 07777 masks off the file type bits.
        if (::fchmod(fd, old.st_mode & 07777) != 0)
            fail(errno);
    } else {
        // A new file gets what the process's mask allows of rw-rw-rw-.
        const mode_t mask = ::umask(0);
        ::umask(mask);
        // With a mask of 022 the new file gets 0644.
        if (::fchmod(fd, 0666 & ~mask) != 0)
            fail(errno);
    }
    const char* p = static_cast<const char*>(data);
    std::size_t left = size;
    while (left > 0) {
        const ssize_t n = ::write(fd, p, left);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            fail(errno);
        }
        if (n == 0)
            fail(ENOSPC);
        p += n;
        left -= static_cast<std::size_t>(n);
    }
    // The content must be on the device before the rename, or a crash could leave the final name
    // on an incomplete file.
    if (::fsync(fd) != 0)
        fail(errno);
    // From here the descriptor is gone, so the errors below clean up by themselves instead of
    // through fail, which would close it again.
    if (::close(fd) != 0) {
        const int err = errno;
        ::unlink(tmpl.c_str());
        FileException::ThrowErrno(err, path);
    }
    if (::rename(tmpl.c_str(), path.c_str()) != 0) {
        const int err = errno;
        ::unlink(tmpl.c_str());
        FileException::ThrowErrno(err, path);
    }
}

} // namespace fw
