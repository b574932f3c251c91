// libFuzzer target: arbitrary bytes loaded as a chart's state block.
#include "chartstatefuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    return KalvoFuzzChartState(data, size);
}
