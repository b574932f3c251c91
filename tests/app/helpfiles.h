// The help collection the build makes ("Kalvo.qhc" and the "Kalvo.qch" it
// names), copied into a test's program folder as it lies beside the program.
#pragma once

#include <QDir>
#include <QFile>
#include <QString>

inline QString BuiltHelpFile(const char* name) { return QDir(QStringLiteral(KALVO_HELP_DIR)).filePath(QString::fromLatin1(name)); }

inline bool InstallHelp(const QString& programFolder)
{
    for (const char* name : {"Kalvo.qhc", "Kalvo.qch"}) {
        const QString target = QDir(programFolder).filePath(QString::fromLatin1(name));
        QFile::remove(target);
        if (!QFile::copy(BuiltHelpFile(name), target))
            return false;
    }
    return true;
}
