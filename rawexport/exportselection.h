// What the workspace hands the raw conversion: the export selection bits and
// the conversion's options. The raw-export dialog builds both; the conversion
// (CQmFile::ConvertToAscii) reads them.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "platform/calendar.h"
#include "platform/progress.h"

// Export selection bits: one 32-bit set; each bit asks for a family of export
// files. A bit that fits no record of the file produces no file.
enum ExportSelection : std::int32_t {
    kExportHeader = 0x1,           // header file (.hdr)
    kExportVelocity = 0x2,         // data file of point and range records, velocimeter files, per-beam velocity files
    kExportAmplitude = 0x4,        // per-beam amplitude files
    kExportSensors = 0x8,          // sensor and stage files
    kExportDiagnostics = 0x10,     // diagnostics file
    kExportRange = 0x20,           // range files
    kExportWave = 0x40,            // wave files (.whd .wad .wap .wbd .was .wcf)
    kExportWaveProcessing = 0x80,  // only the wave and configuration conditions of the conversion
    kExportPressureLevel = 0x100,  // pressure-level file (.lev)
    kExportNative = 0x200,         // velocimeter native binary file (.adv)
    kExportWaveResults = 0x400,    // only the wave and configuration conditions of the conversion
    kExportCorrelation = 0x800,    // per-beam correlation files of high-resolution profiles
    kExportProfile = 0x1000,       // profile block of the data file
    kExportCsv = 0x2000,           // CSV file
    kExportSystemState = 0x4000,   // system-state log (.ssl)
    kExportHeaderOption = 0x8000,  // header-file option
    kExportNmea = 0x10000,         // sentence file (.nmea)
};

// One check box of the raw-export dialog and the bit it sets.
struct ExportChoice {
    std::int32_t bit;
    const char* label; // the dialog's text, with its mnemonic
};

// The choices the raw-export dialog offers, in its order. No dialog of the
// raw export sets 0x80, 0x100, 0x200, 0x400, 0x4000 or 0x8000.
inline constexpr std::array<ExportChoice, 11> kRawExportChoices{{
    {kExportHeader, "Configuration && &Info"},
    {kExportVelocity, "Velocit&y"},
    {kExportAmplitude, "&Amplitude"},
    {kExportCorrelation, "&Correlation"},
    {kExportSensors, "S&ensors"},
    {kExportProfile, "Pr&ofile"},
    {kExportCsv, "Profile &CSV"},
    {kExportDiagnostics, "&Diagnostics"},
    {kExportRange, "&Range"},
    {kExportWave, "&Wave"},
    {kExportNmea, "NMEA"},
}};

// Every bit the raw-export dialog can set.
inline constexpr std::int32_t kRawExportDialogBits = kExportHeader | kExportVelocity | kExportAmplitude
    | kExportSensors | kExportDiagnostics | kExportRange | kExportWave | kExportCorrelation | kExportProfile
    | kExportCsv | kExportNmea;

// The selection limited to what the raw-export dialog can set.
constexpr std::int32_t RawExportDialogSelection(std::int32_t bits) noexcept
{
    return bits & kRawExportDialogBits;
}

// The conversion's options as the raw-export dialog supplies them.
struct ConversionOptions {
    // Time-stamp wave samples and print the elapsed-time column of the
    // laboratory velocimeter.
    bool includeVelocityTime = false;
    // Fill a single missing profile with the mean of its neighbours.
    bool profileInterpolation = false;
    // Newest family: every ping instead of the averages. The workspace
    // always passes it switched off.
    bool rawPings = false;
    // Analog inputs in engineering units through the scaling objects.
    bool analogScaling = false;
    // Column separator of the CSV file ("Delimiter").
    std::string csvSeparator = ";";
};

// A date-time value with status invalid: an open end of the window.
inline fw::OleDateTime InvalidDateTime() noexcept
{
    fw::OleDateTime t;
    t.SetStatus(fw::OleDateTime::invalid);
    return t;
}

// One raw export as the workspace asks for it: destination (the folder with
// its separator followed by the data file's name; the conversion cuts the
// extension), time window, selection, options and progress.
struct RawExportRequest {
    std::string baseName;
    // In: the window ("From", "To"); both invalid for the whole file.
    // Out, after a successful conversion: the first and last converted times.
    fw::OleDateTime from = InvalidDateTime();
    fw::OleDateTime to = InvalidDateTime();
    std::int32_t selection = 0;
    ConversionOptions options;
    fw::ProgressCallback progress;
};
