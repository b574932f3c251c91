// The state block of a chart in the workspace file: a uint32 length, then
// that many bytes. Blocks written by this program begin with their own
// magic and a version; a block that does not (written by another charting
// engine) cannot be read and is passed over by its length.
//
//     uint32 length (8 + n), "KLVC", uint16 version, uint16 0, n bytes
#pragma once

#include "platform/archive.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace fw {

inline constexpr std::uint8_t kStateBlockMagic[4] = {'K', 'L', 'V', 'C'};
inline constexpr std::uint32_t kStateBlockHeaderSize = 8;

struct StateBlock {
    std::uint16_t version = 0;
    std::vector<std::uint8_t> payload;
};

void WriteStateBlock(Archive& ar, std::uint16_t version, Bytes payload);
// Our block, or no value for a foreign one, which has been skipped. The
// length is checked against the bytes left first (badFormat).
std::optional<StateBlock> ReadStateBlock(Archive& ar);

} // namespace fw
