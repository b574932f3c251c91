// The binary archive of the workspace file and the processed data set:
// little-endian integers and doubles, bool as one byte, strings with the
// variable length prefix (written as UTF-8), element counts in the 16/32/64-bit form. No object
// tags and no schema words: each record archives its fields directly.
//
// Loading is hostile-input safe: a read past the end raises
// ArchiveException(endOfFile); a string length or element count larger
// than the bytes left raises ArchiveException(badFormat) before anything
// is allocated.
#pragma once

#include "platform/le.h"

#include <cstddef>
#include <cstdint>
#include <exception>
#include <string>
#include <string_view>
#include <vector>

namespace fw {

class File;

// True when the bytes are well-formed UTF-8 (no overlong forms, surrogates
// or code points beyond U+10FFFF).
bool IsValidUtf8(std::string_view text) noexcept;
// Stored 8-bit text as UTF-8: kept when it is valid UTF-8, else read as
// Windows-1252.
std::string DecodeStoredText(std::string_view bytes);

class ArchiveException : public std::exception {
public:
    enum Cause {
        none = 0,
        genericException = 1,
        readOnly = 2,   // a store into an archive that loads
        endOfFile = 3,  // a load past the end
        writeOnly = 4,  // a load from an archive that stores
        badFormat = 8,  // a length or count that cannot be right
    };

    explicit ArchiveException(Cause cause, std::string fileName = {});
    Cause GetCause() const noexcept { return cause_; }
    const std::string& GetFileName() const noexcept { return fileName_; }
    const char* what() const noexcept override { return what_.c_str(); }
    // The cause's text, e.g. "The file has an invalid format."
    static const char* CauseText(Cause cause) noexcept;

private:
    Cause cause_;
    std::string fileName_;
    std::string what_;
};

class Archive {
public:
    enum Mode { store = 0, load = 1 };

    // Stores into memory; GetBuffer() holds what was written.
    Archive();
    // Loads from bytes in memory (kept as a copy).
    explicit Archive(std::vector<std::uint8_t> bytes);
    explicit Archive(Bytes bytes);
    // Stores into or loads from an open file, from its current position.
    // The file must outlive the archive.
    Archive(File& file, Mode mode);
    // Writes what is still buffered when storing into a file; errors are
    // lost here, so callers that care call Close() first.
    ~Archive();
    Archive(const Archive&) = delete;
    Archive& operator=(const Archive&) = delete;

    bool IsStoring() const noexcept { return mode_ == store; }
    bool IsLoading() const noexcept { return mode_ == load; }

    // --- storing
    void WriteByte(std::uint8_t v);
    void WriteBool(bool v) { WriteByte(v ? 1 : 0); }
    void WriteInt16(std::int16_t v);
    void WriteUInt16(std::uint16_t v);
    void WriteInt32(std::int32_t v);
    void WriteUInt32(std::uint32_t v);
    void WriteInt64(std::int64_t v);
    void WriteUInt64(std::uint64_t v);
    void WriteFloat(float v);
    void WriteDouble(double v);
    void WriteBytes(Bytes bytes);
    // Length prefix (1, 3 or 7 bytes), then the 8-bit characters.
    void WriteString(std::string_view text);
    // An element count: 16 bits below 0xFFFF, else 0xFFFF and 32 bits
    // below 0xFFFFFFFF, else 0xFFFFFFFF and 64 bits.
    void WriteCount(std::uint64_t count);
    // The uint32 length, then the bytes.
    void WriteBlock(Bytes bytes);

    // --- loading
    std::uint8_t ReadByte();
    bool ReadBool() { return ReadByte() != 0; }
    std::int16_t ReadInt16();
    std::uint16_t ReadUInt16();
    std::int32_t ReadInt32();
    std::uint32_t ReadUInt32();
    std::int64_t ReadInt64();
    std::uint64_t ReadUInt64();
    float ReadFloat();
    double ReadDouble();
    void ReadBytes(MutableBytes out);
    // Text as UTF-8: 8-bit text is taken as UTF-8 where it is valid UTF-8,
    // else as Windows-1252 (files written on Windows hold their paths in
    // that code page); the 16-bit character marker (0xFF 0xFFFE before the
    // length) announces UTF-16 text. A length beyond the bytes left raises
    // badFormat before any allocation.
    std::string ReadString();
    // A block of bytes behind its uint32 length; the length is checked
    // against the bytes left (badFormat) before anything is allocated.
    std::vector<std::uint8_t> ReadBlock();
    // Only the checked length of such a block (its bytes follow).
    std::uint32_t ReadBlockLength();
    // Passes over `count` bytes; endOfFile when fewer are left.
    void Skip(std::uint64_t count);
    // Raises badFormat when `count` elements of at least `minElementBytes`
    // bytes each cannot fit into what is left.
    std::uint64_t ReadCount(std::size_t minElementBytes = 1);

    // Bytes left to load (loading only).
    std::uint64_t GetRemaining() const noexcept;

    // Writes buffered bytes to the file (storing into a file).
    void Flush();
    // Storing: flushes. Loading: seeks the file back to just after the last
    // byte consumed (the archive reads ahead in blocks). The archive is done
    // afterwards; the file stays open. The destructor does the same.
    void Close();

    // Bytes stored so far (storing into memory).
    const std::vector<std::uint8_t>& GetBuffer() const noexcept { return buf_; }

    // Both directions in one routine: stores `v` or loads it.
    template <typename T>
    Archive& Exchange(T& v)
    {
        if (IsStoring())
            *this << v;
        else
            *this >> v;
        return *this;
    }

    Archive& operator<<(std::uint8_t v) { WriteByte(v); return *this; }
    Archive& operator<<(char v) { WriteByte(static_cast<std::uint8_t>(v)); return *this; }
    Archive& operator<<(bool v) { WriteBool(v); return *this; }
    Archive& operator<<(std::int16_t v) { WriteInt16(v); return *this; }
    Archive& operator<<(std::uint16_t v) { WriteUInt16(v); return *this; }
    Archive& operator<<(std::int32_t v) { WriteInt32(v); return *this; }
    Archive& operator<<(std::uint32_t v) { WriteUInt32(v); return *this; }
    Archive& operator<<(std::int64_t v) { WriteInt64(v); return *this; }
    Archive& operator<<(std::uint64_t v) { WriteUInt64(v); return *this; }
    Archive& operator<<(float v) { WriteFloat(v); return *this; }
    Archive& operator<<(double v) { WriteDouble(v); return *this; }
    Archive& operator<<(const std::string& v) { WriteString(v); return *this; }
    Archive& operator<<(const char* v) { WriteString(v ? std::string_view(v) : std::string_view()); return *this; }

    Archive& operator>>(std::uint8_t& v) { v = ReadByte(); return *this; }
    Archive& operator>>(char& v) { v = static_cast<char>(ReadByte()); return *this; }
    Archive& operator>>(bool& v) { v = ReadBool(); return *this; }
    Archive& operator>>(std::int16_t& v) { v = ReadInt16(); return *this; }
    Archive& operator>>(std::uint16_t& v) { v = ReadUInt16(); return *this; }
    Archive& operator>>(std::int32_t& v) { v = ReadInt32(); return *this; }
    Archive& operator>>(std::uint32_t& v) { v = ReadUInt32(); return *this; }
    Archive& operator>>(std::int64_t& v) { v = ReadInt64(); return *this; }
    Archive& operator>>(std::uint64_t& v) { v = ReadUInt64(); return *this; }
    Archive& operator>>(float& v) { v = ReadFloat(); return *this; }
    Archive& operator>>(double& v) { v = ReadDouble(); return *this; }
    Archive& operator>>(std::string& v) { v = ReadString(); return *this; }

private:
    template <typename T>
    void Put(T v);
    template <typename T>
    T Get();
    void Append(const std::uint8_t* p, std::size_t n);
    // Makes `n` bytes available at buf_[pos_] or raises endOfFile.
    void Need(std::size_t n);
    void CheckStoring() const;
    void CheckLoading() const;
    // Loading from a file: seeks it back over the bytes read ahead.
    void GiveBackUnread();
    std::string FileName() const;

    Mode mode_;
    File* file_ = nullptr;
    std::vector<std::uint8_t> buf_;
    std::size_t pos_ = 0;               // loading: next byte in buf_
    std::uint64_t fileRemaining_ = 0;   // loading from a file: bytes not yet in buf_
};

} // namespace fw
