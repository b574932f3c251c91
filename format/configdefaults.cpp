// CConfig: default configurations per instrument kind, the planning choices
// of a configuration that does not come from a file, the timing counts
// computed from the distances, and UpdateDerived.
#include "format/config.h"

#include "format/instrumentkind.h"
#include "format/oceanhelpers.h"
#include "platform/calendar.h"
#include "platform/numeric.h"

#include <algorithm>
#include <cmath>

using fw::RoundHalfAway;
using fw::SafeDiv;
using fw::SafeIntDiv;

namespace {

// The value counts days, with the time of day as the fraction, so adding 1 moves a date by exactly
// one day. The season starts in ApplyPlanningChoices rely on this.
double Today() { return fw::OleDateTime::GetCurrentTime().GetValue(); }

// Distance-measurement block of the profiler (user words 486-508).
constexpr std::array<std::int16_t, 12> kDistanceBlock = {-92, -92, -92, -92, -61, -31, 0, 31, 62, 92, 123, 153};

} // namespace

// The end frequency and the wave method are left to InitWaveProcessingBands because they depend on
// the band and on m_suvCollection. Both inputs must be settled before this runs.
void CConfig::InitWaveProcessing()
{
    m_onboardProcessing = 0;
    m_distanceFromBottom = 0.5;
    m_bandSeparationFrequency = 0.2;
    m_outWaveParameters = m_outBandParameters = m_outEnergySpectra = m_outFourierCoefficients = 0;
    m_serialOutput = 0;
    m_outputFormatNmea = 0;
    m_pressureOffset = 0;
    m_compassOffset = 0;
    m_startFrequency = 0.02;
    m_frequencyStep = 0.01;
    m_spectrumBasis = 2;
    m_smoothingBins = 64;
    m_waveBeams = 15;
    InitWaveProcessingBands();
}

// Kept apart from the fixed defaults because ComputeCounts calls it again for kTavoProfiler when
// the settings are not from a file. A value stored by hand in m_endFrequency or m_waveMethod is
// therefore replaced at the next recomputation there.
void CConfig::InitWaveProcessingBands()
{
    m_endFrequency = GetBand() == kBandA ? 0.37 : 0.49;
    // Method 2 stands for SUV collection. UpdateDerivedProfiler reads the pairing backwards,
    // setting m_suvCollection from m_waveMethod == 2, so the two places must change together.
    m_waveMethod = m_suvCollection ? 2 : 4;
}

// Fills the members the kind needs, then plans, computes counts and finishes with UpdateDerived,
// whose verdict it returns. It reads m_newestFamily, m_isHr and m_stageOption but does not set
// them, so the caller must have them right beforehand. Within a case the frequency is stored
// first, since the helpers called after it take no frequency argument.
int CConfig::SetDefaults(int beams, int kind, double frequencyHz)
{
    m_kind = kind;
    // The beam count is raised to a floor. In the newest family 0 and 1 give 1 and 2 stays 2;
    // otherwise 0 to 3 give 3 and 4 stays 4.
    if (m_newestFamily)
        m_beams = fw::ToInt16(beams < 2 ? 1 : beams);
    else
        m_beams = fw::ToInt16(beams < 4 ? 3 : beams);
    // The head's count is stored separately because m_beams can be lowered later, for example to 3
    // by the Z-cell. For kinds other than kSorvantaProfiler, ComputeCounts copies it back into
    // m_beams.
    m_headBeams = m_beams;
    m_word380 = 42;
    m_batteryCapacity = 50;
    m_verticalVelocityRange = 100;
    m_horizontalVelocityRange = 100;
    m_cells = 1;
    m_cellSize = 1.0;
    m_fourHzSampling = 0;
    m_waveEnabled = 0;

    switch (kind) {
    case kPellanVelocimeter:
        m_frequency = 6000000;
        m_samplingRateCode = 3;
        m_velocityRangeCode = 4;
        m_burstMode = 0;
        m_samplesPerBurst = 10;
        m_soundSpeed = 1525;
        m_salinity = 35;
        m_measurementInterval = 600;
        m_coordinateSystem = kCoordEnu;
        m_soundSpeedUserSpecified = 0;
        m_waterChoice = 0;
        m_imuMode = 0;
        m_imuDataType = 3;
        m_deploymentDuration = 1;
        break;
    case kSorvantaProfiler:
        m_frequency = frequencyHz;
        m_zCellEnabled = 0;
        if (m_isHr) {
            m_measurementInterval = 1;
            // The size is chosen as a vertical distance and converted to the along-beam value that
            // m_cellSize holds: 0.05 below 1.01 MHz and 0.03 from there up.
            m_cellSize = VerticalToBeamFine(frequencyHz < 1010000 ? 0.05 : 0.03);
            m_requestedVelocityRange = 0.25;
            m_distanceToBottom = 2;
            m_distanceToSurface = 2;
            m_orientation = 1;
            m_extendedRange = 0;
            m_applicationChoice = 0;
            m_deploymentDuration = 1;
        } else {
            m_measurementInterval = 600;
            m_cells = 20;
            m_cellSize = DefaultCellSize();
            // m_cellSize lies along the beam, so it is turned into a vertical size before the
            // Z-cell default is picked from it. It must be set on the line before.
            m_zCellSize = DefaultZCellSize(BeamToVertical(m_cellSize));
            m_compassChoice = 2;
            m_applicationChoice = 0;
            m_deploymentDuration = 30;
        }
        break;
    case kTavoProfiler: {
        m_frequency = frequencyHz;
        const bool bandA = GetBand() == kBandA;
        m_measurementInterval = bandA ? 900 : 600;
        m_cells = bandA ? 40 : 20;
        m_cellSize = DefaultCellSize();
        m_waveEnabled = 1;
        m_waveSamplingMode = bandA ? 2 : 0;
        m_waveSamplingRate = m_newestFamily ? 1 : (bandA ? 2 : 0);
        m_waveSamples = 1024;
        m_maxWaveHeight = 10;
        // One wave measurement for every six profiles: 6 * 900 = 5400 in band A and 6 * 600 = 3600
        // in the others.
        m_waveInterval = 6 * m_measurementInterval;
        // The depth drives the wave geometry: UpdateDerivedProfiler derives the wave cell size,
        // its position and the AST window from it.
        m_depth = bandA ? 80 : GetBand() == kBandB ? 40 : 20;
        m_suvCollection = 0;
        m_iceCollection = 0;
        m_batteryCapacity = 540;
        m_deploymentDuration = 30;
        break;
    }
    case kYwtInstrument:
        m_frequency = frequencyHz;
        // The instrument has two beams; the counts take the head's beams.
        m_beams = 2;
        m_headBeams = 2;
        m_cells = 3;
        m_measurementInterval = 300;
        m_averageInterval = 120;
        m_cellSize = DefaultCellSize();
        m_blanking = DefaultBlanking();
        m_stageRange = 10;
        m_waveEnabled = 1; // stage measurements
        m_stageAverageInterval = 60;
        m_stageQualityThreshold = 150;
        m_stageOffset = 0;
        m_deploymentDuration = 30;
        break;
    case kLongRangeProfiler:
        m_frequency = frequencyHz;
        if (m_stageOption) {
            m_cells = 40;
            m_measurementInterval = 1;
            m_fourHzSampling = 1;
            m_cellSize = DefaultCellSize();
            m_stageCells = 25;
            m_stageCellSize = 10;
        } else {
            m_measurementInterval = 600;
            m_cells = IsLowKind5() ? 30 : 40;
            m_cellSize = DefaultCellSize();
            m_compassChoice = 2;
            m_applicationChoice = 0;
        }
        m_batteryCapacity = 540;
        m_deploymentDuration = 30;
        break;
    case kQuintaroVelocimeter:
        m_frequency = 10000000;
        m_velocityRangeCode = 3;
        m_samplingRateCode = 25; // the rate itself, Hz
        m_probeFlag = 0;
        m_soundSpeed = 1525;
        m_coordinateSystem = kCoordXyz;
        m_soundSpeedUserSpecified = 0;
        m_salinity = 0;
        // These lengths start from whole counts, so ComputeCounts can turn them back into counts 6
        // and 7. ApplyPlanningChoices leaves them alone for this kind.
        m_transmitLength = TransmitCmFromCount(6);
        m_receiveLength = ReceiveCmFromCount(7);
        m_samplingVolume = m_transmitLength + m_receiveLength;
        m_powerLevel = 0;
        m_user22Bit0 = 1;
        m_user20Bit10 = 1;
        m_outputSync = m_inputSync = m_sampleOnSync = 0;
        m_analogOutputEnabled = 0;
        m_analogOutputRangeCode = 3;
        m_burstMode = 0;
        m_measurementInterval = 600;
        m_samplesPerBurst = 10;
        m_waterChoice = 0;
        m_deploymentDuration = 1;
        break;
    default:
        m_frequency = 2000000;
        m_measurementInterval = 600;
        m_compassChoice = m_applicationChoice = m_waterChoice = 1;
        m_deploymentDuration = 30;
        break;
    }

    // Both flags must be cleared before the calls below. With m_settingsFromFile set,
    // ApplyPlanningChoices would return at once; with m_countsGiven set, UpdateDerived would turn
    // old counts into distances instead of computing new ones.
    m_settingsFromFile = 0;
    m_countsGiven = 0;
    ApplyPlanningChoices();
    // UpdateDerived computes the counts again, but this first pass is needed: for
    // kQuintaroVelocimeter it begins by reading the lengths back from m_system1 and m_system3,
    // which must already hold this kind's counts.
    ComputeCounts();
    m_deploymentStart = Today();
    m_deploymentName.clear();
    m_comments.clear();
    // The second pass settles values that feed back into the counts, such as the measurement load
    // of kPellanVelocimeter and the depth-based wave cell of kTavoProfiler. The result is 0 for
    // the newest family and the verdict of Validate otherwise.
    return UpdateDerived();
}

// Overwrites the members that are planned rather than entered. UpdateDerived calls it for all
// kinds but kQuintaroVelocimeter, so a planned member changed by hand, such as m_blanking or
// m_soundSpeed, falls back to its planned value at the next update unless m_settingsFromFile is
// set. It must run before ComputeCounts, which reads the blanking, the average interval and the
// power level.
void CConfig::ApplyPlanningChoices()
{
    if (m_settingsFromFile)
        return;
    const Band band = GetBand();
    switch (m_kind) {
    case kPellanVelocimeter:
        m_transmitLength = TransmitCmFromCount(2);
        m_receiveLength = ReceiveCmFromCount(7);
        m_samplingVolume = m_transmitLength + m_receiveLength;
        m_pingsFromInterval = 1;
        m_powerLevel = PowerLevelForRange(0, m_waterChoice, m_velocityRangeCode);
        m_analogOutputRangeCode = 3;
        m_compassUpdateRate = 1;
        m_analogOutputEnabled = 0;
        m_wrapMode = 0;
        m_outputSync = m_inputSync = m_sampleOnSync = 0;
        break;
    case kSorvantaProfiler:
        m_averageInterval = MaxAverageInterval(m_measurementInterval);
        m_coordinateSystem = kCoordEnu;
        m_blanking = DefaultBlanking();
        m_salinity = DefaultSalinity(m_applicationChoice, m_waterChoice);
        m_wrapMode = 0;
        m_zCellBlanking = 40;
        m_pingsFromInterval = 1;
        m_soundSpeed = 1525;
        m_soundSpeedUserSpecified = 0;
        if (m_isHr) {
            // HR reverses the choice made just above: ComputeCounts now derives the pings from the
            // measurement load of 100 instead of from the average interval.
            m_pingsFromInterval = 0;
            m_measurementLoad = 100;
            m_powerLevel = 1;
            m_powerLevelPing2 = 0;
            m_blanking = VerticalToBeam(m_frequency < 1010000 ? 40 : 10);
            // The three entries are vertical candidates, indexed by m_orientation: distance to the
            // bottom plus 0.1, half the distance to the surface, and the distance belonging to the
            // requested velocity range. With the defaults of 2 and 2 the first is 2.1 and the
            // second 1.0, and orientation 1 selects the 1.0.
            m_derivedPulseDistance[0] = m_distanceToBottom + 0.1;
            m_derivedPulseDistance[1] = m_distanceToSurface * 0.5;
            const double alongBeam = TicksToDistance(HrLagForVelocityRange(m_requestedVelocityRange));
            m_derivedPulseDistance[2] = BeamToVerticalMm(alongBeam);
            // The chosen candidate is converted to an along-beam distance. Orientations other than
            // 0 and 1 take alongBeam as it is, without a detour through the stored vertical value.
            if (m_orientation == 0)
                m_pulseDistance = VerticalToBeamFine(m_derivedPulseDistance[0]);
            else if (m_orientation == 1)
                m_pulseDistance = VerticalToBeamFine(m_derivedPulseDistance[1]);
            else
                m_pulseDistance = alongBeam;
            // HR plans with three beams whatever the head has. This holds through ComputeCounts
            // because its kSorvantaProfiler case does not restore m_beams from m_headBeams.
            m_beams = 3;
            m_samplesPerBurst = 512;
            // A planned HR configuration has no bursts, so the burst handling in ComputeCounts
            // takes effect for settings that came from a file, where this method returns early.
            m_burstMode = 0;
            m_samplingRateCode = 0;
        } else {
            m_compassUpdateRate = CompassUpdateRate(m_compassChoice, m_measurementInterval);
            m_powerLevel = PowerLevelForRange(m_applicationChoice, m_waterChoice, 0);
            m_waveEnabled = 0;
            // Relies on the bands being ordered: A and B get 4, C gets 2 and D gets 1.
            m_waveCellSize = band <= kBandB ? 4 : band == kBandC ? 2 : 1;
            m_waveSamplingMode = 0;
            m_waveInterval = 6 * m_measurementInterval;
            m_waveSamples = 1024;
        }
        break;
    case kTavoProfiler:
        // With waves enabled, 5 is taken off the interval before the longest average is worked
        // out, so an interval of 900 is planned as 895.
        m_averageInterval = MaxAverageInterval(m_waveEnabled ? m_measurementInterval - 5 : m_measurementInterval);
        m_blanking = DefaultBlanking();
        m_pingsFromInterval = 1;
        m_compassUpdateRate = m_suvCollection ? 1 : m_measurementInterval;
        m_powerLevel = PowerLevelForRange(0, 0, 0);
        m_soundSpeed = 1525;
        m_salinity = 35;
        m_coordinateSystem = kCoordEnu;
        m_soundSpeedUserSpecified = 0;
        m_wrapMode = 0;
        m_astBurstFlag = 0;
        // A mode other than 0 makes UpdateDerivedProfiler plan the wave cell from the depth. It
        // then replaces the window start of 10 and the size of 4 set below, unless the counts are
        // given.
        m_waveCellMode = 2;
        m_adaptivePercent1 = 90;
        m_adaptivePercent2 = band == kBandA ? 95 : 90;
        m_astWindowStart = 10;
        m_astWindowSize = 4;
        m_astThreshold = 100;
        m_astFindFirstPeak = 0;
        break;
    case kYwtInstrument:
        m_pingsFromInterval = 1;
        m_coordinateSystem = kCoordXyz;
        m_powerLevel = PowerLevelForRange(m_applicationChoice, m_waterChoice, 0);
        m_stagePowerLevel = StagePowerLevel(m_stageRange);
        m_soundSpeed = 1525;
        m_soundSpeedUserSpecified = 0;
        m_salinity = 0;
        m_diagEnabled = 0;
        m_diagInterval = 86400;
        m_diagSamples = 10;
        break;
    case kLongRangeProfiler: {
        m_averageInterval = MaxAverageInterval(m_measurementInterval);
        m_blanking = DefaultBlanking();
        m_powerLevel = PowerLevelForRange(m_applicationChoice, m_waterChoice, 0);
        m_diagSamples = 20;
        m_diagEnabled = 0;
        m_diagInterval = 43200;
        m_delayedStartEnabled = 0;
        m_delayedStart = 10;
        m_seasonalEnabled = 0;
        // The clock is read once so that both seasons are measured from the same instant and start
        // exactly 120 days apart. Each new planning pass moves them along with the current time.
        const double now = Today();
        m_season1Start = now + 1;
        m_season2Start = now + 121;
        m_season1Interval = m_measurementInterval;
        m_season2Interval = m_measurementInterval;
        if (m_stageOption) {
            m_compassUpdateRate = 1;
            m_stageBlanking = 500;
            m_pingsFromInterval = 0;
            m_stagePowerLevel = 0;
            m_salinity = 35;
        } else {
            m_compassUpdateRate = CompassUpdateRate(m_compassChoice, m_measurementInterval);
            m_pingsFromInterval = 1;
            m_salinity = DefaultSalinity(m_applicationChoice, m_waterChoice);
        }
        m_soundSpeed = 1525;
        m_coordinateSystem = kCoordEnu;
        m_soundSpeedUserSpecified = 0;
        break;
    }
    case kQuintaroVelocimeter:
        m_pingsFromInterval = 1;
        m_compassUpdateRate = 1;
        m_wrapMode = 0;
        break;
    default:
        m_averageInterval = MaxAverageInterval(m_measurementInterval);
        m_pingsFromInterval = 1;
        m_blanking = DefaultBlanking();
        m_compassUpdateRate = CompassUpdateRate(m_compassChoice, m_measurementInterval);
        m_soundSpeed = 1525;
        m_soundSpeedUserSpecified = 0;
        m_salinity = DefaultSalinity(m_applicationChoice, m_waterChoice);
        m_powerLevel = PowerLevelForRange(m_applicationChoice, m_waterChoice, 0);
        m_diagSamples = 20;
        m_wrapMode = 0;
        m_rawMagnetometer = 0;
        m_coordinateSystem = kCoordEnu;
        m_diagInterval = 43200;
        // The diagnostics need a pause of at least 25 between the end of averaging and the next
        // measurement. With an interval of 600, an average of 575 leaves 600 - 575 - 5 = 20 and
        // enables them, while 580 leaves 15 and does not. m_averageInterval must already be set; a
        // negative rest counts as 0.
        m_diagEnabled = std::max(m_measurementInterval - m_averageInterval - 5, 0) >= 20 ? 1 : 0;
        m_serialCt = 0;
        m_sonde = 0;
        break;
    }
    // Reached by every kind, since the cases leave the switch by break and not by return.
    m_analogInput1Mode = 0;
    m_analogInput2Mode = 0;
    m_powerOutput = 0;
}

// Turns the planned distances into instrument counts, going the opposite way to
// DistancesFromCounts. Lengths are in centimetres, while m_cellSize and the other cell sizes are
// in metres. Within a case the order matters: m_pingDistance must be final before the ping count
// is taken, and several counts overwrite a first value set by a shared helper.
void CConfig::ComputeCounts()
{
    const Band band = GetBand();
    // pings(...) of the planning: from the average interval or from the load.
    auto pings = [this](double cellCm, double pingCm, int beams) {
        return m_pingsFromInterval
            ? PingsFromAverageInterval(m_averageInterval, cellCm, pingCm, beams, m_fourHzSampling)
            : PingsFromLoad(m_measurementLoad, cellCm, pingCm, beams, m_fourHzSampling);
    };
    // Transmit and receive use the same cell length. m_pingDistance is read from the member, so it
    // must be set before the call.
    auto profileCounts = [this](double cellCm) {
        m_system1 = TransmitCountFromCm(cellCm);
        m_system2 = BlankingCountFromCm(m_blanking, cellCm);
        m_system3 = ReceiveCountFromCm(cellCm);
        m_system4 = PingCountFromCm(m_pingDistance);
    };
    // Needs m_waveCellSize and m_waveCellPosition to be final. The receive count covers 256 cells,
    // so a 4 m cell gives 400 cm and a receive length of 102400 cm. UpdateDerivedProfiler divides
    // by 256 when it reads the count back.
    auto waveCell = [this]() {
        const double w = m_waveCellSize * 100.0;
        m_waveTransmitLength = w;
        m_waveCellSizeCm = w;
        m_waveCounts[0] = TransmitCountFromCm(w);
        m_waveCounts[1] = BlankingCountFromCm(m_waveCellPosition, w);
        m_waveCounts[2] = ReceiveCountFromCm(256.0 * w);
    };

    // The profiler's Z-cell, planned at 2 MHz, and the power level of ping 2.
    auto zCell = [this]() {
        const double z = m_zCellSize * 100.0;
        const double frequency = m_frequency;
        // The conversions read m_frequency, so it is swapped for the Z-cell and restored below. A
        // return in between would leave the profiler at 2 MHz and spoil every later conversion.
        m_frequency = 2000000;
        m_zCellCounts[0] = TransmitCountFromCm(z);
        m_zCellCounts[1] = BlankingCountFromCm(m_zCellBlanking, z);
        m_zCellCounts[2] = ReceiveCountFromCm(z);
        m_zCellCounts[3] = 437;
        m_zCellDistances[0] = z;
        // The blanking is read back from the counts just made, so it shows what the counts can
        // express, while the cell lengths keep the requested value.
        m_zCellDistances[1] = BlankingCmFromCounts(m_zCellCounts[0], m_zCellCounts[1]);
        m_zCellDistances[2] = z;
        m_zCellDistances[3] = PingCmFromCount(437);
        m_frequency = frequency;
        // One step above the main level, stopping at 3: level 2 gives 3, and level 3 stays 3.
        m_powerLevelPing2 = std::min(m_powerLevel + 1, 3);
    };

    // This group is cleared for every kind first; the cases below fill in only what they use.
    // Moving it behind the switch would wipe the distance block and the words set there.
    m_user58Bit15 = 0;
    m_distanceWord448 = 0;
    m_distanceWord450 = 0;
    m_distanceBlock.fill(0);
    m_user460 = 0;
    m_user468Words.fill(0);
    m_user68Bit2 = 1;

    const double cell = m_cellSize * 100.0;
    switch (m_kind) {
    case kPellanVelocimeter: {
        m_beams = m_headBeams;
        m_lag1 = Lag1ForRangeCode(m_velocityRangeCode);
        m_lag2 = Lag2ForRangeCode(m_velocityRangeCode);
        // For the velocimeters m_averageInterval holds the sample period, not an averaging time. A
        // period of 8 gives a rate of 512 / 8 = 64 below.
        m_averageInterval = SamplePeriodFromRateCode(m_samplingRateCode);
        m_pings = 1;
        m_user458 = 0;
        m_imuMagFilter = 17;
        m_imuGyroFilter = 15;
        m_system1 = TransmitCountFromCm(m_transmitLength);
        m_t1Lag2 = 2;
        m_system2 = 16;
        m_system3 = ReceiveCountFromCm(m_receiveLength);
        // The ping count grows as the load falls: a load of 100 gives the base count and a load of
        // 50 twice that. UpdateDerived therefore sets m_measurementLoad before it calls this
        // method.
        m_system4 = fw::ToInt16(RoundHalfAway(SafeDiv(Kind1LoadBase(m_velocityRangeCode) * 100.0, m_measurementLoad)));
        m_system5 = 512;
        m_lag2TransmitLength = TransmitCmFromCount(2);
        m_blanking = BlankingCmFromCounts(m_system1, 16);
        m_pingDistance = PingCmFromCount(m_system4);
        m_samplingValue = SamplingFromCount(512);
        m_continuousAveraging = 1;
        m_user20Bit3Clear = 1;
        m_user24 = m_user28 = 0;
        m_diagEnabled = 0;
        m_diagInterval = 43200;
        m_diagSamples = 20;
        m_samplingRate = SafeDiv(512.0, m_averageInterval);
        break;
    }
    case kSorvantaProfiler:
        if (m_isHr) {
            m_distanceEnabled = 0;
            m_user458 = 30;
            m_transmitLength = m_receiveLength = cell;
            m_pingDistance = HrPingDistance(m_pulseDistance, m_pulseDistance) + 57;
            m_samplingValue = 512;
            profileCounts(cell);
            m_system5 = 512;
            m_continuousAveraging = m_averageInterval == m_measurementInterval ? 1 : 0;
            m_user20Bit3Clear = 1;
            zCell(); // the HR branch clears the ping-2 power level below
            m_compassUpdateRate = m_averageInterval;
            // Replaces the 512 set above when bursts are on: a sampling count of 4 gives 512 / 4 =
            // 128. m_samplingValue is refreshed next because HrPings takes it as input.
            m_system5 = fw::ToInt16(m_burstMode ? 512 / CodeToCount(m_samplingRateCode) : 512);
            m_samplingValue = SamplingFromCount(m_system5);
            if (m_pingsFromInterval)
                m_pings = PingsFromAverageInterval(m_averageInterval, cell, m_pingDistance, m_beams, m_fourHzSampling);
            else
                m_pings = HrPings(m_measurementLoad, m_pingDistance, m_samplingValue, m_beams, m_cells,
                                  m_extendedRange ? 2 : 1);
            // A burst has at least two pings: 0, 1 and 2 all end as 2.
            if (m_burstMode) {
                if (m_pings < 3)
                    m_pings = 2;
                else
                    m_pings = std::max<std::int16_t>(m_pings, fw::ToInt16(SafeIntDiv(3, int{m_averageInterval}))); // integer division
            }
            // The cap comes before the halving for extended range, so two lags share at most 64
            // pings and a capped value becomes 32.
            m_pings = std::min<std::int16_t>(m_pings, 64);
            // Replaces the receive count from profileCounts. The shift divides by 256 and drops
            // the remainder, so 1000 becomes 3; m_receiveLength is then read back from the result
            // so that both agree.
            m_system3 = static_cast<std::int16_t>(CellSizeToCount(m_cellSize) >> 8);
            m_receiveLength = ReceiveCmFromCount(m_system3);
            m_lag1 = DistanceToTicks(m_pulseDistance);
            if (m_extendedRange) {
                // The second lag is a third of the pulse distance. If it comes out as 0 ticks
                // there is no second lag to share with, and the pings are not halved.
                m_lag2 = DistanceToTicks(m_pulseDistance / 3.0);
                if (m_lag2 != 0)
                    m_pings = fw::ToInt16(m_pings / 2); // integer division
                const bool belowD = m_frequency < 1010000;
                // The second lag has its own transmit length, capped at 5 cm below 1.01 MHz and 3
                // cm above. For a 10 cm cell below that frequency, a is 5 and second is 14.
                const double a = std::min(belowD ? 5.0 : 3.0, cell);
                const double second = cell + (belowD ? 4.0 : 2.0);
                const double limit = belowD ? 20.0 : 10.0;
                m_t1Lag2 = TransmitCountFromCm(a);
                m_t2Lag2 = fw::ToInt16(m_lag2 - m_system1 - TransmitCountFromCm(second));
                // The receive window is held to a sixth of the first lag: with m_lag1 at 600 it is
                // at most 100 counts.
                m_t3Lag2 = std::min<std::int16_t>(TransmitCountFromCm(limit), fw::ToInt16(m_lag1 / 6)); // integer division
            } else {
                m_lag2 = 0;
                // Without extended range the second-lag counts repeat the first lag's, so the
                // lengths derived below stay meaningful. m_system3 must already have its shifted
                // value here.
                m_t1Lag2 = m_system1;
                m_t2Lag2 = m_system2;
                m_t3Lag2 = m_system3;
            }
            m_lag2TransmitLength = TransmitCmFromCount(m_t1Lag2);
            m_lag2Blanking = BlankingCmFromCounts(m_t1Lag2, m_t2Lag2);
            m_lag2ReceiveLength = ReceiveCmFromCount(m_t3Lag2);
            m_powerLevelPing2 = 0;
            m_hrCode68Bits45 = 1;
            m_hrCode68Bits67 = 0;
        } else {
            m_user458 = 0;
            // The distance measurement occupies a fourth beam, which lengthens the ping sequence
            // and the load. UpdateDerivedProfiler makes the same choice for loadBeams, and the two
            // must agree.
            const int beams = m_distanceEnabled ? 4 : m_beams;
            m_transmitLength = m_receiveLength = cell;
            m_pingDistance = PingDistance(cell, m_blanking, m_cells, m_cellSize, beams);
            m_samplingValue = 512;
            profileCounts(cell);
            m_system5 = 512;
            m_continuousAveraging = m_averageInterval == m_measurementInterval ? 1 : 0;
            m_user20Bit3Clear = 1;
            zCell();
            // The Z-cell's extra 1000 cm counts only towards the number of pings. m_pingDistance
            // and the ping count in m_system4 stay those of the profile.
            m_pings = pings(cell, m_pingDistance + (m_zCellEnabled ? 1000.0 : 0.0), beams);
            m_distanceTransmitCount = 1;
            m_distanceTransmitLength = TransmitCmFromCount(1);
            m_distanceWord448 = band == kBandD ? 30 : 50;
            m_distanceWord450 = 1;
            m_distanceBlock = kDistanceBlock;
            m_user58Bit7 = 0;
            m_diagPings = DiagnosticPings(m_waveSamplingMode, m_pingDistance, beams);
            static constexpr double positions[4] = {200, 100, 50, 20};
            // Indexes the table by the band's value, so bands A to D must stay 0 to 3. The
            // position has to be set before waveCell, which turns it into a blanking count.
            m_waveCellPosition = positions[band];
            m_wavePowerLevel = 3;
            waveCell();
            m_waveWord448 = m_waveWord450 = m_waveWord452 = 0;
            m_user24 = m_user26 = m_user28 = 0;
            m_lag1 = m_lag2 = 0;
            m_diagBeams = 1;
        }
        break;
    case kTavoProfiler: {
        m_beams = m_headBeams;
        m_transmitLength = m_receiveLength = cell;
        m_pingDistance = PingDistance(cell, m_blanking, m_cells, m_cellSize, m_beams);
        profileCounts(cell);
        // With AST waves the ping count is fixed by band and replaces the one from profileCounts.
        // The ping distance is recomputed from it because pings() below works with the distance.
        if (m_hasAst && m_waveEnabled && band != kBandA) {
            m_system4 = band == kBandB ? 4095 : 2047;
            m_pingDistance = PingCmFromCount(m_system4);
        }
        // Band A has a lower bound on the ping count: 4000 is raised to 5112, while 6000 stands.
        if (band == kBandA && m_system4 < 5112) {
            m_system4 = 5112;
            m_pingDistance = PingCmFromCount(m_system4);
        }
        m_system5 = 512;
        m_samplingValue = 512;
        m_pings = pings(cell, m_pingDistance, m_beams);
        m_continuousAveraging = !m_waveEnabled && m_averageInterval == m_measurementInterval ? 1 : 0;
        m_user20Bit3Clear = 1;
        m_waveFlag68Bit0 = m_waveFlag68Bit1 = 0;
        m_user28 = 0;
        m_diagPings = m_hasAst && band <= kBandB ? 2 : DiagnosticPings(m_waveSamplingMode, m_pingDistance, 4);
        m_wavePowerLevel = 0;
        // In mode 0 the wave cell ends where the AST window starts: a start of 10 m and a cell of
        // 2 m put it at 800 cm. This must come before waveCell, which reads the position.
        if (m_waveCellMode == 0)
            m_waveCellPosition = (m_astWindowStart - m_waveCellSize) * 100.0;
        waveCell();
        // Enough wave cells to cover the wave height plus 8 m and one cell, rounded up and at
        // least 1. A height of 10 and a 4 m cell give 22 / 4 = 5.5, so 6.
        m_astWindowCells = fw::ToUInt16(
            std::max(1.0, std::ceil(SafeDiv(m_maxWaveHeight + 8.0 + m_waveCellSize, m_waveCellSize))));
        m_waveWord448 = m_waveWord450 = 0;
        m_waveWord452 = fw::ToInt16(m_astWindowSize / 0.02390625);
        m_lag1 = m_lag2 = 0;
        m_diagBeams = 0;
        if (!m_settingsFromFile)
            InitWaveProcessingBands();
        break;
    }
    case kYwtInstrument: {
        m_beams = m_headBeams;
        // The cell is held to the size that a count of 65535 yields. Transmission takes half of
        // it: a 100 cm cell is received over 100 cm and sent over 50 cm. m_cellSize itself is not
        // changed.
        const double r = std::min(cell, CellSizeFromCount(65535) * 100.0);
        m_receiveLength = r;
        m_transmitLength = r / 2.0;
        m_pingDistance = PingDistance(r / 2.0, m_blanking, m_cells, r / 100.0, m_beams);
        m_system1 = TransmitCountFromCm(r / 2.0);
        m_system2 = BlankingCountFromCm(m_blanking, r / 2.0);
        m_system3 = ReceiveCountFromCm(r);
        m_system4 = PingCountFromCm(m_pingDistance);
        m_system5 = 512;
        m_samplingValue = 512;
        m_pings = pings(0, m_pingDistance, m_beams);
        m_continuousAveraging = m_averageInterval == m_measurementInterval ? 1 : 0;
        m_diagBeams = 4;
        // The diagnostics use four beams at full load, so they need their own ping distance and
        // not the one in m_pingDistance.
        m_diagPings = PingsFromLoad(100, 0, PingDistance(r / 2.0, m_blanking, m_cells, r / 100.0, 4), 4,
                                    m_fourHzSampling);
        // The stage counts are fixed, and the distances below repeat the same numbers, so a change
        // here must be made there too.
        m_stageCounts = {12, 5, 416, 512};
        m_stageDistances = {TransmitCmFromCount(12), BlankingCmFromCounts(12, 5), ReceiveCmFromCount(416),
                            SamplingFromCount(512)};
        m_stagePings = 40;
        m_user24 = m_user26 = m_user28 = 0;
        m_lag1 = m_lag2 = 0;
        break;
    }
    case kLongRangeProfiler:
        m_beams = m_headBeams;
        m_transmitLength = m_receiveLength = cell;
        m_pingDistance = PingDistance(cell, m_blanking, m_cells, m_cellSize, m_beams);
        m_samplingValue = m_stageOption ? 256 : 512;
        if (m_stageOption) {
            m_stageWord436Bit0 = 1;
            m_stageWord436Bit1 = 0;
            m_stageBeamFlags.fill(0);
            m_stageWord26 = m_stageWord28 = 0;
            m_stageGeometry1 = m_stageGeometry2 = 10;
            m_stageWord448 = 0;
            const double stageCellCm = 100.0 * m_stageCellSize;
            m_stageOptionCounts[0] = TransmitCountFromCm(stageCellCm);
            m_stageOptionCounts[1] = BlankingCountFromCm(m_stageBlanking, stageCellCm);
            // The stage profile has its own blanking, cell count and cell size, so its ping count
            // is independent of the one profileCounts puts in m_system4.
            m_stageOptionCounts[2] = PingCountFromCm(
                PingDistance(stageCellCm, m_stageBlanking, m_stageCells, m_stageCellSize, m_beams));
        }
        profileCounts(cell);
        m_system5 = m_stageOption ? 256 : 512;
        // The stage option takes a single ping, so neither the average interval nor the load has a
        // part in it.
        m_pings = m_stageOption ? std::int16_t{1} : pings(cell, m_pingDistance, m_beams);
        m_continuousAveraging = m_averageInterval == m_measurementInterval ? 1 : 0;
        m_diagBeams = 1;
        m_diagPings = 2;
        break;
    case kQuintaroVelocimeter: {
        m_beams = m_headBeams;
        m_lag1 = Lag1ForRangeCode(m_velocityRangeCode);
        m_lag2 = Lag2ForRangeCode(m_velocityRangeCode);
        m_lag3 = Lag3ForRangeCode(m_velocityRangeCode);
        m_lag4 = Lag4ForRangeCode(m_velocityRangeCode);
        m_pings = 1;
        m_user458 = 0;
        m_samplingRate = m_samplingRateCode;
        // The rate divides 50000, and UpdateDerived undoes it the same way: 25 gives 2000 and 2000
        // gives 25. The remainder is dropped, so 7 gives 7142, which still leads back to 7.
        m_averageInterval = fw::ToUInt16(SafeIntDiv(50000, m_samplingRateCode)); // integer division
        m_system1 = TransmitCountFromCm(m_transmitLength);
        m_t1Lag2 = m_system1;
        m_system2 = 50;
        m_system3 = ReceiveCountFromCm(m_receiveLength);
        // The ping count is built on the longest of the four lags. With a longest lag of 300 it is
        // 425, or 610 with the probe flag set.
        const int longest = std::max({m_lag1, m_lag2, m_lag3, m_lag4});
        m_system4 = fw::ToInt16(longest + 125 + (m_probeFlag ? 185 : 0));
        m_system5 = 512;
        m_lag2TransmitLength = TransmitCmFromCount(m_t1Lag2);
        m_blanking = BlankingCmFromCounts(m_system1, m_system2);
        m_pingDistance = PingCmFromCount(m_system4);
        m_samplingValue = SamplingFromCount(512);
        m_user468Words.fill(200);
        m_diagSamples = 20;
        m_user460 = 6;
        m_continuousAveraging = 1;
        m_user20Bit3Clear = 1;
        m_user58Bit10 = m_user58Bit11 = m_user58Bit12Clear = m_user58Bit14 = 0;
        m_diagEnabled = 0;
        m_diagInterval = 43200;
        m_user22Code56 = m_user22Bit0 ? 2 : 3;
        m_diagBeams = 1;
        m_diagPings = 20;
        break;
    }
    default:
        // The remaining kinds are planned with a fixed 75 cm cell and a 1000 cm ping distance;
        // m_cellSize has no influence on their counts.
        m_transmitLength = m_receiveLength = 75;
        m_pingDistance = 1000;
        m_samplingValue = m_fourHzSampling ? 128 : 512;
        m_system1 = TransmitCountFromCm(75);
        m_system2 = BlankingCountFromCm(m_blanking, 75);
        m_system3 = ReceiveCountFromCm(75);
        m_system4 = PingCountFromCm(1000);
        m_system5 = fw::ToInt16(std::ceil(m_samplingValue));
        m_beams = m_headBeams;
        m_pings = pings(0, 1000, m_beams);
        m_continuousAveraging = m_averageInterval == m_measurementInterval ? 1 : 0;
        m_user20Bit3Clear = 1;
        m_user24 = m_user28 = 0;
        m_lag1 = m_lag2 = 0;
        m_diagBeams = 1;
        m_diagPings = 20;
        break;
    }
}

// Counterpart of ComputeCounts for configurations whose counts are given. The blanking needs both
// the transmit and the blanking count. Second-lag, Z-cell, wave and stage distances are not
// covered; callers convert those themselves.
void CConfig::DistancesFromCounts()
{
    m_transmitLength = TransmitCmFromCount(m_system1);
    m_blanking = BlankingCmFromCounts(m_system1, m_system2);
    m_receiveLength = ReceiveCmFromCount(m_system3);
    m_pingDistance = PingCmFromCount(m_system4);
    m_samplingValue = SamplingFromCount(m_system5);
}

// Works in one of two directions. With given counts it derives distances, load and depth from
// them; otherwise it plans the wave geometry, computes the counts and, for HR, fits the number of
// cells to the pulse distance.
void CConfig::UpdateDerivedProfiler()
{
    const bool hr = m_kind == kSorvantaProfiler && m_isHr;
    if (hr && m_countsGiven) {
        m_transmitLength = TransmitCmFromCount(m_system1);
        m_blanking = BlankingCmFromCounts(m_system1, m_system2);
    }
    if (hr && m_burstMode)
        m_averageInterval = 1;
    if (hr && !m_countsGiven)
        m_compassUpdateRate = m_averageInterval;
    const int cellLimit = hr || m_countsGiven ? 128 : 64;
    ApplyPlanningChoices();
    // The Z-cell leaves at most three beams for the profile. This must follow ApplyPlanningChoices
    // and precede loadBeams, or the load would be worked out with four.
    if (m_kind == kSorvantaProfiler && m_zCellEnabled)
        m_beams = std::min<std::int16_t>(m_beams, 3);
    const int loadBeams = m_distanceEnabled ? 4 : m_beams;
    bool cutToLimit = false;

    if (m_countsGiven) {
        DistancesFromCounts();
        if (hr) {
            m_lag2TransmitLength = TransmitCmFromCount(m_t1Lag2);
            m_lag2Blanking = BlankingCmFromCounts(m_t1Lag2, m_t2Lag2);
            m_lag2ReceiveLength = ReceiveCmFromCount(m_t3Lag2);
            m_pulseDistance = TicksToDistance(m_lag1);
        } else {
            // The same swap as in ComputeCounts: the Z-cell counts only make sense at 2 MHz, and
            // the true frequency must be back before the wave counts are converted.
            const double frequency = m_frequency;
            m_frequency = 2000000; // Z-cell counts are at 2 MHz
            m_zCellDistances[0] = TransmitCmFromCount(m_zCellCounts[0]);
            m_zCellDistances[1] = BlankingCmFromCounts(m_zCellCounts[0], m_zCellCounts[1]);
            m_zCellDistances[2] = ReceiveCmFromCount(m_zCellCounts[2]);
            m_zCellDistances[3] = PingCmFromCount(m_zCellCounts[3]);
            m_frequency = frequency;
            // Rounding to whole centimetres removes the error of the count conversion: 99.6 cm
            // becomes 1.0 m.
            m_zCellSize = RoundHalfAway(m_zCellDistances[0]) / 100.0;
            m_distanceTransmitLength = TransmitCmFromCount(m_distanceTransmitCount);
            m_waveTransmitLength = TransmitCmFromCount(m_waveCounts[0]);
            m_waveCellPosition = BlankingCmFromCounts(m_waveCounts[0], m_waveCounts[1]);
            m_waveCellSizeCm = RoundHalfAway(ReceiveCmFromCount(m_waveCounts[2]) / 256.0);
            if (m_kind == kTavoProfiler)
                m_wavePowerLevel = 0;
            m_measurementLoad = MeasurementLoad(m_pings, loadBeams, m_fourHzSampling);
            if (m_onboardProcessing)
                m_suvCollection = m_waveMethod == 2 ? 1 : 0;
            // Inverts the planning below, which puts the wave cell at 78 cm per metre of depth:
            // 1560 cm gives 15.6 / 0.78 = 20 m.
            m_depth = RoundHalfAway(m_waveCellPosition / 100.0 / 0.78);
        }
    } else {
        if (m_kind == kTavoProfiler && m_waveCellMode != 0) {
            const Band band = GetBand();
            m_astFindFirstPeak = 0;
            const double upper = band == kBandB ? 8.0 : 4.0;
            const double lower = band >= kBandC ? 0.5 : 1.0;
            // The cell is 12 percent of the depth within limits set by the band. In band A a depth
            // of 80 gives 9.6, cut to 4; in band B a depth of 40 gives 4.8, which stands. For band
            // A the window then starts at 72 - 4 - 0.5 = 67.5 and is (80 - 67.5) * 2 = 25 long.
            // All this must precede ComputeCounts, which converts the results.
            m_waveCellSize = std::min(upper, std::max(m_depth * 0.12, lower));
            m_waveCellPosition = m_depth * 78.0;
            m_astWindowStart = m_depth * 0.9 - m_waveCellSize - 0.5;
            m_astWindowSize = (m_depth - m_astWindowStart) * 2.0;
        }
        ComputeCounts();
        if (hr) {
            // The cell count comes after ComputeCounts because it needs the transmit length set
            // there.
            m_cells = fw::ToInt16(CellsForPulseDistance(m_pulseDistance, m_cellSize, m_blanking, m_transmitLength));
            if (m_cells > cellLimit) {
                cutToLimit = true;
                m_cells = fw::ToInt16(cellLimit);
                // For orientations 0 and 1 the pulse distance is shortened to fit the limit, and
                // the vertical candidate is kept in step. For orientation 2 it follows from the
                // velocity range and stays. The check on the index keeps a negative or larger
                // orientation from writing outside the array.
                if (m_orientation != 2) {
                    m_pulseDistance = PulseDistanceForCells(cellLimit, m_cellSize, m_blanking, m_transmitLength);
                    if (m_orientation >= 0 && m_orientation < 3)
                        m_derivedPulseDistance[static_cast<std::size_t>(m_orientation)] = BeamToVerticalMm(m_pulseDistance);
                }
                // The lags, the ping distance and the pings depend on the pulse distance and the
                // cell count, so the counts have to be made again.
                ComputeCounts();
            }
        } else {
            m_measurementLoad = MeasurementLoad(m_pings, loadBeams, m_fourHzSampling);
        }
    }
    // A configuration just cut to the limit keeps it: its pulse distance,
    // rounded to the millimetre, may fall a hair short of the last cell.
    if (hr && !m_countsGiven && !cutToLimit)
        m_cells = fw::ToInt16(std::min(
            CellsForPulseDistance(m_pulseDistance, m_cellSize, m_blanking, m_transmitLength), cellLimit));
}

// Brings all dependent members into line after a change or a load. m_countsGiven sets the
// direction: given counts yield distances, otherwise distances yield counts. Where
// ApplyPlanningChoices is called it runs first, so that values read from given counts win over
// planned ones.
int CConfig::UpdateDerived()
{
    switch (m_kind) {
    case kPellanVelocimeter:
        if (m_settingsFromFile) {
            m_transmitLength = TransmitCmFromCount(m_system1);
            m_receiveLength = ReceiveCmFromCount(m_system3);
            m_samplingVolume = m_transmitLength + m_receiveLength;
        } else {
            ApplyPlanningChoices();
        }
        if (m_countsGiven) {
            DistancesFromCounts();
            m_lag2TransmitLength = TransmitCmFromCount(m_t1Lag2);
            // A sample period of 0 gives no sampling rate.
            m_samplingRate = SafeDiv(512.0, m_averageInterval);
            m_samplingRateCode = RateCodeFromSamplePeriod(m_averageInterval);
            // The range code is recovered from the lag before the load is computed, because
            // Kind1Load takes it as an argument.
            m_velocityRangeCode = RangeCodeFromLag(m_lag1);
            m_samplingVolume = m_receiveLength + m_transmitLength;
            m_measurementLoad = Kind1Load(m_system4, m_velocityRangeCode);
        } else {
            // The load is taken from the default ping count of the range; ComputeCounts then uses
            // that load to work out m_system4.
            m_measurementLoad = Kind1Load(Kind1DefaultPingCount(m_velocityRangeCode), m_velocityRangeCode);
            ComputeCounts();
        }
        break;
    case kSorvantaProfiler:
    case kTavoProfiler: UpdateDerivedProfiler(); break;
    case kYwtInstrument:
        ApplyPlanningChoices();
        if (m_countsGiven) {
            DistancesFromCounts();
            m_stageDistances = {TransmitCmFromCount(m_stageCounts[0]),
                                BlankingCmFromCounts(m_stageCounts[0], m_stageCounts[1]),
                                ReceiveCmFromCount(m_stageCounts[2]), SamplingFromCount(m_stageCounts[3])};
        } else {
            ComputeCounts();
        }
        m_measurementLoad = MeasurementLoad(m_pings, m_beams, m_fourHzSampling);
        break;
    case kLongRangeProfiler:
        ApplyPlanningChoices();
        if (m_countsGiven) {
            DistancesFromCounts();
            m_waveTransmitLength = TransmitCmFromCount(m_waveCounts[0]);
            m_waveCellPosition = BlankingCmFromCounts(m_waveCounts[0], m_waveCounts[1]);
            m_waveCellSizeCm = RoundHalfAway(ReceiveCmFromCount(m_waveCounts[2]) / 256.0);
        } else {
            ComputeCounts();
        }
        m_measurementLoad = MeasurementLoad(m_pings, m_beams, m_fourHzSampling);
        break;
    case kQuintaroVelocimeter:
        // The counts lead here even when they are not given: the lengths are first replaced by
        // what m_system1 and m_system3 express, so a length changed without its count is lost.
        // ApplyPlanningChoices is not called for this kind, which keeps entered settings such as
        // the power level.
        m_transmitLength = TransmitCmFromCount(m_system1);
        m_receiveLength = ReceiveCmFromCount(m_system3);
        m_samplingVolume = m_transmitLength + m_receiveLength;
        if (m_countsGiven) {
            DistancesFromCounts();
            m_lag2TransmitLength = TransmitCmFromCount(m_t1Lag2);
            // A sample period of 0 gives no rate.
            m_samplingRateCode = SafeIntDiv(50000, int{m_averageInterval}); // integer division
            m_samplingRate = m_samplingRateCode;
            m_velocityRangeCode = RangeCodeFromLag(m_lag1);
        } else {
            ComputeCounts();
        }
        break;
    default:
        ApplyPlanningChoices();
        if (m_countsGiven)
            DistancesFromCounts();
        else
            ComputeCounts();
        m_measurementLoad = MeasurementLoad(m_pings, m_beams, m_fourHzSampling);
        break;
    }

    // The newest family skips Validate and reports 0. The display values are computed whatever the
    // verdict, so a rejected configuration still has them.
    const int verdict = m_newestFamily ? 0 : Validate();
    ComputeDisplayValues();
    return verdict;
}
