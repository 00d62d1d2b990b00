#include "retail/bill_of_materials.h"

#include "core/global_state.h"

namespace zel {

namespace {

std::list<ArtcDbase> loadedBom;
const StateResetRegistration resetLoadedBom([] { loadedBom.clear(); });

}  // namespace

std::list<ArtcDbase>& LoadedBom = loadedBom;

void FreeBomList()
{
    loadedBom.clear();
}

void LoadArticleBom(int internalCode, bool report)
{
    // pending: the bill-of-materials files are not read yet; the loaded list is emptied, as for an
    // article without a bill.
    (void)internalCode;
    (void)report;
    FreeBomList();
}

bool SaveArticleBom(int internalCode)
{
    // pending: the bill-of-materials files are not written yet; nothing is saved.
    (void)internalCode;
    return false;
}

void LoadBomForDocumentRow(const ARTC* row)
{
    // pending: the bill-of-materials files (row-bound "dbd" chain, else the article's through the
    // key file) are not read yet; the loaded list is emptied, as for a row without a bill.
    (void)row;
    FreeBomList();
}

void DuplicateRowBomsOfCopiedDocument()
{
    // pending: the bills bound to document rows are not written yet; the copy's detached links stay
    // as DetachRowBomLinks left them.
}

}  // namespace zel
