#include "documents/documentclasses.h"

#include "documents/conttsdoc.h"
#include "documents/conttsprocdoc.h"

void RegisterDocumentClasses()
{
    fw::RegisterDocumentClass(CContTSDoc::kClassName, [] { return std::make_unique<CContTSDoc>(); });
    fw::RegisterDocumentClass(CContTSProcDoc::kClassName, [] { return std::make_unique<CContTSProcDoc>(); });
}
