// CConfig: loading the model from a file's configuration structures, and
// storing it back (the profiler mapping the VL3RX header conversion needs).
#include "format/config.h"

#include "format/instrumentkind.h"
#include "format/qmconf.h"
#include "format/qmrecord.h"
#include "platform/calendar.h"
#include "platform/numeric.h"

#include <algorithm>
#include <cmath>

using fw::SafeIntDiv;

namespace {

// A plain narrowing cast that keeps the low 16 bits, so a file word above 32767 becomes negative:
// 40000 is stored as -25536. The bit pattern survives, which lets StoreToFileHeader hand the same
// word back.
std::int16_t Word(int v) { return static_cast<std::int16_t>(v); }

// A date of `year` with month and day from two BCD bytes; false when they
// form no valid date.
bool SeasonDate(int year, std::uint8_t monthBcd, std::uint8_t dayBcd, double& date)
{
    fw::OleDateTime d;
    // Both bytes are BCD, so 0x12 means 12 and not 18. A non-zero result from SetDate or an
    // invalid date ends the call before `date` is touched.
    if (d.SetDate(year, BcdToInt(monthBcd), BcdToInt(dayBcd)) != 0 || !d.IsValid())
        return false;
    // Written on success only. LoadFromFileHeader depends on this: after a failed call the season
    // start keeps the value it had before.
    date = d.GetValue();
    return true;
}

} // namespace

// Reads the settings that the HR and the standard branch of kSorvantaProfiler have in common. It
// fills m_cells and m_cellSize, so anything computed from them, such as the HR profile range, has
// to come after this call.
void CConfig::LoadProfilerCommon(CQmConf& conf)
{
    // The ping count has already been read from the file at this point. LoadFromNewFamilyHeader
    // sets the flag to 1 instead, because it takes no ping count from its header.
    m_pingsFromInterval = 0;
    m_compassUpdateRate = fw::ToUInt16(conf.GetCompassUpdateRate());
    m_coordinateSystem = conf.GetCoordinateSystem();
    m_powerLevel = conf.GetPowerLevel();
    m_powerLevelPing2 = conf.IsPing2PowerLevel1() ? 1 : 0;
    m_soundSpeedUserSpecified = conf.IsSoundSpeedUserSpecified();
    m_soundSpeed = conf.GetSoundSpeedSetting();
    m_salinity = conf.GetSalinity();
    // The same file setting fills m_diagEnabled here and m_waveEnabled on the next line. Code that
    // changes one of them must keep the other in step, because StoreToFileHeader writes both and
    // the later write, m_waveEnabled, decides.
    m_diagEnabled = Word(conf.GetDiagWaveEnabled());
    m_waveEnabled = conf.GetDiagWaveEnabled();
    // The file holds a raw count and the model holds metres. The standard branch also keeps the
    // raw word in m_waveCounts[2], and that copy is the one StoreToFileHeader writes last.
    m_waveCellSize = CellSizeFromCount(fw::ToUInt16(conf.GetWaveCellSize()));
    m_waveSamplingMode = conf.GetWaveSamplingMode();
    m_waveSamples = conf.GetWaveSamples();
    // The model keeps this interval signed, so StoreToFileHeader raises negative values to 0
    // before it converts back.
    m_waveInterval = static_cast<std::int32_t>(conf.GetDiagnosticsInterval());
    m_wavePowerLevel = conf.GetWavePowerLevel();
    m_wrapMode = conf.GetWrapMode();
    conf.GetAnalogInputSettings(m_analogInput1Mode, m_analogInput2Mode);
    m_powerOutput = conf.IsPowerOutputEnabled();
    m_measurementInterval = fw::ToUInt16(conf.GetMeasurementInterval());
    m_cells = Word(conf.GetNumberOfCells());
    m_cellSize = CellSizeFromCount(fw::ToUInt16(conf.GetCellSize()));
    m_zCellEnabled = conf.GetUser68Bit15();
}

// Loads in three stages: fields read for all kinds, then a switch on the detected kind, then
// UpdateDerived, whose verdict is returned. Fields that a kind does not read keep their earlier
// values, so the result also depends on the state of the object before the call.
int CConfig::LoadFromFileHeader(CQmConf& conf, int countsGivenAfterLoad)
{
    const int duration = conf.GetDeploymentDuration();
    // A stored duration of 0 counts as not set and becomes 30.
    m_deploymentDuration = duration != 0 ? duration : 30;
    // The kind has to be known first: the HR and stage flags, the modem block, the beam count and
    // the switch below all test it.
    m_kind = conf.DetectInstrumentKind();
    m_hasAst = conf.HasAst() ? 1 : 0;
    m_isHr = m_kind == kSorvantaProfiler && conf.IsHrFirmware() ? 1 : 0;
    m_stageOption = m_kind == kLongRangeProfiler && conf.IsStageFirmware() ? 1 : 0;
    m_newestFamily = conf.IsVl3rxFamily() ? 1 : 0;
    // A zero word leaves m_word380 as it was, whereas StoreToFileHeader writes the field even when
    // it is zero.
    if (conf.GetUser380() != 0)
        m_word380 = Word(conf.GetUser380());
    // Without an inductive modem the four IMM fields are not reset here; they keep whatever the
    // object held.
    if ((m_kind == kSorvantaCurrentMeter || m_kind == kSorvantaProfiler) && conf.HasInductiveModem()) {
        m_immEnabled = conf.IsImmEnabled();
        m_immDeviceId = conf.GetImmDeviceId();
        m_immLowPower = conf.IsImmPowerLow();
        m_immAscii = conf.IsImmAsciiFormat();
    }
    // Cleared for every kind, because only the default branch reads the real flag and
    // ValidateKind0 changes intervals when it is set.
    m_sonde = 0;
    // kHz to Hz: 600 becomes 600000, which the validators then compare with limits such as 610000
    // and 1010000.
    m_frequency = conf.GetHeadFrequency() * 1000.0;
    m_system1 = Word(conf.GetUser4());
    m_system2 = Word(conf.GetUser6());
    m_system3 = Word(conf.GetUser8());
    m_system4 = Word(conf.GetUser10());
    m_system5 = Word(conf.GetUser12());
    m_t1Lag2 = Word(conf.GetT1Lag2());
    m_pings = Word(conf.GetNumberOfPings());
    m_headBeams = Word(conf.GetHeadBeams());
    const int userBeams = conf.GetNumberOfBeams();
    const bool profiler = m_kind == kSorvantaProfiler || m_kind == kTavoProfiler;
    // The two profiler kinds take the user's beam count as it stands. For the other kinds it is
    // limited to the beams of the head: with 3 head beams and 4 user beams the result is 3, while
    // a profiler would keep 4.
    m_beams = Word(profiler || m_headBeams >= userBeams ? userBeams : m_headBeams);
    m_continuousAveraging = conf.IsContinuousAveraging();
    // Stored inverted: the field is 1 when the bit is 0. StoreToFileHeader turns it round again,
    // so both places must change together.
    m_user20Bit3Clear = conf.GetUser20Bit3() ? 0 : 1;
    m_user24 = Word(conf.GetUser24());
    m_user26 = Word(conf.GetUser26());
    m_user28 = Word(conf.GetUser28());
    m_diagBeams = Word(conf.GetDiagBeamsOrCell());
    m_diagPings = Word(conf.GetDiagPings());
    m_user458 = Word(conf.GetUser458());
    m_user68Bit2 = conf.GetUser68Bit2();
    m_deploymentName = conf.GetDeploymentName();
    m_comments = conf.GetComments();
    m_deploymentStart = conf.GetDeploymentTime();

    // This and the following lambdas capture by reference and write the members directly. A kind
    // selects the groups it needs by calling them, and the position of a call matters where a
    // group uses a field set earlier.
    auto intervalGroup = [&]() {
        m_pingsFromInterval = 0;
        m_compassUpdateRate = fw::ToUInt16(conf.GetCompassUpdateRate());
        m_coordinateSystem = conf.GetCoordinateSystem();
        m_powerLevel = conf.GetPowerLevel();
    };
    auto soundGroup = [&]() {
        m_soundSpeedUserSpecified = conf.IsSoundSpeedUserSpecified();
        m_soundSpeed = conf.GetSoundSpeedSetting();
        m_salinity = conf.GetSalinity();
    };
    // Uses the same diagnostics interval that the profiler kinds load into m_waveInterval. Here it
    // goes to m_diagInterval, which ValidateKind5 and ValidateKind0 round up to a multiple of the
    // measurement interval.
    auto diagnostics = [&]() {
        m_diagEnabled = Word(conf.GetDiagWaveEnabled());
        m_diagInterval = conf.GetDiagnosticsInterval();
        m_diagSamples = fw::ToUInt16(conf.GetDiagSamples());
    };
    auto analogAndPower = [&]() {
        conf.GetAnalogInputSettings(m_analogInput1Mode, m_analogInput2Mode);
        m_powerOutput = conf.IsPowerOutputEnabled();
    };
    // Needs m_velocityRangeCode, because the range code of the output is worked out from the scale
    // and the velocity range together. Both velocimeter branches therefore derive that code from
    // the first lag before calling this.
    auto analogOutput = [&]() {
        m_analogOutputEnabled = conf.IsAnalogOutputEnabled();
        m_analogOutputRangeCode = AnalogOutputRangeCode(conf.GetAnalogOutputScale(), m_velocityRangeCode);
    };
    // The file has no separate burst flag here: a sample count of 0 means no burst, and any other
    // count turns burst mode on.
    auto burst = [&]() {
        m_samplesPerBurst = fw::ToUInt16(conf.GetSamplesPerBurst());
        m_burstMode = m_samplesPerBurst != 0 ? 1 : 0;
    };
    auto cellsAndSize = [&]() {
        m_cells = Word(conf.GetNumberOfCells());
        m_cellSize = CellSizeFromCount(fw::ToUInt16(conf.GetCellSize()));
    };
    // The output sync value from the file goes into a local and the member is held at 0; the input
    // sync and sample-on-sync settings are taken as read.
    auto syncs = [&]() {
        int output = 0;
        conf.GetSyncSettings(output, m_inputSync, m_sampleOnSync);
        m_outputSync = 0;
    };
    // Keeps words 440 to 452 raw, apart from 446, which is read elsewhere as the wave sample
    // count. Word 452 is the samples-per-burst word under a second name.
    auto waveCounts = [&]() {
        m_waveCounts = {Word(conf.GetUser440()), Word(conf.GetUser442()), Word(conf.GetWaveCellSize())};
        m_waveWord448 = Word(conf.GetUser448());
        m_waveWord450 = Word(conf.GetUser450());
        m_waveWord452 = Word(conf.GetSamplesPerBurst());
    };

    // The same file words carry different settings depending on the kind. Word 448, for instance,
    // is a lag for the velocimeters, the AST threshold for kTavoProfiler and a stage count for
    // kYwtInstrument, so a read must not be moved from one case to another without checking its
    // meaning there.
    switch (m_kind) {
    case kPellanVelocimeter:
        m_lag1 = fw::ToUInt16(conf.GetUser448());
        m_lag2 = fw::ToUInt16(conf.GetUser450());
        m_measurementInterval = fw::ToUInt16(conf.GetMeasurementInterval());
        m_averageInterval = fw::ToUInt16(conf.GetAverageInterval());
        // The rate code comes from the sample period and the range code below from the first lag,
        // so both source fields are read before this point.
        m_samplingRateCode = RateCodeFromSamplePeriod(m_averageInterval);
        m_velocityRangeCode = RangeCodeFromLag(m_lag1);
        burst();
        m_coordinateSystem = conf.GetCoordinateSystem();
        soundGroup();
        m_powerLevel = conf.GetPowerLevel();
        analogOutput();
        syncs();
        analogAndPower();
        m_compassUpdateRate = fw::ToUInt16(conf.GetCompassUpdateRate());
        m_wrapMode = conf.GetWrapMode();
        cellsAndSize();
        m_imuMode = conf.IsImuModeOn();
        m_imuDataType = conf.GetImuDataType();
        m_imuMagFilter = conf.GetImuMagFilterSize();
        m_imuGyroFilter = conf.GetImuGyroFilterSize();
        break;
    case kSorvantaProfiler:
        // HR firmware reads lags where the standard profiler reads wave counts, Z-cell counts and
        // distance words.
        if (m_isHr) {
            m_t2Lag2 = Word(conf.GetT2Lag2());
            m_t3Lag2 = Word(conf.GetT3Lag2());
            m_lag1 = fw::ToUInt16(conf.GetLag1());
            m_lag2 = fw::ToUInt16(conf.GetLag2());
            // Whether the extended range is in use is inferred from the second lag being non-zero.
            // ValidateProfiler chooses it afresh from the requested velocity range when
            // m_orientation is 2.
            m_extendedRange = m_lag2 != 0 ? 1 : 0;
            m_averageInterval = fw::ToUInt16(conf.GetAverageInterval());
            LoadProfilerCommon(conf);
            m_profileRange = ProfileRangeFromCells(m_cells, m_cellSize);
            // Word 484 is in hundredths, so 150 gives 1.5. One stored number serves both the
            // bottom and the surface distance.
            m_distanceToBottom = m_distanceToSurface = conf.GetUser484() * 0.01;
            // Bit 2 of word 466 clear gives orientation 1, set gives 0.
            m_orientation = (conf.GetUser466() & 0x4) == 0 ? 1 : 0;
            burst();
            // A sampling divisor of 0 gives no burst code.
            m_samplingRateCode = BurstCodeFromSamples(SafeIntDiv(512, int{m_system5})); // integer division
            m_hrCode68Bits45 = conf.GetUser68Code45();
            m_hrCode68Bits67 = conf.GetUser68Code67();
        } else {
            // In standard profiler files these three calibration words hold the Z-cell counts.
            // StoreToFileHeader puts them back through the matching setters.
            m_zCellCounts[0] = Word(conf.GetPhaseToVel1());
            m_zCellCounts[1] = Word(conf.GetUa1());
            m_zCellCounts[2] = Word(conf.GetUah1());
            waveCounts();
            m_distanceEnabled = conf.HasDistanceMeasurement();
            // Words 448 and 450 were already read by waveCounts(). With distance measurement on
            // they are kept a second time, and on storing these copies replace the wave ones.
            if (m_distanceEnabled) {
                m_distanceWord448 = conf.GetUser448();
                m_distanceWord450 = Word(conf.GetUser450());
                m_distanceBlock = conf.GetUser486Block();
            }
            m_user58Bit7 = conf.GetUser58Bit7();
            m_averageInterval = fw::ToUInt16(conf.GetAverageInterval());
            m_measurementLoad = MeasurementLoad(m_pings, conf.GetNumberOfBeams(), 0);
            LoadProfilerCommon(conf);
            // Reads the count without calling burst(), so m_burstMode keeps its value on this
            // branch.
            m_samplesPerBurst = fw::ToUInt16(conf.GetSamplesPerBurst());
        }
        break;
    case kTavoProfiler:
        waveCounts();
        m_waveFlag68Bit0 = conf.GetUser68Bit0();
        m_waveFlag68Bit1 = conf.GetUser68Bit1();
        m_measurementLoad = MeasurementLoad(m_pings, conf.GetNumberOfBeams(), 0);
        intervalGroup();
        soundGroup();
        m_wrapMode = conf.GetWrapMode();
        m_onboardProcessing = conf.IsOnboardWaveProcessing();
        m_suvCollection = conf.GetSuvDataCollection();
        m_iceCollection = conf.GetIceDataCollection();
        m_waveCellSize = CellSizeFromCount(fw::ToUInt16(conf.GetWaveCellSize()));
        m_waveCellMode = conf.GetWaveCellMode();
        m_adaptivePercent1 = m_adaptivePercent2 = Word(conf.GetAdaptiveCellPercent());
        m_wavePowerLevel = conf.GetWavePowerLevel();
        analogAndPower();
        m_measurementInterval = fw::ToUInt16(conf.GetMeasurementInterval());
        cellsAndSize();
        m_averageInterval = fw::ToUInt16(conf.GetAverageInterval());
        m_waveEnabled = conf.GetDiagWaveEnabled();
        m_waveSamplingMode = conf.GetWaveSamplingMode();
        m_waveSamplingRate = conf.GetWaveSamplingRate();
        m_waveSamples = conf.GetWaveSamples();
        m_waveInterval = static_cast<std::int32_t>(conf.GetDiagnosticsInterval());
        // With AST, words 448 and 450 hold the threshold and the window length in cells; without
        // it these AST fields are left alone.
        if (m_hasAst) {
            m_astBurstFlag = conf.GetAstBurstFlag();
            m_astThreshold = conf.GetUser448();
            m_astWindowCells = fw::ToUInt16(conf.GetUser450());
        }
        // Scales raw word 452 to metres, so waveCounts() must have run first. A word of 400 gives
        // 9.5625 m.
        m_astWindowSize = m_waveWord452 * 0.02390625;
        if (m_newestFamily)
            m_samplesPerBurst = 1;
        m_distanceFromBottom = conf.GetDistanceFromBottom();
        m_bandSeparationFrequency = conf.GetBandSeparationFrequency();
        m_outWaveParameters = conf.GetWaveParameters();
        m_outBandParameters = conf.GetBandParameters();
        m_outEnergySpectra = conf.GetEnergySpectra();
        m_outFourierCoefficients = conf.GetFourierCoefficients();
        m_serialOutput = conf.IsSerialOutput() ? 1 : 0;
        m_outputFormatNmea = conf.IsNmeaOutput();
        m_pressureOffset = conf.GetWavePressureOffset();
        m_compassOffset = conf.GetWaveCompassOffset();
        m_startFrequency = conf.GetStartFrequency();
        m_frequencyStep = conf.GetFrequencyStep();
        m_endFrequency = conf.GetEndFrequency();
        m_waveMethod = conf.GetWaveMethod();
        m_spectrumBasis = conf.GetSpectrumBasis();
        m_smoothingBins = conf.GetSmoothingBins();
        m_waveBeams = conf.GetWaveBeams();
        break;
    case kYwtInstrument:
        // Slots 1 and 2 come from the file, while slot 0 is not written here.
        m_stageCounts[1] = Word(conf.GetWaveSamples()); // word 446
        m_stageCounts[2] = Word(conf.GetUser448());
        m_stagePings = Word(conf.GetWaveCellSize()); // word 444
        m_wrapMode = conf.GetWrapMode();
        m_measurementLoad = MeasurementLoad(m_pings, m_beams, 0);
        intervalGroup();
        soundGroup();
        diagnostics();
        m_stageQualityThreshold = fw::ToUInt16(conf.GetUser442());
        m_stagePowerLevel = conf.GetUser436Code();
        analogAndPower();
        m_measurementInterval = fw::ToUInt16(conf.GetMeasurementInterval());
        m_averageInterval = fw::ToUInt16(conf.GetAverageInterval());
        m_cells = Word(conf.GetNumberOfCells());
        // The receive length is the cell size in centimetres: a cell of 0.5 m gives 50, and the
        // next line turns it back into metres.
        m_receiveLength = 100.0 * CellSizeFromCount(fw::ToUInt16(conf.GetCellSize()));
        m_cellSize = m_receiveLength / 100.0;
        // This kind reuses m_waveEnabled for its stage measurements. ValidateKind4 then adds 5 s
        // and the stage averaging interval to the time it requires.
        m_waveEnabled = conf.GetUser58Bit7(); // stage measurements
        m_stageAverageInterval = fw::ToUInt16(conf.GetUser440());
        m_stageOffset = conf.GetStageOffset();
        break;
    case kLongRangeProfiler: {
        m_averageInterval = fw::ToUInt16(conf.GetAverageInterval());
        m_measurementLoad = MeasurementLoad(m_pings, m_beams, 0);
        intervalGroup();
        soundGroup();
        diagnostics();
        m_wrapMode = conf.GetWrapMode();
        analogAndPower();
        m_seasonalEnabled = conf.GetUser68Bit4();
        const auto user = conf.GetUserBytes();
        // The file stores month and day but no year, so the current year is assumed for the first
        // season.
        const int thisYear = fw::OleDateTime::GetCurrentTime().GetYear();
        SeasonDate(thisYear, user[427], user[426], m_season1Start);
        // The second season takes the year of the first. If the first date was invalid, this is
        // the year of the value m_season1Start already held, and a year of 0 or less leaves the
        // second start unchanged.
        const int year = fw::OleDateTime(m_season1Start).GetYear();
        if (year > 0)
            SeasonDate(year, user[431], user[430], m_season2Start);
        m_season1Interval = fw::ToUInt16(conf.GetSeasonalInterval1());
        m_season2Interval = fw::ToUInt16(conf.GetSeasonalInterval2());
        m_delayedStartEnabled = conf.GetUser68Bit3();
        m_delayedStart = fw::ToUInt16(conf.GetUser434());
        m_user58Bit15 = conf.GetUser58Bit15();
        m_measurementInterval = fw::ToUInt16(conf.GetMeasurementInterval());
        cellsAndSize();
        if (m_stageOption) {
            // Each beam flag is one bit of word 24, lowest bit first: a value of 5 sets flags 0
            // and 2.
            const int word24 = conf.GetUser24();
            for (std::size_t i = 0; i < m_stageBeamFlags.size(); ++i)
                m_stageBeamFlags[i] = (word24 >> i) & 1;
            m_stageWord26 = Word(conf.GetUser26());
            m_stageWord28 = Word(conf.GetUser28());
            m_stageWord436Bit0 = conf.GetWaveMode0();
            m_stageWord436Bit1 = conf.GetWaveMode1();
            m_stageWord436Code = conf.GetUser436Code();
            m_stageGeometry1 = conf.GetWaveCellDistance();
            m_stageGeometry2 = conf.GetAstWindowDistance();
            m_stageWord448 = Word(conf.GetUser448());
            m_stageWord450 = Word(conf.GetUser450());
            m_stageWord440 = Word(conf.GetUser440());
            m_stageWord442 = Word(conf.GetUser442());
            m_stageWord454 = Word(conf.GetUser454());
        }
        break;
    }
    case kQuintaroVelocimeter: {
        m_lag1 = fw::ToUInt16(conf.GetUser448());
        m_lag2 = fw::ToUInt16(conf.GetUser450());
        m_lag3 = fw::ToUInt16(conf.GetUser506());
        m_lag4 = fw::ToUInt16(conf.GetUser508());
        m_user58Bit10 = conf.GetUser58Bit10();
        m_user58Bit11 = conf.GetUser58Bit11();
        m_user58Bit12Clear = conf.GetUser58Bit12() ? 0 : 1;
        m_user58Bit14 = conf.GetUser58Bit14();
        m_user58Bit15 = conf.GetUser58Bit15();
        m_user20Bit3 = conf.GetUser20Bit3();
        m_user20Bit10 = conf.GetUser20Bit10();
        m_user22Bit0 = conf.GetUser22Bit0();
        m_user22Bit1 = conf.GetUser22Bit1();
        m_user22Code56 = conf.GetWavePowerLevel();
        m_user460 = Word(conf.GetUser460());
        const auto words = conf.GetUser468Words();
        // The source size sets the loop bound, so m_user468Words must have at least as many
        // elements as GetUser468Words() returns.
        for (std::size_t i = 0; i < words.size(); ++i)
            m_user468Words[i] = static_cast<std::int16_t>(words[i]);
        // For this kind the field is a sample period in counts, not seconds. A period of 2100
        // gives rate 23 below, and ValidateKind6 would then set the period to 50000 / 23 = 2173.
        m_averageInterval = fw::ToUInt16(conf.GetAverageInterval());
        // A sample period of 0 gives no rate.
        m_samplingRateCode = SafeIntDiv(50000, int{m_averageInterval}); // integer division
        // Must come before analogOutput(), which uses the range code.
        m_velocityRangeCode = RangeCodeFromLag(m_lag1);
        m_powerLevel = conf.GetPowerLevel();
        m_coordinateSystem = conf.GetCoordinateSystem();
        soundGroup();
        syncs();
        analogOutput();
        burst();
        m_measurementInterval = fw::ToUInt16(conf.GetMeasurementInterval());
        analogAndPower();
        m_compassUpdateRate = fw::ToUInt16(conf.GetCompassUpdateRate());
        m_wrapMode = conf.GetWrapMode();
        cellsAndSize();
        m_probeFlag = conf.IsKind6HeadValueAbove100() ? 1 : 0;
        break;
    }
    default:
        // Set before MeasurementLoad, which takes the flag as an argument. Kinds without a case of
        // their own also land here, but only kSorvantaCurrentMeter can turn the flag on.
        m_fourHzSampling = m_kind == kSorvantaCurrentMeter && m_system5 == 128 ? 1 : 0;
        m_measurementInterval = fw::ToUInt16(conf.GetMeasurementInterval());
        m_averageInterval = fw::ToUInt16(conf.GetAverageInterval());
        m_measurementLoad = MeasurementLoad(m_pings, m_beams, m_fourHzSampling);
        intervalGroup();
        soundGroup();
        diagnostics();
        m_wrapMode = conf.GetWrapMode();
        m_rawMagnetometer = conf.IsOutputFormatAdv();
        analogAndPower();
        m_sonde = conf.GetUser68Bit12();
        m_serialCt = conf.GetUser58Bit9();
        m_cells = Word(conf.GetNumberOfCells());
        m_cellSize = 0.75; // fixed for the current meter
        break;
    }

    m_settingsFromFile = 1;
    // Held at 1 during UpdateDerived because the counts were just read and are not to be worked
    // out again. The caller's value is put in afterwards, so the verdict belongs to the
    // counts-given state.
    m_countsGiven = 1;
    const int verdict = UpdateDerived();
    // An HR profile must keep the cell count of its file, so a change made by UpdateDerived is
    // undone here. The verdict is not worked out again.
    if (m_isHr && m_cells != conf.GetNumberOfCells())
        m_cells = Word(conf.GetNumberOfCells());
    m_countsGiven = countsGivenAfterLoad;
    return verdict;
}

// Writes the model over a fresh set of profiler defaults. Several setters hit the same word more
// than once and the last one wins, so the order of the calls is part of the result.
void CConfig::StoreToFileHeader(CQmConf& conf)
{
    conf.SetDefaults(kSorvantaProfiler);
    conf.ClearUser58Bit3();
    conf.SetMeasurementInterval(m_measurementInterval);
    conf.SetNumberOfCells(m_cells);
    conf.SetCellSize(CellSizeToCount(m_cellSize));
    conf.SetUser68Bit15(m_zCellEnabled);
    conf.SetAverageInterval(m_averageInterval);
    conf.SetCompassUpdateRate(m_compassUpdateRate);
    conf.SetPowerLevel(m_powerLevel);
    conf.SetPing2PowerLevel(m_powerLevelPing2);
    conf.SetSoundSpeedUserSpecified(m_soundSpeedUserSpecified);
    conf.SetSoundSpeedSetting(m_soundSpeed);
    conf.SetSalinity(m_salinity);
    conf.SetDiagWaveEnabled(m_diagEnabled);
    conf.SetDiagWaveEnabled(m_waveEnabled); // the second write stays
    conf.SetWaveCellSize(CellSizeToCount(m_waveCellSize));
    conf.SetWaveSamplingMode(m_waveSamplingMode);
    conf.SetWaveSamples(m_waveSamples);
    // Without the lower limit a negative interval would wrap: -1 would become 4294967295.
    conf.SetDiagnosticsInterval(static_cast<std::uint32_t>(std::max(m_waveInterval, 0)));
    conf.SetWavePowerLevel(m_wavePowerLevel);
    conf.SetWrapMode(m_wrapMode);
    conf.SetVelocityScaling(0);
    conf.SetAnalogInputSettings(m_analogInput1Mode, m_analogInput2Mode);
    conf.SetPowerOutputEnabled(m_powerOutput);
    conf.SetUser440(m_waveCounts[0]);
    conf.SetUser442(m_waveCounts[1]);
    conf.SetWaveCellSize(m_waveCounts[2]); // word 444 ends with the third wave count
    conf.SetUser448(m_waveWord448);
    conf.SetUser450(m_waveWord450);
    conf.SetSamplesPerBurst(m_waveWord452);
    conf.SetDiagBeamsOrCell(m_diagBeams);
    conf.SetDiagPings(m_diagPings);
    // Has to follow the wave words: with distance measurement on, words 448 and 450 take the
    // distance values instead.
    if (m_distanceEnabled) {
        conf.SetUser448(m_distanceWord448);
        conf.SetUser450(m_distanceWord450);
        conf.SetUser486Block(m_distanceBlock);
    }
    conf.SetDistanceMeasurement(m_distanceEnabled);
    conf.SetUser58Bit7(m_user58Bit7);
    conf.SetPhaseToVel1(m_zCellCounts[0]);
    conf.SetUa1(m_zCellCounts[1]);
    conf.SetUah1(m_zCellCounts[2]);
    // Second write to word 452. It replaces m_waveWord452, so m_samplesPerBurst is what the header
    // ends up with.
    conf.SetSamplesPerBurst(m_samplesPerBurst);

    conf.SetCoordinateSystem(m_coordinateSystem);
    conf.SetUser4(m_system1);
    conf.SetUser6(m_system2);
    conf.SetUser8(m_system3);
    conf.SetUser10(m_system4);
    conf.SetUser12(m_system5);
    conf.SetT1Lag2(m_t1Lag2);
    conf.SetNumberOfPings(m_pings);
    // With distance measurement on the stored count is 4, whatever m_beams holds.
    conf.SetNumberOfBeams(m_distanceEnabled ? 4 : m_beams);
    conf.SetContinuousAveraging(m_continuousAveraging ? 1 : 0); // word 20 bits 0-1: 2 or 0
    // Undoes the inversion made on loading: a field of 0 sets the bit.
    conf.SetUser20Bit3(m_user20Bit3Clear == 0 ? 1 : 0);
    conf.SetUser458(m_user458);
    conf.SetUser68Bit2(m_user68Bit2);
    conf.SetUser380(m_word380);
    if (conf.HasInductiveModem()) {
        conf.SetImmEnabled(m_immEnabled);
        conf.SetImmPowerLow(m_immLowPower);
        conf.SetImmAsciiFormat(m_immAscii);
        conf.SetImmDeviceId(m_immDeviceId);
    }
    conf.SetDeploymentName(m_deploymentName);
    conf.SetWrapMode(m_wrapMode);
    conf.SetDeploymentTime(m_deploymentStart);
    conf.SetComments(m_comments);
    conf.SetDeploymentDuration(fw::ToUInt16(m_deploymentDuration));
}
