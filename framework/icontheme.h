// The program's icons: a theme of its own compiled into the program (the
// icons of its quantities, graphs and wave windows), which takes every
// standard action (open, save, print, playback, zoom, help, windows) from the
// Breeze icon theme installed with the system. The program sets the theme
// itself, so its buttons look the same on any desktop or none.
#pragma once

#include <QIcon>

namespace fw {

inline constexpr const char* kIconThemeName = "kalvo";
inline constexpr const char* kProgramIconName = "kalvo-program";

// Makes the program's theme the one QIcon::fromTheme looks in and gives the
// application its window icon. Idempotent.
void UseProgramIconTheme();

// The icon of a command of the command table; null when it has none.
QIcon CommandIcon(int id);
// The icon of a pane of the main frame's pane list; null for another id.
QIcon PaneIcon(int paneId);

} // namespace fw
