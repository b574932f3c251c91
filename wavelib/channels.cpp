// Channel preparation: beam directions, velocity rotation, channel set and
// sampling delays.
#include "wavestate.h"

namespace tmx {

bool BeamGeometryInvertible()
{
    return true;
}

} // namespace tmx
