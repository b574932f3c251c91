// What every test of the running program sets up: a folder of the test's
// own with the program's "prog" and "log" folders and its settings file,
// the shell services recorded, the prompter scripted (a broken script fails
// the test), and the application, closed before the rest goes.
#pragma once

#include "app/ombrelguiapp.h"
#include "framework/prompter.h"
#include "framework/qtsettings.h"
#include "platform/settings.h"
#include "platform/shellservices.h"

#include <QDir>
#include <QString>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

struct AppTestRun {
    AppTestRun()
        : settings(dir.filePath(QStringLiteral("kalvo.ini"))),
          useSettings(settings),
          useShell(shell),
          prompter([](const std::string& m) { ADD_FAILURE() << m; }),
          usePrompter(prompter)
    {
        QDir(dir.path()).mkpath(QStringLiteral("prog"));
        QDir(dir.path()).mkpath(QStringLiteral("log"));
    }
    ~AppTestRun() { app.reset(); }
    AppTestRun(const AppTestRun&) = delete;
    AppTestRun& operator=(const AppTestRun&) = delete;

    QString Path(const char* name) const { return dir.filePath(QString::fromLatin1(name)); }
    // A program run: the one before (if any) ends first.
    COmbrelGUIApp& Start(const std::optional<std::string>& file = std::nullopt, bool expectOk = true)
    {
        app.reset();
        app = std::make_unique<COmbrelGUIApp>(COmbrelGUIApp::Options{Path("prog"), Path("log")});
        const bool ok = app->InitInstance(file);
        EXPECT_EQ(ok, expectOk);
        return *app;
    }
    // The welcome dialog stays away unless a test asks for it.
    void NoWelcomeDialog() { settings.WriteInt("StartupDlg", "StartUp", 1); }

    QTemporaryDir dir;
    fw::QtSettings settings;
    fw::ScopedSettings useSettings;
    fw::RecordingShellServices shell;
    fw::ScopedShellServices useShell;
    fw::ScriptedPrompter prompter;
    fw::ScopedPrompter usePrompter;
    std::unique_ptr<COmbrelGUIApp> app;
};
