#include "chartstatefuzz.h"

#include "charts/fakechart.h"

#include <cstdlib>

int KalvoFuzzChartState(const std::uint8_t* data, std::size_t size)
{
    pe::FakeChart chart;
    chart.recordGets(false);
    chart.setText(2105, "before");
    const auto before = chart.storeState();
    const std::span<const std::uint8_t> block(data, size);
    if (chart.loadState(block)) {
        // What was taken in is written out in a form that loads to itself.
        const auto again = chart.storeState();
        pe::FakeChart other;
        if (!other.loadState(again) || other.storeState() != again)
            std::abort();
    } else if (chart.storeState() != before) {
        std::abort();
    }
    return 0;
}
