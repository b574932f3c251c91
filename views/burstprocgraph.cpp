#include "views/burstprocgraph.h"

#include "charts/chartapi.h"
#include "documents/burststsdoc.h"
#include "format/fileinfo.h"
#include "format/systemtime.h"
#include "platform/strformat.h"
#include "views/wavequantities.h"

#include <algorithm>
#include <cmath>
#include <span>
#include <vector>

namespace {

// A parameter that is not a number prints as the missing mark, never "nan".
double Printable(double v) { return std::isfinite(v) ? v : static_cast<double>(kNoWaveValue); }

} // namespace

void CBurstProcGraph::InitDefaults()
{
    CPEGraph::InitDefaults();
    if (!chart_)
        return;
    wavegraph::SetLineDefaults(*chart_, {"Wave spectrum", false, false});
    chart_->setText(3000, "Frequency (Hz)");
}

int CBurstProcGraph::QuantityOfAxis(const CPEAxis& axis) const
{
    return wavegraph::QuantityOfSubsets(wavegraph::SpectrumQuantities(), axis);
}

void CBurstProcGraph::CreateDefaultAxes()
{
    AddQuantityAxis(49);
    AddQuantityAxis(50);
}

void CBurstProcGraph::AddQuantityAxis(int quantity)
{
    wavegraph::AddQuantity(*this, wavegraph::SpectrumQuantities(), quantity);
    // The spectra start from the whole band; the fill narrows it to the
    // processing band.
    if (wavegraph::FindQuantity(wavegraph::SpectrumQuantities(), quantity) != nullptr)
        SetXScale(1, 0, 0.0, 0.5);
}

std::string CBurstProcGraph::ParameterText(double hm0, double tp, double dirTp)
{
    return fw::Format("|Hm0: %.2lf  -  Tp: %.2lf  -  DirTp: %.1lf|", Printable(hm0), Printable(tp), Printable(dirTp));
}

int CBurstProcGraph::FillSpectrum(CBurstTSDoc& document)
{
    if (!chart_)
        return 0;
    pe::ChartApi& c = *chart_;
    if (document.HasAst())
        c.setInt(3066, 0);
    std::vector<int> ids;
    std::vector<int> numbers;
    GetSubsetIds(ids, numbers);
    if (ids.empty())
        return 0;
    const float* x = nullptr;
    const float* values = nullptr;
    const int f = document.ReadSpectrum(ids, &x, &values);
    if (f <= 0 || x == nullptr || values == nullptr) {
        ClearData();
        return 0;
    }
    const std::size_t count = ids.size() * static_cast<std::size_t>(f);
    c.setInt(2120, f);
    c.setArray(2135, std::span<const float>(x, count));
    c.setArray(2140, std::span<const float>(values, count));

    // Unless the user fixed the frequency range, show the processing band up
    // to the highest frequency the sampling resolves.
    int modeA = 1;
    int modeB = 0;
    double minimum = 0.0;
    double maximum = 0.5;
    GetXScale(modeA, modeB, minimum, maximum);
    if (modeB == 0 || modeB == 2) {
        const CWaveProcParam& settings = GetWorkspaceWaveProcParam(document.GetAppState());
        const double nyquist = document.GetFileInfo().m_config.GetHalfWaveSamplingRate();
        const double from = RoundTo5Decimals(settings.m_startFrequency);
        const double to = RoundTo5Decimals(std::min(settings.m_endFrequency, nyquist));
        // A range that is not a number never reaches the chart.
        if (std::isfinite(from) && std::isfinite(to))
            SetXScale(modeA, 2, from, to);
    }

    const WavePar& p = document.GetBurst().wavePar;
    c.setElemText(2630, 0, ParameterText(p.Hm0, p.Tp, p.DirTp));
    c.setInt(2490, 1);
    SetTimeSubtitle(CSystemTime(document.GetBurst().burstTime).Format());
    Refresh();
    return 1;
}
