// The program's command line: kalvo [FILE] [--grab PNG].
//   FILE        handed to start-up's command-line step;
//   --grab PNG  runs without a person (the unattended prompter), saves the
//               main window to PNG once start-up has ended and quits.
#pragma once

#include <QString>
#include <QStringList>

#include <optional>
#include <string>

struct CommandLine {
    QString file;
    QString grab;
    bool ok = true;
    QString error; // why the line was refused
};

// `arguments` without the program's name.
CommandLine ParseCommandLine(const QStringList& arguments);

// The message for a FILE that cannot be used (it does not exist or cannot
// be read), or none.
std::optional<std::string> StartupFileProblem(const QString& path);
