/*
 * Checks a progress bar that draws text over its fill: first its numbers, then its rendered
 * pixels, and last its place in a status bar. The tables feed one case at a time into a fresh
 * control and compare the position it ends at. The pane tests go through SetMainFrameProgress, a
 * free function that reaches the pane last given to SetMainFrameProgressPane, so StatusBarFixture
 * registers its pane and takes it out again. The marquee direction is shared between controls in
 * the same way, and the test that turns it resets it before and after.
 */
#include "app/textprogressctrl.h"

#include "app/statusprogress.h"

#include <QDir>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QStatusBar>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <ostream>

namespace {

const QString kScreenshots = QStringLiteral(KALVO_SCREENSHOT_DIR);

void SaveShot(const QImage& image, const QString& name)
{
    // Does nothing if the directory is already there. A failed save below ends this helper but
    // lets the calling test go on to its pixel checks.
    QDir().mkpath(kScreenshots);
    ASSERT_TRUE(image.save(kScreenshots + QLatin1Char('/') + name));
}

// ---------------------------------------------------------------- range, clamp, wrap

struct ClampCase {
    // The cases fill these fields by position, so their order matters. The block is a percentage
    // of the range and counts only in marquee mode.
    int minimum;
    int maximum;
    bool marquee;
    int block;
    int set;
    int expected;
};

// GoogleTest finds this by the type's namespace and uses it to name the case in a failure. The
// expected value is left out, as the failed comparison prints it.
void PrintTo(const ClampCase& c, std::ostream* os)
{
    *os << c.minimum << ".." << c.maximum << (c.marquee ? " marquee " : " ") << c.block << " set " << c.set;
}

class ProgressClamp : public testing::TestWithParam<ClampCase> {};

TEST_P(ProgressClamp, PositionIsKeptWithinTheRangeOrTheMarqueesOverrun)
{
    const ClampCase& c = GetParam();
    CTextProgressCtrl ctrl;
    ctrl.SetRange32(c.minimum, c.maximum);
    ctrl.SetMarqueeBlock(c.block);
    ctrl.SetMarquee(c.marquee, 30);
    // The position goes in last, because the range, the block and the mode together decide the
    // limit it is held to.
    ctrl.SetPos(c.set);
    EXPECT_EQ(ctrl.GetPos(), c.expected);
}

// In marquee mode the upper limit is the maximum plus the block's share of the range: 0 to 100
// with a block of 20 allows 120, with 50 it allows 150. The share is cut to a whole number, so 0
// to 7 with 20 per cent gives 7 + 1 = 8. Without the marquee the block has no effect and 250
// becomes 100.
INSTANTIATE_TEST_SUITE_P(Cases, ProgressClamp,
                         testing::Values(ClampCase{0, 100, false, 20, 37, 37}, ClampCase{0, 100, false, 20, 250, 100},
                                         ClampCase{0, 100, false, 20, -5, 0}, ClampCase{10, 20, false, 20, 5, 10},
                                         ClampCase{0, 100, true, 20, 250, 120}, ClampCase{0, 100, true, 20, 119, 119},
                                         ClampCase{0, 100, true, 50, 250, 150}, ClampCase{0, 7, true, 20, 100, 8},
                                         ClampCase{-50, 50, false, 20, -51, -50}));

struct WrapCase {
    int minimum;
    int maximum;
    int step;
    int from;
    int expected;
};

void PrintTo(const WrapCase& c, std::ostream* os)
{
    *os << c.minimum << ".." << c.maximum << " step " << c.step << " from " << c.from;
}

class ProgressWrap : public testing::TestWithParam<WrapCase> {};

TEST_P(ProgressWrap, StepWrapsAroundTheRange)
{
    const WrapCase& c = GetParam();
    CTextProgressCtrl ctrl;
    ctrl.SetRange32(c.minimum, c.maximum);
    ctrl.SetPos(c.from);
    ctrl.SetStep(c.step);
    // StepIt answers with the position before the step, so the new one is read separately.
    EXPECT_EQ(ctrl.StepIt(), c.from);
    EXPECT_EQ(ctrl.GetPos(), c.expected);
}

// A step past one end goes on from the other by the amount it overshot: 95 + 10 = 105 gives 5, and
// 5 - 10 = -5 gives 95. Landing on the maximum is not past it, so 90 + 10 stays at 100. With a
// range of 20 to 40, 38 + 5 = 43 is 3 too far and gives 23.
INSTANTIATE_TEST_SUITE_P(Cases, ProgressWrap,
                         testing::Values(WrapCase{0, 100, 1, 100, 1}, WrapCase{0, 100, 1, 37, 38},
                                         WrapCase{0, 100, 10, 95, 5}, WrapCase{0, 100, -10, 5, 95},
                                         WrapCase{0, 100, 10, 90, 100}, WrapCase{20, 40, 5, 38, 23}));

TEST(TextProgressCtrl, RangeAndColoursAnswerLikeTheSystemBar)
{
    CTextProgressCtrl ctrl;
    // The setters for the range return the one before, low end in the lower 16 bits and high end
    // in the upper 16; here that is the default 0 to 100.
    EXPECT_EQ(ctrl.SetRange(5, 60), 0u | (100u << 16));
    EXPECT_EQ(ctrl.SetRange32(-1, 70000), 5u | (60u << 16));
    CTextProgressCtrl::Range r;
    // Neither -1 nor 70000 fits into 16 unsigned bits, so this range is read through GetRange,
    // which returns one end and fills in both.
    EXPECT_EQ(ctrl.GetRange(true, &r), -1);
    EXPECT_EQ(ctrl.GetRange(false), 70000);
    EXPECT_EQ(r.low, -1);
    EXPECT_EQ(r.high, 70000);
    // The step is 10 until it is set, and the setter returns the old one.
    EXPECT_EQ(ctrl.SetStep(3), 10);
    EXPECT_EQ(ctrl.SetPos(12), 0);
    // 12 - 20 = -8 lies below the range and is held at -1; the answer is again the position before
    // the move.
    EXPECT_EQ(ctrl.DeltaPos(-20), 12);
    EXPECT_EQ(ctrl.GetPos(), -1);

    // Unset colours are the system's.
    EXPECT_EQ(ctrl.GetBarColor(), ctrl.palette().color(QPalette::Highlight));
    EXPECT_EQ(ctrl.GetBkColor(), ctrl.palette().color(QPalette::Button));
    EXPECT_EQ(ctrl.GetTextColor(), ctrl.palette().color(QPalette::WindowText));
    EXPECT_EQ(ctrl.GetTextBarColor(), ctrl.palette().color(QPalette::Base));
    // An invalid colour stands for none set. It is what the setter returns the first time, and
    // passing one in brings the system colour back.
    EXPECT_FALSE(ctrl.SetBarColor(Qt::red).isValid());
    EXPECT_EQ(ctrl.SetBarColor(QColor()), QColor(Qt::red));
    EXPECT_EQ(ctrl.GetBarColor(), ctrl.palette().color(QPalette::Highlight));

    EXPECT_EQ(ctrl.SetTextAlign(CTextProgressCtrl::AlignRight), CTextProgressCtrl::AlignCenter);
    EXPECT_TRUE(ctrl.SetShowPercent(false));
    // Unlike the setters above, this one returns the value now in force, not the one before.
    EXPECT_EQ(ctrl.SetMarqueeBlock(30), 30);
}

TEST(TextProgressCtrl, MarqueeRunsToItsLimitAndBackAndSwitchesThePercentageOff)
{
    // The direction outlives a control, so a test that ran earlier could otherwise leave it
    // pointing down.
    CTextProgressCtrl::ResetMarqueeDirection();
    CTextProgressCtrl ctrl;
    ctrl.SetText(QStringLiteral("Busy  "));
    EXPECT_TRUE(ctrl.SetMarquee(true, 30));
    EXPECT_TRUE(ctrl.IsMarquee());
    EXPECT_FALSE(ctrl.GetShowPercent());
    EXPECT_EQ(ctrl.DisplayText(), QStringLiteral("Busy  "));
    // 100 plus the default block of 20 per cent.
    EXPECT_EQ(ctrl.MarqueeLimit(), 120);

    ctrl.SetPos(118);
    // The call made at 120 both turns the direction and moves, so the limit is shown for one step
    // and not two.
    const int expected[] = {119, 120, 119, 118};
    // Up to the limit, then the direction turns.
    for (int want : expected) {
        ctrl.MarqueeStep();
        EXPECT_EQ(ctrl.GetPos(), want);
    }
    EXPECT_EQ(CTextProgressCtrl::MarqueeDirection(), -1);
    ctrl.SetPos(1);
    ctrl.MarqueeStep(); // 1 -> 0
    ctrl.MarqueeStep(); // at the minimum: turns, 0 -> 1
    EXPECT_EQ(ctrl.GetPos(), 1);
    EXPECT_EQ(CTextProgressCtrl::MarqueeDirection(), 1);

    // The answer is the mode just set. With the marquee off the limit is the plain maximum again,
    // so 250 ends at 100.
    EXPECT_FALSE(ctrl.SetMarquee(false, 0));
    ctrl.SetPos(250);
    EXPECT_EQ(ctrl.GetPos(), 100);
    CTextProgressCtrl::ResetMarqueeDirection();
}

// ---------------------------------------------------------------- painting

QImage Render(CTextProgressCtrl& ctrl)
{
    QImage image(ctrl.size(), QImage::Format_RGB32);
    // A colour the bar does not use, so that a pixel left unpainted can be recognised.
    image.fill(QColor(255, 0, 255));
    // With no render flags the widget's background is not filled in beforehand, so the pixels that
    // change are those the control paints itself.
    ctrl.render(&image, QPoint(), QRegion(), QWidget::RenderFlags());
    return image;
}

TEST(TextProgressCtrl, NothingIsPaintedWhenTheRangeIsEmpty)
{
    // A range counts as empty when its ends are equal and also when they are the wrong way round.
    for (const auto& [minimum, maximum] : {std::pair{0, 0}, std::pair{50, 10}}) {
        CTextProgressCtrl ctrl;
        ctrl.resize(300, 20);
        ctrl.SetText(QStringLiteral("Reading raw profile data...  "));
        ctrl.SetRange32(minimum, maximum);
        const QImage image = Render(ctrl);
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                ASSERT_EQ(image.pixelColor(x, y), QColor(255, 0, 255)) << minimum << " " << maximum;
    }
}

TEST(TextProgressCtrl, At37PercentTheBarFillsTheLeftAndTheTextChangesColourAtItsEdge)
{
    const QColor bar(20, 60, 200);
    const QColor background(235, 235, 235);
    const QColor text(0, 0, 0);
    const QColor textOnBar(255, 255, 255);
    CTextProgressCtrl ctrl;
    ctrl.resize(300, 20);
    ctrl.SetText(QStringLiteral("Reading raw profile data...  "));
    ctrl.SetBarColor(bar);
    ctrl.SetBkColor(background);
    ctrl.SetTextColor(text);
    ctrl.SetTextBarColor(textOnBar);
    ctrl.SetPos(37);
    EXPECT_EQ(ctrl.DisplayText(), QStringLiteral("Reading raw profile data...  37%"));

    const QImage image = Render(ctrl);
    SaveShot(image, QStringLiteral("progress_37.png"));
    // Rows 1 and 18 lie just inside the top and bottom edges, clear of the centred text, so the
    // plain fill can be read there.
    EXPECT_EQ(image.pixelColor(30, 1), bar);    // 10 % of the width
    EXPECT_EQ(image.pixelColor(270, 1), background); // 90 %
    EXPECT_EQ(image.pixelColor(30, 18), bar);
    EXPECT_EQ(image.pixelColor(270, 18), background);

    // The bar ends at 1 + int(298 x 0.37) = 111; the centred text lies on
    // both sides of it, in the text-on-bar colour left of the edge and in
    // the text colour right of it.
    const int edge = 1 + static_cast<int>(298 * 0.37);
    EXPECT_EQ(image.pixelColor(edge - 1, 1), bar);
    EXPECT_EQ(image.pixelColor(edge, 1), background);
    int onBarLeft = 0, textLeft = 0, onBarRight = 0, textRight = 0;
    // Exact matches are counted and blended pixels at the edges of the letters are passed over.
    // The two zero counts below show that neither text colour crosses the edge of the bar.
    for (int y = 1; y < 19; ++y) {
        for (int x = 1; x < 299; ++x) {
            const QColor c = image.pixelColor(x, y);
            const bool left = x < edge;
            if (c == textOnBar)
                ++(left ? onBarLeft : onBarRight);
            else if (c == text)
                ++(left ? textLeft : textRight);
        }
    }
    EXPECT_GT(onBarLeft, 10);
    EXPECT_GT(textRight, 10);
    EXPECT_EQ(textLeft, 0);
    EXPECT_EQ(onBarRight, 0);
}

TEST(TextProgressCtrl, AlignmentAndVerticalBarPlaceTheFill)
{
    CTextProgressCtrl ctrl;
    ctrl.resize(20, 100);
    ctrl.SetVertical(true);
    ctrl.SetBarColor(Qt::blue);
    ctrl.SetBkColor(Qt::white);
    ctrl.SetShowPercent(false);
    ctrl.SetPos(50);
    const QImage image = Render(ctrl);
    SaveShot(image, QStringLiteral("progress_vertical_50.png"));
    EXPECT_EQ(image.pixelColor(10, 90), QColor(Qt::blue));  // filled from the bottom
    EXPECT_EQ(image.pixelColor(10, 10), QColor(Qt::white));

    // A marquee block of 20 % ends at the position and starts 20 % earlier.
    CTextProgressCtrl m;
    // 102 wide leaves 100 inside the border, one pixel for each per cent. At position 60 the block
    // covers about 40 to 60, so the samples at 30, 50 and 70 fall before, in and after it.
    m.resize(102, 10);
    m.SetBarColor(Qt::blue);
    m.SetBkColor(Qt::white);
    m.SetMarquee(true, 0);
    m.SetPos(60);
    const QImage mi = Render(m);
    EXPECT_EQ(mi.pixelColor(30, 5), QColor(Qt::white));
    EXPECT_EQ(mi.pixelColor(50, 5), QColor(Qt::blue));
    EXPECT_EQ(mi.pixelColor(70, 5), QColor(Qt::white));
}

// ---------------------------------------------------------------- the status-bar pane

struct StatusBarFixture {
    // The window owns the status bar and the labels through their Qt parents; the pane is owned
    // here and works on the bar by pointer.
    StatusBarFixture()
    {
        bar = new QStatusBar(&window);
        auto* layout = new QHBoxLayout(&window);
        layout->addWidget(bar);
        company = new QLabel(QStringLiteral("Quorel"), bar);
        message = new QLabel(QStringLiteral("Ready"), bar);
        bar->addWidget(company);
        bar->addWidget(message, 1);
        window.resize(900, 40);
        window.show();
        pane = std::make_unique<CStatusProgress>(bar);
        SetMainFrameProgressPane(pane.get());
    }
    // Unregisters the pane before the members go. They are destroyed in reverse order, the pane
    // before the window and the bar it was given.
    ~StatusBarFixture() { SetMainFrameProgressPane(nullptr); }

    QWidget window;
    QStatusBar* bar = nullptr;
    QLabel* company = nullptr;
    QLabel* message = nullptr;
    std::unique_ptr<CStatusProgress> pane;
};

TEST(StatusProgress, ShowPutsA300WideBarBetweenCompanyAndMessage)
{
    StatusBarFixture f;
    f.pane->ShowProgress("Processing data...  ");
    CTextProgressCtrl* ctrl = f.pane->Control();
    ASSERT_NE(ctrl, nullptr);
    // The status bar laid out with the bar in it.
    (void)QTest::qWaitFor([&] { return ctrl->width() == 300 && f.company->x() < ctrl->x() && ctrl->x() < f.message->x(); },
                    60000);
    EXPECT_EQ(ctrl->width(), 300);
    EXPECT_EQ(ctrl->Text(), QStringLiteral("Processing data...  "));
    EXPECT_LT(f.company->x(), ctrl->x());
    EXPECT_LT(ctrl->x(), f.message->x());
    // Kept as a number, since the control has left the status bar once HideProgress returns.
    const int ctrlLeft = ctrl->x();
    EXPECT_EQ(ctrl->GetRange(true), 0);
    EXPECT_EQ(ctrl->GetRange(false), 100);
    EXPECT_EQ(ctrl->GetPos(), 0);

    SetMainFrameProgress(37);
    EXPECT_EQ(ctrl->GetPos(), 37);
    EXPECT_EQ(ctrl->DisplayText(), QStringLiteral("Processing data...  37%"));
    SaveShot(f.window.grab().toImage(), QStringLiteral("statusbar_progress_37.png"));

    f.pane->HideProgress();
    EXPECT_EQ(f.pane->Control(), nullptr);
    // The list is empty straight away, without a turn of the event loop, so the control is not
    // left in the bar for a later deletion.
    EXPECT_TRUE(f.bar->findChildren<CTextProgressCtrl*>().isEmpty());
    // The panes beside it stay, the message pane where the bar stood.
    EXPECT_TRUE(f.company->isVisible());
    EXPECT_TRUE(f.message->isVisible());
    EXPECT_TRUE(QTest::qWaitFor([&] { return f.message->x() < ctrlLeft + 10; }, 60000)) << f.message->x();
    SetMainFrameProgress(50); // no pane: nothing happens
    f.pane->HideProgress();   // nor here
}

TEST(StatusProgress, HundredAndOneStepsOfZeroEndAtOneAndValuesAreClamped)
{
    StatusBarFixture f;
    f.pane->ShowProgress("Reading raw profile data...  ");
    // A value of 0 moves the bar one step on instead of setting it to 0. A hundred calls bring it
    // to 100, and the next wraps round to 1.
    for (int i = 0; i < 101; ++i)
        SetMainFrameProgress(0);
    EXPECT_EQ(f.pane->Control()->GetPos(), 1);

    // Other values set the position directly and are held to 0 to 100; -5 therefore reaches 0,
    // which a plain 0 does not do.
    const std::pair<int, int> cases[] = {{250, 100}, {-5, 0}, {37, 37}, {100, 100}};
    for (const auto& [value, position] : cases) {
        SetMainFrameProgress(value);
        EXPECT_EQ(f.pane->Control()->GetPos(), position) << value;
    }
    // A new operation starts from 0 on a fresh bar.
    f.pane->ShowProgress("Processing data...  ");
    EXPECT_EQ(f.pane->Control()->GetPos(), 0);
    EXPECT_EQ(f.bar->findChildren<CTextProgressCtrl*>().size(), 1);
}

TEST(StatusProgress, CallbackWithoutMainFrameIsHarmless)
{
    SetMainFrameProgressPane(nullptr);
    SetMainFrameProgress(0);
    SetMainFrameProgress(42);
    // With no status bar to put it in, ShowProgress makes no control, and the later calls have to
    // cope with that.
    CStatusProgress pane(nullptr);
    pane.ShowProgress("x");
    EXPECT_EQ(pane.Control(), nullptr);
    pane.StepProgress(3);
    pane.HideProgress();
}

// A widget of the bar's window that reports progress from its paint, as a
// chart does that builds its picture while it paints.
class ReportingWidget final : public QWidget {
public:
    ReportingWidget(CTextProgressCtrl& bar, QWidget* parent) : QWidget(parent), bar_(bar) {}
    int paints = 0;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        // Each paint moves the bar on by 10 until it is held at 100.
        bar_.SetPos(bar_.GetPos() + 10);
        // Still painting: the bar must not have ended this painter.
        EXPECT_TRUE(p.isActive());
        p.fillRect(rect(), QColor(0, 160, 0));
        ++paints;
    }

private:
    CTextProgressCtrl& bar_;
};

TEST(TextProgressCtrl, ProgressReportedInAnotherWidgetsPaintIsDrawnAfterThatPaint)
{
    QWidget window;
    window.resize(300, 120);
    auto* bar = new CTextProgressCtrl(&window);
    bar->setGeometry(0, 0, 300, 20);
    bar->SetRange32(0, 100);
    bar->SetBarColor(QColor(20, 60, 200));
    auto* chart = new ReportingWidget(*bar, &window);
    chart->setGeometry(0, 30, 300, 90);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window, 60000));
    // Showing the window has already painted the chart, so the count is taken here and compared
    // after one more paint.
    const int before = chart->paints;
    chart->repaint();
    EXPECT_EQ(chart->paints, before + 1);
    // The window shows both: the chart's fill and the bar at its new place.
    const auto shows = [&] {
        // Grabbing paints the chart as well and so moves the bar again. The sample is taken at
        // half the filled width to allow for a picture one step behind: at position 40 it is at
        // 60, which a bar drawn at 30, about 90 pixels long, still covers.
        const QImage shot = window.grab().toImage();
        return shot.pixelColor(150, 80) == QColor(0, 160, 0) && bar->GetPos() > 0 &&
               shot.pixelColor(bar->width() * bar->GetPos() / 100 / 2, 2) == QColor(20, 60, 200);
    };
    (void)QTest::qWaitFor(shows, 60000);
    const QImage image = window.grab().toImage();
    EXPECT_EQ(image.pixelColor(150, 80), QColor(0, 160, 0));
    EXPECT_GT(bar->GetPos(), 0);
    const int filled = bar->width() * bar->GetPos() / 100;
    EXPECT_EQ(image.pixelColor(filled / 2, 2), QColor(20, 60, 200));
}

} // namespace
