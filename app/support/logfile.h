// The application log: entries appended as formatted text under a lock,
// the file opened by the first entry and kept open. The one entry the
// program writes is the system header that the support request carries.
#pragma once

#include <cstdio>
#include <mutex>
#include <string>

class CLogFile {
public:
    // The log's file name (no folder).
    static constexpr const char* kLogName = "OmbrelLog.log";

    CLogFile() = default;
    ~CLogFile();
    CLogFile(const CLogFile&) = delete;
    CLogFile& operator=(const CLogFile&) = delete;

    // Names the log in `folder` (the application's data folder); true when
    // a name is set.
    bool SetLogName(const std::string& folder);
    const std::string& GetLogPath() const { return m_path; }

    // Appends one printf-formatted entry (C locale) and flushes it. False,
    // with nothing shown, when the log has no name or cannot be opened or
    // written; a later entry tries again.
    bool Printf(const char* format, ...) __attribute__((format(printf, 2, 3)));
    // The three lines of the system header: date and time, operating system,
    // processor.
    bool WriteSystemInfo();

    bool IsOpen() const;
    void Close();

private:
    bool Append(const std::string& entry);

    mutable std::mutex m_lock;
    std::string m_path;
    std::FILE* m_file = nullptr;
};
