// The processed wave document: the wave results the processing run stored
// in the processed data file, one burst slot per burst interval of the
// window. The spectra of a burst are read from its stored result records;
// its full directional spectra are derived anew from the stored Fourier
// coefficients through the wave library. It also builds the spectrogram
// grids (time x frequency) the contour views draw.
#pragma once

#include "documents/burststsdoc.h"

#include <cstdint>
#include <vector>

class CBurstTSProcDoc : public CBurstTSDoc {
public:
    static constexpr const char* kClassName = "CBurstTSProcDoc";

    const char* GetRuntimeClassName() const override { return kClassName; }
    bool OnNewDocument() override;

    // The file title of the processed data file followed by ":wave".
    void UpdateTitle() override;
    // The spectra of the current burst from its stored records, on the
    // frequency grid of the workspace's wave settings: F bins per series
    // (the AST band's count for the surface-track method, else the normal
    // band's), element (series k, bin i) at k x F + i. Returns F, or 0 when
    // the burst cannot be loaded or its records hold no energy spectrum.
    int ReadSpectrum(const std::vector<int>& types, const float** x, const float** values) override;
    // The directional spectrum of the current burst, derived from its stored
    // Fourier coefficients and weighted by its energy: P x F values, element
    // (bin i, direction point j) at j x F + i. Returns F, or 0.
    int ReadDirectionalSpectrum(int points, int spectrumType, double* scale, const float** x, const float** y,
                                const float** values) override;
    CFileInfo& GetFileInfo() override;

    // Decodes the stored records of the next burst: the next wave parameter
    // record (0x60) and every record after it that carries the same time.
    // The first record of another time ends the group (the scanner has then
    // passed it). True when the group held an energy spectrum.
    bool ReadProcessedBurst(CQmDataBuffer& scanner);
    // The current slot's burst from the processed file; false for a slot
    // without a burst.
    bool LoadCurrentProcessedBurst();
    // Sets the burst record up with the workspace's wave settings and derives
    // both full directional spectra from the stored spectra: kind 0 the
    // pressure-based, 1 the velocity-based, any other the AST energy; a
    // negative kind takes the spectrum basis of the settings.
    bool DeriveDirectionalSpectra(int kind);
    // The same set-up, then hands the stored Fourier coefficients to the
    // library (the per-bin direction and spread).
    bool PrepareFourierCoefficients();

    // The spectrogram of series `type` over the slots from `start` to `end`:
    // bins `firstBin` to `lastBin`, one column every `slotsPerColumn` slots,
    // one row every `binsPerRow` bins. `times` gets one OLE date per column
    // and `values` R = SpectrogramRows(...) floats per column, element
    // (column c, row r) at c x R + r; both are sized for
    // SpectrogramColumnCapacity(...) columns and zero-filled. Columns of
    // missing bursts hold -99999 when data gaps are shown, else 0 (negative
    // values kept). `columns` (optional) gets the number of columns written.
    // False when the document holds no bursts, the arguments are out of
    // range or the file cannot be read.
    bool BuildSpectrogram(int type, int firstBin, int lastBin, const CSystemTime& start, const CSystemTime& end,
                          double slotsPerColumn, double binsPerRow, std::vector<double>& times,
                          std::vector<float>& values, int* columns = nullptr);
    // Burst slots from `start` to `end`: whole seconds / interval + 1 (0
    // when end lies before start).
    int CountBurstsBetween(const CSystemTime& start, const CSystemTime& end);
    // Rows per spectrogram column: nearest(bins / binsPerRow), bins =
    // lastBin - firstBin + 1.
    static int SpectrogramRows(int firstBin, int lastBin, double binsPerRow);
    // Columns a spectrogram of `slots` slots can write with one column every
    // `slotsPerColumn` slots: ceil(slots / slotsPerColumn) + 1 (a column at
    // most per slot).
    static int SpectrogramColumnCapacity(int slots, double slotsPerColumn);

    // The frequency axis of the spectrograms, from the workspace's wave
    // settings: the AST band for the methods 2 and 4, else the normal band.
    double GetWaveStartFrequency();
    double GetWaveEndFrequency();
    double GetWaveFrequencyStep();
    // nearest((end - start) / step) + 1 of the normal band; 0 without a
    // usable step.
    int GetWaveFrequencyCount();
    int GetWaveMethod();

private:
    enum class StoredBurst { None, NoSpectrum, Spectrum };
    // The next stored group into the burst record; None when no parameters
    // record follows.
    StoredBurst ReadStoredGroup(CQmDataBuffer& scanner);
};
