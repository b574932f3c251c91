// Column lists of the "Data file format" section of a header file, shared
// by the raw export's header file and the processed export's header: a
// numbered line is the number right-aligned in two characters, three
// blanks, the name padded to 38 characters and the unit in parentheses.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "platform/fastformat.h"
#include "rawexport/headertext.h"

namespace headertext {

constexpr std::size_t kUnitColumn = headertext::kLabelWidth; // a unit starts after 38 characters

// A column list. A text list ends without a line break (the next block's
// separator ends its last line); a line list ends every line with one.
class ColumnList {
public:
    explicit ColumnList(bool lineList = false) : lineList_(lineList) {}

    // The next numbered column. A name that ends in a parenthesised part
    // carries that part as its unit, which starts in column 39.
    ColumnList& Col(std::string_view spec)
    {
        std::string line;
        fw::AppendPrintf(line, "%2d   ", next_++);
        AppendSpec(line, spec);
        lines_.push_back(std::move(line));
        return *this;
    }
    ColumnList& Cols(std::initializer_list<std::string_view> specs)
    {
        for (const auto spec : specs)
            Col(spec);
        return *this;
    }
    // Month, day, year, hour, minute and second.
    ColumnList& T6(bool milliseconds = false)
    {
        return Cols({"Month (1-12)", "Day (1-31)", "Year", "Hour (0-23)", "Minute (0-59)",
                     milliseconds ? "Second (0-59.999)" : "Second (0-59)"});
    }
    // A numbered column whose name is padded to 38 characters.
    ColumnList& Padded(std::string_view name)
    {
        std::string line;
        fw::AppendPrintf(line, "%2d   ", next_++);
        line.append(name);
        Pad(line);
        lines_.push_back(std::move(line));
        return *this;
    }
    // A column numbered with the cell part's form: one space, the number
    // left-aligned in four characters.
    ColumnList& CellCol(std::string_view spec)
    {
        std::string line;
        fw::AppendPrintf(line, " %-4d", next_++);
        AppendSpec(line, spec);
        lines_.push_back(std::move(line));
        return *this;
    }
    // The two continuation marks.
    ColumnList& Marks()
    {
        lines_.emplace_back("     .");
        lines_.emplace_back("     .");
        return *this;
    }
    // The row numbered with the letter n.
    ColumnList& Letter(std::string_view spec)
    {
        std::string line = " n   ";
        AppendSpec(line, spec);
        lines_.push_back(std::move(line));
        return *this;
    }
    // A row without a number.
    ColumnList& Unnumbered(std::string_view spec)
    {
        std::string line = "     ";
        AppendSpec(line, spec);
        lines_.push_back(std::move(line));
        return *this;
    }
    ColumnList& Raw(std::string_view text)
    {
        lines_.emplace_back(text);
        return *this;
    }
    ColumnList& NumberFrom(int first)
    {
        next_ = first;
        return *this;
    }
    // A text list whose last line still ends with a line break.
    ColumnList& EndWithBreak()
    {
        endWithBreak_ = true;
        return *this;
    }

    std::string Text() const
    {
        std::string out;
        for (std::size_t i = 0; i < lines_.size(); ++i) {
            out += lines_[i];
            if (lineList_ || endWithBreak_ || i + 1 < lines_.size())
                out += '\n';
        }
        return out;
    }

private:
    static void Pad(std::string& line)
    {
        if (line.size() < kUnitColumn)
            line.append(kUnitColumn - line.size(), ' ');
    }
    static void AppendSpec(std::string& line, std::string_view spec)
    {
        const std::size_t open = spec.rfind(" (");
        if (spec.empty() || spec.back() != ')' || open == std::string_view::npos) {
            line.append(spec);
            return;
        }
        line.append(spec.substr(0, open));
        Pad(line);
        line.append(spec.substr(open + 1));
    }

    bool lineList_;
    bool endWithBreak_ = false;
    int next_ = 1;
    std::vector<std::string> lines_;
};

// One block: the separator, the file's title and its column list.
inline void AppendBlock(std::string& out, const std::string& baseName, std::string_view extension, const ColumnList& list)
{
    out += '\n';
    out.append(headertext::kRuleWidth, '-');
    out += '\n';
    out += '[';
    out += baseName;
    out += '.';
    out.append(extension);
    out += "]\n";
    out += list.Text();
}

} // namespace headertext
