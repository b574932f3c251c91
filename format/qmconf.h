// The raw instrument configuration: the hardware (48 bytes), head (224) and
// user (512) configuration records kept byte for byte, the instrument kind
// derived from them, and every value of the three structures read and set
// by its role.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "format/instrumentkind.h"
#include "format/qmconffield.h"

// One descriptor per value (see qmconffield.h). Offsets are byte offsets in
// the structure named first.
namespace QmConfField {
using namespace qmfield;

// Hardware structure.
inline constexpr QmField kTallixId = Word(HW, 12);
// Whole-word view of hardware word 18. The seven Bit descriptors that follow address single bits
// of this same word, so a write through this one replaces those flags together.
inline constexpr QmField kOptionBits = Word(HW, 18);
inline constexpr QmField kImmHardware = Bit(HW, 18, 3);
// Bit numbers count from 0 at the low end, so bit 4 is mask 0x0010 of word 18.
inline constexpr QmField kTallixPresent = Bit(HW, 18, 4);
inline constexpr QmField kSdCardWriteProtected = Bit(HW, 18, 9);
inline constexpr QmField kSdCardInserted = Bit(HW, 18, 10);
inline constexpr QmField kSdCardReady = Bit(HW, 18, 11);
inline constexpr QmField kSdCardSdhc = Bit(HW, 18, 12);
inline constexpr QmField kSdCardSupported = Bit(HW, 18, 13);
inline constexpr QmField kImuModelCv5 = Bit(HW, 18, 14);
inline constexpr QmField kAnalogIn1CalA1 = Word(HW, 20);
inline constexpr QmField kInternalCodeVersion = Word(HW, 22);
inline constexpr QmField kHardwareRevision = Word(HW, 24);
// Low 16 bits of the recorder size. Four more bits sit apart in word 28 (kRecorderSizeHigh), so
// this word alone tells the size only while those four are zero.
inline constexpr QmField kRecorderSizeLow = Word(HW, 26);
// Word 28 is shared: bits 0 to 3 are separate flags and bits 12 to 15 belong to the recorder size.
// Change it bit by bit, because a whole-word write here would also alter the size.
inline constexpr QmField kHighVelocityRange = Bit(HW, 28, 0);
inline constexpr QmField kPowerOutputBit1 = Bit(HW, 28, 1);
inline constexpr QmField kPowerOutputBit2 = Bit(HW, 28, 2);
inline constexpr QmField kAnalogCalibration = Bit(HW, 28, 3);
// Start bit 12, width 4: mask 0xF000, value 0 to 15. A word of 0x2001 gives 2 here and also has
// the high velocity flag in bit 0 set.
inline constexpr QmField kRecorderSizeHigh = Bits(HW, 28, 12, 4);
inline constexpr QmField kFirmwareOptionWord = Word(HW, 30);
inline constexpr QmField kAnalogIn1CalA0 = Word(HW, 32);
// This byte and the next are the two halves of the 16-bit unit at offset 34. They are described as
// bytes so that either delay can change without touching the other; each holds 0 to 255.
inline constexpr QmField kSyncDataOutDelay = Byte(HW, 34);
inline constexpr QmField kSyncPowerDownDelay = Byte(HW, 35);
inline constexpr QmField kAnalogIn2CalA1 = Word(HW, 36);
inline constexpr QmField kAnalogIn2CalA0 = Word(HW, 38);
// Word 40 is split in two: the low 12 bits hold this delay (0 to 4095) and the top 4 bits the
// resend count (0 to 15). For example 0x3064 is a delay of 100 with 3 resends.
inline constexpr QmField kSerialOutputDelay = Bits(HW, 40, 0, 12);
inline constexpr QmField kNumberOfResends = Bits(HW, 40, 12, 4);

// Head structure.
inline constexpr QmField kPressureSensor = Bit(HD, 4, 0);
// The sensor flags of the head share word 4. This one is mask 0x0002, next to the pressure sensor
// in bit 0 and the tilt sensor in bit 2.
inline constexpr QmField kCompass = Bit(HD, 4, 1);
inline constexpr QmField kTiltSensor = Bit(HD, 4, 2);
inline constexpr QmField kImuSensor = Bit(HD, 4, 8);
inline constexpr QmField kHead4Bit10 = Bit(HD, 4, 10);
inline constexpr QmField kHeadFrequency = Word(HD, 6);
inline constexpr QmField kHead198 = Word(HD, 198);
// The highest head offset with a descriptor. It covers bytes 220 and 221 of the 224, so the final
// two bytes cannot be reached through this table.
inline constexpr QmField kHeadBeams = Word(HD, 220);

// User structure: plain words.
inline constexpr QmField kUser4 = Word(U, 4);
inline constexpr QmField kUser6 = Word(U, 6);
inline constexpr QmField kUser8 = Word(U, 8);
inline constexpr QmField kUser10 = Word(U, 10);
inline constexpr QmField kUser12 = Word(U, 12);
inline constexpr QmField kNumberOfPings = Word(U, 14);
inline constexpr QmField kAverageInterval = Word(U, 16);
inline constexpr QmField kNumberOfBeams = Word(U, 18);
// Words 20, 22 and 24 are described whole here and again bit by bit further down. These whole-word
// forms suit reading or replacing a complete word; to change one setting use the bit or code
// descriptor, which names just its own bits.
inline constexpr QmField kUser20 = Word(U, 20);
inline constexpr QmField kUser22 = Word(U, 22);
inline constexpr QmField kUser24 = Word(U, 24);
// Overlaps the two byte descriptors below: bytes 26 and 27 are also the IMU magnetometer and gyro
// filter sizes. A write to this word replaces both sizes, and a write to either size changes what
// this word reads.
inline constexpr QmField kUser26 = Word(U, 26);
inline constexpr QmField kUser28 = Word(U, 28);
// Lower-addressed half of user word 26, limited to 0 to 255 because it is one byte.
inline constexpr QmField kImuMagFilterSize = Byte(U, 26);
inline constexpr QmField kImuGyroFilterSize = Byte(U, 27);
inline constexpr QmField kCompassUpdateRate = Word(U, 30);
inline constexpr QmField kCoordinateSystem = Word(U, 32);
inline constexpr QmField kNumberOfCells = Word(U, 34);
inline constexpr QmField kCellSize = Word(U, 36);
inline constexpr QmField kMeasurementInterval = Word(U, 38);
inline constexpr QmField kWrapMode = Word(U, 46);
// The one 32-bit value in the table. It takes bytes 54 to 57 and ends right before flag word 58,
// so treating it as a plain word would leave half of it behind.
inline constexpr QmField kDiagnosticsInterval = DWord(U, 54);
inline constexpr QmField kDiagSamples = Word(U, 62);
inline constexpr QmField kDiagBeamsOrCell = Word(U, 64);
inline constexpr QmField kDiagPings = Word(U, 66);
inline constexpr QmField kAnalogInputWord = Word(U, 70);
inline constexpr QmField kSoftwareVersion = Word(U, 72);
inline constexpr QmField kBeamMask = Word(U, 360);
inline constexpr QmField kLowCorrelationThreshold = Word(U, 362);
inline constexpr QmField kDeploymentDuration = Word(U, 374);
inline constexpr QmField kT3Lag2 = Word(U, 376);
inline constexpr QmField kT2Lag2 = Word(U, 378);
inline constexpr QmField kUser380 = Word(U, 380);
inline constexpr QmField kImmDeviceId = Word(U, 382);
inline constexpr QmField kWaveMethod = Word(U, 384);
// Stored twice: word 402 is the one that is read, and a write goes to word 400 as well. Writing
// 402 by another route would leave the two copies different.
inline constexpr QmField kSmoothingBins = Word(U, 402).CopiedTo(400);
inline constexpr QmField kSpectrumBasis = Word(U, 404);
inline constexpr QmField kWaveBeams = Word(U, 406);
inline constexpr QmField kSeasonalInterval1 = Word(U, 428);
inline constexpr QmField kSeasonalInterval2 = Word(U, 432);
inline constexpr QmField kUser434 = Word(U, 434);
// Whole-word view of word 436, which also holds the wave flags in bits 0, 1 and 3 to 6 and the
// two-bit code in bits 5 and 6. Writing it replaces them together.
inline constexpr QmField kWaveMode = Word(U, 436);
// Word 438 has three readings: raw here, a signed offset in metres as kStageOffset, and a
// percentage as kAdaptiveCellPercent. They share the same two bytes, so a configuration can hold
// one of them at a time and the last write wins.
inline constexpr QmField kUser438 = Word(U, 438);
inline constexpr QmField kUser440 = Word(U, 440);
inline constexpr QmField kUser442 = Word(U, 442);
inline constexpr QmField kWaveCellSize = Word(U, 444);
inline constexpr QmField kWaveSamples = Word(U, 446);
inline constexpr QmField kUser448 = Word(U, 448);
inline constexpr QmField kUser450 = Word(U, 450);
inline constexpr QmField kSamplesPerBurst = Word(U, 452);
inline constexpr QmField kUser454 = Word(U, 454);
inline constexpr QmField kAnalogOutputScale = Word(U, 456);
inline constexpr QmField kUser458 = Word(U, 458);
inline constexpr QmField kUser460 = Word(U, 460);
inline constexpr QmField kT1Lag2 = Word(U, 462);
inline constexpr QmField kStartCommand = Word(U, 464);
// Raw view of word 466. kUser466Bit2 addresses mask 0x0004 inside it.
inline constexpr QmField kUser466 = Word(U, 466);
inline constexpr QmField kPhaseToVel1 = Word(U, 468);
inline constexpr QmField kUa1 = Word(U, 470);
inline constexpr QmField kUah1 = Word(U, 472);
inline constexpr QmField kPhaseToVel2 = Word(U, 474);
inline constexpr QmField kUa2 = Word(U, 476);
inline constexpr QmField kUah2 = Word(U, 478);
inline constexpr QmField kLag1 = Word(U, 480);
inline constexpr QmField kLag2 = Word(U, 482);
inline constexpr QmField kUser484 = Word(U, 484);
// Words 494 to 508 also lie inside the block of twelve words that starts at 486. Word 494 is the
// fifth of them, since (494 - 486) / 2 = 4 counted from 0. Block and single-word access therefore
// see each other's changes.
inline constexpr QmField kUser494 = Word(U, 494);
inline constexpr QmField kUser496 = Word(U, 496);
inline constexpr QmField kUser498 = Word(U, 498);
inline constexpr QmField kUser500 = Word(U, 500);
inline constexpr QmField kUser502 = Word(U, 502);
inline constexpr QmField kUser504 = Word(U, 504);
inline constexpr QmField kUser506 = Word(U, 506);
// The last word with a descriptor: bytes 508 and 509 of 512. The closing two bytes of the
// structure have none.
inline constexpr QmField kUser508 = Word(U, 508);

// User structure: flags.
inline constexpr QmField kContinuousAveraging = Bit(U, 20, 1).SetOnlyWhenOne().AlsoClears(0x0001);
// Two descriptors for bit 3 that differ on writing. This one also carries the clear mask 0x0004,
// which is bit 2 of the same word; the Alt form below names bit 3 alone. Reading gives the same
// bit through either.
inline constexpr QmField kUser20Bit3 = Bit(U, 20, 3).AlsoClears(0x0004);
inline constexpr QmField kUser20Bit3Alt = Bit(U, 20, 3);
inline constexpr QmField kUser20Bit10 = Bit(U, 20, 10);
inline constexpr QmField kUser22Bit0 = Bit(U, 22, 0);
inline constexpr QmField kUser22Bit1 = Bit(U, 22, 1);
// SetOnlyWhenOne marks flags whose write depends on the value being exactly 1. Callers should pass
// 1 to set such a flag and not just some non-zero number.
inline constexpr QmField kAstBurstFlag = Bit(U, 24, 5).SetOnlyWhenOne();
inline constexpr QmField kSoundSpeedUserSpecified = Bit(U, 58, 0).SetOnlyWhenOne();
inline constexpr QmField kDiagWaveEnabled = Bit(U, 58, 1).SetOnlyWhenOne();
inline constexpr QmField kAnalogOutputEnabled = Bit(U, 58, 2).SetOnlyWhenOne();
inline constexpr QmField kOutputFormatAdv = Bit(U, 58, 3).SetOnlyWhenOne();
inline constexpr QmField kVelocityScaling = Bit(U, 58, 4).SetOnlyWhenOne();
inline constexpr QmField kSerialOutput = Bit(U, 58, 5).SetOnlyWhenOne();
inline constexpr QmField kImuModeOn = Bit(U, 58, 6).SetOnlyWhenOne();
// Bit 7 of word 58 with two write rules: this form requires exactly 1, the Alt form below does not
// carry that rule. For 0 and 1 they are interchangeable; for a value such as 2 the choice of
// descriptor matters.
inline constexpr QmField kUser58Bit7 = Bit(U, 58, 7).SetOnlyWhenOne();
inline constexpr QmField kUser58Bit7Alt = Bit(U, 58, 7);
inline constexpr QmField kPowerOutputEnabled = Bit(U, 58, 8).SetOnlyWhenOne();
inline constexpr QmField kUser58Bit9 = Bit(U, 58, 9).SetOnlyWhenOne();
inline constexpr QmField kUser58Bit10 = Bit(U, 58, 10);
inline constexpr QmField kUser58Bit11 = Bit(U, 58, 11);
inline constexpr QmField kUser58Bit12 = Bit(U, 58, 12);
inline constexpr QmField kUser58Bit14 = Bit(U, 58, 14);
// Here the plain form has no extra rule and the Alt form has SetOnlyWhenOne, the opposite way
// round from bit 7 above. Check the descriptor, not the suffix, before swapping one for the other.
inline constexpr QmField kUser58Bit15 = Bit(U, 58, 15);
inline constexpr QmField kUser58Bit15Alt = Bit(U, 58, 15).SetOnlyWhenOne();
inline constexpr QmField kUser68Bit0 = Bit(U, 68, 0).SetOnlyWhenOne();
inline constexpr QmField kUser68Bit1 = Bit(U, 68, 1).SetOnlyWhenOne();
inline constexpr QmField kUser68Bit2 = Bit(U, 68, 2).SetOnlyWhenOne();
inline constexpr QmField kUser68Bit3 = Bit(U, 68, 3).SetOnlyWhenOne();
// Bit 4 is also the low bit of the two-bit code kUser68Code45, so setting or clearing this flag
// changes that code. With bits 4 and 5 both set the code is 3; clearing bit 4 leaves 2.
inline constexpr QmField kUser68Bit4 = Bit(U, 68, 4).SetOnlyWhenOne();
inline constexpr QmField kDistanceMeasurement = Bit(U, 68, 8).SetOnlyWhenOne();
inline constexpr QmField kImmEnabled = Bit(U, 68, 9);
inline constexpr QmField kImmPowerLow = Bit(U, 68, 10).SetOnlyWhenOne();
inline constexpr QmField kImmAsciiFormat = Bit(U, 68, 11).SetOnlyWhenOne();
inline constexpr QmField kUser68Bit12 = Bit(U, 68, 12);
inline constexpr QmField kOnboardWaveProcessing = Bit(U, 68, 14);
inline constexpr QmField kUser68Bit15 = Bit(U, 68, 15);
inline constexpr QmField kQcReferenceBottom = Bit(U, 358, 0).SetOnlyWhenOne();
inline constexpr QmField kRemoveTiltEffects = Bit(U, 358, 1);
inline constexpr QmField kUseBeamSubset = Bit(U, 358, 2);
inline constexpr QmField kUser358Bit3 = Bit(U, 358, 3);
inline constexpr QmField kSidelobeCheck = Bit(U, 358, 4);
inline constexpr QmField kLowSnrCheck = Bit(U, 358, 5);
inline constexpr QmField kEchoSpikeCheck = Bit(U, 358, 6);
inline constexpr QmField kVelocityVariationCheck = Bit(U, 358, 7);
inline constexpr QmField kLowCorrelationCheck = Bit(U, 358, 8);
inline constexpr QmField kWaveParameters = Bit(U, 420, 0).SetOnlyWhenOne();
inline constexpr QmField kEnergySpectra = Bit(U, 420, 1);
inline constexpr QmField kFourierCoefficients = Bit(U, 420, 2);
inline constexpr QmField kBandParameters = Bit(U, 420, 3);
inline constexpr QmField kNmeaOutput = Bit(U, 420, 4).SetOnlyWhenOne();
// The wave flags live in the word that kWaveMode writes whole. Write the whole word first and the
// single bits afterwards, or the bits are lost.
inline constexpr QmField kWaveMode0 = Bit(U, 436, 0).SetOnlyWhenOne();
inline constexpr QmField kWaveMode1 = Bit(U, 436, 1).SetOnlyWhenOne();
inline constexpr QmField kAstFindFirstPeak = Bit(U, 436, 3);
inline constexpr QmField kSuvDataCollection = Bit(U, 436, 4);
// Bits 5 and 6 of word 436, this flag and kWaveMode6 below, are together the two-bit code
// kUser436Code. Code 1 is this bit alone, code 2 is bit 6 alone and code 3 is both.
inline constexpr QmField kIceDataCollection = Bit(U, 436, 5);
inline constexpr QmField kWaveMode6 = Bit(U, 436, 6);
inline constexpr QmField kUser466Bit2 = Bit(U, 466, 2);

// User structure: two-bit codes.
inline constexpr QmField kPowerLevel = Bits(U, 20, 5, 2);
// The top two bits of word 20, mask 0xC000. The other power level in this word sits in bits 5 and
// 6, mask 0x0060, so the two can be changed independently.
inline constexpr QmField kPing2PowerLevel = Bits(U, 20, 14, 2);
inline constexpr QmField kWavePowerLevel = Bits(U, 22, 5, 2);
// Covers bits 4 and 5, mask 0x0030. Bit 4 has its own flag descriptor too (kUser68Bit4), so the
// two must not be used for unrelated settings.
inline constexpr QmField kUser68Code45 = Bits(U, 68, 4, 2);
inline constexpr QmField kUser68Code67 = Bits(U, 68, 6, 2);
// Covers bits 5 and 6, mask 0x0060, which are also kIceDataCollection and kWaveMode6. Writing the
// code rewrites both flags.
inline constexpr QmField kUser436Code = Bits(U, 436, 5, 2);

// User structure: scaled values (getter scale, setter factor).
inline constexpr QmField kSoundSpeedSetting = Word(U, 60).Scaled(1500.0 / 16384.0, 16384.0 / 1500.0, ScaleRule::Round);
// The first number turns stored units into the real value and the second does the reverse, so they
// must stay reciprocal. A salinity of 35.0 is stored as 350 and 350 * 0.1 reads back as 35.0.
inline constexpr QmField kSalinity = Word(U, 74).Scaled(0.1, 10.0, ScaleRule::Round);
// Signed in steps of 0.001, so the word reaches from -32.768 to 32.767. An offset of -1.25 becomes
// -1250, stored as 0xFB1E. Without Signed that pattern would read as 64.286.
inline constexpr QmField kStageOffset = Word(U, 438).Signed().Scaled(0.001, 1000.0, ScaleRule::Round);
// The same word as kStageOffset but unsigned, with 100 percent stored as 32767 (100 * 327.67). One
// step is about 0.003 percent.
inline constexpr QmField kAdaptiveCellPercent = Word(U, 438).Scaled(1.0 / 327.67, 327.67, ScaleRule::Round);
// From here on no ScaleRule is named, so the default rule of Scaled applies, not the explicit
// Round used above. A value that is not a whole number of steps may therefore be stored
// differently from one of the rounded fields.
inline constexpr QmField kDistanceFromBottom = Word(U, 396).Scaled(0.1, 10.0);
inline constexpr QmField kBandSeparationFrequency = Word(U, 414).Scaled(0.001, 1000.0);
inline constexpr QmField kStartFrequency = Word(U, 386).Scaled(0.001, 1000.0);
// Frequencies are stored in steps of 0.001 Hz: 0.5 Hz becomes 500. This one is written to word 388
// and copied to word 424, while reading uses 388.
inline constexpr QmField kEndFrequency = Word(U, 388).Scaled(0.001, 1000.0).CopiedTo(424);
inline constexpr QmField kAstStartFrequency = Word(U, 390).Scaled(0.001, 1000.0);
// The AST counterpart of the end frequency, read from word 392 and mirrored in word 422. The two
// mirror words are easy to mix up, as 422 belongs to this value and 424 to kEndFrequency.
inline constexpr QmField kAstEndFrequency = Word(U, 392).Scaled(0.001, 1000.0).CopiedTo(422);
inline constexpr QmField kFrequencyStep = Word(U, 394).Scaled(0.001, 1000.0);
// Signed, with a second copy in word 356. An offset of -0.5 m gives -500, stored as 0xFE0C in both
// words.
inline constexpr QmField kWavePressureOffset = Word(U, 410).Signed().Scaled(0.001, 1000.0).CopiedTo(356);
// Signed in steps of 0.1 degree, with a second copy in word 354. For example -12.5 degrees gives
// -125, stored as 0xFF83.
inline constexpr QmField kWaveCompassOffset = Word(U, 398).Signed().Scaled(0.1, 10.0).CopiedTo(354);
inline constexpr QmField kLowSnrThreshold = Word(U, 344).Scaled(0.1, 10.0);
// Hundredths, unlike the neighbouring thresholds in tenths: a factor of 1.0 is stored as 100.
inline constexpr QmField kSidelobeRejection = Word(U, 346).Scaled(0.01, 100.0);
inline constexpr QmField kUser348 = Word(U, 348).Scaled(0.01, 100.0);
inline constexpr QmField kEchoSpikeThreshold = Word(U, 350).Scaled(0.1, 10.0);
inline constexpr QmField kVelocityVariation = Word(U, 352).Scaled(0.1, 10.0);

} // namespace QmConfField

// Holds one configuration as raw bytes and offers named access on top. The small getters and
// setters pass a descriptor to Get, Set, GetFlag, SetFlag, SetCode, GetScaled or SetScaled, so a
// layout change belongs in the descriptor table. A setter alters the stored bytes and does not
// promise a fresh checksum; that is done by GetStructures for the three structures and by
// GetHeadConfig for the head. The kind is a separate member, not a view of the bytes.
class CQmConf {
public:
    // These sizes fix the member arrays and the extents of the byte views below. They are part of
    // the record format, and the descriptor offsets rely on them: user offsets go up to 508, so
    // the user structure cannot shrink without losing fields.
    static constexpr std::size_t kHardwareSize = 48;
    static constexpr std::size_t kHeadSize = 224;
    static constexpr std::size_t kUserSize = 512;

    // Unless the constructor sets otherwise, members begin with their in-class values: kind 0,
    // checksum verification on, planning value 0 and zero-filled structures.
    CQmConf();
    // Declaring the copy operations stops the compiler from generating move operations, so moving
    // an object copies its arrays. A new data member must be considered here and in the assignment
    // below.
    CQmConf(const CQmConf& other);
    // Virtual, so that a derived object can be deleted through a CQmConf pointer. It also puts a
    // hidden pointer in the object, so a CQmConf itself must not be copied as raw bytes; use the
    // structure access instead.
    virtual ~CQmConf() = default;
    // Copies hardware, head, user and kind; not the verify flag, not the
    // planning value.
    CQmConf& operator=(const CQmConf& other);

    // ---- Structures ----------------------------------------------------
    void Clear();
    // Verification starts enabled. The setting belongs to this object and not to the
    // configuration: assigning another CQmConf leaves the target's own choice in place.
    void EnableChecksumVerification() { m_verify = 1; }
    // Relaxes just the checksum condition for records stored afterwards. The length, sync byte, id
    // and size word conditions still apply.
    void DisableChecksumVerification() { m_verify = 0; }
    bool IsChecksumVerificationEnabled() const { return m_verify != 0; }
    // Kept beside the structures and not inside them, so it does not travel with the bytes from
    // GetStructures or with an assignment. Code that needs it on a copy must set it there.
    void SetPlanningValue(int value) { m_planningValue = value; }
    int GetPlanningValue() const { return m_planningValue; }
    // Returns the stored kind without looking at the structures. It does not follow later edits to
    // the bytes by itself; see DetectInstrumentKind.
    int GetKind() const { return m_kind; }

    // Verify and store a record; false (nothing changed) when the record is
    // shorter than its structure, has a wrong sync byte, id, size word or,
    // with verification on, checksum.
    bool SetHardwareConfig(std::span<const std::uint8_t> record);
    bool SetHeadConfig(std::span<const std::uint8_t> record);
    bool SetUserConfig(std::span<const std::uint8_t> record);

    // Recompute the three checksums, then copy the structures out; false
    // (nothing copied) when an output is shorter than its structure.
    bool GetStructures(std::span<std::uint8_t> hardware, std::span<std::uint8_t> head,
                       std::span<std::uint8_t> user);
    // Recompute the head checksum and return the head structure.
    const std::array<std::uint8_t, kHeadSize>& GetHeadConfig();

    // The stored bytes as they are (checksums not recomputed).
    std::span<const std::uint8_t, kHardwareSize> GetHardwareBytes() const { return m_hardware; }
    // A view of the member array, not a copy. It stays valid as long as this object lives and
    // shows later changes. After a setter the bytes may carry an old checksum, so call
    // GetStructures when a complete record is needed.
    std::span<const std::uint8_t, kHeadSize> GetHeadBytes() const { return m_head; }
    std::span<const std::uint8_t, kUserSize> GetUserBytes() const { return m_user; }

    void SetDefaults(int kind);
    // The table depends on the salinity in user word 74. SetSalinity keeps the two in step;
    // writing the salinity directly through Set or SetScaled changes the word and leaves the table
    // for the old value until this is called.
    void BuildSoundSpeedTable();
    // Also applied when SetOnboardWaveProcessing sets its flag, so set the flag first and make
    // individual wave choices afterwards, or they may be replaced by defaults.
    void SetOnboardWaveDefaults();
    // A new hardware structure for the newest family from 8 serial bytes
    // (fewer bytes are zero-filled).
    void BuildHardwareConfig(std::span<const std::uint8_t> serial);
    // The frequency is taken in kHz, the same unit that GetHeadFrequency returns.
    void BuildHeadConfig(std::string_view serial, int frequencyKHz, int beams);

    // ---- Plain words ---------------------------------------------------
    int GetUser4() const { return Get(QmConfField::kUser4); }
    int GetUser6() const { return Get(QmConfField::kUser6); }
    int GetUser8() const { return Get(QmConfField::kUser8); }
    int GetUser10() const { return Get(QmConfField::kUser10); }
    int GetUser12() const { return Get(QmConfField::kUser12); }
    void SetUser4(int v) { Set(QmConfField::kUser4, v); }
    void SetUser6(int v) { Set(QmConfField::kUser6, v); }
    void SetUser8(int v) { Set(QmConfField::kUser8, v); }
    void SetUser10(int v) { Set(QmConfField::kUser10, v); }
    void SetUser12(int v) { Set(QmConfField::kUser12, v); }
    int GetNumberOfPings() const { return Get(QmConfField::kNumberOfPings); }
    void SetNumberOfPings(int v) { Set(QmConfField::kNumberOfPings, v); }
    int GetAverageInterval() const { return Get(QmConfField::kAverageInterval); }
    void SetAverageInterval(int v) { Set(QmConfField::kAverageInterval, v); }
    int GetNumberOfBeams() const { return Get(QmConfField::kNumberOfBeams); }
    void SetNumberOfBeams(int v) { Set(QmConfField::kNumberOfBeams, v); }
    // Words 20 and 22 can be read whole but have no whole-word setter here. Changes go through the
    // flag and code setters, which keeps unrelated settings in the word from being replaced
    // together.
    int GetUser20() const { return Get(QmConfField::kUser20); }
    int GetUser22() const { return Get(QmConfField::kUser22); }
    int GetUser24() const { return Get(QmConfField::kUser24); }
    int GetUser26() const { return Get(QmConfField::kUser26); }
    int GetUser28() const { return Get(QmConfField::kUser28); }
    // Replaces the complete word, including the AST burst flag in bit 5. Call SetAstBurstFlag
    // afterwards if the flag must have a certain value.
    void SetUser24(int v) { Set(QmConfField::kUser24, v); }
    // Overwrites both IMU filter sizes, because they are the two bytes of this word.
    void SetUser26(int v) { Set(QmConfField::kUser26, v); }
    void SetUser28(int v) { Set(QmConfField::kUser28, v); }
    int GetImuMagFilterSize() const { return Get(QmConfField::kImuMagFilterSize); }
    // Changes byte 26 and leaves the gyro filter size in byte 27 alone. GetUser26 then returns a
    // different word, as it covers both.
    void SetImuMagFilterSize(int v) { Set(QmConfField::kImuMagFilterSize, v); }
    int GetImuGyroFilterSize() const { return Get(QmConfField::kImuGyroFilterSize); }
    void SetImuGyroFilterSize(int v) { Set(QmConfField::kImuGyroFilterSize, v); }
    int GetCompassUpdateRate() const { return Get(QmConfField::kCompassUpdateRate); }
    void SetCompassUpdateRate(int v) { Set(QmConfField::kCompassUpdateRate, v); }
    int GetCoordinateSystem() const { return Get(QmConfField::kCoordinateSystem); }
    void SetCoordinateSystem(int v) { Set(QmConfField::kCoordinateSystem, v); }
    int GetNumberOfCells() const { return Get(QmConfField::kNumberOfCells); }
    void SetNumberOfCells(int v) { Set(QmConfField::kNumberOfCells, v); }
    int GetCellSize() const { return Get(QmConfField::kCellSize); }
    void SetCellSize(int v) { Set(QmConfField::kCellSize, v); }
    int GetMeasurementInterval() const { return Get(QmConfField::kMeasurementInterval); }
    void SetMeasurementInterval(int v) { Set(QmConfField::kMeasurementInterval, v); }
    int GetWrapMode() const { return Get(QmConfField::kWrapMode); }
    void SetWrapMode(int v) { Set(QmConfField::kWrapMode, v); }
    // Goes through GetUnsigned because the full 32-bit range does not fit an int: a stored
    // 3000000000 would come out negative from an int getter.
    std::uint32_t GetDiagnosticsInterval() const { return GetUnsigned(QmConfField::kDiagnosticsInterval); }
    // The unsigned argument widens to the long long that Set takes, so values above 2147483647
    // arrive there unchanged.
    void SetDiagnosticsInterval(std::uint32_t v) { Set(QmConfField::kDiagnosticsInterval, v); }
    int GetDiagSamples() const { return Get(QmConfField::kDiagSamples); }
    void SetDiagSamples(int v) { Set(QmConfField::kDiagSamples, v); }
    int GetDiagBeamsOrCell() const { return Get(QmConfField::kDiagBeamsOrCell); }
    void SetDiagBeamsOrCell(int v) { Set(QmConfField::kDiagBeamsOrCell, v); }
    int GetDiagPings() const { return Get(QmConfField::kDiagPings); }
    void SetDiagPings(int v) { Set(QmConfField::kDiagPings, v); }
    // Offered for reading; there is no named setter for this word, and the same goes for the start
    // command further down.
    int GetSoftwareVersion() const { return Get(QmConfField::kSoftwareVersion); }
    int GetBeamMask() const { return Get(QmConfField::kBeamMask); }
    void SetBeamMask(int v) { Set(QmConfField::kBeamMask, v); }
    int GetLowCorrelationThreshold() const { return Get(QmConfField::kLowCorrelationThreshold); }
    void SetLowCorrelationThreshold(int v) { Set(QmConfField::kLowCorrelationThreshold, v); }
    int GetDeploymentDuration() const { return Get(QmConfField::kDeploymentDuration); }
    void SetDeploymentDuration(int v) { Set(QmConfField::kDeploymentDuration, v); }
    int GetT3Lag2() const { return Get(QmConfField::kT3Lag2); }
    void SetT3Lag2(int v) { Set(QmConfField::kT3Lag2, v); }
    int GetT2Lag2() const { return Get(QmConfField::kT2Lag2); }
    void SetT2Lag2(int v) { Set(QmConfField::kT2Lag2, v); }
    int GetT1Lag2() const { return Get(QmConfField::kT1Lag2); }
    void SetT1Lag2(int v) { Set(QmConfField::kT1Lag2, v); }
    int GetUser380() const { return Get(QmConfField::kUser380); }
    void SetUser380(int v) { Set(QmConfField::kUser380, v); }
    int GetImmDeviceId() const { return Get(QmConfField::kImmDeviceId); }
    void SetImmDeviceId(int v) { Set(QmConfField::kImmDeviceId, v); }
    // Read from word 384 and unrelated to the wave mode in word 436, in spite of the similar
    // names.
    int GetWaveMethod() const { return Get(QmConfField::kWaveMethod); }
    void SetWaveMethod(int v) { Set(QmConfField::kWaveMethod, v); }
    int GetSmoothingBins() const { return Get(QmConfField::kSmoothingBins); }
    void SetSmoothingBins(int v) { Set(QmConfField::kSmoothingBins, v); } // words 400 and 402
    int GetSpectrumBasis() const { return Get(QmConfField::kSpectrumBasis); }
    void SetSpectrumBasis(int v) { Set(QmConfField::kSpectrumBasis, v); }
    int GetWaveBeams() const { return Get(QmConfField::kWaveBeams); }
    void SetWaveBeams(int v) { Set(QmConfField::kWaveBeams, v); }
    int GetSeasonalInterval1() const { return Get(QmConfField::kSeasonalInterval1); }
    void SetSeasonalInterval1(int v) { Set(QmConfField::kSeasonalInterval1, v); }
    int GetSeasonalInterval2() const { return Get(QmConfField::kSeasonalInterval2); }
    void SetSeasonalInterval2(int v) { Set(QmConfField::kSeasonalInterval2, v); }
    int GetUser434() const { return Get(QmConfField::kUser434); }
    void SetUser434(int v) { Set(QmConfField::kUser434, v); }
    int GetWaveMode() const { return Get(QmConfField::kWaveMode); }
    // Replaces the complete word 436, and with it the wave flags and the code in bits 5 and 6.
    // Call it before SetWaveMode0, SetIceDataCollection, SetUser436Code and the like, not after.
    void SetWaveMode(int v) { Set(QmConfField::kWaveMode, v); }
    int GetUser438() const { return Get(QmConfField::kUser438); }
    // Writes 0x8000, a value that the other readings of word 438 also see: the stage offset
    // becomes -32.768 and the adaptive cell percentage about 100.003. Set either of those after
    // this call.
    void ResetUser438() { Set(QmConfField::kUser438, 0x8000); }
    int GetUser440() const { return Get(QmConfField::kUser440); }
    void SetUser440(int v) { Set(QmConfField::kUser440, v); }
    // Writes 0x4000 to the word after 438. The pairs 438 and 440, 470 and 472, and 496 and 498
    // follow the same pattern: a reset puts 0x8000 in the first word and 0x4000 in the second.
    void ResetUser440() { Set(QmConfField::kUser440, 0x4000); }
    int GetUser442() const { return Get(QmConfField::kUser442); }
    void SetUser442(int v) { Set(QmConfField::kUser442, v); }
    int GetWaveCellSize() const { return Get(QmConfField::kWaveCellSize); }
    void SetWaveCellSize(int v) { Set(QmConfField::kWaveCellSize, v); }
    int GetWaveSamples() const { return Get(QmConfField::kWaveSamples); }
    void SetWaveSamples(int v) { Set(QmConfField::kWaveSamples, v); }
    int GetUser448() const { return Get(QmConfField::kUser448); }
    void SetUser448(int v) { Set(QmConfField::kUser448, v); }
    int GetUser450() const { return Get(QmConfField::kUser450); }
    void SetUser450(int v) { Set(QmConfField::kUser450, v); }
    int GetSamplesPerBurst() const { return Get(QmConfField::kSamplesPerBurst); }
    void SetSamplesPerBurst(int v) { Set(QmConfField::kSamplesPerBurst, v); }
    int GetUser454() const { return Get(QmConfField::kUser454); }
    void SetUser454(int v) { Set(QmConfField::kUser454, v); }
    int GetAnalogOutputScale() const { return Get(QmConfField::kAnalogOutputScale); }
    void SetAnalogOutputScale(int v) { Set(QmConfField::kAnalogOutputScale, v); }
    int GetUser458() const { return Get(QmConfField::kUser458); }
    void SetUser458(int v) { Set(QmConfField::kUser458, v); }
    int GetUser460() const { return Get(QmConfField::kUser460); }
    void SetUser460(int v) { Set(QmConfField::kUser460, v); }
    int GetStartCommand() const { return Get(QmConfField::kStartCommand); }
    int GetUser466() const { return Get(QmConfField::kUser466); }
    void SetUser466Bit2() { SetFlag(QmConfField::kUser466Bit2, 1); } // keeps the other bits
    std::array<std::uint16_t, 4> GetUser468Words() const;
    // False (nothing written) with fewer than four words.
    bool SetUser468Words(std::span<const std::uint16_t> words);
    int GetPhaseToVel1() const { return Get(QmConfField::kPhaseToVel1); }
    void SetPhaseToVel1(int v) { Set(QmConfField::kPhaseToVel1, v); }
    int GetUa1() const { return Get(QmConfField::kUa1); }
    void SetUa1(int v) { Set(QmConfField::kUa1, v); }
    // Restores the reset value of word 470 without touching its neighbours. ResetUah1 does the
    // same for word 472, so a full reset of the pair needs both calls.
    void ResetUa1() { Set(QmConfField::kUa1, 0x8000); }
    int GetUah1() const { return Get(QmConfField::kUah1); }
    void SetUah1(int v) { Set(QmConfField::kUah1, v); }
    void ResetUah1() { Set(QmConfField::kUah1, 0x4000); }
    int GetPhaseToVel2() const { return Get(QmConfField::kPhaseToVel2); }
    void SetPhaseToVel2(int v) { Set(QmConfField::kPhaseToVel2, v); }
    int GetUa2() const { return Get(QmConfField::kUa2); }
    void SetUa2(int v) { Set(QmConfField::kUa2, v); }
    int GetUah2() const { return Get(QmConfField::kUah2); }
    void SetUah2(int v) { Set(QmConfField::kUah2, v); }
    int GetLag1() const { return Get(QmConfField::kLag1); }
    void SetLag1(int v) { Set(QmConfField::kLag1, v); }
    int GetLag2() const { return Get(QmConfField::kLag2); }
    void SetLag2(int v) { Set(QmConfField::kLag2, v); }
    int GetUser484() const { return Get(QmConfField::kUser484); }
    void SetUser484(int v) { Set(QmConfField::kUser484, v); }
    // The twelve words 486-508 as one piece.
    std::array<std::int16_t, 12> GetUser486Block() const;
    // False (nothing written) with fewer than twelve words.
    bool SetUser486Block(std::span<const std::int16_t> words);
    int GetUser494() const { return Get(QmConfField::kUser494); }
    // Word 494 is also part of the block from 486, so a later SetUser486Block replaces what is
    // written here. Store the block first and single words after it.
    void SetUser494(int v) { Set(QmConfField::kUser494, v); }
    int GetUser496() const { return Get(QmConfField::kUser496); }
    // The reset value is 0x8000. Read through the block, whose elements are signed 16-bit, this
    // bit pattern is -32768, while as an unsigned word it is 32768.
    void ResetUser496() { Set(QmConfField::kUser496, 0x8000); }
    int GetUser498() const { return Get(QmConfField::kUser498); }
    void ResetUser498() { Set(QmConfField::kUser498, 0x4000); }
    int GetUser500() const { return Get(QmConfField::kUser500); }
    void SetUser500(int v) { Set(QmConfField::kUser500, v); }
    int GetUser502() const { return Get(QmConfField::kUser502); }
    void SetUser502(int v) { Set(QmConfField::kUser502, v); }
    int GetUser504() const { return Get(QmConfField::kUser504); }
    void SetUser504(int v) { Set(QmConfField::kUser504, v); }
    int GetUser506() const { return Get(QmConfField::kUser506); }
    void SetUser506(int v) { Set(QmConfField::kUser506, v); }
    int GetUser508() const { return Get(QmConfField::kUser508); }
    void SetUser508(int v) { Set(QmConfField::kUser508, v); }
    int GetHeadBeams() const { return Get(QmConfField::kHeadBeams); }
    void SetHeadBeams(int v) { Set(QmConfField::kHeadBeams, v); }
    // Changes the stored kind and none of the structure bytes. The hardware, head and user records
    // can therefore still describe another instrument after this call.
    void SetKindToProfiler() { m_kind = kSorvantaProfiler; }

    // ---- Flags (0 or 1) ------------------------------------------------
    int IsContinuousAveraging() const { return GetFlag(QmConfField::kContinuousAveraging); }
    // Writing this flag touches two bits of word 20: the flag itself in bit 1, and bit 0 through
    // the AlsoClears mask 0x0001. Pass exactly 1 to turn averaging on.
    void SetContinuousAveraging(int v) { SetFlag(QmConfField::kContinuousAveraging, v); }
    int GetUser20Bit3() const { return GetFlag(QmConfField::kUser20Bit3); }
    int GetUser20Bit3Alt() const { return GetFlag(QmConfField::kUser20Bit3Alt); }
    // Writes through the descriptor that also names bit 2 to be cleared. Use SetUser20Bit3Alt when
    // bit 2 has to keep its value; both getters read the same bit.
    void SetUser20Bit3(int v) { SetFlag(QmConfField::kUser20Bit3, v); }
    void SetUser20Bit3Alt(int v) { SetFlag(QmConfField::kUser20Bit3Alt, v); }
    int GetUser20Bit10() const { return GetFlag(QmConfField::kUser20Bit10); }
    void SetUser20Bit10(int v) { SetFlag(QmConfField::kUser20Bit10, v); }
    int GetUser22Bit0() const { return GetFlag(QmConfField::kUser22Bit0); }
    void SetUser22Bit0(int v) { SetFlag(QmConfField::kUser22Bit0, v); }
    int GetUser22Bit1() const { return GetFlag(QmConfField::kUser22Bit1); }
    void SetUser22Bit1(int v) { SetFlag(QmConfField::kUser22Bit1, v); }
    int GetAstBurstFlag() const { return GetFlag(QmConfField::kAstBurstFlag); }
    void SetAstBurstFlag(int v) { SetFlag(QmConfField::kAstBurstFlag, v); }
    int IsSoundSpeedUserSpecified() const { return GetFlag(QmConfField::kSoundSpeedUserSpecified); }
    void SetSoundSpeedUserSpecified(int v) { SetFlag(QmConfField::kSoundSpeedUserSpecified, v); }
    int GetDiagWaveEnabled() const { return GetFlag(QmConfField::kDiagWaveEnabled); }
    void SetDiagWaveEnabled(int v) { SetFlag(QmConfField::kDiagWaveEnabled, v); }
    int IsAnalogOutputEnabled() const { return GetFlag(QmConfField::kAnalogOutputEnabled); }
    void SetAnalogOutputEnabled(int v) { SetFlag(QmConfField::kAnalogOutputEnabled, v); }
    int IsOutputFormatAdv() const { return GetFlag(QmConfField::kOutputFormatAdv); }
    void SetOutputFormatAdv(int v) { SetFlag(QmConfField::kOutputFormatAdv, v); }
    // Clears the same bit that SetOutputFormatAdv controls, bit 3 of word 58. It has the effect of
    // SetOutputFormatAdv(0) under another name.
    void ClearUser58Bit3() { SetFlag(QmConfField::kOutputFormatAdv, 0); }
    int GetVelocityScaling() const { return GetFlag(QmConfField::kVelocityScaling); }
    void SetVelocityScaling(int v) { SetFlag(QmConfField::kVelocityScaling, v); }
    int IsSerialOutputFlag() const { return GetFlag(QmConfField::kSerialOutput); }
    // Same bit as IsSerialOutputFlag, given as bool for use in conditions; the other returns it as
    // the number 0 or 1.
    bool IsSerialOutput() const { return GetFlag(QmConfField::kSerialOutput) == 1; }
    void SetSerialOutput(int v) { SetFlag(QmConfField::kSerialOutput, v); }
    int IsImuModeOn() const { return GetFlag(QmConfField::kImuModeOn); }
    void SetImuModeOn(int v) { SetFlag(QmConfField::kImuModeOn, v); }
    int GetUser58Bit7() const { return GetFlag(QmConfField::kUser58Bit7); }
    int GetUser58Bit7Alt() const { return GetFlag(QmConfField::kUser58Bit7Alt); }
    void SetUser58Bit7(int v) { SetFlag(QmConfField::kUser58Bit7, v); }
    // Same bit as SetUser58Bit7 but without the exactly-1 rule of that descriptor. Switching
    // callers between the two is harmless as long as they pass 0 or 1.
    void SetUser58Bit7Alt(int v) { SetFlag(QmConfField::kUser58Bit7Alt, v); }
    int IsPowerOutputEnabled() const { return GetFlag(QmConfField::kPowerOutputEnabled); }
    void SetPowerOutputEnabled(int v) { SetFlag(QmConfField::kPowerOutputEnabled, v); }
    int GetUser58Bit9() const { return GetFlag(QmConfField::kUser58Bit9); }
    void SetUser58Bit9(int v) { SetFlag(QmConfField::kUser58Bit9, v); }
    int GetUser58Bit10() const { return GetFlag(QmConfField::kUser58Bit10); }
    void SetUser58Bit10(int v) { SetFlag(QmConfField::kUser58Bit10, v); }
    int GetUser58Bit11() const { return GetFlag(QmConfField::kUser58Bit11); }
    void SetUser58Bit11(int v) { SetFlag(QmConfField::kUser58Bit11, v); }
    int GetUser58Bit12() const { return GetFlag(QmConfField::kUser58Bit12); }
    void SetUser58Bit12(int v) { SetFlag(QmConfField::kUser58Bit12, v); }
    int GetUser58Bit14() const { return GetFlag(QmConfField::kUser58Bit14); }
    void SetUser58Bit14(int v) { SetFlag(QmConfField::kUser58Bit14, v); }
    int GetUser58Bit15() const { return GetFlag(QmConfField::kUser58Bit15); }
    int GetUser58Bit15Alt() const { return GetFlag(QmConfField::kUser58Bit15Alt); }
    void SetUser58Bit15(int v) { SetFlag(QmConfField::kUser58Bit15, v); }
    // The bit 15 form with the exactly-1 rule. SetUser58Bit15 writes the same bit without it.
    void SetUser58Bit15Alt(int v) { SetFlag(QmConfField::kUser58Bit15Alt, v); }
    int GetUser68Bit0() const { return GetFlag(QmConfField::kUser68Bit0); }
    void SetUser68Bit0(int v) { SetFlag(QmConfField::kUser68Bit0, v); }
    int GetUser68Bit1() const { return GetFlag(QmConfField::kUser68Bit1); }
    void SetUser68Bit1(int v) { SetFlag(QmConfField::kUser68Bit1, v); }
    int GetUser68Bit2() const { return GetFlag(QmConfField::kUser68Bit2); }
    void SetUser68Bit2(int v) { SetFlag(QmConfField::kUser68Bit2, v); }
    int GetUser68Bit3() const { return GetFlag(QmConfField::kUser68Bit3); }
    void SetUser68Bit3(int v) { SetFlag(QmConfField::kUser68Bit3, v); }
    int GetUser68Bit4() const { return GetFlag(QmConfField::kUser68Bit4); }
    // Also changes the code returned by GetUser68Code45, whose low bit this is. From code 2,
    // setting the flag gives 3.
    void SetUser68Bit4(int v) { SetFlag(QmConfField::kUser68Bit4, v); }
    int HasDistanceMeasurement() const { return GetFlag(QmConfField::kDistanceMeasurement); }
    void SetDistanceMeasurement(int v) { SetFlag(QmConfField::kDistanceMeasurement, v); }
    int IsImmEnabled() const { return GetFlag(QmConfField::kImmEnabled); }
    void SetImmEnabled(int v) { SetFlag(QmConfField::kImmEnabled, v); }
    int IsImmPowerLow() const { return GetFlag(QmConfField::kImmPowerLow); }
    void SetImmPowerLow(int v) { SetFlag(QmConfField::kImmPowerLow, v); }
    int IsImmAsciiFormat() const { return GetFlag(QmConfField::kImmAsciiFormat); }
    void SetImmAsciiFormat(int v) { SetFlag(QmConfField::kImmAsciiFormat, v); }
    int GetUser68Bit12() const { return GetFlag(QmConfField::kUser68Bit12); }
    void SetUser68Bit12(int v) { SetFlag(QmConfField::kUser68Bit12, v); }
    // Reads bit 14 of user word 68. It reports the flag alone and does not show whether the wave
    // values still match the on-board defaults.
    int IsOnboardWaveProcessing() const { return GetFlag(QmConfField::kOnboardWaveProcessing); }
    // Setting the flag applies the on-board wave defaults again.
    void SetOnboardWaveProcessing(int v);
    int GetUser68Bit15() const { return GetFlag(QmConfField::kUser68Bit15); }
    void SetUser68Bit15(int v) { SetFlag(QmConfField::kUser68Bit15, v); }
    int GetQcReferenceBottom() const { return GetFlag(QmConfField::kQcReferenceBottom); }
    void SetQcReferenceBottom(int v) { SetFlag(QmConfField::kQcReferenceBottom, v); }
    int GetRemoveTiltEffects() const { return GetFlag(QmConfField::kRemoveTiltEffects); }
    void SetRemoveTiltEffects(int v) { SetFlag(QmConfField::kRemoveTiltEffects, v); }
    int GetUseBeamSubset() const { return GetFlag(QmConfField::kUseBeamSubset); }
    void SetUseBeamSubset(int v) { SetFlag(QmConfField::kUseBeamSubset, v); }
    // No single getter is paired with this setter; the bit is still readable through GetFlag and
    // its descriptor.
    void SetUser358Bit3(int v) { SetFlag(QmConfField::kUser358Bit3, v); }
    int GetSidelobeCheck() const { return GetFlag(QmConfField::kSidelobeCheck); }
    void SetSidelobeCheck(int v) { SetFlag(QmConfField::kSidelobeCheck, v); }
    int GetLowSnrCheck() const { return GetFlag(QmConfField::kLowSnrCheck); }
    void SetLowSnrCheck(int v) { SetFlag(QmConfField::kLowSnrCheck, v); }
    int GetEchoSpikeCheck() const { return GetFlag(QmConfField::kEchoSpikeCheck); }
    void SetEchoSpikeCheck(int v) { SetFlag(QmConfField::kEchoSpikeCheck, v); }
    int GetVelocityVariationCheck() const { return GetFlag(QmConfField::kVelocityVariationCheck); }
    void SetVelocityVariationCheck(int v) { SetFlag(QmConfField::kVelocityVariationCheck, v); }
    int GetLowCorrelationCheck() const { return GetFlag(QmConfField::kLowCorrelationCheck); }
    void SetLowCorrelationCheck(int v) { SetFlag(QmConfField::kLowCorrelationCheck, v); }
    int GetWaveParameters() const { return GetFlag(QmConfField::kWaveParameters); }
    void SetWaveParameters(int v) { SetFlag(QmConfField::kWaveParameters, v); }
    int GetEnergySpectra() const { return GetFlag(QmConfField::kEnergySpectra); }
    void SetEnergySpectra(int v) { SetFlag(QmConfField::kEnergySpectra, v); }
    int GetFourierCoefficients() const { return GetFlag(QmConfField::kFourierCoefficients); }
    void SetFourierCoefficients(int v) { SetFlag(QmConfField::kFourierCoefficients, v); }
    int GetBandParameters() const { return GetFlag(QmConfField::kBandParameters); }
    void SetBandParameters(int v) { SetFlag(QmConfField::kBandParameters, v); }
    int IsNmeaOutput() const { return GetFlag(QmConfField::kNmeaOutput); }
    void SetNmeaOutput(int v) { SetFlag(QmConfField::kNmeaOutput, v); }
    int GetWaveMode0() const { return GetFlag(QmConfField::kWaveMode0); }
    void SetWaveMode0(int v) { SetFlag(QmConfField::kWaveMode0, v); }
    int GetWaveMode1() const { return GetFlag(QmConfField::kWaveMode1); }
    void SetWaveMode1(int v) { SetFlag(QmConfField::kWaveMode1, v); }
    int GetAstFindFirstPeak() const { return GetFlag(QmConfField::kAstFindFirstPeak); }
    void SetAstFindFirstPeak(int v) { SetFlag(QmConfField::kAstFindFirstPeak, v); }
    int GetSuvDataCollection() const { return GetFlag(QmConfField::kSuvDataCollection); }
    void SetSuvDataCollection(int v) { SetFlag(QmConfField::kSuvDataCollection, v); }
    int GetIceDataCollection() const { return GetFlag(QmConfField::kIceDataCollection); }
    // Also the low bit of GetUser436Code. If bit 6 is set already, turning this on changes the
    // code from 2 to 3.
    void SetIceDataCollection(int v) { SetFlag(QmConfField::kIceDataCollection, v); }
    // Has no flag getter of its own, but its effect shows in GetUser436Code, where bit 6 counts as
    // 2, and in GetWaveMode, where it counts as 0x0040.
    void SetWaveMode6(int v) { SetFlag(QmConfField::kWaveMode6, v); }
    int HasPressureSensor() const { return GetFlag(QmConfField::kPressureSensor); }
    int HasCompass() const { return GetFlag(QmConfField::kCompass); }
    int HasTiltSensor() const { return GetFlag(QmConfField::kTiltSensor); }
    int HasImuSensor() const { return GetFlag(QmConfField::kImuSensor); }
    int GetHead4Bit10() const { return GetFlag(QmConfField::kHead4Bit10); }
    // The SD card states come from hardware word 18 and are as recent as the stored hardware
    // record. They do not query a card.
    int IsSdCardWriteProtected() const { return GetFlag(QmConfField::kSdCardWriteProtected); }
    int IsSdCardInserted() const { return GetFlag(QmConfField::kSdCardInserted); }
    int IsSdCardReady() const { return GetFlag(QmConfField::kSdCardReady); }
    int IsSdCardSdhc() const { return GetFlag(QmConfField::kSdCardSdhc); }
    int IsSdCardSupported() const { return GetFlag(QmConfField::kSdCardSupported); }
    int IsImuModelCv5() const { return GetFlag(QmConfField::kImuModelCv5); }
    int IsHighVelocityRange() const { return GetFlag(QmConfField::kHighVelocityRange); }
    int HasAnalogCalibration() const { return GetFlag(QmConfField::kAnalogCalibration); }

    // ---- Codes ---------------------------------------------------------
    // Two-bit codes: 0..3; a setter writes 1, 2 or 3, any other code gives 0.
    int GetPowerLevel() const { return Get(QmConfField::kPowerLevel); }
    // The code is placed in bits 5 and 6 of user word 20: code 2 is stored as 0x0040 and code 3 as
    // 0x0060. The flags in the same word are separate bits.
    void SetPowerLevel(int code) { SetCode(QmConfField::kPowerLevel, code); }
    // Compares with code 1 alone, so false covers codes 0, 2 and 3. Read the descriptor through
    // Get when those must be told apart.
    bool IsPing2PowerLevel1() const { return Get(QmConfField::kPing2PowerLevel) == 1; }
    void SetPing2PowerLevel(int code) { SetCode(QmConfField::kPing2PowerLevel, code); }
    int GetWavePowerLevel() const { return Get(QmConfField::kWavePowerLevel); }
    void SetWavePowerLevel(int code) { SetCode(QmConfField::kWavePowerLevel, code); }
    int GetUser68Code45() const { return Get(QmConfField::kUser68Code45); }
    // Rewrites bits 4 and 5 together, so it also decides what GetUser68Bit4 returns: 1 for codes 1
    // and 3, 0 for codes 0 and 2.
    void SetUser68Code45(int code) { SetCode(QmConfField::kUser68Code45, code); }
    int GetUser68Code67() const { return Get(QmConfField::kUser68Code67); }
    void SetUser68Code67(int code) { SetCode(QmConfField::kUser68Code67, code); }
    int GetUser436Code() const { return Get(QmConfField::kUser436Code); }
    // Rewrites the ice data collection flag as part of the code: codes 1 and 3 leave it set, codes
    // 0 and 2 leave it clear. Call SetIceDataCollection afterwards if the flag must win.
    void SetUser436Code(int code) { SetCode(QmConfField::kUser436Code, code); }
    // 0 fixed; 1 or 2 adaptive (bit 1, with bit 2 for 2).
    int GetWaveCellMode() const;
    void SetWaveCellMode(int mode);
    // 2: 0.75 Hz (bit 6); 1: 2 Hz (bit 0); 0: rate by frequency.
    int GetWaveSamplingMode() const;
    void SetWaveSamplingMode(int mode);
    // Newest family: the whole word 454; otherwise its bit 0.
    int GetWaveSamplingRate() const;
    // How much of word 454 counts depends on the instrument family, so the configuration must
    // identify its family before this is called. GetUser454 gives the raw word regardless of the
    // family.
    void SetWaveSamplingRate(int rate);
    // 1 AHRSD2, 2 AHRSD3, 3 AHRSC3, 0 AHRSCC.
    int GetImuDataType() const;
    // Type 0 is a real data type here and does not mean that no type is chosen.
    void SetImuDataType(int type);
    // Output sync is stored inverted in bit 7, input sync in bit 9, sample
    // on sync in bit 8.
    void GetSyncSettings(int& outputSync, int& inputSync, int& sampleOnSync) const;
    // The three settings are written in one call. Because output sync is inverted, outputSync 1
    // leaves bit 7 at 0, and a bit left at zero reads back as output sync on; the other two are
    // stored as given.
    void SetSyncSettings(int outputSync, int inputSync, int sampleOnSync);
    // Modes of analog inputs 1 and 2 (0 when unassigned) from the four
    // nibbles of user word 70.
    void GetAnalogInputSettings(int& mode1, int& mode2) const;
    // Both modes are passed together because they share the four nibbles of one word. To change
    // one input, read both with GetAnalogInputSettings and pass the other back unchanged.
    void SetAnalogInputSettings(int mode1, int mode2);
    bool HasAnalogInput() const;
    int GetAnalogInputWord() const { return Get(QmConfField::kAnalogInputWord); }

    // ---- Scaled values -------------------------------------------------
    int GetSoundSpeedSetting() const;
    // 1500 m/s is stored as 16384. For 1480 the product is about 16165.5, rounded to 16166, which
    // corresponds to about 1480.04 m/s. One step is therefore near 0.09 m/s, and the int getter
    // cannot show the fraction.
    void SetSoundSpeedSetting(double metresPerSecond) { SetScaled(QmConfField::kSoundSpeedSetting, metresPerSecond); }
    // The stored tenths become a fraction here: 350 gives 35.0. To change the value use
    // SetSalinity, so that the sound speed table follows.
    double GetSalinity() const { return GetScaled(QmConfField::kSalinity); }
    // Rebuilds the sound speed table for the new salinity.
    void SetSalinity(double ppt);
    double GetStageOffset() const { return GetScaled(QmConfField::kStageOffset); }
    // Overwrites word 438, so an adaptive cell percentage or reset value stored there is lost. The
    // word can hold offsets from -32.768 to 32.767 m.
    void SetStageOffset(double metres) { SetScaled(QmConfField::kStageOffset, metres); }
    int GetAdaptiveCellPercent() const;
    // Overwrites word 438 as well, including a stage offset stored earlier. 100 percent is stored
    // as 32767.
    void SetAdaptiveCellPercent(double percent) { SetScaled(QmConfField::kAdaptiveCellPercent, percent); }
    double GetDistanceFromBottom() const { return GetScaled(QmConfField::kDistanceFromBottom); }
    void SetDistanceFromBottom(double m) { SetScaled(QmConfField::kDistanceFromBottom, m); }
    double GetBandSeparationFrequency() const { return GetScaled(QmConfField::kBandSeparationFrequency); }
    void SetBandSeparationFrequency(double hz) { SetScaled(QmConfField::kBandSeparationFrequency, hz); }
    double GetStartFrequency() const { return GetScaled(QmConfField::kStartFrequency); }
    void SetStartFrequency(double hz) { SetScaled(QmConfField::kStartFrequency, hz); }
    double GetEndFrequency() const { return GetScaled(QmConfField::kEndFrequency); }
    // Updates word 388 and its copy in word 424 in one call. A direct byte edit of 388 would
    // satisfy GetEndFrequency but leave the copy behind.
    void SetEndFrequency(double hz) { SetScaled(QmConfField::kEndFrequency, hz); }
    double GetAstStartFrequency() const { return GetScaled(QmConfField::kAstStartFrequency); }
    void SetAstStartFrequency(double hz) { SetScaled(QmConfField::kAstStartFrequency, hz); }
    double GetAstEndFrequency() const { return GetScaled(QmConfField::kAstEndFrequency); }
    // Updates word 392 and its copy in word 422, in the same manner as SetEndFrequency.
    void SetAstEndFrequency(double hz) { SetScaled(QmConfField::kAstEndFrequency, hz); }
    double GetFrequencyStep() const { return GetScaled(QmConfField::kFrequencyStep); }
    void SetFrequencyStep(double hz) { SetScaled(QmConfField::kFrequencyStep, hz); }
    double GetWavePressureOffset() const { return GetScaled(QmConfField::kWavePressureOffset); }
    // Negative offsets are allowed, down to -32.768 m in steps of one millimetre. Word 356
    // receives the same value.
    void SetWavePressureOffset(double m) { SetScaled(QmConfField::kWavePressureOffset, m); }
    double GetWaveCompassOffset() const { return GetScaled(QmConfField::kWaveCompassOffset); }
    // Negative angles are allowed. The value is held in tenths of a degree, so finer detail does
    // not survive storing, and word 354 receives the same value.
    void SetWaveCompassOffset(double deg) { SetScaled(QmConfField::kWaveCompassOffset, deg); }
    double GetLowSnrThreshold() const { return GetScaled(QmConfField::kLowSnrThreshold); }
    void SetLowSnrThreshold(double db) { SetScaled(QmConfField::kLowSnrThreshold, db); }
    double GetEchoSpikeThreshold() const { return GetScaled(QmConfField::kEchoSpikeThreshold); }
    void SetEchoSpikeThreshold(double db) { SetScaled(QmConfField::kEchoSpikeThreshold, db); }
    double GetVelocityVariation() const { return GetScaled(QmConfField::kVelocityVariation); }
    void SetVelocityVariation(double sd) { SetScaled(QmConfField::kVelocityVariation, sd); }
    double GetSidelobeRejection() const { return GetScaled(QmConfField::kSidelobeRejection); }
    void SetSidelobeRejection(double factor) { SetScaled(QmConfField::kSidelobeRejection, factor); }
    // Stored in hundredths: 0.5 becomes 50. No named getter is paired with it; use GetScaled with
    // the descriptor to read it.
    void SetUser348(double factor) { SetScaled(QmConfField::kUser348, factor); }
    // Kind 3 wave cell and AST window distances in m (beam angle 25 degrees).
    double GetWaveCellDistance() const;
    // Intended for kind 3, as the distance conversion uses that kind's beam geometry. For a raw
    // cell size use SetWaveCellSize.
    void SetWaveCellDistance(double metres);
    double GetAstWindowDistance() const;
    void SetAstWindowDistance(double metres);

    // ---- Texts and times -----------------------------------------------
    std::string GetDeploymentName() const;
    void SetDeploymentName(std::string_view name);
    std::string GetComments() const;
    void SetComments(std::string_view comments);
    // Deployment start as OLE DATE; 0.0 when the BCD clock is no valid date.
    double GetDeploymentTime() const;
    // Fields that do not convert are written as 0x99.
    void SetDeploymentTime(double date);
    std::string GetSerialNumber() const;
    // The text getters return new strings by value, so a result stays valid and unchanged when the
    // configuration is edited or destroyed later.
    std::string GetTallixId() const;
    std::string GetTallixFirmwareText() const;
    std::string GetFirmwareVersionText() const;
    std::string GetHeadSerial() const;
    double GetFirmwareVersion() const;
    // Numeric counterpart of GetTallixFirmwareText, for comparing versions; use the text form for
    // display.
    double GetTallixFirmwareVersion() const;
    std::string GetFirmwareDescription() const;

    // ---- Hardware and head values --------------------------------------
    int GetInternalCodeVersion() const { return Get(QmConfField::kInternalCodeVersion); }
    int GetHardwareRevision() const { return Get(QmConfField::kHardwareRevision); }
    // Returns the calibration word as stored. Whether calibration data is announced at all is a
    // separate flag, read by HasAnalogCalibration.
    int GetAnalogIn1CalA1() const { return Get(QmConfField::kAnalogIn1CalA1); }
    int GetAnalogIn1CalA0() const { return Get(QmConfField::kAnalogIn1CalA0); }
    int GetAnalogIn2CalA1() const { return Get(QmConfField::kAnalogIn2CalA1); }
    int GetAnalogIn2CalA0() const { return Get(QmConfField::kAnalogIn2CalA0); }
    int GetSyncDataOutDelay() const { return Get(QmConfField::kSyncDataOutDelay); }
    int GetSyncPowerDownDelay() const { return Get(QmConfField::kSyncPowerDownDelay); }
    // Twelve bits wide, so the result lies between 0 and 4095. The resend count in the same word
    // does not leak into it.
    int GetSerialOutputDelay() const { return Get(QmConfField::kSerialOutputDelay); }
    int GetNumberOfResends() const { return Get(QmConfField::kNumberOfResends); }
    int GetFirmwareOptionWord() const { return Get(QmConfField::kFirmwareOptionWord); }
    // 1 when bit 1 of hardware word 28 is set, else 2 when bit 2, else 0.
    int GetPowerOutput() const;
    // The low and high size fields together hold 20 bits and so exceed one word. The 64-bit return
    // type leaves room for sizes beyond what 32 bits can count.
    std::uint64_t GetRecorderSize() const;
    // Head frequency in kHz; a stored 200 is rewritten to 190.
    int GetHeadFrequency();
    double GetBeamAngle() const;
    // Not const, unlike GetKind: a call may update this object, so it cannot be made on a const
    // CQmConf.
    int DetectInstrumentKind();

    // ---- Derived predicates --------------------------------------------
    bool HasHardwareConfig() const;
    // Tells whether a head configuration is present, which is worth asking before head values are
    // used, since a fresh object starts with zero-filled bytes.
    bool HasHeadConfig() const;
    bool IsVl3rxFamily() const;
    bool IsSerialLetterA() const;
    bool Is4HzSampling() const;
    bool IsHeadSubtype() const;
    bool IsKind2HeadZ() const;
    bool IsKind6HeadValueAbove100() const;
    bool HasInductiveModem() const;
    bool HasTallix() const;
    bool HasAst() const;
    bool IsAstWaveProcFirmware() const;
    bool IsAstIceFirmware() const;
    bool IsStageFirmware() const;
    bool IsHrFirmware() const;
    bool IsPlusVariant() const;

    // ---- Descriptor access -----------------------------------------------
    // Read and write one value by its descriptor (QmConfField).
    int Get(const QmField& f) const;
    // For values whose top bit can be set in 32 bits, such as the diagnostics interval. Get
    // returns int and suits the byte and word fields.
    std::uint32_t GetUnsigned(const QmField& f) const;
    // Takes the stored number, not a scaled one: Set with 35 on the salinity descriptor means 3.5,
    // while SetScaled with 35.0 means 35.0. The long long parameter accepts both int and 32-bit
    // unsigned values without loss.
    void Set(const QmField& f, long long value);
    // Gives the bit as 0 or 1 whatever its position, so bit 15 does not come back as 0x8000.
    int GetFlag(const QmField& f) const;
    // The write rules of the descriptor matter here: SetOnlyWhenOne makes exactly 1 the value that
    // sets the bit, and AlsoClears names further bits of the same word.
    void SetFlag(const QmField& f, int value);
    // A code outside 1 to 3 becomes 0 and is not cut to its low two bits: 5 gives 0, where masking
    // would have given 1.
    void SetCode(const QmField& f, int code);
    double GetScaled(const QmField& f) const;
    // Uses the factor, sign and rounding rule from the descriptor, and writes the second copy
    // where CopiedTo names one. The descriptor must have been built with Scaled.
    void SetScaled(const QmField& f, double value);

private:
    // Maps the area named in a descriptor to the matching member array. Writes need this overload;
    // the const one below serves readers, so that a const object cannot be changed through its
    // view.
    std::span<std::uint8_t> Area(QmArea a);
    std::span<const std::uint8_t> Area(QmArea a) const;
    // The offset counts bytes from the start of the chosen area and the width is in bytes: 1, 2 or
    // 4 for Byte, Word and DWord fields. The pair must stay inside that area.
    std::uint32_t ReadUnit(QmArea a, std::size_t offset, std::size_t width) const;
    // Stores a whole unit, so a bit or code change needs the current unit first, with the other
    // bits merged in, or neighbouring settings would be wiped.
    void WriteUnit(QmArea a, std::size_t offset, std::size_t width, std::uint32_t value);
    // Index into the serial text of the head record; SerialChar does the same for the hardware
    // record. Both give single characters, which suits tests on one letter of a serial number.
    char HeadSerialChar(std::size_t i) const;
    char SerialChar(std::size_t i) const;

    // Set apart from the bytes: SetKindToProfiler changes it without touching a structure. It is
    // part of an assignment, unlike the two members below.
    int m_kind = 0;
    // Non-zero means record checksums are verified. It starts at 1, so a caller has to ask for
    // unverified loading.
    int m_verify = 1;
    int m_planningValue = 0;
    // The braces zero-fill the three arrays, so reading a field before a record is stored gives
    // defined zeros and not random memory.
    std::array<std::uint8_t, kHardwareSize> m_hardware{};
    std::array<std::uint8_t, kHeadSize> m_head{};
    std::array<std::uint8_t, kUserSize> m_user{};
};

// The default transformation matrix of an instrument kind: nine values,
// 4096 = 1.0.
std::array<std::int16_t, 9> GetDefaultTransformMatrix(int kind);
