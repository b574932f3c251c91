// libFuzzer target: arbitrary bytes decoded as one current record.
#include "currentdecodefuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    return KalvoFuzzCurrentDecode(data, size);
}
