/*
 * Checks the conversions of CAnalogInput and the reset of CScourData against worked values. Set
 * stores the voltage range, the engineering range and the offset; Scale then turns raw counts,
 * where 65535 stands for 5 V, into a value, and takes temperature and salinity as further
 * arguments for the oxygen conversion. The scour test shares no state with the others.
 */
#include "records/analoginput.h"
#include "records/scourdata.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

TEST(AnalogInputTest, DefaultsMapZeroToFiveVoltsOntoZeroToHundred)
{
    const CAnalogInput a;
    EXPECT_EQ(a.conversionType, CAnalogInput::kNoConversion);
    EXPECT_NEAR(a.Scale(0, 10, 35), 0.0, 1e-12);
    EXPECT_NEAR(a.Scale(65535, 10, 35), 100.0, 1e-12);
    EXPECT_NEAR(a.Scale(32768, 10, 35), 50.0008, 1e-4);
}

TEST(AnalogInputTest, ScalingTable)
{
    // Counts become volts as counts x 5 / 65535. In the third row 32767.5 is 2.5 V, halfway
    // between 1 V and 4 V, so -10 + 0.5 x 60 = 20, and the offset makes it 22.5.
    const struct {
        double low, high, engLow, engHigh, offset, counts, expected;
    } cases[] = {
        {1.0, 4.0, -10.0, 50.0, 0.0, 13107.0, -10.0},      // 1 V
        {1.0, 4.0, -10.0, 50.0, 0.0, 52428.0, 50.0},       // 4 V
        {1.0, 4.0, -10.0, 50.0, 2.5, 32767.5, 22.5},       // 2.5 V, offset last
        {0.0, 5.0, 100.0, 0.0, 0.0, 65535.0, 0.0},         // falling scale
        {2.0, 2.0, 0.0, 100.0, 7.0, 1234.0, 1234.0},       // no range: counts as they are
    };
    for (const auto& c : cases) {
        CAnalogInput a;
        a.Set(CAnalogInput::kNoConversion, c.low, c.high, c.engLow, c.engHigh, c.offset);
        EXPECT_NEAR(a.Scale(c.counts, 10, 35), c.expected, 1e-9) << c.low << " " << c.high << " " << c.counts;
    }
}

TEST(AnalogInputTest, DissolvedOxygenFromSaturation)
{
    EXPECT_NEAR(CAnalogInput::OxygenSolubility(10.0, 35.0), 6.317, 0.0005);
    EXPECT_NEAR(CAnalogInput::OxygenFromSaturation(100.0, 10.0, 35.0), 9.0183, 0.0005);

    CAnalogInput a;
    a.Set(CAnalogInput::kDissolvedOxygen, 0.0, 5.0, 0.0, 100.0, 0.5);
    EXPECT_NEAR(a.Scale(65535, 10.0, 35.0), 9.0183 + 0.5, 0.0005);
    // Half scale is 50 % saturation. The offset is added after the oxygen conversion, so it is not
    // halved.
    EXPECT_NEAR(a.Scale(65535 / 2.0, 10.0, 35.0), 9.0183 / 2 + 0.5, 0.0005);
    // Fresh water holds more oxygen.
    EXPECT_GT(CAnalogInput::OxygenSolubility(10.0, 0.0), CAnalogInput::OxygenSolubility(10.0, 35.0));
    // At or below absolute zero of the formula's scale: none.
    EXPECT_EQ(CAnalogInput::OxygenSolubility(-273.16, 35.0), 0.0);
    EXPECT_EQ(CAnalogInput::OxygenSolubility(-300.0, 35.0), 0.0);
}

TEST(ScourDataTest, ResetKeepsTheDimensionsAndClearsTheRest)
{
    auto s = std::make_unique<CScourData>();
    EXPECT_EQ(s->distance1, 0.1);
    EXPECT_EQ(s->distance2, 0.15);
    EXPECT_EQ(s->cells, 10);
    EXPECT_EQ(s->beams, 4);
    s->flag = 1;
    s->block[5] = 9;
    // Non-zero marks first, so that the zeros below can come from Reset alone.
    s->table[4095] = 7;
    s->Reset(40, 3);
    EXPECT_EQ(s->cells, 40);
    EXPECT_EQ(s->beams, 3);
    EXPECT_EQ(s->flag, 0);
    EXPECT_EQ(s->block[5], 0);
    EXPECT_EQ(s->table[4095], 0);
}

} // namespace
