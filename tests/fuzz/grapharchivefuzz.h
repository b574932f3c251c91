// One entry point that loads arbitrary bytes as a graph's archive inside a
// workspace file, on a fake chart. The libFuzzer target and the corpus test
// both call it.
#pragma once

#include <cstddef>
#include <cstdint>

int KalvoFuzzGraphArchive(const std::uint8_t* data, std::size_t size);
