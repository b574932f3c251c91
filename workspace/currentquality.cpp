/*
 * Screens a current profile beam by beam and cell by cell for low signal, echo spikes, outlying
 * velocities, low correlation and sidelobe contamination. QMSetCurrentDataInfo must accept the
 * beam and cell layout first; QMCurrentQuality then uses that stored layout on every call until it
 * is replaced. Each check sets its own bit per beam and cell, and the bits of the beams in use are
 * merged into one verdict per cell.
 */
#include "workspace/currentquality.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>

namespace {

// dB per amplitude count above the noise level (the raw decoder's rule).
constexpr double kSnrPerCount = 0.43;
constexpr double kRadiansPerDegree = 3.14159265358979323846 / 180.0;
// The velocity-variation check needs this many cells for a deviation.
constexpr int kMinVariationCells = 3;

// With beamSubset zero every existing beam counts; otherwise bit n of the mask selects beam n, so
// a mask of 5 selects beams 0 and 2.
bool BeamInUse(const CurrentQualityParams& p, int beam, int beams) noexcept
{
    if (beam >= beams)
        return false;
    if (p.beamSubset == 0)
        return true;
    return (static_cast<std::uint32_t>(p.beamMask) >> beam & 1u) != 0;
}

// An amplitude below the noise gives 0, not a negative ratio; amplitude 100 over noise 60 gives 40
// * 0.43 = 17.2 dB.
double Snr(std::uint8_t amplitude, std::uint8_t noise) noexcept
{
    return std::max(0, static_cast<int>(amplitude) - static_cast<int>(noise)) * kSnrPerCount;
}

} // namespace

std::int32_t CurrentQualityChecks::QMSetCurrentDataInfo(const CurrentDataInfo* info)
{
    if (info == nullptr)
        return 0;
    CurrentDataInfo copy;
    std::memcpy(&copy, info, sizeof copy);
    // These bounds keep the later loops inside the fixed-size arrays. A refused layout also
    // discards the earlier one, whereas a null pointer leaves it in force.
    if (copy.beams < 0 || copy.beams > kQualityMaxBeams || copy.cells < 0 || copy.cells > kQualityMaxCells) {
        hasInfo_ = false;
        return 0;
    }
    info_ = copy;
    hasInfo_ = true;
    return 1;
}

std::int32_t CurrentQualityChecks::QMCurrentQuality(const CurrentQualityParams* params,
                                                   const CurrentQualitySample* sample, CurrentQualityArea1* area1,
                                                   CurrentQualityArea2* area2)
{
    if (!hasInfo_ || params == nullptr || sample == nullptr || area1 == nullptr || area2 == nullptr)
        return 0;
    // The records are packed and may lie anywhere: work on aligned copies.
    CurrentQualityParams p;
    std::memcpy(&p, params, sizeof p);
    auto in = std::make_unique<CurrentQualitySample>();
    std::memcpy(in.get(), sample, sizeof *in);

    // Zeroed local results keep entries beyond the used beams and cells at 0, and the caller's
    // areas stay untouched when the call returns 0.
    CurrentQualityArea1 a1{};
    CurrentQualityArea2 a2{};
    const int beams = info_.beams;
    const int cells = info_.cells;

    std::uint8_t flags[kQualityMaxBeams][kQualityMaxCells] = {};
    for (int j = 0; j < beams; ++j) {
        const std::uint8_t noise = in->noise[j];
        bool hasCorrelation = false;
        double sum = 0.0;
        for (int i = 0; i < cells; ++i) {
            a2.velocity[j][i] = static_cast<float>(in->velocity[j][i]);
            a2.snr[j][i] = static_cast<float>(Snr(in->amplitude[j][i], noise));
            a2.third[j][i] = static_cast<float>(in->correlation[j][i]);
            // A beam whose correlations are all zero skips the correlation check.
            hasCorrelation = hasCorrelation || in->correlation[j][i] != 0;
            sum += in->velocity[j][i];
        }
        double deviation = 0.0;
        const double mean = cells > 0 ? sum / cells : 0.0;
        // With fewer cells the deviation stays 0, which switches the variation check off.
        // Velocities 0, 0, 3 give mean 1 and deviation 1.73, so the last lies 1.15 deviations out.
        if (cells >= kMinVariationCells) {
            double squares = 0.0;
            for (int i = 0; i < cells; ++i)
                squares += (in->velocity[j][i] - mean) * (in->velocity[j][i] - mean);
            deviation = std::sqrt(squares / (cells - 1));
        }

        const double cosBeam = std::cos(static_cast<double>(info_.beamAngle) * kRadiansPerDegree);
        const double depth = static_cast<double>(in->pressure);
        for (int i = 0; i < cells; ++i) {
            std::uint8_t f = 0;
            if (p.lowSnrCheck != 0 && static_cast<double>(a2.snr[j][i]) < static_cast<double>(p.lowSnrThreshold))
                f |= kQualityLowSnr;
            // Only a rise from the preceding cell counts, so cell 0 is exempt; 100 to 130 counts
            // is 12.9 dB.
            if (p.echoSpikeCheck != 0 && i > 0) {
                const double rise =
                    (static_cast<int>(in->amplitude[j][i]) - static_cast<int>(in->amplitude[j][i - 1])) * kSnrPerCount;
                if (rise > static_cast<double>(p.echoSpikeThreshold))
                    f |= kQualityEchoSpike;
            }
            if (p.velocityVariationCheck != 0 && deviation > 0.0 &&
                std::fabs(in->velocity[j][i] - mean) > static_cast<double>(p.velocityVariationThreshold) * deviation)
                f |= kQualityVelocityVariation;
            if (p.lowCorrelationCheck != 0 && hasCorrelation && in->correlation[j][i] < p.correlationThreshold)
                f |= kQualityLowCorrelation;
            if (p.sidelobeCheck != 0 && p.surfaceOrBottom == 0 && depth > 0.0) {
                // Distance along the beam to the cell's centre, made vertical by the cosine:
                // blanking 0.5, cell size 1 and i = 9 give 10.0, or 9.06 at 25 degrees, beyond a
                // limit of 0.9 * 10.
                const double along = static_cast<double>(info_.blanking) + (i + 0.5) * static_cast<double>(info_.cellSize);
                if (along * cosBeam > static_cast<double>(p.sidelobeFactor) * depth)
                    f |= kQualitySidelobe;
            }
            flags[j][i] = f;
            a1.beamFlags[j][i] = f;
        }
    }
    for (int i = 0; i < cells; ++i) {
        std::uint8_t checks = 0;
        // One flagged beam in use rejects the cell; flags of unused beams appear only in
        // beamFlags.
        for (int j = 0; j < beams; ++j)
            if (BeamInUse(p, j, beams))
                checks = static_cast<std::uint8_t>(checks | flags[j][i]);
        a1.cellChecks[i] = checks;
        a2.rejected[i] = checks != 0 ? 1u : 0u;
    }
    std::memcpy(area1, &a1, sizeof a1);
    std::memcpy(area2, &a2, sizeof a2);
    return 1;
}

// All callers share this one engine, and so the layout last set on it.
CurrentQualityEngine& DefaultCurrentQualityEngine()
{
    static CurrentQualityChecks engine;
    return engine;
}
