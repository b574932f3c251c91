// Radix-2 transform of the channel series.
#include "wavestate.h"

namespace tmx {

bool IsPowerOfTwo(int n)
{
    return n > 0 && (n & (n - 1)) == 0;
}

} // namespace tmx
