// The processed current export.
#include "workspace/ombrelguidoc.h"

#include "platform/prompt.h"

bool COmbrelGUIDoc::ExportProcessedData(const fw::OleDateTime& from, const fw::OleDateTime& to,
                                        const std::string& folder, std::int32_t profileInterpolation,
                                        std::int32_t rawPings, std::uint32_t bits)
{
    (void)from;
    (void)to;
    (void)folder;
    (void)profileInterpolation;
    (void)rawPings;
    (void)bits;
    fw::Notify("The processed current files cannot be exported.", fw::PromptKind::Error);
    return false;
}
