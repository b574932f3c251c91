/*
 * Holds the quality-control settings of current profiles: their defaults, their archive form and
 * the packed record built from them. The constructor applies SetDefaults, so an object has defined
 * values before Serialize loads others. GetQualityParams reads the current settings and leaves the
 * object unchanged.
 */
#include "records/profprocparam.h"

#include "platform/archive.h"
#include "records/settingsarchive.h"

#include <algorithm>
#include <cmath>

void CProfProcParam::SetDefaults()
{
    m_echoSpikeThreshold = 70.0;
    m_lowSnrThreshold = 3.0;
    m_velocityVariationThreshold = 5.0;
    m_sidelobeFactor = 0.9;
    m_secondSidelobeFactor = 0.9;
    m_surfaceOrBottom = 0;
    m_removeTilt = 1;
    m_beamSubset = 0;
    // 5 is binary 101, which stands for beams 1 and 3; the default m_beamSubset of 0 still means
    // all beams.
    m_beamMask = 5;
    m_sidelobeCheck = 1;
    m_lowSnrCheck = 1;
    m_echoSpikeCheck = 1;
    m_velocityVariationCheck = 1;
    m_lowCorrelationCheck = 0;
    m_correlationThreshold = 50;
    m_compassOffset = 0.0;
    m_pressureOffset = 0.0;
}

void CProfProcParam::Serialize(fw::Archive& ar)
{
    // The order is that of the stored format, not of the members: the correlation check and its
    // threshold come last, after the two offsets. Moving a line would load existing workspaces
    // into the wrong members.
    ar.Exchange(m_echoSpikeThreshold);
    ar.Exchange(m_lowSnrThreshold);
    ar.Exchange(m_velocityVariationThreshold);
    ar.Exchange(m_sidelobeFactor);
    ar.Exchange(m_secondSidelobeFactor);
    ar.Exchange(m_surfaceOrBottom);
    settings::ExchangeFlag(ar, m_removeTilt);
    settings::ExchangeFlag(ar, m_beamSubset);
    ar.Exchange(m_beamMask);
    settings::ExchangeFlag(ar, m_sidelobeCheck);
    settings::ExchangeFlag(ar, m_lowSnrCheck);
    settings::ExchangeFlag(ar, m_echoSpikeCheck);
    settings::ExchangeFlag(ar, m_velocityVariationCheck);
    ar.Exchange(m_compassOffset);
    ar.Exchange(m_pressureOffset);
    settings::ExchangeFlag(ar, m_lowCorrelationCheck);
    ar.Exchange(m_correlationThreshold);
}

// The record has no field for m_pressureOffset, and out is written only once the whole record is
// built.
void CProfProcParam::GetQualityParams(CurrentQualityParams& out) const
{
    CurrentQualityParams p{};
    p.lowSnrThreshold = settings::ToFloat(m_lowSnrThreshold);
    p.surfaceOrBottom = m_surfaceOrBottom;
    p.sidelobeFactor = settings::ToFloat(m_sidelobeFactor);
    p.secondSidelobeFactor = settings::ToFloat(m_secondSidelobeFactor);
    p.echoSpikeThreshold = settings::ToFloat(m_echoSpikeThreshold);
    p.velocityVariationThreshold = settings::ToFloat(m_velocityVariationThreshold);
    // The record has one byte for the percentage: a threshold outside it
    // saturates instead of wrapping (300 % must not become 44 %).
    p.correlationThreshold = static_cast<std::uint8_t>(std::clamp(m_correlationThreshold, 0, 255));
    p.compassOffset = settings::ToFloat(m_compassOffset);
    p.removeTilt = m_removeTilt;
    p.beamSubset = m_beamSubset;
    p.beamMask = m_beamMask;
    // The sign is ignored: -0.5 degrees sets the flag, while exactly 0.0001 does not.
    p.compassOffsetInUse = std::fabs(m_compassOffset) > kCompassOffsetInUse ? 1 : 0;
    p.sidelobeCheck = m_sidelobeCheck;
    p.lowSnrCheck = m_lowSnrCheck;
    p.echoSpikeCheck = m_echoSpikeCheck;
    p.velocityVariationCheck = m_velocityVariationCheck;
    p.lowCorrelationCheck = m_lowCorrelationCheck;
    out = p;
}
