// One entry point that feeds arbitrary bytes to the chart's state block
// reader, as a chart's load-state entry does with a block from a workspace
// file. The libFuzzer target and the corpus test both call it.
#pragma once

#include <cstddef>
#include <cstdint>

int KalvoFuzzChartState(const std::uint8_t* data, std::size_t size);
