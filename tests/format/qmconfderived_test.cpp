// Quantities derived from several configuration fields: the instrument
// kind, beam angle, head frequency, firmware version and description, the
// recorder size and the predicates.
#include "format/qmconf.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <functional>
#include <string>
#include <string_view>

#include "format/firmwareoptions.h"
#include "format/qmrecord.h"
#include "platform/calendar.h"
#include "platform/le.h"

namespace {

using Patch = std::function<void(std::array<std::uint8_t, 48>&, std::array<std::uint8_t, 224>&)>;

// Hardware and head structures with the serial bytes given as they are
// (embedded zero bytes included), patched, then stored: the kind is
// detected when the head arrives.
CQmConf Build(std::string_view hwSerial, std::string_view headSerial, const Patch& patch = {})
{
    // Both structures start out zeroed, so a serial shorter than its field is followed by zero
    // bytes, and fields that no patch touches read as 0.
    std::array<std::uint8_t, 48> hw{};
    std::array<std::uint8_t, 224> head{};
    hw[0] = 0xA5;
    hw[1] = 0x05;
    // The third byte holds the structure's length in 16-bit words: 24 words are the 48 bytes of
    // the hardware array, and 112 words below are the 224 bytes of the head.
    hw[2] = 24;
    head[0] = 0xA5;
    head[1] = 0x04;
    head[2] = 112;
    // The length comes from the view and not from a terminating zero, so a text such as "E\0Q"
    // arrives with the bytes behind its zero. Longer texts are cut to the field: 8 bytes here, 12
    // for the head.
    std::copy_n(hwSerial.begin(), std::min<std::size_t>(hwSerial.size(), 8), hw.begin() + 4);
    std::copy_n(headSerial.begin(), std::min<std::size_t>(headSerial.size(), 12), head.begin() + 10);
    // The patch runs after the serials are in place, so it may overwrite them too, and before the
    // setters, because later changes to these arrays would not take part in the detection.
    if (patch)
        patch(hw, head);
    CQmConf c;
    // No checksum is ever written into the two arrays, so verification has to be off before the
    // setters are called.
    c.DisableChecksumVerification();
    // The hardware structure goes in first: storing the head triggers the detection, which also
    // looks at the hardware serial.
    EXPECT_TRUE(c.SetHardwareConfig(hw));
    EXPECT_TRUE(c.SetHeadConfig(head));
    return c;
}

// Returns a patch that writes up to four characters of firmware text and three little-endian words
// into the hardware structure. The closure copies the view but not the characters, so the text
// must outlive the patch; the callers pass literals or table entries.
Patch Firmware(std::string_view text, std::uint16_t option = 0, std::uint16_t word18 = 0, std::uint16_t word36 = 0)
{
    return [=](std::array<std::uint8_t, 48>& hw, std::array<std::uint8_t, 224>&) {
        std::copy_n(text.begin(), std::min<std::size_t>(text.size(), 4), hw.begin() + 42);
        fw::StoreLE<std::uint16_t>(hw, 30, option);
        fw::StoreLE<std::uint16_t>(hw, 18, word18);
        fw::StoreLE<std::uint16_t>(hw, 36, word36);
    };
}

Patch HeadFrequency(std::uint16_t khz)
{
    // The frequency is captured by value, so the returned patch does not depend on the argument's
    // lifetime.
    return [=](std::array<std::uint8_t, 48>&, std::array<std::uint8_t, 224>& head) {
        fw::StoreLE<std::uint16_t>(head, 6, khz);
    };
}

// Runs the detection over pairs of serials. Rows with the hardware serial "SVT12345" mostly vary
// the head text, since that serial with the neutral head "ABC" gives kind 0; the later rows vary
// the hardware serial or set the two against each other.
TEST(QmConfDerived, DetectInstrumentKind)
{
    using namespace std::string_view_literals;
    struct Case {
        std::string_view hw;
        std::string_view head;
        int kind;
        int cells; // -1: not set by the detection
    };
    const Case cases[] = {
        {"SVT12345", "SMQ 0001", 2, -1},
        {"SVT12345", "SMH 0001", 2, -1},
        {"SVT12345", "SMV 0001", 2, -1},
        {"SVT12345", "SNV 0001", 2, -1},
        {"SVT12345", "SNQ 0001", 4, 3}, // begins with S
        {"SVT12345", "ABP 0001", 2, -1},
        {"SVT12345", "ABZ 0001", 2, -1},
        {"SVT12345", "ABL 0001", 0, -1},
        {"SVT12345", "ABK 0001", 0, -1},
        {"SVT12345", "E3X 0001", 4, 3},
        {"SVT12345", "EAQ 0001", 4, 3},
        {"SVT12345", "ENV 0001", 4, 1},
        {"SVT12345", "E3V 0001", 4, 3},
        {"SVT12345", "SAV 0001", 4, 3},
        {"SVT12345", "ABC", 0, -1},
        {"SVT12345", "EAX 0001", 0, -1},
        {"PNX 0001", "ABC", 1, -1},
        {"QTR 0001", "ABC", 6, -1},
        {"QTZ 0001", "ABC", 6, -1},
        {"RSN 0001", "ABC", 2, -1},
        {"WPR 0001", "ABC", 3, -1},
        {"PRD 0001", "WAB", 3, -1},
        {"PRD 0001", "ABC", 5, -1},
        {"PRP 0001", "WAB", 5, -1},
        {"VL3RXW01", "ABC", 3, -1},
        {"VL3RX001", "ABC", 2, -1},
        {"XYZ 0001", "WAB", 3, -1},
        {"XYZ 0001", "CAB", 5, -1},
        {"XYZ 0001", "ABC", 0, -1},
        // The wave kind's serial texts win whatever the serial says.
        {"PNX 0001", "AK-Lumen", 3, -1},
        {"N5 00001", "ABC", 3, -1},
        {"SVT12345", "N7", 3, -1},
        {"NA 00001", "ABC", 0, -1},
        // Short and empty texts: characters past the end read as 0.
        {"", "", 0, -1},
        {"SVT", "", 0, -1},
        {"SVT", "E", 0, -1},
        {"SVT", "S", 4, 3},
        {"SV", "W", 3, -1},
        {"SVT", "E\0Q"sv, 0, -1},  // the Q lies past the end of the text "E"
        {"SVT", "EN\0V"sv, 0, -1},
        {"SVT", "SN\0V"sv, 4, 3},
        {"VL3RX", "ABC", 2, -1},
    };
    for (const Case& k : cases) {
        CQmConf c = Build(k.hw, k.head, [](auto&, auto&) {});
        // Build has already run the detection once and may have set the cell count. Overwriting it
        // with 77 and detecting again shows whether the detection writes the count: for head "SNQ
        // 0001" 77 turns into 3, for "ABC" it stays 77.
        c.SetNumberOfCells(77);
        EXPECT_EQ(c.DetectInstrumentKind(), k.kind) << k.hw << " / " << k.head;
        EXPECT_EQ(c.GetKind(), k.kind);
        EXPECT_EQ(c.GetNumberOfCells(), k.cells < 0 ? 77 : k.cells) << k.hw << " / " << k.head;
    }
}

// The angle is 20 or 25 degrees. For the VL3RX serials the frequency decides, even with head "PRF
// 0001", which at 500 still gives 25. For the others the head serial decides: "PRF 0001" to "PRF
// 0004" give 20, whatever follows the eighth character, while "PRF 000" is too short to match.
TEST(QmConfDerived, BeamAngle)
{
    struct Case {
        const char* hw;
        const char* head;
        std::uint16_t khz;
        double angle;
    };
    const Case cases[] = {
        {"VL3RX001", "ABC", 250, 20}, {"VL3RX001", "ABC", 55, 20},     {"VL3RX001", "ABC", 60, 20},
        {"VL3RX001", "ABC", 75, 20},  {"VL3RX001", "ABC", 500, 25},    {"VL3RX001", "ABC", 1000, 25},
        {"VL3RX001", "PRF 0001", 500, 25},
        {"PRP 0001", "PRF 0001", 250, 20}, {"PRP 0001", "PRF 0002", 250, 20}, {"PRP 0001", "PRF 0003", 400, 20},
        {"RSN 0001", "PRF 0004X", 400, 20}, {"PRP 0001", "PRF 0005", 250, 25}, {"PRP 0001", "PRF 000", 250, 25},
        {"SVT 0001", "ABC", 250, 25},
    };
    for (const Case& k : cases) {
        const CQmConf c = Build(k.hw, k.head, HeadFrequency(k.khz));
        // Exact comparison of doubles is fine here, as 20 and 25 have exact representations.
        EXPECT_EQ(c.GetBeamAngle(), k.angle) << k.hw << " " << k.head << " " << k.khz;
    }
}

TEST(QmConfDerived, HeadFrequency200IsReadAs190)
{
    // The first element has to be a spelled-out pair: it fixes the element type, from which the
    // braced ones after it are built.
    for (const auto& [stored, read] : {std::pair{200, 190}, {190, 190}, {400, 400}, {0, 0}}) {
        // Not const, unlike in most other tests, because reading the frequency may change the
        // stored head bytes.
        CQmConf c = Build("SVT", "ABC", HeadFrequency(std::uint16_t(stored)));
        EXPECT_EQ(c.GetHeadFrequency(), read);
        EXPECT_EQ(fw::U16(c.GetHeadBytes(), 6), read) << "rewritten in place";
        EXPECT_EQ(c.GetHeadFrequency(), read);
    }
    // The rewritten head has a stale checksum until it is handed out.
    CQmConf c;
    c.SetDefaults(2);
    c.BuildHeadConfig("ABC", 200, 3);
    // Establishes that the head is valid beforehand, so that the invalid checksum seen below can
    // only come from the read in between.
    ASSERT_TRUE(QmRecord::IsValid(c.GetHeadBytes()));
    // Called for its side effect: the stored 200 becomes 190 while the checksum bytes stay as they
    // were.
    c.GetHeadFrequency();
    EXPECT_FALSE(QmRecord::IsValid(c.GetHeadBytes()));
    // GetHeadBytes shows the bytes as stored, whereas GetHeadConfig hands them out with a checksum
    // that fits again.
    EXPECT_TRUE(QmRecord::IsValid(c.GetHeadConfig()));
}

TEST(QmConfDerived, FirmwareVersion)
{
    using namespace std::string_view_literals;
    struct Case {
        std::string_view text;
        double version;
    };
    // The second character stands for the decimal point even when it is a blank or a digit: "341 "
    // is taken as 3, a point and 1, giving 3.1. A lone digit, padded or not, gives 0.0 and not
    // 3.0.
    const Case cases[] = {
        {"3.41", 3.41}, {"3 41", 3.41}, {"341 ", 3.1}, {"", 0.0}, {"3", 0.0}, {"3   ", 0.0}, {"3.1", 3.1},
        {"2\0\0\0"sv, 0.0}, {"10.5", 1.0}, // "1..5"
    };
    for (const Case& k : cases) {
        const CQmConf c = Build("SVT", "ABC", Firmware(k.text));
        EXPECT_DOUBLE_EQ(c.GetFirmwareVersion(), k.version) << k.text;
        // The add-on's firmware text reads the same way.
        const CQmConf t = Build("SVT", "ABC", [&](auto& hw, auto&) {
            // Offset 14 holds the add-on's text, as offset 42 holds the instrument's. Capturing by
            // reference works because Build runs the patch before it returns.
            std::copy_n(k.text.begin(), std::min<std::size_t>(k.text.size(), 4), hw.begin() + 14);
        });
        EXPECT_DOUBLE_EQ(t.GetTallixFirmwareVersion(), k.version) << k.text;
    }
}

// The description is the firmware text plus at most one suffix, chosen from the option word, word
// 36 and the instrument kind together. The same option can therefore show on one kind and not on
// another, and the stage option adds no suffix.
TEST(QmConfDerived, FirmwareDescription)
{
    using namespace FirmwareOption;
    struct Case {
        const char* hw;
        std::uint16_t option;
        std::uint16_t word36;
        const char* description;
    };
    const Case cases[] = {
        {"WPR 0001", kAstWaveProc, 0, "3.41 WPC"},
        {"WPR 0001", kAstIce, 0, "3.41 ICE"},
        {"WPR 0001", kAst, 0, "3.41 AST"},
        {"VL3RX001", 0, 0, "3.41 AST"}, // the newest family always tracks the surface
        {"QTR 0001", 0, kPlus, "3.41 +"},
        {"PNX 0001", 0, kPlus, "3.41"}, // PLUS only on the Quintaro
        {"RSN 0001", kHr, 0, "3.41 HR"},
        {"WPR 0001", kHr, 0, "3.41"},   // HR only on the profiler
        {"RSN 0001", kStage, 0, "3.41"},
        {"SVT 0001", 0, 0, "3.41"},
    };
    for (const Case& k : cases) {
        const CQmConf c = Build(k.hw, "ABC", Firmware("3.41", k.option, 0, k.word36));
        EXPECT_EQ(c.GetFirmwareDescription(), k.description) << k.hw << " " << k.option;
        // The plain text getter stays free of the suffix in each case.
        EXPECT_EQ(c.GetFirmwareVersionText(), "3.41");
    }
}

TEST(QmConfDerived, FirmwareOptions)
{
    using namespace FirmwareOption;
    struct Case {
        std::uint16_t option;
        bool ast, wpc, ice, stage, hr;
    };
    // The two special surface tracking options also count as plain tracking, so their rows have
    // two flags set; the other options set a single flag.
    const Case cases[] = {
        {kAst, true, false, false, false, false},  {kAstWaveProc, true, true, false, false, false},
        {kAstIce, true, false, true, false, false}, {kStage, false, false, false, true, false},
        {kHr, false, false, false, false, true},     {0, false, false, false, false, false},
    };
    for (const Case& k : cases) {
        // "RSN 0001" is outside the VL3RX family, which tracks the surface without any option, so
        // here HasAst depends on the option word alone.
        const CQmConf c = Build("RSN 0001", "ABC", Firmware("3.41", k.option));
        EXPECT_EQ(c.HasAst(), k.ast) << k.option;
        EXPECT_EQ(c.IsAstWaveProcFirmware(), k.wpc) << k.option;
        EXPECT_EQ(c.IsAstIceFirmware(), k.ice) << k.option;
        EXPECT_EQ(c.IsStageFirmware(), k.stage) << k.option;
        EXPECT_EQ(c.IsHrFirmware(), k.hr) << k.option;
    }
    EXPECT_TRUE(Build("QTR 0001", "ABC", Firmware("3.41", 0, 0, kPlus)).IsPlusVariant());
    // The variant is matched by the exact value of word 36: a value one higher no longer counts.
    EXPECT_FALSE(Build("QTR 0001", "ABC", Firmware("3.41", 0, 0, kPlus + 1)).IsPlusVariant());
}

TEST(QmConfDerived, InductiveModem)
{
    struct Case {
        const char* hw;
        const char* head;
        const char* firmware;
        std::uint16_t word18;
        bool expected;
    };
    // Bit 0x8 of word 18 has to be set, and the firmware has to reach a minimum that depends on
    // kind and head. The rows sit on both sides of each limit: 3.33 or 3.34 for kind 0, 3.41 for
    // kind 2.
    const Case cases[] = {
        {"SVT 0001", "ABL 0001", "3.33", 0x8, false}, // head subtype needs 3.34
        {"SVT 0001", "ABL 0001", "3.34", 0x8, true},
        {"SVT 0001", "ABC 0001", "3.33", 0x8, true},
        {"SVT 0001", "ABC 0001", "3.32", 0x8, false},
        {"SVT 0001", "ABC 0001", "3.41", 0x0, false}, // no modem hardware
        {"RSN 0001", "ABC 0001", "3.41", 0x8, true},
        {"RSN 0001", "ABC 0001", "3.40", 0x8, false},
        {"WPR 0001", "ABC 0001", "3.90", 0x8, false}, // never on other kinds
    };
    for (const Case& k : cases) {
        const CQmConf c = Build(k.hw, k.head, Firmware(k.firmware, 0, k.word18));
        EXPECT_EQ(c.HasInductiveModem(), k.expected) << k.hw << " " << k.head << " " << k.firmware;
    }
}

TEST(QmConfDerived, TallixAndRecorderSize)
{
    auto build = [](const char* hw, const char* firmware, std::uint16_t word18) {
        return Build(hw, "ABC", [=](auto& h, auto& head) {
            Firmware(firmware, 0, word18)(h, head);
            // 513 is 0x0201, so its two bytes differ; read in the wrong order it would come out as
            // 258.
            fw::StoreLE<std::uint16_t>(h, 12, 513);
            std::copy_n("1.20", 4, h.begin() + 14);
            fw::StoreLE<std::uint16_t>(h, 26, 0x1234);
            fw::StoreLE<std::uint16_t>(h, 28, 0x3000);
        });
    };
    const CQmConf with = build("SVT 0001", "3.41", 0x10);
    EXPECT_TRUE(with.HasTallix());
    // Word 26 counts units of 65536 bytes, and the 3 in the top four bits of word 28 lands at bit
    // 32: 12884901888 + 305397760 = 13190299648.
    EXPECT_EQ(with.GetRecorderSize(), (std::uint64_t(3) << 32) + (std::uint64_t(0x1234) << 16));
    EXPECT_EQ(with.GetTallixId(), "513");
    EXPECT_EQ(with.GetTallixFirmwareText(), "1.20");
    EXPECT_DOUBLE_EQ(with.GetTallixFirmwareVersion(), 1.2);

    const CQmConf without = build("SVT 0001", "3.41", 0x00);
    EXPECT_FALSE(without.HasTallix());
    // Word 28 still holds 0x3000, but without the add-on it does not take part in the size.
    EXPECT_EQ(without.GetRecorderSize(), std::uint64_t(0x1234) << 16);
    EXPECT_FALSE(build("SVT 0001", "3.10", 0x10).HasTallix()); // firmware above 3.1 only
    EXPECT_TRUE(build("WPR 0001", "3.11", 0x10).HasTallix());
    EXPECT_FALSE(build("PRP 0001", "3.41", 0x10).HasTallix()); // kinds 0 to 3 only
}

TEST(QmConfDerived, Predicates)
{
    const CQmConf empty;
    EXPECT_FALSE(empty.HasHardwareConfig());
    EXPECT_FALSE(empty.HasHeadConfig());

    CQmConf kind0 = Build("SVT 0001", "ABL 0001");
    EXPECT_TRUE(kind0.HasHardwareConfig());
    EXPECT_TRUE(kind0.HasHeadConfig());
    EXPECT_TRUE(kind0.IsHeadSubtype());
    EXPECT_FALSE(kind0.Is4HzSampling());
    // Build stores no user structure, so the flag reads as unset until this call sets it; 128 is
    // bit 7 of the value.
    kind0.SetUser12(128);
    EXPECT_TRUE(kind0.Is4HzSampling());

    for (const char* head : {"A3P 0001", "A6P 0001", "H6P 0001"})
        EXPECT_TRUE(Build("RSN 0001", head).IsHeadSubtype()) << head;
    EXPECT_FALSE(Build("RSN 0001", "A4P 0001").IsHeadSubtype());
    EXPECT_FALSE(Build("WPR 0001", "A3P 0001").IsHeadSubtype());

    EXPECT_TRUE(Build("RSN 0001", "ABZ 0001").IsKind2HeadZ());
    EXPECT_FALSE(Build("PRP 0001", "ABZ 0001").IsKind2HeadZ());

    // Makes a patch for the head word at offset 198. The limit is strict: 101 counts as above 100
    // and 100 does not, and only for the kind 6 serial.
    auto head198 = [](std::uint16_t v) {
        return [=](auto&, auto& head) { fw::StoreLE<std::uint16_t>(head, 198, v); };
    };
    EXPECT_TRUE(Build("QTR 0001", "ABC", head198(101)).IsKind6HeadValueAbove100());
    EXPECT_FALSE(Build("QTR 0001", "ABC", head198(100)).IsKind6HeadValueAbove100());
    EXPECT_FALSE(Build("PNX 0001", "ABC", head198(101)).IsKind6HeadValueAbove100());

    EXPECT_TRUE(Build("SVT012A", "ABC").IsSerialLetterA());
    EXPECT_FALSE(Build("SVT012B", "ABC").IsSerialLetterA());
    EXPECT_TRUE(Build("VL3RX", "ABC").IsVl3rxFamily());
    EXPECT_FALSE(Build("VL3R", "ABC").IsVl3rxFamily());
}

TEST(QmConfDerived, PowerOutput)
{
    // Bits 1 and 2 of hardware word 28 decide, and bit 1 wins when both are set: 0x6 gives 1, not
    // 2. 0x9 sets only bits 0 and 3, which have no effect, so it gives 0.
    const std::pair<std::uint16_t, int> cases[] = {{0x0, 0}, {0x2, 1}, {0x4, 2}, {0x6, 1}, {0x9, 0}};
    for (const auto& [w, expected] : cases) {
        const std::uint16_t word = w; // a plain copy: clang 14 cannot capture a structured binding
        const CQmConf c = Build("SVT", "ABC", [=](auto& hw, auto&) { fw::StoreLE<std::uint16_t>(hw, 28, word); });
        EXPECT_EQ(c.GetPowerOutput(), expected) << word;
    }
}

TEST(QmConfDerived, DeploymentTime)
{
    CQmConf c;
    c.SetDefaults(0);
    fw::DATE date = 0;
    // The third member is the day of the week; it is left 0 although 5 March 2021 was a Friday,
    // and the conversion has to succeed regardless.
    ASSERT_TRUE(fw::SystemTimeToOleDate(fw::SYSTEMTIME{2021, 3, 0, 5, 14, 7, 9, 0}, date));
    c.SetDeploymentTime(date);
    // The clock is stored as binary-coded decimal in the order minute, second, day, hour, year,
    // month, so 14:07:09 on 5 March 2021 becomes 07 09 05 14 21 03.
    const std::uint8_t bcd[6] = {0x07, 0x09, 0x05, 0x14, 0x21, 0x03};
    EXPECT_TRUE(std::equal(bcd, bcd + 6, c.GetUserBytes().begin() + 48));
    EXPECT_DOUBLE_EQ(c.GetDeploymentTime(), date);

    // A time that cannot be converted fills the six clock bytes with 0x99. As month 99 does not
    // exist, reading it back gives 0.0 and not an arbitrary date.
    c.SetDeploymentTime(std::nan(""));
    for (std::size_t i = 48; i < 54; ++i)
        EXPECT_EQ(c.GetUserBytes()[i], 0x99);
    EXPECT_EQ(c.GetDeploymentTime(), 0.0);
}

TEST(QmConfDerived, Texts)
{
    // Both serials fill their fields completely, 8 and 12 characters, which leaves no room for a
    // terminating zero inside them.
    CQmConf c = Build("SVT12345", "ABCDEFGHIJKL");
    EXPECT_EQ(c.GetSerialNumber(), "SVT12345");
    EXPECT_EQ(c.GetHeadSerial(), "ABCDEFGHIJKL");
    // The name field holds six characters; the rest of a longer name is dropped silently.
    c.SetDeploymentName("LONGNAME");
    EXPECT_EQ(c.GetDeploymentName(), "LONGNA");
    c.SetComments("A\r\nB\r\n");
    EXPECT_EQ(c.GetComments(), "A\r\nB\r\n");
    c.SetComments(std::string(100, 'x'));
    EXPECT_EQ(c.GetComments(), std::string(80, 'x'));
    EXPECT_EQ(c.GetUserBytes()[336], 0) << "the comments stay in their field";
}

} // namespace
