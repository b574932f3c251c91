/*
 * Holds a synthetic file as an ordered list of pieces, records and raw bytes alike, and applies
 * damage only while an image is assembled, so one writer can give several images. Records get an
 * index in the order they are added, and damage refers to that index; raw bytes take none. Image
 * and RecordOffset walk the pieces in the same way and must be changed together, or offsets stop
 * matching the bytes. The remaining helpers read files back and give a test a scratch directory or
 * a temporary file size limit, each undone by its destructor.
 */
#include "testdata/filewriter.h"

#include <atomic>
#include <csignal>
#include <fstream>
#include <stdexcept>
#include <string>
#include <sys/resource.h>
#include <unistd.h>

namespace testdata {

std::size_t FileWriter::Add(const RecordBuilder& record)
{
    return Add(record.Build(), record.ChecksumOffset());
}

std::size_t FileWriter::Add(std::vector<std::uint8_t> record, std::size_t checksumOffset)
{
    // Both bytes of the checksum word must lie inside the record, because Image later rewrites
    // that word in place.
    if (!fw::Fits(record.size(), checksumOffset, 2))
        throw std::invalid_argument("checksum offset " + std::to_string(checksumOffset) + " outside a record of " +
                                    std::to_string(record.size()) + " bytes");
    pieces_.push_back({std::move(record), true, checksumOffset});
    return recordCount_++;
}

void FileWriter::AddBytes(fw::Bytes bytes)
{
    pieces_.push_back({std::vector<std::uint8_t>(bytes.begin(), bytes.end()), false, 0});
}

std::vector<std::uint8_t> FileWriter::Image(const Damage& damage) const
{
    std::vector<std::uint8_t> out;
    std::size_t index = 0;
    // Looks up by record index, so a key above the record count is ignored.
    auto stray = [&](std::size_t i) {
        if (auto it = damage.strayBefore.find(i); it != damage.strayBefore.end())
            out.insert(out.end(), it->second.begin(), it->second.end());
    };
    for (const Piece& piece : pieces_) {
        if (!piece.isRecord) {
            out.insert(out.end(), piece.bytes.begin(), piece.bytes.end());
            continue;
        }
        stray(index);
        // Taken after the stray bytes, so the checksum offset still counts from the record's own
        // first byte.
        const std::size_t start = out.size();
        out.insert(out.end(), piece.bytes.begin(), piece.bytes.end());
        if (damage.badChecksum.count(index) != 0) {
            const fw::MutableBytes record(out.data() + start, piece.bytes.size());
            // The word is raised from its stored value and wraps from 0xFFFF to 0, which still
            // differs.
            fw::StoreLE(record, piece.checksumOffset,
                        static_cast<std::uint16_t>(fw::U16(record, piece.checksumOffset) + 1));
        }
        ++index;
    }
    stray(index);
    // Clamped so that a cut longer than the image leaves it empty: 130 off 100 bytes removes 100.
    const std::size_t cut = std::min(damage.cutTail, out.size());
    out.erase(out.end() - static_cast<std::ptrdiff_t>(cut), out.end());
    return out;
}

std::size_t FileWriter::RecordOffset(std::size_t index, const Damage& damage) const
{
    if (index >= recordCount_)
        throw std::out_of_range("no record " + std::to_string(index));
    std::size_t offset = 0;
    std::size_t i = 0;
    for (const Piece& piece : pieces_) {
        if (piece.isRecord) {
            // Stray bytes count before the index test, so the result points at the record itself.
            // With 784 raw bytes, a first record of 40 and 3 stray bytes before record 1, that
            // record starts at 827. The tail cut is not considered.
            if (auto it = damage.strayBefore.find(i); it != damage.strayBefore.end())
                offset += it->second.size();
            if (i == index)
                return offset;
            ++i;
        }
        offset += piece.bytes.size();
    }
    throw std::logic_error("record index out of step");
}

void FileWriter::Write(const std::filesystem::path& path, const Damage& damage) const
{
    const std::vector<std::uint8_t> image = Image(damage);
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(image.data()), static_cast<std::streamsize>(image.size()));
    file.close();
    // Tested after close, which flushes the buffer, so a failure in the last write is also caught.
    if (!file)
        throw std::runtime_error("cannot write " + path.string());
}

std::vector<std::uint8_t> ReadFile(const std::filesystem::path& path)
{
    std::ifstream file(path, std::ios::binary);
    if (!file)
        throw std::runtime_error("cannot read " + path.string());
    return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

TempDir::TempDir()
{
    static std::atomic<unsigned> counter{0};
    const auto base = std::filesystem::temp_directory_path();
    for (int attempt = 0; attempt < 100; ++attempt) {
        auto candidate = base / ("kalvo-test-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
        // False means that the name already exists, and the next counter value is tried; other
        // failures throw.
        if (std::filesystem::create_directory(candidate)) {
            path_ = std::move(candidate);
            return;
        }
    }
    throw std::runtime_error("cannot create a temporary directory under " + base.string());
}

TempDir::~TempDir()
{
    std::error_code ec;
    // The error_code form keeps a failed removal from throwing out of the destructor.
    std::filesystem::remove_all(path_, ec);
}

ScopedFileSizeLimit::ScopedFileSizeLimit(std::uint64_t bytes)
{
    rlimit limit{};
    if (::getrlimit(RLIMIT_FSIZE, &limit) != 0)
        throw std::runtime_error("cannot read the file size limit");
    savedCurrent_ = limit.rlim_cur;
    savedHandler_ = std::signal(SIGXFSZ, SIG_IGN);
    // Only the soft limit is lowered; the hard one stays, so the destructor can raise the soft
    // limit again without privileges.
    limit.rlim_cur = static_cast<rlim_t>(bytes);
    if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) {
        // The destructor does not run when a constructor throws, so the handler is put back here.
        std::signal(SIGXFSZ, savedHandler_);
        throw std::runtime_error("cannot set the file size limit");
    }
}

ScopedFileSizeLimit::~ScopedFileSizeLimit()
{
    rlimit limit{};
    ::getrlimit(RLIMIT_FSIZE, &limit);
    limit.rlim_cur = static_cast<rlim_t>(savedCurrent_);
    ::setrlimit(RLIMIT_FSIZE, &limit);
    // Restored after the limit, so no write meets the low limit with the signal active again.
    std::signal(SIGXFSZ, savedHandler_);
}

} // namespace testdata
