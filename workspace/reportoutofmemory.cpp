/*
 * Turns a set out-of-memory mark into one error message, clearing it first so it isn't reported
 * twice.
 */
#include "workspace/reportoutofmemory.h"

#include "platform/outofmemory.h"
#include "platform/prompt.h"

bool ReportOutOfMemory()
{
    if (!fw::IsOutOfMemoryMarkSet())
        return false;
    fw::ClearOutOfMemoryMark();
    fw::Notify("Not enough memory.\nConsider installing the 64-bit version of Kalvo.", fw::PromptKind::Error);
    return true;
}
