#include "documents/document_checks.h"

#include "core/global_state.h"

namespace zel {

int CheckedDocumentCount = 0;
int HeaderErrorCount = 0;
int DetailErrorCount = 0;
QString CheckedSeriesList;
bool DocumentArchiveErrorFound = false;

namespace {
StateResetRegistration resetState([] { ResetDocumentCheckCounters(); });
}  // namespace

void ResetDocumentCheckCounters()
{
    CheckedDocumentCount = 0;
    HeaderErrorCount = 0;
    DetailErrorCount = 0;
    CheckedSeriesList.clear();
    DocumentArchiveErrorFound = false;
}

void CheckDocumentArchives(int /*kind*/, int /*firstYear*/, int /*lastYear*/)
{
    // pending: the key, header and row checks come with the document files; until then no key file
    // is read, so the run contributes nothing, as a year without key files does.
}

}  // namespace zel
