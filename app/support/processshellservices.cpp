/*
 * Starts the desktop's helper programs and waits for them, so the calling thread is blocked
 * meanwhile. Opening files, opening addresses and sending mail differ only in the program,
 * arguments and time limit they give to Run. The result tells a program that did not start or
 * finish in time from one that ran, with its exit code.
 */
#include "app/support/processshellservices.h"

#include <QProcess>
#include <QStandardPaths>

namespace {

constexpr int kOpenTimeoutMs = 30000;
// The mail client stays in front until the user has sent or dropped the
// message; the program waits for it at most this long.
constexpr int kMailTimeoutMs = 60000;

} // namespace

fw::ShellResult ProcessShellServices::Run(const QString& program, const QStringList& arguments, int timeoutMs,
                                          const QString& workingFolder)
{
    QProcess process;
    process.setProgram(program);
    process.setArguments(arguments);
    if (!workingFolder.isEmpty())
        process.setWorkingDirectory(workingFolder);
    process.setProcessChannelMode(QProcess::ForwardedChannels);
    process.start();
    // The time limit applies to this wait and to the next one separately.
    if (!process.waitForStarted(timeoutMs))
        return {};
    if (!process.waitForFinished(timeoutMs)) {
        // After the kill, up to one second is allowed for the process to end before its QProcess
        // object is destroyed.
        process.kill();
        process.waitForFinished(1000);
        return {};
    }
    // A crashed program did start, so it is reported as started, with -1 in place of an exit code.
    if (process.exitStatus() != QProcess::NormalExit)
        return {true, -1};
    return {true, process.exitCode()};
}

fw::ShellResult ProcessShellServices::OpenFile(const std::string& path, const std::string& workingFolder)
{
    return Run(QStringLiteral("xdg-open"), {QString::fromStdString(path)}, kOpenTimeoutMs,
               QString::fromStdString(workingFolder));
}

fw::ShellResult ProcessShellServices::OpenUrl(const std::string& url)
{
    return Run(QStringLiteral("xdg-open"), {QString::fromStdString(url)}, kOpenTimeoutMs);
}

bool ProcessShellServices::IsMailAvailable()
{
    return !QStandardPaths::findExecutable(QStringLiteral("xdg-email")).isEmpty();
}

// Each option and its value are separate entries and the recipient comes last, without an option.
// A request with one attachment gives seven entries.
QStringList ProcessShellServices::MailArguments(const fw::MailRequest& request)
{
    QStringList args;
    args << QStringLiteral("--subject") << QString::fromStdString(request.subject);
    args << QStringLiteral("--body") << QString::fromStdString(request.body);
    for (const std::string& file : request.attachments)
        args << QStringLiteral("--attach") << QString::fromStdString(file);
    args << QString::fromStdString(request.recipient);
    return args;
}

fw::ShellResult ProcessShellServices::SendMail(const fw::MailRequest& request)
{
    return Run(QStringLiteral("xdg-email"), MailArguments(request), kMailTimeoutMs);
}
