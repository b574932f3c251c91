// The processed wave export in its least form: no dialog offers its files
// yet, and a caller that asks for them is told so instead of being given a
// success that wrote nothing.
#include "workspace/ombrelguidoc.h"

#include "platform/prompt.h"

bool COmbrelGUIDoc::ExportWaveData(const fw::OleDateTime& from, const fw::OleDateTime& to, const std::string& folder,
                                   std::uint32_t bits)
{
    (void)from;
    (void)to;
    (void)folder;
    (void)bits;
    fw::Notify("The processed wave files cannot be exported.", fw::PromptKind::Error);
    return false;
}
