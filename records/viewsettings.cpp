/*
 * Moves the view settings through an archive in one fixed sequence, and turns the chosen averaging
 * mode into a window in seconds.
 */
#include "records/viewsettings.h"

#include "platform/archive.h"

#include <algorithm>
#include <limits>

void CViewSettings::Serialize(fw::Archive& ar)
{
    // The same sequence serves both directions, so reordering these lines would misread files
    // already stored.
    ar.Exchange(m_averagingMode);
    ar.Exchange(m_hours);
    ar.Exchange(m_minutes);
    ar.Exchange(m_seconds);
    ar.Exchange(m_samples);
    ar.Exchange(m_showDataGaps);
    ar.Exchange(m_analogScale1);
    ar.Exchange(m_analogScale2);
    ar.Exchange(m_playbackRate);
    ar.Exchange(m_playbackInterval);
    ar.Exchange(m_mountingDepth);
    ar.Exchange(m_depthAxis);
    ar.Exchange(m_downLooking);
}

std::int32_t CViewSettings::GetAveragingWindow(std::int32_t interval) const
{
    const std::int64_t a = interval;
    std::int64_t window = a;
    switch (m_averagingMode) {
    case kAverageSamples:
        window = static_cast<std::int64_t>(m_samples) * a;
        break;
    case kAverageHourly:
        window = 3600;
        break;
    case kAverageDaily:
        window = 86400;
        break;
    case kAverageTime:
        window = static_cast<std::int64_t>(m_hours) * 3600 + static_cast<std::int64_t>(m_minutes) * 60 + m_seconds;
        break;
    default:
        break;
    }
    // At an interval of 600 s, 3 samples give 1800 s, while a time window of 1 minute gives 60 and
    // is raised to 600. An unknown mode has kept the interval itself.
    window = std::max(a, window);
    return static_cast<std::int32_t>(std::min<std::int64_t>(window, std::numeric_limits<std::int32_t>::max()));
}
