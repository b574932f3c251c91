// Meanings the chart layer gives to property values, in one place.
//
//   what                         value            meaning
//   x data                       3016 = 1         x in 3013, OLE days (a date
//                                                 axis labelled through the
//                                                 platform's date formatter);
//                                                 else x in 2135 (floats)
//   x rows                       x array holding  subset k takes row k x P;
//                                subsets x points otherwise one row serves all
//   plotting method 3090 / 3011  0                line
//                                1                points
//                                2                line with points
//                                3                steps
//                                24               colour contour of 2900
//   missing value                -99999, NaN, inf a gap in a line; no colour
//                                                 (the cell unpainted) in a
//                                                 contour
//   x gap                        3212 (one double) points farther apart in x
//                                                 are not joined
//   line types 3216 / 3221       0                solid
//                                5                thick
//                                8                dotted
//   annotation label code        leading "|" and  l left, r right, t top,
//                                one letter       b bottom end of its line
//                                                 (either case); not drawn
//   2630[0] with 2490 set        "|...|"          drawn centred at the top
//   down-looking 3033            1                y axes run downwards
//   contour colour               2190[min(floor(z / 3685), count - 1)]
//   contour cells                2135, 2140, 2900 subsets x points: point p
//                                                 a frequency, subset d a
//                                                 direction, at d x P + p
//   right margin 3072            a text          its width is kept free at the
//                                                 chart's right edge, beyond
//                                                 the right axis and its labels
//                                                 (the contour's colour legend
//                                                 stands there)
//   automatic range              mode B 0 (or the  a side fitted to the data
//                                unpinned side)   lies 5 % of the span beyond
//                                                 it, so that no series runs
//                                                 on the frame; no span gets
//                                                 5 % of the value (1 at 0);
//                                                 a time x and the axes of a
//                                                 contour are fitted exactly
//   least span 3626 / 3061 /     a span > 0       a fitted axis (both sides
//   3251 (x, y, secondary y)                      fitted) narrower than it,
//                                                 margin included, spans it
//                                                 centred on the data
//   empty x range 3627           [from, to]       what a fitted x with no
//                                                 point shows (else 0 to 1)
//   right-click menu             2670 items       "|" a separator, 2668 (i, 0)
//                                                 a check; then "Undo Zoom"
//                                                 while zoomed (sends 3967)
//
// Colours are ARGB words (0xFFFF0000 red).
#pragma once

#include <cmath>
#include <cstdint>

namespace pe {

inline constexpr double kNoValue = -99999.0;

inline bool IsNoValue(double v) { return v == kNoValue || !std::isfinite(v); }

namespace plot {
inline constexpr int kLine = 0;
inline constexpr int kPoints = 1;
inline constexpr int kLineAndPoints = 2;
inline constexpr int kSteps = 3;
inline constexpr int kContour = 24;
} // namespace plot

namespace linetype {
inline constexpr int kSolid = 0;
inline constexpr int kThick = 5;
inline constexpr int kDotted = 8;
} // namespace linetype

// Colour tables written in Windows byte order (red in the low byte) to
// ARGB: 0xFFF0CAA6 gives 0xFFA6CAF0.
constexpr std::uint32_t FromWindowsColour(std::uint32_t c)
{
    return (c & 0xFF00FF00u) | ((c & 0xFFu) << 16) | ((c >> 16) & 0xFFu);
}
static_assert(FromWindowsColour(0xFFF0CAA6u) == 0xFFA6CAF0u);

} // namespace pe
