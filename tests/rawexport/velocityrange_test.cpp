// The velocity ranges of the user setup: a zero lag read from a file gives
// the range 0, printed "N/A", never an infinite number.
#include <gtest/gtest.h>

#include <string>

#include "format/firmwareoptions.h"
#include "format/qmconf.h"
#include "headerfixture.h"
#include "testdata/configwriter.h"

namespace {

using rx3test::HeaderQmFile;

// The value of the one line labelled `label`, or "<missing>".
std::string ValueOf(const std::string& text, const std::string& label)
{
    std::string padded = label;
    padded.resize(38, ' ');
    const std::size_t at = text.find("\n" + padded);
    if (at == std::string::npos)
        return "<missing>";
    const std::size_t start = at + 1 + padded.size();
    return text.substr(start, text.find('\n', start) - start);
}

TEST(UserSetupVelocityRange, ZeroLagsShowNotAvailable)
{
    struct Case {
        int lag1;
        int lag2;
        const char* horizontal;
        const char* vertical;
    };
    // 20.8333 / D vertical, / sin 25 deg horizontal; D is Lag1 without the
    // extended range (Lag2 0), Lag2 with it.
    const Case cases[] = {
        {0, 0, "N/A", "N/A"},
        {100, 0, "0.49 m/s", "0.21 m/s"},
        {0, 50, "0.99 m/s", "0.42 m/s"},
    };
    for (const Case& c : cases) {
        testdata::ConfigSpec spec = testdata::ConfigSpecFor(".prf");
        spec.firmwareOption = FirmwareOption::kHr;
        HeaderQmFile file(spec);
        file.m_conf.SetLag1(c.lag1);
        file.m_conf.SetLag2(c.lag2);
        file.Reload();
        ASSERT_NE(file.m_config.m_isHr, 0);
        const std::string text = file.FormatUserSetup();
        EXPECT_EQ(ValueOf(text, "Horizontal velocity range"), c.horizontal) << c.lag1 << " " << c.lag2;
        EXPECT_EQ(ValueOf(text, "Vertical velocity range"), c.vertical) << c.lag1 << " " << c.lag2;
        EXPECT_EQ(text.find("inf"), std::string::npos) << text;
    }
}

} // namespace
