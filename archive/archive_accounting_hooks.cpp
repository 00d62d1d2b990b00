/*
 * Keeps the program's single table of accounting callbacks: callers get it by reference, so
 * installing a hook means assigning into it, and a registered state reset puts the defaults back.
 */
#include "archive/archive_accounting_hooks.h"

#include "archive/archive_model.h"
#include "core/global_state.h"
#include "core/hook_defaults.h"

namespace zel {

namespace {

ArchiveAccountingServiceHooks DefaultArchiveAccountingServices()
{
    ArchiveAccountingServiceHooks hooks;
    // Without the statements every party stays unlinked.
    SetHookBaseDefault(hooks.LoadStatementKeys, "ArchiveAccountingServices()", "LoadStatementKeys",
                       [](RecArchivio* archive, bool, bool) {
                           if (!archive)
                               return;
                           // An empty archive gives a null first element, so the loop does
                           // nothing.
                           for (ELEM* e = archive->PE(); e; e = e->Psucc)
                               e->NREC_FILE1 = kNoRecordLink;
                       });
    return hooks;
}

ArchiveAccountingServiceHooks& archiveAccountingServices()
{
    // Built on the first call, so static initialisers in other files can use the table whatever
    // order they run in.
    static ArchiveAccountingServiceHooks hooks = DefaultArchiveAccountingServices();
    return hooks;
}

const HookTableRegistration registerArchiveAccountingServices("ArchiveAccountingServices()", ArchiveAccountingServices);
StateResetRegistration resetArchiveAccountingHooks([] { RestoreDefaultArchiveAccountingServices(); });

}  // namespace

ArchiveAccountingServiceHooks& ArchiveAccountingServices()
{
    return archiveAccountingServices();
}

void RestoreDefaultArchiveAccountingServices()
{
    // Assigns into the same object, so references taken earlier stay valid but hooks installed
    // since are dropped.
    archiveAccountingServices() = DefaultArchiveAccountingServices();
}

}  // namespace zel
