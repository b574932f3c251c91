// The chart's state block: what the store-state entry hands out and the
// load-state entry takes back, kept by the graph inside the workspace file.
//
// Layout (little-endian):
//   "KPEC"                        4 bytes
//   version                       uint32, 1
//   value count                   uint32
//   per value, in increasing (id, axis) order:
//     id int32, axis uint8, kind uint8 (PropertyKind), then
//       Int     int32
//       Text    uint32 length, bytes
//       Doubles uint32 count, count x float64
//       Floats  uint32 count, count x float32
//       Ints    uint32 count, count x int32
//       Texts   uint32 count, count x (uint32 length, bytes)
//   zoom frame count              uint32
//   per frame: x from, x to (float64), axis count uint32 (at most 16),
//              per axis y from, y to (float64)
// Nothing may follow. A block that breaks any of this (another magic or
// version, a length past the end, an unknown id, a kind or axis the table
// does not allow, values out of order) is refused as a whole.
#pragma once

#include "charts/propertystore.h"

#include <cstdint>
#include <span>
#include <vector>

namespace pe {

// One zoom step: the x window and the y window of each stacked axis.
struct ZoomFrame {
    double xFrom = 0.0;
    double xTo = 0.0;
    std::vector<std::pair<double, double>> y;
    friend bool operator==(const ZoomFrame&, const ZoomFrame&) = default;
};

inline constexpr std::uint32_t kStateBlockVersion = 1;

std::vector<std::uint8_t> WriteStateBlock(const PropertyStore& store, const std::vector<ZoomFrame>& zooms);

// Reads a whole block into the two outputs; on false they are untouched.
// Never allocates more than the block's own size justifies.
bool ReadStateBlock(std::span<const std::uint8_t> block, PropertyStore& store, std::vector<ZoomFrame>& zooms);

} // namespace pe
