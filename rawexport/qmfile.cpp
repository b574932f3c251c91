// The data file object of the raw conversion.
#include "rawexport/qmfile.h"

CQmFile::CQmFile() = default;

CQmFile::~CQmFile() = default;

void CQmFile::SetConversionOptions(std::int32_t selection, const ConversionOptions& options)
{
    m_selection = selection;
    m_includeVelocityTime = options.includeVelocityTime ? 1 : 0;
    m_profileInterpolation = options.profileInterpolation ? 1 : 0;
    m_rawPings = options.rawPings ? 1 : 0;
    m_analogScaling = options.analogScaling ? 1 : 0;
    m_csvSeparator = options.csvSeparator;
    m_skipTimeOrderCheck = 0;
    // Each conversion starts its 4 Hz lines at millisecond 0.
    ResetMillisecondState();
}
