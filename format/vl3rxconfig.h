// The configuration of the VL3RX instrument family, as the instrument reports
// it in the text it stores in its data files: its answers to its own query
// commands, one per line ("GETAVG,NC=20,CS=1.00,..."). Parsing keeps only what
// the program shows: identity, sensors, beam geometry, transform matrices and
// the measurement plans.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

class CVl3rxConfig {
public:
    // Texts of the instrument keep at most this many characters.
    static constexpr std::size_t kMaxText = 63;
    static constexpr int kPlans = 2;
    static constexpr int kBeamEntries = 5;

    using Matrix = std::array<std::array<double, 4>, 4>;

    struct PlanSettings {
        std::int32_t avgMeasurementInterval = 0; // "MIAVG=" / "MICP=", s
        std::uint8_t avgEnabled = 0;             // "AVG=" / "CP="
        double salinity = 0;                     // "SA=", ppt
        std::uint8_t burstEnabled = 0;           // "BURST="
        std::int32_t burstMeasurementInterval = 0; // "MIBURST=", s
        double soundSpeed = 0;                   // "SV=", m/s (0: measured)
        std::string fileName;                    // "FN="
        std::uint8_t so = 0;                     // "SO="
        std::int32_t frequency = 0;              // "FREQ=", Hz
    };

    struct AvgPlan {
        std::int32_t cells = 0;       // "NC="
        double cellSize = 0;          // "CS=", m
        double blanking = 0;          // "BD=", m
        std::int32_t coordinateSystem = 0; // "CY=": 0 ENU, 1 XYZ, 2 beam
        std::int32_t powerLevel = 0;  // "PL=", dB
        std::int32_t averageInterval = 0; // "AI=", s
        double vp = 0;                // "VP="
        double velocityRange = 0;     // "VR=", m/s
        std::int32_t pings = 0;       // "NPING="
        std::int32_t beams = 0;       // "NB=" (0: the instrument's beams)
        std::int32_t channels = 0;    // "CH=": decimal digits name the beams used (0: all)
        std::uint8_t mux = 0;         // "MUX="
        std::uint8_t broadband = 0;   // "BW="
        std::uint8_t altimeter = 0;   // "ALTI="
        std::uint8_t bottomTrack = 0; // "BT="
        std::uint8_t ice = 0;         // "ICE="
    };

    struct BurstPlan {
        std::int32_t cells = 0;       // "NC="
        double cellSize = 0;          // "CS=", m
        double blanking = 0;          // "BD=", m
        std::int32_t coordinateSystem = 0; // "CY="
        std::int32_t powerLevel = 0;  // "PL="
        std::int32_t samplingRate = 0; // "SR=", Hz
        std::int32_t samples = 0;     // "NS="
        double vp = 0;                // "VP="
        double velocityRange = 0;     // "VR=", m/s
        double velocityRange5 = 0;    // "VR5=", m/s
        std::int32_t pings = 0;       // "NPING="
        std::int32_t beams = 0;       // "NB="
        std::int32_t channels = 0;    // "CH="
        std::uint8_t altimeter = 0;   // "ALTI="
        std::uint8_t bottomTrack = 0; // "BT="
        std::uint8_t highResolution = 0;  // "HR="
        std::uint8_t highResolution5 = 0; // "HR5="
    };

    struct BurstHrPlan {
        std::int32_t cells = 0;       // "NC="
        double cellSize = 0;          // "CS="
        double blanking = 0;          // "BD="
        std::int32_t powerLevel = 0;  // "PL="
        std::int32_t processing = 0;  // "PROC="
        double lag = 0;               // "LAG="
        double lag5 = 0;              // "LAG5="
        std::int32_t scorr = 0;       // "SCORR="
    };

    struct BeamGeometry {
        double theta = 0;
        double phi = 0;
    };

    CVl3rxConfig() = default;
    virtual ~CVl3rxConfig() = default;
    CVl3rxConfig(const CVl3rxConfig&) = default;
    CVl3rxConfig& operator=(const CVl3rxConfig&) = default;

    // Reads the whole text into the fields. Fields whose keys do not occur
    // keep their values. Always true.
    bool Parse(std::string_view text);

    // Whether the averaged (burst) plan uses the fifth, vertical beam.
    bool AvgPlanHasVerticalBeam(int plan) const;
    bool BurstPlanHasVerticalBeam(int plan) const;
    // Number of slanted beams of the plan, 1 to 4.
    std::int32_t AvgPlanSlantBeams(int plan) const;
    std::int32_t BurstPlanSlantBeams(int plan) const;

    // Identity and firmware.
    std::string m_instrumentName;     // "ID," "STR="
    std::int32_t m_serialNumber = 0;  // "ID," "SN="
    std::int32_t m_firmwareVersion = 0;
    std::int32_t m_firmwareMinor = 0;
    std::int32_t m_fpgaVersion = 0;

    // Sensors ("BOARDSENSGET,").
    std::uint8_t m_hasTilt = 0;
    std::uint8_t m_hasCompass = 0;
    std::uint8_t m_hasTemperature = 0;
    std::uint8_t m_hasPressure = 0;
    std::int32_t m_beams = 0;         // beams of the instrument
    std::int32_t m_headFrequency = 0; // Hz

    // Averaged plan 0, averaged plan 1, burst plan 0, burst plan 1.
    std::array<Matrix, 4> m_transforms{};

    double m_pressureOffset = 0;
    double m_declination = 0;
    std::array<BeamGeometry, kBeamEntries> m_beamGeometry{}; // beams 1 to 5

    std::array<std::uint8_t, 3> m_seasonEnabled{};
    std::uint8_t m_alternateEnabled = 0;
    std::int32_t m_alternatePlan = 0;
    std::int32_t m_alternateIdle = 0;
    std::int32_t m_alternatePlan1 = 0;
    std::int32_t m_alternateIdle1 = 0;

    std::array<PlanSettings, kPlans> m_plans{};
    std::array<AvgPlan, kPlans> m_avgPlans{};
    std::array<BurstPlan, kPlans> m_burstPlans{};
    std::array<BurstHrPlan, kPlans> m_burstHrPlans{};

private:
    bool HasVerticalBeam(std::int32_t beams, std::int32_t channels) const;
    std::int32_t SlantBeams(std::int32_t beams, std::int32_t channels) const;
    std::int32_t PlanBeams(std::int32_t planBeams) const;
};
