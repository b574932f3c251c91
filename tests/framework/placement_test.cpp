/*
 * Checks how a stored 44-byte window placement record is applied to an MDI child frame and read
 * back from it. The records are written as hex text, turned into bytes, applied to a frame in an
 * 800 x 600 area, and compared with the frame's state, its restored rectangle and the record it
 * then gives. Further tests cover rejected input and a frame maximised by hand.
 */
#include "framework/placement.h"

#include <QDir>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTest>

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

// Takes two hex digits for each byte and skips the spaces between groups. Each group needs an even
// number of digits, because the pointer moves on by two without looking.
std::vector<std::uint8_t> FromHex(const char* hex)
{
    std::vector<std::uint8_t> out;
    for (const char* p = hex; *p;) {
        if (*p == ' ') {
            ++p;
            continue;
        }
        unsigned v = 0;
        std::sscanf(p, "%2x", &v);
        out.push_back(static_cast<std::uint8_t>(v));
        p += 2;
    }
    return out;
}

std::string ToHex(const std::array<std::uint8_t, 44>& bytes)
{
    std::string out;
    char buf[4];
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        // A space follows every fourth byte except the last, so the text has the form of the
        // literals below: byte 3 gets one, byte 43 does not. The buffer of 4 just holds two
        // digits, the space and the terminator.
        std::snprintf(buf, sizeof buf, i % 4 == 3 && i + 1 < bytes.size() ? "%02X " : "%02X", bytes[i]);
        out += buf;
    }
    return out;
}

// An 800 x 600 area with one frame in it, shown offscreen.
struct Area {
    Area()
    {
        // Without a border the whole 800 x 600 is left for frames, which the clamped cases count
        // on.
        mdi.setFrameShape(QFrame::NoFrame);
        mdi.resize(800, 600);
        frame = mdi.addSubWindow(new QLabel(QStringLiteral("frame")));
        frame->setGeometry(5, 5, 200, 150);
        mdi.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&mdi, 60000));
        // Tracking starts while the frame still has its normal geometry, before a test can
        // maximise or minimise it.
        fw::TrackNormalGeometry(*frame);
    }
    QMdiArea mdi;
    QMdiSubWindow* frame = nullptr;
};

// The record read back need not equal the stored one: the frame's state and its corrected
// rectangle decide what it contains.
struct GoldenCase {
    const char* name;
    const char* stored;        // the record as stored
    Qt::WindowStates state;    // what the frame shows
    QRect normal;              // its restored geometry
    const char* readBack;      // the record read from the frame
};

class PlacementGolden : public ::testing::TestWithParam<GoldenCase> {};

TEST_P(PlacementGolden, BytesBothWays)
{
    const GoldenCase& c = GetParam();
    Area a;
    ASSERT_TRUE(fw::ApplyPlacementBytes(*a.frame, FromHex(c.stored)));
    // The mask drops other bits of the state, such as the one for an active window.
    EXPECT_EQ(a.frame->windowState() & (Qt::WindowMaximized | Qt::WindowMinimized), c.state);
    const fw::WindowPlacement read = fw::PlacementOf(*a.frame);
    EXPECT_EQ(ToHex(read.ToBytes()), c.readBack);
    // The record holds left, top, right and bottom, while QRect takes a width and a height, so the
    // edges are subtracted.
    EXPECT_EQ(QRect(read.normalPosition[0], read.normalPosition[1], read.normalPosition[2] - read.normalPosition[0],
                    read.normalPosition[3] - read.normalPosition[1]),
              c.normal);
    // A maximised or minimised frame has another geometry at the moment, so its normal rectangle
    // can be checked only through the record.
    if (c.state == Qt::WindowNoState)
        EXPECT_EQ(a.frame->geometry(), c.normal);
    // The picture is for looking at; whether it could be saved does not affect the test.
    QDir().mkpath(QStringLiteral(KALVO_SCREENSHOT_DIR));
    a.mdi.grab().save(QStringLiteral(KALVO_SCREENSHOT_DIR "/placement_%1.png").arg(QString::fromLatin1(c.name)));
}

// The minimised record comes back with other values in its second, fourth and fifth groups, and
// the hidden one as a normal one. In the clamped case the width of 1000 shrinks to 800 and the
// corner moves to 0, 0, while the height of 200 fits and stays.
INSTANTIATE_TEST_SUITE_P(
    Records, PlacementGolden,
    ::testing::Values(
        GoldenCase{"maximised",
                   "2C000000 00000000 03000000 FFFFFFFF FFFFFFFF FFFFFFFF FFFFFFFF 0A000000 14000000 9A010000 40010000",
                   Qt::WindowMaximized, QRect(10, 20, 400, 300),
                   "2C000000 00000000 03000000 FFFFFFFF FFFFFFFF FFFFFFFF FFFFFFFF 0A000000 14000000 9A010000 40010000"},
        GoldenCase{"minimised",
                   "2C000000 02000000 02000000 00000000 00000000 FFFFFFFF FFFFFFFF 0A000000 14000000 9A010000 40010000",
                   Qt::WindowMinimized, QRect(10, 20, 400, 300),
                   "2C000000 00000000 02000000 FFFFFFFF FFFFFFFF FFFFFFFF FFFFFFFF 0A000000 14000000 9A010000 40010000"},
        GoldenCase{"normal",
                   "2C000000 00000000 01000000 FFFFFFFF FFFFFFFF FFFFFFFF FFFFFFFF 0A000000 14000000 9A010000 40010000",
                   Qt::WindowNoState, QRect(10, 20, 400, 300),
                   "2C000000 00000000 01000000 FFFFFFFF FFFFFFFF FFFFFFFF FFFFFFFF 0A000000 14000000 9A010000 40010000"},
        // Another show command (hide, 0) shows the frame normally.
        GoldenCase{"hidden",
                   "2C000000 00000000 00000000 FFFFFFFF FFFFFFFF FFFFFFFF FFFFFFFF 0A000000 14000000 9A010000 40010000",
                   Qt::WindowNoState, QRect(10, 20, 400, 300),
                   "2C000000 00000000 01000000 FFFFFFFF FFFFFFFF FFFFFFFF FFFFFFFF 0A000000 14000000 9A010000 40010000"},
        // A rectangle of a larger screen: 1000 wide from x 700, y -50: into 800 x 600.
        GoldenCase{"clamped",
                   "2C000000 00000000 01000000 FFFFFFFF FFFFFFFF FFFFFFFF FFFFFFFF BC020000 CEFFFFFF A4060000 96000000",
                   Qt::WindowNoState, QRect(0, 0, 800, 200),
                   "2C000000 00000000 01000000 FFFFFFFF FFFFFFFF FFFFFFFF FFFFFFFF 00000000 00000000 20030000 C8000000"},
        // Extreme values of a damaged record: no overflow, inside the area.
        GoldenCase{"extreme",
                   "2C000000 00000000 01000000 FFFFFFFF FFFFFFFF FFFFFFFF FFFFFFFF 00000080 00000080 FFFFFF7F FFFFFF7F",
                   Qt::WindowNoState, QRect(0, 0, 800, 600),
                   "2C000000 00000000 01000000 FFFFFFFF FFFFFFFF FFFFFFFF FFFFFFFF 00000000 00000000 20030000 58020000"}));

TEST(Placement, AllZeroOrAnotherLengthChangesNothing)
{
    Area a;
    const QRect before = a.frame->geometry();
    // This one has the right length, so it is refused for its contents alone.
    EXPECT_FALSE(fw::ApplyPlacementBytes(*a.frame, std::vector<std::uint8_t>(44, 0)));
    // A valid record that would maximise the frame, so accepting it by mistake at 45 or 43 bytes
    // would show in the checks at the end.
    std::vector<std::uint8_t> good =
        FromHex("2C000000 00000000 03000000 FFFFFFFF FFFFFFFF FFFFFFFF FFFFFFFF 0A000000 14000000 9A010000 40010000");
    std::vector<std::uint8_t> longer = good;
    longer.push_back(0);
    EXPECT_FALSE(fw::ApplyPlacementBytes(*a.frame, longer));
    good.pop_back();
    EXPECT_FALSE(fw::ApplyPlacementBytes(*a.frame, good));
    EXPECT_FALSE(fw::ApplyPlacementBytes(*a.frame, {}));
    EXPECT_EQ(a.frame->geometry(), before);
    EXPECT_FALSE(a.frame->isMaximized());
}

TEST(Placement, AMaximisedFrameKeepsItsRestoredRectangle)
{
    Area a;
    a.frame->setGeometry(30, 40, 300, 200);
    a.frame->showMaximized();
    const fw::WindowPlacement p = fw::PlacementOf(*a.frame);
    EXPECT_EQ(p.showCmd, 3u);
    EXPECT_EQ(p.normalPosition[0], 30);
    // The fourth value is the bottom edge: top 40 plus height 200.
    EXPECT_EQ(p.normalPosition[3], 240);
    a.frame->showNormal();
    // Reading the placement must not disturb the frame, which still returns to the rectangle it
    // had before.
    EXPECT_EQ(a.frame->geometry(), QRect(30, 40, 300, 200));
}

} // namespace
