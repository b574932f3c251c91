// kalvo_sample [--fine-velocity] OUT.wpr: writes the sample deployment of
// the wave-and-current profiler (three days of tidal currents and a storm's
// waves, with a few damaged records) for a first look at the program;
// --fine-velocity stores the profile velocities in 0.1 mm/s.
#include "testdata/sampledeployment.h"

#include <cstdio>
#include <exception>
#include <string>

int main(int argc, char** argv)
{
    testdata::SampleOptions options;
    int at = 1;
    if (argc == 3 && std::string(argv[1]) == "--fine-velocity") {
        options.fineVelocity = true;
        at = 2;
    }
    if (argc != at + 1 || std::string(argv[at]).empty() || argv[at][0] == '-') {
        std::fprintf(stderr, "usage: kalvo_sample [--fine-velocity] OUT.wpr\n");
        return 2;
    }
    try {
        const testdata::SampleDeployment sample = testdata::MakeSampleDeployment(options);
        sample.Write(argv[at]);
        std::printf("%s: %d profiles, %zu wave bursts\n", argv[at], sample.profiles, sample.bursts.size());
    } catch (const std::exception& e) {
        std::fprintf(stderr, "kalvo_sample: %s\n", e.what());
        return 1;
    }
    return 0;
}
