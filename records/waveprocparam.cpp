/*
 * Keeps the settings for wave processing and moves them between the built-in defaults, the
 * instrument configuration, an archive and the wave library's record. The constructor runs
 * SetDefaults, and SetDefaultsFromConfig runs it again before overwriting, so an object has a
 * value in every member from the start. Frequencies, the height and the offsets stay double in
 * memory and are narrowed to float only for the library.
 */
#include "records/waveprocparam.h"

#include "format/qmconf.h"
#include "platform/archive.h"
#include "records/settingsarchive.h"

void CWaveProcParam::SetDefaults()
{
    m_method = WaveMethodMLMST;
    m_startFrequency = 0.02;
    m_endFrequency = 0.49;
    m_astStartFrequency = 0.02;
    m_astEndFrequency = 0.99;
    m_frequencyStep = 0.01;
    m_mountingHeight = 0.5;
    m_directionalOffset = 0.0;
    m_smoothingBins = 64;
    m_smoothingBinsAst = 64;
    m_spectrumBasis = WaveBasisOptimized;
    // Bits 0 to 3 set, so beams 1 to 4 are included.
    m_beamBits = 15;
    m_directionCount = 90;
    m_pressureOffset = 0.0;
    m_directionConvention = 1;
    m_waveCellMinDepth = 80.0;
    m_astDetection = 0;
}

void CWaveProcParam::SetDefaultsFromConfig(const CQmConf& conf)
{
    // Has to come first: run later, it would overwrite the configured values.
    SetDefaults();
    m_method = conf.GetWaveMethod();
    m_startFrequency = conf.GetStartFrequency();
    m_endFrequency = conf.GetEndFrequency();
    m_astStartFrequency = conf.GetAstStartFrequency();
    m_astEndFrequency = conf.GetAstEndFrequency();
    m_frequencyStep = conf.GetFrequencyStep();
    m_mountingHeight = conf.GetDistanceFromBottom();
    m_directionalOffset = conf.GetWaveCompassOffset();
    m_smoothingBins = conf.GetSmoothingBins();
    // One configured value feeds both smoothing widths.
    m_smoothingBinsAst = conf.GetSmoothingBins();
    m_spectrumBasis = conf.GetSpectrumBasis();
    m_beamBits = conf.GetWaveBeams();
    m_pressureOffset = conf.GetWavePressureOffset();
}

void CWaveProcParam::Serialize(fw::Archive& ar)
{
    // The order is the file layout: eight doubles and six 4-byte integers make 88 bytes, and the
    // direction flag takes the last 4 of the 92.
    ar.Exchange(m_method);
    ar.Exchange(m_startFrequency);
    ar.Exchange(m_endFrequency);
    ar.Exchange(m_astStartFrequency);
    ar.Exchange(m_astEndFrequency);
    ar.Exchange(m_frequencyStep);
    ar.Exchange(m_mountingHeight);
    ar.Exchange(m_directionalOffset);
    ar.Exchange(m_smoothingBins);
    ar.Exchange(m_smoothingBinsAst);
    ar.Exchange(m_spectrumBasis);
    ar.Exchange(m_beamBits);
    ar.Exchange(m_directionCount);
    ar.Exchange(m_pressureOffset);
    settings::ExchangeFlag(ar, m_directionConvention);
}

void CWaveProcParam::GetProcPar(WaveProcPar& out) const
{
    // Zeroed and filled locally, then copied out whole, so nothing left in the caller's record
    // survives.
    WaveProcPar p{};
    p.method = m_method;
    p.startFrequency = settings::ToFloat(m_startFrequency);
    p.endFrequency = settings::ToFloat(m_endFrequency);
    p.startFrequencyAst = settings::ToFloat(m_astStartFrequency);
    p.endFrequencyAst = settings::ToFloat(m_astEndFrequency);
    p.frequencyStep = settings::ToFloat(m_frequencyStep);
    p.mountingHeight = settings::ToFloat(m_mountingHeight);
    p.directionalOffset = settings::ToFloat(m_directionalOffset);
    p.smoothingBins = m_smoothingBins;
    p.smoothingBinsAst = m_smoothingBinsAst;
    p.spectrumBasis = m_spectrumBasis;
    p.beamsIncluded = m_beamBits;
    p.directionCount = m_directionCount;
    p.pressureOffset = settings::ToFloat(m_pressureOffset);
    p.directionConvention = m_directionConvention;
    out = p;
}
