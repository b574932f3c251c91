/*
 * Builds the message for a failed bounds check and raises it, outside the templates that call it.
 */
#include "platform/le.h"

#include <string>

namespace fw::detail {

void ThrowRange(std::size_t offset, std::size_t width, std::size_t size)
{
    throw RangeError("read of " + std::to_string(width) + " bytes at offset " + std::to_string(offset) +
                     " past a buffer of " + std::to_string(size) + " bytes");
}

} // namespace fw::detail
