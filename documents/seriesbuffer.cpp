/*
 * Hands out zero-filled blocks for the series arrays, from an anonymous mapping when large or from
 * calloc otherwise, and remembers the source so that Free can give each back the right way.
 */
#include "documents/seriesbuffer.h"

#include <cstdlib>
#include <cstring>

#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace documents_detail {

namespace {

// Blocks from this size on are mapped directly.
constexpr std::size_t kMapFrom = std::size_t{2} << 20;

} // namespace

bool ZeroedBlock::Allocate(std::size_t bytes) noexcept
{
    // An equal size keeps the block and its address; another size frees the old block first, so a
    // failed request leaves nothing held.
    if (data_ != nullptr && bytes == size_) {
        std::memset(data_, 0, size_);
        return true;
    }
    Free();
    // Zero bytes succeed with a null Data().
    if (bytes == 0)
        return true;
#if defined(__linux__)
    if (bytes >= kMapFrom) {
        void* p = ::mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (p == MAP_FAILED)
            return false;
        // A hint only: without huge pages the block works the same.
        (void)::madvise(p, bytes, MADV_HUGEPAGE);
        data_ = p;
        size_ = bytes;
        mapped_ = true;
        return true;
    }
#endif
    void* p = std::calloc(bytes, 1);
    if (p == nullptr)
        return false;
    data_ = p;
    size_ = bytes;
    mapped_ = false;
    return true;
}

void ZeroedBlock::Free() noexcept
{
    if (data_ == nullptr)
        return;
#if defined(__linux__)
    if (mapped_)
        ::munmap(data_, size_);
    else
        std::free(data_);
#else
    std::free(data_);
#endif
    // Clearing the fields makes a second Free, as from the destructor, harmless.
    data_ = nullptr;
    size_ = 0;
    mapped_ = false;
}

} // namespace documents_detail
