// The state of the Caps Lock and Num Lock keys as the windowing system
// tells it. On X11 the keyboard's indicators are read from the display the
// program's windows are on; elsewhere (the offscreen platform, Wayland
// without X11) there is no such state and the reading gives nothing.
#pragma once

#include <optional>

struct LockKeyState {
    bool caps = false;
    bool num = false;
};

// The lock keys now, or nothing when the windowing system does not say.
std::optional<LockKeyState> ReadLockKeyState();
