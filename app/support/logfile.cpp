/*
 * Appends formatted entries to one log file, which is opened on demand and then kept open. Printf
 * formats its text before taking the lock and hands it to Append, which opens, writes and flushes
 * under it. SetLogName must come first, since nothing is written without a path. WriteSystemInfo
 * sends its three lines through Printf, so it must not hold the lock while doing so.
 */
#include "app/support/logfile.h"

#include "platform/strformat.h"

#include <sys/utsname.h>
#include <unistd.h>

#include <cstdarg>
#include <cstdlib>
#include <ctime>
#include <filesystem>

namespace {

// The processor type number the header reports, by machine name.
int ProcessorType(const std::string& machine)
{
    if (machine == "x86_64" || machine == "amd64")
        return 8664;
    if (machine == "i386" || machine == "i486" || machine == "i586" || machine == "i686")
        return 586;
    if (machine == "aarch64" || machine == "arm64")
        return 12;
    return 0;
}

// Types without a case fall to the default: 586 prints as "Intel 586", but 8664 as "Chipset 8664"
// and an unknown machine as "Chipset 0".
const char* ProcessorPrefix(int type)
{
    switch (type) {
    case 386:
    case 486:
    case 586:
        return "Intel ";
    case 4000:
        return "MIPS R";
    case 21064:
        return "DEC Alpha ";
    default:
        return "Chipset ";
    }
}

} // namespace

CLogFile::~CLogFile() { Close(); }

bool CLogFile::SetLogName(const std::string& folder)
{
    std::lock_guard<std::mutex> guard(m_lock);
    // A file that is already open stays in use; the new path counts from the next opening, after
    // Close or a failed write.
    m_path = (std::filesystem::path(folder) / kLogName).string();
    return !m_path.empty();
}

bool CLogFile::IsOpen() const
{
    std::lock_guard<std::mutex> guard(m_lock);
    return m_file != nullptr;
}

void CLogFile::Close()
{
    std::lock_guard<std::mutex> guard(m_lock);
    if (m_file) {
        std::fclose(m_file);
        m_file = nullptr;
    }
}

bool CLogFile::Printf(const char* format, ...)
{
    if (!format)
        return false;
    std::va_list args;
    va_start(args, format);
    const std::string entry = fw::FormatV(format, args);
    va_end(args);
    return Append(entry);
}

bool CLogFile::Append(const std::string& entry)
{
    std::lock_guard<std::mutex> guard(m_lock);
    if (m_path.empty())
        return false;
    if (!m_file) {
        // Created when missing, extended when present: never truncated.
        m_file = std::fopen(m_path.c_str(), "ab");
        if (!m_file)
            return false;
    }
    // The chain stops at the first failure. Flushing hands each entry to the system at once, so it
    // is not lost in the buffer if the program ends abruptly.
    const bool written = std::fseek(m_file, 0, SEEK_END) == 0 &&
                         std::fwrite(entry.data(), 1, entry.size(), m_file) == entry.size() &&
                         std::fflush(m_file) == 0;
    // Dropping the handle makes the next entry open the file afresh.
    if (!written) {
        std::fclose(m_file);
        m_file = nullptr;
    }
    return written;
}

bool CLogFile::WriteSystemInfo()
{
    {
        // The guard has its own block because Printf locks the same mutex, which is not recursive;
        // holding it further would deadlock.
        std::lock_guard<std::mutex> guard(m_lock);
        if (m_path.empty())
            return false;
    }
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    Printf("Date: %04d-%02d-%02d Time: %02d:%02d:%02d\r\n", local.tm_year + 1900, local.tm_mon + 1, local.tm_mday,
           local.tm_hour, local.tm_min, local.tm_sec);

    utsname names{};
    std::string system = "Unknown";
    std::string version;
    std::string machine;
    int major = 0, minor = 0, build = 0;
    if (uname(&names) == 0) {
        system = names.sysname;
        version = names.version;
        machine = names.machine;
        // Reads the leading numbers only: "6.1.0-18-amd64" gives 6, 1 and 0. Parts that do not
        // match stay 0.
        std::sscanf(names.release, "%d.%d.%d", &major, &minor, &build);
    }
    // The minor number is padded to two digits, so 6 and 1 print as "6.01".
    Printf("%s Version %d.%.2d (build %d) %s\r\n", system.c_str(), major, minor, build, version.c_str());

    const int type = ProcessorType(machine);
    const long processors = sysconf(_SC_NPROCESSORS_ONLN);
    // A failed processor count, reported as -1, is written as 1.
    return Printf("%s%d, %d Processor(s)\r\n", ProcessorPrefix(type), type,
                  static_cast<int>(processors > 0 ? processors : 1));
}
