/*
 * Reads a raw data file through a memory mapping and writes the processed file. Run prepares the
 * engines, refuses what cannot be processed, writes the configuration with the processing settings
 * in it, and walks the records in file order. A profile is copied and followed by its quality
 * record at once; a wave burst is written when the next burst header or the end of the data shows
 * it is complete. Output goes to a temporary file that replaces the target on commit. The counts
 * in m_counts decide whether to commit and what the user is told.
 */
#include "workspace/processingrun.h"

#include "format/memmapfile.h"
#include "format/oceanhelpers.h"
#include "format/qmrecord.h"
#include "platform/file.h"
#include "platform/numeric.h"
#include "platform/outofmemory.h"
#include "platform/prompt.h"
#include "records/settingsarchive.h"
#include "workspace/processedrecords.h"
#include "workspace/recordwalk.h"

#include <QSaveFile>
#include <QString>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <memory>
#include <new>

namespace {

// Velocity data offset and correlation of each profile kind. 0x81 keeps its
// velocities after the ensemble number, where the profile decoder reads
// them (byte 40).
struct ProfileKind {
    std::uint8_t id;
    std::size_t dataOffset;
    // Correlations follow the amplitudes with one more byte per beam and cell, so such a record
    // needs 4 bytes for each pair and the others 3.
    bool correlations;
};
constexpr ProfileKind kProfileKinds[] = {
    {kQmSinglePointVelocity, 30, false}, {kQmProfile, 30, false},      {kQmDiagnosticsSample, 40, false},
    {kQmHrProfile, 54, true},            {kQmNewFamilyProfile, 54, true}, {kQmWaveCurrentProfile, 118, false},
    {kQmLongRangeProfile, 118, false},
};

const ProfileKind* FindProfileKind(int id) noexcept
{
    for (const ProfileKind& k : kProfileKinds)
        if (k.id == id)
            return &k;
    return nullptr;
}

bool IsWaveSampleId(int id) noexcept
{
    return id == kQmWaveSample || id == kQmWaveSampleSuv || id == kQmWaveCellBlock;
}

// A time the window test can use: set, and after 1960.
bool IsSetTime(const CSystemTime& t)
{
    return !t.IsNull() && t.GetSystemTime().wYear > 1960;
}

CSystemTime Earlier(const CSystemTime& a, const CSystemTime& b)
{
    // If both times are unset the result is unset as well, which ProcessRecords detects before it
    // goes on to its next fallback.
    if (!IsSetTime(a))
        return b;
    if (!IsSetTime(b))
        return a;
    return b < a ? b : a;
}

CSystemTime Later(const CSystemTime& a, const CSystemTime& b)
{
    if (!IsSetTime(a))
        return b;
    if (!IsSetTime(b))
        return a;
    return b > a ? b : a;
}

// Bytes of the head structure that hold the main head's beam matrix.
constexpr std::size_t kMatrixOffset = 30;
constexpr std::size_t kMatrixWords = 16;

template <std::size_t N>
void CopyMatrix(const CQmConf& conf, std::int16_t (&out)[N])
{
    // The 16 words fill bytes 30 to 61 of the head structure. A destination array of another
    // length does not compile.
    static_assert(N == kMatrixWords);
    const auto head = conf.GetHeadBytes();
    for (std::size_t i = 0; i < N; ++i)
        out[i] = fw::I16(head, kMatrixOffset + 2 * i);
}

// The processed file through a temporary file in its folder, renamed over
// the target by Commit. Without a commit the temporary file is removed and
// the target stays as it was.
class SaveFileOutput final : public ProcessedOutput {
public:
    explicit SaveFileOutput(const std::string& path) : m_path(path), m_file(QString::fromStdString(path)) {}
    ~SaveFileOutput() override
    {
        // After a successful Commit the file is closed, so this acts on a run that was given up by
        // an early return or an exception.
        if (m_file.isOpen())
            m_file.cancelWriting();
    }

    void Open()
    {
        // Cleared so that Fail can't report a stale error number left by an earlier call, as Qt
        // may fail without setting errno.
        errno = 0;
        if (!m_file.open(QIODevice::WriteOnly))
            Fail();
    }
    void Write(fw::Bytes bytes) override
    {
        errno = 0;
        const auto size = static_cast<qint64>(bytes.size());
        // A short write counts as a failure too.
        if (m_file.write(reinterpret_cast<const char*>(bytes.data()), size) != size)
            Fail();
    }
    void Commit()
    {
        // The commit closes the file and flushes what is still buffered, but
        // a failed flush does not stop it renaming the cut-short file over
        // the target; so the buffer is flushed, and checked, first.
        errno = 0;
        if (!m_file.flush())
            Fail();
        errno = 0;
        if (!m_file.commit())
            Fail();
    }

private:
    [[noreturn]] void Fail()
    {
        // Saved first, before other calls can change it. If it is zero, Qt's own error state
        // decides between access denied and the generic cause.
        const int err = errno;
        fw::FileException::Cause cause = fw::FileException::genericException;
        if (err != 0)
            cause = fw::FileException::CauseFromErrno(err);
        else if (m_file.error() == QFileDevice::PermissionsError)
            cause = fw::FileException::accessDenied;
        throw fw::FileException(cause, m_path, err);
    }

    std::string m_path;
    QSaveFile m_file;
};

// Both paths name the same file, also through a link; a path that does not
// exist yet is compared by its normalised form.
bool NamesSameFile(const std::string& a, const std::string& b)
{
    namespace fs = std::filesystem;
    std::error_code ec;
    // This comparison reports an error when a file is missing, as the target is before its first
    // processing, and the paths are then compared as text below.
    if (fs::equivalent(a, b, ec) && !ec)
        return true;
    const auto normal = [](const std::string& p) {
        std::error_code e;
        // Resolves links in the part of the path that exists and tidies up the rest, so "x/../a"
        // and "a" in the same folder compare equal. If that fails, the path is only cleaned up
        // lexically.
        fs::path n = fs::weakly_canonical(fs::absolute(p, e), e);
        return e ? fs::path(p).lexically_normal() : n;
    };
    return normal(a) == normal(b);
}

} // namespace

// ---------------------------------------------------------------------------
// Set-up blocks

CurrentSetup ProcessingRun::BuildCurrentSetup(CQmConf& conf, const CConfig& model)
{
    CurrentSetup s;
    s.instrumentKind = conf.DetectInstrumentKind();
    s.beams = conf.GetNumberOfBeams();
    s.cells = conf.GetNumberOfCells();
    s.secondHead = conf.IsKind2HeadZ() ? 1 : 0;
    s.hrFirmware = conf.IsHrFirmware() ? 1 : 0;
    s.newestFamily = conf.IsVl3rxFamily() ? 1 : 0;
    s.reserved = 0;
    s.coordinateSystem = conf.GetCoordinateSystem();
    s.averageInterval = conf.GetAverageInterval();
    // Nearest multiple of 0.05 m, halves away from zero.
    s.blanking = std::round(BeamToVertical(model.m_blanking * 0.01) / 0.05) * 0.05;
    // The cell size keeps its full value, while the blanking above goes to a step of 0.05 m: a
    // vertical distance of 0.37 m is 7.4 steps and becomes 0.35 m. The model holds the blanking in
    // centimetres, hence its factor 0.01.
    s.cellSize = BeamToVertical(model.m_cellSize);
    s.velocityResolution = conf.GetVelocityScaling() == 1 ? 0.0001 : 0.001;
    int mode1 = 0;
    int mode2 = 0;
    conf.GetAnalogInputSettings(mode1, mode2);
    s.analogMode1 = mode1;
    s.analogMode2 = mode2;
    // One default level, chosen by instrument kind and head frequency, is used for all beams.
    // ApplyProcessingSettings derives m_ctx.noiseLevel in the same way for the sample blocks.
    const auto noise = static_cast<std::uint16_t>(GetDefaultNoiseLevel(s.instrumentKind, conf.GetHeadFrequency()));
    std::fill(std::begin(s.noise), std::end(s.noise), noise);
    CopyMatrix(conf, s.beamMatrix);
    return s;
}

SensorSetup ProcessingRun::BuildSensorSetup(CQmConf& conf)
{
    SensorSetup s;
    s.instrumentKind = conf.DetectInstrumentKind();
    int mode1 = 0;
    int mode2 = 0;
    conf.GetAnalogInputSettings(mode1, mode2);
    s.analogMode1 = mode1;
    s.analogMode2 = mode2;
    s.soundSpeedMode = conf.IsSoundSpeedUserSpecified();
    s.fixedSoundSpeed = conf.GetSoundSpeedSetting();
    s.salinity = conf.GetSalinity();
    return s;
}

WaveBurstSettings ProcessingRun::BuildWaveSetup(CQmConf& conf, const CConfig& model)
{
    WaveBurstSettings s;
    const int kind = conf.DetectInstrumentKind();
    s.familyCode = kind;
    if (conf.IsVl3rxFamily()) {
        // This family supplies the code directly. For the others the mode is translated: 1 becomes
        // 2, 2 becomes 0, and any other mode 1.
        s.samplingRateCode = conf.GetWaveSamplingRate();
    } else {
        const int mode = conf.GetWaveSamplingMode();
        s.samplingRateCode = mode == 1 ? 2 : (mode == 2 ? 0 : 1);
    }
    s.samplesPerBurst = conf.GetWaveSamples();
    // The head frequency is scaled by 1000 to Hz, and the cell position below is computed from
    // that. For 1000 kHz, 750 / (1000000 x 0.0625) is 0.012, so a user word of 2 gives 2 x 100 x
    // 0.012 = 2.4 cm.
    const double frequencyHz = conf.GetHeadFrequency() * 1000.0;
    s.acousticFrequency = frequencyHz;
    s.beamAngle = conf.GetBeamAngle();
    // Cell position of user word 440 in cm: w x 100 x 750 / (f x 0.0625).
    s.blankingDistance = conf.GetUser440() * 100.0 * fw::SafeDiv(750.0, frequencyHz * 0.0625);
    int mode1 = 0;
    int mode2 = 0;
    conf.GetAnalogInputSettings(mode1, mode2);
    s.analogMode1 = mode1;
    s.analogMode2 = mode2;
    s.pingCount = conf.GetDiagPings();
    // Two instrument kinds get a fixed code whatever coordinate system is configured, and for the
    // first of them it depends on SUV collection. The remaining kinds use the configured system.
    if (kind == kTavoProfiler)
        s.velocityCoordCode = conf.GetSuvDataCollection() != 0 ? 0 : 2;
    else if (kind == kSorvantaProfiler)
        s.velocityCoordCode = 2;
    else
        s.velocityCoordCode = conf.GetCoordinateSystem();
    s.cellWord = static_cast<std::uint16_t>(conf.GetUser440());
    s.hasAst = conf.HasAst() ? 1 : 0;
    s.suvDataCollection = conf.GetSuvDataCollection() != 0 ? 1 : 0;
    CopyMatrix(conf, s.beamGeometry);
    s.waveModeFlags = static_cast<std::uint16_t>(conf.GetWaveMode());
    // The model values are handed over as they are, so this blanking is still in centimetres.
    s.modelBlanking = model.m_blanking;
    s.modelCellSize = model.m_cellSize;
    s.modelBeams = model.m_beams;
    s.modelVelocityRange = model.m_requestedVelocityRange;
    return s;
}

CurrentDataInfo ProcessingRun::BuildCurrentDataInfo(CQmConf& conf, const CConfig& model)
{
    CurrentDataInfo info;
    // These two counts become the limits for the whole run: Run checks them once, and
    // ProcessProfileRecord measures every profile against them.
    info.cells = model.m_cells;
    info.beams = model.m_beams;
    info.frequency = settings::ToFloat(model.m_frequency);
    info.instrumentKind = model.m_kind;
    info.coordinateSystem = model.m_coordinateSystem;
    CopyMatrix(conf, info.beamMatrix);
    info.beamAngle = settings::ToFloat(conf.GetBeamAngle());
    info.blanking = settings::ToFloat(model.m_blanking * 0.01);
    info.cellSize = settings::ToFloat(model.m_cellSize);
    return info;
}

// ---------------------------------------------------------------------------
// Preparation and settings

bool ProcessingRun::PrepareProcessing()
{
    // Must come before the set-up blocks are built, because they all read the raw slot.
    if (!m_ctx.rawFileFlag) {
        // Only a processed file: its configuration stands for the raw one.
        m_ctx.rawInfo.m_conf = m_ctx.processedInfo.m_conf;
        m_ctx.rawInfo.m_config = m_ctx.processedInfo.m_config;
    }
    CQmConf& conf = m_ctx.rawInfo.m_conf;
    const CConfig& model = m_ctx.rawInfo.m_config;
    m_ctx.profile.Init(BuildCurrentSetup(conf, model));
    m_ctx.sensor.Init(BuildSensorSetup(conf));
    m_ctx.wave.Init(BuildWaveSetup(conf, model));

    WaveProcPar par{};
    m_ctx.waveParam.GetProcPar(par);
    // The surface-track method needs surface tracking.
    if (par.method == WaveMethodMLMST && model.m_hasAst == 0)
        par.method = WaveMethodMLM;
    m_ctx.wave.SetupProcessing(par);

    m_ctx.currentDataInfo = BuildCurrentDataInfo(conf, model);
    // The engine is given the address of the context's own structure, so it has to be filled
    // first.
    m_ctx.engine.QMSetCurrentDataInfo(&m_ctx.currentDataInfo);
    m_ctx.profParam.GetQualityParams(m_ctx.qualityParams);
    return true;
}

// Run passes the raw slot's own configuration, so the settings stay there after the run. They must
// be in place before GetStructures is called: the written user structure carries them, and the
// wave records take their frequency words from that copy.
bool ProcessingRun::ApplyProcessingSettings(CQmConf& conf)
{
    const CWaveProcParam& w = m_ctx.waveParam;
    conf.SetWaveMethod(w.m_method);
    conf.SetStartFrequency(w.m_startFrequency);
    conf.SetEndFrequency(w.m_endFrequency);
    conf.SetAstStartFrequency(w.m_astStartFrequency);
    conf.SetAstEndFrequency(w.m_astEndFrequency);
    conf.SetFrequencyStep(w.m_frequencyStep);
    conf.SetWavePressureOffset(w.m_pressureOffset);
    conf.SetWaveCompassOffset(w.m_directionalOffset);
    conf.SetSpectrumBasis(w.m_spectrumBasis);
    conf.SetSmoothingBins(w.m_smoothingBins);
    conf.SetWaveBeams(w.m_beamBits);

    const CProfProcParam& p = m_ctx.profParam;
    conf.SetEchoSpikeThreshold(p.m_echoSpikeThreshold);
    conf.SetLowSnrThreshold(p.m_lowSnrThreshold);
    conf.SetVelocityVariation(p.m_velocityVariationThreshold);
    conf.SetSidelobeRejection(p.m_sidelobeFactor);
    conf.SetUser348(p.m_secondSidelobeFactor);
    conf.SetQcReferenceBottom(p.m_surfaceOrBottom);
    conf.SetRemoveTiltEffects(p.m_removeTilt);
    // The beam-subset choice is kept in two places of the configuration, so both setters get the
    // same value.
    conf.SetUseBeamSubset(p.m_beamSubset);
    conf.SetUser358Bit3(p.m_beamSubset);
    conf.SetSidelobeCheck(p.m_sidelobeCheck);
    conf.SetLowSnrCheck(p.m_lowSnrCheck);
    conf.SetEchoSpikeCheck(p.m_echoSpikeCheck);
    conf.SetVelocityVariationCheck(p.m_velocityVariationCheck);
    conf.SetBeamMask(p.m_beamMask);
    conf.SetLowCorrelationCheck(p.m_lowCorrelationCheck);
    conf.SetLowCorrelationThreshold(p.m_correlationThreshold);

    // FillSampleBlock uses this level for every beam, so it must be set before the first profile
    // is processed.
    m_ctx.noiseLevel =
        static_cast<std::uint16_t>(GetDefaultNoiseLevel(conf.DetectInstrumentKind(), conf.GetHeadFrequency()));
    return true;
}

// ---------------------------------------------------------------------------
// The window

bool ProcessingRun::IsInTimeWindow(const CSystemTime& time, const CSystemTime& start, const CSystemTime& end)
{
    return walk::IsInTimeWindow(time, start, end, m_ctx.firstInWindow, m_ctx.lastInWindow);
}

// ---------------------------------------------------------------------------
// Profiles

std::size_t ProcessingRun::ProfileDataOffset(int id) noexcept
{
    const ProfileKind* k = FindProfileKind(id);
    // 0 stands for an unknown kind. It can't be a real offset, since a record starts with its
    // header.
    return k != nullptr ? k->dataOffset : 0;
}

// Needs a record whose kind is in kProfileKinds and which is long enough for the given counts. The
// kind is used below without a null test; ProcessProfileRecord makes both checks.
void ProcessingRun::FillSampleBlock(fw::Bytes rec, int beams, int cells, CurrentQualitySample& block) const
{
    // The same block serves every profile. Clearing it removes old correlations when this kind has
    // none, and old values beyond the current beams and cells.
    std::memset(&block, 0, sizeof block);
    const int id = rec[QmRecord::kIdOffset];
    const bool hr = id == kQmHrProfile || id == kQmNewFamilyProfile;
    // Angles of the new family are in hundredths, the others in tenths: 359.9 degrees is stored as
    // 35990 or 3599. The first exceeds the signed 16-bit range, which is why the heading of that
    // kind has to be read unsigned.
    const double angleScale = id == kQmNewFamilyProfile ? 0.01 : 0.1;
    const auto f = [](double v) { return settings::ToFloat(v); };

    // Both high-resolution kinds have milliseconds at byte 10, which moves the error code to 12
    // and the first analog input to 30.
    block.errorCode = fw::I16(rec, hr ? 12 : 10);
    block.analogInput1 = static_cast<float>(fw::U16(rec, hr ? 30 : 12));
    block.battery = f(fw::U16(rec, 14) * 0.1);
    block.soundSpeed = f(fw::U16(rec, 16) * 0.1);
    // The high-resolution kinds store the heading unsigned.
    block.heading = f((hr ? static_cast<double>(fw::U16(rec, 18)) : static_cast<double>(fw::I16(rec, 18))) * angleScale);
    block.pitch = f(fw::I16(rec, 20) * angleScale);
    block.roll = f(fw::I16(rec, 22) * angleScale);
    block.temperature = f(fw::I16(rec, 28) * 0.01);
    // The pressure is a 24-bit number split around the status byte at 25: the high byte is at 24
    // and the low word at 26. A high byte of 1 with a low word of 34464 gives 100000, thus 100.0
    // before the user's offset is added.
    const double pressure = (fw::U8(rec, 24) * 65536.0 + fw::U16(rec, 26)) / 1000.0;
    block.pressure = f(pressure + m_ctx.profParam.m_pressureOffset);
    block.orientation = static_cast<std::uint8_t>(fw::U8(rec, 25) & 0x01);

    const ProfileKind* kind = FindProfileKind(id);
    const std::size_t base = kind->dataOffset;
    const auto ub = static_cast<std::size_t>(beams);
    const auto uc = static_cast<std::size_t>(cells);
    // Velocities take two bytes each, amplitudes and correlations one. With 3 beams, 20 cells and
    // data offset 54 the amplitudes start at byte 174 and the correlations at 234.
    const std::size_t amplitudes = base + 2 * ub * uc;
    const std::size_t correlations = amplitudes + ub * uc;
    const auto noise = static_cast<std::uint8_t>(m_ctx.noiseLevel & 0xFF);
    for (std::size_t j = 0; j < ub; ++j) {
        block.noise[j] = noise;
        for (std::size_t i = 0; i < uc; ++i) {
            const std::size_t k = j * uc + i;
            block.velocity[j][i] = fw::I16(rec, base + 2 * k);
            block.amplitude[j][i] = fw::U8(rec, amplitudes + k);
            if (kind->correlations)
                block.correlation[j][i] = fw::U8(rec, correlations + k);
        }
    }
}

bool ProcessingRun::ProcessProfileRecord(CQmDataBuffer& scanner, ProcessedOutput& out)
{
    const fw::Bytes rec = scanner.GetLastRecordBytes();
    if (rec.size() < QmRecord::kHeaderSize)
        return false;
    const ProfileKind* kind = FindProfileKind(rec[QmRecord::kIdOffset]);
    // A kind outside the table is passed over without being counted as skipped.
    if (kind == nullptr)
        return false;

    const int beams = m_ctx.currentDataInfo.beams;
    const int cells = m_ctx.currentDataInfo.cells;
    // Negative counts turn into meaningless but well-defined unsigned numbers here. The condition
    // below tests the counts before it uses the sum.
    const std::size_t values = static_cast<std::size_t>(beams) * static_cast<std::size_t>(cells);
    // The final 2 bytes are the checksum word. With 3 beams and 20 cells a kind at offset 30 needs
    // 30 + 180 + 2 = 212 bytes, and one with correlations at offset 54 needs 296.
    const std::size_t needed = kind->dataOffset + values * (kind->correlations ? 4 : 3) + 2;
    if (beams < 0 || beams > kQualityMaxBeams || cells < 0 || cells > kQualityMaxCells || rec.size() < needed) {
        ++m_counts.skippedProfiles;
        return false;
    }

    CurrentQualitySample& block = *m_block;
    FillSampleBlock(rec, beams, cells, block);
    // Both areas are shared by all profiles, so they are cleared to keep flags and values of the
    // previous profile out of this one's record.
    std::memset(&m_ctx.qualityArea1, 0, sizeof m_ctx.qualityArea1);
    std::memset(&m_ctx.qualityArea2, 0, sizeof m_ctx.qualityArea2);
    m_ctx.engine.QMCurrentQuality(&m_ctx.qualityParams, &block, &m_ctx.qualityArea1, &m_ctx.qualityArea2);

    // The profile goes out unchanged and its quality record directly after it. That order ties the
    // two together in the file.
    CopyRecord(rec, out);
    out.Write(processed::QualityRecord(rec, beams, cells, m_ctx.qualityArea1, m_ctx.qualityArea2));
    ++m_counts.profiles;
    return true;
}

bool ProcessingRun::CopyRecord(fw::Bytes record, ProcessedOutput& out)
{
    if (record.size() < QmRecord::kHeaderSize)
        return false;
    // The size word counts 16-bit words. Exactly that many bytes are written, even if the span is
    // longer, and a size beyond the span is refused.
    const std::size_t size = 2 * static_cast<std::size_t>(fw::U16(record, QmRecord::kSizeOffset));
    if (size > record.size())
        return false;
    out.Write(record.first(size));
    return true;
}

// ---------------------------------------------------------------------------
// Wave results

bool ProcessingRun::WriteWaveResults(ProcessedOutput& out)
{
    // A burst that is not processed keeps the results of an earlier one in
    // the record: only this burst's own results are written.
    if (!m_ctx.wave.ProcessBurst(false) || !m_ctx.wave.HasResults()) {
        ++m_counts.burstsWithoutResults;
        return false;
    }
    // userCopy already contains the processing settings, so the bin counts of the records agree
    // with the frequencies in the written configuration.
    const auto words = processed::FrequencyWords::FromUserConfig(m_ctx.userCopy);
    for (const processed::Record& r : processed::WaveResultRecords(m_ctx.wave, words))
        out.Write(r);
    ++m_counts.bursts;
    return true;
}

// ---------------------------------------------------------------------------
// The run

double ProcessingRun::ExpectedLength(std::uint64_t mappingLength) const
{
    const AppState& app = m_ctx.app;
    return walk::ExpectedLength(mappingLength, app.windowStart, app.windowEnd, app.fileFirstTime, app.fileLastTime);
}

void ProcessingRun::ReportProgress(std::uint64_t position, double expected)
{
    const std::int32_t percent = walk::Percent(position, expected);
    // Progress only moves forward, and the pane is called just when the whole percentage rises,
    // not for each record.
    if (percent <= m_lastProgress)
        return;
    m_lastProgress = percent;
    if (m_ctx.app.progressPane != nullptr)
        m_ctx.app.progressPane->SetProgress(percent);
}

void ProcessingRun::ProcessRecords(CQmDataBuffer& scanner, ProcessedOutput& out, double expected)
{
    // The window: the file information's, else the file's first and last
    // record time, else the application's window and file times.
    const CFileInfo& info = m_ctx.rawInfo;
    CSystemTime start = info.GetStartTime();
    CSystemTime end = info.GetEndTime();
    // Start and end fall back independently, so a window can combine a start from one source with
    // an end from another.
    if (!IsSetTime(start))
        start = Earlier(info.m_mainData.m_fileFirst, info.m_secondData.m_fileFirst);
    if (!IsSetTime(end))
        end = Later(info.m_mainData.m_fileLast, info.m_secondData.m_fileLast);
    if (!IsSetTime(start))
        start = IsSetTime(m_ctx.app.windowStart) ? m_ctx.app.windowStart : m_ctx.app.fileFirstTime;
    if (!IsSetTime(end))
        end = IsSetTime(m_ctx.app.windowEnd) ? m_ctx.app.windowEnd : m_ctx.app.fileLastTime;

    int headers = 0;
    int samples = 0;
    // The pointer is used to read the id and to end the loop.
    for (const std::uint8_t* p = scanner.FindFirstRecord(CQmDataBuffer::kAnyKnownId); p != nullptr;) {
        // The readers get the record's own bytes, not the rest of the mapping.
        const fw::Bytes rec = scanner.GetLastRecordBytes();
        const int id = p[QmRecord::kIdOffset];
        const bool data = QmRecord::IsDataRecordId(id);
        // A data record without a time stamp can't be tested against the window and passes. Its
        // fate depends on the branches below.
        if (!data || (QmRecord::HasTimeStamp(id) && !IsInTimeWindow(RecordTimeToSystemTime(rec), start, end))) {
            // Only profiles and burst headers are counted, as these are the units the final
            // message speaks of.
            if (data && (IsProfileId(id) || id == kQmWaveBurstHeader))
                ++m_counts.outsideWindow;
            p = scanner.FindNextRecord();
            continue;
        }
        if (IsProfileId(id)) {
            ProcessProfileRecord(scanner, out);
        } else if (id == kQmWaveBurstHeader) {
            // The wave object holds one burst at a time, so the finished burst must be written
            // before the new header is decoded into it. A header that had no samples after it
            // gives no results and is not counted.
            if (headers > 0 && samples > 0)
                WriteWaveResults(out);
            ++headers;
            samples = 0;
            m_ctx.wave.DecodeProcessed(nullptr, rec, true);
        } else if (IsWaveSampleId(id) && headers > 0) {
            // Samples ahead of the first accepted header have no burst to belong to and are
            // ignored.
            m_ctx.wave.DecodeProcessed(nullptr, rec, true);
            ++samples;
        }
        p = scanner.FindNextRecord();
        // A negative position is raised to 0, since it would become a huge number as unsigned.
        ReportProgress(static_cast<std::uint64_t>(std::max<std::int64_t>(0, scanner.Tell())), expected);
    }
    // The last burst has no following header to trigger its output.
    if (headers > 0 && samples > 0)
        WriteWaveResults(out);
}

bool ProcessingRun::RunProcessing()
{
    try {
        return Run();
    } catch (const std::bad_alloc&) {
        // By now the stack of Run is unwound, so the temporary file has been dropped and the
        // target is as it was. Other exceptions pass through.
        fw::SetOutOfMemoryMark();
        fw::ReportOutOfMemory();
        return false;
    }
}

bool ProcessingRun::Run()
{
    // Both are members and would otherwise carry the counts and percentage of an earlier run into
    // this one.
    m_counts = {};
    m_lastProgress = 0;
    if (m_ctx.processedPath.empty())
        return false;
    PrepareProcessing();
    // Without a raw file there is nothing to process: a raw file beside a
    // processed file of another configuration is not this workspace's, and
    // its profiles would all be measured against the wrong configuration.
    if (!m_ctx.rawFileFlag) {
        fw::Notify(NoRawFileText(), fw::PromptKind::Error);
        return false;
    }

    const int beams = m_ctx.currentDataInfo.beams;
    const int cells = m_ctx.currentDataInfo.cells;
    // Caught here once, with a message; otherwise every single profile would fail the same test
    // and be reported as too short.
    if (beams < 0 || beams > kQualityMaxBeams || cells < 0 || cells > kQualityMaxCells) {
        fw::Notify(m_ctx.rawPath + "\rThe profiles have more beams or cells than processing supports.",
                   fw::PromptKind::Error);
        return false;
    }
    // Commit renames the new file over the target, so with equal paths the raw data would be lost.
    if (!m_ctx.rawPath.empty() && NamesSameFile(m_ctx.rawPath, m_ctx.processedPath)) {
        fw::Notify(m_ctx.processedPath + "\rThe processed data file would replace the raw data file.",
                   fw::PromptKind::Error);
        return false;
    }

    CMemMapFile mapping;
    if (mapping.Open(m_ctx.rawPath) == 0) {
        // An empty path is reported as a missing file without relying on errno.
        const int err = m_ctx.rawPath.empty() ? ENOENT : errno;
        walk::ReportFileError(fw::FileException(fw::FileException::CauseFromErrno(err), m_ctx.rawPath, err));
        return false;
    }
    const std::uint8_t* view = mapping.Lock();
    const std::uint64_t length = mapping.GetViewSize();

    try {
        // Declared inside the try block, so on an exception or an early return its destructor
        // discards the temporary file.
        SaveFileOutput out(m_ctx.processedPath);
        out.Open();
        const double expected = ExpectedLength(length);
        if (m_ctx.app.progressPane != nullptr)
            m_ctx.app.progressPane->SetProgress(0);

        CQmConf& conf = m_ctx.rawInfo.m_conf;
        // The order matters: settings first, then the structures are taken from the configuration,
        // then they are written as hardware, head and user.
        ApplyProcessingSettings(conf);
        conf.GetStructures(m_ctx.hardwareCopy, m_ctx.headCopy, m_ctx.userCopy);
        out.Write(m_ctx.hardwareCopy);
        out.Write(m_ctx.headCopy);
        out.Write(m_ctx.userCopy);
        const std::vector<std::uint8_t>& text = m_ctx.rawInfo.m_textRecord;
        // Six bytes are needed to read the length word at byte 4. The amount written is capped at
        // what the record holds, in case that word promises more.
        if (text.size() >= 6) {
            const std::size_t textLength = fw::U16(text, 4) + CFileInfo::kTextRecordExtra;
            out.Write(fw::Bytes(text.data(), std::min(textLength, text.size())));
        }

        CQmDataBuffer scanner(view, length, 1, 3, 1);
        ProcessRecords(scanner, out, expected);
        if (WroteNothingOfWhatItMet()) {
            // Never replace a processed file with one that holds nothing.
            mapping.Close();
            fw::Notify(m_ctx.rawPath + "\rNothing was processed." + SkippedText() +
                           " The processed data file was not changed.",
                       fw::PromptKind::Error);
            // Returning without Commit is what keeps the existing target.
            return false;
        }
        if (m_lastProgress < 100 && m_ctx.app.progressPane != nullptr)
            m_ctx.app.progressPane->SetProgress(100);
        m_lastProgress = 100;
        // Comes after every write and after the test for an empty result. A failure here is caught
        // below like any other file error.
        out.Commit();
    } catch (const fw::FileException& e) {
        mapping.Close();
        walk::ReportFileError(e);
        return false;
    }
    mapping.Close();
    // Set only once the new file has replaced the target; every earlier return leaves the flag
    // alone.
    m_ctx.processedFileFlag = true;
    if (m_counts.skippedProfiles > 0)
        fw::Notify(m_ctx.rawPath + "\rThe processed data file was written." + SkippedText(), fw::PromptKind::Warning);
    return true;
}

bool ProcessingRun::WroteNothingOfWhatItMet() const noexcept
{
    // A raw file in which no profile or burst was refused or left out does not count as a failure,
    // so one without any such records still yields a processed file with just the configuration.
    const bool met = m_counts.skippedProfiles > 0 || m_counts.burstsWithoutResults > 0 || m_counts.outsideWindow > 0;
    return met && m_counts.profiles == 0 && m_counts.bursts == 0;
}

std::string ProcessingRun::SkippedText() const
{
    // Each sentence starts with a space because the caller appends the text to a finished
    // sentence. With nothing to report the result is empty.
    std::string text;
    const int skipped = m_counts.skippedProfiles;
    if (skipped == 1)
        text += " 1 profile record was skipped: it is too short for ";
    else if (skipped > 1)
        text += " " + std::to_string(skipped) + " profile records were skipped: they are too short for ";
    if (skipped > 0)
        text += std::to_string(m_ctx.currentDataInfo.beams) + " beams x " + std::to_string(m_ctx.currentDataInfo.cells) +
                " cells.";
    if (m_counts.bursts == 0 && m_counts.burstsWithoutResults > 0)
        text += " No wave burst gave results.";
    // The time window is named only when nothing else explains the empty result, so a skipped
    // profile or a burst without results suppresses this sentence.
    if (m_counts.profiles == 0 && m_counts.bursts == 0 && skipped == 0 && m_counts.burstsWithoutResults == 0 &&
        m_counts.outsideWindow > 0)
        text += " No profile and no wave burst lies inside the time window.";
    return text;
}

std::string ProcessingRun::NoRawFileText() const
{
    // Run asks for this text only when the raw file flag is not set. A path that is present
    // nevertheless selects the message about differing configurations.
    if (m_ctx.rawPath.empty())
        return m_ctx.processedPath +
               "\rNo raw data file was found beside the processed data file: there is no raw data to process.";
    return m_ctx.rawPath + "\rThe raw data file's configuration differs from the processed data file's: "
                           "it was not opened with the workspace and cannot be processed.";
}
