// Averaging window, playback and display settings of a data document (and
// of the workspace).
#pragma once

#include <cstdint>
#include <memory>

namespace fw {
class Archive;
}

class CViewSettings {
public:
    static constexpr int kSchema = 1;

    enum AveragingMode : std::int32_t {
        kAverageSamples = 0, // over N samples
        kAverageHourly = 1,
        kAverageDaily = 2,
        kAverageTime = 3,    // over hours, minutes and seconds
    };

    static std::unique_ptr<CViewSettings> CreateObject() { return std::make_unique<CViewSettings>(); }

    // 13 values, 64 bytes, in the workspace file's order.
    void Serialize(fw::Archive& ar);
    // The averaging window in seconds for samples `interval` seconds apart:
    // never shorter than one interval; computed in 64 bits and capped at the
    // largest int32.
    std::int32_t GetAveragingWindow(std::int32_t interval) const;

    std::int32_t m_averagingMode = kAverageSamples;
    std::int32_t m_hours = 0;
    std::int32_t m_minutes = 1;
    std::int32_t m_seconds = 0;
    std::int32_t m_samples = 1;
    std::int32_t m_showDataGaps = 0;
    double m_analogScale1 = 1.0;
    double m_analogScale2 = 1.0;
    std::int32_t m_playbackRate = 500;   // ms
    std::int32_t m_playbackInterval = 1; // points or bursts per step
    double m_mountingDepth = -1.0;       // m, -1 until set
    std::int32_t m_depthAxis = 0;        // 0 distance, else depth
    std::int32_t m_downLooking = 0;
};
