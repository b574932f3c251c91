// kalvo [FILE] [--grab PNG]: the program. The application object starts it:
// templates, main frame, the command line (a workspace file is opened, a
// data file is opened as "Open Data File" opens one once the window shows),
// the window shown. With --grab it runs without a person, saves the main
// window (with the "Properties" pane shown) to PNG once start-up has ended
// and quits.
#include "app/commandline.h"
#include "app/dialogs/exportdlg.h"
#include "app/mainframe.h"
#include "app/ombrelguiapp.h"
#include "app/support/processshellservices.h"
#include "app/webpage/webpagebrowser.h"
#include "framework/commandrouter.h"
#include "framework/commandtable.h"
#include "framework/prompter.h"
#include "framework/qtsettings.h"
#include "platform/settings.h"
#include "platform/shellservices.h"

#include <QApplication>
#include <QImage>
#include <QTimer>
#include <QWidget>

#include <clocale>
#include <cstdio>
#include <optional>
#include <string>

namespace {

// The picture of --grab: the window's size, and how its layout is seen to
// have settled (unchanged over a few steps; a limit for one that never does).
constexpr int kGrabWidth = 1280;
constexpr int kGrabHeight = 800;
constexpr int kSettleStepMs = 50;
constexpr int kSteadyTurns = 4;
constexpr int kMostTurns = 200;

// The places of every widget shown in the window, as text.
QString LayoutOf(const QWidget& window)
{
    QString text;
    for (const QWidget* w : window.findChildren<QWidget*>())
        if (w->isVisible()) {
            const QRect g = w->geometry();
            text += QStringLiteral("%1,%2,%3,%4;").arg(g.x()).arg(g.y()).arg(g.width()).arg(g.height());
        }
    return text;
}

} // namespace

int main(int argc, char** argv)
{
    PrepareWebPageBrowser();
    QApplication qapp(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("Quorel"));
    QCoreApplication::setApplicationName(QStringLiteral("Kalvo"));
    InstallWebPageBrowser();
    // Numbers of the program never follow the user's locale.
    std::setlocale(LC_NUMERIC, "C");

    QStringList arguments = QCoreApplication::arguments();
    arguments.removeFirst();
    const CommandLine line = ParseCommandLine(arguments);
    if (!line.ok) {
        std::fprintf(stderr, "kalvo: %s\nusage: kalvo [FILE] [--grab PNG]\n", qPrintable(line.error));
        return 2;
    }

    fw::QtSettings settings;
    fw::SetSettings(&settings);
    ProcessShellServices shell;
    fw::SetShellServices(&shell);
    fw::DialogPrompter dialogs;
    fw::UnattendedPrompter unattended;
    const bool grab = !line.grab.isEmpty();
    fw::SetPrompter(grab ? static_cast<fw::Prompter*>(&unattended) : &dialogs);

    int status = 0;
    {
        COmbrelGUIApp app;
        const std::optional<std::string> file =
            line.file.isEmpty() ? std::nullopt : std::optional<std::string>(line.file.toStdString());
        if (!app.InitInstance(file)) {
            // The reason has been shown; a workspace named on the command
            // line that cannot be opened ends the program.
            status = 1;
        } else {
            CMainFrame& frame = *app.GetMainFrame();
            dialogs.SetParent(&frame);
            // The export dialogs work on the workspace in force.
            app.SetCommandHandler(fw::cmd::kExportRawData, [&app, &frame] {
                if (COmbrelGUIDoc* ws = app.GetWorkspace())
                    OnExportRawData(&frame, *ws);
            });
            app.SetCommandHandler(fw::cmd::kExportProcessedData, [&app, &frame] {
                if (COmbrelGUIDoc* ws = app.GetWorkspace())
                    OnExportProcessedData(&frame, *ws);
            });
            if (grab) {
                // Without a screen of its own the window takes the size the
                // program takes on a screen of 1600 by 1000.
                frame.resize(kGrabWidth, kGrabHeight);
                QTimer settle;
                QString lastLayout;
                int steady = 0;
                int turns = 0;
                QObject::connect(&settle, &QTimer::timeout, &frame, [&] {
                    if (turns++ == 0) {
                        // The picture shows the loaded file's information too.
                        frame.Router().Execute(CMainFrame::kPropertiesPane);
                        return;
                    }
                    // Taken once the panes have their sizes: the layout of
                    // the window stays the same over a few turns.
                    const QString layout = LayoutOf(frame);
                    steady = layout == lastLayout ? steady + 1 : 0;
                    lastLayout = layout;
                    if (steady < kSteadyTurns && turns < kMostTurns)
                        return;
                    settle.stop();
                    if (!frame.grab().toImage().save(line.grab, "PNG")) {
                        std::fprintf(stderr, "kalvo: cannot write %s\n", qPrintable(line.grab));
                        status = 1;
                    }
                    frame.close();
                    QApplication::quit();
                });
                settle.start(kSettleStepMs);
                QApplication::exec();
            } else {
                status = QApplication::exec();
            }
            dialogs.SetParent(nullptr);
        }
        app.ExitInstance();
    }
    fw::SetPrompter(nullptr);
    fw::SetShellServices(nullptr);
    settings.Sync();
    fw::SetSettings(nullptr);
    return status;
}
