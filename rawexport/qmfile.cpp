// The data file object of the raw conversion.
#include "rawexport/qmfile.h"

CQmFile::CQmFile() = default;

CQmFile::~CQmFile() = default;
