// Value texts of the instrument's user setup, shared by every place that
// shows it: the raw and processed header files and the information grid.
#pragma once

#include <string>

namespace setuptext {

// Power levels 3 "LOW", 2 "LOW+", 1 "HIGH-", anything else "HIGH".
const char* PowerLevelText(int level);
// Velocimeter analog inputs: 2 "FAST", 1 "SLOW", else "NONE".
const char* VelocimeterAnalogText(int mode);
// Analog inputs of the other kinds: 1 "STANDARD", 2 "WAVE", else "NONE".
const char* AnalogText(int mode);
// The start command's name, or its number for a code without one.
std::string StartCommandText(int code);

// A velocity range of the deployment model: "%.2lf m/s", or "N/A" for the
// range 0 that a zero lag gives (and anything else that is no range).
std::string VelocityRangeText(double range);

// Distance rules (deployment-model values in cm or m along the beam).
// A length in cm as mm, rounded half away from zero to 0.1 mm.
double TenthMm(double cm);
// A length in cm rounded to whole centimetres, in m.
double CmToM(double cm);
// The vertical distance of a blanking in cm along the beam, in m, on the
// 0.05 m steps the instrument uses.
double Vertical5Cm(double cmAlongBeam);
// The vertical size of a cell given in m along the beam, in whole cm (and
// mm). Rounded to the nearest unit: 0.29 m is 29 cm, whatever the binary
// representation of 0.29 makes of the product.
int VerticalCm(double mAlongBeam);
int VerticalMm(double mAlongBeam);

} // namespace setuptext
