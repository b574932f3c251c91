/*
 * Stores and loads numbers, strings, counts and blocks of bytes, either in memory or through a
 * File. When storing, values are appended to `buf_`, which is written out each time it reaches the
 * chunk size. When loading, Need tops up `buf_` from the file, and the readers then take bytes at
 * `pos_` and move it on. `fileRemaining_` counts file bytes not yet fetched, so lengths read from
 * the data can be checked against what is left before memory is allocated. Call Close to learn of
 * a failed last write, because the destructor swallows exceptions.
 */
#include "platform/archive.h"

#include "platform/file.h"

#include <algorithm>
#include <bit>

namespace fw {

namespace {

// The buffer size that triggers a write, the usual read-ahead, and the largest step in which
// ReadBytes and Skip advance.
constexpr std::size_t kFileChunk = 64 * 1024;

const char* ArchiveCauseText(ArchiveException::Cause cause) noexcept
{
    switch (cause) {
    case ArchiveException::none:
        return "No error.";
    case ArchiveException::readOnly:
        return "Tried to write to an archive opened for loading.";
    case ArchiveException::endOfFile:
        return "Reached the end of the file while reading an object.";
    case ArchiveException::writeOnly:
        return "Tried to read from an archive opened for storing.";
    case ArchiveException::badFormat:
        return "The file has an invalid format.";
    case ArchiveException::genericException:
        break;
    }
    // Reached for genericException and for a value outside the enumeration.
    return "An unexpected error occurred while reading or writing the file.";
}

// UTF-16 code units to UTF-8; an unpaired surrogate becomes U+FFFD.
std::string Utf16ToUtf8(const std::vector<std::uint16_t>& units)
{
    std::string out;
    out.reserve(units.size());
    auto put = [&out](std::uint32_t cp) {
        if (cp < 0x80) {
            out.push_back(static_cast<char>(cp));
        } else if (cp < 0x800) {
            // The first byte holds the high bits and each following byte six more: U+00E9 becomes
            // C3 A9.
            out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        } else if (cp < 0x10000) {
            out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
            out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        } else {
            out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
            out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        }
    };
    for (std::size_t i = 0; i < units.size(); ++i) {
        const std::uint32_t u = units[i];
        if (u >= 0xD800 && u <= 0xDBFF && i + 1 < units.size() && units[i + 1] >= 0xDC00 && units[i + 1] <= 0xDFFF) {
            // Each half carries ten bits above 0x10000: D83D DE00 gives 0x10000 + 0xF400 + 0x200 =
            // 0x1F600. The extra increment after it steps over the second half.
            put(0x10000 + ((u - 0xD800) << 10) + (units[i + 1] - 0xDC00u));
            ++i;
        } else if (u >= 0xD800 && u <= 0xDFFF) {
            put(0xFFFD);
        } else {
            put(u);
        }
    }
    return out;
}

// Bytes 0x80 to 0x9F of Windows-1252; the five unassigned ones stay the
// control characters of the same number.
constexpr std::uint16_t kWindows1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

} // namespace

bool IsValidUtf8(std::string_view text) noexcept
{
    const auto* p = reinterpret_cast<const unsigned char*>(text.data());
    const std::size_t n = text.size();
    std::size_t i = 0;
    while (i < n) {
        const unsigned c = p[i];
        if (c < 0x80) {
            ++i;
            continue;
        }
        std::size_t len = 0;
        std::uint32_t cp = 0;
        std::uint32_t min = 0;
        // C0 and C1 are left out because they could only begin an overlong form of an ASCII
        // character; C2 80 is the first two-byte sequence, U+0080.
        if (c >= 0xC2 && c <= 0xDF) {
            len = 2;
            cp = c & 0x1F;
            min = 0x80;
        } else if (c >= 0xE0 && c <= 0xEF) {
            len = 3;
            cp = c & 0x0F;
            min = 0x800;
        } else if (c >= 0xF0 && c <= 0xF4) {
            len = 4;
            cp = c & 0x07;
            min = 0x10000;
        } else {
            return false;
        }
        // A sequence cut off by the end of the text is invalid. Comparing with what is left also
        // keeps the reads below inside the text.
        if (n - i < len)
            return false;
        for (std::size_t k = 1; k < len; ++k) {
            if ((p[i + k] & 0xC0) != 0x80)
                return false;
            cp = (cp << 6) | (p[i + k] & 0x3Fu);
        }
        // Catches what the byte patterns let through: E0 80 80 is an overlong 0, ED A0 80 is the
        // surrogate U+D800, and F4 90 80 80 is 0x110000, past the last code point.
        if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
            return false;
        i += len;
    }
    return true;
}

// Takes the bytes as UTF-8 if they are valid as such, else as Windows-1252. A lone E9 comes out as
// C3 A9, while C3 A9 is kept unchanged. Plain ASCII is the same in both.
std::string DecodeStoredText(std::string_view bytes)
{
    if (IsValidUtf8(bytes))
        return std::string(bytes);
    std::vector<std::uint16_t> units;
    units.reserve(bytes.size());
    for (const char ch : bytes) {
        const auto b = static_cast<unsigned char>(ch);
        // Outside 0x80 to 0x9F, Windows-1252 numbers equal the Unicode ones; inside, the table
        // applies, so 0x80 becomes U+20AC.
        units.push_back(b >= 0x80 && b <= 0x9F ? kWindows1252High[b - 0x80] : b);
    }
    return Utf16ToUtf8(units);
}

const char* ArchiveException::CauseText(Cause cause) noexcept { return ArchiveCauseText(cause); }

ArchiveException::ArchiveException(Cause cause, std::string fileName)
    : cause_(cause), fileName_(std::move(fileName)), what_(ArchiveCauseText(cause))
{
    // Reads the member, since the parameter has been moved from. The text becomes, for example,
    // "run.qwf: The file has an invalid format."
    if (!fileName_.empty())
        what_ = fileName_ + ": " + what_;
}

Archive::Archive() : mode_(store) {}

Archive::Archive(std::vector<std::uint8_t> bytes) : mode_(load), buf_(std::move(bytes)) {}

// Copies the bytes, so the caller's memory need not outlive the archive.
Archive::Archive(Bytes bytes) : mode_(load), buf_(bytes.begin(), bytes.end()) {}

// The file is not owned: it must stay alive until Close or the destructor has run. Other code must
// not move its position meanwhile, since the archive reads ahead and counts on where it stopped.
Archive::Archive(File& file, Mode mode) : mode_(mode), file_(&file)
{
    if (mode_ == load) {
        const std::uint64_t length = file.GetLength();
        const std::uint64_t position = file.GetPosition();
        // Loading starts at the file's current position: length 100 at position 40 leaves 60. A
        // position past the end leaves 0 instead of wrapping round.
        fileRemaining_ = length > position ? length - position : 0;
    }
}

Archive::~Archive()
{
    // Also the case after a successful Close, which clears the pointer, so nothing is written or
    // given back twice.
    if (!file_)
        return;
    try {
        if (mode_ == store)
            Flush();
        else
            GiveBackUnread();
    } catch (...) {
        // Nothing can be reported from a destructor; see Close().
    }
}

// Empty for an archive in memory and after Close; error texts then carry no file name.
std::string Archive::FileName() const { return file_ ? file_->GetFilePath() : std::string(); }

void Archive::CheckStoring() const
{
    if (mode_ != store)
        throw ArchiveException(ArchiveException::readOnly, FileName());
}

void Archive::CheckLoading() const
{
    if (mode_ != load)
        throw ArchiveException(ArchiveException::writeOnly, FileName());
}

std::uint64_t Archive::GetRemaining() const noexcept
{
    if (mode_ != load)
        return 0;
    // Bytes fetched but not consumed, plus those still in the file.
    return (buf_.size() - pos_) + fileRemaining_;
}

// ---------------------------------------------------------------------------
// storing

void Archive::Append(const std::uint8_t* p, std::size_t n)
{
    CheckStoring();
    buf_.insert(buf_.end(), p, p + n);
    // Without a file the buffer just grows and holds the whole archive.
    if (file_ && buf_.size() >= kFileChunk)
        Flush();
}

template <typename T>
void Archive::Put(T v)
{
    std::uint8_t bytes[sizeof(T)];
    StoreLE<T>(MutableBytes(bytes), 0, v);
    Append(bytes, sizeof(T));
}

void Archive::WriteByte(std::uint8_t v) { Append(&v, 1); }
void Archive::WriteInt16(std::int16_t v) { Put(v); }
void Archive::WriteUInt16(std::uint16_t v) { Put(v); }
void Archive::WriteInt32(std::int32_t v) { Put(v); }
void Archive::WriteUInt32(std::uint32_t v) { Put(v); }
void Archive::WriteInt64(std::int64_t v) { Put(v); }
void Archive::WriteUInt64(std::uint64_t v) { Put(v); }
void Archive::WriteFloat(float v) { Put(v); }
void Archive::WriteDouble(double v) { Put(v); }
void Archive::WriteBytes(Bytes bytes) { Append(bytes.data(), bytes.size()); }

void Archive::WriteString(std::string_view text)
{
    CheckStoring();
    const std::uint64_t n = text.size();
    // The length takes the shortest form that cannot be mistaken for a marker. 254 is one byte;
    // 255 is 0xFF and a 16-bit 255. 65534 already needs 0xFF, 0xFFFF and a 32-bit length, because
    // a 16-bit 0xFFFE tells ReadString that 16-bit characters follow.
    if (n < 0xFF) {
        WriteByte(static_cast<std::uint8_t>(n));
    } else if (n < 0xFFFE) {
        WriteByte(0xFF);
        WriteUInt16(static_cast<std::uint16_t>(n));
    } else if (n < 0xFFFFFFFFu) {
        WriteByte(0xFF);
        WriteUInt16(0xFFFF);
        WriteUInt32(static_cast<std::uint32_t>(n));
    } else {
        // Beyond the 32-bit form; no record of the program comes near it.
        throw ArchiveException(ArchiveException::genericException, FileName());
    }
    // The length counts bytes, not characters, and no terminating zero is written.
    Append(reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
}

// 65534 takes two bytes. 65535 equals the first escape and so takes six, and 0xFFFFFFFF equals the
// second and takes fourteen. ReadCount undoes the same steps.
void Archive::WriteCount(std::uint64_t count)
{
    CheckStoring();
    // Each form is used below its escape value; the escape announces the next.
    if (count < 0xFFFF) {
        WriteUInt16(static_cast<std::uint16_t>(count));
        return;
    }
    WriteUInt16(0xFFFF);
    if (count < 0xFFFFFFFFu) {
        WriteUInt32(static_cast<std::uint32_t>(count));
        return;
    }
    WriteUInt32(0xFFFFFFFFu);
    WriteUInt64(count);
}

void Archive::Flush()
{
    if (mode_ != store || !file_ || buf_.empty())
        return;
    std::vector<std::uint8_t> pending;
    // The buffer is emptied before the write, so if Write throws, the destructor does not write
    // the same bytes again.
    pending.swap(buf_);
    file_->Write(pending.data(), pending.size());
}

void Archive::Close()
{
    // Unlike the destructor, this lets exceptions through, and the file then stays attached. After
    // success, a loading archive that had a file has nothing left to read, while one in memory can
    // still be read.
    if (mode_ == load)
        GiveBackUnread();
    else
        Flush();
    file_ = nullptr;
}

void Archive::GiveBackUnread()
{
    // The file reads ahead in blocks; whoever reads the file after this
    // archive starts just after its last consumed byte.
    if (mode_ != load || !file_)
        return;
    // If 65536 bytes were fetched and 100 consumed, the file moves back by 65436.
    const std::size_t unread = buf_.size() - pos_;
    if (unread > 0)
        file_->Seek(-static_cast<std::int64_t>(unread), File::current);
    buf_.clear();
    pos_ = 0;
    fileRemaining_ = 0;
}

// ---------------------------------------------------------------------------
// loading

void Archive::Need(std::size_t n)
{
    // Makes at least `n` unread bytes available at `pos_` or throws. It may move the buffer's
    // contents and reset `pos_`, so pointers into the buffer must be taken after the call.
    CheckLoading();
    const std::size_t avail = buf_.size() - pos_;
    if (avail >= n)
        return;
    // Tested before the buffer is touched, so a request that is too long leaves the unread bytes
    // in place. An archive in memory fails here as soon as its buffer runs short.
    if (static_cast<std::uint64_t>(n - avail) > fileRemaining_ || !file_)
        throw ArchiveException(ArchiveException::endOfFile, FileName());
    // Keep the unread tail, then read at least what is missing.
    buf_.erase(buf_.begin(), buf_.begin() + static_cast<std::ptrdiff_t>(pos_));
    pos_ = 0;
    // With 3 bytes at hand and 8 needed, 5 are missing: a whole chunk is read if the file has one
    // left, or just 20 bytes if that is all that remains.
    const std::uint64_t want = std::min<std::uint64_t>(fileRemaining_, std::max<std::uint64_t>(n - avail, kFileChunk));
    const std::size_t old = buf_.size();
    buf_.resize(old + static_cast<std::size_t>(want));
    const std::size_t got = file_->Read(buf_.data() + old, static_cast<std::size_t>(want));
    // Cuts off the part of the buffer that a short read did not fill, so zeros are not taken for
    // data.
    buf_.resize(old + got);
    fileRemaining_ -= want;
    if (got < want) {
        fileRemaining_ = 0; // the file shrank under us
        // A short read is an error just when it does not cover this request; what did arrive can
        // still be consumed.
        if (buf_.size() < n)
            throw ArchiveException(ArchiveException::endOfFile, FileName());
    }
}

template <typename T>
T Archive::Get()
{
    // Must come before the buffer's address is used, since it can reallocate the buffer. If it
    // throws, `pos_` has not passed any part of the value.
    Need(sizeof(T));
    const T v = LoadLE<T>(Bytes(buf_.data() + pos_, sizeof(T)), 0);
    pos_ += sizeof(T);
    return v;
}

std::uint8_t Archive::ReadByte() { return Get<std::uint8_t>(); }
std::int16_t Archive::ReadInt16() { return Get<std::int16_t>(); }
std::uint16_t Archive::ReadUInt16() { return Get<std::uint16_t>(); }
std::int32_t Archive::ReadInt32() { return Get<std::int32_t>(); }
std::uint32_t Archive::ReadUInt32() { return Get<std::uint32_t>(); }
std::int64_t Archive::ReadInt64() { return Get<std::int64_t>(); }
std::uint64_t Archive::ReadUInt64() { return Get<std::uint64_t>(); }
float Archive::ReadFloat() { return Get<float>(); }
double Archive::ReadDouble() { return Get<double>(); }

void Archive::ReadBytes(MutableBytes out)
{
    CheckLoading();
    // Checked for the whole request at once, so asking for more than is left fails before `out` is
    // partly filled.
    if (out.size() > GetRemaining())
        throw ArchiveException(ArchiveException::endOfFile, FileName());
    std::size_t done = 0;
    while (done < out.size()) {
        // Going in steps keeps the read buffer of a file below two chunks, however large the
        // request is.
        const std::size_t step = std::min<std::size_t>(out.size() - done, kFileChunk);
        Need(step);
        std::copy_n(buf_.data() + pos_, step, out.data() + done);
        pos_ += step;
        done += step;
    }
}

std::string Archive::ReadString()
{
    CheckLoading();
    bool wide = false;
    std::uint64_t n = ReadByte();
    // Undoes the length forms of WriteString and also accepts 16-bit text, which WriteString does
    // not produce. 0xFF, 0xFFFE and then 5 announce five UTF-16 units, ten bytes.
    if (n == 0xFF) {
        n = ReadUInt16();
        if (n == 0xFFFE) {
            // 16-bit characters follow; the length forms start again.
            wide = true;
            n = ReadByte();
            if (n == 0xFF) {
                n = ReadUInt16();
                if (n == 0xFFFF)
                    n = ReadUInt32();
            }
        } else if (n == 0xFFFF) {
            // A 32-bit length of 0xFFFFFFFF would announce a 64-bit one:
            // no file holds that much after it, so it fails as too long.
            n = ReadUInt32();
        }
    }
    // A damaged length is refused here, before memory is allocated for it. For 16-bit text the
    // rest is halved instead of the length doubled, which avoids overflow.
    if (n > (wide ? GetRemaining() / 2 : GetRemaining()))
        throw ArchiveException(ArchiveException::badFormat, FileName());
    if (wide) {
        std::vector<std::uint16_t> units(static_cast<std::size_t>(n));
        for (auto& u : units)
            u = ReadUInt16();
        return Utf16ToUtf8(units);
    }
    std::string text(static_cast<std::size_t>(n), '\0');
    ReadBytes(MutableBytes(reinterpret_cast<std::uint8_t*>(text.data()), text.size()));
    // The result can be longer than the stored length, because a Windows-1252 byte above 0x7F
    // becomes two or three bytes of UTF-8.
    return DecodeStoredText(text);
}

void Archive::Skip(std::uint64_t count)
{
    CheckLoading();
    if (count > GetRemaining())
        throw ArchiveException(ArchiveException::endOfFile, FileName());
    // Skipped bytes are fetched through the buffer like read ones, so `pos_` and `fileRemaining_`
    // stay in step with the file.
    while (count > 0) {
        const std::size_t step = static_cast<std::size_t>(std::min<std::uint64_t>(count, kFileChunk));
        Need(step);
        pos_ += step;
        count -= step;
    }
}

void Archive::WriteBlock(Bytes bytes)
{
    CheckStoring();
    // The length has one fixed 32-bit form without escape values, so 0xFFFFFFFF itself is still
    // allowed.
    if (bytes.size() > 0xFFFFFFFFu)
        throw ArchiveException(ArchiveException::genericException, FileName());
    WriteUInt32(static_cast<std::uint32_t>(bytes.size()));
    WriteBytes(bytes);
}

std::uint32_t Archive::ReadBlockLength()
{
    CheckLoading();
    const std::uint32_t n = ReadUInt32();
    // The caller may allocate or skip this many bytes, so a length beyond the rest of the data is
    // refused first. The archive is left at the first byte of the block.
    if (n > GetRemaining())
        throw ArchiveException(ArchiveException::badFormat, FileName());
    return n;
}

std::vector<std::uint8_t> Archive::ReadBlock()
{
    // ReadBlockLength has already checked the length when the vector is sized; a length of 0 gives
    // an empty block.
    std::vector<std::uint8_t> block(ReadBlockLength());
    ReadBytes(MutableBytes(block.data(), block.size()));
    return block;
}

std::uint64_t Archive::ReadCount(std::size_t minElementBytes)
{
    CheckLoading();
    std::uint64_t n = ReadUInt16();
    if (n == 0xFFFF) {
        n = ReadUInt32();
        if (n == 0xFFFFFFFFu)
            n = ReadUInt64();
    }
    // `minElementBytes` is the least space one element takes: with 10 bytes left and 4 per
    // element, a count of 3 is refused. Dividing avoids the overflow a product could have. Passing
    // 0 turns the test off, and the caller must then limit the count before allocating by it.
    if (minElementBytes > 0 && n > GetRemaining() / minElementBytes)
        throw ArchiveException(ArchiveException::badFormat, FileName());
    return n;
}

} // namespace fw
