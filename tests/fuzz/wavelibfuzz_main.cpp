// libFuzzer target: arbitrary bytes as the settings, header and samples of
// one burst, processed by the wave library with every method. Any NaN or
// infinity in an output is a finding.
#include "wavelibfuzz.h"

#include <cstdio>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::string first;
    if (KalvoFuzzWaveLib(data, size, &first) != 0) {
        std::fprintf(stderr, "wave library output not finite: %s\n", first.c_str());
        std::abort();
    }
    return 0;
}
