#include "format/memmapfile.h"

#include <cerrno>
#include <mutex>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The one lock of every mapping in the process. Mappings are read-only, so
// nothing is shared with other processes.
std::recursive_mutex& MappingLock()
{
    static std::recursive_mutex lock;
    return lock;
}

} // namespace

CMemMapFile::CMemMapFile() = default;

CMemMapFile::~CMemMapFile() { Close(); }

int CMemMapFile::Open(const std::string& path, std::uint64_t offset, std::uint64_t viewSize)
{
    Close();
    errno = 0;
    m_fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (m_fd < 0)
        return 0;

    struct stat st {};
    if (::fstat(m_fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size <= 0) {
        // A directory, a device or an empty file cannot be mapped.
        const int err = errno != 0 && !S_ISREG(st.st_mode) && !S_ISDIR(st.st_mode) ? errno : EINVAL;
        Close();
        errno = err;
        return 0;
    }
    const auto fileSize = static_cast<std::uint64_t>(st.st_size);
    if (offset >= fileSize) {
        Close();
        errno = EINVAL;
        return 0;
    }
    std::uint64_t length = viewSize == 0 ? fileSize - offset : viewSize;
    if (length > fileSize - offset)
        length = fileSize - offset;

    // mmap wants a page-aligned offset; map from the page start and point
    // the view at the requested byte.
    const auto page = static_cast<std::uint64_t>(::sysconf(_SC_PAGESIZE));
    const std::uint64_t aligned = offset - offset % page;
    const std::uint64_t mapLength = length + (offset - aligned);
    if (mapLength > SIZE_MAX) {
        Close();
        errno = ENOMEM;
        return 0;
    }
    void* base = ::mmap(nullptr, static_cast<std::size_t>(mapLength), PROT_READ, MAP_SHARED, m_fd,
                        static_cast<off_t>(aligned));
    if (base == MAP_FAILED) {
        const int err = errno;
        Close();
        errno = err;
        return 0;
    }
    // Scans walk forward through the view; tell the kernel so.
    ::madvise(base, static_cast<std::size_t>(mapLength), MADV_SEQUENTIAL);
    m_mapBase = base;
    m_mapLength = static_cast<std::size_t>(mapLength);
    m_view = static_cast<const std::uint8_t*>(base) + (offset - aligned);
    m_viewSize = length;
    m_readOnly = true;
    return 1;
}

const std::uint8_t* CMemMapFile::Lock()
{
    if (m_view == nullptr)
        return nullptr;
    if (!m_locked) {
        MappingLock().lock();
        m_locked = true;
    }
    return m_view;
}

int CMemMapFile::Unlock()
{
    if (!m_locked)
        return 0;
    m_locked = false;
    MappingLock().unlock();
    return 1;
}

void CMemMapFile::Close()
{
    Unlock();
    if (m_mapBase != nullptr)
        ::munmap(m_mapBase, m_mapLength);
    m_mapBase = nullptr;
    m_mapLength = 0;
    m_view = nullptr;
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
    m_name.clear();
    m_viewSize = 0;
}
