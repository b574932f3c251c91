// kalvo [FILE] [--grab PNG]: the program. Start-up makes the main frame,
// takes back its place and bars, shows it and hands FILE to the
// command-line step; with --grab it runs without a person, saves the main
// window to PNG once start-up has ended and quits.
#include "app/commandline.h"
#include "app/mainframe.h"
#include "framework/prompter.h"
#include "framework/qtsettings.h"
#include "platform/settings.h"

#include <QApplication>
#include <QImage>
#include <QTimer>

#include <clocale>
#include <cstdio>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("Quorel"));
    QCoreApplication::setApplicationName(QStringLiteral("Kalvo"));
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
    fw::DialogPrompter dialogs;
    fw::UnattendedPrompter unattended;
    const bool grab = !line.grab.isEmpty();
    fw::SetPrompter(grab ? static_cast<fw::Prompter*>(&unattended) : &dialogs);

    int status = 0;
    {
        CMainFrame frame;
        dialogs.SetParent(&frame);
        if (!frame.Create()) {
            std::fprintf(stderr, "kalvo: the main window could not be made\n");
            status = 1;
        } else {
            frame.RestorePlacement();
            // The command-line step: a file that cannot be used is reported
            // and the program goes on with an empty workspace.
            if (!line.file.isEmpty()) {
                if (const auto problem = StartupFileProblem(line.file))
                    fw::GetPrompter().Notify(*problem, fw::PromptKind::Warning);
            }
            if (grab) {
                QTimer::singleShot(0, &frame, [&] {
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
        }
        dialogs.SetParent(nullptr);
    }
    fw::SetPrompter(nullptr);
    settings.Sync();
    fw::SetSettings(nullptr);
    return status;
}
