#pragma once

// The commands of the analyses.

#include "core/command_registry.h"

namespace zel {

enum class AnalysisCommand : std::uint16_t { Journal, StockLedger, Documents, StockVariation, DocumentVariation };
ZEL_COMMAND_ENUM(AnalysisCommand, Analyses);

void RegisterAnalysisCommands(CommandRegistry& r);

}  // namespace zel
