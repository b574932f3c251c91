// A file path split once into drive, folder, name and extension; the four
// parts are read directly, and drive + folder + name + extension is the path
// again. Paths are POSIX paths: the drive stays empty, "/" separates
// folders, and no part has a length limit.
#pragma once

#include <string>
#include <string_view>

namespace fw {

class CSplitPath {
public:
    CSplitPath() = default; // all four parts empty
    explicit CSplitPath(std::string_view path);
    explicit CSplitPath(const char* path); // null: all four parts empty
    virtual ~CSplitPath() = default;

    std::string drive;     // always empty here (no drive letters)
    std::string folder;    // up to and including the last "/"
    std::string name;      // the file name up to its last "."
    std::string extension; // from that last "." (included) to the end
};

} // namespace fw
