#include "documents/documentclasses.h"

#include "documents/conttsdoc.h"
#include "documents/conttsprocdoc.h"
#include "documents/htmlpagedoc.h"

void RegisterDocumentClasses()
{
    RegisterHtmlPageDocumentClass();
    fw::RegisterDocumentClass(CContTSDoc::kClassName, [] { return std::make_unique<CContTSDoc>(); });
    fw::RegisterDocumentClass(CContTSProcDoc::kClassName, [] { return std::make_unique<CContTSProcDoc>(); });
}
