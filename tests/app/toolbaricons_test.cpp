// Every button of every toolbar the program shows, and every pane tab, has
// an icon that is really drawn: the main frame's "Standard" and "Data" bars,
// and the bars of each kind of data window (continuous raw and processed,
// raw and processed waves) as the templates open them from a data file.
// Each bar and the main window go to screenshots/ as PNG for a look by eye.
#include "app/dialogs/opensegmentdlg.h"
#include "app/mainframe.h"
#include "app/mydoctemplate.h"
#include "app/ombrelguiapp.h"
#include "apptestrun.h"
#include "framework/commandrouter.h"
#include "framework/commandtable.h"
#include "framework/icontheme.h"
#include "framework/toolbarset.h"
#include "format/qmconf.h"
#include "testdata/datafilewriter.h"
#include "views/childframe.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QImage>
#include <QMdiArea>
#include <QPainter>
#include <QPixmap>
#include <QTest>
#include <QToolBar>
#include <QToolButton>

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

namespace {

std::string S(const QString& s) { return s.toStdString(); }

// Pixels that are not transparent in a picture of the icon.
int DrawnPixels(const QIcon& icon, int size, qreal ratio)
{
    const QImage image = icon.pixmap(QSize(size, size), ratio).toImage().convertToFormat(QImage::Format_ARGB32);
    int drawn = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            drawn += qAlpha(image.pixel(x, y)) > 64 ? 1 : 0;
    return drawn;
}

// The names of the icon files of the program's theme and the themes it
// inherits, as the search path finds them. A theme answers a name it lacks
// with a shorter one ("kalvo-speed-x" gives "kalvo-speed"): only a file of
// the very name counts.
const std::set<QString>& ThemeFileNames()
{
    static const std::set<QString> names = [] {
        std::set<QString> found;
        for (const QString& root : QIcon::themeSearchPaths())
            for (const QString& theme : {QString::fromLatin1(fw::kIconThemeName), QStringLiteral("breeze"), QStringLiteral("hicolor")}) {
                QDirIterator it(root + QLatin1Char('/') + theme, {QStringLiteral("*.svg"), QStringLiteral("*.png")},
                                QDir::Files, QDirIterator::Subdirectories);
                while (it.hasNext())
                    found.insert(QFileInfo(it.next()).completeBaseName());
            }
        return found;
    }();
    return names;
}

// An icon is there when a theme has a file of its very name (not an empty
// engine standing for a missing name, nor a shorter name's icon) and it
// draws something at 16 and 24 pixels and at twice 16 for a screen of double
// density, each at its full size.
void ExpectDrawnIcon(const QIcon& icon, const std::string& what)
{
    ASSERT_FALSE(icon.isNull()) << what;
    EXPECT_FALSE(icon.availableSizes().isEmpty()) << what;
    EXPECT_TRUE(QIcon::hasThemeIcon(icon.name())) << what << " " << S(icon.name());
    EXPECT_TRUE(ThemeFileNames().count(icon.name())) << what << ": no file " << S(icon.name());
    for (int size : {16, 24}) {
        const QPixmap p = icon.pixmap(QSize(size, size));
        EXPECT_EQ(p.size(), QSize(size, size)) << what;
        EXPECT_GE(DrawnPixels(icon, size, 1.0), size) << what << " at " << size;
    }
    const QPixmap twice = icon.pixmap(QSize(16, 16), 2.0);
    EXPECT_EQ(twice.size(), QSize(32, 32)) << what;
    EXPECT_GE(DrawnPixels(icon, 16, 2.0), 32) << what << " at 16@2x";
}

// Each button of `bar`: its icon is the one its command's row names.
void ExpectIconsOn(QToolBar& bar, std::set<int>& seen)
{
    int buttons = 0;
    for (QAction* a : bar.actions()) {
        if (a->isSeparator() || !a->isVisible())
            continue;
        const int id = fw::CommandIdOf(a);
        const fw::CommandInfo* info = fw::FindCommand(id);
        ASSERT_NE(info, nullptr) << S(bar.windowTitle()) << " " << S(a->text());
        const std::string what = S(bar.windowTitle()) + " / " + info->text;
        ASSERT_NE(info->icon, nullptr) << what;
        EXPECT_EQ(S(a->icon().name()), info->icon) << what;
        ExpectDrawnIcon(a->icon(), what);
        // The button shows the picture, not only its name.
        auto* button = qobject_cast<QToolButton*>(bar.widgetForAction(a));
        ASSERT_NE(button, nullptr) << what;
        EXPECT_NE(button->toolButtonStyle(), Qt::ToolButtonTextOnly) << what;
        EXPECT_FALSE(button->icon().isNull()) << what;
        EXPECT_FALSE(button->toolTip().isEmpty()) << what;
        seen.insert(id);
        ++buttons;
    }
    EXPECT_GT(buttons, 0) << S(bar.windowTitle());
}

void Save(const QImage& image, const QString& name)
{
    QDir().mkpath(QStringLiteral(KALVO_SCREENSHOT_DIR));
    EXPECT_FALSE(image.isNull()) << S(name);
    EXPECT_TRUE(image.save(QStringLiteral(KALVO_SCREENSHOT_DIR "/") + name + QStringLiteral(".png"))) << S(name);
}

// A file of `extension` with waves enabled and a burst every fourth step.
testdata::DataFile WaveFile(const char* extension)
{
    testdata::DataFileSpec spec = testdata::DataFileSpecFor(extension);
    const int interval = spec.burstEvery * spec.stepSeconds;
    spec.configure = [interval](CQmConf& c) {
        c.SetDiagWaveEnabled(1);
        c.SetWaveSamples(16);
        c.SetMeasurementInterval(60);
        c.SetDiagnosticsInterval(interval);
    };
    return testdata::MakeDataFile(spec);
}

} // namespace

TEST(ToolBarIcons, TheMainFramesBarsPaneTabAndWindowShowDrawnIcons)
{
    AppTestRun run;
    run.NoWelcomeDialog();
    COmbrelGUIApp& app = run.Start();
    CMainFrame& frame = *app.GetMainFrame();
    frame.resize(1000, 700);

    std::set<int> seen;
    for (int id : {fw::res::kStandardBar, fw::res::kDataBar}) {
        QToolBar* bar = frame.ToolBars().GetToolBar(id);
        ASSERT_NE(bar, nullptr) << id;
        EXPECT_EQ(bar->toolButtonStyle(), Qt::ToolButtonIconOnly) << id;
        ExpectIconsOn(*bar, seen);
        Save(bar->grab().toImage(), QStringLiteral("toolbar_%1").arg(id));
    }
    // Every button of both bars as built (the two the bars hide come back
    // with a reset).
    for (int id : {fw::res::kStandardBar, fw::res::kDataBar})
        for (int c : fw::ToolBarButtons(id))
            if (c != 0 && c != fw::cmd::kLoadMeasurementPlan && c != fw::cmd::kShowRawPings)
                EXPECT_TRUE(seen.count(c)) << c;
    for (int c : {fw::cmd::kLoadMeasurementPlan, fw::cmd::kShowRawPings})
        ExpectDrawnIcon(fw::CommandIcon(c), fw::FindCommand(c)->text);

    // The tab of the closed "Properties" pane and the icons of the pane list.
    auto* tab = frame.findChild<QToolButton*>(QStringLiteral("pane_tab_%1").arg(CMainFrame::kPropertiesPane));
    ASSERT_NE(tab, nullptr);
    ExpectDrawnIcon(tab->icon(), "pane tab");
    QTRY_VERIFY_WITH_TIMEOUT(tab->isVisible(), 60000);
    Save(tab->grab().toImage(), QStringLiteral("pane_tab_32960"));
    for (int pane : fw::PaneIconOrder())
        ExpectDrawnIcon(fw::PaneIcon(pane), "pane " + std::to_string(pane));
    EXPECT_EQ(fw::PaneIconName(fw::cmd::kPaneProperties), std::string(fw::FindCommand(fw::cmd::kPaneProperties)->icon));
    EXPECT_EQ(fw::PaneIconName(fw::cmd::kAbout), nullptr);

    // The program's own window icon.
    ExpectDrawnIcon(QApplication::windowIcon(), "window icon");
    Save(QApplication::windowIcon().pixmap(QSize(48, 48)).toImage(), QStringLiteral("window_icon_48"));
    Save(frame.grab().toImage(), QStringLiteral("toolbar_icons_main_window"));
}

// The standard actions come from the system's theme, the program's own
// quantities from its compiled-in theme: a name of neither kind is no icon.
TEST(ToolBarIcons, AnUnknownNameIsNoIconAndEveryRowsNameResolves)
{
    AppTestRun run;
    run.NoWelcomeDialog();
    run.Start();
    EXPECT_EQ(QIcon::themeName(), QString::fromLatin1(fw::kIconThemeName));
    EXPECT_TRUE(QIcon::themeSearchPaths().contains(QStringLiteral(":/icons")));
    EXPECT_TRUE(QIcon::fromTheme(QStringLiteral("kalvo-no-such-icon")).isNull());
    EXPECT_FALSE(ThemeFileNames().count(QStringLiteral("kalvo-speed-x")));
    EXPECT_TRUE(ThemeFileNames().count(QStringLiteral("kalvo-speed")));
    EXPECT_TRUE(QIcon::hasThemeIcon(QStringLiteral("document-open"))) << "the system theme is not found";
    EXPECT_TRUE(QIcon::hasThemeIcon(QStringLiteral("kalvo-speed"))) << "the compiled-in theme is not found";
    // A sheet of every command's icon at 16 and 24 pixels and at twice 16,
    // each also four times enlarged pixel by pixel, for a look by eye.
    std::vector<const fw::CommandInfo*> rows;
    for (const fw::CommandInfo& c : fw::AllCommands())
        if (c.icon != nullptr) {
            // The name itself, not a shorter one the theme fell back on.
            EXPECT_EQ(S(fw::CommandIcon(c.id).name()), c.icon);
            ExpectDrawnIcon(fw::CommandIcon(c.id), c.text);
            rows.push_back(&c);
        }
    constexpr int kRow = 100;
    constexpr int kColumn = 520;
    constexpr int kPerColumn = 16;
    constexpr std::size_t kPerSheet = 2 * kPerColumn;
    for (std::size_t first = 0; first < rows.size(); first += kPerSheet) {
        QImage sheet(2 * kColumn, kPerColumn * kRow, QImage::Format_ARGB32);
        sheet.fill(Qt::white);
        QPainter painter(&sheet);
        for (std::size_t i = first; i < std::min(rows.size(), first + kPerSheet); ++i) {
            const QIcon icon = fw::CommandIcon(rows[i]->id);
            const int x = static_cast<int>((i - first) / kPerColumn) * kColumn;
            const int y = static_cast<int>((i - first) % kPerColumn) * kRow;
            const QImage small = icon.pixmap(QSize(16, 16)).toImage();
            const QImage middle = icon.pixmap(QSize(24, 24)).toImage();
            const QImage twice = icon.pixmap(QSize(16, 16), 2.0).toImage();
            painter.drawImage(x + 4, y + 4, small);
            painter.drawImage(x + 24, y + 4, middle);
            painter.drawImage(QRect(x + 4, y + 32, 64, 64), small);
            painter.drawImage(QRect(x + 72, y + 4, 96, 96), middle);
            painter.drawImage(QRect(x + 172, y + 4, 64, 64), twice);
            painter.setPen(Qt::black);
            painter.drawText(QRect(x + 240, y, 280, kRow), Qt::AlignVCenter | Qt::TextWordWrap,
                             QString::fromStdString(fw::ToolTipText(rows[i]->id)) + QLatin1Char('\n') +
                                 QString::fromLatin1(rows[i]->icon));
        }
        painter.end();
        Save(sheet, QStringLiteral("toolbar_icons_sheet_%1").arg(first / kPerSheet + 1));
    }
    // The system theme draws its toolbar icons at 22 pixels: at 24 that
    // drawing stands whole in the middle, not scaled.
    const QIcon save = fw::CommandIcon(fw::cmd::kSaveWorkspace);
    ASSERT_TRUE(save.availableSizes().contains(QSize(22, 22)));
    const QImage at24 = save.pixmap(QSize(24, 24)).toImage().convertToFormat(QImage::Format_ARGB32);
    const QImage at22 = QIcon::fromTheme(QStringLiteral("document-save")).pixmap(QSize(22, 22)).toImage().convertToFormat(
        QImage::Format_ARGB32);
    ASSERT_EQ(at24.size(), QSize(24, 24));
    EXPECT_EQ(at24.copy(1, 1, 22, 22), at22);
    for (int i = 0; i < 24; ++i)
        EXPECT_EQ(qAlpha(at24.pixel(i, 0)) + qAlpha(at24.pixel(0, i)) + qAlpha(at24.pixel(i, 23)) + qAlpha(at24.pixel(23, i)), 0);
    EXPECT_TRUE(fw::CommandIcon(fw::cmd::kTheme1).isNull());
    EXPECT_TRUE(fw::CommandIcon(1).isNull());
}

TEST(ToolBarIcons, EveryDataWindowKindShowsItsBarsWithIconsAndNames)
{
    AppTestRun run;
    run.NoWelcomeDialog();
    const testdata::DataFile raw = WaveFile(".wpr");
    raw.Write(S(run.Path("x.wpr")));
    WaveFile(".wpb").Write(S(run.Path("x.wpb")));
    COmbrelGUIApp& app = run.Start();
    CMainFrame& frame = *app.GetMainFrame();
    frame.resize(1200, 900);
    run.prompter.RunDialog([](QDialog& d) {
        EXPECT_NE(dynamic_cast<COpenSegmentDlg*>(&d), nullptr);
        return static_cast<int>(QDialog::Accepted);
    });
    app.OpenDataFile(S(run.Path("x.wpr")));
    ASSERT_EQ(run.prompter.PendingSteps(), 0u);
    ASSERT_TRUE(app.LoadDataSet(0xF));

    struct Kind {
        CMyMultiDocTemplate* templ;
        const char* name;
        std::vector<int> bars;
    };
    const Kind kinds[] = {
        {app.ContinuousRawTemplate(), "raw", {fw::res::kCurrentBar, fw::res::kProfileBar}},
        {app.ContinuousProcessedTemplate(), "processed", {fw::res::kCurrentBar, fw::res::kProfileBar}},
        {app.WaveRawTemplate(), "raw_waves",
         {fw::res::kWaveHeaderBar, fw::res::kWaveBurstBar, fw::res::kSpectrumBar, fw::res::kDirSpectrumBar}},
        {app.WaveProcessedTemplate(), "processed_waves",
         {fw::res::kWaveSpectrumBar, fw::res::kWaveParametersBar, fw::res::kSpectrumBar, fw::res::kDirSpectrumBar}},
    };
    std::set<int> barsSeen;
    std::set<int> seen;
    for (const Kind& k : kinds) {
        ASSERT_EQ(k.templ->GetDocuments().size(), 1u) << k.name;
        const auto frames = k.templ->GetFrames(*k.templ->GetDocuments().front());
        ASSERT_FALSE(frames.empty()) << k.name;
        auto* child = dynamic_cast<CChildFrame*>(frames.front());
        ASSERT_NE(child, nullptr) << k.name;
        frame.MdiArea()->setActiveSubWindow(child);
        for (int id : k.bars) {
            QToolBar* bar = child->ToolBars().GetToolBar(id);
            ASSERT_NE(bar, nullptr) << k.name << " " << id;
            QTRY_VERIFY_WITH_TIMEOUT(bar->isVisible(), 60000);
            // Alike quantities: their names stand beside the icons.
            EXPECT_EQ(bar->toolButtonStyle(), Qt::ToolButtonTextBesideIcon) << id;
            ExpectIconsOn(*bar, seen);
            barsSeen.insert(id);
            Save(bar->grab().toImage(), QStringLiteral("toolbar_%1_%2").arg(id).arg(QString::fromLatin1(k.name)));
        }
        Save(frame.grab().toImage(), QStringLiteral("toolbar_icons_%1_window").arg(QString::fromLatin1(k.name)));
    }
    // Every bar of a data window was shown, and every button of each.
    for (const fw::ChildToolBar& b : fw::ChildToolBars()) {
        EXPECT_TRUE(barsSeen.count(b.id)) << b.title;
        for (int c : fw::ToolBarButtons(b.id))
            if (c != 0 && !seen.count(c))
                ExpectDrawnIcon(fw::CommandIcon(c), fw::FindCommand(c)->text); // hidden at the start
    }
}
