/*
 * Feeds lines of instrument configuration text to CVl3rxConfig::Parse and checks which members
 * they fill. A line starts with a name, goes on with KEY=value pairs separated by commas, and ends
 * with a carriage return. The name selects the group of fields, and on plan lines a 1 at its end
 * selects the second plan, index 1. Parsing writes into the existing object, so earlier values
 * stay until a key replaces them, and a chosen beam carries over to later lines. The last test
 * skips the parser and sets fields directly to check the beam counts derived from them.
 */
#include "format/vl3rxconfig.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Parses into a new object, so a field that the text does not name is still zero or empty. A
// refused text is reported as a failure, but the object is returned all the same.
CVl3rxConfig Parsed(const std::string& text)
{
    CVl3rxConfig c;
    EXPECT_TRUE(c.Parse(text));
    return c;
}

TEST(Vl3rxConfig, ConstructionZeroesEverything)
{
    const CVl3rxConfig c;
    EXPECT_EQ(c.m_instrumentName, "");
    EXPECT_EQ(c.m_serialNumber, 0);
    EXPECT_EQ(c.m_headFrequency, 0);
    EXPECT_EQ(c.m_transforms[3][3][3], 0.0);
    EXPECT_EQ(c.m_avgPlans[1].cells, 0);
    EXPECT_EQ(c.m_plans[0].fileName, "");
}

TEST(Vl3rxConfig, IdentitySensorsAndUser)
{
    const auto c = Parsed(
        "ID,STR=\"Signature1000\",SN=100123\r"
        "GETHW,FW=2210,FPGA=177,FWMINOR=5\r"
        "BOARDSENSGET,AV=21,NB=5,HF=1000\r"
        "GETUSER,POFF= 0.25 ,DECL=-3.5\r");
    EXPECT_EQ(c.m_instrumentName, "Signature1000");
    EXPECT_EQ(c.m_serialNumber, 100123);
    EXPECT_EQ(c.m_firmwareVersion, 2210);
    EXPECT_EQ(c.m_fpgaVersion, 177);
    EXPECT_EQ(c.m_firmwareMinor, 5);
    // No key names a single sensor: the four flags all come from AV=21, binary 10101, and
    // temperature is the one left at 0.
    EXPECT_EQ(c.m_hasTilt, 1);
    EXPECT_EQ(c.m_hasCompass, 1);
    EXPECT_EQ(c.m_hasTemperature, 0);
    EXPECT_EQ(c.m_hasPressure, 1);
    EXPECT_EQ(c.m_beams, 5);
    // The text gives the frequency in kilohertz and the member holds hertz: 1000 becomes
    // 1,000,000.
    EXPECT_EQ(c.m_headFrequency, 1000000);
    // The blanks around 0.25 in the text must not spoil the number.
    EXPECT_DOUBLE_EQ(c.m_pressureOffset, 0.25);
    EXPECT_DOUBLE_EQ(c.m_declination, -3.5);
}

TEST(Vl3rxConfig, CrLfParsesLikeCr)
{
    const std::string body = "GETAVG,NC=20,CS=1.5,BD=0.5,CY=\"BEAM\",AI=120";
    const auto a = Parsed(body + "\rGETBURST,NC=7\r");
    // With CR and LF the line feed ends up in front of the next line's name. Unless it is skipped,
    // GETBURST is not recognised and its cells stay 0.
    const auto b = Parsed(body + "\r\nGETBURST,NC=7\r\n");
    EXPECT_EQ(a.m_avgPlans[0].cells, 20);
    EXPECT_EQ(b.m_avgPlans[0].cells, 20);
    EXPECT_DOUBLE_EQ(b.m_avgPlans[0].cellSize, 1.5);
    EXPECT_EQ(b.m_avgPlans[0].coordinateSystem, 2);
    EXPECT_EQ(b.m_avgPlans[0].averageInterval, 120);
    EXPECT_EQ(b.m_burstPlans[0].cells, 7);
    EXPECT_EQ(a.m_burstPlans[0].cells, 7);
}

TEST(Vl3rxConfig, PlanKeysAndPlanIndex)
{
    // The two texts differ only in their key names: MICP and CP are other spellings of MIAVG and
    // AVG and must fill the same fields.
    const auto a = Parsed("GETPLAN,MIAVG=600,AVG=1,SA=35.0,FN=\"Data\",FREQ=500\r");
    const auto b = Parsed("GETPLAN,MICP=600,CP=1,SA=35.0,FN=\"Data\",FREQ=500\r");
    for (const auto* c : {&a, &b}) {
        EXPECT_EQ(c->m_plans[0].avgMeasurementInterval, 600);
        EXPECT_EQ(c->m_plans[0].avgEnabled, 1);
        EXPECT_DOUBLE_EQ(c->m_plans[0].salinity, 35.0);
        EXPECT_EQ(c->m_plans[0].fileName, "Data");
        EXPECT_EQ(c->m_plans[0].frequency, 500000);
        EXPECT_EQ(c->m_plans[1].avgMeasurementInterval, 0);
    }
    const auto p1 = Parsed("GETPLAN1,MIAVG=300,AVG=1,BURST=1,MIBURST=3600,SV=1500\r");
    EXPECT_EQ(p1.m_plans[1].avgMeasurementInterval, 300);
    EXPECT_EQ(p1.m_plans[1].avgEnabled, 1);
    EXPECT_EQ(p1.m_plans[1].burstEnabled, 1);
    EXPECT_EQ(p1.m_plans[1].burstMeasurementInterval, 3600);
    EXPECT_DOUBLE_EQ(p1.m_plans[1].soundSpeed, 1500.0);
    EXPECT_EQ(p1.m_plans[0].avgMeasurementInterval, 0);
}

TEST(Vl3rxConfig, HighResolutionLineNeverFillsBurstRecords)
{
    // GETBURSTHR1 begins with GETBURST, so matching names by their start alone would put these
    // values into the burst plans. The zeros below guard against that.
    const auto c = Parsed("GETBURSTHR1,NC=10,CS=0.02,LAG=0.5,LAG5=0.25,SCORR=1,PROC=2\r");
    EXPECT_EQ(c.m_burstHrPlans[1].cells, 10);
    EXPECT_DOUBLE_EQ(c.m_burstHrPlans[1].cellSize, 0.02);
    EXPECT_DOUBLE_EQ(c.m_burstHrPlans[1].lag, 0.5);
    EXPECT_DOUBLE_EQ(c.m_burstHrPlans[1].lag5, 0.25);
    EXPECT_EQ(c.m_burstHrPlans[1].scorr, 1);
    EXPECT_EQ(c.m_burstHrPlans[1].processing, 2);
    EXPECT_EQ(c.m_burstPlans[0].cells, 0);
    EXPECT_EQ(c.m_burstPlans[1].cells, 0);
    EXPECT_EQ(c.m_burstHrPlans[0].cells, 0);
}

TEST(Vl3rxConfig, KeysThatArePrefixesOfOthersStayApart)
{
    // The longer key of each pair comes first in the line. A search for "VR" that stopped at "VR5"
    // would read 2.5 instead of 1.25.
    const auto c = Parsed("GETBURST,VR5=2.5,VR=1.25,HR5=1,HR=0,SR=8,NS=2048\r");
    EXPECT_DOUBLE_EQ(c.m_burstPlans[0].velocityRange, 1.25);
    EXPECT_DOUBLE_EQ(c.m_burstPlans[0].velocityRange5, 2.5);
    EXPECT_EQ(c.m_burstPlans[0].highResolution5, 1);
    EXPECT_EQ(c.m_burstPlans[0].highResolution, 0);
    EXPECT_EQ(c.m_burstPlans[0].samplingRate, 8);
    EXPECT_EQ(c.m_burstPlans[0].samples, 2048);
}

TEST(Vl3rxConfig, CoordinateSystemTexts)
{
    struct Case {
        const char* value;
        int expected;
    };
    // The name is looked for inside the value, so quotes or other characters around it do no harm,
    // as xENUx shows. An empty value falls back to 2, the same as BEAM.
    for (const Case& tc : {Case{"\"BEAM\"", 2}, Case{"\"XYZ\"", 1}, Case{"\"ENU\"", 0}, Case{"xENUx", 0},
                           Case{"", 2}}) {
        const auto c = Parsed(std::string("GETAVG1,CY=") + tc.value + "\r");
        EXPECT_EQ(c.m_avgPlans[1].coordinateSystem, tc.expected) << tc.value;
    }
}

TEST(Vl3rxConfig, FlagsAreExactlyOne)
{
    // The season flags go by key, EN, EN2 and EN3 to indexes 0, 1 and 2. PLAN1 and IDLE1 have
    // values that differ from PLAN and IDLE, so a mix-up of the keys would show.
    const auto c = Parsed("GETSEASON1,EN=1,EN2=1,EN3=0\rGETALTERNATE,EN=2,PLAN=1,IDLE=30,PLAN1=0,IDLE1=60\r");
    EXPECT_EQ(c.m_seasonEnabled[0], 1);
    EXPECT_EQ(c.m_seasonEnabled[1], 1);
    EXPECT_EQ(c.m_seasonEnabled[2], 0);
    EXPECT_EQ(c.m_alternateEnabled, 0); // 2 is not 1
    EXPECT_EQ(c.m_alternatePlan, 1);
    EXPECT_EQ(c.m_alternateIdle, 30);
    EXPECT_EQ(c.m_alternateIdle1, 60);
}

TEST(Vl3rxConfig, BroadbandAndMalformedNumbers)
{
    // A value that does not start with a number counts as 0. For x1 the digit further on is not
    // searched for, so the cell size is 0 and not 1.
    const auto c = Parsed("GETAVG,BW=\"BROAD\",NC=abc,CS=x1,MUX=1,ALTI=1,BT=1,ICE=1\r");
    EXPECT_EQ(c.m_avgPlans[0].broadband, 1);
    EXPECT_EQ(c.m_avgPlans[0].cells, 0);
    EXPECT_DOUBLE_EQ(c.m_avgPlans[0].cellSize, 0.0);
    EXPECT_EQ(c.m_avgPlans[0].mux, 1);
    EXPECT_EQ(c.m_avgPlans[0].ice, 1);
    EXPECT_EQ(Parsed("GETAVG,BW=\"NARROW\"\r").m_avgPlans[0].broadband, 0);
}

TEST(Vl3rxConfig, TransformMatricesByPlan)
{
    // The first index is the line: average plans at 0 and 1, burst plans at 2 and 3. The key gives
    // row and column from 1 and the array counts from 0, so M41 on GETXFAVG lands in [0][3][0].
    const auto c = Parsed(
        "GETXFAVG,ROWS=4,COLS=4,M11=1.1,M12=1.2,M14=1.4,M41=4.1,M44=4.4\r"
        "GETXFAVG1,M23=2.3\r"
        "GETXFBURST,M32=3.2\r"
        "GETXFBURST1,M44=-1\r");
    EXPECT_DOUBLE_EQ(c.m_transforms[0][0][0], 1.1);
    EXPECT_DOUBLE_EQ(c.m_transforms[0][0][1], 1.2);
    EXPECT_DOUBLE_EQ(c.m_transforms[0][0][3], 1.4);
    EXPECT_DOUBLE_EQ(c.m_transforms[0][3][0], 4.1);
    EXPECT_DOUBLE_EQ(c.m_transforms[0][3][3], 4.4);
    EXPECT_DOUBLE_EQ(c.m_transforms[1][1][2], 2.3);
    EXPECT_DOUBLE_EQ(c.m_transforms[2][2][1], 3.2);
    EXPECT_DOUBLE_EQ(c.m_transforms[3][3][3], -1.0);
}

TEST(Vl3rxConfig, BeamGeometrySelectionLastsAcrossLines)
{
    // The third line names no beam, so its PHI goes to beam 5 from the line before. The last line
    // replaces the THETA of 0 that beam 5 was given earlier.
    const auto c = Parsed(
        "BEAMCFGLIST,BEAM=1,THETA=25.0,PHI=0.0\r"
        "BEAMCFGLIST,BEAM=5,THETA=0.0,PHI=0.0\r"
        "BEAMCFGLIST,PHI=90.0\r"
        "BEAMCFGLIST,BEAM=9,THETA=7\r");
    EXPECT_DOUBLE_EQ(c.m_beamGeometry[0].theta, 25.0);
    EXPECT_DOUBLE_EQ(c.m_beamGeometry[4].phi, 90.0);
    EXPECT_DOUBLE_EQ(c.m_beamGeometry[4].theta, 7.0); // above 5 selects the fifth
}

TEST(Vl3rxConfig, NoBeamSelectedWritesNothing)
{
    CVl3rxConfig c;
    // Two other values are set first to show that the beam lines leave them alone. A missing BEAM,
    // a 0 and a negative number must all write nothing, unlike a number above 5, which is brought
    // down to 5.
    c.Parse("GETUSER,POFF=1.5,DECL=2.5\r");
    c.Parse("BEAMCFGLIST,THETA=11,PHI=12\rBEAMCFGLIST,BEAM=0,THETA=13,PHI=14\rBEAMCFGLIST,BEAM=-3,THETA=15\r");
    EXPECT_DOUBLE_EQ(c.m_pressureOffset, 1.5);
    EXPECT_DOUBLE_EQ(c.m_declination, 2.5);
    for (const auto& b : c.m_beamGeometry) {
        EXPECT_EQ(b.theta, 0.0);
        EXPECT_EQ(b.phi, 0.0);
    }
}

TEST(Vl3rxConfig, LongTextsAreCutTo63)
{
    const std::string longName(100, 'N');
    // 64 is the shortest length that gets cut. The quotes around the other name do not count
    // toward its 63 characters.
    const auto c = Parsed("ID,STR=\"" + longName + "\"\rGETPLAN,FN=" + std::string(64, 'F') + "\r");
    EXPECT_EQ(c.m_instrumentName, std::string(63, 'N'));
    EXPECT_EQ(c.m_plans[0].fileName, std::string(63, 'F'));
}

TEST(Vl3rxConfig, SecondParseOverwritesOnlyItsKeys)
{
    CVl3rxConfig c;
    c.Parse("GETAVG,NC=20,CS=2.0\r");
    // CS is absent here, so it keeps the 2.0 of the first call. The other two lines also carry NC,
    // but their names are not handled, and the 99 and 98 must not reach the plan.
    c.Parse("GETAVG,NC=30\rUNKNOWN,NC=99\rGETINST,NC=98\r");
    EXPECT_EQ(c.m_avgPlans[0].cells, 30);
    EXPECT_DOUBLE_EQ(c.m_avgPlans[0].cellSize, 2.0);
}

TEST(Vl3rxConfig, HugeFrequencySaturates)
{
    // In hertz this would be 99,999,999,000, far more than an int holds, so the result stops at
    // the largest int instead of wrapping.
    const auto c = Parsed("BOARDSENSGET,HF=99999999\r");
    EXPECT_EQ(c.m_headFrequency, 2147483647);
}

TEST(Vl3rxConfig, PlanBeamCounts)
{
    struct Case {
        int instrumentBeams;
        int nb;
        int ch;
        bool vertical;
        int slant;
    };
    // The digits of the channel number name the beams, and a 5 means the vertical one: 1235 with
    // four beams leaves three slanted. With no channels the count decides, and a count of 0 means
    // all beams of the instrument, so five give four slanted and one vertical. A count of 6 is
    // treated as four slanted beams with no vertical one.
    const Case cases[] = {
        {5, 5, 0, true, 4},  {5, 4, 1234, false, 4}, {5, 5, 12345, true, 4}, {5, 3, 0, false, 3},
        {5, 0, 0, true, 4},  {5, 1, 0, false, 1},    {4, 0, 0, false, 4},    {5, 4, 1235, true, 3},
        {5, 6, 0, false, 4},
    };
    for (const Case& tc : cases) {
        CVl3rxConfig c;
        c.m_beams = tc.instrumentBeams;
        // The same settings go into average plan 1 and burst plan 0, so both pairs of methods are
        // checked against one table and with different plan indexes.
        c.m_avgPlans[1].beams = tc.nb;
        c.m_avgPlans[1].channels = tc.ch;
        c.m_burstPlans[0].beams = tc.nb;
        c.m_burstPlans[0].channels = tc.ch;
        EXPECT_EQ(c.AvgPlanHasVerticalBeam(1), tc.vertical) << tc.nb << "/" << tc.ch;
        EXPECT_EQ(c.AvgPlanSlantBeams(1), tc.slant) << tc.nb << "/" << tc.ch;
        EXPECT_EQ(c.BurstPlanHasVerticalBeam(0), tc.vertical) << tc.nb << "/" << tc.ch;
        EXPECT_EQ(c.BurstPlanSlantBeams(0), tc.slant) << tc.nb << "/" << tc.ch;
    }
    const CVl3rxConfig empty;
    // A plan number outside the table is answered, not refused: no vertical beam, and a slant
    // count of 1 rather than 0.
    EXPECT_FALSE(empty.AvgPlanHasVerticalBeam(7));
    EXPECT_EQ(empty.BurstPlanSlantBeams(-1), 1);
}

} // namespace
