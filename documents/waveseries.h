// The series of the wave documents: one table from a series type to the
// value of the burst record, and the spectrum readers' arrays over the
// current burst's results. The same type numbers are the subset ids of the
// wave charts.
#pragma once

#include "records/wavedataex.h"

#include <cstdint>
#include <vector>

// No value: gaps in lines, no colour in colour maps.
inline constexpr float kNoWaveValue = -99999.0f;

// What a series value needs besides the burst record.
struct WaveSeriesContext {
    double analogScale1 = 1.0;  // the view settings' analog scale 1
    int samplesPerBurst = 0;    // of the configuration
    int burstsRead = 0;         // first counter of the file's data information
};

// The value of `type` for the burst record: `index` is a sample number for
// the sample types and a frequency bin for the spectrum types (read for no
// other type). An index outside the record's arrays, an unknown type and
// every missing value give kNoWaveValue.
float WaveSeriesValue(const CWaveDataEx& rec, const WaveSeriesContext& ctx, int index, int type);

// The colour-scale step of a directional spectrum: m = largest / points;
// 0.25 when there are no bins or m is not positive, else m rounded up at its
// first significant decimal (0.0154 gives 0.02).
double DirectionalColourStep(double largest, int points, int frequencyCount);

// Whether a frequency lies below the alias cut-off of a burst. The library
// leaves the cut-off missing (-9) where no frequency of the array aliases, as
// for every single-point (PUV) burst: then the whole band is valid.
inline bool BelowAliasCutoff(float frequency, float cutoff)
{
    return !(cutoff > 0.0f && cutoff <= 1e30f) || frequency < cutoff;
}

// The spectrum series of a processed burst record, in the raw document's
// layout: `frequencyCount` bins (the AST count for the surface-track method
// 4, else the normal count) per series, element (series k, bin i) at
// k x F + i. Returns F, or 0 when the record holds no results.
int FillRawSpectrum(const CWaveDataEx& rec, const WaveSeriesContext& ctx, int method,
                    const std::vector<int>& types, std::vector<float>& x, std::vector<float>& values);

// The directional spectrum of a processed burst record: P x F values, element
// (bin i, direction point j) at j x F + i. Returns F, or 0 when the record's
// error code or the method rule out the requested spectrum.
int FillRawDirectionalSpectrum(const CWaveDataEx& rec, int method, int points, int spectrumType,
                               double& scale, std::vector<float>& x, std::vector<float>& y,
                               std::vector<float>& values);
