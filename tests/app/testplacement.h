// A child frame's placement record for tests: shown normally at the given
// rectangle, no minimised or maximised position.
#pragma once

#include "framework/placement.h"

namespace apptest {

inline fw::WindowPlacement Placement(int left, int top, int right, int bottom)
{
    fw::WindowPlacement p;
    p.length = 44;
    p.showCmd = 1;
    p.minPosition[0] = p.minPosition[1] = -1;
    p.maxPosition[0] = p.maxPosition[1] = -1;
    p.normalPosition[0] = left;
    p.normalPosition[1] = top;
    p.normalPosition[2] = right;
    p.normalPosition[3] = bottom;
    return p;
}

} // namespace apptest
