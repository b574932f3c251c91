// The deployment model: the settings an instrument was deployed with, in
// engineering units, with the instrument's raw timing counts and the
// distances derived from them. Built from a file's configuration structures
// (or the VL3RX family's 66-byte header), or as the default configuration of
// an instrument kind; every change ends in UpdateDerived, which recomputes
// the derived values, brings the settings into their allowed ranges and
// computes the display values.
//
// Frequencies are in Hz. Four bands are used throughout: A below 410000,
// B below 610000, C below 1010000, D above; the long-range profiler (kind 5)
// splits once, at 210000 ("low" below it).
#pragma once

#include <array>
#include <cstdint>
#include <string>

class CQmConf;

class CConfig {
public:
    CConfig();
    virtual ~CConfig() = default;
    CConfig(const CConfig&) = default;
    CConfig& operator=(const CConfig&) = default;

    // ---- building and storing -------------------------------------------
    // A complete default configuration; returns the verdict of UpdateDerived.
    int SetDefaults(int beams, int kind, double frequencyHz);
    // Fills the model from the raw structures. The second argument becomes the
    // counts-given flag after loading (the data file passes 1, the file
    // information 0). Never fails; the result means nothing.
    int LoadFromFileHeader(CQmConf& conf, int countsGivenAfterLoad);
    // Writes the model into the raw structures (profiler mapping, kind 2).
    void StoreToFileHeader(CQmConf& conf);
    // The VL3RX family's 66-byte configuration header: 1 when valid (conf and
    // the model are then filled), 0 otherwise (nothing changed).
    int LoadFromNewFamilyHeader(const std::uint8_t* header, CQmConf& conf);
    static constexpr int kNewFamilyHeaderSize = 66;
    // A header announcing more beams or cells than a profile record can
    // carry is refused.
    static constexpr int kMaxHeaderBeams = 5;
    static constexpr int kMaxHeaderCells = 128;

    // Recomputes derived values, runs Validate (not for the VL3RX family) and
    // the display values; returns the verdict of Validate.
    int UpdateDerived();
    // Brings the settings into their allowed ranges. 0: nothing recorded,
    // 1: warnings or notices only, -1: a check stopped.
    int Validate();

    // The program-wide text of the last problem Validate recorded.
    static const std::string& GetLastConfigMessage();
    static void ResetLastConfigMessage(); // tests
    // Puts the texts of the checks (ids 2104-2335) into the string table.
    static void RegisterMessages();

    void Init();
    void ApplyPlanningChoices();
    void ComputeCounts();
    void InitWaveProcessing();
    void InitWaveProcessingBands();

    // ---- count and distance conversions (cm unless said) ------------------
    double TransmitCmFromCount(int n) const;
    double BlankingCmFromCounts(int n1, int n2) const;
    double ReceiveCmFromCount(int n) const;
    double PingCmFromCount(int n) const;
    double SamplingFromCount(int n) const;
    std::int16_t TransmitCountFromCm(double cm) const;
    std::int16_t BlankingCountFromCm(double blankingCm, double transmitCm) const;
    std::int16_t ReceiveCountFromCm(double cm) const;
    std::int16_t PingCountFromCm(double cm) const;
    double CellSizeFromCount(std::uint16_t n) const; // m
    std::uint16_t CellSizeToCount(double m) const;
    double TicksToDistance(std::uint16_t n) const; // m
    std::uint16_t DistanceToTicks(double m) const;
    std::uint16_t HrLagForVelocityRange(double v) const;
    double ProfileRangeFromCells(int cells, double cellSize) const; // m
    double PulseDistanceForCells(int cells, double cellSize, double blankingCm, double transmitCm) const;
    int CellsForPulseDistance(double pulse, double cellSize, double blankingCm, double transmitCm) const;

    // ---- code tables ------------------------------------------------------
    int RangeCodeFromLag(int lag) const;
    std::uint16_t Lag1ForRangeCode(int code) const;
    std::uint16_t Lag2ForRangeCode(int code) const;
    std::uint16_t Lag3ForRangeCode(int code) const; // kind 6
    std::uint16_t Lag4ForRangeCode(int code) const; // kind 6
    double NominalVelocityRange(int code) const;
    static double NominalVelocityRangeAlt(int code);
    double AnalogOutputFullScale(int rangeCode) const;
    std::uint16_t AnalogOutputScale(int code, int rangeCode) const;
    int AnalogOutputRangeCode(int scale, int rangeCode) const;
    static int CodeToCount(int code);
    static std::uint16_t SamplePeriodFromRateCode(int code); // kind 1, 1/512 s
    static int RateCodeFromSamplePeriod(int period);
    static int BurstCodeFromSamples(int samples);
    double WaveSamplingRate(int mode) const; // Hz
    std::uint16_t MaxAverageInterval(int meas) const;
    // Half the wave sampling rate in Hz: the highest resolvable wave frequency.
    double GetMinCellSize() const;
    // The name the workspace and chart code use for the same value.
    double GetHalfWaveSamplingRate() const { return GetMinCellSize(); }

    // ---- planning helpers -------------------------------------------------
    std::uint16_t CompassUpdateRate(int choice, int meas) const;
    double DefaultSalinity(int application, int water) const;
    double DefaultBlanking() const; // cm along the beam
    double DefaultCellSize() const; // m along the beam
    double DefaultZCellSize(double verticalCellSize) const;
    double PingDistance(double cellCm, double blankCm, int cells, double cellM, int beams) const;
    double HrPingDistance(double a, double b) const;
    int PowerLevelForRange(int application, int water, int rangeCode) const;
    static int StagePowerLevel(double rangeM);
    static std::int16_t Kind1DefaultPingCount(int rangeCode);
    static std::int16_t Kind1Load(int pingCount, int rangeCode);
    static int Kind1LoadBase(int rangeCode);

    // ---- pings and load ---------------------------------------------------
    std::int16_t MeasurementLoad(int pings, int beams, int fourHz) const;
    std::int16_t HrMeasurementLoad(int pings, int beams) const;
    std::int16_t PingsFromAverageInterval(int avg, double cellCm, double pingCm, int beams, int fourHz) const;
    std::int16_t PingsFromLoad(int load, double cellCm, double pingCm, int beams, int fourHz) const;
    std::int16_t HrPings(int load, double pingCm, double samplingValue, int beams, int cells, int lagFactor) const;
    std::int16_t DiagnosticPings(int waveMode, double pingCm, int beams) const;

    // ---- band helpers -----------------------------------------------------
    enum Band { kBandA = 0, kBandB = 1, kBandC = 2, kBandD = 3 };
    Band GetBand() const;
    bool IsLowKind5() const; // kind 5 below 210000 Hz

    // ===== fields ==========================================================
    // Identity and options
    std::int32_t m_kind = 0;
    double m_frequency = 2000000;
    std::int32_t m_hasAst = 0;
    std::int32_t m_isHr = 0;
    std::int32_t m_stageOption = 0;
    std::int32_t m_newestFamily = 0;
    std::int32_t m_settingsFromFile = 0;
    std::int32_t m_countsGiven = 0;

    // Intervals, sampling and profile
    std::uint16_t m_measurementInterval = 600;
    std::uint16_t m_averageInterval = 0; // kind 1: 1/512 s; kind 6: 1/50000 s
    std::uint16_t m_compassUpdateRate = 0;
    std::int32_t m_samplingRateCode = 0; // kinds 1, 2-HR: 2^c per s; kind 6: rate in Hz
    double m_samplingRate = 0;           // Hz
    std::uint16_t m_samplesPerBurst = 0;
    std::int32_t m_burstMode = 0;
    std::int32_t m_velocityRangeCode = 0;
    std::int32_t m_analogOutputEnabled = 0;
    std::int32_t m_analogOutputRangeCode = 0;
    std::int16_t m_cells = 1;
    double m_cellSize = 1.0;   // m along the beam
    double m_blanking = 0;     // cm along the beam
    std::int16_t m_pings = 0;
    std::int16_t m_beams = 3;
    std::int16_t m_headBeams = 3;
    std::int16_t m_measurementLoad = 0; // percent
    std::int32_t m_pingsFromInterval = 0;
    std::int32_t m_coordinateSystem = 0;
    std::int32_t m_powerLevel = 0;
    std::int32_t m_powerLevelPing2 = 0;
    std::int32_t m_continuousAveraging = 0;
    std::int32_t m_user20Bit3Clear = 0;
    std::int32_t m_outputSync = 0;
    std::int32_t m_inputSync = 0;
    std::int32_t m_sampleOnSync = 0;
    std::int32_t m_soundSpeedUserSpecified = 0;
    double m_soundSpeed = 1525;
    double m_salinity = 35;
    std::int32_t m_powerOutput = 0;
    std::int32_t m_analogInput1Mode = 0;
    std::int32_t m_analogInput2Mode = 0;
    std::int32_t m_wrapMode = 0;
    std::int32_t m_fourHzSampling = 0;
    std::int32_t m_serialCt = 0;
    std::int32_t m_sonde = 0;
    std::int32_t m_rawMagnetometer = 0;
    std::int32_t m_user68Bit2 = 1;
    std::int16_t m_word380 = 42;
    std::int16_t m_compassChoice = 0;
    std::int16_t m_applicationChoice = 0;
    std::int16_t m_waterChoice = 0;

    // Timing counts and derived distances (cm)
    std::int16_t m_system1 = 0, m_system2 = 0, m_system3 = 0, m_system4 = 0, m_system5 = 0;
    std::int16_t m_t1Lag2 = 0;
    double m_transmitLength = 0;
    double m_lag2TransmitLength = 0;
    double m_receiveLength = 0;
    double m_pingDistance = 0; // distance between pings
    double m_samplingValue = 0;
    double m_samplingVolume = 0;
    std::int16_t m_user24 = 0, m_user26 = 0, m_user28 = 0;
    std::int16_t m_user458 = 0;
    std::int16_t m_diagBeams = 0; // diagnostics beams or cell
    std::int16_t m_diagPings = 0;

    // Diagnostics, IMM and identity texts
    std::int16_t m_diagEnabled = 0;
    std::uint16_t m_diagSamples = 20;
    std::uint32_t m_diagInterval = 43200;
    std::int32_t m_immEnabled = 0;
    std::int32_t m_immDeviceId = 0;
    std::int32_t m_immLowPower = 0;
    std::int32_t m_immAscii = 0;
    std::string m_deploymentName; // at most 6 characters
    std::string m_comments;       // at most 80 characters
    double m_deploymentStart = 0; // OLE DATE
    double m_deploymentDuration = 30; // days
    double m_batteryCapacity = 50;    // Wh

    // Wave measurements (kind 3; the timing words also on kind 2 without HR)
    std::int32_t m_waveEnabled = 0; // kind 4: stage measurements
    std::int32_t m_waveSamplingMode = 0;
    std::int32_t m_waveSamplingRate = 0;
    std::int32_t m_waveSamples = 1024;
    std::int32_t m_waveInterval = 0;
    std::int32_t m_wavePowerLevel = 0;
    double m_waveCellSize = 0; // m
    std::int32_t m_waveCellMode = 2;
    std::int16_t m_adaptivePercent1 = 90;
    std::int16_t m_adaptivePercent2 = 90;
    double m_waveCellPosition = 0; // cm
    std::array<std::int16_t, 3> m_waveCounts{}; // transmit, blanking, receive
    double m_waveTransmitLength = 0; // cm
    double m_waveCellSizeCm = 0;
    std::int16_t m_waveWord448 = 0, m_waveWord450 = 0, m_waveWord452 = 0;
    std::int32_t m_astThreshold = 100;
    std::uint16_t m_astWindowCells = 0;
    std::int32_t m_astBurstFlag = 0;
    double m_astWindowStart = 10; // m
    double m_astWindowSize = 4;   // m
    std::int32_t m_astFindFirstPeak = 0;
    std::int32_t m_suvCollection = 0;
    std::int32_t m_iceCollection = 0;
    std::int32_t m_waveFlag68Bit0 = 0, m_waveFlag68Bit1 = 0;
    double m_depth = 20;          // m, planning input
    double m_maxWaveHeight = 10;  // m, planning input

    // On-board wave processing (kind 3)
    std::int32_t m_onboardProcessing = 0;
    double m_distanceFromBottom = 0.5;
    double m_bandSeparationFrequency = 0.2;
    std::int32_t m_outWaveParameters = 0, m_outBandParameters = 0, m_outEnergySpectra = 0,
                 m_outFourierCoefficients = 0;
    std::int32_t m_serialOutput = 0;
    std::int32_t m_outputFormatNmea = 0;
    double m_pressureOffset = 0, m_compassOffset = 0;
    double m_startFrequency = 0.02, m_frequencyStep = 0.01, m_endFrequency = 0.49;
    std::int32_t m_waveMethod = 4;
    std::int32_t m_spectrumBasis = 2, m_smoothingBins = 64, m_waveBeams = 15;

    // Stage (kind 4)
    std::uint16_t m_stageAverageInterval = 60;
    std::uint16_t m_stageQualityThreshold = 150;
    std::int32_t m_stagePowerLevel = 0;
    double m_stageOffset = 0; // m
    double m_stageRange = 10; // m, planning input
    std::array<std::int16_t, 4> m_stageCounts{12, 5, 416, 512}; // transmit, blanking, receive, divisor
    std::array<double, 4> m_stageDistances{}; // cm
    std::int16_t m_stagePings = 40;

    // Stage option (kind 5)
    std::array<std::int32_t, 8> m_stageBeamFlags{}; // bits of user word 24
    std::int16_t m_stageWord26 = 0, m_stageWord28 = 0;
    std::int32_t m_stageWord436Bit0 = 0, m_stageWord436Bit1 = 0, m_stageWord436Code = 0;
    double m_stageGeometry1 = 0, m_stageGeometry2 = 0; // from user words 444 and 452
    std::int16_t m_stageWord448 = 0, m_stageWord450 = 0, m_stageWord440 = 0, m_stageWord442 = 0,
                 m_stageWord454 = 0;
    std::array<std::int16_t, 3> m_stageOptionCounts{}; // transmit, blanking, ping interval
    double m_stageCellSize = 10;  // m
    double m_stageBlanking = 500; // cm
    std::int16_t m_stageCells = 25;
    std::int32_t m_delayedStartEnabled = 0;
    std::uint16_t m_delayedStart = 10; // s
    std::int32_t m_seasonalEnabled = 0;
    double m_season1Start = 0; // OLE DATE
    std::uint16_t m_season1Interval = 600;
    double m_season2Start = 0;
    std::uint16_t m_season2Interval = 600;
    std::int32_t m_user58Bit15 = 0;

    // Profiler options (kind 2)
    std::int32_t m_distanceEnabled = 0;
    std::int32_t m_distanceWord448 = 50;
    std::int16_t m_distanceWord450 = 1;
    std::array<std::int16_t, 12> m_distanceBlock{}; // user bytes 486-509
    std::int16_t m_distanceTransmitCount = 1;
    double m_distanceTransmitLength = 0; // cm
    std::int32_t m_zCellEnabled = 0;
    double m_zCellSize = 0;        // m
    double m_zCellBlanking = 40;   // cm
    std::array<std::int16_t, 4> m_zCellCounts{}; // transmit, blanking, receive, ping interval
    std::array<double, 4> m_zCellDistances{};     // cm
    std::int32_t m_user58Bit7 = 0;
    std::uint16_t m_lag1 = 0, m_lag2 = 0; // HR and velocimeters
    std::int16_t m_t2Lag2 = 0, m_t3Lag2 = 0;
    std::int32_t m_extendedRange = 0;
    double m_lag2Blanking = 0, m_lag2ReceiveLength = 0; // cm
    double m_pulseDistance = 0;          // m
    double m_requestedVelocityRange = 0.25;
    std::int32_t m_orientation = 1; // 0 down, 1 up shallow, 2 up deep
    double m_distanceToBottom = 2, m_distanceToSurface = 2;
    std::array<double, 3> m_derivedPulseDistance{}; // m per orientation
    std::int32_t m_hrCode68Bits45 = 0, m_hrCode68Bits67 = 0;
    std::int32_t m_reducedPowerFirstPing = 0;

    // Velocimeters (kinds 1 and 6)
    std::uint16_t m_lag3 = 0, m_lag4 = 0;
    std::int32_t m_imuMode = 0, m_imuDataType = 0, m_imuMagFilter = 17, m_imuGyroFilter = 15;
    std::int32_t m_user58Bit10 = 0, m_user58Bit11 = 0, m_user58Bit12Clear = 0, m_user58Bit14 = 0;
    std::int32_t m_user20Bit3 = 0, m_user20Bit10 = 0;
    std::int32_t m_user22Bit0 = 0, m_user22Bit1 = 0, m_user22Code56 = 0;
    std::int16_t m_user460 = 0;
    std::array<std::int16_t, 4> m_user468Words{};
    std::int32_t m_probeFlag = 0;

    // Display values
    double m_verticalVelocityRange = 100;   // m/s
    double m_horizontalVelocityRange = 100; // m/s
    std::int16_t m_displayedLoad = 0;       // percent
    double m_profileRange = 0;              // m

    // The high-resolution profiler's measurement load, as shown to the user.
    std::int16_t GetHrMeasurementLoad() const noexcept { return m_displayedLoad; }
    // The z-cell's power level: the instrument keeps it as the power level
    // of the second ping.
    std::int32_t GetZCellPowerLevel() const noexcept { return m_powerLevelPing2; }

private:
    // Derived distances from the five counts.
    void DistancesFromCounts();
    void ComputeDisplayValues();
    int ValidateKind1();
    int ValidateProfiler();
    int ValidateKind4();
    int ValidateKind5();
    int ValidateKind6();
    int ValidateKind0();
    void UpdateDerivedProfiler();
    void LoadProfilerCommon(CQmConf& conf);
};
