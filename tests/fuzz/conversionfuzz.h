// One entry point that converts arbitrary bytes as a data file of some
// extension with every export selection bit set, into a folder of its own.
// The libFuzzer target and the corpus test both call it. A progress call
// that breaks its contract (not strictly increasing, 0 or above 100) aborts.
// Bit 5 of the options byte (the second last) has the records' checksums
// made to match first (checksumrepair.h).
#pragma once

#include <cstddef>
#include <cstdint>

int KalvoFuzzConversion(const std::uint8_t* data, std::size_t size);
