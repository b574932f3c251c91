/*
 * Readies the scour holder for new dimensions; distances and values stay untouched.
 */
#include "records/scourdata.h"

void CScourData::Reset(std::int32_t cellCount, std::int32_t beamCount) noexcept
{
    cells = cellCount;
    beams = beamCount;
    flag = 0;
    block.fill(0);
    table.fill(0);
}
