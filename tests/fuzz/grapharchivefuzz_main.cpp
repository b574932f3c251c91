// libFuzzer target: arbitrary bytes loaded as a graph's archive.
#include "grapharchivefuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    return KalvoFuzzGraphArchive(data, size);
}
