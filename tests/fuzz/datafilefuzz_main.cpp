// libFuzzer target: arbitrary bytes opened as a data file and scanned.
#include "datafilefuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    return KalvoFuzzDataFile(data, size);
}
