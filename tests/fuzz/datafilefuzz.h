// One entry point that feeds arbitrary bytes to everything that reads a data
// file: the record scanner, the file information header, and opening the
// bytes as a data file of some extension (with its memory mapping). The
// libFuzzer target and the corpus test both call it. Bit 7 of the last byte
// has the records' checksums made to match first (checksumrepair.h).
#pragma once

#include <cstddef>
#include <cstdint>

int KalvoFuzzDataFile(const std::uint8_t* data, std::size_t size);
