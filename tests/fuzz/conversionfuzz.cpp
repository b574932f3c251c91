#include "conversionfuzz.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

#include "checksumrepair.h"
#include "format/oceanhelpers.h"
#include "rawexport/exportselection.h"
#include "rawexport/qmfile.h"
#include "records/analoginput.h"

namespace {

const char* const kExtensions[] = {".svt", ".pnx", ".qtr", ".prf", ".wpr", ".cpr", ".ywt", ".sld", ".wpb"};

// Every selection bit the conversion knows.
constexpr std::int32_t kAllBits = 0x1FFFF;

// A folder of this process for the input and the export files, removed at
// exit.
struct ScratchDir {
    ScratchDir()
        : path(std::filesystem::temp_directory_path() / ("kalvo-fuzz-conversion-" + std::to_string(::getpid())))
    {
        std::filesystem::create_directories(path);
    }
    ~ScratchDir()
    {
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
    void Clear() const
    {
        std::error_code ec;
        for (const auto& entry : std::filesystem::directory_iterator(path, ec))
            std::filesystem::remove_all(entry.path(), ec);
    }
    std::filesystem::path path;
};

const ScratchDir& Scratch()
{
    static const ScratchDir dir;
    return dir;
}

} // namespace

int KalvoFuzzConversion(const std::uint8_t* data, std::size_t size)
{
    const ScratchDir& scratch = Scratch();
    scratch.Clear();
    // The last byte picks the extension, the one before it the options
    // (bit 5: the records' checksums made to match first; bit 6: the middle
    // third of the time range as the window).
    const std::uint8_t last = size > 0 ? data[size - 1] : 0;
    const std::uint8_t flags = size > 1 ? data[size - 2] : 0;
    std::vector<std::uint8_t> bytes(data, data + size);
    if ((flags & 32) != 0)
        RepairChecksums(bytes);
    const std::filesystem::path path =
        scratch.path / (std::string("run") + kExtensions[last % (sizeof(kExtensions) / sizeof(kExtensions[0]))]);
    {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        if (!out)
            return 0;
    }

    CAnalogInput input1;
    CAnalogInput input2;
    CQmFile file;
    if (file.OpenDataFile(path.string())) {
        file.SetShowMessages(false);
        file.SetAnalogInputs(input1, input2);
        std::int32_t lastPercentage = 0;
        RawExportRequest request;
        request.baseName = path.string();
        request.selection = kAllBits;
        if ((flags & 64) != 0) {
            // The middle third of the file's time range as the window.
            const double first = file.GetFirstTime();
            const double third = (file.GetLastTime() - first) / 3.0;
            request.from = fw::OleDateTime(first + third);
            request.to = fw::OleDateTime(first + 2.0 * third);
        }
        request.options.includeVelocityTime = (flags & 1) != 0;
        request.options.profileInterpolation = (flags & 2) != 0;
        request.options.rawPings = (flags & 4) != 0;
        request.options.analogScaling = (flags & 8) != 0;
        request.options.csvSeparator.assign((flags & 16) != 0 ? 0U : 1U, ';');
        request.progress = [&lastPercentage](std::int32_t p) {
            if (p <= lastPercentage || p > 100)
                std::abort();
            lastPercentage = p;
        };
        (void)file.ConvertToAscii(request);
    }
    ResetProgramBeamAngle();
    scratch.Clear();
    return 0;
}
