// libFuzzer target: arbitrary bytes decoded as one wave, result, sensor or
// inertial record and written as sentences.
#include "recorddecodefuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    return KalvoFuzzRecordDecode(data, size);
}
