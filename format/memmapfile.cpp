#include "format/memmapfile.h"

#include <cerrno>
#include <mutex>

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
    if (!m_map.Open(path, offset, viewSize))
        return 0;
    if (m_map.Size() == 0) {
        // An empty file has nothing to scan.
        m_map.Close();
        errno = EINVAL;
        return 0;
    }
    m_readOnly = true;
    return 1;
}

const std::uint8_t* CMemMapFile::Lock()
{
    if (!m_map.IsOpen())
        return nullptr;
    if (!m_locked) {
        MappingLock().lock();
        m_locked = true;
    }
    return m_map.Data().data();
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
    m_map.Close();
    m_name.clear();
}
