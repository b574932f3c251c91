// A raw conversion run end to end: a data file made by the test data
// writer, opened from a temporary folder and converted into it, with the
// messages, questions and progress calls it made.
#pragma once

#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/dateformat.h"
#include "platform/prompt.h"
#include "platform/progress.h"
#include "rawexport/qmfile.h"
#include "testdata/datafilewriter.h"
#include "testdata/filewriter.h"

namespace rx4test {

struct Conversion {
    bool opened = false;
    bool result = false;
    std::string message;            // GetConversionMessage
    std::vector<std::string> prompts; // notices and questions, in order
    std::vector<std::int32_t> progress;
    int measurements = 0;
    int checksumErrors = 0;
    int sensorChecksumErrors = 0;
    int gaps = 0;
    fw::OleDateTime from;
    fw::OleDateTime to;
    // Every file the conversion left in the folder (the data file and its
    // truncated copy excluded), by name.
    std::set<std::string> files;
};

class ConversionRun {
public:
    // The data file "run<ext>" in a fresh folder.
    explicit ConversionRun(const std::string& extension) : extension_(extension) {}

    std::filesystem::path DataPath() const { return dir_ / ("run" + extension_); }
    std::filesystem::path Path(const std::string& name) const { return dir_ / name; }
    const testdata::TempDir& Dir() const { return dir_; }

    void Write(const std::vector<std::uint8_t>& bytes) const;
    void Write(const testdata::DataFile& file) const { file.Write(DataPath()); }

    // Opens the data file and converts it into the folder.
    Conversion Convert(std::int32_t selection, fw::OleDateTime from = InvalidDateTime(),
                       fw::OleDateTime to = InvalidDateTime(), ConversionOptions options = {},
                       bool answerYes = false) const;
    // The text of an export file, its CR LF line ends kept.
    std::string Text(const std::string& name) const;
    // The lines of an export file without their CR LF; a last line without
    // one is marked "<no line end>".
    std::vector<std::string> Lines(const std::string& name) const;

private:
    std::string extension_;
    testdata::TempDir dir_;
};

inline void ConversionRun::Write(const std::vector<std::uint8_t>& bytes) const
{
    std::ofstream out(DataPath(), std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!out)
        throw std::runtime_error("cannot write the data file");
}

inline Conversion ConversionRun::Convert(std::int32_t selection, fw::OleDateTime from, fw::OleDateTime to,
                                  ConversionOptions options, bool answerYes) const
{
    fw::RecordingPrompt prompt;
    prompt.answer = answerYes;
    fw::ScopedPrompt scoped(prompt);
    fw::RecordingProgress progress;

    Conversion c;
    {
        CQmFile file;
        c.opened = file.OpenDataFile(DataPath().string());
        prompt.entries.clear(); // what opening said is not the conversion's
        if (c.opened) {
            RawExportRequest request;
            request.baseName = DataPath().string();
            request.from = from;
            request.to = to;
            request.selection = selection;
            request.options = options;
            request.progress = progress.Callback();
            c.result = file.ConvertToAscii(request);
            c.from = request.from;
            c.to = request.to;
            c.message = file.GetConversionMessage();
            c.measurements = file.GetMeasurementCount();
            c.checksumErrors = file.GetChecksumErrorCount();
            c.sensorChecksumErrors = file.GetSensorChecksumErrorCount();
            c.gaps = file.GetDataGapCount();
        }
    }
    c.prompts = prompt.Texts();
    c.progress = progress.calls;
    const std::string dataName = DataPath().filename().string();
    for (const auto& entry : std::filesystem::directory_iterator(dir_.Path())) {
        const std::string name = entry.path().filename().string();
        if (name != dataName && name.find("_trunc") == std::string::npos)
            c.files.insert(name);
    }
    return c;
}

inline std::string ConversionRun::Text(const std::string& name) const
{
    const auto bytes = testdata::ReadFile(dir_ / name);
    return std::string(bytes.begin(), bytes.end());
}

inline std::vector<std::string> ConversionRun::Lines(const std::string& name) const
{
    const std::string text = Text(name);
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t end = text.find("\r\n", start);
        if (end == std::string::npos) {
            lines.push_back(text.substr(start) + "<no line end>");
            break;
        }
        lines.push_back(text.substr(start, end - start));
        start = end + 2;
    }
    return lines;
}

} // namespace rx4test
