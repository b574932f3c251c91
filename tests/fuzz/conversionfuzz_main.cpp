// libFuzzer target: arbitrary bytes converted as a data file with every
// export selection bit set.
#include "conversionfuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    return KalvoFuzzConversion(data, size);
}
