/*
 * Pins down the exact bytes that three settings classes write to an archive and the packed
 * structures that two of them fill for the processing code. Serialize works in both directions: an
 * empty archive collects bytes, and one built from bytes loads the fields back in the same order.
 * Expected images are put together by hand and compared byte for byte, so a changed type, order or
 * default shows up at once. The last tests place the three records one after another in a whole
 * workspace image and check their offsets there.
 */
#include "format/fileinfo.h"
#include "format/qmconf.h"
#include "platform/archive.h"
#include "records/profprocparam.h"
#include "records/viewsettings.h"
#include "records/waveprocparam.h"
#include "testdata/byteimage.h"

#include <cstdint>
#include <cstring>
#include <gtest/gtest.h>
#include <limits>
#include <vector>

namespace {

using ByteVec = std::vector<std::uint8_t>;

using testdata::ByteImage;
using testdata::RawBytes;

// Takes a non-const reference because Serialize also loads and so can't be const. The returned
// vector is a copy that outlives the local archive.
template <typename T>
ByteVec Store(T& record)
{
    fw::Archive ar;
    record.Serialize(ar);
    return ar.GetBuffer();
}

// Copies the bytes out because fields of the packed records start at offsets such as 25 and 31,
// where a direct pointer read would be misaligned. The caller must keep offset plus sizeof(T)
// within the vector.
template <typename T>
T ReadAt(const ByteVec& bytes, std::size_t offset)
{
    T v{};
    std::memcpy(&v, bytes.data() + offset, sizeof(T));
    return v;
}

// ---------------------------------------------------------------- CProfProcParam

TEST(ProfProcParam, DefaultsArchiveAsTheWorkspaceImage)
{
    CProfProcParam p;
    // Five doubles take bytes 0 to 39, eight int32 values 40 to 71, two doubles 72 to 87 and the
    // last two int32 values 88 to 95, which makes 96 bytes without padding.
    const ByteVec expected = ByteImage()
                                 .D(70.0).D(3.0).D(5.0).D(0.9).D(0.9) // thresholds and sidelobe factors
                                 .I32(0)                              // surface
                                 .I32(1).I32(0)                       // remove tilt, beam subset
                                 .I32(5)                              // beam mask
                                 .I32(1).I32(1).I32(1).I32(1)         // the four checks
                                 .D(0.0).D(0.0)                       // compass and pressure offset
                                 .I32(0)                              // low correlation check
                                 .I32(50)                             // correlation threshold
                                 .Bytes();
    const ByteVec stored = Store(p);
    ASSERT_EQ(stored.size(), 96u);
    EXPECT_EQ(stored, expected);
    // Spells out the first double in little-endian order, independently of the ByteImage helper:
    // 70.0 is 0x4051800000000000.
    EXPECT_EQ(ByteVec(stored.begin(), stored.begin() + 8), (ByteVec{0, 0, 0, 0, 0, 0x80, 0x51, 0x40}));
    EXPECT_EQ(ReadAt<std::int32_t>(stored, 92), 50);
}

// Every archived field gets a value other than its default, so a field that Serialize skipped
// would come back as the default and change the second image.
TEST(ProfProcParam, RoundTripKeepsEveryFieldAndFlagsLoadAsZeroOrOne)
{
    CProfProcParam p;
    p.m_echoSpikeThreshold = 61.5;
    p.m_lowSnrThreshold = 2.25;
    p.m_velocityVariationThreshold = 4.0;
    p.m_sidelobeFactor = 0.85;
    p.m_secondSidelobeFactor = 0.8;
    p.m_surfaceOrBottom = 1;
    p.m_removeTilt = 0;
    p.m_beamSubset = 1;
    p.m_beamMask = 6;
    p.m_sidelobeCheck = 0;
    p.m_lowSnrCheck = 1;
    p.m_echoSpikeCheck = 0;
    p.m_velocityVariationCheck = 1;
    p.m_lowCorrelationCheck = 1;
    p.m_correlationThreshold = 70;
    p.m_compassOffset = -12.5;
    p.m_pressureOffset = 0.75;
    ByteVec bytes = Store(p);

    CProfProcParam q;
    fw::Archive in(bytes);
    q.Serialize(in);
    // Loading must consume exactly what storing wrote; a leftover or a shortage would shift the
    // records that follow in a workspace.
    EXPECT_EQ(in.GetRemaining(), 0u);
    EXPECT_EQ(Store(q), bytes);
    EXPECT_DOUBLE_EQ(q.m_compassOffset, -12.5);
    EXPECT_EQ(q.m_beamSubset, 1);
    EXPECT_EQ(q.m_correlationThreshold, 70);

    // A flag stored as any non-zero int32 loads as 1.
    bytes[48] = 7; // beam subset
    // The offset follows from the layout: 40 bytes of thresholds, 32 of integers and 16 of offsets
    // come before this flag. Four 0xFF bytes are -1 as an int32, so negative values count as set
    // too.
    bytes[88] = 0xFF; bytes[89] = 0xFF; bytes[90] = 0xFF; bytes[91] = 0xFF; // low correlation check: -1
    CProfProcParam r;
    fw::Archive in2(bytes);
    r.Serialize(in2);
    EXPECT_EQ(r.m_beamSubset, 1);
    EXPECT_EQ(r.m_lowCorrelationCheck, 1);
}

// Comparing the two stored images covers the archived fields at once, including those left at
// their defaults.
TEST(ProfProcParam, AssignmentCopiesEveryField)
{
    CProfProcParam p;
    p.m_echoSpikeThreshold = 1.0;
    p.m_beamMask = 3;
    p.m_pressureOffset = 2.0;
    p.m_lowCorrelationCheck = 1;
    CProfProcParam q;
    CProfProcParam& r = (q = p);
    // The operator must return its left operand, as chained assignments expect.
    EXPECT_EQ(&r, &q);
    EXPECT_EQ(Store(q), Store(p));
}

TEST(ProfProcParam, TruncatedArchiveRaisesEndOfFile)
{
    CProfProcParam p;
    ByteVec bytes = Store(p);
    // One byte short of the full 96: the fields before the last int32 are complete, and the read
    // of the correlation threshold runs out of data.
    bytes.resize(95);
    fw::Archive in(bytes);
    CProfProcParam q;
    // Caught by hand rather than with EXPECT_THROW, so that the cause can be checked as well.
    try {
        q.Serialize(in);
        FAIL() << "no exception";
    } catch (const fw::ArchiveException& e) {
        EXPECT_EQ(e.GetCause(), fw::ArchiveException::endOfFile);
    }
}

TEST(ProfProcParam, QualityParamsDefaultsFieldByField)
{
    CProfProcParam p;
    CurrentQualityParams qp;
    // Fills the structure with a pattern first, so a byte that GetQualityParams leaves unwritten
    // shows up as 0xAB in the comparison.
    std::memset(&qp, 0xAB, sizeof qp);
    p.GetQualityParams(qp);
    const ByteVec raw = RawBytes(qp);
    // The structure is packed: the float at 25 follows the single byte at 24 directly. Thresholds
    // narrow from double to float, and flags shrink from int32 to one byte.
    const ByteVec expected = ByteImage()
                                 .F(3.0f)   // 0 low SNR
                                 .I32(0)    // 4 surface or bottom
                                 .F(0.9f)   // 8 sidelobe
                                 .F(0.9f)   // 12 second sidelobe
                                 .F(70.0f)  // 16 echo spike
                                 .F(5.0f)   // 20 velocity variation
                                 .B(50)     // 24 correlation threshold
                                 .F(0.0f)   // 25 compass offset
                                 .B(1)      // 29 remove tilt
                                 .B(0)      // 30 beam subset
                                 .I32(5)    // 31 beam mask
                                 .B(0)      // 35 compass offset in use
                                 .B(1).B(1).B(1).B(1) // 36-39 sidelobe, low SNR, echo spike, velocity variation checks
                                 .B(0)      // 40 low correlation check
                                 .Bytes();
    // Checks the hand-made image itself, so a slip in the list above is reported as a wrong
    // length.
    ASSERT_EQ(expected.size(), 41u);
    EXPECT_EQ(raw, expected);
}

// Differing values make a swap of two float fields visible. The numbers chosen have exact float
// forms, so they can be compared for equality.
TEST(ProfProcParam, QualityParamsCarryEveryFieldAtItsOffset)
{
    CProfProcParam p;
    p.m_lowSnrThreshold = 4.5;
    p.m_surfaceOrBottom = 1;
    p.m_sidelobeFactor = 0.75;
    p.m_secondSidelobeFactor = 0.5;
    p.m_echoSpikeThreshold = 60.0;
    p.m_velocityVariationThreshold = 3.0;
    p.m_correlationThreshold = 80;
    p.m_compassOffset = -7.25;
    p.m_removeTilt = 0;
    p.m_beamSubset = 1;
    p.m_beamMask = 6;
    p.m_sidelobeCheck = 0;
    p.m_lowSnrCheck = 1;
    p.m_echoSpikeCheck = 0;
    p.m_velocityVariationCheck = 0;
    p.m_lowCorrelationCheck = 1;
    p.m_pressureOffset = 99.0; // not part of the record
    CurrentQualityParams qp;
    p.GetQualityParams(qp);
    const ByteVec raw = RawBytes(qp);
    EXPECT_EQ(ReadAt<float>(raw, 0), 4.5f);
    EXPECT_EQ(ReadAt<std::int32_t>(raw, 4), 1);
    EXPECT_EQ(ReadAt<float>(raw, 8), 0.75f);
    EXPECT_EQ(ReadAt<float>(raw, 12), 0.5f);
    EXPECT_EQ(ReadAt<float>(raw, 16), 60.0f);
    EXPECT_EQ(ReadAt<float>(raw, 20), 3.0f);
    EXPECT_EQ(raw[24], 80);
    EXPECT_EQ(ReadAt<float>(raw, 25), -7.25f);
    EXPECT_EQ(raw[29], 0);
    EXPECT_EQ(raw[30], 1);
    EXPECT_EQ(ReadAt<std::int32_t>(raw, 31), 6);
    // This byte has no member of its own: it is derived from the compass offset, which is -7.25
    // here and so in use.
    EXPECT_EQ(raw[35], 1);
    // In order: sidelobe off, low SNR on, echo spike off, velocity variation off, low correlation
    // on.
    EXPECT_EQ((ByteVec(raw.begin() + 36, raw.end())), (ByteVec{0, 1, 0, 0, 1}));
}

TEST(ProfProcParam, CompassOffsetInUseAboveOneTenThousandth)
{
    struct Case {
        double offset;
        std::uint8_t inUse;
    };
    // The limit is exclusive and applies to the magnitude: 0.0001 itself is still off, while
    // -0.0002 is on.
    const Case cases[] = {{0.0, 0}, {0.0001, 0}, {0.0002, 1}, {-0.0001, 0}, {-0.0002, 1}, {180.0, 1}};
    for (const Case& c : cases) {
        CProfProcParam p;
        p.m_compassOffset = c.offset;
        CurrentQualityParams qp;
        p.GetQualityParams(qp);
        EXPECT_EQ(RawBytes(qp)[35], c.inUse) << c.offset;
    }
}

// The threshold is an int32 in the settings but one byte in the record. A plain cast would turn
// 256 into 0 and -1 into 255, reversing the meaning of the limit; clamping keeps both at the
// nearest end.
TEST(ProfProcParam, CorrelationThresholdSaturatesToOneByte)
{
    struct Case {
        std::int32_t threshold;
        std::uint8_t passed;
    };
    const Case cases[] = {{0, 0}, {50, 50}, {255, 255}, {256, 255}, {300, 255}, {-1, 0},
                          {std::numeric_limits<std::int32_t>::max(), 255},
                          {std::numeric_limits<std::int32_t>::min(), 0}};
    for (const Case& c : cases) {
        CProfProcParam p;
        p.m_correlationThreshold = c.threshold;
        CurrentQualityParams qp;
        p.GetQualityParams(qp);
        EXPECT_EQ(RawBytes(qp)[24], c.passed) << c.threshold;
    }
}

// Converting a double outside the float range is undefined behaviour in C++, so the value has to
// be limited before the cast. The result is the largest finite float with the sign kept, not
// infinity.
TEST(ProfProcParam, ThresholdsBeyondTheFloatRangeSaturate)
{
    CProfProcParam p;
    p.m_echoSpikeThreshold = 1e300;
    p.m_compassOffset = -1e300;
    CurrentQualityParams qp;
    p.GetQualityParams(qp);
    const ByteVec raw = RawBytes(qp);
    EXPECT_EQ(ReadAt<float>(raw, 16), std::numeric_limits<float>::max());
    EXPECT_EQ(ReadAt<float>(raw, 25), -std::numeric_limits<float>::max());
}

// ---------------------------------------------------------------- CWaveProcParam

TEST(WaveProcParam, DefaultsArchiveAsTheWorkspaceImage)
{
    CWaveProcParam p;
    // One int32, seven doubles, five int32 values, one double and one int32: 4 + 56 + 20 + 8 + 4
    // gives 92 bytes.
    const ByteVec expected = ByteImage()
                                 .I32(4)                                        // method
                                 .D(0.02).D(0.49).D(0.02).D(0.99).D(0.01)       // frequencies and step
                                 .D(0.5).D(0.0)                                 // mounting height, offset
                                 .I32(64).I32(64).I32(2).I32(15).I32(90)        // bins, basis, beams, directions
                                 .D(0.0)                                        // pressure offset
                                 .I32(1)                                        // direction convention
                                 .Bytes();
    const ByteVec stored = Store(p);
    ASSERT_EQ(stored.size(), 92u);
    EXPECT_EQ(stored, expected);
    // These two settings have no place in the image, so their defaults are checked directly on the
    // object.
    EXPECT_DOUBLE_EQ(p.m_waveCellMinDepth, 80.0);
    EXPECT_EQ(p.m_astDetection, 0);
}

TEST(WaveProcParam, LoadingKeepsTheTwoSettingsOutsideTheArchive)
{
    CWaveProcParam source;
    source.m_method = 2;
    source.m_endFrequency = 0.6;
    source.m_directionCount = 45;
    source.m_waveCellMinDepth = 10.0;
    source.m_astDetection = 1;
    const ByteVec bytes = Store(source);
    // The changed cell depth and detection setting add nothing to the size.
    ASSERT_EQ(bytes.size(), 92u);

    CWaveProcParam target;
    // Values that differ from both the source and the defaults, so the checks below can tell "left
    // alone" from "copied" and from "reset".
    target.m_waveCellMinDepth = 55.0;
    target.m_astDetection = 3;
    fw::Archive in(bytes);
    target.Serialize(in);
    EXPECT_EQ(in.GetRemaining(), 0u);
    EXPECT_EQ(target.m_method, 2);
    EXPECT_DOUBLE_EQ(target.m_endFrequency, 0.6);
    EXPECT_EQ(target.m_directionCount, 45);
    EXPECT_DOUBLE_EQ(target.m_waveCellMinDepth, 55.0);
    EXPECT_EQ(target.m_astDetection, 3);
}

TEST(WaveProcParam, ArchivedDirectionConventionTwoLoadsAsOne)
{
    CWaveProcParam p;
    ByteVec bytes = Store(p);
    // The convention is the last int32 and starts at 88. Changing its lowest byte is enough,
    // because the archive is little-endian.
    bytes[88] = 2;
    CWaveProcParam q;
    // Moved off the default, so the 1 found afterwards can only come from loading.
    q.m_directionConvention = 0;
    fw::Archive in(bytes);
    q.Serialize(in);
    EXPECT_EQ(q.m_directionConvention, 1);
}

TEST(WaveProcParam, ProcParDefaultsFieldByField)
{
    CWaveProcParam p;
    WaveProcPar par;
    std::memset(&par, 0xAB, sizeof par);
    p.GetProcPar(par);
    // The layout follows the archive's order, with doubles narrowed to floats and the direction
    // convention cut to one byte: 4 + 20 + 8 + 20 + 4 + 1 is 57.
    const ByteVec expected = ByteImage()
                                 .I32(4)                                                // 0 method
                                 .F(0.02f).F(0.49f).F(0.02f).F(0.99f).F(0.01f)          // 4-20
                                 .F(0.5f).F(0.0f)                                       // 24, 28
                                 .I32(64).I32(64).I32(2).I32(15).I32(90)                // 32-48
                                 .F(0.0f)                                               // 52 pressure offset
                                 .B(1)                                                  // 56 direction convention
                                 .Bytes();
    ASSERT_EQ(expected.size(), 57u);
    EXPECT_EQ(RawBytes(par), expected);
}

TEST(WaveProcParam, ProcParCarriesEveryFieldAtItsOffset)
{
    CWaveProcParam p;
    p.m_method = 3;
    p.m_startFrequency = 0.05;
    p.m_endFrequency = 0.45;
    p.m_astStartFrequency = 0.03;
    p.m_astEndFrequency = 0.9;
    p.m_frequencyStep = 0.005;
    p.m_mountingHeight = 1.25;
    p.m_directionalOffset = -3.5;
    p.m_smoothingBins = 32;
    // Differs from the other smoothing count, so mixing up the two neighbours at offsets 32 and 36
    // would be noticed.
    p.m_smoothingBinsAst = 16;
    p.m_spectrumBasis = 1;
    p.m_beamBits = 7;
    p.m_directionCount = 60;
    p.m_pressureOffset = 0.2;
    p.m_directionConvention = 0;
    p.m_waveCellMinDepth = 12.0; // not passed
    p.m_astDetection = 1;        // not passed
    WaveProcPar par;
    p.GetProcPar(par);
    const ByteVec raw = RawBytes(par);
    EXPECT_EQ(ReadAt<std::int32_t>(raw, 0), 3);
    // 0.05 has no exact binary form; the double narrowed to float must equal the float literal.
    EXPECT_EQ(ReadAt<float>(raw, 4), 0.05f);
    EXPECT_EQ(ReadAt<float>(raw, 8), 0.45f);
    EXPECT_EQ(ReadAt<float>(raw, 12), 0.03f);
    EXPECT_EQ(ReadAt<float>(raw, 16), 0.9f);
    EXPECT_EQ(ReadAt<float>(raw, 20), 0.005f);
    EXPECT_EQ(ReadAt<float>(raw, 24), 1.25f);
    EXPECT_EQ(ReadAt<float>(raw, 28), -3.5f);
    EXPECT_EQ(ReadAt<std::int32_t>(raw, 32), 32);
    EXPECT_EQ(ReadAt<std::int32_t>(raw, 36), 16);
    EXPECT_EQ(ReadAt<std::int32_t>(raw, 40), 1);
    EXPECT_EQ(ReadAt<std::int32_t>(raw, 44), 7);
    EXPECT_EQ(ReadAt<std::int32_t>(raw, 48), 60);
    EXPECT_EQ(ReadAt<float>(raw, 52), 0.2f);
    EXPECT_EQ(raw[56], 0);
}

// Fills a configuration with values other than the defaults and checks that SetDefaultsFromConfig
// takes them over, apart from the four settings the configuration doesn't provide.
TEST(WaveProcParam, DefaultsFromConfigTakeTheWaveSettings)
{
    CQmConf conf;
    conf.SetWaveMethod(1);
    conf.SetStartFrequency(0.03);
    conf.SetEndFrequency(0.5);
    conf.SetAstStartFrequency(0.04);
    conf.SetAstEndFrequency(0.8);
    conf.SetFrequencyStep(0.02);
    conf.SetDistanceFromBottom(1.5);
    conf.SetWaveCompassOffset(-4.5);
    conf.SetSmoothingBins(32);
    conf.SetSpectrumBasis(0);
    conf.SetWaveBeams(7);
    conf.SetWavePressureOffset(0.25);

    CWaveProcParam p;
    // These four start away from their defaults, so the test shows that they are actively reset
    // and not merely left as they were.
    p.m_directionCount = 12;
    p.m_directionConvention = 0;
    p.m_waveCellMinDepth = 1.0;
    p.m_astDetection = 5;
    p.SetDefaultsFromConfig(conf);
    EXPECT_EQ(p.m_method, 1);
    EXPECT_NEAR(p.m_startFrequency, 0.03, 1e-12);
    EXPECT_NEAR(p.m_endFrequency, 0.5, 1e-12);
    EXPECT_NEAR(p.m_astStartFrequency, 0.04, 1e-12);
    EXPECT_NEAR(p.m_astEndFrequency, 0.8, 1e-12);
    EXPECT_NEAR(p.m_frequencyStep, 0.02, 1e-12);
    EXPECT_NEAR(p.m_mountingHeight, 1.5, 1e-12);
    EXPECT_NEAR(p.m_directionalOffset, -4.5, 1e-12);
    EXPECT_EQ(p.m_smoothingBins, 32);
    // The configuration holds a single smoothing count, which supplies both fields.
    EXPECT_EQ(p.m_smoothingBinsAst, 32);
    EXPECT_EQ(p.m_spectrumBasis, 0);
    EXPECT_EQ(p.m_beamBits, 7);
    EXPECT_NEAR(p.m_pressureOffset, 0.25, 1e-12);
    // Not carried by the configuration: back to the defaults.
    EXPECT_EQ(p.m_directionCount, 90);
    EXPECT_EQ(p.m_directionConvention, 1);
    EXPECT_DOUBLE_EQ(p.m_waveCellMinDepth, 80.0);
    EXPECT_EQ(p.m_astDetection, 0);
}

// ---------------------------------------------------------------- CViewSettings

TEST(ViewSettings, DefaultsArchiveAsTheWorkspaceImage)
{
    CViewSettings v;
    // Six int32 values, two doubles, two int32 values, one double and two int32 values: 24 + 16 +
    // 8 + 8 + 8 gives 64 bytes.
    const ByteVec expected = ByteImage()
                                 .I32(0).I32(0).I32(1).I32(0).I32(1).I32(0) // mode, h, min, s, samples, gaps
                                 .D(1.0).D(1.0)                             // analog scales
                                 .I32(500).I32(1)                           // playback
                                 .D(-1.0)                                   // mounting depth
                                 .I32(0).I32(0)                             // depth axis, down-looking
                                 .Bytes();
    const ByteVec stored = Store(v);
    ASSERT_EQ(stored.size(), 64u);
    EXPECT_EQ(stored, expected);
}

// Takes the values through two copies, first by loading and then by assignment, and expects the
// same image after both.
TEST(ViewSettings, RoundTripAndAssignment)
{
    CViewSettings v;
    v.m_averagingMode = 3;
    v.m_hours = 1;
    v.m_minutes = 30;
    v.m_seconds = 15;
    v.m_samples = 8;
    v.m_showDataGaps = 1;
    v.m_analogScale1 = 2.5;
    v.m_analogScale2 = 0.5;
    v.m_playbackRate = 250;
    v.m_playbackInterval = 4;
    v.m_mountingDepth = 12.0;
    v.m_depthAxis = 1;
    v.m_downLooking = 1;
    const ByteVec bytes = Store(v);
    CViewSettings w;
    fw::Archive in(bytes);
    w.Serialize(in);
    EXPECT_EQ(Store(w), bytes);
    CViewSettings x;
    x = w;
    EXPECT_EQ(Store(x), bytes);
}

// GetAveragingWindow combines the averaging mode with the measurement interval passed in and
// returns seconds.
TEST(ViewSettings, AveragingWindow)
{
    struct Case {
        std::int32_t mode, hours, minutes, seconds, samples, interval, window;
    };
    // The largest int32 is the upper limit of the window. The products must be formed in a wider
    // type, since 100000 * 100000 is already 10000000000 and would overflow before it could be
    // capped.
    constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
    // Mode 0 multiplies samples by the interval, mode 1 is one hour, mode 2 one day and mode 3 the
    // time set by the user: 1 h 2 min 3 s is 3600 + 120 + 3 = 3723. An interval longer than the
    // window wins, so one hour with an interval of 7200 gives 7200.
    const Case cases[] = {
        {0, 0, 0, 0, 10, 2, 20},
        {0, 0, 0, 0, 0, 5, 5},             // never below one interval
        {1, 0, 0, 0, 1, 7200, 7200},
        {1, 0, 0, 0, 1, 60, 3600},
        {2, 0, 0, 0, 1, 1, 86400},
        {3, 0, 0, 0, 1, 30, 30},
        {3, 1, 2, 3, 1, 1, 3723},
        {7, 5, 5, 5, 50, 9, 9},            // unknown mode
        {0, 0, 0, 0, 100000, 100000, kMax}, // 1e10 capped
        {3, kMax, kMax, kMax, 1, 1, kMax},
        {0, 0, 0, 0, kMax, kMax, kMax},
    };
    for (const Case& c : cases) {
        CViewSettings v;
        v.m_averagingMode = c.mode;
        v.m_hours = c.hours;
        v.m_minutes = c.minutes;
        v.m_seconds = c.seconds;
        v.m_samples = c.samples;
        EXPECT_EQ(v.GetAveragingWindow(c.interval), c.window) << c.mode << " " << c.samples << " " << c.interval;
    }
}

// ---------------------------------------------------------------- the workspace file

// An empty workspace: the marker, three empty paths, two empty file
// informations, the three settings records and five empty template parts.
TEST(SettingsRecords, SitAtTheirOffsetsInAnEmptyWorkspace)
{
    fw::Archive ar;
    ar.WriteInt32(110);
    for (int i = 0; i < 3; ++i)
        ar.WriteString("");
    CFileInfo raw, processed;
    raw.Serialize(ar);
    processed.Serialize(ar);
    // Taken between the writes, so the offsets come from the bytes written so far and not from the
    // records' sizes.
    const std::size_t settingsStart = ar.GetBuffer().size();
    CProfProcParam prof;
    CWaveProcParam wave;
    CViewSettings view;
    // The order is part of the format: the records follow each other with no tags or lengths
    // between them, so loading must use the same sequence.
    prof.Serialize(ar);
    wave.Serialize(ar);
    view.Serialize(ar);
    const std::size_t settingsEnd = ar.GetBuffer().size();
    for (int i = 0; i < 5; ++i)
        ar.WriteInt32(0);
    const ByteVec& file = ar.GetBuffer();
    EXPECT_EQ(file.size(), 425u);
    // The three records fill 96 + 92 + 64 = 252 bytes, from 153 up to 405. The five int32 zeros
    // behind them bring the file to 425.
    EXPECT_EQ(settingsStart, 153u);
    EXPECT_EQ(settingsEnd, 405u);

    // And they load back from there.
    fw::Archive in(file);
    // The parts before the settings have to be read too, since the archive position moves only by
    // reading.
    EXPECT_EQ(in.ReadInt32(), 110);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(in.ReadString(), "");
    raw.Serialize(in);
    processed.Serialize(in);
    CProfProcParam prof2;
    CWaveProcParam wave2;
    CViewSettings view2;
    // One field in each record is moved off its default, so the values checked at the end must
    // have come from the archive and not from the constructors.
    prof2.m_beamMask = 0;
    wave2.m_method = 0;
    view2.m_playbackRate = 0;
    prof2.Serialize(in);
    wave2.Serialize(in);
    view2.Serialize(in);
    // Just the five int32 zeros are left, which shows that the settings ended where they should.
    EXPECT_EQ(in.GetRemaining(), 20u);
    EXPECT_EQ(prof2.m_beamMask, 5);
    EXPECT_EQ(wave2.m_method, 4);
    EXPECT_EQ(view2.m_playbackRate, 500);
}

// Objects made by the factories must store the same image as default-constructed ones. The schema
// numbers are fixed here too, so changing one fails this test.
TEST(SettingsRecords, FactoriesCreateDefaults)
{
    CProfProcParam p;
    CWaveProcParam w;
    CViewSettings v;
    EXPECT_EQ(Store(*CProfProcParam::CreateObject()), Store(p));
    EXPECT_EQ(Store(*CWaveProcParam::CreateObject()), Store(w));
    EXPECT_EQ(Store(*CViewSettings::CreateObject()), Store(v));
    EXPECT_EQ(CProfProcParam::kSchema, 1);
    EXPECT_EQ(CWaveProcParam::kSchema, 1);
    EXPECT_EQ(CViewSettings::kSchema, 1);
}

} // namespace
