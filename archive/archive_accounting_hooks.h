#pragma once

// The services of accounting that the archive calls on its party archives. See core/shell_hooks.h
// for how hooks are installed; accounting installs these in InstallAccountingServices().

#include <functional>

namespace zel {

struct RecArchivio;

struct ArchiveAccountingServiceHooks {
    // Links each element of a party archive to its account-statement key (NREC_FILE1), compacting
    // the key file with the flag and marking keys of vanished parties with the other. Default:
    // every element unlinked (NREC_FILE1 = 99999999).
    std::function<void(RecArchivio* archive, bool compact, bool markMissing)> LoadStatementKeys;
};

ArchiveAccountingServiceHooks& ArchiveAccountingServices();
void RestoreDefaultArchiveAccountingServices();

}  // namespace zel
