/*
 * Stores command rows by identifier and collects clashes of name or identifier as fault texts
 * instead of refusing the row.
 */
#include "core/command_registry.h"

namespace zel {

CommandRow& CommandRegistry::Add(CommandId id, QString name, QString caption, CommandHandler run,
                                 CommandRefresh after)
{
    const auto named = names_.find(name);
    if (named != names_.end() && named->second != id)
        faults_ << QStringLiteral("two commands named ") + name;
    names_[name] = id;
    auto [at, added] = rows_.try_emplace(id);
    if (!added)
        faults_ << QStringLiteral("two rows for ") + at->second.name + QStringLiteral(" and ") + name;
    CommandRow& row = at->second;
    // The latest registration wins: the old row is emptied, so settings made on it through the
    // returned reference are lost.
    row = CommandRow{};
    row.id = id;
    row.name = std::move(name);
    row.caption = std::move(caption);
    row.run = std::move(run);
    row.after = after;
    return row;
}

}  // namespace zel
