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
    // The processed export's own bits.
    kExportWaveParameters = 0x100000,      // .wap and the processing configuration in .whr
    kExportEnergySpectra = 0x200000,       // .was
    kExportDirectionalSpectra = 0x400000,  // .wdr
    kExportFullDirectional = 0x800000,     // .wds
    kExportFourier = 0x1000000,            // .wcf
    kExportAstTimeSeries = 0x2000000,      // .wst
    kExportWavector = 0x4000000,           // .wft
    kExportHeaderContents = 0x8000000,     // the contents of .whr; set together with 0x1
    kExportWaveReserved = 0x10000000,      // part of the wave mask; selects no file
};

// The processed export's two parts: the current files and the wave files.
inline constexpr std::uint32_t kProcessedCurrentMask = 0x1380E;
inline constexpr std::uint32_t kProcessedWaveMask = 0x17F00000;
constexpr bool HasProcessedCurrentFiles(std::uint32_t bits) noexcept { return (bits & kProcessedCurrentMask) != 0; }
constexpr bool HasProcessedWaveFiles(std::uint32_t bits) noexcept { return (bits & kProcessedWaveMask) != 0; }

// What each export command starts its dialog with, every time: header and
// profile CSV for the raw export; header with its contents and the wave
// parameters for the processed export.
inline constexpr std::uint32_t kRawExportPreset = 0x2001;
inline constexpr std::uint32_t kProcessedExportPreset = 0x8100001;

// One check box of an export dialog: its control id, the bits it stands for,
// its text, and whether it is a wave box (the processed dialog offers none).
struct ExportBox {
    int controlId;
    std::uint32_t bits;
    const char* label;
    bool wave;
};

// The raw-export dialog's boxes in their order.
inline constexpr std::array<ExportBox, 11> kRawExportBoxes{{
    {1181, 0x1, "Configuration && &Info", false},
    {1303, 0x2, "Velocit&y", false},
    {1306, 0x4, "&Amplitude", false},
    {1310, 0x800, "&Correlation", false},
    {1309, 0x8, "S&ensors", false},
    {1562, 0x1000, "Pr&ofile", false},
    {1574, 0x2000, "Profile &CSV", false},
    {1311, 0x10, "&Diagnostics", false},
    {1307, 0x20, "&Range", false},
    {1205, 0x40, "&Wave", false},
    {1576, 0x10000, "NMEA", false},
}};

// The processed-export dialog's boxes in their order. "Configuration &&
// &Info" stands for the header and its contents together.
inline constexpr std::array<ExportBox, 15> kProcessedExportBoxes{{
    {1181, 0x8000001, "Configuration && &Info", false},
    {1303, 0x2, "&Velocity", false},
    {1306, 0x4, "Amplit&ude", false},
    {1310, 0x800, "&Correlation", false},
    {1309, 0x8, "S&ensors", false},
    {1562, 0x1000, "Pr&ofile", false},
    {1574, 0x2000, "Profile &CSV", false},
    {1576, 0x10000, "NMEA", false},
    {1125, 0x100000, "Wave &Parameters", true},
    {1127, 0x200000, "Ener&gy Spectra", true},
    {1129, 0x400000, "&Directional Spectra", true},
    {1132, 0x800000, "Full Directional &Spectra", true},
    {1130, 0x1000000, "Fou&rier Coefficients", true},
    {1133, 0x2000000, "&AST Time Series", true},
    {1138, 0x4000000, "&Wavector", true},
}};

// One check box of the raw-export dialog and the bit it sets.
struct ExportChoice {
    std::int32_t bit;
    const char* label; // the dialog's text, with its mnemonic
};

// The choices the raw-export dialog offers, in its order (its boxes above).
// No dialog of the raw export sets 0x80, 0x100, 0x200, 0x400, 0x4000 or
// 0x8000.
inline constexpr std::array<ExportChoice, 11> kRawExportChoices = [] {
    std::array<ExportChoice, 11> choices{};
    for (std::size_t i = 0; i < choices.size(); ++i)
        choices[i] = {static_cast<std::int32_t>(kRawExportBoxes[i].bits), kRawExportBoxes[i].label};
    return choices;
}();

// One entry of an export dialog's "&View file" list: the ending appended to
// the base name and the text listed.
struct ViewFileEntry {
    const char* ending;
    const char* text;
};

inline constexpr std::array<ViewFileEntry, 31> kRawViewFiles{{
    {".hdr", "Header (.hdr)"},          {".ssl", "System state (.ssl)"},  {".dat", "Velocity (.dat)"},
    {".csv", "Profile (.csv)"},         {".sen", "Sensor (.sen)"},        {".dhd", "Diag header (.dhd)"},
    {".dia", "Diagnostics (.dia)"},     {".hr2", "HR Lag2 (.hr2)"},       {".vhd", "Vel header (.vhd)"},
    {".v1", "Velocity (.v1)"},          {".v2", "Velocity (.v2)"},        {".v3", "Velocity (.v3)"},
    {".v4", "Velocity (.v4)"},          {".a1", "Amplitude (.a1)"},       {".a2", "Amplitude (.a2)"},
    {".a3", "Amplitude (.a3)"},         {".a4", "Amplitude (.a4)"},       {".c1", "Correlation (.c1)"},
    {".c2", "Correlation (.c2)"},       {".c3", "Correlation (.c3)"},     {".c4", "Correlation (.c4)"},
    {".whd", "Wave header (.whd)"},     {".wad", "Wave (.wad)"},          {".stg", "Stage (.stg)"},
    {".pck", "Probe (.pck)"},           {".ra1", "Range (.ra1)"},         {".ra2", "Range (.ra2)"},
    {".ra3", "Range (.ra3)"},           {".ra4", "Range (.ra4)"},         {".kwz", "KWZ (.kwz)"},
    {".nmea", "NMEA (.nmea)"},
}};

// The processed export's list names exactly the files the processed current
// and wave exports write ("_p.nmea" and ".wdr" among them).
inline constexpr std::array<ViewFileEntry, 24> kProcessedViewFiles{{
    {".whr", "Header (.whr)"},          {"_p.dat", "Velocity (.dat)"},    {"_p.csv", "Profile (.csv)"},
    {"_p.sen", "Sensor (.sen)"},        {"_p.v1", "Velocity (.v1)"},      {"_p.v2", "Velocity (.v2)"},
    {"_p.v3", "Velocity (.v3)"},        {"_p.v4", "Velocity (.v4)"},      {"_p.a1", "Amplitude (.a1)"},
    {"_p.a2", "Amplitude (.a2)"},       {"_p.a3", "Amplitude (.a3)"},     {"_p.a4", "Amplitude (.a4)"},
    {"_p.c1", "Correlation (.c1)"},     {"_p.c2", "Correlation (.c2)"},   {"_p.c3", "Correlation (.c3)"},
    {"_p.c4", "Correlation (.c4)"},     {".wap", "Wave par (.wap)"},      {".wds", "Wave dir spectrum (.wds)"},
    {".wdr", "Wave directions (.wdr)"}, {".was", "Wave spectrum (.was)"}, {".wcf", "Wave fourier (.wcf)"},
    {".wst", "Wave AST (.wst)"},        {".wft", "Wavector (.wft)"},      {"_p.nmea", "NMEA (.nmea)"},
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
