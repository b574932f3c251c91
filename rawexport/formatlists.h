// The column lists that the raw export's header file and the processed
// export's header both print: per-beam files in their three shapes, ".hr2",
// ".sen", the profile ".dat" shapes, ".csv", ".nmea" and the wave result
// files; and the texts of the wave files only the processed export writes.
#pragma once

#include "rawexport/columnlist.h"
#include "rawexport/configsections.h"

namespace headertext {

enum class BeamQuantity { Velocity, Amplitude, Correlation };

// The per-beam list of beam `beam` (1-4). Counters shape (burst and ensemble
// counters first) when `counters`; else, for velocity and amplitude, the
// Z-cell shape from cell 0 when `zCell`; else the plain shape. The raw
// header ends the fourth correlation list of the plain shapes with a line
// break.
ColumnList PerBeamList(BeamQuantity quantity, int beam, bool counters, bool zCell, HeaderVariant variant);
// The HR profiler's ".hr2" list.
ColumnList Hr2List();
// The ".sen" list: the distance shape, else the counters shape (with
// milliseconds) when `counters`, else the standard shape. Every line ends
// with a line break.
ColumnList SensorList(bool distance, bool counters);

// The ".dat" profile list: classic, HR (counters, correlations and spares
// in a blank-separated cell part), or the newest family's four-beam cell
// part (its header with counters when `counters`). The processed header
// ends the list with a line break.
enum class ProfileShape { Classic, Hr, Newest };
ColumnList ProfileDataList(ProfileShape shape, bool counters, HeaderVariant variant);

ColumnList CsvList();
ColumnList NmeaList();
// ".wap", ".was", ".wcf".
ColumnList WaveParameterList();
ColumnList EnergySpectrumList();
ColumnList FourierCoefficientText();
// ".wdr", ".wds", ".wft", ".wst": the processed export's wave files.
ColumnList DirectionalSpectrumList();
ColumnList FullDirectionalSpectrumText();
ColumnList WaveForceText();
ColumnList AstTimeSeriesText();

} // namespace headertext
