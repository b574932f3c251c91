// kalvo_sample OUT.wpr: writes the sample deployment of the wave-and-current
// profiler (three days of tidal currents and a storm's waves, with a few
// damaged records) for a first look at the program.
#include "testdata/sampledeployment.h"

#include <cstdio>
#include <exception>
#include <string>

int main(int argc, char** argv)
{
    if (argc != 2 || std::string(argv[1]).empty() || argv[1][0] == '-') {
        std::fprintf(stderr, "usage: kalvo_sample OUT.wpr\n");
        return 2;
    }
    try {
        const testdata::SampleDeployment sample = testdata::MakeSampleDeployment();
        sample.Write(argv[1]);
        std::printf("%s: %d profiles, %zu wave bursts\n", argv[1], sample.profiles, sample.bursts.size());
    } catch (const std::exception& e) {
        std::fprintf(stderr, "kalvo_sample: %s\n", e.what());
        return 1;
    }
    return 0;
}
