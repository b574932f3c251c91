// The single static processing context and the version text.
#include "wavestate.h"

#include <cstring>

namespace tmx {

WaveProcessingState gState{};

void ResetAllState()
{
    std::memset(&gState, 0, sizeof gState);
}

} // namespace tmx

extern "C" int32_t QMGetTidemathixVer(char* buffer, int16_t length)
{
    // Bounded copy padded with zero bytes: a buffer of 4 characters or fewer
    // receives the text without a terminator.
    static const char kVersion[] = "3.38";
    if (buffer == nullptr || length <= 0)
        return 0;
    std::strncpy(buffer, kVersion, static_cast<std::size_t>(length));
    return 0;
}
