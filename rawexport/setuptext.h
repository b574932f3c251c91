// Value texts of the instrument's user setup, shared by every place that
// shows it: the raw and processed header files and the information grid.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace setuptext {

// Power levels 3 "LOW", 2 "LOW+", 1 "HIGH-", anything else "HIGH".
const char* PowerLevelText(int level);
// Velocimeter analog inputs: 2 "FAST", 1 "SLOW", else "NONE".
const char* VelocimeterAnalogText(int mode);
// Analog inputs of the other kinds: 1 "STANDARD", 2 "WAVE", else "NONE".
const char* AnalogText(int mode);
// The start command's name, or its number for a code without one.
std::string StartCommandText(int code);

// The Quintaro's power level with its high-power flag: 2 or 3 "LOW" and 0
// or 1 "LOW+" with the flag off, 2 or 3 "HIGH-" with it on, else "HIGH".
const char* QuintaroPowerLevelText(int level, bool highPowerFlag);
// The inertial unit's data types 0 to 3 by name, else "UNKNOWN".
const char* ImuDataTypeText(int type);
// "Unknown" unless bit 1 of the flag word is set, then "ON" or "OFF" by bit 0.
const char* CrcDownloadText(int flagWord);
// The software version word (10000 major + 100 minor + patch); 0 is "N/A".
// Dotted: "3.15.03". Decimal: "3.15", or "3.15 Beta3" with a patch.
std::string SoftwareVersionDotted(int version);
std::string SoftwareVersionDecimal(int version);
// The comment text cut at each CR LF; the text after the last CR LF is a
// piece when not empty. With `leadingBreakWhole`, a text that begins with
// CR LF is one piece, its line breaks included. An empty text is one empty
// piece.
std::vector<std::string_view> CommentPieces(std::string_view comments, bool leadingBreakWhole);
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
