/*
 * Takes one input through the data file readers, first from memory and then from a temporary file.
 * If asked for, the checksum repair comes before everything else and redirects the data pointer,
 * so the later steps all see the same bytes. Scan is used on the block itself and again on the
 * mapped file. Decoded values are not compared with anything; the run is there to provoke crashes.
 */
#include "datafilefuzz.h"

#include <cstdio>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

#include "checksumrepair.h"
#include "format/fileinfo.h"
#include "format/memmapfile.h"
#include "format/oceanhelpers.h"
#include "format/qmdatabuffer.h"
#include "format/qmfile.h"
#include "format/systemtime.h"

namespace {

// The last input byte indexes this list, so a new order changes what stored inputs mean.
const char* const kExtensions[] = {".svt", ".pnx", ".qtr", ".prf", ".wpr", ".cpr", ".ywt", ".sld", ".wpb"};

// Walks the records forward, backward and then by time. The limit of 100000 stops a walk that no
// longer advances.
void Scan(const std::uint8_t* data, std::size_t size)
{
    CQmDataBuffer buf(data, size);
    std::size_t n = 0;
    for (auto* r = buf.FindFirstRecord(CQmDataBuffer::kAnyKnownId); r != nullptr && n < 100000; r = buf.FindNextRecord())
        ++n;
    n = 0;
    for (auto* r = buf.FindLastRecord(CQmDataBuffer::kAnyKnownId); r != nullptr && n < 100000; r = buf.FindPreviousRecord())
        ++n;
    // An empty block has no first byte to read, so a fixed id stands in.
    const std::uint8_t id = size > 0 ? data[0] : 0x21;
    (void)buf.GetFirstRecordTime(id);
    (void)buf.GetLastRecordTime(id);
    buf.Seek(0);
    CSystemTime t;
    while (buf.SeekToTime(t) && n++ < 100000) {
        t = CQmDataBuffer::RecordTime(buf.GetCurrent(), static_cast<std::size_t>(buf.Available()));
        // Moves one byte past the start of the record just found, so the next search does not stop
        // at it again.
        buf.SeekOff(1, CMemDataBuffer::Origin::Current);
    }
}

// A folder of this process for the input file, removed at exit.
struct ScratchDir {
    // The process id keeps fuzzers running side by side out of each other's folder.
    ScratchDir() : path(std::filesystem::temp_directory_path() / ("kalvo-fuzz-" + std::to_string(::getpid())))
    {
        std::filesystem::create_directories(path);
    }
    ~ScratchDir()
    {
        // With an error code a failed removal does not throw, which in a destructor would end the
        // program.
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
    std::filesystem::path path;
};

// Bit 7 also counts towards the extension: 0 picks .svt, while 0x80 gives 128 % 9 = 2 and picks
// .qtr.
std::string ScratchPath(std::size_t kind)
{
    static const ScratchDir dir;
    return (dir.path / (std::string("input") + kExtensions[kind % std::size(kExtensions)])).string();
}

} // namespace

int KalvoFuzzDataFile(const std::uint8_t* data, std::size_t size)
{
    // Bit 7 of the last byte: the records' checksums made to match first.
    std::vector<std::uint8_t> repaired;
    if (size > 0 && (data[size - 1] & 0x80) != 0) {
        // The input is const, so the repair works on a copy, declared outside this block because
        // data points into it until the end.
        repaired.assign(data, data + size);
        RepairChecksums(repaired);
        data = repaired.data();
    }
    Scan(data, size);

    CFileInfo info;
    (void)info.ReadHeader(data, size);

    // The last byte picks the extension, so that every kind is tried.
    const std::string path = ScratchPath(size > 0 ? data[size - 1] : 0);
    if (std::FILE* f = std::fopen(path.c_str(), "wb")) {
        const bool written = size == 0 || std::fwrite(data, 1, size, f) == size;
        // Closing flushes the buffered bytes before the file is opened again by its path.
        std::fclose(f);
        if (written) {
            CQmFileBase file;
            if (file.OpenDataFile(path)) {
                int recordSize = 0;
                for (std::size_t i = 0; i + 4 <= size && i < 4096; ++i)
                    (void)file.IsValidRecordSize(data + i, recordSize);
                (void)file.TimeToOffset(file.GetFirstTime(), file.GetLastTime());
                file.SetFirstDiscrepancyPosition(0);
                file.OfferTruncatedCopy();
            }
            CMemMapFile map;
            if (map.Open(path) == 1) {
                Scan(map.Lock(), map.GetViewSize());
                map.Close();
            }
        }
        std::remove(path.c_str());
    }
    ResetProgramBeamAngle();
    return 0;
}
