// Read-only memory mapping of a whole data file. The data documents and the
// processing run scan files of hundreds of megabytes in place through it.
// Another program cutting the file short while it is mapped makes a read of
// the lost pages fault (the system does not forbid it); readers therefore
// hold a mapping only for the one scan they make.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "platform/mmap.h"

class CMemMapFile {
public:
    CMemMapFile();
    ~CMemMapFile();
    CMemMapFile(const CMemMapFile&) = delete;
    CMemMapFile& operator=(const CMemMapFile&) = delete;

    // Maps `viewSize` bytes from `offset` (0 = the whole file). Returns 1 on
    // success; 0 for a missing, unreadable, unmappable or empty file, with
    // errno left as the failing call set it. The object stays closed then.
    int Open(const std::string& path, std::uint64_t offset = 0, std::uint64_t viewSize = 0);

    // The view's base, held by this object until Unlock; null when nothing is
    // mapped. All mappings of the program share one lock, as every reader
    // runs on the user-interface thread; it is recursive so that one thread
    // may hold two files at once.
    const std::uint8_t* Lock();
    // Releases the lock when this object holds it; 1 if it did.
    int Unlock();
    void Close();

    bool IsOpen() const noexcept { return m_map.IsOpen(); }
    bool IsLocked() const noexcept { return m_locked; }
    std::uint64_t GetViewSize() const noexcept { return m_map.Size(); }
    const std::string& GetName() const noexcept { return m_name; }
    bool IsReadOnly() const noexcept { return m_readOnly; }

private:
    fw::MappedFile m_map;
    bool m_readOnly = true;
    std::string m_name; // always empty; kept for the record
    bool m_locked = false;
};
