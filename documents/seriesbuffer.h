// A zero-filled array of the graph data store. A store of a long window
// takes hundreds of megabytes, so the array comes from the system as fresh
// zero pages (touched once, by the samples that fill them), in huge pages
// where the system offers them; a re-read of the same size zero-fills the
// pages it already holds.
#pragma once

#include <cstddef>

namespace documents_detail {

class ZeroedBlock {
public:
    ZeroedBlock() = default;
    ~ZeroedBlock() { Free(); }
    ZeroedBlock(const ZeroedBlock&) = delete;
    ZeroedBlock& operator=(const ZeroedBlock&) = delete;

    // `bytes` zero bytes; false (nothing held) when they cannot be had.
    bool Allocate(std::size_t bytes) noexcept;
    void Free() noexcept;

    void* Data() const noexcept { return data_; }
    std::size_t Size() const noexcept { return size_; }

private:
    void* data_ = nullptr;
    std::size_t size_ = 0;
    bool mapped_ = false;
};

} // namespace documents_detail

template <typename T>
class SeriesBuffer {
public:
    bool Allocate(std::size_t count) noexcept { return block_.Allocate(count * sizeof(T)); }
    void Free() noexcept { block_.Free(); }
    T* get() const noexcept { return static_cast<T*>(block_.Data()); }
    T& operator[](std::size_t i) const noexcept { return get()[i]; }
    std::size_t size() const noexcept { return block_.Size() / sizeof(T); }

private:
    documents_detail::ZeroedBlock block_;
};
