// One entry point that feeds arbitrary bytes to the current record decoders:
// the first bytes choose the set-up (beams, cells, coordinate system, flags,
// averaging), the rest is one record whose checksum is made to match, so
// that the decoders themselves are reached. It then averages and transforms.
#pragma once

#include <cstddef>
#include <cstdint>

int KalvoFuzzCurrentDecode(const std::uint8_t* data, std::size_t size);
