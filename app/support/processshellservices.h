// The desktop's services for the program: files and web addresses open with
// xdg-open, mail goes to the user's mail client with xdg-email. Programs are
// started with argument lists, never through a shell, so a path with blanks
// or ";" stays one argument.
#pragma once

#include "platform/shellservices.h"

#include <QString>
#include <QStringList>

class ProcessShellServices final : public fw::ShellServices {
public:
    using fw::ShellServices::OpenFile;
    fw::ShellResult OpenFile(const std::string& path, const std::string& workingFolder) override;
    fw::ShellResult OpenUrl(const std::string& url) override;
    bool IsMailAvailable() override;
    fw::ShellResult SendMail(const fw::MailRequest& request) override;

    // The argument list of a mail request, as given to xdg-email.
    static QStringList MailArguments(const fw::MailRequest& request);

private:
    // Runs `program` and waits for it (at most `timeoutMs`); started false
    // when it could not be started or did not finish in time.
    static fw::ShellResult Run(const QString& program, const QStringList& arguments, int timeoutMs,
                              const QString& workingFolder = QString());
};
