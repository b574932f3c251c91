// The main processing sequence of one burst.
#include "wavestate.h"

namespace tmx {

void RunWaveProcessing()
{
}

} // namespace tmx
