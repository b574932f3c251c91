// The raw and processed headers print the configuration sections through the
// same functions; the variants differ only in the lines named here.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "format/firmwareoptions.h"
#include "headerfixture.h"
#include "rawexport/configsections.h"
#include "testdata/configwriter.h"

namespace {

using headertext::HeaderVariant;

// The labels of the lines one text has and the other lacks.
std::set<std::string> DifferingLabels(const std::string& a, const std::string& b)
{
    // Splits the text at line feeds and keeps duplicates, so a line printed once in one text and
    // twice in the other still counts as a difference.
    const auto lines = [](const std::string& text) {
        std::multiset<std::string> out;
        std::size_t start = 0;
        while (start < text.size()) {
            const std::size_t end = text.find('\n', start);
            out.insert(text.substr(start, end - start));
            // Text after the last line feed is inserted as a line of its own before the loop
            // stops; going on with npos + 1 would set start back to 0 and never end.
            if (end == std::string::npos)
                break;
            start = end + 1;
        }
        return out;
    };
    const auto la = lines(a);
    const auto lb = lines(b);
    std::set<std::string> labels;
    for (const auto* pair : {&la, &lb}) {
        const auto& other = pair == &la ? lb : la;
        for (const auto& line : *pair) {
            // The label is what stands in the first 38 columns with its trailing blanks cut. For
            // "Software version" the last non-blank is at index 15, so 16 characters are kept.
            // Both versions of a changed line give the same label, which the set holds once.
            if (pair->count(line) != other.count(line))
                labels.insert(line.substr(0, line.find_last_not_of(' ', 37) + 1));
        }
    }
    return labels;
}

struct VariantCase {
    int kind;
    std::uint16_t option;
    std::set<std::string> labels;
};

TEST(SectionVariants, DifferOnlyWhereTheHeadersDiffer)
{
    const std::set<std::string> always = {"Software version", "Hardware revision"};
    // Takes its set by value, so each case gets its own copy with the two common labels added.
    const auto with = [&](std::set<std::string> more) {
        more.insert(always.begin(), always.end());
        return more;
    };
    const VariantCase cases[] = {
        {0, 0, with({"Raw magnetometer output"})},
        {1, 0,
         with({"IMU mode", "IMU data type", "IMU Mag digital filter size", "IMU Gyro/Accel digital filter size",
               "IMU Sensor"})},
        {2, 0, always},
        {2, FirmwareOption::kHr, always},
        {3, 0, always},
        {3, FirmwareOption::kAst, always},
        {4, 0, always},
        {5, 0,
         with({"Diagnostics measurements", "Diagnostics - Interval", "Diagnostics - Average interval",
               "Diagnostics - Number of beams", "Diagnostics - Number of pings"})},
        {6, 0, always},
    };
    for (const auto& c : cases) {
        testdata::ConfigSpec spec = testdata::ConfigSpecForKind(c.kind);
        spec.firmwareOption = c.option;
        rx3test::HeaderQmFile file(spec);
        file.m_conf.Set(QmConfField::kSoftwareVersion, 31503);
        file.m_conf.Set(QmConfField::kHardwareRevision, 1);
        std::string raw, processed;
        for (const auto variant : {HeaderVariant::Raw, HeaderVariant::Processed}) {
            // A reference, so the assignment below fills raw or processed directly, and both texts
            // come from the same file object and differ by the variant alone.
            std::string& text = variant == HeaderVariant::Raw ? raw : processed;
            text = headertext::FormatUserSetup(file.m_config, file.m_conf, c.kind, variant)
                   + headertext::FormatHardwareConfiguration(file.m_config, file.m_conf, c.kind, variant)
                   + headertext::FormatHeadConfiguration(file.m_config, file.m_conf, c.kind, variant);
        }
        // The sets must be equal, so a difference that has disappeared fails the test just as a
        // new one does.
        EXPECT_EQ(DifferingLabels(raw, processed), c.labels) << c.kind << " " << c.option;
        // The raw members print the raw variant.
        EXPECT_EQ(file.FormatUserSetup() + file.FormatHardwareConfiguration() + file.FormatHeadConfiguration(), raw)
            << c.kind;
    }
}

} // namespace
