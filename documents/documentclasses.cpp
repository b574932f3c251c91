/*
 * Pairs document class names with factories, so that a class name alone is enough to create the
 * right document.
 */
#include "documents/documentclasses.h"

#include "documents/burststsdoc.h"
#include "documents/burststsprocdoc.h"
#include "documents/conttsdoc.h"
#include "documents/conttsprocdoc.h"
#include "documents/htmlpagedoc.h"

void RegisterDocumentClasses()
{
    RegisterHtmlPageDocumentClass();
    // For the continuous documents the key is the same constant that GetRuntimeClassName returns.
    fw::RegisterDocumentClass(CContTSDoc::kClassName, [] { return std::make_unique<CContTSDoc>(); });
    fw::RegisterDocumentClass(CBurstTSDoc::kClassName, [] { return std::make_unique<CBurstTSDoc>(); });
    fw::RegisterDocumentClass(CContTSProcDoc::kClassName, [] { return std::make_unique<CContTSProcDoc>(); });
    fw::RegisterDocumentClass(CBurstTSProcDoc::kClassName, [] { return std::make_unique<CBurstTSProcDoc>(); });
}
