// The saved placement of a child frame (platform/windowplacement.h, the
// 44-byte record of the workspace file) mapped to and from a QMdiSubWindow.
//
// Reading: show command 3 when maximised, 2 when minimised, else 1; the
// normal rectangle is the frame's restored geometry in the area's viewport
// (right and bottom exclusive); the minimised and maximised positions are
// unset (-1, -1); length 44, flags 0.
// Applying: show command 3 maximises, 2 minimises, any other shows normal;
// the rectangle is clamped into the area first, so that a record from a
// larger screen (or a damaged one) never puts a frame out of reach. A
// record of all 44 bytes zero means "no placement" and changes nothing.
#pragma once

#include "platform/windowplacement.h"

#include <cstdint>
#include <span>

class QMdiSubWindow;
class QRect;

namespace fw {

// Keeps the frame's restored geometry while it is maximised or minimised
// (QMdiSubWindow does not tell it); PlacementOf uses it. Frames made by the
// document templates are tracked already.
void TrackNormalGeometry(QMdiSubWindow& frame);

WindowPlacement PlacementOf(const QMdiSubWindow& frame);

// False (nothing changed) for the empty record.
bool ApplyPlacement(QMdiSubWindow& frame, const WindowPlacement& placement);
// The stored bytes: a record of another length than 44 is ignored (false).
bool ApplyPlacementBytes(QMdiSubWindow& frame, std::span<const std::uint8_t> bytes);

// `rect` (left, top, right, bottom with right and bottom exclusive, any
// values) as a rectangle inside `area` (an empty area clamps nothing but the
// size's sign); computed without overflow.
QRect ClampIntoArea(const std::int32_t normal[4], const QRect& area, int minWidth, int minHeight);

} // namespace fw
