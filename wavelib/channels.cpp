// Channel preparation: beam directions, velocity rotation, the channel set with
// its measuring points, the transforms into the spectrum store and the
// sampling-delay correction.
#include "wavestate.h"

#include <cmath>
#include <cstring>

namespace tmx {

namespace {

using Mat3 = double[3][3];

double Rad(double degrees)
{
    return degrees * kPi / 180.0;
}

// H(psi) with psi = heading - 90 degrees: instrument frame to earth (east,
// north, up).
void HeadingMatrix(double heading, Mat3 out)
{
    // At heading 90 the matrix is the identity. At heading 0, psi is -90, so c = 0 and s = -1:
    // instrument X goes to north and instrument Y to minus east.
    const double psi = Rad(heading - 90.0);
    const double c = std::cos(psi), s = std::sin(psi);
    const Mat3 h = {{c, s, 0.0}, {-s, c, 0.0}, {0.0, 0.0, 1.0}};
    std::memcpy(out, h, sizeof h);
}

void TiltMatrix(double pitchDeg, double rollDeg, Mat3 out)
{
    // With pitch and roll both 0 this gives the identity. The callers put it to the right of the
    // heading matrix, so tilt is applied to a vector before heading.
    const double p = Rad(pitchDeg), r = Rad(rollDeg);
    const double cp = std::cos(p), sp = std::sin(p), cr = std::cos(r), sr = std::sin(r);
    const Mat3 m = {{cp, -sp * sr, -cr * sp}, {0.0, cr, -sr}, {sp, sr * cp, cr * cp}};
    std::memcpy(out, m, sizeof m);
}

void BeamMatrix(Mat3 out)
{
    // The geometry words are stored row by row as integers scaled by 4096, so a word of 4096
    // becomes 1.0 and one of -2048 becomes -0.5.
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 3; ++c)
            out[r][c] = gState.beamGeometry[3 * r + c] / 4096.0;
    }
}

void Identity(Mat3 out)
{
    const Mat3 m = {{1.0, 0.0, 0.0}, {0.0, 1.0, 0.0}, {0.0, 0.0, 1.0}};
    std::memcpy(out, m, sizeof m);
}

// (A P T) and its inverse; false when it cannot be inverted.
bool ChannelFrameBeamInverse(Mat3 inverse)
{
    const WaveProcessingState& s = gState;
    Mat3 a, p, t, ap, apt;
    // Heading 0 is used here in place of the measured heading, so the result depends only on
    // pitch, roll and the beam matrix.
    HeadingMatrix(0.0, a);
    TiltMatrix(s.pitch, s.roll, p);
    BeamMatrix(t);
    MultiplyMatrix3(a, p, ap);
    MultiplyMatrix3(ap, t, apt);
    double rhs[3][3];
    std::memcpy(rhs, p, sizeof rhs);
    double inv[9];
    if (SolveGaussJordan(&apt[0][0], 3, &rhs[0][0], 3, inv) != 0)
        return false;
    // The solver's success code is not enough: a nearly singular matrix can still give infinities
    // or NaN, and these would spread into the directions and the rotated series.
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 3; ++c) {
            inverse[r][c] = inv[3 * r + c];
            if (!std::isfinite(inverse[r][c]))
                return false;
        }
    }
    return true;
}

void Apply(const Mat3 m, const float in[3], float out[3])
{
    // The input and output must be different arrays, because out[0] is written while in[0] is
    // still needed for the next two rows.
    for (int r = 0; r < 3; ++r)
        out[r] = static_cast<float>(m[r][0] * in[0] + m[r][1] * in[1] + m[r][2] * in[2]);
}

// Replaces every sample triple of velocity series 0..2 by m times it.
void RotateSeries(const Mat3 m)
{
    // The series are overwritten in place, so a mean wanted in the old frame has to be taken
    // before this call, and a second call would rotate the samples again. The fourth series is
    // left alone.
    WaveProcessingState& s = gState;
    for (int k = 0; k < s.sampleCount; ++k) {
        const float in[3] = {s.velocitySeries[0][k], s.velocitySeries[1][k], s.velocitySeries[2][k]};
        float out[3];
        Apply(m, in, out);
        for (int c = 0; c < 3; ++c)
            s.velocitySeries[c][k] = out[c];
    }
}

void MeanOfSeries(float out[3])
{
    const WaveProcessingState& s = gState;
    for (int c = 0; c < 3; ++c)
        out[c] = static_cast<float>(SeriesMean(s.velocitySeries[c], s.sampleCount));
}

// Family-16 solution of four slanted beams into instrument X, Y, Z, in place
// in velocity series 0..2.
void FourBeamSolution()
{
    // Opposite beams are paired: their difference gives the horizontal component and the average
    // of all four gives the vertical. With a beam angle of 30 and no tilt, sp2 is 1, so b1 = 0.5
    // and b3 = -0.5 give x = 1. A zero sine or cosine gives 0 instead of a division by zero. All
    // four series are read whatever beamsIncluded says, and series 3 keeps its beam values.
    WaveProcessingState& s = gState;
    const double bp = Rad(static_cast<double>(s.beamAngle) - s.pitch);
    const double br = Rad(static_cast<double>(s.beamAngle) - s.roll);
    const double sp2 = 2.0 * std::sin(bp), sr2 = 2.0 * std::sin(br);
    const double cp = std::cos(bp), cr = std::cos(br);
    for (int k = 0; k < s.sampleCount; ++k) {
        const double b1 = s.velocitySeries[0][k], b2 = s.velocitySeries[1][k];
        const double b3 = s.velocitySeries[2][k], b4 = s.velocitySeries[3][k];
        const double x = sp2 != 0.0 ? (b1 - b3) / sp2 : 0.0;
        const double y = sr2 != 0.0 ? (b4 - b2) / sr2 : 0.0;
        const double z = (cp != 0.0 && cr != 0.0) ? (b1 / cp + b2 / cr + b3 / cp + b4 / cr) / 4.0 : 0.0;
        s.velocitySeries[0][k] = static_cast<float>(x);
        s.velocitySeries[1][k] = static_cast<float>(y);
        s.velocitySeries[2][k] = static_cast<float>(z);
    }
}

void SetDirection(int slot, double x, double y, double z)
{
    WaveProcessingState& s = gState;
    // Directions past the end of the table are dropped, but callers still advance their slot
    // number.
    if (slot >= kMaxChannels)
        return;
    s.channelDirX[slot] = static_cast<float>(x);
    s.channelDirY[slot] = static_cast<float>(y);
    s.channelDirZ[slot] = static_cast<float>(z);
}

// Beam directions of the families with a beam matrix. Returns the number of
// slots written.
int WriteBeamDirections(const Mat3 inverse)
{
    // Slots are packed in beam order without gaps, and the channel preparation must fill its slots
    // in the same order for a direction to belong to its series. Bits 1 and 4 alone put the first
    // beam in slot 0 and the third in slot 1.
    const WaveProcessingState& s = gState;
    const int bits = s.beamsIncluded;
    double rollV = s.roll;
    const auto firstWord = static_cast<uint16_t>(s.beamGeometry[0]);
    // The 5 degrees go into a local copy, so only the vertical vector v sees them; the tilt
    // matrices keep the measured roll.
    if (firstWord >= 9001 && firstWord <= 9999)
        rollV = static_cast<double>(s.roll + 5.0f);
    const double p = Rad(s.pitch), r = Rad(rollV);
    const double v[3] = {std::sin(r), -std::cos(r) * std::sin(p), std::cos(r) * std::cos(p)};
    int slot = 0;
    for (int b = 0; b < 3; ++b) {
        if (bits & (1 << b))
            SetDirection(slot++, inverse[b][0], inverse[b][1], inverse[b][2]);
    }
    // With bits 15 both this line and the next write the vertical, to slots 3 and 4. With bits 7
    // only the next one does, to slot 3, which is where the SUV track channel looks for its
    // direction.
    if (bits & 8)
        SetDirection(slot++, v[0], v[1], v[2]);
    // The slot after three beams takes the vertical even without beam 4.
    if (bits & 1)
        SetDirection(slot++, v[0], v[1], v[2]);
    return slot;
}

// Analytic directions of the family-16 instrument (four slanted beams and a
// vertical one).
void WriteAnalyticDirections()
{
    // Tilt changes the off-vertical angle of each beam and leaves its azimuth alone. With a beam
    // angle of 25 and a pitch of 5, the first beam stands 20 degrees off the vertical and the
    // third 30. Slots are packed as in WriteBeamDirections, with the vertical beam last.
    const WaveProcessingState& s = gState;
    const int bits = s.beamsIncluded;
    const double b = s.beamAngle;
    auto dir = [](double azimuthDeg, double offVerticalDeg, double out[3]) {
        const double a = Rad(azimuthDeg), q = Rad(offVerticalDeg);
        out[0] = std::cos(a) * std::sin(q);
        out[1] = std::sin(a) * std::sin(q);
        out[2] = std::cos(q);
    };
    const struct {
        int bit;
        double azimuth;
        double offVertical;
    } beams[] = {{1, 90.0, b - s.pitch}, {2, 0.0, b + s.roll}, {4, -90.0, b + s.pitch}, {8, 180.0, b - s.roll}};
    int slot = 0;
    for (const auto& beam : beams) {
        if (bits & beam.bit) {
            double d[3];
            dir(beam.azimuth, beam.offVertical, d);
            SetDirection(slot++, d[0], d[1], d[2]);
        }
    }
    if (bits & 16) {
        const double p = Rad(s.pitch), r = Rad(s.roll);
        SetDirection(slot, std::sin(r), -std::sin(p), std::cos(std::fabs(r)) * std::cos(std::fabs(p)));
    }
}

// Transforms a series into the store slot.
void StoreChannelSpectrum(int slot, const float* series)
{
    // The transform works in place, so it runs on the scratch copy and the time series stays
    // usable. Its result is read as two halves: for n = 1024 the real parts are work[0..511] and
    // the imaginary parts work[512..1023].
    WaveProcessingState& s = gState;
    const int n = s.sampleCount;
    float* const work = s.seriesCopy;
    std::memcpy(work, series, sizeof(float) * static_cast<std::size_t>(n));
    RealFftSpectrum(work, n);
    std::memcpy(s.spectrumRe[slot], work, sizeof(float) * static_cast<std::size_t>(n / 2));
    std::memcpy(s.spectrumIm[slot], work + n / 2, sizeof(float) * static_cast<std::size_t>(n / 2));
}

void ClearChannelSpectrum(int slot)
{
    // Used for slots that get a direction and a measuring point but no series here; zeroing
    // removes whatever an earlier run left in the shared store.
    WaveProcessingState& s = gState;
    std::memset(s.spectrumRe[slot], 0, sizeof s.spectrumRe[slot]);
    std::memset(s.spectrumIm[slot], 0, sizeof s.spectrumIm[slot]);
}

void AddChannel(int slot, int kind)
{
    WaveProcessingState& s = gState;
    s.channelKind[slot] = kind;
}

// Measuring points of the array slots and the pressure channel's own point.
void PlaceChannels(bool mlmBranch)
{
    // Needs channelKind, the directions and arrayPointCount to be set already. Heights are counted
    // down from the surface, with the pressure channel at the origin and z = p. For p = 10 and
    // cellDistance = 6, an upright beam gets z = 4, while a track slot with a vertical cosine of 1
    // gets z = 0. Family 16 in the MLM branch uses the cell distance itself as the height, without
    // the slant.
    WaveProcessingState& s = gState;
    const float p = s.meanPressure;
    for (int ch = 0; ch < s.arrayPointCount; ++ch) {
        if (s.channelKind[ch] == kKindBeam) {
            s.channelX[ch] = s.cellDistance * s.channelDirX[ch];
            s.channelY[ch] = s.cellDistance * s.channelDirY[ch];
            s.channelZ[ch] = (mlmBranch && s.familyCode == 16) ? p - s.cellDistance
                                                                 : p - s.cellDistance * s.channelDirZ[ch];
        } else if (s.channelKind[ch] == kKindTrack) {
            s.channelX[ch] = p * s.channelDirX[ch];
            s.channelY[ch] = p * s.channelDirY[ch];
            s.channelZ[ch] = p - p * s.channelDirZ[ch];
        }
    }
    const int pc = s.arrayPointCount;
    s.channelX[pc] = 0.0f;
    s.channelY[pc] = 0.0f;
    s.channelZ[pc] = p;
    // The direction tables may have written a vertical into this slot, as with bits 7 and no track
    // channel, so it is cleared for the pressure channel.
    s.channelDirX[pc] = 0.0f;
    s.channelDirY[pc] = 0.0f;
    s.channelDirZ[pc] = 0.0f;
}

void AddPressureChannel()
{
    WaveProcessingState& s = gState;
    // Pressure always takes the slot after the array points. It counts in channelCount but not in
    // arrayPointCount: three beams and a track give 3 velocity channels, 4 array points and 5
    // channels.
    const int pc = s.arrayPointCount;
    AddChannel(pc, kKindPressure);
    s.channelCount = pc + 1;
    StoreChannelSpectrum(pc, s.pressureSeries);
}

void PrepareMlmChannels(const Mat3 inverse, bool family16)
{
    // Brings the series to beam velocities, whatever frame they were recorded in, and keeps the
    // mean current in earth coordinates. The inverse is used only for earth data of the matrix
    // families; family 16 ignores it, leaves its series as they are and reports a zero mean.
    WaveProcessingState& s = gState;
    const int bits = s.beamsIncluded;
    if (family16) {
        s.meanVelocity[0] = s.meanVelocity[1] = s.meanVelocity[2] = 0.0f;
    } else if (s.coordCode == 0) {
        // Earth velocities become virtual beam velocities of an instrument at
        // heading 0, so the directions are already compass-referenced.
        MeanOfSeries(s.meanVelocity);
        RotateSeries(inverse);
        s.headingCorrected = static_cast<float>(s.directionalOffset);
    } else if (s.coordCode == 2) {
        // The series are beam velocities already, so only their means are turned to earth, through
        // beam matrix, tilt and heading in that order.
        Mat3 h, p, t, hp, hpt;
        HeadingMatrix(s.heading, h);
        TiltMatrix(s.pitch, s.roll, p);
        BeamMatrix(t);
        MultiplyMatrix3(h, p, hp);
        MultiplyMatrix3(hp, t, hpt);
        float means[3];
        MeanOfSeries(means);
        Apply(hpt, means, s.meanVelocity);
    } else {
        // Instrument XYZ velocities: back to beam velocities.
        Mat3 t, tinv, h, p, hp;
        BeamMatrix(t);
        double rhs[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
        double inv[9];
        if (SolveGaussJordan(&t[0][0], 3, rhs, 3, inv) == 0) {
            for (int r = 0; r < 3; ++r) {
                for (int c = 0; c < 3; ++c)
                    tinv[r][c] = inv[3 * r + c];
            }
            // The means must be taken before RotateSeries replaces the XYZ samples by beam values.
            // If the beam matrix cannot be inverted, neither the series nor the mean velocity is
            // changed.
            float means[3];
            MeanOfSeries(means);
            HeadingMatrix(s.heading, h);
            TiltMatrix(s.pitch, s.roll, p);
            MultiplyMatrix3(h, p, hp);
            Apply(hp, means, s.meanVelocity);
            RotateSeries(tinv);
        }
    }

    // Follows the packing of the direction tables, so slot i here matches direction i there.
    int slot = 0;
    const int beamBits = family16 ? 4 : 3;
    for (int b = 0; b < beamBits; ++b) {
        if (bits & (1 << b)) {
            AddChannel(slot, kKindBeam);
            StoreChannelSpectrum(slot, s.velocitySeries[b]);
            ++slot;
        }
    }
    // Outside family 16, bit 8 has two uses: under MLM the fourth series becomes one more beam
    // channel, under MLMST the same bit gives the track channel below.
    if (!family16 && (bits & 8) && s.effectiveMethod == WaveMethodMLM) {
        AddChannel(slot, kKindBeam);
        StoreChannelSpectrum(slot, s.velocitySeries[3]);
        ++slot;
    }
    s.velocityChannelCount = slot;
    const int trackBit = family16 ? 16 : 8;
    s.trackSlotAdded = 0;
    if ((bits & trackBit) && s.effectiveMethod == WaveMethodMLMST) {
        AddChannel(slot, kKindTrack);
        ClearChannelSpectrum(slot);
        s.trackVerticalCosine = s.channelDirZ[slot];
        s.trackSlotAdded = 1;
        ++slot;
    }
    // The count has to be set before the next two calls, since both take it as the slot of the
    // pressure channel.
    s.arrayPointCount = slot;
    PlaceChannels(true);
    AddPressureChannel();
}

void PreparePuvSuvChannels(bool family16)
{
    // Unlike the MLM branch, this turns the series themselves to earth coordinates. Earth data
    // stay as they are, beam data go through the beam matrix or the four-beam solution, and other
    // data need only tilt and heading.
    WaveProcessingState& s = gState;
    s.headingCorrected = static_cast<float>(s.directionalOffset);
    const bool suv = s.effectiveMethod == WaveMethodSUV;

    Mat3 m;
    bool rotate = true;
    Mat3 h, p, hp;
    HeadingMatrix(s.heading, h);
    TiltMatrix(s.pitch, s.roll, p);
    MultiplyMatrix3(h, p, hp);
    if (s.coordCode == 0) {
        Identity(m);
        rotate = false;
    } else if (s.coordCode == 2 && !family16) {
        Mat3 t;
        BeamMatrix(t);
        MultiplyMatrix3(hp, t, m);
    } else if (s.coordCode == 2) {
        // Must come before the rotation, because hp expects instrument X, Y, Z in series 0..2.
        FourBeamSolution();
        std::memcpy(m, hp, sizeof m);
    } else {
        std::memcpy(m, hp, sizeof m);
    }
    if (rotate)
        RotateSeries(m);
    // Taken after the rotation, so the means are east, north and up in each case.
    MeanOfSeries(s.meanVelocity);

    // East, north and up always take the first three slots: the estimator
    // reads east and north from slots 0 and 1.
    int slot = 0;
    for (int c = 0; c < 3; ++c) {
        AddChannel(slot, kKindBeam);
        StoreChannelSpectrum(slot, s.velocitySeries[c]);
        ++slot;
    }
    // Keeps the slots in step with WriteAnalyticDirections, which gives slot 3 to the fourth beam
    // when bit 8 is set. Without this empty channel the track would take that beam's direction
    // instead of the vertical one in slot 4.
    if (family16 && (s.beamsIncluded & 8)) {
        AddChannel(slot, kKindBeam);
        ClearChannelSpectrum(slot);
        ++slot;
    }
    s.velocityChannelCount = slot;
    s.trackSlotAdded = 0;
    s.trackVerticalCosine = 1.0f;
    if (suv) {
        AddChannel(slot, kKindTrack);
        ClearChannelSpectrum(slot);
        // For earth data the cosine stays at the 1.0 set above.
        if (s.coordCode != 0)
            s.trackVerticalCosine = s.channelDirZ[slot];
        s.trackSlotAdded = 1;
        ++slot;
    }
    s.arrayPointCount = slot;
    PlaceChannels(false);
    AddPressureChannel();
}

} // namespace

bool BeamGeometryInvertible()
{
    // Family 16 takes its directions from the beam angle and never uses the beam matrix, so there
    // is nothing to invert.
    if (gState.familyCode == 16)
        return true;
    Mat3 inverse;
    return ChannelFrameBeamInverse(inverse);
}

void TransformAndFftChannels()
{
    // Directions come first, since the preparation reads them for the measuring points and the
    // track cosine. When the geometry cannot be inverted the function returns with geometryValid 0
    // and the channel set as it was, so a caller has to check that flag before using the channels.
    WaveProcessingState& s = gState;
    Mat3 inverse;
    s.geometryValid = ChannelFrameBeamInverse(inverse) ? 1 : 0;
    if (!s.geometryValid)
        return;
    // The PUV/SUV estimators read east, north and up from slots 0..2 whatever
    // the beam bits, so their directions follow the same fixed order.
    const bool puvSuv = s.effectiveMethod == WaveMethodPUV || s.effectiveMethod == WaveMethodSUV;
    if (puvSuv) {
        // The three low bits are set only while the directions are written: 9 becomes 15 and is
        // then restored, so later code sees the beams really chosen.
        const int saved = s.beamsIncluded;
        s.beamsIncluded = (saved & ~7) | 7;
        WriteBeamDirections(inverse);
        s.beamsIncluded = saved;
    } else {
        WriteBeamDirections(inverse);
    }
    if (s.effectiveMethod == WaveMethodMLM || s.effectiveMethod == WaveMethodMLMST)
        PrepareMlmChannels(inverse, false);
    else if (puvSuv)
        PreparePuvSuvChannels(false);
}

void TransformAndFftChannelsAlt()
{
    // The family-16 counterpart of TransformAndFftChannels. No matrix is inverted, so the geometry
    // is valid in every case.
    WaveProcessingState& s = gState;
    s.geometryValid = 1;
    const bool puvSuv = s.effectiveMethod == WaveMethodPUV || s.effectiveMethod == WaveMethodSUV;
    if (puvSuv) {
        const int saved = s.beamsIncluded;
        s.beamsIncluded = (saved & ~7) | 7;
        WriteAnalyticDirections();
        s.beamsIncluded = saved;
    } else {
        WriteAnalyticDirections();
    }
    if (s.effectiveMethod == WaveMethodMLM || s.effectiveMethod == WaveMethodMLMST) {
        // Only fills the parameter: the family-16 branch of PrepareMlmChannels does not read it.
        Mat3 unused;
        Identity(unused);
        PrepareMlmChannels(unused, true);
    } else if (puvSuv) {
        PreparePuvSuvChannels(true);
    }
}

void ApplySamplingDelays()
{
    // Turns the phase of each stored spectrum by 2 pi f tau and leaves its amplitude alone. It
    // works in place on the store, so it must follow the transforms and run once for each of them;
    // a second run would shift the phases again.
    WaveProcessingState& s = gState;
    const int n = s.sampleCount;
    double previousTau = 0.0;
    for (int ch = 0; ch < s.channelCount && ch < kMaxChannels; ++ch) {
        double tau = 0.0;
        if (s.familyCode == 16) {
            tau = 0.0;
        } else if (s.channelKind[ch] == kKindBeam) {
            // The delay grows with the slot number: slot 0 has none and slot 2 has 0.125.
            tau = ch * 0.0625;
        } else if (s.channelKind[ch] == kKindTrack) {
            tau = 0.1875;
        } else if (s.channelKind[ch] == kKindPressure) {
            // Pressure is the last channel, so previousTau is the delay of the array slot before
            // it, 0.125 after three beams.
            if (s.familyCode == 0)
                tau = 0.32;
            else if (s.familyCode == 1)
                tau = previousTau;
            else if (s.rateCode == 2)
                tau = 0.17;
            else if (s.rateCode == 1)
                tau = 0.42;
            else if (s.rateCode == 0)
                tau = 0.587;
            else
                tau = previousTau;
        }
        // Stored before the early continue, so that a zero delay is carried on as well.
        previousTau = tau;
        if (tau == 0.0)
            continue;
        for (int m = 0; m < n / 2; ++m) {
            // With a sampling rate of 2 and n = 1024, bin 128 is f = 0.25; a delay of 0.32 then
            // gives phi = 2 pi * 0.08, about 0.50 radians.
            const float f = static_cast<float>(m) * s.samplingRate / static_cast<float>(n);
            const double phi = 2.0 * kPi * f * tau;
            const double c = std::cos(phi), sn = std::sin(phi);
            // Both parts are read before either is written, since each new value needs the two old
            // ones.
            const double re = s.spectrumRe[ch][m], im = s.spectrumIm[ch][m];
            s.spectrumRe[ch][m] = static_cast<float>(re * c - im * sn);
            s.spectrumIm[ch][m] = static_cast<float>(re * sn + im * c);
        }
    }
}

} // namespace tmx
