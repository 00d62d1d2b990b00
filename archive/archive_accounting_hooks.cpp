#include "archive/archive_accounting_hooks.h"

#include "archive/archive_model.h"
#include "core/global_state.h"

namespace zel {

namespace {

ArchiveAccountingHooks DefaultArchiveAccountingServices()
{
    ArchiveAccountingHooks hooks;
    // Without the statements every party stays unlinked.
    hooks.LoadStatementKeys = [](RecArchivio* archive, bool, bool) {
        if (!archive)
            return;
        for (ELEM* e = archive->PE(); e; e = e->Psucc)
            e->NREC_FILE1 = kNoRecordLink;
    };
    return hooks;
}

ArchiveAccountingHooks& archiveAccountingServices()
{
    static ArchiveAccountingHooks hooks = DefaultArchiveAccountingServices();
    return hooks;
}

StateResetRegistration resetArchiveAccountingHooks([] { RestoreDefaultArchiveAccountingServices(); });

}  // namespace

ArchiveAccountingHooks& ArchiveAccountingServices()
{
    return archiveAccountingServices();
}

void RestoreDefaultArchiveAccountingServices()
{
    archiveAccountingServices() = DefaultArchiveAccountingServices();
}

}  // namespace zel
