/*
 * Cuts the path at its last slash, then cuts the rest at its last dot, leaving each separator in a
 * part so that joining them restores the input.
 */
#include "platform/splitpath.h"

namespace fw {

CSplitPath::CSplitPath(const char* path) : CSplitPath(path ? std::string_view(path) : std::string_view()) {}

CSplitPath::CSplitPath(std::string_view path)
{
    const std::size_t slash = path.rfind('/');
    const std::size_t nameStart = slash == std::string_view::npos ? 0 : slash + 1;
    folder = std::string(path.substr(0, nameStart));
    // The extension comes from the last component only: "/a.b/c" has none.
    const std::string_view file = path.substr(nameStart);
    // "a.tar.gz" gives "a.tar" and ".gz"; ".profile" gives an empty name.
    const std::size_t dot = file.rfind('.');
    if (dot == std::string_view::npos) {
        name = std::string(file);
    } else {
        name = std::string(file.substr(0, dot));
        extension = std::string(file.substr(dot));
    }
}

} // namespace fw
