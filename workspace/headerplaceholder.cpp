// The ".whr" header text and its "Data file format" section in their least
// form: the title line "[base.ext]" and no section text. The full text
// replaces both.
#include "workspace/ombrelguidoc.h"

#include "platform/splitpath.h"

std::string COmbrelGUIDoc::WriteHeaderFile(const std::string& base)
{
    const std::string& path = m_hasRawFile ? m_rawDataPath : m_processedDataPath;
    return "[" + base + fw::CSplitPath(path).extension + "]\n";
}

std::string COmbrelGUIDoc::FormatDataFileFormat(const std::string& base, std::uint32_t bits, bool rawPings)
{
    (void)base;
    (void)bits;
    (void)rawPings;
    return {};
}
