#pragma once

// The commands of the electronic invoices that no document kind repeats.

#include "core/command_registry.h"

namespace zel {

enum class EDocsCommand : std::uint16_t { OnlineCheck, Sign, SendByPec, Folder, PostInvoices };
ZEL_COMMAND_ENUM(EDocsCommand, EDocs);

void RegisterEDocsCommands(CommandRegistry& r);

}  // namespace zel
