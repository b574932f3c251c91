/*
 * Turns the argument list into one input file and one picture name, and separately checks that a
 * file can be opened. Parsing touches no disk and stops at the first argument it refuses, so
 * fields filled before that keep their values while `ok` is false.
 */
#include "app/commandline.h"

#include <QFile>
#include <QFileInfo>

CommandLine ParseCommandLine(const QStringList& arguments)
{
    CommandLine line;
    const auto refuse = [&line](const QString& why) {
        line.ok = false;
        line.error = why;
        return line;
    };
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString& a = arguments[i];
        if (a == QLatin1String("--grab")) {
            if (i + 1 >= arguments.size() || arguments[i + 1].isEmpty())
                return refuse(QStringLiteral("--grab needs the name of a PNG file"));
            if (!line.grab.isEmpty())
                return refuse(QStringLiteral("--grab is given twice"));
            // The increment steps over the value, so a picture named "--x.png" is not read as an
            // option.
            line.grab = arguments[++i];
        } else if (a.startsWith(QLatin1String("--"))) {
            return refuse(QStringLiteral("unknown option ") + a);
        } else if (!line.file.isEmpty()) {
            return refuse(QStringLiteral("more than one file"));
        } else if (a.isEmpty()) {
            return refuse(QStringLiteral("an empty file name"));
        } else {
            line.file = a;
        }
    }
    return line;
}

std::optional<std::string> StartupFileProblem(const QString& path)
{
    const QFileInfo info(path);
    if (!info.exists())
        return path.toStdString() + "\rFile not found.";
    QFile file(path);
    // A directory exists but is no file, so it gets this second message.
    if (!info.isFile() || !file.open(QIODevice::ReadOnly))
        return path.toStdString() + "\rUnable to open file.";
    return std::nullopt;
}
