// The proprietary NMEA sentences of the raw conversion: for a profile
// record an information sentence "$PKZVI", a sensor sentence "$PKZVS" and
// one current sentence "$PKZVC" per cell; for the wave result records the
// wave parameter ("$PKZVW", 0x60), band ("$PKZVB", 0x61), energy spectrum
// ("$PKZVE", 0x62) and Fourier coefficient sentences ("$PKZVF", 0x63). Each
// sentence ends in its checksum tail (`AppendNmeaChecksum`).
//
// The date-time field is "MMDDYY,hhmmss" from the record's BCD clock. Codes
// print as the sign-extended hexadecimal of their 16-bit word or status
// byte (a status byte 0x84 prints FFFFFF84): readers of these sentences
// rely on that form. Missing wave values (0xFFFF, 0x80000000, -32768)
// print -9 in their field's format.
//
// Every formatter reads only the bytes of the record it is given; a record
// too short for its layout (or for the counts it announces) gives no text.
#pragma once

#include "platform/le.h"

#include <string>

class CQmConf;
class CConfig;

// What the sentences take from the open data file.
struct NmeaFileValues {
    int kind = 0;                  // the file's instrument kind
    int beams = 0;                 // beams of the data file
    int cells = 0;                 // cells of the data file
    double velocityScale = 0.001;  // m/s per velocity count
    double verticalBlanking = 0.0; // m
    double verticalCellSize = 0.0; // m
};

// "$PKZVI", "$PKZVS" and one "$PKZVC" per cell of a profile record,
// concatenated.
std::string FormatNmeaSentences(fw::Bytes record, const CQmConf& conf, const CConfig& config,
                                const NmeaFileValues& file);
// The "$PKZVI" sentence of the file alone.
std::string FormatInfoSentence(const CQmConf& conf, const CConfig& config, const NmeaFileValues& file);
// 0x60.
std::string FormatWaveSentence(fw::Bytes record);
// 0x61.
std::string FormatBandSentence(fw::Bytes record);
// 0x62.
std::string FormatSpectrumSentence(fw::Bytes record);
// 0x63: the four sentences A1, B1, A2, B2.
std::string FormatFourierSentences(fw::Bytes record);
