// Files: a binary file with 64-bit positions and a text file that writes
// every "\n" as carriage return and line feed, as the export files need.
// Every failure, writing included (a full disk), raises fw::FileException
// with a cause and the file's name; nothing is swallowed.
#pragma once

#include <cstddef>
#include <cstdint>
#include <exception>
#include <string>
#include <string_view>
#include <vector>

namespace fw {

class FileException : public std::exception {
public:
    // The numbers are those the stored messages and callers test for
    // (file not found 2, invalid file 6, end of file 14).
    enum Cause {
        none = 0,
        genericException = 1,
        fileNotFound = 2,
        badPath = 3,
        tooManyOpenFiles = 4,
        accessDenied = 5,
        invalidFile = 6,
        removeCurrentDir = 7,
        directoryFull = 8,
        badSeek = 9,
        hardIO = 10,
        sharingViolation = 11,
        lockViolation = 12,
        diskFull = 13,
        endOfFile = 14,
    };

    FileException(Cause cause, std::string fileName, int osError = 0);

    Cause GetCause() const noexcept { return cause_; }
    const std::string& GetFileName() const noexcept { return fileName_; }
    int GetOsError() const noexcept { return osError_; }

    // The cause's own text, without a leading line break ("File not found.").
    const std::string& GetErrorText() const noexcept { return text_; }
    // The text shown after a file name: "\r" and the cause's text, e.g.
    // "\rFile not found.", "\rInvalid file.", "\rEnd of file.".
    std::string GetMessageText() const { return "\r" + text_; }

    const char* what() const noexcept override { return what_.c_str(); }

    static const char* CauseText(Cause cause) noexcept;
    // The cause for an errno value of a failed open, read or write.
    static Cause CauseFromErrno(int err) noexcept;
    [[noreturn]] static void ThrowErrno(int err, const std::string& fileName);

private:
    Cause cause_;
    std::string fileName_;
    int osError_;
    std::string text_;
    std::string what_;
};

// Shown after a file name when a data file's content is not of its kind.
inline constexpr std::string_view kInvalidFileTypeText = "\rInvalid file type.";

// Binary file over a POSIX descriptor, unbuffered.
class File {
public:
    enum OpenFlags : unsigned {
        modeRead = 0x0000,
        modeWrite = 0x0001,
        modeReadWrite = 0x0002,
        modeCreate = 0x1000,     // create; truncate an existing file
        modeNoTruncate = 0x2000, // with modeCreate: keep an existing file's content
    };
    enum SeekPosition { begin = 0, current = 1, end = 2 };

    File() = default;
    // Opens or raises FileException.
    File(const std::string& path, unsigned flags);
    ~File(); // closes without raising
    File(const File&) = delete;
    File& operator=(const File&) = delete;
    File(File&& other) noexcept;
    File& operator=(File&& other) noexcept;

    // False on failure, with the reason in `error` when given.
    bool Open(const std::string& path, unsigned flags, FileException* error = nullptr);
    bool IsOpen() const noexcept { return fd_ >= 0; }
    const std::string& GetFilePath() const noexcept { return path_; }
    // The name without its folder.
    std::string GetFileName() const;

    // Reads up to `count` bytes; fewer only at the end of the file.
    std::size_t Read(void* buffer, std::size_t count);
    // Writes all `count` bytes or raises (disk full included).
    void Write(const void* buffer, std::size_t count);

    std::uint64_t Seek(std::int64_t offset, SeekPosition from);
    void SeekToBegin() { Seek(0, begin); }
    std::uint64_t SeekToEnd() { return Seek(0, end); }
    std::uint64_t GetPosition() const;
    std::uint64_t GetLength() const;
    void SetLength(std::uint64_t length);
    // Pushes written data to the device; a failure (e.g. a deferred disk
    // full) raises.
    void Flush();
    // Closes; a failure reported by the system raises (the file is closed
    // all the same).
    void Close();
    // Closes, ignoring every error.
    void Abort() noexcept;

    int Handle() const noexcept { return fd_; }

private:
    [[noreturn]] void Fail(int err) const;
    void CheckOpen() const;

    int fd_ = -1;
    std::string path_;
};

// Text file: writes "\n" as "\r\n" and reads "\r\n" as "\n"; buffered.
// Positions and lengths are byte offsets of the file on disk (64-bit).
class TextFile {
public:
    TextFile() = default;
    TextFile(const std::string& path, unsigned flags);
    ~TextFile(); // flushes and closes without raising
    TextFile(const TextFile&) = delete;
    TextFile& operator=(const TextFile&) = delete;

    bool Open(const std::string& path, unsigned flags, FileException* error = nullptr);
    bool IsOpen() const noexcept { return file_.IsOpen(); }
    const std::string& GetFilePath() const noexcept { return file_.GetFilePath(); }
    std::string GetFileName() const { return file_.GetFileName(); }

    void WriteString(std::string_view text);
    void Write(const void* buffer, std::size_t count);
    // Reads one line without its line end; false at the end of the file.
    bool ReadString(std::string& line);

    // A failed tell raises invalid file, a failed seek bad seek.
    std::uint64_t GetPosition() const;
    std::uint64_t Seek(std::int64_t offset, File::SeekPosition from);
    std::uint64_t SeekToEnd() { return Seek(0, File::end); }
    void SeekToBegin() { Seek(0, File::begin); }
    std::uint64_t GetLength() const;

    void Flush();
    void Close();
    void Abort() noexcept;

private:
    void FlushWrites() const;
    void DropReadAhead() const;
    bool FillReadBuffer();

    mutable File file_; // tell and length flush pending text first
    // Translated bytes not yet written, or bytes read ahead of the caller.
    mutable std::vector<char> writeBuf_;
    mutable std::vector<char> readBuf_;
    mutable std::size_t readPos_ = 0;
};

// Replaces the file at `path` with `size` bytes as one step: the bytes go
// to a new file in the same folder, are flushed to the device, and only
// then take the old file's name (keeping its permissions). On any failure
// the new file is removed, the old one stays as it was, and FileException
// names `path` and the cause.
void SaveFileAtomically(const std::string& path, const void* data, std::size_t size);

} // namespace fw
