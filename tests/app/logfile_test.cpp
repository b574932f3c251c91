/*
 * Runs CLogFile against real files in throwaway folders, and checks the argument list
 * ProcessShellServices builds for a mail. A test names the folder with SetLogName, writes with
 * Printf or WriteSystemInfo, then reads the file back through ReadAll and Lines. The file is
 * opened by a write and not by SetLogName, and a write after Close opens it again. The tests read
 * while the log is still open, so entries must reach the file without a Close.
 */
#include "app/support/logfile.h"
#include "app/support/processshellservices.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

struct TempFolder {
    TempFolder()
    {
        // mkdtemp writes the final name over the six X's, so the template must be a writable array
        // and not a string literal.
        char name[] = "/tmp/kalvo_log_XXXXXX";
        path = mkdtemp(name);
    }
    ~TempFolder()
    {
        std::error_code ec;
        // A folder without owner rights could not be emptied, so they are given back first. The
        // error_code overloads keep the destructor from throwing.
        std::filesystem::permissions(path, std::filesystem::perms::owner_all, ec);
        std::filesystem::remove_all(path, ec);
    }
    std::string path;
};

std::string ReadAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

std::vector<std::string> Lines(const std::string& text)
{
    // A closing "\r\n" adds no empty line: "a\r\nb\r\n" gives two lines. Text after the last
    // "\r\n" becomes a line of its own.
    std::vector<std::string> out;
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t end = text.find("\r\n", start);
        if (end == std::string::npos) {
            out.push_back(text.substr(start));
            break;
        }
        out.push_back(text.substr(start, end - start));
        start = end + 2;
    }
    return out;
}

} // namespace

TEST(LogFile, TwoHeadersAppendSixLines)
{
    TempFolder folder;
    {
        std::ofstream earlier(folder.path + "/OmbrelLog.log", std::ios::binary);
        earlier << "earlier run\r\n";
    }
    CLogFile log;
    ASSERT_TRUE(log.SetLogName(folder.path));
    EXPECT_EQ(log.GetLogPath(), folder.path + "/OmbrelLog.log");
    EXPECT_TRUE(log.WriteSystemInfo());
    EXPECT_TRUE(log.IsOpen());
    EXPECT_TRUE(log.WriteSystemInfo());
    const auto lines = Lines(ReadAll(log.GetLogPath()));
    // One earlier line and two headers of three lines, 1 + 2 * 3 = 7, so lines[4] starts the
    // second header.
    ASSERT_EQ(lines.size(), 7u);
    EXPECT_EQ(lines[0], "earlier run"); // extended, never truncated
    EXPECT_TRUE(std::regex_match(lines[1], std::regex(R"(Date: \d{4}-\d\d-\d\d Time: \d\d:\d\d:\d\d)"))) << lines[1];
    EXPECT_TRUE(std::regex_match(lines[2], std::regex(R"(\S+ Version \d+\.\d\d \(build \d+\) .*)"))) << lines[2];
    EXPECT_TRUE(std::regex_match(lines[3], std::regex(R"(\D+\d+, \d+ Processor\(s\))"))) << lines[3];
#if defined(__x86_64__)
    EXPECT_EQ(lines[3].rfind("Chipset 8664, ", 0), 0u) << lines[3];
#endif
    EXPECT_EQ(lines[4].rfind("Date: ", 0), 0u);
}

TEST(LogFile, WithoutANameOrAWritableFolderNothingIsWritten)
{
    CLogFile unnamed;
    EXPECT_FALSE(unnamed.Printf("x"));
    EXPECT_FALSE(unnamed.WriteSystemInfo());

    CLogFile log;
    // A missing folder is not reported here; it shows only when an entry makes the log open its
    // file.
    ASSERT_TRUE(log.SetLogName("/nonexistent-folder/for/sure"));
    EXPECT_FALSE(log.Printf("entry %d\r\n", 1));
    EXPECT_FALSE(log.IsOpen());
}

TEST(LogFile, AnEntryAfterCloseOpensAndAppends)
{
    TempFolder folder;
    CLogFile log;
    log.SetLogName(folder.path);
    EXPECT_TRUE(log.Printf("one %s\r\n", "a"));
    log.Close();
    EXPECT_FALSE(log.IsOpen());
    EXPECT_TRUE(log.Printf("two %.2f\r\n", 1.5));
    EXPECT_EQ(ReadAll(log.GetLogPath()), "one a\r\ntwo 1.50\r\n");
}

TEST(LogFile, EntriesFromSeveralThreadsNeverInterleave)
{
    TempFolder folder;
    CLogFile log;
    log.SetLogName(folder.path);
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&log, t] {
            for (int i = 0; i < 100; ++i)
                log.Printf("thread %d entry %03d with some text to make it longer\r\n", t, i);
        });
    }
    for (auto& th : threads)
        th.join();
    const auto lines = Lines(ReadAll(log.GetLogPath()));
    // 4 threads with 100 entries each. A lost entry changes this count, and a torn one fails the
    // pattern below.
    ASSERT_EQ(lines.size(), 400u);
    const std::regex entry(R"(thread [0-3] entry \d{3} with some text to make it longer)");
    for (const auto& line : lines)
        EXPECT_TRUE(std::regex_match(line, entry)) << line;
}

TEST(ShellServices, MailArgumentsKeepEachValueWhole)
{
    fw::MailRequest r;
    r.subject = "Support request - Kalvo";
    r.body = "line one\n\nline; two";
    r.recipient = "help@quorel.example";
    r.attachments = {"/home/a user/log; x/OmbrelLog.log"};
    // Each value is an argument of its own, so spaces, semicolons and newlines need no quoting.
    // The recipient comes last, without an option.
    const QStringList args = ProcessShellServices::MailArguments(r);
    EXPECT_EQ(args, (QStringList{"--subject", "Support request - Kalvo", "--body", "line one\n\nline; two", "--attach",
                                 "/home/a user/log; x/OmbrelLog.log", "help@quorel.example"}));
}
