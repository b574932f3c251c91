// The conversion driver: set-up, the record loop with its resynchronisation
// after damage, the size and checksum policy, the counts, the progress, and
// the end of a conversion with the header file, the system-state log, the
// truncated-copy offer and the closing of the export files.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <span>

#include "format/instrumentkind.h"
#include "format/oceanhelpers.h"
#include "format/qmrecord.h"
#include "platform/le.h"
#include "platform/prompt.h"
#include "platform/splitpath.h"
#include "rawexport/conversionstate.h"
#include "rawexport/qmfile.h"
#include "records/analoginput.h"

namespace {

// Structure ids read by the configuration scan, never by the record loop.
bool IsConfigurationId(std::uint8_t id) noexcept
{
    return id == kQmUserConfig || id == kQmHeadConfig || id == kQmHardwareConfig;
}

// What the checksum policy does with a record whose checksum word is wrong.
enum class BadChecksumAction { drop, keep, replaceVelocity, replaceSystem };

BadChecksumAction ActionForBadChecksum(std::uint8_t id) noexcept
{
    switch (id) {
    // These records go on to the dispatcher with their own bytes, marked only by checksumOk. The
    // replace cases hand on a copy of an earlier record, and every id not listed is dropped.
    case 0x30: case 0x36: case 0x39: return BadChecksumAction::keep;
    case 0x08: case 0x09: case 0x10: return BadChecksumAction::replaceVelocity;
    case 0x11: return BadChecksumAction::replaceSystem;
    default: return BadChecksumAction::drop;
    }
}

// A record needs room for its header and its checksum word.
constexpr int kMinRecordSize = static_cast<int>(QmRecord::kHeaderSize) + 2;

// One second on the linear day count.
constexpr double kOneSecond = 1.1574074074074073e-05;

// Probe checks of firmware before this version carry no valid checksum.
constexpr double kProbeChecksumFirmware = 1.06;

std::string FileNameOf(const std::string& path)
{
    // Drops the folder, so that a message shows the file name and extension only.
    const fw::CSplitPath split(path);
    return split.name + split.extension;
}

// Error texts are shown in full up to this many characters.
constexpr std::size_t kMaxErrorText = 255;

std::int16_t MatrixWord(std::span<const std::uint8_t> head, std::size_t index)
{
    // The raw word, not divided by 4096 as in the header text. Index 0 is byte 30 and index 15 is
    // byte 60, the last word of a 4 by 4 matrix.
    return fw::I16(head, 30 + 2 * index);
}

} // namespace

// ---------------------------------------------------------------------------
// DataFileWindow

DataFileWindow::DataFileWindow(fw::File& file) : file_(file), bytes_(CQmFile::kReadWindowSize) {}

// Serves reads at any position from one window and refills it when the position lies outside,
// before or behind. Returns fewer than count bytes only when the file has no more, which is how
// the record loop sees the end. If 8 of 20 bytes are left in the window, 8 are copied, the window
// is refilled at position + 8 and the other 12 follow.
std::size_t DataFileWindow::Read(std::uint64_t position, std::uint8_t* out, std::size_t count)
{
    std::size_t copied = 0;
    while (copied < count) {
        const std::uint64_t at = position + copied;
        // The position can also lie before the window: after a bad checksum the loop steps back to
        // the byte after the record's start, and reading that record may have moved the window on.
        if (at < start_ || at >= start_ + filled_) {
            if (atEnd_ && at >= start_ + filled_ && at >= start_)
                break; // beyond the end of the file
            file_.Seek(static_cast<std::int64_t>(at), fw::File::begin);
            start_ = at;
            filled_ = file_.Read(bytes_.data(), bytes_.size());
            // A fill shorter than the window means the file ended in it, so later reads past that
            // point stop without another seek. When the file ends exactly at the window's end, the
            // next fill returns 0 bytes and stops the loop.
            atEnd_ = filled_ < bytes_.size();
            if (filled_ == 0)
                break;
        }
        const std::size_t offset = static_cast<std::size_t>(at - start_);
        const std::size_t n = std::min(count - copied, filled_ - offset);
        std::memcpy(out + copied, bytes_.data() + offset, n);
        copied += n;
    }
    return copied;
}

// ---------------------------------------------------------------------------
// Set-up

void CQmFile::SetAnalogInputs(CAnalogInput& first, CAnalogInput& second) noexcept
{
    // Keeps addresses, not copies: both objects must stay alive as long as this object may use
    // them.
    m_analogInput1 = &first;
    m_analogInput2 = &second;
}

// Copies what the decoders need from the configuration into one setup structure per decoder. Must
// run before the record loop, and again for each conversion, since the decoders work from these
// copies.
void CQmFile::InitRecordDecoders()
{
    const bool hr = m_conf.IsHrFirmware();
    const bool newest = m_conf.IsVl3rxFamily();
    int mode1 = 0;
    int mode2 = 0;
    // Fills both modes through references. All the decoders set up below get the same pair.
    m_conf.GetAnalogInputSettings(mode1, mode2);
    const auto head = m_conf.GetHeadBytes();

    CurrentSetup currentSetup;
    currentSetup.instrumentKind = m_kind;
    // The limit depends on the instrument: 4 beams for the two kinds named and the newest family,
    // 3 for the others. The clamp keeps a damaged beam count from going beyond it.
    const int maxBeams = (m_kind == kQuintaroVelocimeter || m_kind == kTavoProfiler || newest) ? 4 : 3;
    currentSetup.beams = std::clamp(m_beams, 0, maxBeams);
    // A sampling rate of 8 gives 0.125 seconds. A rate of zero gives an interval of 0 instead of a
    // division by zero. The driver multiplies this interval by the measurement count to get the
    // time of the last sample.
    if (m_kind == kQuintaroVelocimeter)
        m_sampleInterval = m_config.m_samplingRate > 0.0 ? 1.0 / m_config.m_samplingRate : 0.0;
    currentSetup.cells = std::clamp(m_cells, 0, CCurrentData::kMaxCells);
    currentSetup.secondHead = m_conf.GetUser68Bit15() != 0 ? 1 : 0;
    currentSetup.hrFirmware = hr ? 1 : 0;
    currentSetup.newestFamily = newest ? 1 : 0;
    currentSetup.coordinateSystem = m_conf.GetCoordinateSystem();
    currentSetup.averageInterval = m_conf.GetAverageInterval();
    if (hr) {
        // High-resolution data takes the converted blanking unrounded. The other branch rounds it
        // to steps of 0.05, so 0.47 becomes 0.45.
        currentSetup.blanking = BeamToVerticalMm(m_config.m_blanking) * 0.01;
        currentSetup.cellSize = BeamToVerticalMm(m_config.m_cellSize);
    } else {
        // Nearest 0.05 m, halves away from zero.
        currentSetup.blanking = std::round(BeamToVertical(m_config.m_blanking * 0.01) / 0.05) * 0.05;
        currentSetup.cellSize = BeamToVertical(m_config.m_cellSize);
    }
    // Scaling 1 selects the step ten times finer; any other value gives 0.001.
    currentSetup.velocityResolution = m_conf.GetVelocityScaling() == 1 ? 0.0001 : 0.001;
    currentSetup.analogMode1 = mode1;
    currentSetup.analogMode2 = mode2;
    for (std::size_t i = 0; i < 16; ++i)
        currentSetup.beamMatrix[i] = MatrixWord(head, i);
    m_currentData.Init(currentSetup);

    SensorSetup sensor;
    sensor.instrumentKind = m_kind;
    sensor.analogMode1 = mode1;
    sensor.analogMode2 = mode2;
    sensor.soundSpeedMode = m_conf.IsSoundSpeedUserSpecified();
    sensor.fixedSoundSpeed = m_conf.GetSoundSpeedSetting();
    sensor.salinity = m_conf.GetSalinity();
    m_sensorData.Init(sensor);

    // Only these two profiler kinds set up the wave decoder. For the others it is left untouched.
    if (m_kind == kSorvantaProfiler || m_kind == kTavoProfiler) {
        WaveBurstSettings wave;
        wave.familyCode = m_kind;
        if (newest) {
            wave.samplingRateCode = m_conf.GetWaveSamplingRate();
        } else {
            // The older sampling modes are mapped to rate codes: mode 1 gives 2, mode 2 gives 0,
            // everything else gives 1. The newest family stores the code directly.
            const int mode = m_conf.GetWaveSamplingMode();
            wave.samplingRateCode = mode == 1 ? 2 : (mode == 2 ? 0 : 1);
        }
        wave.samplesPerBurst = m_conf.GetWaveSamples();
        // The accessor returns kilohertz and the decoder is given hertz: 600 becomes 600000.
        wave.acousticFrequency = m_conf.GetHeadFrequency() * 1000.0;
        wave.beamAngle = m_conf.GetBeamAngle();
        // The cell position of a burst header is measured from the end of
        // the wave cell's transmit pulse.
        wave.blankingDistance = m_config.m_waveTransmitLength;
        wave.analogMode1 = mode1;
        wave.analogMode2 = mode2;
        wave.pingCount = m_conf.GetDiagPings();
        // The newest family passes its own coordinate setting. Otherwise the code is 2, except for
        // a Tavo profiler with SUV collection, which gets 0.
        if (newest)
            wave.velocityCoordCode = m_conf.GetCoordinateSystem();
        else
            wave.velocityCoordCode = (m_kind == kTavoProfiler && m_conf.GetSuvDataCollection() != 0) ? 0 : 2;
        wave.cellWord = static_cast<std::uint16_t>(m_conf.GetUser440());
        wave.hasAst = m_conf.HasAst() ? 1 : 0;
        wave.suvDataCollection = m_conf.GetSuvDataCollection() != 0 ? 1 : 0;
        for (std::size_t i = 0; i < 16; ++i)
            wave.beamGeometry[i] = MatrixWord(head, i);
        wave.waveModeFlags = static_cast<std::uint16_t>(m_conf.GetWaveMode());
        wave.modelBlanking = m_config.m_blanking;
        wave.modelCellSize = m_config.m_cellSize;
        m_waveData.Init(wave);
        m_waveData.ClearSamples();
    }
}

// ---------------------------------------------------------------------------
// Writing

void CQmFile::Put(CStdioFileExt& file, std::string_view text)
{
    // Does nothing for a file that is not open, so callers can write to every export file without
    // asking which ones were selected.
    if (file.IsOpen() && !text.empty())
        file.WriteString(text);
}

void CQmFile::FlushExportFiles()
{
    // Files that this conversion did not open are skipped. A failing flush throws, so this must be
    // called where the exception still decides the result.
    const auto flush = [](CStdioFileExt& file) {
        if (file.IsOpen())
            file.Flush();
    };
    for (CStdioFileExt* file :
         {&m_headerFile, &m_systemStateFile, &m_dataFile, &m_enuFile, &m_csvFile, &m_nmeaFile, &m_diagnosticsFile,
          &m_sensorFile, &m_velocityHeaderFile, &m_waveHeaderFile, &m_waveDataFile, &m_waveParameterFile,
          &m_waveBandFile, &m_energySpectrumFile, &m_fourierFile, &m_levelFile, &m_unusedFile, &m_stageFile,
          &m_probeCheckFile, &m_hrLag2File})
        flush(*file);
    // The per-beam files are arrays, so they get a loop of their own over every slot, including
    // those of beams the instrument does not have.
    for (std::size_t beam = 0; beam < static_cast<std::size_t>(kMaxSlotBeams); ++beam) {
        flush(m_velocityFiles[beam]);
        flush(m_amplitudeFiles[beam]);
        flush(m_correlationFiles[beam]);
        flush(m_rangeFiles[beam]);
    }
    if (m_nativeFile.IsOpen())
        m_nativeFile.Flush();
}

// ---------------------------------------------------------------------------
// The driver

bool CQmFile::ConvertToAscii(RawExportRequest& request)
{
    const ConversionOptions& o = request.options;
    // Forwards to the long form. The plain 0 and 1 arguments fill its reserved parameters, which
    // it ignores. The request's from and to go in by reference and come back holding the converted
    // range.
    return ConvertToAscii(request.baseName, 0, request.from, request.to, request.selection, 0, 1,
                          o.includeVelocityTime ? 1 : 0, o.profileInterpolation ? 1 : 0, o.rawPings ? 1 : 0, 0,
                          o.analogScaling ? 1 : 0, 0, o.csvSeparator.c_str(), request.progress);
}

// Runs a whole conversion: reset, open the exports, decode the records, write the header, then
// close up. Failures inside arrive as exceptions and become a message and a false result. The log,
// the truncated copy and the closing follow in every case, except for the early return at the top.
bool CQmFile::ConvertToAscii(const std::string& baseName, std::int32_t /*reserved1*/, fw::OleDateTime& from,
                             fw::OleDateTime& to, std::int32_t selection, std::int32_t /*reserved2*/,
                             std::int32_t /*reserved3*/, std::int32_t includeVelocityTime,
                             std::int32_t profileInterpolation, std::int32_t rawPings, std::int32_t /*reserved4*/,
                             std::int32_t analogScaling, std::int32_t /*reserved5*/, const char* csvSeparator,
                             const fw::ProgressCallback& progress)
{
    // Leaves before anything is reset or opened, so there is nothing to close, and from and to are
    // unchanged.
    if (!IsOpen() || selection == 0)
        return false;

    ConversionOptions options;
    options.includeVelocityTime = includeVelocityTime != 0;
    options.profileInterpolation = profileInterpolation != 0;
    options.rawPings = rawPings != 0;
    options.analogScaling = analogScaling != 0;
    // A null separator becomes an empty string, since building a std::string from a null pointer
    // is undefined.
    options.csvSeparator = csvSeparator != nullptr ? csvSeparator : "";
    SetConversionOptions(selection, options);
    m_selection = selection;
    m_includeVelocityTime = includeVelocityTime;
    m_profileInterpolation = profileInterpolation;
    m_rawPings = rawPings;
    m_analogScaling = analogScaling;
    m_csvSeparator = options.csvSeparator;
    m_skipTimeOrderCheck = 0;

    // From here to the cleared message, leftovers of an earlier conversion with the same object
    // are removed. This has to come before the files are opened and the first record is read.
    m_columnSeparator.assign(1, ' ');
    m_noiseAmplitude = {45, 45, 45, 45};
    ResetBurstDistances();
    ResetExportFiles();
    ResetFrequencyRows();
    ResetInertialEnsemble();
    ResetMillisecondState();
    m_conversionMessage.clear();

    ConversionState state(*this);
    state.baseName = ExportBaseName(baseName);
    // Falls back to the name in m_status when no path is known, so that messages still have a file
    // to name.
    state.fileName = GetFilePath().empty() ? m_status.m_szFullName : GetFilePath();
    state.from = from;
    state.to = to;
    state.fileLength = GetFileLength();

    bool result = false;
    std::string message;
    try {
        // The carriage return in the messages divides the file name from the explanation. All
        // messages built in this function keep that form.
        if ((selection & kExportSystemState) != 0 && !OpenSystemStateLog(state.baseName))
            throw ConversionError{state.baseName + ".ssl\rUnable to open file."};

        std::string error;
        if (!OpenExportFiles(kQmHeadConfig, selection, m_beams, state.baseName, error))
            throw ConversionError{error};

        // Thrown with the export files already open. The closing step after the try block takes
        // care of them.
        if (m_kind == kTavoProfiler && !m_userFound && (selection & (kExportWaveProcessing | kExportWaveResults)) != 0)
            throw ConversionError{FileNameOf(state.fileName) + "\rThe configuration is required for TAVO processing."};

        // When only header output is wanted no record is read, so the converted range is simply
        // the first and last time of the file.
        if (IsHeaderOnlySelection(selection)) {
            m_firstConverted = fw::OleDateTime(m_firstTime);
            m_lastConverted = fw::OleDateTime(m_lastTime);
            m_firstConvertedSt = CSystemTime(m_firstConverted);
            m_lastConvertedSt = CSystemTime(m_lastConverted);
        } else {
            InitRecordDecoders();
            m_scourData.Reset(m_config.m_cells, m_config.m_beams);
            SetEnuOption(m_config.m_imuMode != 0 && m_config.m_imuDataType == 3);
            // The loop only adds to these counters, and the checksum policy and the header rely on
            // totals of this conversion alone, so they start from zero here.
            m_measurementCount = 0;
            m_checksumErrorCount = 0;
            m_sensorChecksumErrorCount = 0;
            m_dataGapCount = 0;
            m_levelValues = 0;
            ResetRecordTimes();
            ResetRecordNumbering();
            Set4HzSampling(m_conf.Is4HzSampling());

            if (m_conf.IsVl3rxFamily() && !m_conf.IsSerialLetterA()) {
                m_currentData.ResetAverage();
                m_sensorData.ResetAverage();
                // Averaging is the opposite of the raw ping option: rawPings 0 turns it on. Both
                // decoders must get the same setting, or velocity and sensor values would stand
                // for different time spans.
                m_currentData.averagingMode = rawPings == 0;
                m_sensorData.averagingMode = rawPings == 0;
            }

            // Progress runs over the bytes up to the window's end (the
            // whole file when the window is open or the file has no time
            // span).
            std::uint64_t windowBytes = state.fileLength;
            if (to.IsValid() && m_lastTime != m_firstTime)
                windowBytes = TimeToOffset(m_firstTime, to.GetValue());
            state.progress = ConversionProgress(progress, state.fileLength, windowBytes);
            // An open bound becomes a default CSystemTime, so the date is not converted from an
            // invalid value.
            state.fromSt = from.IsValid() ? CSystemTime(from) : CSystemTime();
            state.toSt = to.IsValid() ? CSystemTime(to) : CSystemTime();

            RunRecordLoop(state);

            if (m_kind == kQuintaroVelocimeter) {
                m_firstConverted = fw::OleDateTime(m_firstTime);
                // For this family the end time is counted, not read. 28800 samples of 0.125 s are
                // 3600 s, and 3600 / 86400 adds one hour on the day scale.
                m_lastConverted = fw::OleDateTime(m_firstTime + m_measurementCount * m_sampleInterval / 86400.0);
            }
        }

        // Hands the converted range back through the caller's references. An exception before this
        // point leaves them as they were passed in.
        from = m_firstConverted;
        to = m_lastConverted;
        // A last record with a wrong checksum was refused like any other:
        // it counts (a tail cut by the end of the file ends the loop before
        // its checksum is tested, so it never counts here).
        WriteHeaderFile(selection, state.baseName);
        // A write that fails while the last lines reach the disk fails the
        // conversion like any other write.
        FlushExportFiles();
        // Set only after the flush, so a disk error in the last buffered lines still gives a
        // failed conversion.
        result = true;
    } catch (const ConversionError& e) {
        message = e.message;
    } catch (const fw::FileException& e) {
        switch (e.GetCause()) {
        // These two causes count as a normal end, with a true result and no message. The other
        // causes build a message that names the file.
        case fw::FileException::none:
        case fw::FileException::endOfFile:
            result = true;
            break;
        default: {
            // Name the file the error is about; before any measurement was
            // dispatched the copy of the base name is still empty.
            std::string name = e.GetFileName();
            // The file name in the exception comes first, then the copied base name, then the data
            // file, so the message names something in each case.
            if (name.empty())
                name = state.baseNameCopy.empty() ? state.fileName : state.baseNameCopy;
            if (e.GetCause() == fw::FileException::fileNotFound)
                message = name + "\rFile not found.";
            else if (e.GetCause() == fw::FileException::invalidFile)
                message = name + "\rInvalid file.";
            else
                message = name + "\r" + e.GetErrorText().substr(0, kMaxErrorText);
            break;
        }
        }
    }

    // In every case: the log, the truncated copy, the files.
    const auto finish = [&](auto&& step) {
        // Each closing step has its own try, so a failure in one does not keep the later ones from
        // running.
        try {
            step();
        } catch (const fw::FileException& e) {
            // Keeps the first error of the closing steps: once one has set a message and made the
            // result false, a later one no longer replaces it.
            if (result || message.empty()) {
                std::string name = e.GetFileName().empty() ? state.baseName : e.GetFileName();
                message = name + "\r" + e.GetErrorText().substr(0, kMaxErrorText);
            }
            result = false;
        }
    };
    // Shown before the closing steps, so the user knows the failure when the truncated copy is
    // offered. Clearing the text afterwards lets an error in closing be reported on its own.
    if (!message.empty()) {
        m_conversionMessage = message;
        if (m_showMessages != 0)
            fw::Notify(message, fw::PromptKind::Error);
        message.clear();
    }
    finish([&] { CloseSystemStateLog(); });
    finish([&] { OfferTruncatedCopy(); });
    bool closed = true;
    finish([&] { closed = CloseExportFiles(true); });
    // A close that reports failure without throwing is treated as a full disk. After an earlier
    // failure this is skipped, so the first cause stands.
    if (!closed && result) {
        result = false;
        message = state.baseName + "\r" + fw::FileException::CauseText(fw::FileException::diskFull);
    }
    if (!message.empty()) {
        m_conversionMessage = message;
        if (m_showMessages != 0)
            fw::Notify(message, fw::PromptKind::Error);
    }
    return result;
}

// ---------------------------------------------------------------------------
// The record loop

void CQmFile::CutBackVelocityFiles(const ConversionState& state)
{
    const auto cut = [](CStdioFileExt& file, std::uint64_t length) {
        if (!file.IsOpen())
            return;
        // Flushed first, so that no buffered text lands in the file after it has been shortened.
        file.Flush();
        std::error_code ec;
        std::filesystem::resize_file(file.GetFilePath(), length, ec);
        // The error code becomes the exception type that the driver catches, so a failed cut ends
        // the conversion with a message naming this file.
        if (ec)
            throw fw::FileException(fw::FileException::CauseFromErrno(ec.value()), file.GetFilePath(), ec.value());
        // Moves the write position back to the new end. Left where it was, the next write would
        // leave a hole in the file.
        file.Seek(static_cast<std::int64_t>(length), fw::File::begin);
    };
    cut(m_dataFile, state.dataFileLength);
    cut(m_enuFile, state.enuFileLength);
}

// Walks the file by position. A good record moves the position on by its length; anything doubtful
// moves it one byte, so a real record that starts inside damaged bytes is still found. The loop
// ends at the end of the file, at a cut-off record or when the dispatcher asks for it.
void CQmFile::RunRecordLoop(ConversionState& s)
{
    std::uint8_t* const buffer = m_readBuffer.data();
    const bool probeChecksums = m_conf.GetFirmwareVersion() >= kProbeChecksumFirmware;

    s.position = 0;
    for (;;) {
        s.progress.Report(s.position);
        const std::uint64_t at = s.position;
        // Room for 14 bytes, though only the common header is read at first. The result records
        // need the longer read, because the bin count of a spectrum lies in bytes 12 and 13.
        std::array<std::uint8_t, 14> header{};
        if (s.reader.Read(at, header.data(), QmRecord::kHeaderSize) < QmRecord::kHeaderSize)
            break;
        if (header[0] != QmRecord::kSync) {
            // Bytes that start no record: one gap however many there are.
            s.position = at + 1;
            // Five stray bytes in a row take five turns of the loop but count as one gap, since
            // the flag stays set until a header with a valid size is found.
            if (!s.inGap)
                ++m_dataGapCount;
            s.inGap = true;
            continue;
        }
        s.checksumOk = 1;
        s.velocityValid = 1;
        s.systemReplaced = false;
        s.inGap = true; // a size failure of this header does not count twice

        // The result records size themselves by the bins they carry: the
        // spectra (0x62, 0x63) at byte 12, the stored series (0x65 to 0x68)
        // at byte 10, where the wave decoder reads its count. A 16-bit word
        // bounds the count; the size test below checks it against the record.
        const std::uint8_t id = header[1];
        const bool spectrum = id == kQmEnergySpectrum || id == kQmFourierCoefficients;
        if (spectrum || (id >= 0x65 && id <= 0x68)) {
            if (s.reader.Read(at, header.data(), header.size()) < header.size())
                break;
            SetResultBins(fw::U16(header, spectrum ? 12 : 10));
        }
        int size = 0;
        // The size must leave room for header and checksum word, or the checksum position below
        // would fall outside the record, and must not exceed the read buffer, which the record is
        // copied into.
        if (!IsValidRecordSize(header.data(), size) || size < kMinRecordSize
            || size > static_cast<int>(kReadBufferSize)) {
            s.position = at + 1;
            ++m_dataGapCount;
            continue;
        }
        s.inGap = false;
        const auto length = static_cast<std::size_t>(size);
        // Skipped by full length, before the checksum test, so a damaged configuration record
        // changes neither the error counts nor the run of good records.
        if (IsConfigurationId(id)) {
            s.position = at + length;
            continue;
        }
        // The file ends inside this record. It is not counted as an error. For an inertial record
        // the velocity files are first cut back to the lengths kept in the state.
        if (s.reader.Read(at, buffer, length) < length) {
            if (id == kQmInertial && (m_selection & kExportVelocity) != 0)
                CutBackVelocityFiles(s);
            break;
        }
        // Set to the next record in advance. A wrong checksum moves it back below.
        s.position = at + length;
        ++s.goodRecordRun;

        std::size_t recordSize = length;
        if (id != kQmProbeCheck || probeChecksums) {
            // The checksum is the last whole word and covers all words before it. A record of 24
            // bytes has 12 words: 11 are summed and compared with the word at byte 22.
            const int words = size / 2;
            const std::uint16_t stored = fw::U16(fw::Bytes(buffer, length), 2 * static_cast<std::size_t>(words - 1));
            if (ComputeChecksum(buffer, words - 1) != stored) {
                s.goodRecordRun = 0;
                s.position = at + 1; // the next record is looked for inside this one
                switch (ActionForBadChecksum(id)) {
                case BadChecksumAction::drop:
                    ++m_checksumErrorCount;
                    // Goes on with the outer loop, so a dropped record reaches neither the log nor
                    // the dispatcher.
                    continue;
                case BadChecksumAction::keep:
                    ++m_checksumErrorCount;
                    s.checksumOk = 0;
                    break;
                case BadChecksumAction::replaceVelocity:
                    // A copy of the last velocity record, one sample later.
                    ++m_checksumErrorCount;
                    // The step is made in the kept record itself, so a second damaged record in a
                    // row moves on from the first: 7 becomes 8, then 9.
                    ++s.keptVelocity[3];
                    std::copy(s.keptVelocity.begin(), s.keptVelocity.end(), buffer);
                    // The copy may differ in length from the damaged record, so the size passed on
                    // must follow the copy.
                    recordSize = s.keptVelocity.size();
                    s.velocityValid = 0;
                    // Keeps the rest of the damaged record, which is now searched byte by byte,
                    // from being counted as a gap on top of the checksum error.
                    s.inGap = true;
                    break;
                case BadChecksumAction::replaceSystem: {
                    // The last system record, one second later.
                    ++m_sensorChecksumErrorCount;
                    const BcdClockView clock(s.keptSystem.data() + QmRecord::kClockOffset, 6);
                    // Adding on the day scale carries over correctly: 23:59:59 becomes 00:00:00 of
                    // the next day, which adding to the clock bytes would not give.
                    const BcdClock later = DateTimeToBcdClock(fw::OleDateTime(BcdClockToDateTime(clock) + kOneSecond));
                    // The later time is stored in the kept record before it is copied, so each
                    // further replacement moves on by another second.
                    std::copy(later.begin(), later.end(), s.keptSystem.begin() + QmRecord::kClockOffset);
                    std::copy(s.keptSystem.begin(), s.keptSystem.end(), buffer);
                    recordSize = s.keptSystem.size();
                    s.systemReplaced = true;
                    s.inGap = true;
                    break;
                }
                }
            }
        }

        // A view into the shared read buffer, not a copy. It is overwritten by the next record, so
        // whoever needs the bytes longer must copy them.
        const fw::MutableBytes record(buffer, recordSize);
        s.headerPosition = at;
        SetRecordStart(static_cast<std::int64_t>(at));
        LogRecordState(record, s.from, static_cast<std::int64_t>(at));
        // The id is the one read from the file, even when the bytes have been replaced. A true
        // result ends the loop early.
        if (DispatchRecord(s, id, record))
            break;
    }

    // Reached however the loop ends. The distance columns are added last, when no further record
    // can follow, and only if a velocity header was written.
    if (m_kind == kPellanVelocimeter && m_velocityHeaderWritten != 0) {
        s.line.clear();
        FormatBurstDistanceColumns(s.line);
        Put(m_velocityHeaderFile, s.line);
    }
}
