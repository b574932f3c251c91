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

#include <clocale>
#include <cstdio>
#include <optional>
#include <string>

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
                QTimer::singleShot(0, &frame, [&] {
                    // The picture shows the loaded file's information too.
                    frame.Router().Execute(CMainFrame::kPropertiesPane);
                    QApplication::processEvents();
                    if (!frame.grab().toImage().save(line.grab, "PNG")) {
                        std::fprintf(stderr, "kalvo: cannot write %s\n", qPrintable(line.grab));
                        status = 1;
                    }
                    frame.close();
                    QApplication::quit();
                });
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
