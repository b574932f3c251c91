// Seawater formulas, beam/vertical distance conversions, directions, the
// default amplitude noise level, the surface-peak estimate of acoustic
// surface tracking (AST) and the composer of user messages.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// Speed of sound in seawater (m/s): salinity S (ppt), temperature T (deg C),
// pressure P (dbar). UNESCO 1983, Chen and Millero 1977.
double SoundSpeed(double s, double t, double p);
// Practical salinity (PSS-78) of a conductivity ratio Rt at temperature T.
double PracticalSalinity(double rt, double t);
// Practical salinity of a conductivity C (mS/cm) at T (deg C) and P (dbar).
double SalinityFromConductivity(double c, double t, double p);
// Depth in m of a pressure P (dbar) at a latitude (degrees).
double DepthFromPressure(double p, double latitude);

// The beam angle of the file read last, in degrees: one value for the whole
// program (25 at start), set whenever a configuration is read. The beam
// distance conversions below use it.
double GetProgramBeamAngle();
void SetProgramBeamAngle(double degrees);
// Back to the start value (tests).
void ResetProgramBeamAngle();

double BeamToVertical(double d);     // rounded to 0.01
double BeamToVerticalMm(double d);   // rounded to 0.001
double VerticalToBeam(double v);     // rounded to 0.01
double VerticalToBeamFine(double v); // rounded to 0.00001

// Direction in degrees of the components x (east) and y (north), 0 <= r < 360.
double DirectionFromComponents(double x, double y);
// Mean of two directions in degrees.
double MeanDirection(double a, double b);

// Amplitude noise level in counts of an instrument kind at a head
// frequency in kHz.
int GetDefaultNoiseLevel(int kind, int frequencyKHz);

// Surface peak position among n amplitude samples, or -1 when none is found
// (also when the fit window would reach past the n samples).
float FindAstPeak(const std::uint8_t* samples, int n);
// Combined surface position of up to three beams of a block of `blockLength`
// bytes, beam j at byte j x stride with `stride` samples. `out` receives the
// three per-beam positions (unused ones 0). -1 when the beams disagree.
float AverageBeamEstimate(const std::uint8_t* block, std::size_t blockLength, int beams, int stride,
                          float out[3]);
// The combination rule of AverageBeamEstimate on positions already found.
float CombineBeamEstimates(int beams, const float values[3]);
// Distance of an AST peak at position n with scale s, or -99999.
double AstSampleToDistance(double n, double s);

// String-table text of id1 (none for 0), then `text` (none for null), then
// the text of id2 (none for 0), without separators. Returns `out`.
std::string& ComposeMessage(std::string& out, int id1, const char* text, int id2);
