// One entry point that feeds arbitrary bytes to the wave burst, stored wave
// result, sensor and inertial decoders and to the proprietary sentence
// writers: the first bytes choose the set-ups (instrument kind, analog
// modes, averaging, beams and cells of the file), the rest is one record
// whose checksum is made to match, so that the decoders themselves are
// reached.
#pragma once

#include <cstddef>
#include <cstdint>

int KalvoFuzzRecordDecode(const std::uint8_t* data, std::size_t size);
